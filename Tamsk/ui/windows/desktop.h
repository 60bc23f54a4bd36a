// CDesktop is the root window of one calculator's screen: a 320 x 240 window
// that owns the RGB555 buffer every firmware window of that calculator draws
// into. It keeps the keyboard focus (with key repeat), the blinking text
// cursor, the title clock, off-screen drawing (freeze) and the annunciators,
// and gives the refusal feedback. The current calculator's desktop is
// g_desktop; its timers live in the process-wide g_timers.
#pragma once

#include "Tamsk/ui/windows/window.h"

// Desktop states in the root's flags.
constexpr std::uint32_t kDesktopCursorDrawn = 0x1000;
constexpr std::uint32_t kDesktopUnchanged = 0x2000;
constexpr std::uint32_t kDesktopClockDue = 0x4000;
constexpr std::uint32_t kDesktopIndicatorsDue = 0x8000;
constexpr std::uint32_t kDesktopTemporaryMenu = 0x10000;
constexpr std::uint32_t kDesktopFirstRepeat = 0x20000;

// Annunciator bits.
constexpr int kAnnunciatorShift = 0x1;
constexpr int kAnnunciatorAlphaUpper = 0x4;
constexpr int kAnnunciatorAlphaLower = 0x8;

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

class CDesktop : public Cwindow {
public:
    // Called while the repeat keys stay down: next period in ms (0 stops,
    // 1 the default period).
    using TRepeatFn = int (*)(Cwindow *focus, int argument, int userData);

    CDesktop(int w, int h);
    ~CDesktop() override;

    Cwindow *Focus() const { return m_focus; }
    // The key masks name the keys (key indexes, and the fingers' bits of
    // TouchHeldBit) whose being held keeps the repeat going.
    bool SetFocus(Cwindow *window, TRepeatFn repeat = nullptr, int argument = 0,
                  int userData = 0, std::uint32_t keyMaskLow = 0, std::uint32_t keyMaskHigh = 0);
    bool MoveFocus(Cwindow *window);
    // The window is going away: the focus goes to nobody, and windows that
    // would give the focus back to it give it to its own previous focus.
    void ForgetWindow(Cwindow *window);

    // Text cursor, in the focused window's coordinates.
    void ShowCursor(int cx, int cy, int cursorHeight, bool repainted);
    void ShowCursorBitmap(int cx, int cy, const TBitmap *image, bool repainted);
    void HideCursor();
    void EraseCursor();

    // Off-screen drawing.
    bool FreezeScreen();
    bool UnfreezeScreen(Cwindow *window, bool freeBuffer);
    bool FlushWindow(Cwindow *window);
    bool IsFrozen() const { return m_frozen; }
    // The pixels on screen (they do not follow the freeze swaps).
    std::uint16_t *ScreenPixels() const { return m_screen ? m_screen + 4 : nullptr; }

    void StartClockTimer();
    void KillRefreshTimer();
    void RefreshStatusAll();
    void ReportAnnunciators();
    int Annunciators() const { return m_annunciators; }

    // The desktop reallocates its own screen (and back buffer), keeping the
    // part of the picture both sizes share; false on failure, nothing changed.
    bool Resize(int w, int h) override;
    void PaintTree() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;

    int RepeatTimer() const { return m_repeatTimer; }
    int BlinkTimer() const { return m_blinkTimer; }
    int ClockTimer() const { return m_clockTimer; }

private:
    static int RepeatTick(int id, void *user);
    static int BlinkTick(int id, void *user);
    static int ClockTick(int id, void *user);
    void DrawCursor(bool on);
    void StopTimer(int &id);
    int MillisecondsToNextMinute() const;

    Cwindow *m_focus = nullptr;
    TRepeatFn m_repeat = nullptr;
    int m_repeatArgument = 0;
    int m_repeatUserData = 0;
    std::uint64_t m_repeatMask = 0;
    int m_repeatTimer = 0;
    bool m_frozen = false;
    std::uint16_t *m_backBuffer = nullptr;
    std::uint16_t *m_screen = nullptr;   // the buffer as allocated (8 spare bytes first)
    bool m_lineCursor = true;
    int m_blinkTimer = 0;
    int m_cursorX = 0, m_cursorY = 0;
    Cbitmap *m_cursorSave = nullptr;
    const TBitmap *m_cursorImage = nullptr;
    int m_clockTimer = 0;
    int m_annunciators = 0;
};

extern CDesktop *g_desktop;

// SetFocus with the key of this key event as user data and its key index as
// the repeat mask.
bool FocusWithKeyRepeat(const TEvent &event, Cwindow *window, CDesktop::TRepeatFn repeat,
                        int argument);
// Shows an image centred on the screen over all windows for up to 500 ms
// (until a key arrives), then puts the screen back.
void FlashIcon(const TBitmap *image);
// The refusal feedback of every firmware window.
void FlashForbidden();
// Opens the menu of a global menu key; false for other keys.
bool HandleGlobalMenuKey(const TEvent &event);
