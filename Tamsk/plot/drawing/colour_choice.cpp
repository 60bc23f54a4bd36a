/*
 * Builds the swatch grid from which a curve colour is chosen, turns the chosen value into a 24-bit
 * colour and hands the custom entry over to the colour picker. InitColourGrid copies its cells
 * from the one style that GetColourSwatchStyle shares. For the custom entry, OpenPickerForChoice
 * records the row before OpenColourPicker calls read, because read may look that row up.
 */
#include "Tamsk/plot/drawing/colour_choice.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/lists/palette_cell.h"
#include "Tamsk/ui/windows/desktop.h"

#include <new>

namespace {

constexpr int kGridColumns = 3;
constexpr int kGridCell = 35;

std::uint16_t OwnColour(const TChooseItem *item) { return item ? item->Colour() : 0; }

} // namespace

const TChooseItem *GetColourSwatchStyle(const TChooseItem *item, int index,
                                        std::uint16_t (*custom)(const TChooseItem *item))
{
    // The next call overwrites this one style, so a caller that needs two entries at once must
    // copy the first, as InitColourGrid does.
    static TChooseItem style;
    style = TChooseItem{};
    style.word = ChooseWord(kChooseGridCell, 0);
    if (index >= 0 && index < CurvePaletteSize) {
        style.handlers = &ColourSwatchHandlers;
        style.getter.colour = CurvePalette[index];
    } else {
        style.handlers = &PaletteCellHandlers;
        style.getter.colour = custom ? custom(item) : 0;
    }
    return &style;
}

CComplexColorPicker *OpenColourPicker(CChoose2 *box, std::uint16_t (*read)(), CComplexColorPicker::TColourFn store,
                                      CComplexColorPicker::TColourFn close)
{
    // The colour is read before the box closes, and box is not touched after CloseWithParents.
    // Without a desktop the box is closed all the same.
    const std::uint16_t colour = read ? read() : kNoColour;
    if (box)
        box->CloseWithParents();
    if (!g_desktop)
        return nullptr;
    auto *picker = new (std::nothrow) CComplexColorPicker(g_desktop, store, 0, colour, close);
    if (picker)
        picker->flags |= kPickerNeedsMove;
    return picker;
}

int CurveColourEntry(std::uint32_t colour) { return TRgb::FromColourValue(colour).NearestPaletteIndex(); }

bool CurveColourOfChoice(std::uint32_t value, std::uint32_t &colour)
{
    // Bit 31 is tested first: 0x80000003 is the RGB555 value 3, plain 3 is palette entry 3. A
    // refused value leaves colour unchanged.
    if (value & 0x80000000u) {
        colour = TRgb::FromPixel(static_cast<std::uint16_t>(value & 0x7FFF)).ToColourValue();
        return true;
    }
    if (value < std::uint32_t(CurvePaletteSize)) {
        colour = TRgb::FromPixel(CurvePalette[value]).ToColourValue();
        return true;
    }
    return false;
}

const char16_t *CurveColourText(std::uint32_t colour, char16_t *buffer, int room)
{
    if (!buffer || room <= 0)
        return u"";
    TTextBuilder out(buffer, room);
    TRgb::FromColourValue(colour).AppendText(out);
    return buffer;
}

bool OpenPickerForChoice(CChoose2 *box, int code, std::intptr_t, std::uint32_t *row, std::uint16_t (*read)(),
                         CComplexColorPicker::TColourFn store)
{
    if (code != kChooseEventChoose || !box || box->Selection() != CustomColourEntry)
        return false;
    auto *list = dynamic_cast<CEQList *>(box->GetRootChooser()->GetOwnerWindow());
    if (!list)
        return false;
    *row = std::uint32_t(list->row);
    // The answer is true even when no picker could be created, since the box is closed either way.
    OpenColourPicker(box, read, store, nullptr);
    return true;
}

// The list points into the caller's arrays, so cells, pointers and handlers must live as long as
// it does.
void InitColourGrid(TChooseItem *cells, const TChooseItem **pointers, TChooseItem &list,
                    const TChooseHandlers *handlers)
{
    for (int i = 0; i <= CustomColourEntry; ++i) {
        cells[i] = *GetColourSwatchStyle(&cells[i], i, OwnColour);
        pointers[i] = &cells[i];
    }
    list = TChooseItem{};
    list.word = ChooseWord(kChooseGrid, 0);
    list.handlers = handlers;
    list.sub.items = pointers;
    list.count = CustomColourEntry + 1;
    list.columns = kGridColumns;
    // Rounds up: nine entries in three columns give (8 + 3) / 3 = 3 rows.
    list.rows = (CustomColourEntry + kGridColumns) / kGridColumns;
    list.cellWidth = list.cellHeight = kGridCell;
}
