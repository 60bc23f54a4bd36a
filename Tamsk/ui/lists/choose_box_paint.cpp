// Painting of a choose box: frame and shadow, the tab that joins a box to
// its soft key, the title bar, the rows or cells and the scroll bar.
#include "Tamsk/ui/lists/choose_box.h"

#include "Tamsk/ui/drawing/scroll_bar.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/title_bar.h"

#include <algorithm>
#include <cstdlib>

// Draws a choose box from the layout held in m_state. Paint reports the event and draws the root
// item as a whole list, which PaintRoot splits into list or grid painting. Both painters call
// PushItemArea, draw the visible items relative to that area and finish with PopItemArea, which
// restores the geometry. When PushItemArea answers false nothing was pushed, so the painter must
// return without popping.
std::uint16_t CChoose2::RowColour() const
{
    using namespace choose_flag;
    return ThemeColour((flags & (kOnBackground | kFullScreen)) ? kThemeBackground
                                                               : kThemePopupBackground);
}

void CChoose2::Paint()
{
    using namespace choose_flag;
    // The callback runs first, and m_state is read only after it.
    SendEvent(kChooseEventPaint, reinterpret_cast<std::intptr_t>(this));
    if (!m_state)
        return;
    int drawFlags = draw_flag::kWholeList | (SystemTextSize() & draw_flag::kSizeMask);
    if (flags & (kCheckColumn | kMultiSelect | kCascaded))
        drawFlags |= draw_flag::kCheckColumn;
    if (IsFocusWindow(this))
        drawFlags |= draw_flag::kFocused;
    if (flags & kNoShortcuts)
        drawFlags |= draw_flag::kNoLabel;
    DrawItem(m_items, this, 0, 0, m_state->visibleWidth, m_state->visibleHeight, drawFlags, 0);
}

void CChoose2::Refresh()
{
    if (flags & choose_flag::kFullScreen)
        DrawTitleStatus(this);
}

void CChoose2::PaintRoot(int drawFlags)
{
    if (!m_items || !m_state)
        return;
    if (m_items->Kind() == kChooseGrid)
        PaintGrid(drawFlags);
    else
        PaintList(drawFlags);
}

void CChoose2::PaintFrame()
{
    using namespace choose_flag;
    // The frame ends one pixel short of the box at the right and bottom, which leaves room for the
    // shadow. In a box of 100 by 50 the ink lines are at columns 0 and 98 and rows 0 and 48, the
    // shadow at column 99 and row 49.
    int w = width, h = height;
    if (!(flags & kFullScreen)) {
        std::uint16_t ink = ThemeColour(kThemeText);
        HLine(0, w - 2, 0, ink, 255);
        HLine(0, w - 2, h - 2, ink, 255);
        VLine(0, 0, h - 2, ink, 255);
        VLine(w - 2, 0, h - 2, ink, 255);
        std::uint16_t shadow = ThemeColour(IsFocusWindow(this) ? kThemeGrey : kThemeSeparator);
        HLine(1, w - 1, h - 1, shadow, 255);
        VLine(w - 1, 1, h - 1, shadow, 255);
        // Only the root box touches the soft key, so sub-boxes get no tab although they share
        // m_softKey.
        if (m_depth == 0 && (flags & kFromSoftKey) && m_softKey >= 0)
            PaintTab();
    }
    if (flags & kTitle)
        DrawTitleBar(this, m_left, m_top, w - m_left - m_right, m_items->GetText(this, 0),
                     m_titleIcons, 0);
}

void CChoose2::PaintTab()
{
    int w = width, h = height;
    // The geometry is five pixels taller than the box, or the tab below the frame would fall
    // outside it.
    PushGeometry(w, h + 5, x, y);
    int u = std::abs(x - Cmenu::kKeyPitch * m_softKey);
    bool last = m_softKey == Cmenu::kKeyCount - 1;
    std::uint16_t ink = ThemeColour(kThemeText);
    VLine(u, h - m_bottom, h + 4, ink, 255);
    int fill = last ? 53 : 50;
    // Starts at the bottom margin so that it paints over the frame line and shadow there, which
    // opens the box into the tab. The filling lies between the side lines: at u + 1 and 50 wide,
    // with the right line at u + 51.
    Rect(u + 1, h - m_bottom, fill, m_bottom + 5, RowColour(), RowColour());
    VLine(u + (last ? 54 : 51), h - m_bottom, h + 4, ink, 255);
    PopGeometry();
}

bool CChoose2::PushItemArea(int &itemsWidth, int &areaHeight)
{
    PaintFrame();
    const TChooseListState &s = *m_state;
    areaHeight = s.visibleHeight - s.titleHeight - m_top - m_bottom;
    const int innerWidth = s.visibleWidth - m_left - m_right;
    // The scroll bar takes 5 pixels of the inner width. The pushed area still includes them, since
    // the bar is drawn inside it.
    itemsWidth = innerWidth - ((flags & choose_flag::kScrollBar) ? 5 : 0);
    if (areaHeight <= 0 || innerWidth <= 0)
        return false;
    PushGeometry(innerWidth, areaHeight, x + m_left, y + AreaTop());
    return true;
}

// Keeps only size and focus from the caller's flags. The whole-list flag of Paint must not reach
// the single items, and the check column is added again by PaintList where it applies.
int CChoose2::ItemDrawFlags(int drawFlags) const
{
    int base = drawFlags & draw_flag::kSizeMask;
    if (drawFlags & draw_flag::kFocused)
        base |= draw_flag::kFocused;
    if (flags & choose_flag::kNoShortcuts)
        base |= draw_flag::kNoLabel;
    return base;
}

void CChoose2::PopItemArea(int bottom, int itemsWidth, int areaHeight)
{
    const TChooseListState &s = *m_state;
    // Without this, old pixels would stay below a short list. If no row was drawn, bottom is 0 and
    // the whole item area is filled.
    if (bottom < areaHeight)
        Rect(0, bottom, itemsWidth, areaHeight - bottom, RowColour(), RowColour());
    if (flags & choose_flag::kScrollBar)
        DrawScrollBar(this, itemsWidth, 0, areaHeight, s.contentHeight, s.scroll, areaHeight,
                      RowColour());
    PopGeometry();
}

void CChoose2::PaintList(int drawFlags)
{
    using namespace choose_flag;
    int rowsWidth = 0, areaHeight = 0;
    if (!PushItemArea(rowsWidth, areaHeight))
        return;
    TChooseListState &s = *m_state;
    int base = ItemDrawFlags(drawFlags);
    if (flags & kCheckColumn)
        base |= draw_flag::kCheckColumn;
    if (flags & kMultiSelect)
        base |= draw_flag::kCheckBoxes;
    s.moreAbove = s.moreBelow = false;
    int bottom = 0;
    // Rows above the area are skipped and the first one below it ends the loop. With rows of 20,
    // scroll 30 and height 50, row 0 is skipped, row 1 starts at -10, row 3 ends at 50 and row 4
    // stops the loop.
    for (int i = 0; i < s.count; ++i) {
        int end = s.rowEnds[std::size_t(i)], top = end - GetRowHeight(i);
        if (end <= s.scroll)
            continue;
        if (top - s.scroll >= areaHeight)
            break;
        if (top < s.scroll)
            s.moreAbove = true;
        if (end - s.scroll > areaHeight)
            s.moreBelow = true;
        int rowFlags = base;
        if (i == s.markedRow)
            rowFlags |= draw_flag::kMarked;
        if (i == s.selection)
            rowFlags |= draw_flag::kSelected;
        DrawItem(m_items->GetSubItem(this, i), this, 0, top - s.scroll, rowsWidth, end - top,
                 rowFlags, i);
        bottom = end - s.scroll;
    }
    PopItemArea(bottom, rowsWidth, areaHeight);
}

void CChoose2::PaintGrid(int drawFlags)
{
    int cellsWidth = 0, areaHeight = 0;
    if (!PushItemArea(cellsWidth, areaHeight))
        return;
    TChooseListState &s = *m_state;
    const int base = ItemDrawFlags(drawFlags);
    int columns = std::max(m_gridColumns, 1);
    // Rounds up so that a partly filled last row counts: 10 cells in 4 columns give 3 rows.
    int rows = (s.count + columns - 1) / columns;
    int bottom = 0;
    for (int r = 0; r < rows; ++r) {
        int top = r * m_cellHeight - s.scroll;
        if (top + m_cellHeight <= 0)
            continue;
        if (top >= areaHeight)
            break;
        int cx = 0;
        for (int c = 0; c < columns; ++c) {
            int cw = c < int(m_columnWidths.size()) ? m_columnWidths[std::size_t(c)] : m_cellWidth;
            int cell = r * columns + c;
            if (cell < s.count) {
                int cellFlags = base | (cell == s.selection ? draw_flag::kSelected : 0);
                DrawItem(m_items->GetSubItem(this, cell), this, cx, top, cw, m_cellHeight,
                         cellFlags, cell);
            } else
                Rect(cx, top, cw, m_cellHeight, RowColour(), RowColour());
            cx += cw;
        }
        // Column widths need not add up to the item width, so the strip at the right is filled as
        // well.
        if (cx < cellsWidth)
            Rect(cx, top, cellsWidth - cx, m_cellHeight, RowColour(), RowColour());
        bottom = top + m_cellHeight;
    }
    PopItemArea(bottom, cellsWidth, areaHeight);
}
