/*
 * Builds the constant tables that describe the app to the system and hands them over in one call.
 * The tables cover the definitions, the plot window, the numeric settings, the check marks and the
 * views. The variable descriptors carry a row or a block offset along with their getter and
 * setter, so a few shared functions serve many variables.
 */
#include "Tamsk/apps/implicit/implicit_app.h"

#include "Tamsk/apps/function/function_checked_real.h"
#include "Tamsk/apps/graphing/graphing_app_class.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/apps/graphing/graphing_window_vars.h"
#include "Tamsk/apps/implicit/implicit_curves.h"
#include "Tamsk/apps/implicit/implicit_state.h"
#include "Tamsk/apps/implicit/implicit_vars.h"
#include "Tamsk/apps/implicit/implicit_views.h"
#include "Tamsk/language/transforms/derivative.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_vars.h"

using namespace implicitapp;

namespace {

using functionapp::CheckedReal;
using graphing::Variable;

// The row travels in the descriptor, so GetRelationVar and SetRelationVar can serve all ten names.
constexpr TBuiltinDesc Definition(const char16_t *name, int row)
{
    return {name,    GetRelationVar,   SetRelationVar, 0, 0, 0, row, nullptr, 0, nullptr, 68, 0, 0,
            nullptr, DerivAppFunction, 0};
}

// V0 comes last, with row 9, which matches the digit that RowName makes for that row.
const TBuiltinDesc kSymbolic[] = {
    Definition(u"V1", 0), Definition(u"V2", 1), Definition(u"V3", 2), Definition(u"V4", 3), Definition(u"V5", 4),
    Definition(u"V6", 5), Definition(u"V7", 6), Definition(u"V8", 7), Definition(u"V9", 8), Definition(u"V0", 9),
};

constexpr auto kPlot = graphing::WindowVariables(functionapp::SetCheckedReal, false);

constexpr TBuiltinDesc Choice(const char16_t *name, std::uint32_t offset, int most, std::uintptr_t help)
{
    // Packs two values into one argument: the block offset in 4-byte units in the low 8 bits, the
    // largest allowed value from bit 8 up. With most = 1 the upper part adds 256. The offset must
    // therefore be a multiple of 4 below 1024, or the two parts would run into each other.
    return Variable(name, GetAppVarInt, SetAppVarInt,
                    static_cast<std::intptr_t>(offset / 4) | (static_cast<std::intptr_t>(most) << 8), help);
}

const TBuiltinDesc kNumeric[] = {
    CheckedReal(u"NumXStart", OffsetNumXStart, 0, 51), CheckedReal(u"NumYStart", OffsetNumYStart, 0, 51),
    CheckedReal(u"NumXStep", OffsetNumXStep, 1, 52),   CheckedReal(u"NumYStep", OffsetNumYStep, 1, 52),
    Choice(u"NumType", OffsetNumType, 1, 53),          Variable(u"NumIndep", GetEntriesVar, SetEntriesVar, 0, 54),
    CheckedReal(u"NumXZoom", OffsetNumXZoom, 2, 55),   CheckedReal(u"NumYZoom", OffsetNumYZoom, 2, 55),
};

// Ties the check marks to the definitions: an empty row answers false.
bool MayCheck(CApp *, int row) { return RowHasDefinition(row); }

const TCheckDescriptor kCheckDescriptor = {OffsetChecked, RelationCount, MayCheck, nullptr};

// The gallery is named so that the Views menu lists it ("Visit Plot Gallery").
constexpr std::uint32_t kNames[ViewCount] = {1348, 1349, 1350, 1351, 1352, 1353, 726, 745, 746, 747, 2438};
// Runs parallel to kNames, with one entry per view in the same order, so a new view needs an entry
// in both.
constexpr std::uint32_t kHelp[ViewCount] = {82, 83, 88, 18, 87, 90, 1310, 1310, 1310, 1310, 1310};

constexpr TAppVarGroup kVariables[] = {graphing::DefinitionGroup(kSymbolic), graphing::WindowGroup(kPlot),
                                       appframe::Group(AppGroupNumeric, kNumeric)};

} // namespace

void InstallVezuzuzaVaruzedeApp()
{
    // The leading 3 is the number of zooms in the list after it and must change with it.
    graphing::InstallGraphingClass({AppVezuzuzaVaruzede, {ViewCount, kNames, kHelp, InstallViews, 0},
                                    {nullptr, nullptr, ReadStateChunk, WriteStateChunk,
                                     appframe::ReleaseStateWith<FreeHeap>},
                                    kVariables, graphing::CheckFunctionGroup, SavedBytes},
                                   DefaultState(), &kCheckDescriptor, {3, {ZoomDecimal, ZoomInteger, ZoomTrig}});
}
