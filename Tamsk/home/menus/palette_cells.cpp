/*
 * Draws palette cells, with a small line picture for the templates that have one and plain text
 * for the others. DrawPaletteEntry, reached through PaletteEntryHandlers, first draws the bare
 * cell, then looks the entry's text up in kPictures and draws the shapes found there, or else
 * picks the largest font size that fits. HasTemplatePicture and PaletteTextSize share that lookup
 * and fitting, so their answers agree with what is drawn.
 */
#include "Tamsk/home/menus/palette_cells.h"

#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "Tamsk/ui/windows/window.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Pictures are drawn on a canvas of this size, centred in the cell.
constexpr int kCanvasWidth = 26;
constexpr int kCanvasHeight = 24;

enum TShapeKind : int {
    kSlot,   // an empty slot: an outlined box (x, y, w, h)
    kLine,   // a line from (x, y) to (x2, y2)
    kGlyphs, // text with its top left at (x, y) in font size `size`
};

struct TShape {
    TShapeKind kind;
    int x, y, a, b;                // w, h of a slot; x2, y2 of a line
    const char16_t *text = nullptr;
    int size = 0;
};

constexpr TShape Slot(int x, int y, int w, int h) { return {kSlot, x, y, w, h}; }
constexpr TShape Line(int x0, int y0, int x1, int y1) { return {kLine, x0, y0, x1, y1}; }
constexpr TShape Glyphs(int x, int y, int size, const char16_t *text) { return {kGlyphs, x, y, 0, 0, text, size}; }

struct TPicture {
    const char16_t *text;   // the template it shows
    // The list only refers to its shapes. The array behind it lives as long as kPictures does, so
    // a TPicture must not keep a list made from a temporary.
    std::initializer_list<TShape> shapes;
};

// A root sign whose bar starts at x and reaches `right`.
#define ROOT(x, right) Line((x)-8, 13, (x)-6, 11), Line((x)-6, 11, (x)-3, 21), Line((x)-3, 21, (x), 2), Line((x), 2, (right), 2)
// Square brackets from `top` to `bottom` with their inner edges at x0 and x1.
#define BRACKETS(x0, x1, top, bottom)                                                                         \
    Line((x0), (top), (x0), (bottom)), Line((x0), (top), (x0) + 2, (top)), Line((x0), (bottom), (x0) + 2, (bottom)), \
        Line((x1), (top), (x1), (bottom)), Line((x1), (top), (x1)-2, (top)), Line((x1), (bottom), (x1)-2, (bottom))

// Keys must match the entry's text exactly, spaces included, as in " NTHROOT ". ROOT and BRACKETS
// are macros because one use expands to several list elements: ROOT(10, 24) runs from (2, 13)
// through (4, 11), (7, 21) and (10, 2) to (24, 2).
const TPicture kPictures[] = {
    {u"/", {Slot(9, 1, 8, 8), Line(4, 11, 21, 11), Slot(9, 14, 8, 8)}},
    {u"^", {Slot(3, 9, 11, 12), Slot(16, 2, 7, 7)}},
    {u"|", {Slot(2, 5, 9, 12), Line(14, 1, 14, 22), Slot(17, 13, 7, 7)}},
    {u"∂()", {Glyphs(3, 0, 1, u"∂"), Line(1, 11, 12, 11), Glyphs(1, 13, 1, u"∂"), Slot(8, 15, 5, 6), Slot(16, 6, 8, 11)}},
    {u"PIECEWISE()", {Line(5, 1, 3, 3), Line(3, 3, 3, 9), Line(3, 9, 1, 11), Line(1, 11, 3, 13), Line(3, 13, 3, 19),
                      Line(3, 19, 5, 21), Slot(8, 2, 7, 7), Slot(17, 2, 7, 7), Slot(8, 14, 7, 7), Slot(17, 14, 7, 7)}},
    {u"[[,],[,]]", {BRACKETS(2, 23, 1, 22), Slot(5, 3, 7, 7), Slot(14, 3, 7, 7), Slot(5, 13, 7, 7), Slot(14, 13, 7, 7)}},
    {u"√", {ROOT(10, 24), Slot(12, 6, 11, 13)}},
    {u" NTHROOT ", {Slot(1, 2, 5, 5), ROOT(12, 24), Slot(14, 6, 9, 13)}},
    {u"limit()", {Glyphs(0, 2, 1, u"lim"), Slot(0, 15, 4, 5), Line(6, 17, 10, 17), Line(8, 15, 10, 17),
                  Line(8, 19, 10, 17), Slot(12, 15, 4, 5), Slot(18, 5, 7, 10)}},
    {u"∫()", {Glyphs(0, 2, 4, u"∫"), Slot(6, 0, 4, 4), Slot(6, 19, 4, 4), Slot(10, 7, 6, 9), Glyphs(17, 5, 1, u"d"),
              Slot(22, 10, 4, 5)}},
    {u"[[,]]", {BRACKETS(2, 23, 5, 18), Slot(5, 8, 7, 7), Slot(14, 8, 7, 7)}},
    {u"[[],[]]", {BRACKETS(7, 18, 1, 22), Slot(10, 3, 6, 7), Slot(10, 13, 6, 7)}},
    {u"ABS()", {Line(5, 2, 5, 21), Line(20, 2, 20, 21), Slot(8, 5, 10, 14)}},
    {u"+/", {Slot(1, 7, 8, 10), Slot(14, 1, 7, 7), Line(12, 11, 23, 11), Slot(14, 15, 7, 7)}},
    {u"Σ()", {Slot(5, 0, 6, 4), Glyphs(2, 4, 3, u"Σ"), Slot(5, 19, 6, 4), Slot(16, 6, 8, 11)}},
    {u"logb(,)", {Glyphs(0, 4, 1, u"log"), Slot(15, 13, 4, 5), Slot(20, 4, 6, 9)}},
    {u"°′″", {Slot(0, 8, 5, 9), Glyphs(5, 4, 3, u"°"), Slot(10, 8, 5, 9), Glyphs(15, 4, 3, u"′"), Slot(19, 8, 5, 9),
              Glyphs(24, 4, 3, u"″")}},
};

#undef ROOT
#undef BRACKETS

const TPicture *PictureOf(std::u16string_view text)
{
    for (const TPicture &picture : kPictures)
        if (text == picture.text)
            return &picture;
    return nullptr;
}

// Shape coordinates are relative to the canvas's top left corner, given by x and y. Slots take
// their own colour, while lines and glyphs share the ink.
void DrawPicture(const TPicture &picture, Cwindow *window, int x, int y, std::uint16_t ink, std::uint16_t slot)
{
    for (const TShape &shape : picture.shapes) {
        switch (shape.kind) {
        case kSlot:
            window->Rect(x + shape.x, y + shape.y, shape.a, shape.b, slot, 0x8000);
            break;
        case kLine:
            window->DrawLine(x + shape.x, y + shape.y, x + shape.a, y + shape.b, ink);
            break;
        case kGlyphs:
            // The text may run 2 pixels past the canvas: a glyph at x 24 still gets 26 + 2 - 24 =
            // 4 pixels.
            window->DrawText(shape.text, x + shape.x, y + shape.y,
                             TextOptions(kCanvasWidth + 2 - shape.x, shape.size, ink, 0x8000, text_option::kClipLast));
            break;
        }
    }
}

const char16_t *NoText(CChoose2 *, int) { return u""; }

// Returns false when the text is left for the grid to draw, and true once the picture or text is
// done.
bool DrawPaletteEntry(const TChooseItem *entry, Cwindow *window, int x, int y, int width, int height, int drawFlags,
                     int cell)
{
    if (!entry || !window)
        return false;
    CChoose2 *box = dynamic_cast<CChoose2 *>(window);
    const char16_t *text = entry->GetText(box, cell);
    // The cell as the grid draws it (background, lines, shortcut), without text.
    TChooseItem plain = *entry;
    // Only the copy loses its handlers, through which this function is reached, and its text; the
    // entry itself stays as it was.
    plain.handlers = nullptr;
    plain.sub.text = NoText;
    DrawItem(&plain, window, x, y, width, height, drawFlags, cell);

    const std::uint16_t ink = ThemeColour(kThemeText);
    if (const TPicture *picture = PictureOf(text ? text : u"")) {
        // A cell 40 wide and 30 high puts the canvas 7 pixels in and 3 down. In a cell smaller
        // than the canvas the offsets turn negative and the picture reaches over the edges.
        DrawPicture(*picture, window, x + (width - kCanvasWidth) / 2, y + (height - kCanvasHeight) / 2, ink,
                    ThemeColour(kThemeGrey));
        return true;
    }
    const int size = PaletteTextSize(text, width - 2, drawFlags & draw_flag::kSizeMask);
    if (size < 0)
        return false;   // the grid's own drawing cuts it with an ellipsis
    const int top = y + (height - GetFontHeight(size)) / 2;
    // The fit was made against width - 2 but the text is centred in the full width, which leaves
    // about a pixel free on each side.
    window->DrawText(text, x, top,
                     TextOptions(std::clamp(width, 0, 0x1FE), size, ink, 0x8000, text_option::kCentre));
    return true;
}

} // namespace

const TChooseHandlers PaletteEntryHandlers = {nullptr, DrawPaletteEntry, nullptr, nullptr};

bool HasTemplatePicture(std::u16string_view text) { return PictureOf(text) != nullptr; }

// Tries sizes downwards from the system size, held to 0 to 7, so the text never grows beyond that
// size. A system size of 5 tries 5, 4 and so on to 0; -1 means that even size 0 is too wide.
int PaletteTextSize(const char16_t *text, int width, int systemSize)
{
    for (int size = std::clamp(systemSize, 0, 7); size >= 0; --size)
        if (TextWidth(text, size) <= width)
            return size;
    return -1;
}
