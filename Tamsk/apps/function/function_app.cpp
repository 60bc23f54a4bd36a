/*
 * Describes the Function app to the system as constant tables: descriptors of its variables, its
 * programmable functions, and the names and help of its views. Small constexpr builders fill in
 * the fields that descriptors of one kind share, so a table row states only what differs.
 * InstallFunctionApp hands the tables, the state chunk callbacks and the default state to the
 * shared graphing class in one call. The reals live in the app's state block and are found by
 * offset, the definitions by row.
 */
#include "Tamsk/apps/function/function_app.h"

#include "Tamsk/apps/function/function_analysis.h"
#include "Tamsk/apps/function/function_checked_real.h"
#include "Tamsk/apps/function/function_curves.h"
#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/apps/function/function_vars.h"
#include "Tamsk/apps/function/function_views.h"
#include "Tamsk/apps/graphing/graphing_app_class.h"
#include "Tamsk/apps/graphing/graphing_curve_vars.h"
#include "Tamsk/apps/graphing/graphing_window_vars.h"
#include "Tamsk/language/transforms/derivative.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/system/apps/app_function_help.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/system_object.h"

using namespace functionapp;

namespace {

using graphing::Variable;

// The row number travels in the descriptor, so one getter and setter pair serves all ten names.
// The name may stand alone or take one argument, which is evaluated first (mask 1, bit 0): F1 and
// F1(2) both reach row 0.
constexpr TBuiltinDesc Definition(const char16_t *name, int row)
{
    return {name,    GetFunctionVar,   SetFunctionVar, 0, 1, 0x1, row, nullptr, 0, nullptr, 68, 0, 0,
            nullptr, DerivAppFunction, 0};
}

const TBuiltinDesc kResults[] = {
    CheckedReal(u"Extremum", OffsetExtremum, 0, 70), CheckedReal(u"Isect", OffsetIsect, 0, 71),
    CheckedReal(u"Root", OffsetRoot, 0, 72),         CheckedReal(u"SignedArea", OffsetSignedArea, 0, 73),
    CheckedReal(u"Slope", OffsetSlope, 0, 74),
};

// F0 comes last, as row 9, so the digit in a name is not its row number.
const TBuiltinDesc kSymbolic[] = {
    Definition(u"F1", 0), Definition(u"F2", 1), Definition(u"F3", 2), Definition(u"F4", 3), Definition(u"F5", 4),
    Definition(u"F6", 5), Definition(u"F7", 6), Definition(u"F8", 7), Definition(u"F9", 8), Definition(u"F0", 9),
};

constexpr auto kPlot = graphing::WindowVariables(SetCheckedReal, true);

// NumType packs its offset in 4-byte units into the low bits and a 1 from bit 8 up; an offset of
// 40 would give 10 + 256 = 266. The offset divided by 4 must stay below 256 to keep clear of that
// field.
const TBuiltinDesc kNumeric[] = {
    CheckedReal(u"NumStart", OffsetNumStart, 0, 51),
    CheckedReal(u"NumStep", OffsetNumStep, 1, 52),
    Variable(u"NumType", GetAppVarInt, SetAppVarInt,
             static_cast<std::intptr_t>(OffsetNumType / 4) | (std::intptr_t{1} << 8), 53),
    Variable(u"NumIndep", GetNumIndepVar, SetNumIndepVar, 0, 54),
    CheckedReal(u"NumZoom", OffsetNumZoom, 2, 55),
};

constexpr TBuiltinDesc Function(const char16_t *name, TBuiltinHandler handler, std::uint8_t least, std::uint8_t most,
                                std::uint16_t evaluated, std::uintptr_t help)
{
    return WithFunctionHelp({name, handler, nullptr, least, most, evaluated, 0, nullptr, BuiltinAppFunction, nullptr,
                             help, 0, 0, nullptr, nullptr, 0});
}

// Mask 2 evaluates the second argument only and leaves the expression in X as it is. ISECT and
// AREA use mask 0, since an optional second curve shifts the place of their numbers; their
// handlers have them evaluated.
const TBuiltinDesc kFunctionFunctions[] = {
    Function(u"EXTREMUM", ExtremumHandler, 2, 2, 2, 77),
    Function(u"ISECT", IsectHandler, 2, 3, 0, 78),
    Function(u"ROOT", RootHandler, 2, 2, 2, 79),
    Function(u"AREA", AreaHandler, 3, 4, 0, 76),
    Function(u"SLOPE", SlopeHandler, 2, 2, 2, 80),
    CheckFunctionEntry(u"CHECK", CheckHandler, 0),
    CheckFunctionEntry(u"UNCHECK", UncheckHandler, 0),
    CheckFunctionEntry(u"ISCHECK", IsCheckHandler, 0),
};

bool MayCheck(CApp *, int row) { return RowHasDefinition(row); }

const TCheckDescriptor kCheckDescriptor = {OffsetChecked, CurveCount, MayCheck, nullptr};

// Both arrays are indexed by view number, so a new view needs its entry at the same place in each.
constexpr std::uint32_t kFunctionNames[functionapp::ViewCount] = {1348, 1349, 1350, 1351, 1352, 1353,
                                                                  726, 727, 744, 745, 746, 747};
constexpr std::uint32_t kFunctionHelp[functionapp::ViewCount] = {62, 63, 65, 18, 64, 66, 1310, 1310, 1310, 1310, 1310, 1310};

constexpr TAppVarGroup kFunctionVariables[] = {appframe::Group(AppGroupResults, kResults),
                                               graphing::DefinitionGroup(kSymbolic), graphing::WindowGroup(kPlot),
                                               appframe::Group(AppGroupNumeric, kNumeric)};

} // namespace

void InstallFunctionApp()
{
    graphing::InstallGraphingClass({AppFunction,
                                    {functionapp::ViewCount, kFunctionNames, kFunctionHelp, functionapp::InstallViews, 0},
                                    {nullptr, nullptr, functionapp::ReadStateChunk, functionapp::WriteStateChunk,
                                     appframe::ReleaseStateWith<functionapp::FreeHeap>},
                                    kFunctionVariables, appframe::Group(AppGroupFunctions, kFunctionFunctions),
                                    functionapp::SavedBytes},
                                   functionapp::DefaultState(), &kCheckDescriptor,
                                   {3, {ZoomDecimal, ZoomInteger, ZoomTrig}});
}
