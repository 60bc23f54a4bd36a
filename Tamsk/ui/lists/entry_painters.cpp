/*
 * Measures and paints single chooser entries according to their kind. Painting runs from DrawItem
 * to the record's own draw handler, where the kind allows one, and then to a default painter that
 * fills the background and lays label, marks, text and lines over it. The painters take their
 * state from the entry, from the draw flags and from the window, which is asked for more when it
 * turns out to be a choose box. Measuring takes a parallel path and converts texts in the same
 * way, so a change to how a row is drawn usually needs its match there.
 */
#include "Tamsk/ui/lists/entry_painters.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/drawing/colour.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

namespace {

using namespace draw_flag;

// Used for measuring only: the leading space reserves a gap between text and arrow, while
// DrawSubListRow paints the bare arrow.
constexpr char16_t kSubListMark[] = u" \u203A";
constexpr char16_t kArrow[] = u"\u203A";
constexpr char16_t kDotMarkText[] = u" \u00B7";

// The grid labels of the 4 x 4 keypad block, row by row.
constexpr char16_t kGridLabels[4][4] = {
    {u'7', u'8', u'9', u'\u00F7'},
    {u'4', u'5', u'6', u'\u00D7'},
    {u'1', u'2', u'3', u'-'},
    {u'0', u'.', u'\u2423', u'+'},
};

// Null for any window that is not a choose box, and for a null window. The painters therefore have
// to work without a box, as they do for forms and expression lists.
CChoose2 *AsBox(Cwindow *window) { return dynamic_cast<CChoose2 *>(window); }

std::uint32_t WindowFlags(Cwindow *window) { return window ? window->flags : 0; }

// The row background of a list row or an unselected grid cell.
std::uint16_t RowBackground(Cwindow *window, int drawFlags)
{
    // Selection is tested first and hides the difference between popup and screen background.
    if (drawFlags & kSelected)
        return ThemeColour((drawFlags & kFocused) ? kThemeSelection : kThemeUnfocusedSelection);
    std::uint32_t f = WindowFlags(window);
    bool onBackground = (f & painter_window::kFullScreen) || (f & painter_window::kOnBackground) ||
                        (drawFlags & draw_flag::kOnBackground);
    return ThemeColour(onBackground ? kThemeBackground : kThemePopupBackground);
}

void Fill(Cwindow *window, int x, int y, int w, int h, std::uint16_t colour)
{
    if (w > 0 && h > 0)
        window->Rect(x, y, w, h, colour, colour);
}

// A text in a field from x to `right` (exclusive), cut with an ellipsis.
void DrawField(Cwindow *window, const char16_t *text, int x, int y, int right, int size,
               std::uint16_t colour)
{
    // The field is limited to 0 to 510 pixels. With x 10 and right 170 it is 160; with right at or
    // before x nothing is drawn.
    int field = std::clamp(right - x, 0, 0x1FE);
    if (field > 0)
        window->DrawText(text, x, y, TextOptions(field, size, colour, kNoColour, text_option::kEllipsis));
}

// A text centred on a point horizontally, its top at y.
void DrawCentredAt(Cwindow *window, const char16_t *text, int cx, int y, int size,
                   std::uint16_t colour)
{
    window->DrawText(text, cx, y,
                     TextOptions(0x1FE, size, colour, kNoColour,
                                 text_option::kAnchor | text_option::kCentre));
}

bool GridStyle(Cwindow *window)
{
    CChoose2 *box = AsBox(window);
    return box && box->Items() && box->Items()->Kind() != kChooseList;
}

int GridColumns(Cwindow *window)
{
    // At least 1 is returned, also without a box, because DrawGridCell divides by the result.
    CChoose2 *box = AsBox(window);
    return box ? std::max(box->GridColumns(), 1) : 1;
}

void DrawListLabel(Cwindow *window, int row, int x, int y, int height)
{
    char16_t label[2];
    ShortcutLabel(row, GridStyle(window), GridColumns(window), label);
    if (!label[0])
        return;
    // Centres the label vertically: in a row 21 high, a font 9 high would start 6 pixels down.
    int top = y + (height - GetFontHeight(0)) / 2;
    // Half of the 7 pixel column is 3 in integer division, so the label is centred on x + 4.
    DrawCentredAt(window, label, x + kShortcutColumn / 2 + 1, top, 0, ThemeColour(kThemeText));
}

void DrawSeparator(Cwindow *window, int row, int x, int y, int width)
{
    // The line sits on the top edge of a row, so the first row has none and each later row
    // separates itself from the one above.
    if (row > 0)
        window->HLine(x, x + width - 1, y, ThemeColour(kThemeSeparator), 255);
}

const char16_t *MarkGlyph(Cwindow *window)
{
    return (WindowFlags(window) & painter_window::kDotMark) ? kDotMarkText
                                                             : UiString(kStringCheckMark);
}

int CheckWidth(int size) { return TextWidth(UiString(kStringCheckMark), size); }

void DrawTextRow(const TChooseItem *entry, Cwindow *window, int x, int y, int w, int h,
                 int drawFlags, int row)
{
    int size = drawFlags & kSizeMask;
    int textX = x;
    // One indent serves both marks: with both flags set the text still moves by a single check
    // width.
    if (drawFlags & (draw_flag::kCheckColumn | kCheckBoxes))
        textX += CheckWidth(size) + 1;
    // The fill has to come first, as everything that follows is painted on top of it.
    Fill(window, x, y, w, h, RowBackground(window, drawFlags));
    // Without a label its column is given up too, and the text moves 7 pixels to the left.
    if (!(drawFlags & kNoLabel)) {
        DrawListLabel(window, row, textX, y, h);
        textX += kShortcutColumn;
    }
    int top = y + (h - GetFontHeight(size)) / 2;
    std::uint16_t ink = ThemeColour(kThemeText);
    if ((drawFlags & kMarked) && (drawFlags & draw_flag::kCheckColumn))
        DrawField(window, MarkGlyph(window), x + 2, top, x + w, size, ink);
    if (drawFlags & kCheckBoxes) {
        int side = CheckWidth(size);
        window->Rect(x + 2, top, side, side, ink, ThemeColour(kThemeBackground));
        // The tick state is held by the choose box, so in any other window the square stays empty.
        CChoose2 *box = AsBox(window);
        if (box && box->IsRowChecked(row))
            DrawField(window, UiString(kStringCheckMark), x + 2, top, x + w, size, ink);
    }
    // Declared outside the block below because text may point into it until DrawField has run.
    std::u16string shown;
    const char16_t *text = entry->GetText(AsBox(window), row);
    // Only callback texts are converted; fixed entries show their string as it is.
    if (entry->Kind() == kChooseTextEntry) {
        shown = MakeControlCharsVisible(text);
        text = shown.c_str();
    }
    std::uint16_t colour = ThemeColour(entry->IsDisabled() ? kThemeGrey : kThemeText);
    DrawField(window, text, textX + 2, top, x + w, size, colour);
    DrawSeparator(window, row, x, y, w);
}

void DrawSubListRow(const TChooseItem *entry, Cwindow *window, int x, int y, int w, int h,
                    int drawFlags, int row)
{
    int size = drawFlags & kSizeMask;
    Fill(window, x, y, w, h, RowBackground(window, drawFlags));
    int textX = x;
    // Only list entries leave room for the check column; an entry that opens a grid starts at the
    // left edge even when the column is there.
    if (entry->Kind() == kChooseList && (drawFlags & draw_flag::kCheckColumn))
        textX += CheckWidth(size) + 1;
    if (!(WindowFlags(window) & painter_window::kNoShortcuts)) {
        DrawListLabel(window, row, textX, y, h);
        textX += kShortcutColumn;
    }
    bool disabled = entry->Kind() == kChooseList && entry->IsDisabled();
    int top = y + (h - GetFontHeight(size)) / 2;
    int arrowWidth = TextWidth(kArrow, size);
    // The arrow is placed from the right and the text is cut where it begins. With x 0, width 100
    // and an arrow 6 wide, the text ends at 92 and the arrow field runs from 92 to 100.
    int arrowX = x + w - 2 - arrowWidth;
    DrawField(window, entry->GetText(AsBox(window), row), textX + 2, top, arrowX, size,
              ThemeColour(disabled ? kThemeLightGrey : kThemeText));
    DrawField(window, kArrow, arrowX, top, x + w, size,
              ThemeColour(disabled ? kThemeSeparator : kThemeText));
    DrawSeparator(window, row, x, y, w);
}

void DrawGridCell(const TChooseItem *entry, Cwindow *window, int x, int y, int w, int h,
                  int drawFlags, int cell)
{
    int size = drawFlags & kSizeMask;
    Fill(window, x, y, w, h,
         (drawFlags & kSelected) ? ThemeColour(kThemeSelection) : RowBackground(window, drawFlags));
    CChoose2 *box = AsBox(window);
    int columns = GridColumns(window);
    // Without a box the cell counts as the last one, which puts it in the last row and drops its
    // bottom line.
    int count = box ? box->Count() : cell + 1;
    std::uint16_t grey = ThemeColour(kThemeGrey);
    // Cells outside the last row get a bottom line. With 10 cells in 4 columns the last row is 9 /
    // 4 = 2, so cells 0 to 7 have the line and cells 8 and 9 do not.
    if (cell / columns != (count - 1) / columns)
        window->HLine(x, x + w - 1, y + h - 1, grey, 255);
    if (cell % columns != columns - 1)
        window->VLine(x + w - 1, y, y + h - 1, grey, 255);
    if (!(WindowFlags(window) & painter_window::kNoShortcuts)) {
        char16_t label[2];
        ShortcutLabel(cell, true, columns, label);
        if (label[0])
            DrawCentredAt(window, label, x + 5, y + 2, 0, ThemeColour(kThemeText));
    }
    int top = y + (h - GetFontHeight(size)) / 2;
    window->DrawText(entry->GetText(box, cell), x, top,
                     TextOptions(std::clamp(w, 0, 0x1FE), size, ThemeColour(kThemeText), kNoColour,
                                 text_option::kCentre | text_option::kEllipsis));
}

} // namespace

int TextWidth(const char16_t *text, int sizeIndex)
{
    int w = 0;
    // The limits are far larger than a screen so that the whole text is measured. A null text has
    // width 0.
    if (text)
        MeasureText(text, &w, nullptr, sizeIndex, 1 << 30, 1 << 30, false, false, false);
    return w;
}

std::u16string MakeControlCharsVisible(const char16_t *text)
{
    std::u16string out;
    for (int i = 0; text && text[i]; ++i) {
        char16_t c = text[i];
        // Tab, line feed and carriage return are below 32 as well, so they must be tested before
        // the general case.
        if (c == u'\t')
            c = u'\u21E5';
        else if (c == u'\n')
            c = u'\u21B2';
        else if (c == u'\r')
            c = u'\u21E4';
        else if (c < 32)
            c = u'\uFE56';
        out.push_back(c);
    }
    return out;
}

// In a grid of 4 columns, index 5 is row 1, column 1 and gets 5; cells beyond the fourth row or
// column get nothing. In a list, index 8 gives 9, index 9 gives A, index 34 gives Z and later rows
// stay empty.
void ShortcutLabel(int index, bool grid, int columns, char16_t (&out)[2])
{
    out[0] = out[1] = 0;
    if (index < 0)
        return;
    if (grid) {
        columns = std::max(columns, 1);
        int row = index / columns, column = index % columns;
        if (row < 4 && column < 4)
            out[0] = kGridLabels[row][column];
        return;
    }
    if (index < 9)
        out[0] = char16_t(u'1' + index);
    else if (index < 9 + 26)
        out[0] = char16_t(u'A' + index - 9);
}

void MeasureItem(CChoose2 *box, const TChooseItem *entry, int &width, int &height, int row)
{
    width = height = 0;
    if (!entry)
        return;
    int kind = entry->Kind();
    // Fixed entries and grid cells never reach a measure handler. Grid cells also have no default
    // size, so they end as 0 x 0.
    bool measurable = kind == kChooseList || kind == kChooseTextEntry || kind == kChooseGrid;
    if (measurable && entry->handlers && entry->handlers->measure &&
        entry->handlers->measure(box, entry, width, height, 0, row))
        return;
    // A handler that returned false may already have written to the sizes, so they are cleared
    // again.
    width = height = 0;
    int size = SystemTextSize();
    switch (kind) {
    case kChooseFixedEntry:
        width = TextWidth(entry->GetText(box, row), size);
        height = kChooseRowHeight;
        break;
    case kChooseTextEntry:
        // Measures the converted text, as DrawTextRow shows it. The temporary string lives until
        // the call has returned.
        width = TextWidth(MakeControlCharsVisible(entry->GetText(box, row)).c_str(), size);
        height = kChooseRowHeight;
        break;
    case kChooseList:
    case kChooseGrid:
        width = TextWidth(entry->GetText(box, row), size) + TextWidth(kSubListMark, size);
        height = kChooseRowHeight;
        break;
    default:
        break;
    }
}

bool DrawItem(const TChooseItem *entry, Cwindow *window, int x, int y, int width, int height,
              int drawFlags, int row)
{
    if (!entry || !window)
        return false;
    int kind = entry->Kind();
    // Unknown kinds are turned away before the handlers are looked at, so a record of such a kind
    // cannot paint even with a table.
    if (kind != kChooseList && kind != kChooseTextEntry && kind != kChooseGrid &&
        kind != kChooseGridCell && kind != kChooseFixedEntry)
        return false;
    // A draw handler may return false to fall back on the default painter. Fixed entries skip the
    // handler altogether.
    if (kind != kChooseFixedEntry && entry->handlers && entry->handlers->draw &&
        entry->handlers->draw(entry, window, x, y, width, height, drawFlags, row))
        return true;
    switch (kind) {
    case kChooseTextEntry:
    case kChooseFixedEntry:
        DrawTextRow(entry, window, x, y, width, height, drawFlags, row);
        return true;
    case kChooseGridCell:
        DrawGridCell(entry, window, x, y, width, height, drawFlags, row);
        return true;
    default:
        // Here the entry stands for the entire list, so the box paints its root. Only a choose box
        // can do that; other windows get false.
        if (drawFlags & kWholeList) {
            CChoose2 *box = AsBox(window);
            if (!box)
                return false;
            box->PaintRoot(drawFlags);
            return true;
        }
        DrawSubListRow(entry, window, x, y, width, height, drawFlags, row);
        return true;
    }
}

// Draws the colour two pixels inside the cell, so a 20 x 20 cell shows a 16 x 16 patch. The
// selected cell adds a light border to the patch and two black frames in the margin around it.
bool DrawColourSwatch(const TChooseItem *entry, Cwindow *window, int x, int y, int width,
                      int height, int drawFlags, int)
{
    if (!entry || !window)
        return false;
    std::uint16_t background = ThemeColour(kThemeBackground);
    bool selected = drawFlags & kSelected;
    Fill(window, x, y, width, height, background);
    window->Rect(x + 2, y + 2, width - 4, height - 4, selected ? 0x7FFF : background,
                 entry->Colour());
    if (selected) {
        window->Rect(x, y, width, height, 0x0000, kNoColour);
        window->Rect(x + 1, y + 1, width - 2, height - 2, 0x0000, kNoColour);
    }
    return true;
}

// Only drawing is replaced; the null entries leave measuring, margins and events to the defaults.
const TChooseHandlers ColourSwatchHandlers = {nullptr, DrawColourSwatch, nullptr, nullptr};
