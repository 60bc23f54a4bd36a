// The colour of a curve as the Symbolic views offer it: a cell of the row
// showing its swatch, whose drop-down grid holds the eight palette colours
// and a ninth entry that opens the colour picker. Colours are kept as the
// apps' 24-bit values (red in bits 0-7); a palette entry or a picked RGB555
// colour is widened to bytes (c << 3 | c >> 2) when it is stored.
#pragma once

#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/popups/colour_picker.h"

#include <cstdint>

class CChoose2;

// The grid entry of the custom colour, after the palette's.
inline constexpr int CustomColourEntry = CurvePaletteSize;

// The shared drawing style of a colour entry: for index 0..7 the palette
// swatch painter with that palette colour, for index 8 and above the
// custom-colour painter with the colour that custom gives for the item.
const TChooseItem *GetColourSwatchStyle(const TChooseItem *item, int index,
                                        std::uint16_t (*custom)(const TChooseItem *item));

// Closes the box and its parent boxes, then opens the colour picker on the
// desktop at the colour read, reporting a picked colour to store and a
// cancel (kNoColour) to close; OK reports only once the crosshair moved.
CComplexColorPicker *OpenColourPicker(CChoose2 *box, std::uint16_t (*read)(), CComplexColorPicker::TColourFn store,
                                      CComplexColorPicker::TColourFn close);

// The entry of the colour grid that shows a 24-bit colour: its palette
// index, or CustomColourEntry for any other colour.
int CurveColourEntry(std::uint32_t colour);
// The 24-bit colour of a choice value: a palette entry 0..7, or an RGB555
// colour in the low bits of a value with bit 31 set. False for anything
// else (the custom entry itself).
bool CurveColourOfChoice(std::uint32_t value, std::uint32_t &colour);
// "#", the colour in hexadecimal and ":24h".
const char16_t *CurveColourText(std::uint32_t colour, char16_t *buffer, int room);

// The colour cell of a Symbolic row over an app's colour of row r (read
// and store a 24-bit value). Choosing the custom entry opens the picker;
// a reset, when the app wants one, sets the palette colour of the row.
template <std::uint32_t (*Read)(int row), void (*Store)(int row, std::uint32_t colour)>
struct TCurveColourCell {
    static int Get(int row, int) { return CurveColourEntry(Read(row)); }
    static void Set(int row, int, std::uint32_t value)
    {
        std::uint32_t colour = 0;
        if (CurveColourOfChoice(value, colour) && colour != Read(row))
            Store(row, colour);
    }
    static void Reset(int row, int)
    {
        Store(row, TRgb::FromPixel(CurvePalette[row % CurvePaletteSize]).ToColourValue());
    }
    static const char16_t *Text(int row, int, char16_t *buffer, int room)
    {
        return CurveColourText(Read(row), buffer, room);
    }
    static std::uint16_t Pixel(int row, int) { return TRgb::FromColourValue(Read(row)).ToPixel(); }
    static const TChooseItem *Choices(int row, int) { return Grid().Of(Read(row)); }

    static TEQListCell Make(std::uint8_t order, std::uint8_t widthShare, bool withReset)
    {
        return TEQListCell{.kind = kCellChoice,
                           .selectable = 1,
                           .widthShare = widthShare,
                           .order = order,
                           .textId = kStringChooseColour,
                           .getTextInto = Text,
                           .setChoice = Set,
                           .getChoice = Get,
                           .reset = withReset ? Reset : nullptr,
                           .choicesFn = Choices,
                           .rowColour = Pixel};
    }

private:
    struct TGrid {
        TChooseItem cells[CustomColourEntry + 1];
        const TChooseItem *pointers[CustomColourEntry + 1];
        TChooseItem list;
        TChooseHandlers handlers{};
        // The grid with its custom entry in the row's colour.
        const TChooseItem *Of(std::uint32_t colour)
        {
            cells[CustomColourEntry].getter.colour = TRgb::FromColourValue(colour).ToPixel();
            return &list;
        }
    };
    static std::uint32_t &PickedRow()
    {
        static std::uint32_t row = 0;
        return row;
    }
    static std::uint16_t CurrentPixel() { return TRgb::FromColourValue(Read(int(PickedRow()))).ToPixel(); }
    static void Picked(std::uint16_t colour, std::intptr_t)
    {
        if (colour & kNoColour)
            return;
        if (CEQList *list = FocusedList()) {
            CEQList::SetRowColour(colour, list);
            list->Relayout();
            list->flags |= kFlagNeedsRepaint;
        }
    }
    // The custom entry chosen: the picker instead of the drop-down's store.
    static int Event(CChoose2 *box, const TChooseItem *, int code, std::intptr_t argument);
    static TGrid &Grid();
};

// The drop-down's choice of the custom entry, for any row type: true when
// the picker took over (the box is then gone).
bool OpenPickerForChoice(CChoose2 *box, int code, std::intptr_t argument, std::uint32_t *row,
                         std::uint16_t (*read)(), CComplexColorPicker::TColourFn store);
// The colour grid's cells and list for a handler table.
void InitColourGrid(TChooseItem *cells, const TChooseItem **pointers, TChooseItem &list,
                    const TChooseHandlers *handlers);

template <std::uint32_t (*Read)(int), void (*Store)(int, std::uint32_t)>
int TCurveColourCell<Read, Store>::Event(CChoose2 *box, const TChooseItem *, int code, std::intptr_t argument)
{
    return OpenPickerForChoice(box, code, argument, &PickedRow(), CurrentPixel, Picked) ? 0 : code;
}

template <std::uint32_t (*Read)(int), void (*Store)(int, std::uint32_t)>
typename TCurveColourCell<Read, Store>::TGrid &TCurveColourCell<Read, Store>::Grid()
{
    static TGrid grid;
    static const bool ready = [] {
        grid.handlers.event = Event;
        InitColourGrid(grid.cells, grid.pointers, grid.list, &grid.handlers);
        return true;
    }();
    (void)ready;
    return grid;
}
