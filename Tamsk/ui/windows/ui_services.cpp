/*
 * Answers the UI layer's questions by calling a handler from one shared table, or with a built-in
 * default when that handler is null. The table is consulted on each call and nothing is cached, so
 * a handler takes effect as soon as it is installed.
 */
#include "Tamsk/ui/windows/ui_services.h"

namespace {

constexpr std::uint16_t kLightTheme[12] = {
    0x0000, 0x77BD, 0x7FFF, 0x77DE, 0x573F, 0x637F, 0x4631, 0x739C,
    0x001F, 0x03E0, 0x7C00, 0x7E00,
};

TKeyboardModifiers g_ownModifiers;
bool g_ownBatteryWarned = false;

} // namespace

TUiServices &UiServices()
{
    // Built on first use, so it is ready even for static initialisers elsewhere.
    static TUiServices services;
    return services;
}

std::uint16_t ThemeColour(int word)
{
    if (UiServices().themeColour)
        return UiServices().themeColour(word);
    // The range check guards only the built-in table; an installed handler gets the word as it is.
    return word >= 0 && word < 12 ? kLightTheme[word] : 0x7FFF;
}

int SystemTextSize() { return UiServices().textSize ? UiServices().textSize() & 7 : 3; }

bool IsDarkTheme() { return UiServices().darkTheme && UiServices().darkTheme(); }

Cmenu *SystemMenu() { return UiServices().systemMenu ? UiServices().systemMenu() : nullptr; }

TKeyboardModifiers KeyboardModifiers()
{
    if (!UiServices().getModifiers)
        return g_ownModifiers;
    TKeyboardModifiers modifiers;
    UiServices().getModifiers(modifiers);
    return modifiers;
}

void SetKeyboardModifiers(const TKeyboardModifiers &modifiers)
{
    // Values kept locally are not handed over when a handler is installed later.
    if (UiServices().setModifiers)
        UiServices().setModifiers(modifiers);
    else
        g_ownModifiers = modifiers;
}

int AngleMode() { return UiServices().angleMode ? UiServices().angleMode() : 0; }

std::uint32_t HomeSettingsFlags()
{
    return UiServices().homeFlags ? UiServices().homeFlags() : 0x10;
}

int ClockSettingsByte() { return UiServices().clockByte ? UiServices().clockByte() : 0; }

bool BatteryWarned()
{
    return UiServices().batteryWarned ? UiServices().batteryWarned() : g_ownBatteryWarned;
}

void SetBatteryWarned(bool warned)
{
    if (UiServices().setBatteryWarned) {
        // The handler can only raise the flag, so once it is installed, passing false changes
        // nothing.
        if (warned)
            UiServices().setBatteryWarned();
    } else
        g_ownBatteryWarned = warned;
}
