// What the window classes need from the firmware system above them: theme
// colours, the current app's views, Home and help. The system object installs
// its handlers here when it starts; until then windows get the light theme
// and no app, so the UI layer runs on its own in tests.
#pragma once

#include <cstdint>

class Cmenu;

enum TThemeColour : int {
    kThemeText = 0,
    kThemeLightGrey = 1,
    kThemeBackground = 2,
    kThemePopupBackground = 3,
    kThemeSelection = 4,
    kThemeUnfocusedSelection = 5,
    kThemeGrey = 6,
    kThemeSeparator = 7,
};

struct TUiServices {
    // Theme colour word 0..11 of the current system; null: light defaults.
    std::uint16_t (*themeColour)(int word) = nullptr;
    // The current app's current view (-1 when no app is current).
    int (*currentAppView)() = nullptr;
    // Switches the current app to a view; false when it has no such view.
    bool (*showAppView)(int view) = nullptr;
    // Leaves to the Home screen, or to the CAS screen when the system asks.
    void (*goHome)() = nullptr;
    // Opens help on a topic.
    void (*openHelp)(int topic) = nullptr;
    // The system's keyboard state: bit 0 Shift, bit 1 Alpha, bit 2 lower case.
    int (*keyboardState)() = nullptr;
    // Whether the system suppresses feedback now (the refusal icon, the terminal).
    bool (*flashSuppressed)() = nullptr;
    void (*stopBusyIndicator)() = nullptr;
    // The menus of the global menu keys (Vars, Math, Templ, shifted Menu,
    // shifted Vars, shifted Templ, shifted 9, shifted 6).
    void (*openVarsMenu)() = nullptr;
    void (*openMathToolbox)() = nullptr;
    void (*openTemplatePalette)() = nullptr;
    void (*openClipboardPopup)() = nullptr;
    void (*openCharChooser)() = nullptr;
    void (*openShiftedTemplMenu)() = nullptr;
    void (*openShifted9Palette)() = nullptr;
    void (*openRelationsPalette)() = nullptr;
    // The current system's soft-key row; null when no system is current.
    Cmenu *(*systemMenu)() = nullptr;
    // Clears the entry line's text selection state kept by the system.
    void (*resetEntrySelection)() = nullptr;
    // The font size index of the system's texts (the settings' font size).
    int (*textSize)() = nullptr;
    // The theme bit of the settings: true for the dark theme.
    bool (*darkTheme)() = nullptr;
};

constexpr int kKeyboardShift = 1;
constexpr int kKeyboardAlpha = 2;
constexpr int kKeyboardLowerCase = 4;

TUiServices &UiServices();

std::uint16_t ThemeColour(int word);
// The system's text size; the medium size 3 until a system answers.
int SystemTextSize();
bool IsDarkTheme();
// The system soft-key row, or null.
Cmenu *SystemMenu();
