/*
 * Picks each mode from the current system if there is one, else from the language settings or a
 * fixed fallback.
 */
#include "Tamsk/builtins/call_modes.h"

#include "Tamsk/language/language_settings.h"
#include "Tamsk/system/system_object.h"

namespace {

RandomState g_loneState = 0;
TBcdReal g_loneKeptNormal = {};

} // namespace

TAngleMode AngleModeNow()
{
    const int mode = g_system ? g_system->GetAngleMode() : CurrentLanguageSettings().angleMode;
    return mode >= AngleRadians && mode <= AngleDms ? static_cast<TAngleMode>(mode) : AngleRadians;
}

int DisplayDigitsNow() { return g_system ? g_system->GetDigits() : 11; }

int HomeBitsNow()
{
    const int bits = g_system ? g_system->settings.bits : CurrentLanguageSettings().integerWidth;
    // Widths outside the range become 64: 0, 65 and -64 all do, while 32 and -63 pass unchanged.
    return bits == 0 || bits > 64 || bits < -63 ? 64 : bits;
}

TRandomGenerator RandomGeneratorNow()
{
    if (g_system)
        return {&g_system->settings.randomSeed, &g_system->keptNormalDeviate};
    return {&g_loneState, &g_loneKeptNormal};
}
