/*
 * Draws the plain bands and covers around a plot. The windows keep string ids, references or a
 * pointer to their view rather than copies, so Paint fetches texts, colours and cursor values anew
 * each time it runs. Both colours come packed in one theme value, which two local helpers split.
 * The view must outlive its caption, whose Paint reads the cursor through the stored pointer.
 */
#include "Tamsk/plot/view/plot_view_windows.h"

#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/system/core/system_format.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

constexpr std::uint16_t kPlotPlotRows[6] = {0x005, 0x014, 0x050, 0x140, 0x500, 0x401};
constexpr std::uint16_t kPlotTableRows[6] = {0x555, 0x000, 0x555, 0x000, 0x555, 0x000};
constexpr TPattern6 kSeparators[2] = {{6, 6, kPlotPlotRows}, {6, 6, kPlotTableRows}};

// The theme value carries two 16-bit colours: 0xFFFF0000 gives foreground 0x0000 and background
// 0xFFFF.
std::uint16_t Foreground() { return std::uint16_t(GetPlotThemeColours()); }
std::uint16_t Background() { return std::uint16_t(GetPlotThemeColours() >> 16); }

} // namespace

const char16_t *PlotViewString(std::uint32_t id)
{
    const char16_t *text = GetStringById(id);
    return text ? text : u"";
}

const TPattern6 &SeparatorPattern(int layout) { return kSeparators[layout == PlotLayoutPlotTable ? 1 : 0]; }

CPlottingCaption::CPlottingCaption() : Cwindow(g_desktop, 0, PlotAreaHeight, kScreenWidth, kScreenHeight - PlotAreaHeight)
{
    // Painted at once, without waiting for a repaint; inside a constructor the call reaches this
    // class's own Paint.
    Paint();
}

void CPlottingCaption::Paint() { Rect(0, 0, width, height, Background(), Background()); }

Grapher::CCaption::CCaption(const TGeometry &geometry, Grapher *view)
    : Cwindow(g_desktop, geometry.x, geometry.y, geometry.width, geometry.height), m_view(view)
{
}

void Grapher::CCaption::Paint()
{
    Rect(0, 0, width, height, Background(), Background());
    HLine(0, width - 1, 0, Foreground(), 255);
    // An undefined coordinate leaves its buffer empty, so only the axis name and the colon appear.
    char16_t x[FormatRealBufferSize] = {}, y[FormatRealBufferSize] = {};
    if (m_view->cursorX.kind != KindUndefined)
        FormatRealDefault(&m_view->cursorX, x);
    if (m_view->cursorY.kind != KindUndefined)
        FormatRealDefault(&m_view->cursorY, y);
    const std::uint64_t options = TextOptions(0x1FF, 1, Foreground(), Background());
    int pen = DrawText(m_view->GetXAxisName(), 4, 4, options);
    pen = DrawText(u": ", pen, 4, options);
    DrawText(x, pen, 4, options);
    pen = DrawText(m_view->GetYAxisName(), width / 2, 4, options);
    pen = DrawText(u": ", pen, 4, options);
    DrawText(y, pen, 4, options);
}

Grapher::CCurtain::CCurtain(std::uint32_t titleId, std::uint32_t textId, std::uint32_t style)
    : Cwindow(g_desktop, 0, 0, kScreenWidth, PlotAreaHeight), m_title(titleId), m_text(textId), m_style(style)
{
}

void Grapher::CCurtain::Paint()
{
    Rect(0, 0, width, height, Background(), Background());
    const std::uint64_t centred = TextOptions(width, 2, Foreground(), Background(), 1u << 19);
    // With a height of 200 the title starts at y 76 and the text at y 92; id 0 draws nothing.
    if (m_title)
        DrawText(PlotViewString(m_title), 0, height / 2 - 24, centred);
    if (m_text)
        DrawText(PlotViewString(m_text), 0, height / 2 - 8, centred);
}

// Keeps a reference, so the pattern must outlive the window; those from SeparatorPattern are
// static constants.
CPatWindow::CPatWindow(const TGeometry &geometry, const TPattern6 &pattern)
    : Cwindow(g_desktop, geometry.x, geometry.y, geometry.width, geometry.height), m_pattern(pattern)
{
}

void CPatWindow::Paint()
{
    FillRectPattern(0, 0, width, height, m_pattern, MakeFourColours(Background(), Foreground(), Background(), Foreground()));
}

Grapher::CTable::CTable(const TGeometry &geometry, Grapher *view)
    : Cwindow(g_desktop, geometry.x, geometry.y, geometry.width, geometry.height), m_view(view)
{
}

// No table gives -1, the same answer as a table whose class keeps the base FontSize.
int Grapher::GetTableFontSize() const { return table ? table->FontSize() : -1; }

void Grapher::SetTableFontSize(int size)
{
    if (table)
        table->SetFontSize(size);
}
