/*
 * Two popups opened from the title bar: a panel with battery, time, date and angle mode, and a
 * month calendar. Each opens in its constructor through OpenPopup, which enters it in the event
 * queue and moves the focus, and closes by deleting itself, so a handler may use only locals and
 * globals after that. If the popup stack is full, m_open stays false and NewPopup discards the
 * object. The calendar counts in day numbers: SelectDate sets the day, Recompute derives the grid
 * from it, and both painting and taps work from that grid.
 */
#include "Tamsk/ui/popups/title_popups.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/numbers/functions/calendar.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kRefreshMs = 500;
constexpr int kHomeSettingsKey = 56;
constexpr int kHomeSettingsView = 1;
constexpr int kHomeSettingsPage = 3;
constexpr int kChineseLanguage = 2;

constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The month runs from 1 to 12; February 2024 gives 28 + 1 = 29.
int DaysIn(int year, int month)
{
    return kDaysInMonth[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Negative when the date has no day number; SelectDate and Recompute test for that.
std::int32_t NumberOf(const TCalendarDate &d)
{
    return DayNumber(d.day, d.month, d.year, IsLeapYear(d.year));
}

TCalendarDate DateOf(std::int32_t n)
{
    TCalendarDate d;
    DayNumberToDate(n, &d.year, &d.month, &d.day);
    return d;
}

void CentreText(Cwindow *window, const char16_t *text, int cx, int y, int size,
                std::uint16_t colour)
{
    window->DrawText(text, cx, y,
                     TextOptions(0x1FE, size, colour, kNoColour,
                                 text_option::kAnchor | text_option::kCentre));
}

// Frame of a title popup: border, two-pixel shadow along bottom and right.
void PaintPopupFrame(Cwindow *window)
{
    int w = window->width, h = window->height;
    // Fills the whole inside, so the content has to be painted after the frame.
    window->Rect(0, 0, w - 2, h - 2, ThemeColour(kThemeText), window->background);
    std::uint16_t nearer = ThemeColour(kThemeGrey), outer = ThemeColour(kThemeSeparator);
    window->HLine(1, w - 2, h - 2, nearer, 255);
    window->VLine(w - 2, 1, h - 2, nearer, 255);
    window->HLine(2, w - 1, h - 1, outer, 255);
    window->VLine(w - 1, 2, h - 1, outer, 255);
}

// The opening steps both popups share; false when the popup stack is full.
bool OpenPopup(Cwindow *popup)
{
    // Comes first, so that a full stack leaves focus and background untouched and there is nothing
    // to undo.
    if (g_eventQueue && !g_eventQueue->PushPopup(popup))
        return false;
    popup->previousFocus = g_desktop ? g_desktop->Focus() : nullptr;
    std::uint16_t header = ThemeColour(kThemePopupBackground);
    // Uses the popup colour unless the window that had the focus already shows it; then the plain
    // background sets the two apart.
    popup->background = popup->previousFocus && popup->previousFocus->background == header
                            ? ThemeColour(kThemeBackground)
                            : header;
    if (g_desktop)
        g_desktop->SetFocus(popup);
    if (popup->parent)
        if (Cwindow *up = popup->parent->AsWindow())
            up->MoveChild(popup, 0);
    popup->SaveBackground();
    return true;
}

void ClosePopup(Cwindow *popup)
{
    // The focus goes back only if the popup still has it.
    if (g_desktop && g_desktop->Focus() == popup)
        g_desktop->SetFocus(popup->previousFocus);
    if (g_eventQueue)
        g_eventQueue->PopPopup(popup);
}

// False as well when the tap has no tracker or no window, so such a tap leaves the popup open.
bool TapForAnother(const TEvent *event, const Cwindow *popup)
{
    return event->tracker && event->tracker->window && event->tracker->window != popup;
}

template <class TPopup>
TPopup *NewPopup(CDesktop *desktop, int px, int py)
{
    auto *popup = new TPopup(desktop, px, py);
    // A constructor cannot return a failure, so IsOpen tells. Deleting a popup that never opened
    // skips ClosePopup.
    if (!popup->IsOpen()) {
        delete popup;
        FlashForbidden();
        return nullptr;
    }
    return popup;
}

} // namespace

void OpenTitleDetailArea(CDesktop *desktop, int rightX, int y)
{
    // The popup is placed by its right edge, which lets the calendar take over the panel's corner
    // when one replaces the other.
    if (desktop)
        NewPopup<CTitleDetailArea>(desktop, rightX - CTitleDetailArea::kWidth, y);
}

void OpenTitleCalendar(CDesktop *desktop, int rightX, int y)
{
    if (desktop)
        NewPopup<CTitleCalendar>(desktop, rightX - CTitleCalendar::kWidth, y);
}

// ---- detail area ------------------------------------------------------------------------

CTitleDetailArea::CTitleDetailArea(Cwindow *desktop, int px, int py)
    : Cwindow(desktop, px, py, kWidth, kHeight)
{
    // Tested before the timer is added, so a popup refused here leaves nothing running.
    if (g_eventQueue && g_eventQueue->PopupCount() >= TEventQueue::kMaxPopups)
        return;
    if (g_timers)
        m_timer = g_timers->Add(kRefreshMs, Tick, this);
    m_open = OpenPopup(this);
}

CTitleDetailArea::~CTitleDetailArea()
{
    // Does not depend on m_open: the timer is added before OpenPopup and must go even if that
    // fails.
    if (m_timer && g_timers)
        g_timers->Kill(m_timer);
    if (m_open)
        ClosePopup(this);
}

int CTitleDetailArea::Tick(int, void *)
{
    // Only marks the clock as due; the popup itself is not touched here. Refresh sees the mark and
    // repaints the content.
    if (g_desktop)
        g_desktop->flags |= kDesktopUnchanged | kDesktopClockDue;
    return kRefreshMs;
}

void CTitleDetailArea::Paint()
{
    PaintPopupFrame(this);
    PaintContent();
}

void CTitleDetailArea::Refresh()
{
    if (g_desktop && (g_desktop->flags & kDesktopClockDue))
        PaintContent();
}

void CTitleDetailArea::PaintContent()
{
    // Refresh paints over the old content without a new frame, and the text brings no background.
    // The time and battery fields are therefore cleared first, or old digits would show through.
    Rect(2, 2, 86, 20, background, background);
    Rect(89, 2, 32, 33, background, background);
    std::uint16_t ink = ThemeColour(kThemeText);
    DrawTitleBattery(this, width - 15, 2);
    char16_t percent[8];
    std::u16string level = std::u16string();
    for (char c : std::to_string(GetBatteryLevel()))
        level.push_back(char16_t(c));
    level += u"%";
    std::copy(level.begin(), level.end(), percent);
    percent[level.size()] = 0;
    CentreText(this, percent, width - 20, 20, 1, ink);

    // Packed settings: bit 0 goes to the time format, bits 1 and 2 hold the date order, and bits 3
    // to 5 the first weekday, which the calendar reads.
    int clock = ClockSettingsByte();
    int h2 = GetFontHeight(2);
    // Centres a line in a 22-pixel band that starts at 2: a font 16 high gives 3 + 2 = 5. The date
    // follows 22 pixels lower.
    int r = (22 - h2) / 2 + 2;
    char16_t time[32];
    FormatClockText(time, !(clock & 1), true, true);
    CentreText(this, time, 47, r, 2, ink);

    int year, month, day;
    GetDate(year, month, day);
    // 0 puts the year first, 1 the day, anything else the month: 5 March 2024 becomes 2024/3/5,
    // 5/3/2024 or 3/5/2024.
    int order = (clock >> 1) & 3;
    int first = order == 0 ? year : order == 1 ? day : month;
    int second = order == 0 ? month : order == 1 ? month : day;
    int third = order == 0 ? day : year;
    char text[24];
    std::snprintf(text, sizeof text, "%d/%d/%d", first, second, third);
    int n = 0;
    // Copies at most 19 units and then the terminator, so m_date needs room for 20.
    for (; text[n] && n < 19; ++n)
        m_date[n] = char16_t(text[n]);
    m_date[n] = 0;
    CentreText(this, m_date, 47, r + 22, 2, ink);

    std::uint16_t grey = ThemeColour(kThemeGrey);
    HLine(24, 70, 23, grey, 255);
    HLine(24, 70, 45, grey, 255);
    int mode = AngleMode();
    std::uint16_t selection = ThemeColour(kThemeSelection);
    // The highlight goes down before the two signs so that they stay readable on it. Mode 0 marks
    // the left one, radians; any other value marks degrees.
    if (mode == 0)
        Rect(21, r + 44, 24, h2 + 2, selection, selection);
    else
        Rect(51, r + 44, 24, h2 + 2, selection, selection);
    CentreText(this, u"\u2221\u03C0", 32, r + 45, 2, ink);
    CentreText(this, u"\u2221\u00B0", 62, r + 45, 2, ink);
}

bool CTitleDetailArea::OnPointer(TEvent *event, bool fromPopup)
{
    if (event->type != kEventTap)
        return false;
    if (fromPopup) {
        // A tap meant for another window closes the popup, and the false answer lets that tap go
        // on to its window.
        if (!TapForAnother(event, this))
            return false;
        delete this;
        return false;
    }
    int tx = event->x, ty = event->y;
    TUiServices &services = UiServices();
    auto inside = [&](int x0, int x1, int y0, int y1) {
        return tx >= x0 && tx <= x1 && ty >= y0 && ty <= y1;
    };
    // The columns match the highlights, which are 24 wide from 21 and from 51. The gap from 45 to
    // 50 belongs to neither, so comparing with 44 is enough to tell them apart.
    if (inside(21, 44, 46, 68) || inside(51, 74, 46, 68)) {
        int mode = tx <= 44 ? 0 : 1;
        if (services.setAngleMode)
            services.setAngleMode(mode);
        delete this;
        return true;
    }
    if (inside(1, 91, 1, 44)) {
        // The position is read before the delete. Deleting first also frees the place on the popup
        // stack and gives the focus back, so the calendar remembers the original window and not
        // this popup.
        int right = x + width, top = y;
        delete this;
        if (g_desktop)
            OpenTitleCalendar(g_desktop, right, top);
        return true;
    }
    bool linked = services.linkMode && services.linkMode() == 1;
    // While linkMode answers 1 this area has no function of its own, and the tap only closes the
    // popup.
    if (inside(width - 31, width + 5, 33, 67) && !linked) {
        delete this;
        // `services` refers to the global table, not to the popup, so it may still be used after
        // the delete.
        if (services.returnToHome && services.returnToHome()) {
            if (services.simulateKey)
                services.simulateKey(kHomeSettingsKey);
            // The form page is changed only once the expected view is really showing.
            if (services.isSystemView && services.isSystemView(kHomeSettingsView) &&
                services.showFormPage)
                services.showFormPage(kHomeSettingsPage);
        } else
            FlashForbidden();
        return true;
    }
    delete this;
    return true;
}

bool CTitleDetailArea::OnEscape(Cwindow *)
{
    delete this;
    return true;
}

// ---- calendar ---------------------------------------------------------------------------

CTitleCalendar::CTitleCalendar(Cwindow *desktop, int px, int py)
    : Cwindow(desktop, px, py, kWidth, kHeight)
{
    if (g_eventQueue && g_eventQueue->PopupCount() >= TEventQueue::kMaxPopups)
        return;
    GetDate(m_today.year, m_today.month, m_today.day);
    m_todayNumber = NumberOf(m_today);
    m_selected = m_today;
    Recompute();
    m_open = OpenPopup(this);
}

CTitleCalendar::~CTitleCalendar()
{
    if (m_open)
        ClosePopup(this);
}

void CTitleCalendar::Recompute()
{
    m_leap = IsLeapYear(m_selected.year);
    m_selectedNumber = NumberOf(m_selected);
    m_monthStart = DayNumber(1, m_selected.month, m_selected.year, m_leap);
    if (m_monthStart < 0)   // October 1582 begins on its 15th
        m_monthStart = FirstValidDayNumber - 14;
    // Weekday of the 1st, from 1 for Monday to 7 for Sunday. Adding 7 before the second remainder
    // keeps the result in range when the number is negative.
    int w = ((m_monthStart - 3) % 7 + 7) % 7 + 1;
    // 0 is Sunday and 6 Saturday; the spare value 7 is taken as Sunday.
    m_firstWeekday = (ClockSettingsByte() >> 3) & 7;
    if (m_firstWeekday > 6)
        m_firstWeekday = 0;
    // Goes back to the first weekday before the 1st: a Wednesday (3) in weeks from Monday (1)
    // gives 2 days, in weeks from Saturday (6) 4 days. One to seven days of the month before are
    // shown, and 7 + 31 still fits the 42 cells.
    m_gridStart = m_monthStart - w + m_firstWeekday - (m_firstWeekday >= w ? 7 : 0);
    m_nextMonthStart = m_monthStart + DaysIn(m_selected.year, m_selected.month);
}

void CTitleCalendar::SelectDate(const TCalendarDate &date)
{
    std::int32_t n = NumberOf(date);
    // A date without a number becomes the first valid day and others are held within the range, so
    // m_selected is a real date afterwards.
    n = std::clamp(n < 0 ? FirstValidDayNumber : n, FirstValidDayNumber, LastValidDayNumber);
    m_selected = DateOf(n);
    Recompute();
}

// Forward goes to the 1st of the next month, back keeps the day as far as the month allows: from
// 31 March 2024, one step on is 1 April and one step back 29 February.
void CTitleCalendar::StepMonths(int n)
{
    TCalendarDate d = m_selected;
    for (; n > 0; --n) {
        if (d.year == 9999 && d.month == 12)
            break;
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
        d.day = 1;
    }
    for (; n < 0; ++n) {
        if (--d.month < 1) {
            d.month = 12;
            --d.year;
        }
        d.day = std::min(d.day, DaysIn(d.year, d.month));
        // Stepping back stops at the first day of the calendar: 10 November 1582 would lead to 10
        // October, which becomes the 15th.
        bool before = d.year < 1582 || (d.year == 1582 && (d.month < 10 || (d.month == 10 && d.day < 15)));
        if (before) {
            d = {1582, 10, 15};
            break;
        }
    }
    SelectDate(d);
}

void CTitleCalendar::StepDays(int n) { SelectDate(DateOf(std::clamp(m_selectedNumber + n, FirstValidDayNumber, LastValidDayNumber))); }

TCalendarDate CTitleCalendar::CellDate(int column, int row) const
{
    std::int32_t n = m_gridStart + row * 7 + column;
    TCalendarDate d;
    if (n >= 0)
        d = DateOf(n);
    return d;
}

int CTitleCalendar::CellTop(int row) const
{
    // Numbers are drawn at 48 + 18 * row, and the cell begins higher by half of what the font
    // leaves free: a font 12 high puts row 0 at 45 and row 1 at 63.
    return 48 + 18 * row - (18 - GetFontHeight(0)) / 2;
}

void CTitleCalendar::Paint()
{
    bool frozen = g_desktop && g_desktop->FreezeScreen();
    PaintPopupFrame(this);
    std::uint16_t windowColour = ThemeColour(kThemeBackground);
    // The lower left corner lies outside frame and shadow and gets whichever of the two theme
    // backgrounds the popup does not use.
    std::uint16_t mark = background == windowColour ? ThemeColour(kThemePopupBackground) : windowColour;
    VLine(0, height - 2, height, mark, 255);
    SetPixel(1, height - 1, mark);

    std::uint16_t ink = ThemeColour(kThemeText), grey = ThemeColour(kThemeGrey);
    int m2 = (22 - GetFontHeight(2)) / 2;
    std::u16string header =
        UiString(kStringJanuary + std::uint32_t(m_selected.month - 1));
    header += u" ";
    for (char c : std::to_string(m_selected.year))
        header.push_back(char16_t(c));
    CentreText(this, header.c_str(), 96, m2 + 4, 2, ink);
    CentreText(this, u"<", 17, m2 + 4, 2, grey);
    CentreText(this, u">", 173, m2 + 4, 2, grey);

    bool chinese = UiServices().language && UiServices().language() == kChineseLanguage;
    for (int i = 0; i < 7; ++i) {
        int day = (m_firstWeekday + i) % 7;
        const char16_t *name = UiString(kStringSunday + std::uint32_t(day));
        std::u16string shown = name;
        // A three-character Chinese weekday name differs only in its last character, so that one
        // is shown; other languages show the first two letters.
        if (chinese)
            shown = shown.size() >= 3 ? shown.substr(2, 1) : shown.substr(0, 1);
        else
            shown = shown.substr(0, std::min<std::size_t>(shown.size(), 2));
        CentreText(this, shown.c_str(), 17 + 26 * i, m2 + 26, 0, ink);
    }

    std::uint16_t selection = ThemeColour(kThemeSelection);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 7; ++i) {
            std::int32_t n = m_gridStart + j * 7 + i;
            int top = CellTop(j);
            // Fill, outline, number, in this order: the outline has no fill of its own, so today
            // can also be the selected day.
            if (n == m_selectedNumber)
                Rect(4 + 26 * i, top, 26, 18, selection, selection);
            if (n == m_todayNumber)
                Rect(4 + 26 * i, top, 26, 18, grey, kNoColour);
            if (n < 0)
                continue;
            TCalendarDate d = DateOf(n);
            std::u16string number;
            for (char c : std::to_string(d.day))
                number.push_back(char16_t(c));
            bool inMonth = n >= m_monthStart && n < m_nextMonthStart;
            CentreText(this, number.c_str(), 17 + 26 * i, 48 + 18 * j, 0, inMonth ? ink : grey);
        }
    // Released only if this call did the freezing.
    if (frozen)
        g_desktop->UnfreezeScreen(this, false);
}

bool CTitleCalendar::OnPointer(TEvent *event, bool fromPopup)
{
    if (fromPopup) {
        if (event->type != kEventTap || !TapForAnother(event, this))
            return false;
        delete this;
        return false;
    }
    if (event->type == kEventDrag) {
        int a = event->a;
        int step = a < -width / 6 ? 1 : a > height / 6 ? -1 : 0;
        if (step == 0)
            return true;
        StepMonths(step);
        // Moves the start of the drag by the amount just used, so that the same movement does not
        // change the month again at the next event.
        if (event->tracker)
            event->tracker->startX += a;
        return true;
    }
    if (event->type != kEventTap)
        return false;
    int tx = event->x, ty = event->y;
    // The month name in the middle leads back to today; the arrows at either side step one month.
    if (ty >= 4 && ty <= 18) {
        if (tx >= 37 && tx <= 156)
            SelectDate(m_today);
        else if (tx >= 4 && tx <= 30)
            StepMonths(-1);
        else if (tx >= 163 && tx <= 189)
            StepMonths(1);
        return true;
    }
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 7; ++i) {
            int top = CellTop(j);
            // Neighbouring cells share their border, and the first match wins: x = 30 belongs to
            // column 0, not to column 1.
            if (tx >= 4 + 26 * i && tx <= 30 + 26 * i && ty >= top && ty <= top + 18) {
                std::int32_t n = m_gridStart + j * 7 + i;
                // A cell outside the valid days takes the tap but changes nothing.
                if (n >= FirstValidDayNumber && n <= LastValidDayNumber)
                    SelectDate(DateOf(n));
                return true;
            }
        }
    // Unlike the detail panel, the calendar stays open after a tap that hits nothing.
    return true;
}

int CTitleCalendar::RepeatStep(Cwindow *focus, int days, int)
{
    auto *calendar = dynamic_cast<CTitleCalendar *>(focus);
    // The focus may have moved on while the key was held; 0 then ends the repeat.
    if (!calendar)
        return 0;
    calendar->StepDays(days);
    return 1;
}

bool CTitleCalendar::OnKey(TEvent *event)
{
    struct TDayKey {
        int key, days;
    };
    static constexpr TDayKey kDayKeys[] = {{kKeyUp, -7}, {kKeyDown, 7}, {kKeyLeft, -1}, {kKeyRight, 1}};
    for (const TDayKey &k : kDayKeys)
        if (event->KeyCode() == k.key) {
            // No step is made here: each call of RepeatStep moves the selection by the key's days,
            // a week for up and down.
            FocusWithKeyRepeat(*event, this, RepeatStep, k.days);
            return true;
        }
    // Any other key closes the calendar, Enter included.
    return OnEscape(this);
}

bool CTitleCalendar::OnEscape(Cwindow *)
{
    delete this;
    return true;
}
