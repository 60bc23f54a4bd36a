/*
 * Draws the title bar of a window and handles taps on it. DrawTitleBar is the centre: it paints
 * the band and the centred text, then on a full bar the indicators at the left and the clock part
 * at the right, and last the caller's icons. The indicator and clock routines repaint their own
 * background, so DrawTitleStatus and CTitle::Refresh can update them alone when the desktop's
 * flags ask for it. Optional callbacks in UiServices supply much of the state shown, and a
 * callback that is not set counts as off or 0.
 */
#include "Tamsk/ui/windows/title_bar.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/popups/message_icons.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/title_images.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kTitleTextColour = 0x77BD;
constexpr std::uint16_t kCasColour = 0x7FFF;
constexpr std::uint16_t kUserKeysColour = 0x7F40;
constexpr std::uint16_t kShiftColour = 0x03FF;
constexpr std::uint16_t kAlphaColour = 0x7E80;
constexpr std::uint16_t kAngleColour = 0x03E0;
constexpr std::uint16_t kAlgColour = 0x5FF7;
constexpr int kTitleFont = 3;
constexpr int kMarkFont = 0;
constexpr int kMarkWidth = 127;
constexpr int kTimeRight = 311;

constexpr std::uint32_t kHomeHideClock = 0x20;
constexpr std::uint32_t kHomeShowTime = 0x10;

// The alpha mark by Shift, alpha lock and lower case, for CAS off and on.
struct TAlphaMark {
    // The table below lists all eight combinations of these three once, so exactly one row matches
    // while alpha is on. In each row casOn is the casOff mark with its case swapped.
    bool shift, lock, lower;
    const char16_t *casOff, *casOn;
};
constexpr const char16_t kTitleUpper[] = u"A\u2026Z";
constexpr const char16_t kTitleLower[] = u"a\u2026z";
constexpr const char16_t kShiftLower[] = u"\u2B06az";
constexpr const char16_t kShiftUpper[] = u"\u2B06AZ";
constexpr TAlphaMark kAlphaMarks[] = {
    {true, true, true, kTitleUpper, kTitleLower},
    {true, true, false, kTitleLower, kTitleUpper},
    {true, false, true, kTitleLower, kTitleUpper},
    {true, false, false, kTitleLower, kTitleUpper},
    {false, true, true, kShiftLower, kShiftUpper},
    {false, false, true, kShiftLower, kShiftUpper},
    {false, true, false, kShiftUpper, kShiftLower},
    {false, false, false, kTitleUpper, kTitleLower},
};

void DrawMark(Cwindow *window, const char16_t *text, int x, int y, std::uint16_t colour)
{
    window->DrawText(text, x, y, TextOptions(kMarkWidth, kMarkFont, colour, kNoColour));
}

// Without a desktop Shift counts as off.
bool ShiftOn() { return g_desktop && (g_desktop->Annunciators() & kAnnunciatorShift); }

bool ExamActive() { return UiServices().examActive && UiServices().examActive(); }

} // namespace

// Scales 0-100 to 0-11 pixels, rounding by the added 55: 4 percent gives 99 / 100 = 0, 5 percent
// gives 1, 50 percent gives 6. The cap keeps values above 100 inside the battery image.
int BatteryBarHeight(int percent) { return std::min((11 * percent + 55) / 100, 11); }

std::uint16_t BatteryBarColour(int barHeight)
{
    // In terms of charge, the first colour starts at 50 percent (height 6) and the second at 23
    // percent (height 3).
    return barHeight >= 6 ? 0x0200 : barHeight >= 3 ? 0x7725 : 0x7C00;
}

void DrawTitleBackground(Cwindow *window, int x, int y, int width, bool alternate)
{
    if (!window || width <= 0)
        return;
    // The alternate band takes priority over the theme.
    const TBitmap *band = TitleBandImage(alternate ? 2 : IsDarkTheme() ? 1 : 0);
    for (int left = 0; left < width; left += band->width) {
        // The last tile is cut to what remains: a 64-pixel band over a width of 150 is drawn as
        // 64, 64 and 22.
        int w = std::min(band->width, width - left);
        window->DrawBitmap(x + left, y, w, band->height, band, 0, 0, w, band->height, kNoColour,
                           0, 255);
    }
    window->HLine(x, x + width - 1, y + 18, ThemeColour(kThemeText), 255);
    window->HLine(x, x + width - 1, y + 19, ThemeColour(kThemeGrey), 255);
}

void DrawTitleIndicators(Cwindow *window, int x, int y)
{
    if (!window)
        return;
    // Wipes the old marks first, because a mark that is now off is simply not drawn. The marks
    // form a grid: Shift and alpha above, user keys and CAS below.
    DrawTitleBackground(window, x, y, kTitleStatusWidth, false);
    TUiServices &services = UiServices();
    bool cas = services.casViewShown && services.casViewShown();
    if (cas)
        DrawMark(window, u"CAS", x + 15, y + 10, kCasColour);
    int keyMode = services.keyMode ? services.keyMode() : 0;
    if (keyMode == 1)
        DrawMark(window, u"1U", x + 1, y + 10, kUserKeysColour);
    else if (keyMode == 2)
        DrawMark(window, u"\u2B06U", x + 1, y + 10, kUserKeysColour);
    bool shift = ShiftOn();
    if (shift)
        DrawMark(window, u"\u2B06S", x + 1, y + 1, kShiftColour);
    TKeyboardModifiers modifiers = KeyboardModifiers();
    if (modifiers.alpha)
        for (const TAlphaMark &mark : kAlphaMarks)
            if (mark.shift == shift && mark.lock == modifiers.alphaLock &&
                mark.lower == modifiers.lowerCase) {
                DrawMark(window, cas ? mark.casOn : mark.casOff, x + 15, y + 1, kAlphaColour);
                break;
            }
}

void DrawTitleBattery(Cwindow *window, int rightX, int y)
{
    if (!window)
        return;
    int percent = GetBatteryLevel();
    int d = BatteryBarHeight(percent);
    const TBitmap *battery = BatteryImage();
    window->DrawBitmap(rightX - 8, y + 1, battery->width, battery->height, battery, 0, 0,
                       battery->width, battery->height, 0x8000, 1, 255);
    // The bar grows upwards from a fixed base: its top is y + 15 - d, so a full bar of 11 starts
    // at y + 4. A height of 0 draws nothing.
    if (d > 0)
        window->Rect(rightX - 6, y + 15 - d, 3, d, BatteryBarColour(d), BatteryBarColour(d));
    TUiServices &services = UiServices();
    bool external = services.externalPower && services.externalPower();
    if (external) {
        const TBitmap *plug = PlugImage();
        window->DrawBitmap(rightX - 7, y + 5, plug->width, plug->height, plug, 0, 0, plug->width,
                           plug->height, 0x8000, 1, 255);
    }
    // External power holds the warning back without using it up, so it can still appear once the
    // power is removed. While the warned flag is set, a further drop from 20 to 18 percent shows
    // no second message.
    if (percent <= 20 && !external && !BatteryWarned()) {
        // Set before the message is shown, so that a title drawn again during ShowMessage does not
        // raise another one.
        SetBatteryWarned(true);
        if (percent <= 18)
            ShowMessage(kStringCriticalBattery, ErrorIcon(), nullptr, false);
        else
            ShowMessage(kStringLowBattery, WarningIcon(), nullptr, false);
    }
}

void DrawTitleClock(Cwindow *window, int x, int y, int width)
{
    if (!window)
        return;
    DrawTitleBackground(window, x, y, width, false);
    std::uint32_t home = HomeSettingsFlags();
    // Hiding the clock also leaves out the battery, and with it the low battery warning that
    // DrawTitleBattery raises.
    if (!(home & kHomeHideClock)) {
        DrawTitleBattery(window, x + width, 0);
        if (home & kHomeShowTime) {
            char16_t time[32];
            FormatClockText(time, !(ClockSettingsByte() & 1), false, false);
            // The time has a fixed position in the window and does not follow x and y, unlike the
            // marks below.
            window->DrawText(time, kTimeRight, 1,
                             TextOptions(0x1FE, kMarkFont, kTitleTextColour, kNoColour,
                                         text_option::kAnchor | text_option::kRight));
            if (g_desktop)
                g_desktop->StartClockTimer();
        }
    }
    int h0 = GetFontHeight(kMarkFont);
    DrawMark(window, AngleMode() == 0 ? u"\u2221\u03C0" : u"\u2221\u00B0", x + 19, y + h0 + 2,
             kAngleColour);
    TUiServices &services = UiServices();
    if (services.rpnEntry && services.rpnEntry()) {
        int context = services.entryCursorContext ? services.entryCursorContext() : 0;
        // Without an entryCursorContext callback the context is 0, so RPN entry alone is enough to
        // show the mark.
        if (context >= 0 && context <= 3)
            DrawMark(window, u"ALG", x, y + h0 + 2, kAlgColour);
    }
}

void DrawTitleBar(Cwindow *window, int x, int y, int w, const char16_t *text, TTitleIconFn icons,
                  bool status)
{
    if (!window)
        return;
    if (UiServices().stopBusyIndicator)
        UiServices().stopBusyIndicator();
    // A value out of range becomes 0 rather than the nearest limit, here and for x and y below.
    if (w < 0 || w > kScreenWidth)
        w = 0;
    if (x < 0 || x > kScreenWidth)
        x = 0;
    if (y < 0 || y > kScreenHeight)
        y = 0;
    // A bar as wide as the screen gets the indicators and clock even when the caller did not ask
    // for status.
    bool full = status || w == kScreenWidth;
    int t = 0;
    if (text)
        MeasureText(text, &t, nullptr, kTitleFont, full ? w + 3 : w - 4, 1 << 30, false, false,
                    false);
    int side = full ? kTitleStatusWidth + kTitleClockWidth : 0;
    // On a full bar only the middle is painted here, and it alone shows the alternate band in exam
    // mode.
    DrawTitleBackground(window, full ? x + kTitleStatusWidth : x, y, full ? std::max(0, w - side) : w,
                        ExamActive());
    // Limits the text to about 86 percent of the bar: w = 320 gives 275. A width of 0 gives no
    // field and so no text.
    int field = w * 110 / 128;
    // Centres the text between the side parts. Without them, w = 100 and a text 40 wide start at x
    // + 2 + 56 / 2 = x + 30, leaving 30 pixels on both sides.
    if (text && field > 0)
        window->DrawText(text, x + 2 + (full ? kTitleStatusWidth : 0) + (w - side - t - 4) / 2,
                         y + 1,
                         TextOptions(std::min(field, 0x1FE), kTitleFont, kTitleTextColour, kNoColour));
    // Drawn after the text, so the side parts cover whatever runs into them.
    if (full) {
        DrawTitleIndicators(window, x, y);
        DrawTitleClock(window, w - kTitleClockWidth, y, kTitleClockWidth);
    }
    if (!icons)
        return;
    for (int i = 0; i < 64; ++i) {
        const TBitmap *image = nullptr;
        // The callback is asked for slots 0 to 63 until it answers -1. A slot without an image is
        // skipped and does not end the list.
        int packed = icons(&image, i, w);
        if (packed == -1)
            break;
        if (!image)
            continue;
        // The low half is the x offset and the high half the width: 0x0010012C means 16 pixels
        // wide at offset 300.
        int offset = packed & 0xFFFF, iw = (packed >> 16) & 0xFFFF, ih = image->height;
        // Icons that fit are centred vertically. Taller ones are cropped evenly, so one 4 rows too
        // high starts at its row 2.
        if (ih <= kTitleHeight)
            window->DrawBitmap(x + offset, y + (kTitleHeight - ih) / 2, iw, ih, image, 0, 0, iw, ih,
                               kNoColour, 0, 255);
        else
            window->DrawBitmap(x + offset, y, iw, kTitleHeight, image, 0, (ih - kTitleHeight) / 2,
                               iw, kTitleHeight, kNoColour, 0, 255);
    }
}

void DrawTitleBarId(Cwindow *window, int x, int y, int width, std::uint32_t stringId,
                    TTitleIconFn icons, bool status)
{
    DrawTitleBar(window, x, y, width, UiString(stringId), icons, status);
}

void DrawWindowTitle(Cwindow *window, const char16_t *text, TTitleIconFn icons, bool status)
{
    if (window)
        DrawTitleBar(window, 0, 0, window->width, text, icons, status);
}

void DrawWindowTitleId(Cwindow *window, std::uint32_t stringId, TTitleIconFn icons, bool status)
{
    DrawWindowTitle(window, UiString(stringId), icons, status);
}

void DrawTitleStatus(Cwindow *window)
{
    if (!window || !g_desktop)
        return;
    // The flags are only read here, not cleared.
    if (g_desktop->flags & kDesktopIndicatorsDue)
        DrawTitleIndicators(window, 0, 0);
    if (g_desktop->flags & kDesktopClockDue)
        DrawTitleClock(window, window->width - kTitleClockWidth, 0, kTitleClockWidth);
}

bool HitTitleBarButton(const TEvent *event, int windowX, int windowY, int barX, int barY,
                       int barWidth)
{
    if (!event || event->type != kEventTap)
        return false;
    int ex = event->x, ey = event->y;
    // Both edges count as inside, so a tap at exactly barX + barWidth still hits.
    if (ex < barX || ex > barX + barWidth || ey < barY || ey > barY + kTitleHeight)
        return false;
    // Only the clock part opens the detail area, placed by adding the window's position to the
    // bar's. A tap elsewhere on the bar is still reported as handled.
    if (ex >= barX + barWidth - kTitleClockWidth && g_desktop)
        OpenTitleDetailArea(g_desktop, windowX + barX + barWidth + 2, windowY + barY);
    return true;
}

// ---- CTitle ---------------------------------------------------------------------------

CTitle::CTitle(Cwindow *parentWindow, int px, int py, int w, const char16_t *text,
               TTitleIconFn icons)
    : Cwindow(parentWindow, px, py, w, kTitleHeight), m_icons(icons)
{
    SetText(text);
}

// Keeps at most kMaxText units plus the terminator and returns false when the text was cut. Null
// clears the title and counts as success. Nothing is redrawn here.
bool CTitle::SetText(const char16_t *text)
{
    int i = 0;
    for (; text && text[i] && i < kMaxText; ++i)
        m_text[i] = text[i];
    m_text[i] = 0;
    return !text || !text[i];
}

const char16_t *CTitle::Text() const { return m_text; }

// Status is on, so this title is drawn as a full bar whatever its width.
void CTitle::Paint() { DrawTitleBar(this, 0, 0, width, Text(), m_icons, true); }

bool CTitle::OnPointer(TEvent *event, bool)
{
    return HitTitleBarButton(event, x, y, 0, 0, width);
}

void CTitle::Refresh()
{
    // Only the indicators are renewed; the clock part waits for the next Paint or DrawTitleStatus.
    if (g_desktop && (g_desktop->flags & kDesktopIndicatorsDue))
        DrawTitleIndicators(this, 0, 0);
}
