// Painting the expression list: the visible lines of the rows, each cell by
// kind, the current cell's frame, the prompt line and the scroll bar; and
// the hit test that maps a point back to a cell.
#include "Tamsk/ui/lists/expression_list.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/drawing/scroll_bar.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

namespace {

// Id given to UiString for the check mark. Its measured width also sets the side of the check box,
// so box and mark keep in step.
constexpr std::uint32_t kListStringCheckGlyph = 16;
constexpr std::uint32_t kListTextbookFlag = 0x4;

// Draws a one pixel outline. The line ends are inclusive, hence the - 1, and an empty box is
// refused because its end would lie before its start.
void Frame(Cwindow *window, int x, int y, int w, int h, std::uint16_t colour)
{
    if (w <= 0 || h <= 0)
        return;
    window->HLine(x, x + w - 1, y, colour, 255);
    window->HLine(x, x + w - 1, y + h - 1, colour, 255);
    window->VLine(x, y, y + h - 1, colour, 255);
    window->VLine(x + w - 1, y, y + h - 1, colour, 255);
}

} // namespace

// Walks the lines from the top of the content, skips those above the scroll position and stops
// below the visible part. On the way it records the first and last visible line and the box of the
// current cell. Without line heights nothing is drawn, not even the title.
void CEQList::Paint()
{
    if (!lineHeights)
        return;
    char16_t titleBuffer[40] = {};
    const char16_t *title = description->titleFn ? description->titleFn(this, description->title, titleBuffer, 39)
                                                  : UiString(description->title);
    DrawWindowTitle(this, title ? title : u"", nullptr, true);

    // Forget the box of the previous paint. It stays at -1 when the current cell is scrolled out
    // of view or is of a kind that sets no box, and then no frame is drawn.
    boxX = boxY = boxW = boxH = -1;
    const int fh3 = GetFontHeight(3), fh4 = GetFontHeight(4), fhS = GetFontHeight(SystemTextSize());
    const int areaHeight = height - 20;
    // One line of font 3 is kept free at the bottom for the prompt.
    const int visibleBottom = areaHeight - fh3;
    // From here on, y = 0 is the first pixel below the title; PopGeometry at the end must match
    // this call.
    PushGeometry(width, areaHeight, x, y + 20);
    const std::uint16_t text = ThemeColour(kThemeText), grey = ThemeColour(kThemeGrey);
    // Both services are needed to draw an equation, so if either is absent the cells fall back to
    // plain text.
    const bool textbook = (HomeSettingsFlags() & kListTextbookFlag) && UiServices().equationTree && UiServices().drawEquation;
    const int perLine = description->cellsPerLine;
    int top = 0;
    int end = 0;
    firstVisible = 0;
    // Stays kNoLine when the content ends before the bottom of the visible part.
    lastVisible = kNoLine;
    firstCut = lastCut = false;
    bool firstFound = false;
    for (int line = 0; line < Lines(); ++line) {
        const int h = lineHeights[line];
        const int lineTop = top;
        top += h;
        if (lineTop + h <= scroll)
            continue;
        if (lineTop - scroll > visibleBottom)
            break;
        if (!firstFound) {
            firstFound = true;
            firstVisible = line;
            firstCut = lineTop < scroll;
        }
        if (lineTop + h - scroll >= visibleBottom && lastVisible == kNoLine) {
            lastVisible = line;
            lastCut = lineTop + h - scroll > visibleBottom;
        }
        const int r = line / description->linesPerRow, j = line % description->linesPerRow;
        const int ly = lineTop - scroll;
        end = ly + h;
        Rect(0, ly, width, h, ThemeColour(r == row ? kThemeSelection : kThemePopupBackground),
             ThemeColour(r == row ? kThemeSelection : kThemePopupBackground));
        // Centres text in lines taller than the system font; lower lines start at their top.
        const int v = h > fhS ? (h - fh4) / 2 : 0;
        for (int k = 0; k < perLine; ++k) {
            const int c = j * perLine + k;
            const TEQListCell *cellRecord = CellOf(c);
            if (!cellRecord)
                continue;
            // Set before the cell's own callbacks run, so that these fields name the cell in hand
            // during each call.
            paintedRow = r;
            paintedCell = c;
            const TGeometry &g = geometry[r * CellCount() + c];
            const bool on = enabled[r * CellCount() + c];
            const bool current = r == row && c == cell;
            switch (cellRecord->kind) {
            case kCellLabel: {
                char16_t label[32];
                LabelText(r, c, label, 31);
                DrawText(label, g.x, ly + v + (fh4 - fhS) / 2, TextOptions(std::max<int>(g.width, 1), 3, on ? text : grey));
                break;
            }
            case kCellExpression: {
                Rect(g.x - 1, ly + 2, g.width + 2, h - 4, ThemeColour(kThemeSeparator),
                     ThemeColour(on ? kThemeBackground : kThemeSeparator));
                if (current) {
                    boxX = g.x;
                    boxY = ly + 2;
                    boxW = g.width;
                    boxH = h - 4;
                }
                if (textbook && cellRecord->getText) {
                    const char16_t *shown = cellRecord->getText(r, c, 1);
                    void *tree = shown && shown[0] ? UiServices().equationTree(shown) : nullptr;
                    if (tree) {
                        const int th = UiServices().equationHeight(tree);
                        // An equation higher than the cell gives a negative difference and starts
                        // above it: h = 30 and th = 40 give ly - 5. The cell's inner box is
                        // therefore passed along as well.
                        const int ty = ly + 2 + (h - 4 - th) / 2;
                        UiServices().drawEquation(tree, this, g.x, ty, g.x, ly + 2, g.x + g.width - 1, ly + h - 3,
                                                  on ? text : grey);
                    }
                } else if (cellRecord->getText) {
                    const char16_t *shown = cellRecord->getText(r, c, 0);
                    if (shown)
                        DrawText(shown, g.x, ly + v,
                                 TextOptions(std::max<int>(g.width, 1), SystemTextSize(), on ? text : grey, 0,
                                             text_option::kEllipsis));
                }
                break;
            }
            case kCellCheck: {
                // A cell that may not be checked stays blank and, even when current, gets no
                // frame.
                if (description->mayCheck && !description->mayCheck(r, c))
                    break;
                int side = 0;
                MeasureText(UiString(kListStringCheckGlyph), &side, nullptr, 4, 0x7FFF, 127, false, false, false);
                const int sy = ly + v + (fh4 - side) / 2;
                Rect(g.x + 1, sy, side, side, ThemeColour(kThemeSeparator),
                     ThemeColour(on ? kThemeBackground : kThemeSeparator));
                if (current) {
                    boxX = g.x + 1;
                    boxY = sy;
                    boxW = side;
                    boxH = side;
                }
                if (cellRecord->checkState && cellRecord->checkState(r, c))
                    DrawText(UiString(kListStringCheckGlyph), g.x + 2, sy, TextOptions(side + 2, 3, text));
                break;
            }
            case kCellChoice: {
                const int cy = ly + h / 2 - fh4 / 2 - 1;
                Rect(g.x - 1, cy, g.width + 2, fh4 + 2, ThemeColour(kThemeSeparator), ThemeColour(kThemeBackground));
                if (current) {
                    boxX = g.x;
                    boxY = cy;
                    boxW = g.width;
                    boxH = fh4 + 2;
                }
                // A list function takes precedence over the fixed list. With no list the empty box
                // remains.
                const TChooseItem *list = cellRecord->choicesFn ? cellRecord->choicesFn(r, c) : cellRecord->choices;
                if (!list)
                    break;
                const int choice = cellRecord->getChoice ? cellRecord->getChoice(r, c) : 0;
                const TChooseItem *entry = list->ItemAt(choice);
                int entryWidth = g.width;
                // Lists other than grids give up 15 pixels on the right, so that the entry does
                // not run under the arrow.
                if (list->Kind() != kChooseGrid) {
                    DrawChooseArrow(this, g.x + g.width, cy + 1, fh4);
                    entryWidth -= 15;
                }
                if (entry)
                    DrawItem(entry, this, g.x, cy + 1, std::max(entryWidth, 1), fh4,
                             0x10000 | 0x4000 | 0x2000 | SystemTextSize(), choice);
                break;
            }
            default:
                break;
            }
        }
    }
    // Drawn after all lines, as the background of a later line or cell could otherwise paint over
    // the frame.
    if (boxX >= 0) {
        Frame(this, boxX - 1, boxY, boxW + 2, boxH, text);
        Frame(this, boxX - 2, boxY - 1, boxW + 4, boxH + 2, text);
    }
    // Clears from the end of the last line down, but at least the prompt strip. With visibleBottom
    // 100, an end of 60 clears from 60, and an end of 110 clears from 100 and so hides the
    // overhang of the cut line.
    const int promptTop = std::min(std::max(end, 0), visibleBottom);
    Rect(0, promptTop, width, areaHeight - promptTop, ThemeColour(kThemePopupBackground),
         ThemeColour(kThemePopupBackground));
    if (const TEQListCell *c = CellOf(cell)) {
        const char16_t *prompt = c->text ? c->text(row, cell) : UiString(c->textId);
        if (prompt)
            DrawText(prompt, 0, visibleBottom, TextOptions(width, 3, text, 0, text_option::kEllipsis));
    }
    if (scrollBar)
        DrawScrollBar(this, width - 5, 0, visibleBottom - 1, contentHeight, scroll, visibleBottom,
                      ThemeColour(kThemePopupBackground));
    PopGeometry();
}

// Returns row * 256 + cell, so row 2, cell 5 gives 517, or -1 when nothing is hit. The y passed in
// counts from the top of the window, title included.
int CEQList::CellAt(int px, int py) const
{
    if (!lineHeights)
        return -1;
    int yy = py + scroll - 20;
    const int perLine = description->cellsPerLine;
    int line = 0;
    for (; line < Lines(); ++line) {
        if (yy - lineHeights[line] < 0)
            break;
        yy -= lineHeights[line];
    }
    // Starts at the line found but goes on downwards: when no cell of that line covers px, the
    // next lower cell that does is returned. A point below the last line skips this loop.
    for (; line < Lines(); ++line) {
        const int r = line / description->linesPerRow, base = (line % description->linesPerRow) * perLine;
        for (int k = 0; k < perLine; ++k) {
            if (!CellOf(base + k))
                continue;
            const TGeometry &g = geometry[r * CellCount() + base + k];
            if (px >= g.x && px < g.x + g.width)
                return r * 256 + base + k;
        }
    }
    return -1;
}
