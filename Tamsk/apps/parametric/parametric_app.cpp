/*
 * Describes the Parametric app to the installer shared by the curve apps. The tables give names
 * and helps by position, and InstallParametricApp hands them over in one descriptor together with
 * the layout, the view texts and the chunk callbacks. Nothing is drawn or evaluated here.
 */
#include "Tamsk/apps/parametric/parametric_app.h"

#include "Tamsk/apps/graphing/graphing_xy_app.h"
#include "Tamsk/apps/parametric/parametric_plot.h"
#include "Tamsk/apps/parametric/parametric_state.h"
#include "Tamsk/apps/parametric/parametric_views.h"
#include "Tamsk/system/apps/app_table.h"

using namespace parametricapp;

namespace {

// Slot k's variable is named kSlotNames[k]; they share one help.
constexpr const char16_t *kSlotNames[] = {
    u"X1", u"Y1", u"X2", u"Y2", u"X3", u"Y3", u"X4", u"Y4", u"X5", u"Y5",
    u"X6", u"Y6", u"X7", u"Y7", u"X8", u"Y8", u"X9", u"Y9", u"X0", u"Y0",
};
constexpr std::uintptr_t kSlotHelp = 469;

constexpr const char16_t *kParameterNames[3] = {u"Tmin", u"Tmax", u"Tstep"};
constexpr std::uintptr_t kParameterHelps[3] = {42, 43, 44};
// One entry per view, parallel to ViewHelps. A shorter list would still compile and leave zeros at
// the end.
constexpr std::uint32_t kNames[ViewCount] = {1348, 1349, 1350, 1351, 1352, 1353, 726, 727, 744, 745, 746, 747};

graphing::TXYAppGroups g_groups;

} // namespace

void InstallParametricApp()
{
    // The 3 that opens the last group is the number of zoom presets listed after it.
    graphing::InstallXYApp({&Layout, &ParametricViews(), {ViewCount, kNames, ViewHelps,
                            graphing::InstallParameterViewsWith<OpenParametricPlot, 4>, 0}, kSlotNames,
                            kSlotHelp, kParameterNames, kParameterHelps, graphing::ReadChunkOf<AppParametric>,
                            graphing::WriteChunkOf<AppParametric>, {3, {ZoomDecimal, ZoomInteger, ZoomTrig}}},
                           g_groups);
}
