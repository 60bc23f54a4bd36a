#include "Tamsk/apps/parametric/parametric_app.h"

#include "Tamsk/apps/graphing/graphing_curve_rows.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/apps/graphing/graphing_xy_app.h"
#include "Tamsk/apps/parametric/parametric_state.h"
#include "Tamsk/apps/parametric/parametric_views.h"
#include "Tamsk/system/app_table.h"

#include <iterator>

using namespace parametricapp;

namespace {

constexpr std::uintptr_t kSymbolicHelp = 469;

constexpr TBuiltinDesc Slot(const char16_t *name, int slot)
{
    return graphing::SlotVariable(AppParametric, name, slot, kSymbolicHelp);
}

const TBuiltinDesc kSymbolic[] = {
    Slot(u"X1", 0),  Slot(u"Y1", 1),  Slot(u"X2", 2),  Slot(u"Y2", 3),  Slot(u"X3", 4),
    Slot(u"Y3", 5),  Slot(u"X4", 6),  Slot(u"Y4", 7),  Slot(u"X5", 8),  Slot(u"Y5", 9),
    Slot(u"X6", 10), Slot(u"Y6", 11), Slot(u"X7", 12), Slot(u"Y7", 13), Slot(u"X8", 14),
    Slot(u"Y8", 15), Slot(u"X9", 16), Slot(u"Y9", 17), Slot(u"X0", 18), Slot(u"Y0", 19),
};

constexpr const char16_t *kParameterNames[3] = {u"Tmin", u"Tmax", u"Tstep"};
constexpr std::uintptr_t kParameterHelps[3] = {42, 43, 44};
constexpr std::uint32_t kNames[ViewCount] = {1348, 1349, 1350, 1351, 1352, 1353, 726, 727, 744, 745, 746, 747};
constexpr std::uint32_t kHelp[ViewCount] = {464, 465, 467, 18, 466, 468, 1310, 1310, 1310, 1310, 1310, 1310};

TAppViewEntry g_views[ViewCount];
graphing::TXYAppGroups g_groups;

// A curve may be checked only with both X and Y defined.
bool MayCheck(CApp *, int row) { return graphing::CurveComplete(Layout, row); }

const TCheckDescriptor kCheckDescriptor = {graphing::OffsetChecked, graphing::CurveCount, MayCheck, nullptr};

} // namespace

void InstallParametricApp()
{
    graphing::InstallXYApp({.layout = &Layout,
                            .parameterViews = &ParametricViews(),
                            .installViews = InstallViews,
                            .views = g_views,
                            .viewCount = ViewCount,
                            .viewNames = kNames,
                            .viewHelps = kHelp,
                            .symbolic = kSymbolic,
                            .symbolicCount = std::size(kSymbolic),
                            .parameterNames = kParameterNames,
                            .parameterHelps = kParameterHelps,
                            .readChunk = graphing::ReadChunkOf<AppParametric>,
                            .writeChunk = graphing::WriteChunkOf<AppParametric>,
                            .check = &kCheckDescriptor,
                            .zoom = {3, {ZoomDecimal, ZoomInteger, ZoomTrig}}},
                           g_groups);
}
