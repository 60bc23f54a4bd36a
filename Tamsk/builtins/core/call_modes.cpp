/*
 * Answers each query from the settings or system object in force at that moment, keeping no copy;
 * a setting outside its range is replaced by a default, not reported.
 */
#include "Tamsk/builtins/core/call_modes.h"

#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/system/core/system_object.h"

namespace {

RandomState g_loneState = 0;
TBcdReal g_loneKeptNormal = {};
TBoolSource g_complexResults = nullptr;

} // namespace

TAngleMode AngleModeNow()
{
    const int mode = CurrentLanguageSettings().angleMode;
    return mode >= AngleRadians && mode <= AngleDms ? static_cast<TAngleMode>(mode) : AngleRadians;
}

int DisplayDigitsNow() { return CurrentNumberSettings().homeDigits; }

int HomeBitsNow()
{
    const int bits = CurrentLanguageSettings().integerWidth;
    // Zero, widths above 64 and those below -63 become 64: -63 passes unchanged, but -64 gives 64.
    return bits == 0 || bits > 64 || bits < -63 ? 64 : bits;
}

void SetComplexResultsSource(TBoolSource source) { g_complexResults = source; }

bool ComplexResultsAllowed()
{
    if (g_complexResults)
        return g_complexResults();
    return g_system && g_system->ComplexAllowed();
}

TRandomGenerator RandomGeneratorNow()
{
    if (g_system)
        return {&g_system->settings.randomSeed, &g_system->keptNormalDeviate};
    return {&g_loneState, &g_loneKeptNormal};
}
