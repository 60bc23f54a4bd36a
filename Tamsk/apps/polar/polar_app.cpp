#include "Tamsk/apps/polar/polar_app.h"

#include "Tamsk/apps/graphing/graphing_curve_rows.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/apps/graphing/graphing_xy_app.h"
#include "Tamsk/apps/polar/polar_state.h"
#include "Tamsk/apps/polar/polar_views.h"
#include "Tamsk/system/app_table.h"

#include <iterator>

using namespace polarapp;

namespace {

constexpr std::uintptr_t kSymbolicHelp = 483;

constexpr TBuiltinDesc Slot(const char16_t *name, int slot)
{
    return graphing::SlotVariable(AppPolar, name, slot, kSymbolicHelp);
}

const TBuiltinDesc kSymbolic[] = {
    Slot(u"R1", 0), Slot(u"R2", 1), Slot(u"R3", 2), Slot(u"R4", 3), Slot(u"R5", 4),
    Slot(u"R6", 5), Slot(u"R7", 6), Slot(u"R8", 7), Slot(u"R9", 8), Slot(u"R0", 9),
};

constexpr const char16_t *kParameterNames[3] = {u"\u03B8min", u"\u03B8max", u"\u03B8step"};
constexpr std::uintptr_t kParameterHelps[3] = {47, 48, 49};
constexpr std::uint32_t kNames[ViewCount] = {1348, 1349, 1350, 1351, 1352, 1353, 726, 727, 744, 745};
constexpr std::uint32_t kHelp[ViewCount] = {478, 479, 481, 18, 480, 482, 1310, 1310, 1310, 1310};

TAppViewEntry g_views[ViewCount];
graphing::TXYAppGroups g_groups;

// A curve may be checked only when defined.
bool MayCheck(CApp *, int row) { return graphing::CurveComplete(Layout, row); }

const TCheckDescriptor kCheckDescriptor = {graphing::OffsetChecked, graphing::CurveCount, MayCheck, nullptr};

} // namespace

void InstallPolarApp()
{
    graphing::InstallXYApp({.layout = &Layout,
                            .parameterViews = &PolarViews(),
                            .installViews = InstallViews,
                            .views = g_views,
                            .viewCount = ViewCount,
                            .viewNames = kNames,
                            .viewHelps = kHelp,
                            .symbolic = kSymbolic,
                            .symbolicCount = std::size(kSymbolic),
                            .parameterNames = kParameterNames,
                            .parameterHelps = kParameterHelps,
                            .readChunk = graphing::ReadChunkOf<AppPolar>,
                            .writeChunk = graphing::WriteChunkOf<AppPolar>,
                            .check = &kCheckDescriptor,
                            .zoom = {1, {ZoomDecimal, 0, 0}}},
                           g_groups);
}
