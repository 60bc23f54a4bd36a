// The first-start setup wizard: a full-screen start screen whose circle the
// user drags out of the middle (a hand hint shows how), then a language
// list, then the "Initial Configuration" pages for the number format and
// for the clock, date and colour theme. The start runs it as the system's
// deferred action when the "settings" record is missing or damaged; a
// context that nothing feeds input to (every desktop context) never shows
// it.
#pragma once

#include "Tamsk/ui/windows/window.h"

#include <cstdint>

class Cdialog;

namespace SetupWizard {

// Animation phases of the hand hint.
enum THintPhase : int { HintWaiting, HintFadeIn, HintBeforeMove, HintMove, HintBeforeFadeOut, HintFadeOut };

inline constexpr int CentreX = 160;
inline constexpr int CentreY = 120;
inline constexpr int FirstDelayMs = 5000;
inline constexpr int StepMs = 13;
inline constexpr int PauseMs = 250;
inline constexpr int HandEndX = 267;
inline constexpr int HandRestartX = 156;
inline constexpr int GrabRadius = 20;

class CWizardScreen : public Cwindow {
public:
    CWizardScreen();
    ~CWizardScreen() override;
    CWizardScreen(const CWizardScreen &) = delete;
    CWizardScreen &operator=(const CWizardScreen &) = delete;

    void Paint() override;
    bool OnKey(TEvent *event) override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    // On and Esc come here; the start screen stays.
    bool OnEscape(Cwindow *window) override;

    // Stops the timer, puts the hand back and waits 5 s before the fade-in.
    void ResetAnimation();
    void StopTimer();
    // One timer step; the next period in ms (0: none).
    int Step();
    void OpenLanguageList();
    // The language list was closed without a choice.
    void LanguageListClosed();

    int circleX = CentreX, circleY = CentreY;
    int handX = CentreX - 4, handY = CentreY + 25;
    int opacity = 0;
    int timer = 0;
    bool dragging = false;
    std::uint32_t language = 1;
    int listPosition = 0;
    int phase = HintWaiting;
};

// The open start screen, null when none.
CWizardScreen *CurrentWizard();
// Creates the start screen over the current desktop and clears the
// system's deferred action; nothing without an input source.
void StartSetupWizard();
// The deferred action of the start.
void RunSetupWizard(void *argument);
// The wizard key's action and the start's deferred action (both are
// installed with the Home screens).
void InstallSetupWizard();
// The start's deferred action alone. Only a context with an input source
// shows the wizard (the desktop's never do); there it takes every key until
// the user has gone through it, so a fixture that runs the event loop of a
// fresh calculator must write its "settings" record first (or clear the
// deferred action).
void InstallSetupWizardAtStart();

// The "Initial Configuration" pages (setup_wizard_pages.cpp): the clock
// page unless exam mode is active, then the number page over it.
void OpenConfigurationPages();
Cdialog *OpenNumberPage();
Cdialog *OpenClockPage();
// The examples the number page draws under its fields, in the current
// number settings.
void FormatExampleNumber(int i, char16_t *out);
inline constexpr int ExampleCount = 4;

} // namespace SetupWizard
