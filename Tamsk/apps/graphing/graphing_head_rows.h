// The rows a graphing app keeps in its state block's head: the checked
// rows' bits, the rows' 24-bit colours (red in bits 0-7), and the display
// texts of its definitions, cached with the number format they were
// printed in (the top byte of the checked word); the storing of a row's
// definition and the curve callbacks of an app with one definition a row.
#pragma once

#include "Tamsk/apps/graphing/graphing_curve_rows.h"
#include "Tamsk/plot/curves/curve_set.h"

#include <cstdint>

class CApp;
class TExprDef;

namespace graphing {

// The app of a number: the current app when it is that one, else the
// library's app of that name.
CApp *AppByNumber(int number, const char16_t *name);

// An app's rows: how to find the app and how many rows its head holds.
struct THeadRows {
    CApp *(*app)();
    int rows;
};

// Bits 0-9: the checked rows (0 without the app).
std::uint32_t HeadCheckedRows(const THeadRows &rows);
void SetHeadRowChecked(const THeadRows &rows, int row, bool on);
std::uint32_t HeadRowColour(const THeadRows &rows, int row);
void SetHeadRowColour(const THeadRows &rows, int row, std::uint32_t colour);

// Prints definitions 0 .. count - 1 anew when the number format changed
// since they were printed, the block then marked with the format: how many
// were printed.
int RefreshHeadTexts(std::uint8_t *state, TExprDef *definitions, int count);
// The text of a definition, printed when missing (and then counted in
// printed); "" without one.
const char16_t *DefinitionDisplayText(TExprDef &slot, int *printed = nullptr);

// A row's RGB555 pixel from its 24-bit colour.
std::uint16_t RowColourPixel(std::uint32_t colour);

// Unchecks a checked row; checks an unchecked one only when it may be
// (it holds a definition, say).
void ToggleChecked(int row, std::uint32_t checkedRows, void (*setChecked)(int row, bool on),
                   bool (*mayCheck)(int row));

// Stores an object into a row's slot: false when the slot refuses it (the
// caller keeps its reference). A null object runs the row's clear instead;
// after a store the row is checked exactly when the slot holds one.
bool StoreRowObject(TExprDef *slot, int row, TVexaObj *object, void (*clear)(int row),
                    void (*setChecked)(int row, bool on));

// The curve callbacks of an app with one definition a row, named by a
// letter and the row's digit ("F1" .. "F0").
template <char16_t Letter, TExprDef *(*Slot)(int row), const char16_t *(*Text)(int row),
          std::uint32_t (*Colour)(int row), void (*SetColour)(int row, std::uint32_t colour)>
const TCurveSetOps &RowCurveOps()
{
    static const TCurveSetOps ops = {
        0,
        [](int curve, int, TTextBuilder &out) {
            const char16_t name[3] = {Letter, char16_t(u'0' + (curve + 1) % 10), 0};
            AppendCurveName(out, name);
        },
        [](int curve, int) { return Text(curve); },
        [](int curve, int) -> TVexaObj * {
            TExprDef *slot = Slot(curve);
            return slot ? SlotObject(slot) : nullptr;
        },
        [](int curve, int, TVexaObj *object) {
            TExprDef *slot = Slot(curve);
            return slot && object && SlotTrySet(slot, object);
        },
        [](int curve, int) { return Colour(curve); },
        [](int curve, int, std::uint32_t colour) { SetColour(curve, colour); },
    };
    return ops;
}

} // namespace graphing
