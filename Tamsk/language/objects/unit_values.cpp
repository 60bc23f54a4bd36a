/*
 * Builds unit objects, works out their dimension and factor, and writes unit items as text. An
 * item is three bytes: a prefix index, a row index into g_unitTable and a signed exponent.
 * ItemDimensions reduces a run of items to one packed dimension and one factor, on which
 * CompareUnitDimensions rests; SimplifyUnit goes the other way, from a dimension to items.
 * UnitText writes through PutItems and UnitItemText, which pass the end of the text along and fail
 * as soon as the room runs out.
 */
#include "Tamsk/language/objects/unit_values.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_arithmetic.h"

#include <algorithm>
#include <cstring>

namespace {

const TUnitDef *Row(std::uint8_t unit) { return unit < UnitTableCount ? &g_unitTable[unit] : nullptr; }

// x^e for a whole exponent by repeated squaring at 15 digits.
TErrorCode PowerOfFactor(const TBcdReal *x, int e, TBcdReal *out)
{
    // Each set bit of the exponent multiplies in the current square: for e = 5, binary 101, result
    // takes x and then x^4. A negative e inverts the finished power.
    TBcdReal result = RealOne, base = *x;
    TErrorCode code = ErrNone;
    const auto keep = [&code](TErrorCode c) {
        // An error replaces whatever was noted, while an inexact result is noted only if nothing
        // else was.
        if (!IsMathOk(c) || (c == ErrInexact && code == ErrNone))
            code = c;
    };
    for (unsigned n = static_cast<unsigned>(e < 0 ? -e : e); n; n >>= 1) {
        if (n & 1)
            keep(MulReal(&result, &base, &result));
        // No squaring follows the last bit, since an unused square could overflow.
        if (n > 1)
            keep(MulReal(&base, &base, &base));
    }
    if (e < 0)
        keep(DivReal(&RealOne, &result, &result));
    *out = result;
    return code;
}

// Writes text (n units) when it fits with a terminating 0 after it.
bool Put(char16_t *&out, char16_t *end, const char16_t *text, int n)
{
    // The 0 is counted in the room but out stops on it, so the next Put overwrites it.
    if (end - out < n + 1)
        return false;
    std::copy_n(text, n, out);
    out += n;
    *out = 0;
    return true;
}

bool PutChar(char16_t *&out, char16_t *end, char16_t c) { return Put(out, end, &c, 1); }

bool PutItems(const TUnitItem *items, int count, bool positive, char16_t *&out, char16_t *end)
{
    bool first = true;
    for (int i = 0; i < count; ++i) {
        if ((items[i].exponent > 0) != positive)
            continue;
        if (!first && !PutChar(out, end, u'*'))
            return false;
        first = false;
        TUnitItem shown = items[i];
        // The side of the slash shows the sign. An exponent of -128 stays -128 in 8 bits, and
        // UnitItemText widens it before dropping the sign.
        if (shown.exponent < 0)
            shown.exponent = static_cast<std::int8_t>(-shown.exponent);
        char16_t *next = UnitItemText(shown, out, static_cast<int>(end - out));
        if (!next)
            return false;
        out = next;
    }
    return true;
}

} // namespace

TVexaObj *NewUnitObject(const char16_t *text, int t, const TUnitItem *items, int itemBytes, TVexaObj *value)
{
    if (!value)
        value = StaticZero();
    // From here on the function answers for a count-0 value: failures dispose of it, and success
    // retains it in the new object. The limit of 255 on t comes from the single header byte that
    // stores it.
    if (ObjectType(value) == ObjUnit || t < 0 || t > 255 || itemBytes < 0 || itemBytes > 3 * UnitItemsMax) {
        ReleaseObject(value);
        return ErrorObject(ErrInvalidInput);
    }
    const int given = items ? itemBytes / 3 : 0;
    int kept = 0;
    for (int i = 0; i < given; ++i)
        kept += items[i].exponent != 0;
    // Items with exponent 0 are dropped, so when none remain the plain value is the result and
    // text is not used.
    if (kept == 0)
        return value;
    auto *u = static_cast<TUnitObj *>(AllocObject(UnitTextOffset + 2 * static_cast<std::size_t>(t + 1) + 3 * kept));
    if (!u) {
        ReleaseObject(value);
        return ErrorObject(ErrInsufficientMemory);
    }
    *u = {{0, ObjUnit | ObjHeapBit, static_cast<std::uint8_t>(t)}, static_cast<std::uint8_t>(3 * kept), {0, 0, 0}, value};
    RetainObject(value);
    auto *outText = const_cast<char16_t *>(UnitObjectText(Obj(u)));
    if (t)
        std::memcpy(outText, text, 2 * static_cast<std::size_t>(t));
    outText[t] = 0;
    auto *outItems = const_cast<std::uint8_t *>(UnitObjectItems(Obj(u)));
    for (int i = 0; i < given; ++i) {
        if (items[i].exponent == 0)
            continue;
        std::memcpy(outItems, &items[i], 3);
        outItems += 3;
    }
    return Obj(u);
}

int UnitItemCount(const TVexaObj *unit) { return UnitItemBytes(unit) / 3; }

// Moves the cursor past one letter, and only when it is a prefix. The text m alone also gives 12,
// so the caller has to see whether a unit name follows.
std::uint8_t ReadSiPrefix(const char16_t **cursor)
{
    const char16_t c = **cursor;
    for (int i = 0; c && i < UnitPrefixCount; ++i) {
        if (UnitPrefixLetters[i] == c) {
            ++*cursor;
            return static_cast<std::uint8_t>(i);
        }
    }
    return NoUnitPrefix;
}

TDimensions ItemDimensions(const TUnitItem *items, int count, TBcdReal *factor)
{
    int sum[DimensionCount] = {};
    if (factor)
        *factor = RealOne;
    for (int i = 0; i < count; ++i) {
        const TUnitDef *row = Row(items[i].unit);
        if (!row)
            return DimensionsInvalid;
        const int e = items[i].exponent;
        // For km with exponent 2 this adds 3 * 2 = 6, and the row's factor 1 leaves 1E6.
        if (factor && items[i].prefix < UnitPrefixCount)
            factor->exponent += g_unitPrefixes[items[i].prefix].power * e;
        for (int k = 0; k < DimensionCount; ++k) {
            sum[k] += DimensionExponent(row->dimension, k) * e;
            // The check runs after each item, so items that would cancel later still fail once a
            // running sum leaves the range.
            if (sum[k] < -127 || sum[k] > 127)
                return DimensionsInvalid;
        }
        if (factor) {
            TBcdReal scaled;
            PowerOfFactor(&row->factor, e, &scaled);
            MulReal(factor, &scaled, factor);
        }
    }
    return Dim(sum[0], sum[1], sum[2], sum[3], sum[4], sum[5], sum[6], sum[7]);
}

// An object that is not a unit counts as dimension 0 with factor 1.
TDimensions UnitDimensions(const TVexaObj *unit, TBcdReal *factor)
{
    if (!IsObjectOfType(unit, ObjUnit))
        return ItemDimensions(nullptr, 0, factor);
    return ItemDimensions(UnitItems(unit), UnitItemCount(unit), factor);
}

TErrorCode CompareUnitDimensions(const TVexaObj *a, const TVexaObj *b, TBcdReal *ratio)
{
    TBcdReal fa, fb;
    const TDimensions da = UnitDimensions(a, &fa);
    const TDimensions db = UnitDimensions(b, &fb);
    if (da == DimensionsInvalid || db == DimensionsInvalid)
        return ErrOverflow;
    if (da != db)
        return ErrInconsistentUnits;
    // A value in b times the ratio is the value in a: for a in km and b in mile it is 1.609344E3 /
    // 1E3 = 1.609344. Zero offsets are not included, so K against °C gives 1.
    return DivReal(&fb, &fa, ratio);
}

bool IsTemperatureUnit(const TVexaObj *obj)
{
    if (!IsObjectOfType(obj, ObjUnit))
        return false;
    const TUnitItem *items = UnitItems(obj);
    for (int i = 0; i < UnitItemCount(obj); ++i) {
        const TUnitDef *row = Row(items[i].unit);
        if (row && row->name[0] == u'°' && (row->name[1] == u'C' || row->name[1] == u'F'))
            return true;
    }
    return false;
}

// Each round takes the unit that, multiplied or divided out, lowers the weight most, and the
// strict comparison leaves ties to the earlier row. For Dim(1, -1) the first round picks m with
// step 1 and leaves Dim(0, -1), and the second picks s with step -1. The weight falls every round,
// so the loop ends. The caller's items array needs room for UnitItemsMax entries.
void SimplifyUnit(TDimensions d, TUnitItem *items, int *count)
{
    *count = 0;
    while (d != 0) {
        int best = DimensionWeight(d);
        int chosen = -1, step = 0;
        TDimensions rest = d;
        for (int r = 0; r < UnitTableCount; ++r) {
            const TUnitDef &row = g_unitTable[r];
            if (!(row.flags & UnitCoherent))
                continue;
            const TDimensions e1 = SubDimensions(d, row.dimension);
            if (DimensionWeight(e1) < best) {
                best = DimensionWeight(e1);
                chosen = r, step = 1, rest = e1;
                if (e1 == 0)
                    break;
            }
            const TDimensions e2 = AddDimensions(d, row.dimension);
            if (DimensionWeight(e2) < best) {
                best = DimensionWeight(e2);
                chosen = r, step = -1, rest = e2;
                if (e2 == 0)
                    break;
            }
        }
        if (chosen < 0)
            return;  // cannot happen: every base unit is a candidate
        // A unit chosen again changes the exponent of its item: Dim(2) takes m twice and gives one
        // item with exponent 2.
        int i = 0;
        while (i < *count && items[i].unit != chosen)
            ++i;
        if (i < *count) {
            items[i].exponent = static_cast<std::int8_t>(items[i].exponent + step);
        } else {
            if (*count == UnitItemsMax)
                return;
            items[(*count)++] = {NoUnitPrefix, static_cast<std::uint8_t>(chosen), static_cast<std::int8_t>(step)};
        }
        d = rest;
    }
}

char16_t *UnitItemText(const TUnitItem &item, char16_t *out, int room)
{
    char16_t *end = out + room;
    if (room < 1)
        return nullptr;
    *out = 0;
    if (item.prefix < UnitPrefixCount && !PutChar(out, end, UnitPrefixLetters[item.prefix]))
        return nullptr;
    const TUnitDef *row = Row(item.unit);
    const char16_t *name = row ? row->name : u"";
    int n = 0;
    while (name[n])
        ++n;
    if (!Put(out, end, name, n))
        return nullptr;
    const int e = item.exponent < 0 ? -item.exponent : item.exponent;
    if (e == 2)
        return PutChar(out, end, u'²') ? out : nullptr;
    if (e > 2) {
        // The digits come out last first, and the largest magnitude, 128, needs three.
        char16_t digits[4];
        int k = 0;
        for (int v = e; v; v /= 10)
            digits[k++] = static_cast<char16_t>(u'0' + v % 10);
        std::reverse(digits, digits + k);
        if (!PutChar(out, end, u'^') || !Put(out, end, digits, k))
            return nullptr;
    }
    return out;
}

char16_t *UnitText(const TUnitItem *items, int itemBytes, char16_t *out, int room)
{
    char16_t *end = out + room;
    if (room < 1)
        return nullptr;
    *out = 0;
    const int count = itemBytes / 3;
    int positive = 0, negative = 0;
    for (int i = 0; i < count; ++i)
        (items[i].exponent > 0 ? positive : negative) += 1;
    // One item with exponent 1 stands bare, as in km; others are enclosed, as in (m/s), (1/s) or
    // ((kg*m)/s²).
    const bool enclose = count > 1 || (count == 1 && items[0].exponent != 1);
    const bool encloseNumerator = positive >= 2 && negative > 0;
    if (enclose && !PutChar(out, end, u'('))
        return nullptr;
    if (positive == 0) {
        if (!PutChar(out, end, u'1'))
            return nullptr;
    } else if ((encloseNumerator && !PutChar(out, end, u'(')) || !PutItems(items, count, true, out, end) ||
               (encloseNumerator && !PutChar(out, end, u')'))) {
        return nullptr;
    }
    if (negative > 0) {
        const bool encloseDenominator = negative >= 2;
        if (!PutChar(out, end, u'/') || (encloseDenominator && !PutChar(out, end, u'(')) ||
            !PutItems(items, count, false, out, end) || (encloseDenominator && !PutChar(out, end, u')')))
            return nullptr;
    }
    if (enclose && !PutChar(out, end, u')'))
        return nullptr;
    return out;
}

// The text is written into a scratch buffer to measure it; 0 is the answer when it does not fit.
int UnitTextLength(const TUnitItem *items, int itemBytes)
{
    char16_t text[2048];
    const char16_t *end = UnitText(items, std::min(itemBytes, 3 * UnitItemsMax), text, 2048);
    return end ? static_cast<int>(end - text) : 0;
}
