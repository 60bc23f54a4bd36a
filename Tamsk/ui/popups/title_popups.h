// The two popups of the title bar's clock block: the status detail area
// (time, date, battery, angle-mode buttons) and the month calendar. Both
// sit on the popup stack, take the focus while open, close on a tap
// outside, Esc or a button, and delete themselves when they close.
#pragma once

#include "Tamsk/ui/windows/window.h"

#include <cstdint>

class CTitleDetailArea : public Cwindow {
public:
    static constexpr int kWidth = 125;
    static constexpr int kHeight = 72;

    CTitleDetailArea(Cwindow *desktop, int px, int py);
    ~CTitleDetailArea() override;
    bool IsOpen() const { return m_open; }

    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnEscape(Cwindow *window) override;
    void Refresh() override;

    int TimerId() const { return m_timer; }

private:
    static int Tick(int id, void *user);
    void PaintContent();

    int m_timer = 0;
    char16_t m_date[20] = {};
    bool m_open = false;
};

struct TCalendarDate {
    int year = 0, month = 0, day = 0;
};

class CTitleCalendar : public Cwindow {
public:
    static constexpr int kWidth = 193;
    static constexpr int kHeight = 158;

    CTitleCalendar(Cwindow *desktop, int px, int py);
    ~CTitleCalendar() override;
    bool IsOpen() const { return m_open; }

    // n months forward (n > 0) or back (n < 0), within 15 Oct 1582 .. Dec 9999.
    void StepMonths(int n);
    void StepDays(int n);
    void SelectDate(const TCalendarDate &date);

    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;
    bool OnEscape(Cwindow *window) override;

    const TCalendarDate &Today() const { return m_today; }
    const TCalendarDate &Selected() const { return m_selected; }
    int FirstWeekday() const { return m_firstWeekday; }
    // The date shown in grid cell i of row j.
    TCalendarDate CellDate(int column, int row) const;
    int CellTop(int row) const;

private:
    static int RepeatStep(Cwindow *focus, int days, int userData);
    void Recompute();

    TCalendarDate m_today, m_selected;
    std::int32_t m_todayNumber = 0, m_selectedNumber = 0;
    std::int32_t m_gridStart = 0, m_monthStart = 0, m_nextMonthStart = 0;
    int m_firstWeekday = 0;
    bool m_leap = false;
    bool m_open = false;
};
