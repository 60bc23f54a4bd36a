/*
 * Implements the root window: it owns the screen buffer, the focus with its key repeat, the
 * blinking text cursor and the title clock. Drawing goes wherever `pixels` points, which is the
 * screen or, while frozen, the back buffer. The repeat, blink and clock timers call static
 * functions with the desktop as user data; what these return is the next period, and 0 ends the
 * timer. Work that needs no full repaint sets kDesktopUnchanged, which PaintTree honours. The rest
 * shows the refusal icon and sends global menu keys to the installed handlers.
 */
#include "Tamsk/ui/windows/desktop.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

CDesktop *g_desktop = nullptr;

namespace {

constexpr int kFirstRepeatMs = 500;
constexpr int kNextRepeatMs = 200;
constexpr int kBlinkMs = 500;
constexpr int kScreenSpare = 4;   // pixels (8 bytes) in front of the screen

// A white buffer of w x h pixels after `spare` leading ones, holding the part
// of the old picture (oldW x oldH after the same spare) that both share.
std::uint16_t *NewScreenBuffer(const std::uint16_t *old, int oldW, int oldH, int w, int h,
                               int spare)
{
    // The upper limit keeps 2 * w, the stride in bytes, within an int.
    if (w <= 0 || h <= 0 || w > INT32_MAX / 2)
        return nullptr;
    std::size_t count = std::size_t(w) * std::size_t(h) + std::size_t(spare);
    auto *buffer = static_cast<std::uint16_t *>(std::malloc(count * 2));
    if (!buffer)
        return nullptr;
    std::fill(buffer, buffer + count, std::uint16_t(0x7FFF));
    // Copied row by row because the row lengths differ: going from 320 to 400 columns, each shared
    // row keeps its 320 pixels and the other 80 stay white.
    if (old)
        for (int j = 0; j < std::min(oldH, h); ++j)
            std::memcpy(buffer + spare + std::size_t(j) * std::size_t(w),
                        old + spare + std::size_t(j) * std::size_t(oldW),
                        std::size_t(std::min(oldW, w)) * 2);
    return buffer;
}

} // namespace

CDesktop::CDesktop(int w, int h) : Cwindow(0, 0)
{
    width = w;
    height = h;
    stride = 2 * w;
    m_screen = NewScreenBuffer(nullptr, 0, 0, w, h, kScreenSpare);
    if (m_screen)
        pixels = m_screen + kScreenSpare;
}

// Makes the new buffers before it frees the old ones, so a failed allocation leaves the desktop as
// it was. A size without area drops both buffers and ends a freeze. False means that nothing
// changed, also when the size was already right.
bool CDesktop::Resize(int w, int h)
{
    if (w == width && h == height)
        return false;
    std::uint16_t *screen = nullptr, *back = nullptr;
    if (w > 0 && h > 0) {
        screen = NewScreenBuffer(m_screen, width, height, w, h, kScreenSpare);
        if (!screen)
            return false;
        // A back buffer in use must follow; an idle one is made again on the next freeze.
        if (m_frozen) {
            back = NewScreenBuffer(m_backBuffer, width, height, w, h, 0);
            if (!back) {
                std::free(screen);
                return false;
            }
        }
    }
    std::free(m_screen);
    std::free(m_backBuffer);
    m_screen = screen;
    m_backBuffer = back;
    m_frozen = m_frozen && back;
    width = w;
    height = h;
    stride = screen ? 2 * w : 0;
    // Set last, since both buffers may have moved and the freeze may have ended.
    pixels = m_frozen ? m_backBuffer : ScreenPixels();
    return true;
}

CDesktop::~CDesktop()
{
    // The timers hold a pointer to this object, so they go before anything they use.
    StopTimer(m_repeatTimer);
    StopTimer(m_blinkTimer);
    StopTimer(m_clockTimer);
    if (g_desktop == this)
        g_desktop = nullptr;
    delete m_cursorSave;
    std::free(m_backBuffer);
    std::free(m_screen);
    // It pointed into a buffer just freed; the base destructor must not find it.
    pixels = nullptr;
}

// An id of 0 means no timer. It is cleared through the reference even without a timer table, so
// stopping twice does no harm.
void CDesktop::StopTimer(int &id)
{
    if (id && g_timers)
        g_timers->Kill(id);
    id = 0;
}

// ---- focus and key repeat ---------------------------------------------------------

bool CDesktop::SetFocus(Cwindow *window, TRepeatFn repeat, int argument, int userData,
                        std::uint32_t keyMaskLow, std::uint32_t keyMaskHigh)
{
    if (repeat && window)
        window->flags &= ~kFlagHidden;
    bool changing = window != m_focus;
    // The old window and then the hook can refuse before the focus or the repeat has been touched.
    if (changing) {
        if (m_focus && !m_focus->OnFocus(false))
            return false;
        if (focusHook && !focusHook(window, true))
            return false;
    }
    // Stopped even if the focus stays, because the new request replaces the old repeat.
    StopTimer(m_repeatTimer);
    if (changing) {
        // Must come before m_focus changes: DrawCursor puts the saved pixels back into the window
        // that m_focus names.
        EraseCursor();
        StopTimer(m_clockTimer);
        m_focus = window;
        // The window is already in m_focus when it is told; if it answers false, no repeat is set
        // up.
        if (window && !window->OnFocus(true))
            return false;
    }
    m_repeat = repeat;
    m_repeatArgument = argument;
    m_repeatUserData = userData;
    m_repeatMask = std::uint64_t(keyMaskHigh) << 32 | keyMaskLow;
    if (!repeat)
        return true;
    // The flag is up only during this direct call, so the repeat function can tell the first call
    // from later ones.
    flags |= kDesktopFirstRepeat;
    int period = repeat(m_focus, argument, userData);
    flags &= ~kDesktopFirstRepeat;
    if (period == 0)
        return true;
    // 1 asks for the default delay, 500 ms here and 200 ms between later repeats in RepeatTick;
    // other nonzero values are used as the period.
    if (period == 1)
        period = kFirstRepeatMs;
    if (g_timers)
        m_repeatTimer = g_timers->Add(period, RepeatTick, this);
    return true;
}

int CDesktop::RepeatTick(int, void *user)
{
    auto *d = static_cast<CDesktop *>(user);
    // Repeats only while a key or finger of the mask is still held.
    if (((GetKeysDown() | TouchFingersHeld()) & d->m_repeatMask) && d->m_repeat) {
        int next = d->m_repeat(d->m_focus, d->m_repeatArgument, d->m_repeatUserData);
        // The timer ends by returning 0, so its id is forgotten here and StopTimer will not kill
        // it later.
        if (next == 0)
            d->m_repeatTimer = 0;
        return next == 1 ? kNextRepeatMs : next;
    }
    d->flags |= kDesktopUnchanged;
    d->m_repeatTimer = 0;
    return 0;
}

bool CDesktop::MoveFocus(Cwindow *window)
{
    // Stops the blinking even if `window` already has the focus, a case in which SetFocus leaves
    // the cursor alone.
    HideCursor();
    return SetFocus(window);
}

void CDesktop::ForgetWindow(Cwindow *window)
{
    // The focus is dropped without calling the window's OnFocus.
    if (m_focus == window) {
        HideCursor();
        m_focus = nullptr;
        return;
    }
    struct TWalk {
        static void Fix(Cbitmap *node, Cwindow *gone)
        {
            // Takes the window out of the chain of earlier focus holders: if C would return the
            // focus to B and B to A, then once B is gone C returns it to A.
            if (Cwindow *w = node->AsWindow())
                if (w->previousFocus == gone)
                    w->previousFocus = gone->previousFocus;
            for (Cbitmap *c = node->firstChild; c; c = c->nextSibling)
                Fix(c, gone);
        }
    };
    TWalk::Fix(this, window);
}

bool FocusWithKeyRepeat(const TEvent &event, Cwindow *window, CDesktop::TRepeatFn repeat,
                        int argument)
{
    if (!g_desktop)
        return false;
    int code = event.KeyCode();
    // Codes below 204 form four planes of 51 over the same keys, so 70 and 19 both give bit 19.
    // The repeat function still gets the full code. An index of 64 or more has no bit: the first
    // call happens, but the first tick ends the repeat.
    int index = code < 204 ? code % 51 : code;
    std::uint64_t mask = index < 64 ? std::uint64_t(1) << index : 0;
    return g_desktop->SetFocus(window, repeat, argument, code, std::uint32_t(mask),
                               std::uint32_t(mask >> 32));
}

// ---- text cursor ------------------------------------------------------------------

void CDesktop::DrawCursor(bool on)
{
    bool drawn = flags & kDesktopCursorDrawn;
    // Returning when the state already matches keeps the saved pixels valid; saving twice would
    // store the cursor itself as background.
    if (on == drawn || !m_focus || !m_cursorSave)
        return;
    // Without a blink timer the cursor cannot appear, though it can still be erased.
    if (on && !m_blinkTimer)
        return;
    int w = m_cursorSave->width, h = m_cursorSave->height;
    if (on) {
        // The background is saved before the cursor is drawn over it.
        Cbitmap::CopyRect(m_cursorSave, 0, 0, w, h, m_focus, m_cursorX, m_cursorY);
        if (m_lineCursor)
            m_focus->VLine(m_cursorX, m_cursorY, m_cursorY + h - 1, ThemeColour(kThemeText), 255);
        else
            m_focus->DrawBitmap(m_cursorX, m_cursorY, w, h, m_cursorImage, 0, 0, w, h,
                                ThemeColour(kThemeBackground), 1, 255);
    } else
        Cbitmap::CopyRect(m_focus, m_cursorX, m_cursorY, w, h, m_cursorSave, 0, 0);
    flags ^= kDesktopCursorDrawn;
    flags |= kDesktopUnchanged;
}

void CDesktop::ShowCursor(int cx, int cy, int cursorHeight, bool repainted)
{
    // After a repaint the cursor is already gone from the window, and restoring the save would put
    // old pixels into the new picture. Otherwise it is erased now, while the position and the save
    // still describe the old cursor.
    if (repainted)
        flags &= ~kDesktopCursorDrawn;
    else
        DrawCursor(false);
    m_lineCursor = true;
    m_cursorImage = nullptr;
    if (!m_cursorSave)
        m_cursorSave = new Cbitmap(1, cursorHeight);
    else if (m_cursorSave->width != 1 || m_cursorSave->height != cursorHeight)
        m_cursorSave->Resize(1, cursorHeight);
    m_cursorX = cx;
    m_cursorY = cy;
    // The timer has to exist before DrawCursor(true), which draws nothing without one.
    if (!m_blinkTimer && g_timers)
        m_blinkTimer = g_timers->Add(kBlinkMs, BlinkTick, this);
    DrawCursor(true);
}

void CDesktop::ShowCursorBitmap(int cx, int cy, const TBitmap *image, bool repainted)
{
    if (!image)
        return;
    if (repainted)
        flags &= ~kDesktopCursorDrawn;
    else
        DrawCursor(false);
    m_lineCursor = false;
    // Only the pointer is kept, so the image must outlive its use as the cursor.
    m_cursorImage = image;
    if (!m_cursorSave)
        m_cursorSave = new Cbitmap(image->width, image->height);
    else if (m_cursorSave->width != image->width || m_cursorSave->height != image->height)
        m_cursorSave->Resize(image->width, image->height);
    m_cursorX = cx;
    m_cursorY = cy;
    if (!m_blinkTimer && g_timers)
        m_blinkTimer = g_timers->Add(kBlinkMs, BlinkTick, this);
    DrawCursor(true);
}

int CDesktop::BlinkTick(int, void *user)
{
    auto *d = static_cast<CDesktop *>(user);
    // Cleared first; DrawCursor sets it again if it really toggles the cursor, so a plain blink
    // repaints no windows.
    d->flags &= ~kDesktopUnchanged;
    d->DrawCursor(!(d->flags & kDesktopCursorDrawn));
    return kBlinkMs;
}

// Leaves a drawn cursor's pixels in place, unlike EraseCursor, which restores them first.
void CDesktop::HideCursor() { StopTimer(m_blinkTimer); }

void CDesktop::EraseCursor()
{
    DrawCursor(false);
    StopTimer(m_blinkTimer);
}

// ---- freeze -----------------------------------------------------------------------

bool CDesktop::FreezeScreen()
{
    // False when already frozen, so a nested caller can tell that the freeze is not its own.
    if (m_frozen || !m_screen)
        return false;
    // Only a new buffer is filled from the screen; one kept from an earlier freeze goes on with
    // its old contents.
    if (!m_backBuffer) {
        m_backBuffer = static_cast<std::uint16_t *>(
            std::malloc(std::size_t(stride) * std::size_t(height)));
        if (!m_backBuffer)
            return false;
        std::memcpy(m_backBuffer, ScreenPixels(), std::size_t(stride) * std::size_t(height));
    }
    pixels = m_backBuffer;
    m_frozen = true;
    return true;
}

namespace {

// Copies a window's rectangle (clipped to the screen) between two buffers.
void CopyWindowArea(Cwindow *window, const std::uint16_t *from, std::uint16_t *to, int stride,
                    int screenWidth, int screenHeight)
{
    int ox, oy;
    window->ScreenOrigin(ox, oy);
    // Clipped to the screen: a window at x = -10 that is 50 wide copies columns 0 to 39.
    int x0 = std::max(ox, 0), y0 = std::max(oy, 0);
    int x1 = std::min(ox + window->width, screenWidth), y1 = std::min(oy + window->height, screenHeight);
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i)
            to[std::size_t(j) * (stride / 2) + i] = from[std::size_t(j) * (stride / 2) + i];
}

} // namespace

// Drawing returns to the screen, but only the given window's area is brought over from the back
// buffer; the rest still shows what it did at the freeze. With a null window, or one outside this
// desktop, nothing is copied.
bool CDesktop::UnfreezeScreen(Cwindow *window, bool freeBuffer)
{
    if (!m_frozen) {
        // An idle buffer can be released without a freeze in progress.
        if (freeBuffer) {
            std::free(m_backBuffer);
            m_backBuffer = nullptr;
        }
        return false;
    }
    pixels = ScreenPixels();
    if (window && window->Root() == this)
        CopyWindowArea(window, m_backBuffer, pixels, stride, width, height);
    m_frozen = false;
    if (freeBuffer) {
        std::free(m_backBuffer);
        m_backBuffer = nullptr;
    }
    return true;
}

bool CDesktop::FlushWindow(Cwindow *window)
{
    if (!m_frozen)
        return false;
    // The window's area becomes visible while drawing still goes to the back buffer.
    if (window && window->Root() == this)
        CopyWindowArea(window, m_backBuffer, ScreenPixels(), stride, width, height);
    return true;
}

// ---- title clock, refresh, annunciators ------------------------------------------

int CDesktop::MillisecondsToNextMinute() const
{
    int h, m, s, ms = 0;
    GetTime(h, m, s, &ms);
    // At 58 s and 250 ms this gives 1750. The floor of 2 keeps the period from reaching 0, which
    // would end the timer.
    int left = 60000 - s * 1000 - ms;
    return left > 1 ? left : 2;
}

void CDesktop::StartClockTimer()
{
    if (!m_clockTimer && g_timers)
        m_clockTimer = g_timers->Add(MillisecondsToNextMinute(), ClockTick, this);
}

int CDesktop::ClockTick(int, void *user)
{
    auto *d = static_cast<CDesktop *>(user);
    // Marks the clock as due but the windows as unchanged, so PaintTree refreshes the status
    // without a full repaint. The period is worked out anew on each tick to stay in step with the
    // minute.
    d->flags |= kDesktopUnchanged | kDesktopClockDue;
    return d->MillisecondsToNextMinute();
}

void CDesktop::KillRefreshTimer() { StopTimer(m_clockTimer); }

void CDesktop::RefreshStatusAll()
{
    Refresh();
    for (Cbitmap *c = firstChild; c; c = c->nextSibling) {
        Cwindow *w = c->AsWindow();
        // The walk ends at the first child that is no window.
        if (!w)
            break;
        if (!w->IsHidden())
            w->Refresh();
    }
    flags &= ~(kDesktopClockDue | kDesktopIndicatorsDue);
}

void CDesktop::ReportAnnunciators() { SetAnnunciators(m_annunciators); }

void CDesktop::PaintTree()
{
    int state = UiServices().keyboardState ? UiServices().keyboardState() : 0;
    // Only the Shift and Alpha bits are rebuilt from the keyboard; the other annunciators carry
    // over.
    int a = m_annunciators & ~(kAnnunciatorShift | kAnnunciatorAlphaUpper | kAnnunciatorAlphaLower);
    if (state & kKeyboardShift)
        a |= kAnnunciatorShift;
    if (state & kKeyboardAlpha) {
        // Shift reverses the case: Alpha with Shift gives lower, and with the lower-case bit as
        // well it gives upper again.
        bool lower = bool(state & kKeyboardLowerCase) != bool(state & kKeyboardShift);
        a |= lower ? kAnnunciatorAlphaLower : kAnnunciatorAlphaUpper;
    }
    if (a != m_annunciators) {
        m_annunciators = a;
        ReportAnnunciators();
    }
    if (flags & (kDesktopClockDue | kDesktopIndicatorsDue))
        RefreshStatusAll();
    if (!(flags & kDesktopUnchanged))
        Cwindow::PaintTree();
}

bool CDesktop::OnPointer(TEvent *, bool)
{
    flags |= kDesktopUnchanged;
    return true;
}

// ---- refusal feedback and global menu keys ---------------------------------------

void FlashIcon(const TBitmap *image)
{
    CDesktop *d = g_desktop;
    TUiServices &services = UiServices();
    if (!d || !image || (services.flashSuppressed && services.flashSuppressed()))
        return;
    int w = image->width, h = image->height;
    int ix = (d->width - w) / 2, iy = (d->height - h) / 2;
    // Draw over every window: the child list is set aside for the duration.
    Cbitmap *children = std::exchange(d->firstChild, nullptr);
    int count = std::exchange(d->childCount, 0);
    Cbitmap saved(w, h);
    Cbitmap::CopyRect(&saved, 0, 0, w, h, d, ix, iy);
    d->DrawBitmap(ix, iy, w, h, image, 0, 0, w, h, 0x8000, 0, 255);
    if (services.stopBusyIndicator)
        services.stopBusyIndicator();
    // This wait keeps the icon on the screen; without an event queue the old pixels return at
    // once.
    if (g_eventQueue)
        g_eventQueue->WaitEvent(500, false);
    Cbitmap::CopyRect(d, ix, iy, w, h, &saved, 0, 0);
    // The children come back only after the pixels are restored, so that copy too goes over every
    // window.
    d->firstChild = children;
    d->childCount = count;
}

namespace {

// The refusal icon: a red disc with a white bar, 21 x 21.
const TBitmap *RefusalIcon()
{
    static std::uint16_t pixels[21 * 21];
    // Built once, on the first call; its pixels are static too, so the returned pointer stays
    // valid.
    static TBitmap icon = [] {
        TBitmap b;
        b.width = b.height = 21;
        b.stride = 42;
        b.pixels = pixels;
        for (int j = 0; j < 21; ++j)
            for (int i = 0; i < 21; ++i) {
                int dx = i - 10, dy = j - 10;
                // Distances are taken from the centre pixel (10, 10): the disc has radius 10 and
                // the bar is 13 x 5 pixels.
                bool disc = dx * dx + dy * dy <= 100;
                bool bar = disc && dy >= -2 && dy <= 2 && dx >= -6 && dx <= 6;
                pixels[j * 21 + i] = bar ? 0x7FFF : disc ? 0x7C00 : 0x7FFF;
            }
        return b;
    }();
    return &icon;
}

// Holds a pointer to a member, not a handler, so the table can be constant while the handler is
// looked up at each key press.
struct TGlobalMenu {
    int code;
    void (*TUiServices::*open)();
};

const TGlobalMenu kGlobalMenus[] = {
    {14, &TUiServices::openVarsMenu},
    {15, &TUiServices::openMathToolbox},
    {16, &TUiServices::openTemplatePalette},
    {64, &TUiServices::openClipboardPopup},
    {65, &TUiServices::openCharChooser},
    {67, &TUiServices::openShiftedTemplMenu},
    {85, &TUiServices::openShifted9Palette},
    {90, &TUiServices::openRelationsPalette},
};

} // namespace

void FlashForbidden() { FlashIcon(RefusalIcon()); }

bool HandleGlobalMenuKey(const TEvent &event)
{
    for (const TGlobalMenu &row : kGlobalMenus)
        if (row.code == event.KeyCode()) {
            if (void (*open)() = UiServices().*row.open)
                open();
            // The key counts as handled even when no handler is installed for its menu.
            return true;
        }
    return false;
}
