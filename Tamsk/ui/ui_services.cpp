/*
 * Keeps one handler table, built on first use, and wraps some of its pointers so that callers get
 * a default while a handler is null.
 */
#include "Tamsk/ui/ui_services.h"

namespace {

constexpr std::uint16_t kLightTheme[12] = {
    0x0000, 0x77BD, 0x7FFF, 0x77DE, 0x573F, 0x637F, 0x4631, 0x739C,
    0x001F, 0x03E0, 0x7C00, 0x7E00,
};

} // namespace

TUiServices &UiServices()
{
    static TUiServices services;
    return services;
}

std::uint16_t ThemeColour(int word)
{
    if (UiServices().themeColour)
        return UiServices().themeColour(word);
    return word >= 0 && word < 12 ? kLightTheme[word] : 0x7FFF;
}

// The mask holds a handler's answer to 0 to 7.
int SystemTextSize() { return UiServices().textSize ? UiServices().textSize() & 7 : 3; }

bool IsDarkTheme() { return UiServices().darkTheme && UiServices().darkTheme(); }

Cmenu *SystemMenu() { return UiServices().systemMenu ? UiServices().systemMenu() : nullptr; }
