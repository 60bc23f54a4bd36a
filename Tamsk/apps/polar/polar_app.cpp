/*
 * Describes the Polar app to the installer shared by the curve apps. It follows the same path as
 * the other parameter app, but a curve here is a single slot, so the ten names stand for ten
 * curves.
 */
#include "Tamsk/apps/polar/polar_app.h"

#include "Tamsk/apps/graphing/graphing_xy_app.h"
#include "Tamsk/apps/polar/polar_plot.h"
#include "Tamsk/apps/polar/polar_state.h"
#include "Tamsk/apps/polar/polar_views.h"
#include "Tamsk/system/apps/app_table.h"

using namespace polarapp;

namespace {

// Slot k's variable is named kPolarSlotNames[k]; they share one help.
constexpr const char16_t *kPolarSlotNames[] = {
    u"R1", u"R2", u"R3", u"R4", u"R5", u"R6", u"R7", u"R8", u"R9", u"R0",
};
constexpr std::uintptr_t kPolarSlotHelp = 483;

constexpr const char16_t *kPolarParameterNames[3] = {u"\u03B8min", u"\u03B8max", u"\u03B8step"};
constexpr std::uintptr_t kPolarParameterHelps[3] = {47, 48, 49};
// Parallel to ViewHelps, one entry per view; ViewCount fixes the size of both.
constexpr std::uint32_t kPolarNames[polarapp::ViewCount] = {1348, 1349, 1350, 1351, 1352, 1353, 726, 727, 744, 745};

graphing::TXYAppGroups g_polarGroups;

} // namespace

void InstallPolarApp()
{
    // Only the first of the three preset places is used, which the leading 1 says; a further
    // preset needs that count raised too.
    graphing::InstallXYApp({&polarapp::Layout, &PolarViews(),
                            {polarapp::ViewCount, kPolarNames, polarapp::ViewHelps,
                             graphing::InstallParameterViewsWith<OpenPolarPlot, 2>, 0},
                            kPolarSlotNames, kPolarSlotHelp, kPolarParameterNames, kPolarParameterHelps,
                            graphing::ReadChunkOf<AppPolar>, graphing::WriteChunkOf<AppPolar>, {1, {ZoomDecimal, 0, 0}}},
                           g_polarGroups);
}
