// Painting a Geometry list view: the rows with their check box, colour
// swatch and texts (a single text scrolled sideways with arrows), the
// panel below the rows, the scroll bar, the detail band and the title.
#include "Tamsk/apps/geometry/geo_list_view.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/drawing/scroll_bar.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

namespace {

// Theme words by role.
constexpr int kForeground = 0;
constexpr int kBackground = 2;
constexpr int kBar = 3;
constexpr int kPanel = 4;
constexpr int kGridLines = 7;
constexpr std::uint32_t kStringCheckGlyph = 16;
constexpr int kCheckSize = 3;

void Frame(Cwindow *w, int x, int y, int width, int height, std::uint16_t colour)
{
    // The line ends below are inclusive, so an empty size would put an end before its start.
    if (width <= 0 || height <= 0)
        return;
    w->HLine(x, x + width - 1, y, colour, 255);
    w->HLine(x, x + width - 1, y + height - 1, colour, 255);
    w->VLine(x, y, y + height - 1, colour, 255);
    w->VLine(x + width - 1, y, y + height - 1, colour, 255);
}

// A frame of a focus part: the border, and a two-pixel foreground frame
// around it when the part has the focus.
void PartFrame(Cwindow *w, int x, int y, int width, int height, bool focused)
{
    // The fill wipes whatever lay inside the part, so a part's content is drawn after its frame.
    // The focus frame lies outside the given rectangle and reaches two pixels beyond it on each
    // side.
    w->Rect(x, y, width, height, ThemeColour(kGridLines), ThemeColour(kBackground));
    if (focused) {
        Frame(w, x - 1, y - 1, width + 2, height + 2, ThemeColour(kForeground));
        Frame(w, x - 2, y - 2, width + 4, height + 4, ThemeColour(kForeground));
    }
}

// A small triangle pointing left or right, centred on row cy.
void Arrow(Cwindow *w, int x, int cy, bool right, std::uint16_t colour)
{
    // Four columns shrink from seven pixels to one: k = 0 spans cy - 3 to cy + 3, k = 3 only cy.
    // The point is at x + 3 for a right arrow and at x for a left one.
    for (int k = 0; k < 4; ++k) {
        const int column = right ? x + k : x + 3 - k;
        w->VLine(column, cy - 3 + k, cy + 3 - k, colour, 255);
    }
}

} // namespace

// A logicalRow of -1 marks a row without a scroll record (the empty row or the one being
// inserted); a view without a second column then leaves row.second undrawn. Later fills cover what
// earlier steps drew, so the order of the steps matters.
void CGeoView::PaintRow(int y, const TGeoRowTexts &row, bool highlighted, int logicalRow)
{
    const int fontSize = SystemTextSize();
    const int textY = y + (kRowHeight - GetFontHeight(fontSize)) / 2;
    const std::uint16_t back = ThemeColour(highlighted ? kPanel : kBackground);
    const std::uint16_t fg = ThemeColour(kForeground);
    Rect(0, y, width, kRowHeight, back, back);
    const bool partFocus = highlighted && !editing;

    // The text first, so that a text scrolled sideways passes under the
    // check box and the swatch.
    const int split = FirstColumnEnd();
    // The column's box ends six pixels before the right edge, which keeps it clear of the scroll
    // bar at width - 5.
    if (HasSecondColumn()) {
        PartFrame(this, split, y + 2, width - split - 6, 22,
                  partFocus && FocusPart() == 3);
        DrawText(row.second.c_str(), split + 2, textY,
                 TextOptions(std::max(width - split - 8, 1), fontSize, fg, back, text_option::kEllipsis));
    } else if (logicalRow >= 0 && logicalRow < static_cast<int>(rowScroll.size())) {
        // Painting is where the scroll range is measured; ScrollRowsText relies on the largest
        // offset and the arrow row stored here. With width 320 and split 46 the room is 254, so a
        // text 300 pixels wide can scroll by up to 46. The clamp pulls the offset back when the
        // text has become shorter.
        TRowScroll &s = rowScroll[static_cast<std::size_t>(logicalRow)];
        const int room = width - split - 20;
        int textWidth = 0;
        MeasureText(row.second.c_str(), &textWidth, nullptr, fontSize, 0x7FFF, 127, false, false, false);
        s.largest = std::max(textWidth - room, 0);
        s.offset = std::clamp(s.offset, 0, s.largest);
        s.arrowRow = y + 13;
        const int left = split + 8;
        DrawText(row.second.c_str(), left - s.offset, textY,
                 TextOptions(std::min(textWidth + 2, 511), fontSize, fg, back));
        // These two margins, 8 and 12 pixels, are the 20 taken off the room above. Filling them
        // after the text cuts off what runs over, and the arrows then go on top.
        Rect(split, y, 8, kRowHeight, back, back);
        Rect(width - 12, y, 12, kRowHeight, back, back);
        if (s.offset < s.largest)
            Arrow(this, width - 11, y + 13, true, fg);
        if (s.offset > 0)
            Arrow(this, split + 2, y + 13, false, fg);
    }
    if (HasFirstColumn()) {
        Rect(kTextLeft - 2, y, split - kTextLeft + 2, kRowHeight, back, back);
        PartFrame(this, kTextLeft, y + 2, split - 4 - kTextLeft, 22, partFocus && FocusPart() == 2);
        DrawText(row.first.c_str(), kTextLeft + 2, textY,
                 TextOptions(std::max(split - 8 - kTextLeft, 1), fontSize, fg, back, text_option::kEllipsis));
    }
    // Clears what a scrolled text left under the check box and swatch. It stops at kTextLeft - 2
    // because a focused first column's outer frame begins there.
    Rect(0, y, kTextLeft - 2, kRowHeight, back, back);

    // The check box.
    PartFrame(this, 2, y + 7, 12, 12, partFocus && FocusPart() == 0);
    if (row.checked)
        DrawText(UiString(kStringCheckGlyph), 3, y + 7 + (12 - GetFontHeight(kCheckSize)) / 2,
                 TextOptions(12, kCheckSize, fg, back, text_option::kClipLast));

    // The colour swatch.
    PartFrame(this, 20, y + 4, 18, 18, partFocus && FocusPart() == 1);
    // 0x8000 is not painted as a colour but as a checkerboard of foreground and background pixels;
    // it is also the default in TGeoRowTexts.
    if (row.colour == 0x8000) {
        for (int dy = 0; dy < 12; ++dy)
            for (int dx = 0; dx < 12; ++dx)
                SetPixel(23 + dx, y + 7 + dy, ThemeColour((dx + dy) % 2 == 0 ? kForeground : kBackground));
    } else {
        Rect(23, y + 7, 12, 12, row.colour, row.colour);
    }
}

void CGeoView::Paint()
{
    const int count = GetRowCount();
    // Rows may have gone (deleted elsewhere): the cursor and the text
    // offsets follow the list.
    state->row = std::clamp(state->row, 0, count);
    // One record per row, found by position; added records start unscrolled.
    if (!HasSecondColumn())
        rowScroll.resize(static_cast<std::size_t>(count));
    // Here d counts rows on screen and logical counts rows of the list; they differ below an
    // inserted row. With three rows and an insertion at 1, d = 0 to 4 shows row 0, the edited
    // text, row 1, row 2 and the empty row. The loop's d <= shown is what adds that empty row.
    const int shown = count + (inserting ? 1 : 0);
    const int bandTop = height - kRowHeight;
    const int scroll = Scroll();
    int bottom = kTop;
    // Starts at the row cut by the top edge: a scroll of 30 gives d = 1 at y = 16. The part above
    // kTop is painted too, which is why the title comes last.
    for (int d = std::max(scroll / kRowHeight, 0); d <= shown; ++d) {
        const int y = kTop + kRowHeight * d - scroll;
        if (y >= bandTop)
            break;
        TGeoRowTexts texts;
        int logical = d;
        bool highlighted = false;
        if (inserting && d == editedRow) {
            texts = editTexts;
            logical = -1;
            highlighted = true;
        } else {
            if (inserting && d > editedRow)
                logical = d - 1;
            if (logical < count) {
                GetRow(logical, texts);
            } else {
                texts = newRowTexts;
            }
            highlighted = logical == SelectedRow() && !inserting;
        }
        PaintRow(y, texts, highlighted, logical < count ? logical : -1);
        bottom = y + kRowHeight;
    }
    if (bottom < bandTop)
        Rect(0, bottom, width, bandTop - bottom, ThemeColour(kPanel), ThemeColour(kPanel));
    // The empty row counts towards the total. At height 240 the rows have 194 pixels, so six
    // entries (182 with the empty row) need no bar and seven (208) do.
    const int total = kRowHeight * (shown + 1);
    if (total > RowsHeight())
        DrawScrollBar(this, width - 5, kTop, RowsHeight(), total, scroll, RowsHeight(), ThemeColour(kForeground));

    // The detail band.
    const std::uint16_t bar = ThemeColour(kBar);
    // Drawn after the rows, since the lowest one may reach into the band. The empty row has no
    // detail, and during an edit the band stays blank.
    Rect(0, bandTop, width, kRowHeight, bar, bar);
    if (!editing && SelectedRow() < count) {
        TGeoRowTexts selected;
        GetRow(SelectedRow(), selected);
        const int fontSize = SystemTextSize();
        DrawText(selected.detail.c_str(), 0, bandTop + (kRowHeight - GetFontHeight(fontSize)) / 2,
                 TextOptions(width, fontSize, ThemeColour(kForeground), bar, text_option::kEllipsis));
    }

    char16_t title[40] = {};
    const char16_t *text = FormatViewTitle(this, TitleId(), title, 39);
    DrawWindowTitle(this, text ? text : u"", nullptr, true);
}
