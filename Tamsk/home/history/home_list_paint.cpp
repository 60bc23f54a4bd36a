// Painting the Home history: the pop-up frame, the groups from the bottom
// upward with the bands between them, the selected row, the scroll arrows
// of rows wider than the area, the level numbers of the RPN stack and the
// title.
#include "Tamsk/home/history/home_list.h"

#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <string>

namespace HomeScreen {

namespace {

constexpr int kLevelFont = 1;
constexpr int kArrowHeight = 7;
constexpr std::uint64_t kToRightEdge = 0x1FF;

// A filled triangle 7 pixels high pointing left or right, its tip at x.
void DrawArrow(Cwindow *window, int x, int y, bool left, std::uint16_t colour)
{
    // Column k is 2k + 1 pixels high, so the four columns measure 1, 3, 5 and 7 from the tip to
    // the base.
    for (int k = 0; k <= kArrowHeight / 2; ++k) {
        const int reach = k;
        const int px = left ? x + reach : x - reach;
        window->VLine(px, y + kArrowHeight / 2 - k, y + kArrowHeight / 2 + k, colour, 255);
    }
}

} // namespace

void CHomeList::PaintArrows(int rowY, int rowHeight, int offset, int rowWidth)
{
    const std::uint16_t colour = ThemeColour(IsDarkTheme() ? kThemeLightGrey : kThemeGrey);
    const int areaLeft = ShowsLevelNumbers() ? LevelNumberWidth : 0;
    const int y = rowY + (rowHeight - kArrowHeight) / 2;
    // An arrow marks each side with hidden content. A row of 400 in a limit of 320 hides 80:
    // offset 0 shows the right arrow, 30 both, 80 the left one.
    if (offset != 0)
        DrawArrow(this, areaLeft, y, true, colour);
    if (offset < rowWidth - RowWidthLimit())
        DrawArrow(this, AreaWidth() - kArrowHeight + kArrowHeight / 2, y, false, colour);
}

// Walks the groups from the newest upward, laying out those that are not valid, until one lies
// wholly above the area. On the way it renews the visible range, contentAbove and
// confirmedSelection, on which the paging keys and drags rely until the next painting.
void CHomeList::PaintRows()
{
    const int areaWidth = AreaWidth(), areaHeight = AreaHeight();
    const bool levels = ShowsLevelNumbers();
    const int left = levels ? LevelNumberWidth : 0;
    const std::uint16_t text = ThemeColour(kThemeText), back = ThemeColour(kThemeBackground);
    const std::uint16_t chosen = ThemeColour(kThemeSelection), separator = ThemeColour(kThemeSeparator);
    const int size = SystemTextSize();
    const int count = std::min(GetEntryCount(), HistoryCapacity);
    newestVisible = oldestVisible = -1;
    newestCut = oldestCut = false;
    contentAbove = 0;
    int offset = 0;
    for (int first = 0; first < count;) {
        if (!rows.GroupValid(first, *this))
            rows.LayoutGroup(first, *this, areaWidth, levels);
        const int end = CHomeRowCache::GroupEnd(first, *this);
        const int groupHeight = rows[first].groupHeight;
        // offset is the height of the groups and gaps already passed. In an area 200 high with
        // scroll 30, a first group of 50 spans 180 to 230 and the next one ends at 177.
        const int bottom = areaHeight + scroll - offset;
        const int top = bottom - groupHeight;
        offset += groupHeight + GroupGap;
        if (top >= areaHeight) {
            first = end;
            continue;
        }
        // The group reached here is laid out and counted already, so the list can scroll on into
        // it: three groups of 100 in an area of 200 at scroll 0 leave 309 - 3 - 200 = 106 above.
        if (bottom <= 0) {
            // Groups above the area are never laid out: the content above is
            // known from what was laid out so far.
            contentAbove = offset - GroupGap - scroll - areaHeight;
            break;
        }
        // The middle line of the 3-pixel gap, drawn only when an older group follows.
        if (end < count)
            HLine(0, areaWidth - 1, top - 2, separator, 255);
        for (int k = first; k < end; ++k) {
            const THomeRow &row = rows[k];
            const int rowY = top + row.y;
            if (rowY + row.height <= 0 || rowY >= areaHeight)
                continue;
            if (newestVisible < 0) {
                newestVisible = k;
                newestCut = rowY + row.height > areaHeight;
            }
            oldestVisible = k;
            oldestCut = rowY < 0;
            // The sideways shift lives in the entry's flag word, not in the cached row, so
            // clearing the cache leaves it alone.
            const int shift = EntryScroll(*GetEntryFlags(k));
            const int rowX = left + row.x - shift;
            const bool selected = k == selection;
            if (selected)
                Rect(std::max(left, rowX), rowY, std::min(row.width, areaWidth - left), row.height, chosen, chosen);
            if (CEqw5Tree *tree = RowTree(row))
                tree->DrawWithColours(this, rowX, rowY, text, selected ? chosen : back);
            else if (row.text)
                DrawText(row.text, rowX, rowY, TextOptions(kToRightEdge, size, text, selected ? chosen : back));
            // Painted after the row, so that the column covers whatever part of a shifted row runs
            // into it. Entry 0 is level 1.
            if (levels) {
                Rect(0, rowY, LevelNumberWidth, row.height, back, back);
                std::u16string number;
                for (const char c : std::to_string(k + 1))
                    number.push_back(static_cast<char16_t>(c));
                number.push_back(u':');
                int numberWidth = 0;
                MeasureText(number.c_str(), &numberWidth, nullptr, kLevelFont, 0x7FFF, 127, false, false, false);
                DrawText(number.c_str(), std::max(0, (LevelNumberWidth - numberWidth) / 2),
                         rowY + (row.height - GetFontHeight(kLevelFont)) / 2,
                         TextOptions(LevelNumberWidth, kLevelFont, text, back));
            }
            if (row.width > RowWidthLimit())
                PaintArrows(rowY, row.height, shift, row.width);
        }
        first = end;
    }
    // No group was found wholly above the area: what remains above is the whole content less the
    // last gap, the scroll and the area, or 0 when it all fits.
    if (offset > 0 && contentAbove == 0)
        contentAbove = std::max(0, offset - GroupGap - scroll - areaHeight);
    confirmedSelection = selection < GetEntryCount() ? selection : -1;
}

void CHomeList::Paint()
{
    const std::uint16_t back = ThemeColour(kThemeBackground);
    if (popup) {
        const std::uint16_t frame = ThemeColour(kThemeText);
        // The frame leaves the last two columns and rows for the shadow.
        Rect(0, 0, width - 2, height - 2, frame, back);
        const std::uint16_t shadow1 = ThemeColour(kThemeGrey), shadow2 = ThemeColour(kThemeLightGrey);
        VLine(width - 2, 2, height - 1, shadow1, 255);
        VLine(width - 1, 2, height - 1, shadow2, 255);
        HLine(2, width - 1, height - 2, shadow1, 255);
        HLine(2, width - 1, height - 1, shadow2, 255);
        DrawTitleBarId(this, 1, 1, width - 4, popupKind == HistoryPopupCas ? StringGetFromCas : StringGetFromHome,
                       nullptr, false);
    } else {
        const char16_t *name = UiServices().currentAppName ? UiServices().currentAppName() : nullptr;
        DrawWindowTitle(this, name ? name : u"", nullptr, true);
    }
    // From here to PopGeometry the origin is the corner of the history area, as PaintRows expects.
    // A pop-up of 300 by 199 has an area of 296 by 175 at 1, 21, just inside its frame.
    PushGeometry(AreaWidth(), AreaHeight(), x + (popup ? 1 : 0), y + (popup ? 21 : HomeTitleHeight));
    Rect(0, 0, width, height, back, back);
    PaintRows();
    PopGeometry();
}

} // namespace HomeScreen
