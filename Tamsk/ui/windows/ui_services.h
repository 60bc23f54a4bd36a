// What the window classes need from the firmware system above them: theme
// colours, the current app's views, Home and help. The system object installs
// its handlers here when it starts; until then windows get the light theme
// and no app, so the UI layer runs on its own in tests.
#pragma once

#include <cstdint>

class CCommandLine;
class Cmenu;
class CTerminal;
class Cwindow;
struct TVexaObj;
struct TBcdReal;

// The keyboard modifier bytes of the system object.
struct TKeyboardModifiers {
    bool alpha = false;
    bool alphaLock = false;
    bool lowerCase = false;
};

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
    // The title string of the current view (0: none).
    std::uint32_t (*currentViewTitle)() = nullptr;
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

    // ---- standard windows (message box, choose box, title bar) ----
    // The system's terminal, hidden while a message box is up; null: none.
    CTerminal *(*systemTerminal)() = nullptr;
    // The keyboard modifier bytes of the system object.
    void (*getModifiers)(TKeyboardModifiers &modifiers) = nullptr;
    void (*setModifiers)(const TKeyboardModifiers &modifiers) = nullptr;
    // Whether exam mode is active (the title band turns orange).
    bool (*examActive)() = nullptr;
    // The angle mode (0 radians, 1 degrees) and its change.
    int (*angleMode)() = nullptr;
    void (*setAngleMode)(int mode) = nullptr;
    // RPN entry, and the entry line's cursor context (the "ALG" mark).
    bool (*rpnEntry)() = nullptr;
    int (*entryCursorContext)() = nullptr;
    // The Home settings the title bar reads: the flags word, the clock byte
    // (bit 0 24 hours, bits 1-2 date order, bits 3-5 first weekday), the
    // key-mode byte; the CAS-view-shown byte of the system object.
    std::uint32_t (*homeFlags)() = nullptr;
    int (*clockByte)() = nullptr;
    int (*keyMode)() = nullptr;
    bool (*casViewShown)() = nullptr;
    // The current language number (1 English, 2 Chinese ...).
    int (*language)() = nullptr;
    // Battery: on external power, and the once-per-system low-battery warning.
    bool (*externalPower)() = nullptr;
    bool (*batteryWarned)() = nullptr;
    void (*setBatteryWarned)() = nullptr;
    // The link mode of the system (1: the status area's settings tap is off).
    int (*linkMode)() = nullptr;
    // Leaves whatever runs for the Home view; false when that is refused.
    bool (*returnToHome)() = nullptr;
    // Presses a key as the keyboard would (it is queued).
    void (*simulateKey)(int code) = nullptr;
    // Whether the current view is system view n.
    bool (*isSystemView)(int view) = nullptr;
    // Turns the focused input form to a page; false when the focus is no form.
    bool (*showFormPage)(int page) = nullptr;
    // Opens the based-integer editor popup ("Edit Integer") over owner; on
    // confirmation it calls done with owner, an ignored word and the chosen
    // integer object.
    void (*openIntegerEditor)(Cwindow *owner, void (*done)(Cwindow *owner, std::uint32_t word, TVexaObj *integer)) =
        nullptr;
    // Puts a text on the system clipboard (the text is copied).
    void (*setClipboardText)(const char16_t *text) = nullptr;

    // ---- entry line ----
    // The current system's entry line; null when no system is current.
    CCommandLine *(*systemCommandLine)() = nullptr;
    // The help topic of the word at or before a position of a text; 0: none.
    int (*helpTopicForWord)(const char16_t *text, int position) = nullptr;
    // When the system shows no view: the focus goes back to its current
    // window and its pending window is hidden; false when a view is shown.
    bool (*leaveEditWithoutView)() = nullptr;
    // RPN entry: copies a typed text (at most 31 characters) into the
    // system's 32-character scratch text.
    void (*setEntryScratch)(const char16_t *text) = nullptr;

    // ---- input form and expression list ----
    // Evaluations of the entry line's text: the result (no reference held),
    // null after an error that was shown.
    TVexaObj *(*evaluateCommandLine)(bool push) = nullptr;
    TVexaObj *(*evaluateCommandLineSequence)(bool push) = nullptr;
    // The CAS check of the entry line (errors shown); the value's CAS type,
    // -1 when it is not known.
    bool (*checkCasCommandLine)(int &casType) = nullptr;
    void (*pushCommandLineHistory)() = nullptr;
    // RPN input read from the entry line for a window: an object owned by the
    // caller (released with ReleaseObject), or null.
    TVexaObj *(*parseRpnEntry)(Cwindow *window) = nullptr;
    // The real value of a text (zero when it is not a real).
    void (*evaluateToReal)(const char16_t *text, TBcdReal &out) = nullptr;
    // The current app's state block made valid for writing, its static
    // default block, and its change marks (bit 1 too unless keep).
    void *(*appStateForWrite)() = nullptr;
    const void *(*appDefaults)() = nullptr;
    void (*markAppChanged)(bool keep) = nullptr;
    // Closes the help viewer and what lies over it; false when none is open.
    bool (*closeHelp)() = nullptr;
    // Textbook display: the cached laid-out tree of a text (null: none), its
    // height, and drawing it clipped over the theme background.
    void *(*equationTree)(const char16_t *text) = nullptr;
    int (*equationHeight)(void *tree) = nullptr;
    void (*drawEquation)(void *tree, Cwindow *window, int x, int y, int x0, int y0, int x1, int y1,
                         std::uint16_t colour) = nullptr;
    // A read-only equation viewer over a rectangle of the desktop; null: none.
    Cwindow *(*showEquation)(Cwindow *over, int x, int y, int w, int h, const char16_t *text) = nullptr;
    // The current app's display name; null: no app.
    const char16_t *(*currentAppName)() = nullptr;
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

// The keyboard modifier bytes; a UI without a system keeps its own.
TKeyboardModifiers KeyboardModifiers();
void SetKeyboardModifiers(const TKeyboardModifiers &modifiers);
int AngleMode();
// Home settings with the defaults of a fresh calculator: the time shown,
// 12-hour clock, year/month/day order, Sunday first.
std::uint32_t HomeSettingsFlags();
int ClockSettingsByte();
// The battery warning flag; a UI without a system keeps its own.
bool BatteryWarned();
void SetBatteryWarned(bool warned);
