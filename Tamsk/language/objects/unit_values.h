// Values with units: the unit object (a value times a product of prefixed
// units raised to powers), the dimension arithmetic that checks and converts
// units, the greedy simplification into coherent SI units and the writing of
// a unit as text. The unit built-ins of the command library rest on these.
#pragma once

#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/unit_table.h"

#include <cstdint>

// One unit item: prefix index (0xFF none), unit row, exponent (never 0 in an
// object). Items are stored as three bytes in this order.
struct TUnitItem {
    std::uint8_t prefix;
    std::uint8_t unit;
    std::int8_t exponent;
};
static_assert(sizeof(TUnitItem) == 3, "a unit item is three bytes");
// An item run holds at most 255 bytes.
inline constexpr int UnitItemsMax = 85;

// A value with a unit: items with exponent 0 are dropped, and without any
// item the value itself is answered. A value that already carries a unit is
// released and error 24 answered. The text (t units) is the unit as typed.
TVexaObj *NewUnitObject(const char16_t *text, int t, const TUnitItem *items, int itemBytes, TVexaObj *value);
inline const TUnitItem *UnitItems(const TVexaObj *unit)
{
    return reinterpret_cast<const TUnitItem *>(UnitObjectItems(unit));
}
int UnitItemCount(const TVexaObj *unit);

// The prefix index of the letter at the cursor (which then moves past it), or
// 0xFF with the cursor unmoved.
std::uint8_t ReadSiPrefix(const char16_t **cursor);

// Dimension of a unit object's items (invalid when an exponent leaves
// -127..127); with a factor output, the product of the items' factors.
TDimensions UnitDimensions(const TVexaObj *unit, TBcdReal *factor);
TDimensions ItemDimensions(const TUnitItem *items, int count, TBcdReal *factor);
// 3 when a dimension is invalid, 65 when they differ, else the status of
// factor(b) / factor(a) written into ratio.
TErrorCode CompareUnitDimensions(const TVexaObj *a, const TVexaObj *b, TBcdReal *ratio);
bool IsTemperatureUnit(const TVexaObj *obj);

// Coherent SI units whose product has the dimension d (at most 85 items).
void SimplifyUnit(TDimensions d, TUnitItem *items, int *count);

// The unit as text with its terminating 0; the end of the text (at its 0),
// or null when it does not fit in room units.
char16_t *UnitText(const TUnitItem *items, int itemBytes, char16_t *out, int room);
int UnitTextLength(const TUnitItem *items, int itemBytes);
char16_t *UnitItemText(const TUnitItem &item, char16_t *out, int room);
