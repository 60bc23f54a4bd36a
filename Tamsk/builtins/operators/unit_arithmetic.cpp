/*
 * Computes with values that carry units by splitting each operation into a unit half, done here on
 * the item lists, and a value half, handed to EvaluateCallNode as an operator call on the plain
 * values. That function returns true when its answer must go straight back to the caller, and
 * false once the evaluated value is there to be joined with the unit. A routine therefore runs its
 * checks and its item work again on the second call, while the helper nodes for conversions are
 * built only on the first. Temperatures are refused throughout with error 24. CompareUnitValues
 * stands apart: it reads both values directly and asks for no evaluation.
 */
#include "Tamsk/builtins/operators/unit_arithmetic.h"

#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <cstdlib>

namespace {

// Item exponents are stored in an int8_t. The symmetric limit leaves out -128, whose negation
// would not fit when a quotient or reciprocal flips the sign.
constexpr int kExponentLimit = 127;

struct TItemRun {
    // Twice the limit, so that a merge of two full operands with no unit in common can be written
    // out before its count is checked.
    TUnitItem items[2 * UnitItemsMax];
    int count = 0;
    int Bytes() const { return 3 * count; }
};

const TUnitItem *ItemsOf(const TVexaObj *unit) { return UnitItems(unit); }

TVexaObj *ValueOf(const TVexaObj *unit) { return As<TUnitObj>(unit)->value; }

// An operand of the routine is a temperature: args[0] always, args[1]
// whenever there are two.
bool HasTemperature(TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    return IsTemperatureUnit(in[0]) || (in.Count() != 1 && IsTemperatureUnit(in[1]));
}

int PrefixPower(const TUnitItem &item)
{
    // An index at or past the end of the prefix table counts as no prefix, that is 10^0.
    return item.prefix < UnitPrefixCount ? g_unitPrefixes[item.prefix].power : 0;
}

// A new real 10^c.
TVexaObj *PowerOfTen(int c)
{
    TBcdReal ten = RealOne;
    // The exponent is decimal, so a one with exponent -3 is 0.001.
    ten.exponent = c;
    return NewRealObject(&ten, 0, false);
}

TVexaObj *NewReal(const TBcdReal *value) { return NewRealObject(value, 0, false); }

// Builds the result from the evaluated value: the given items and text.
TVexaObj *WithUnit(TVexaObj *value, const char16_t *text, int t, const TUnitItem *items, int itemBytes)
{
    return NewUnitObject(text, t, items, itemBytes, value);
}

// The merged items of a product or quotient, and the power of ten that the
// value takes for prefixes that met; a failure code otherwise.
TErrorCode MergeItems(const TVexaObj *a, const TVexaObj *b, bool divide, TItemRun *out, int *correction)
{
    const int na = UnitItemCount(a), nb = UnitItemCount(b);
    // Marks the items of b already merged into an item of a. Each is used once, even if a lists
    // the same unit twice, and the unmarked ones are appended at the end.
    bool consumed[UnitItemsMax] = {};
    *correction = 0;
    out->count = 0;
    for (int i = 0; i < na; ++i) {
        TUnitItem item = ItemsOf(a)[i];
        int exponent = item.exponent;
        for (int j = 0; j < nb; ++j) {
            const TUnitItem &other = ItemsOf(b)[j];
            if (consumed[j] || other.unit != item.unit)
                continue;
            exponent += divide ? -other.exponent : other.exponent;
            // Tested before the sum is narrowed to int8_t below, where a larger one would wrap.
            if (exponent < -kExponentLimit || exponent > kExponentLimit)
                return ErrOverflow;
            // The merged item keeps a's prefix, so b's prefix is moved into the value. For km
            // times m the difference is 0 - 3 and the correction -3: 2 km * 3 m is 6 * 0.001 km^2.
            // For km over m it is +3, a factor of 1000.
            const int difference = PrefixPower(other) - PrefixPower(item);
            *correction += (divide ? -difference : difference) * other.exponent;
            consumed[j] = true;
        }
        // A unit that cancels stays in the run with exponent 0.
        item.exponent = static_cast<std::int8_t>(exponent);
        out->items[out->count++] = item;
    }
    for (int j = 0; j < nb; ++j) {
        if (consumed[j])
            continue;
        TUnitItem item = ItemsOf(b)[j];
        if (divide)
            item.exponent = static_cast<std::int8_t>(-item.exponent);
        out->items[out->count++] = item;
    }
    return out->count > UnitItemsMax ? ErrInsufficientMemory : ErrNone;
}

// The items raised to a real exponent. Whole exponents multiply each item's
// (error 3 out of range); 0.5 halves even ones (error 24 for an odd one);
// any other exponent is accepted only where every product is whole and in
// range (else error 24), so the unit always matches the value.
TErrorCode PowerItems(const TVexaObj *unit, const TBcdReal *exponent, TItemRun *out)
{
    const bool whole = IsIntegerReal(exponent);
    const bool half = EqualReal(exponent, &RealHalf);
    out->count = 0;
    for (int i = 0; i < UnitItemCount(unit); ++i) {
        TUnitItem item = ItemsOf(unit)[i];
        TBcdReal e{}, product{};
        IntToReal(item.exponent, &e);
        MulReal(&e, exponent, &product);
        if (half && item.exponent % 2 != 0)
            return ErrInvalidInput;
        // An exponent of 1.5 turns an item's 2 into 3 and is accepted; an item's 1 would become
        // 1.5 and is refused.
        if (!whole && !half && !IsIntegerReal(&product))
            return ErrInvalidInput;
        // A decimal exponent below 3 means a magnitude under 1000, so the conversion to an integer
        // is tried only on values that fit it.
        const bool inRange = IsFiniteReal(&product) && product.exponent < 3 &&
                             RealToInt32(&product) >= -kExponentLimit && RealToInt32(&product) <= kExponentLimit;
        if (!inRange)
            return whole ? ErrOverflow : ErrInvalidInput;
        item.exponent = static_cast<std::int8_t>(RealToInt32(&product));
        out->items[out->count++] = item;
    }
    return ErrNone;
}


} // namespace

// Evaluates a + ratio * b and keeps a's items and text, ratio being the factor from b's unit to
// a's. 1 km + 500 m has the ratio 0.001 and gives 1 + 0.5 = 1.5 km. Units of different dimensions
// end with the status of CompareUnitDimensions.
TVexaObj *UnitSum(TVexaObj **args, int argc, bool subtract)
{
    if (HasTemperature(args, argc))
        return ErrorObject(ErrInvalidInput);
    TVexaObj *a = args[0], *b = args[1];
    TBcdReal ratio{};
    const TErrorCode status = CompareUnitDimensions(a, b, &ratio);
    if (!IsMathOk(status))
        return StatusObject(status);
    TVexaObj *converted = nullptr;
    if (!IsHandlerReentry(args, argc)) {
        // Subtraction negates the ratio, so one addition node serves both signs: 1 km - 500 m is
        // evaluated as 1 + (-0.001 * 500).
        if (subtract)
            NegReal(&ratio, &ratio);
        converted = NewCallNode2(BuiltinAt(RowMultiply), NewReal(&ratio), ValueOf(b));
    }
    TVexaObj *value = nullptr;
    if (EvaluateCallNode(BuiltinAt(RowAdd), ValueOf(a), converted, args, argc, &value))
        return value;
    return WithUnit(value, UnitObjectText(a), UnitObjectTextLength(a), ItemsOf(a), UnitItemBytes(a));
}

TVexaObj *UnitProduct(TVexaObj **args, int argc, bool divide)
{
    if (HasTemperature(args, argc))
        return ErrorObject(ErrInvalidInput);
    TVexaObj *a = args[0], *b = args[1];
    TItemRun run;
    int correction = 0;
    const TErrorCode status = MergeItems(a, b, divide, &run, &correction);
    if (status != ErrNone)
        return ErrorObject(status);
    TVexaObj *left = ValueOf(a);
    // The factor goes in with the first request only; on the second call the evaluated value
    // already contains it.
    if (!IsHandlerReentry(args, argc) && correction != 0)
        left = NewCallNode2(BuiltinAt(RowMultiply), left, PowerOfTen(correction));
    TVexaObj *value = nullptr;
    if (EvaluateCallNode(BuiltinAt(divide ? RowDivide : RowMultiply), left, ValueOf(b), args, argc, &value))
        return value;
    // The items have changed, so neither operand's text fits the result and none is passed.
    return WithUnit(value, nullptr, 0, run.items, run.Bytes());
}

// The unit is unchanged, so its items and text are carried over. The unit's value always goes on
// the left, so 3 * (2 m) is evaluated as 2 * 3; with divide the unit must therefore be args[0],
// the other case being ScalarOverUnit's.
TVexaObj *UnitTimesScalar(TVexaObj **args, int argc, bool divide)
{
    if (HasTemperature(args, argc))
        return ErrorObject(ErrInvalidInput);
    TVexaObj *a = args[0], *b = args[1];
    const bool unitLeft = IsObjectOfType(a, ObjUnit);
    TVexaObj *unit = unitLeft ? a : b;
    TVexaObj *other = unitLeft ? b : a;
    TVexaObj *value = nullptr;
    if (EvaluateCallNode(BuiltinAt(divide ? RowDivide : RowMultiply), ValueOf(unit), other, args, argc, &value))
        return value;
    return WithUnit(value, UnitObjectText(unit), UnitObjectTextLength(unit), ItemsOf(unit), UnitItemBytes(unit));
}

TVexaObj *ScalarOverUnit(TVexaObj **args, int argc)
{
    if (HasTemperature(args, argc))
        return ErrorObject(ErrInvalidInput);
    TVexaObj *reciprocal = nullptr;
    if (!IsHandlerReentry(args, argc))
        reciprocal = NewCallNode(BuiltinAt(RowInverse), &args[1], 1);
    TVexaObj *value = nullptr;
    // The returned flag is not needed: the inverse and the product attach the unit while they are
    // evaluated, so on either call the value is handed back as it is.
    EvaluateCallNode(BuiltinAt(RowMultiply), args[0], reciprocal, args, argc, &value);
    return value;
}

TVexaObj *UnitReciprocal(TVexaObj **args, int argc)
{
    if (HasTemperature(args, argc))
        return ErrorObject(ErrInvalidInput);
    TVexaObj *a = args[0];
    TItemRun run;
    for (int i = 0; i < UnitItemCount(a); ++i) {
        run.items[i] = ItemsOf(a)[i];
        run.items[i].exponent = static_cast<std::int8_t>(-run.items[i].exponent);
    }
    run.count = UnitItemCount(a);
    TVexaObj *value = nullptr;
    // The inverse takes one operand, hence the null for the second.
    if (EvaluateCallNode(BuiltinAt(RowInverse), ValueOf(a), nullptr, args, argc, &value))
        return value;
    return WithUnit(value, nullptr, 0, run.items, run.Bytes());
}

TVexaObj *UnitPower(TVexaObj **args, int argc, bool half)
{
    if (HasTemperature(args, argc))
        return ErrorObject(ErrInvalidInput);
    TVexaObj *a = args[0];
    TBcdReal exponent = half ? RealHalf : *SmallIntegerReals[12];
    TVexaObj *power = nullptr;
    if (argc == 2) {
        // Only a real object is accepted as exponent; an integer object gives a type error.
        if (!IsObjectOfType(args[1], ObjReal))
            return ErrorObject(ErrBadArgumentType);
        RealObjectValue(args[1], &exponent);
        power = args[1];
    }
    TItemRun run;
    // The items are raised before the value is evaluated, so an exponent that the unit cannot take
    // fails without any evaluation.
    const TErrorCode status = PowerItems(a, &exponent, &run);
    if (status != ErrNone)
        return ErrorObject(status);
    if (!power && !IsHandlerReentry(args, argc))
        power = NewReal(&exponent);
    TVexaObj *value = nullptr;
    if (EvaluateCallNode(BuiltinAt(RowPower), ValueOf(a), power, args, argc, &value))
        return value;
    return WithUnit(value, nullptr, 0, run.items, run.Bytes());
}

// The checks run in a fixed order: a temperature gives error 24, then a value that is not real
// gives 47, then units of different dimensions give their status. 1 km against 500 m compares 1
// with 500 * 0.001 = 0.5 and answers 0, greater.
int CompareUnitValues(const TVexaObj *a, const TVexaObj *b)
{
    if (IsTemperatureUnit(a) || IsTemperatureUnit(b))
        return ErrInvalidInput;
    TBcdReal x{}, y{}, ratio{}, converted{};
    if (!GetRealValue(ValueOf(a), &x) || !GetRealValue(ValueOf(b), &y))
        return ErrBadArgumentType;
    const TErrorCode status = CompareUnitDimensions(a, b, &ratio);
    if (!IsMathOk(status))
        return status;
    // The converted value is rounded before the comparison, so equality is judged on the rounded
    // number.
    MulRealRounded(&y, &ratio, &converted);
    if (LessReal(&x, &converted))
        return -2;
    return EqualReal(&x, &converted) ? -1 : 0;
}
