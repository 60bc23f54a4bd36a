/*
 * Draws the amortization chart and lets the user step through its bars. The constructor builds the
 * chart once, and everything afterwards works from that copy, so later changes to the state do not
 * appear in an open plot. Keys and taps only move the selected index and set the repaint flag;
 * Paint draws the bars and the selected group's figures from the index, then clears the flag.
 */
#include "Tamsk/apps/finance/finance_plot.h"

#include "Tamsk/system/core/system_format.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <string>

namespace financeapp {

namespace {

constexpr int kWidth = 320, kHeight = 219;
constexpr std::uint32_t kPlotStringTitle = 618, kStringPrincipal = 616, kStringInterest = 617;
constexpr int kKeyLeft = 7, kKeyRight = 8;
constexpr int kFirstKeys[2] = {58, 109}, kLastKeys[2] = {59, 110};

std::u16string Number(const TBcdReal &value)
{
    char16_t buffer[80] = {};
    FormatRealDefault(&value, buffer);
    return buffer;
}

} // namespace

CFinancePlot::CFinancePlot(const std::uint8_t *state, std::uint32_t decimals)
    : Cwindow(g_desktop, 0, 0, kWidth, kHeight)
{
    // BarAreaHeight reads the window's height, so the base class must be constructed first, as it
    // is here.
    status = BuildBarChart(state, width, BarAreaHeight(), decimals, &chart);
    flags |= kFlagNeedsRepaint;
}

CFinancePlot::~CFinancePlot() = default;

int CFinancePlot::BarAreaHeight() const
{
    // Leaves room for the title above and two text lines below: with a line height of 15, 219 - 30
    // - 21 gives 168 rows.
    return std::max(0, height - 2 * GetFontHeight(SystemTextSize()) - BarTop);
}

void CFinancePlot::Paint()
{
    const std::uint16_t fg = ThemeColour(kThemeText), bg = ThemeColour(kThemeBackground);
    const std::uint16_t upper = ThemeColour(kThemeSelection), lower = ThemeColour(kThemeGrey);
    const int size = SystemTextSize(), line = GetFontHeight(size);
    Rect(0, 0, width, height, bg, bg);
    DrawText(GetStringById(kPlotStringTitle), 0, 2, TextOptions(width, size, fg, bg, text_option::kCentre));
    const int w = chart.layout.barWidth, h = chart.height;
    for (std::size_t i = 0; i < chart.bars.size(); ++i) {
        const TBar &bar = chart.bars[i];
        const int x = static_cast<int>(i) * w;
        // One column is left free as a gap between bars, unless the bar is only one pixel wide.
        const int body = std::max(1, w - 1);
        // Three bands fill the column from top to bottom. With top 40, split 100 and height 168
        // they are 40 rows of background, 60 of the upper colour and 68 of the lower; empty bands
        // are skipped.
        if (bar.top > 0)
            Rect(x, BarTop, body, bar.top, bg, bg);
        if (bar.split > bar.top)
            Rect(x, BarTop + bar.top, body, bar.split - bar.top, upper, upper);
        if (h > bar.split)
            Rect(x, BarTop + bar.split, body, h - bar.split, lower, lower);
        if (static_cast<int>(i) == selected)
            // The underline is the bar area's last row, above the text lines.
            HLine(x, x + body - 1, BarTop + h - 1, fg, 255);
    }
    // The selection starts at 0 even when the chart has no bars, so the index is checked before it
    // is used.
    if (selected >= 0 && selected < static_cast<int>(chart.bars.size())) {
        const TBar &bar = chart.bars[static_cast<std::size_t>(selected)];
        const int y = height - 2 * line;
        const std::u16string first = Number(bar.firstPayment) + u"-" + Number(bar.lastPayment) + u" " +
                                     GetStringById(kStringPrincipal) + u": " + Number(bar.principal);
        const std::u16string second = std::u16string(GetStringById(kStringInterest)) + u": " + Number(bar.interest);
        DrawText(first.c_str(), 2, y, TextOptions(width - 4, size, fg, bg));
        DrawText(second.c_str(), 2, y + line, TextOptions(width - 4, size, fg, bg));
    }
    flags &= ~kFlagNeedsRepaint;
}

bool CFinancePlot::OnKey(TEvent *event)
{
    const int key = event->KeyCode();
    const int last = static_cast<int>(chart.bars.size()) - 1;
    int next = selected;
    if (key == kKeyLeft)
        next = selected - 1;
    else if (key == kKeyRight)
        next = selected + 1;
    else if (key == kFirstKeys[0] || key == kFirstKeys[1])
        next = 0;
    else if (key == kLastKeys[0] || key == kLastKeys[1])
        next = last;
    else
        return Cwindow::OnKey(event);
    // Without bars there is nothing to select, and std::clamp requires its lower bound not to
    // exceed its upper, which a last of -1 would break. The key still counts as handled.
    if (last < 0)
        return true;
    // Stepping past either end stays on the end bar, and no repaint is requested.
    next = std::clamp(next, 0, last);
    if (next != selected) {
        selected = next;
        flags |= kFlagNeedsRepaint;
    }
    return true;
}

bool CFinancePlot::OnPointer(TEvent *event, bool fromPopup)
{
    if (event->type != kEventTap && event->type != kEventFingerDown)
        return Cwindow::OnPointer(event, fromPopup);
    const int w = chart.layout.barWidth;
    // The width test guards the division below. Touches on the title or the text lines are
    // consumed without changing the selection.
    if (w <= 0 || event->y < BarTop || event->y >= BarTop + chart.height)
        return true;
    // With bars 10 pixels wide, x 47 selects bar 4. A touch to the right of the last bar gives an
    // index outside the list and is ignored.
    const int i = event->x / w;
    if (i >= 0 && i < static_cast<int>(chart.bars.size()) && i != selected) {
        selected = i;
        flags |= kFlagNeedsRepaint;
    }
    return true;
}

} // namespace financeapp
