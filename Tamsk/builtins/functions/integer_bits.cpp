/*
 * Implements the integer-object functions on plain 64-bit patterns: WholeNumber or GetInt64Value
 * reads an operand, the work is done in unsigned arithmetic, and the result is wrapped again as an
 * integer or a real. A negative width marks a signed integer and a positive one an unsigned
 * integer, which decides how right shifts fill and how a pattern converts to a real. The two shift
 * handlers share Shift, and the three combining handlers share BitCombination, which can also hand
 * a call over to the list-mapping record of the same name and be re-entered for its result.
 * Integer operands pass on their width and base where the function does not set them, while reals
 * fall back on Home Bits and base 0 when they become integers.
 */
#include "Tamsk/builtins/functions/integer_bits.h"

#include "Tamsk/builtins/core/call_modes.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/operators/logical_operators.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <limits>
#include <string_view>

namespace {

// Bits 0 to 38 set, 549755813887; BitNotHandler cuts the complement of a real down to these.
constexpr std::uint64_t kLow39Bits = (std::uint64_t{1} << 39) - 1;

bool IsInteger(const TVexaObj *obj) { return obj && ObjectType(obj) == ObjInteger; }

// Casts without a check, so call it only after IsInteger has accepted obj.
std::uint64_t IntegerValue(const TVexaObj *obj) { return As<TIntegerObj>(obj)->value; }

// The whole-number operand: an integer's 64-bit value, or an integral real
// within the 64-bit range as its two's-complement pattern.
bool WholeNumber(const TVexaObj *obj, std::uint64_t *out)
{
    if (IsInteger(obj)) {
        *out = IntegerValue(obj);
        return true;
    }
    TBcdReal x;
    // A null object, a non-numeric one and a real with a fraction all fail here.
    if (!obj || !GetRealValue(obj, &x) || !IsIntegerReal(&x))
        return false;
    // The largest int64 counts as out of range, so a real of exactly 2^63 - 1 is refused as well.
    // A negative value keeps its pattern: -1 becomes 64 one bits.
    const std::int64_t n = RealToInt64(&x);
    if (n == std::numeric_limits<std::int64_t>::max())
        return false;
    *out = static_cast<std::uint64_t>(n);
    return true;
}

// Accepts -63 to -1 for signed widths and 1 to 64 for unsigned ones.
bool ValidWidth(std::int32_t w) { return w != 0 && w >= -63 && w <= 64; }

// Reads the pattern as non-negative, so one with bit 63 set becomes a real of 2^63 or more.
TVexaObj *UnsignedReal(std::uint64_t value)
{
    TBcdReal r;
    UInt64ToReal(value, &r);
    return NewRealObject(&r, 0, false);
}

TVexaObj *SignedReal(std::int64_t value)
{
    TBcdReal r;
    Int64ToReal(value, &r);
    return NewRealObject(&r, 0, false);
}

TVexaObj *Shift(bool leftward, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    std::uint64_t x = 0;
    if (in.Count() < 1 || in.Count() > 2 || !WholeNumber(in[0], &x))
        return ErrorObject(ErrBadArgumentType);
    // With no second argument the shift is by one place.
    std::int64_t n = 1;
    if (in.Count() == 2 && !GetInt64Value(in[1], &n, false))
        return ErrorObject(ErrBadArgumentType);
    // A positive count goes the built-in's way, the others the other way.
    const bool left = n > 0 ? leftward : !leftward;
    // Negating in unsigned arithmetic keeps the lowest int64 from overflowing: it gives a count of
    // 2^63. A count of 0 also lands on the reversed side, where shifting by 0 places leaves the
    // value as it was.
    const std::uint64_t count = n > 0 ? static_cast<std::uint64_t>(n) : 0 - static_cast<std::uint64_t>(n);
    const TVexaObj *a = in[0];
    // An integer keeps its width and base, and a negative width makes a right shift copy the sign
    // bit.
    if (IsInteger(a)) {
        const int width = IntegerWidth(a);
        return NewInteger(ShiftBits(x, count, left, width < 0), width, IntegerBase(a));
    }
    // The pattern of a real is shifted with zeros coming in and read back as unsigned.
    return UnsignedReal(ShiftBits(x, count, left, false));
}

// The record of the same name that maps over lists.
const TBuiltinDesc *MappingRecord(const TBuiltinDesc *desc)
{
    // Goes from the last row down to row 0, so the last match in the table wins. Names are
    // compared by content, and a null desc or a null name matches nothing.
    for (int row = BuiltinTableSize; row-- > 0;) {
        const TBuiltinDesc &d = g_builtinTable[row];
        if ((d.flags & BuiltinMapsLists) && d.name && desc && desc->name &&
            std::u16string_view(d.name) == std::u16string_view(desc->name))
            return &d;
    }
    return nullptr;
}

std::uint64_t Combine(TBitOperation op, std::uint64_t a, std::uint64_t b)
{
    switch (op) {
    case TBitOperation::And: return a & b;
    case TBitOperation::Or: return a | b;
    case TBitOperation::Xor: return a ^ b;
    }
    // Reached only by a value outside the three operations; the left operand then passes through
    // unchanged.
    return a;
}

TVexaObj *BitCombination(TBitOperation op, const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    const int n = in.Count();
    TVexaObj *out = nullptr;
    // This must come before the argument checks: on re-entry the call only collects the result of
    // the mapping call started further down.
    if (IsHandlerReentry(args, argc)) {
        FetchUnitArg(args, argc, &out, nullptr);
        return out;
    }
    if (n < 1)
        return ErrorObject(ErrBadArgumentCount);
    bool anyList = false;
    for (int i = 0; i < n; ++i)
        anyList = anyList || ObjectType(in[i]) == ObjList;
    // A list among several arguments goes to the mapping record. A list that is the only argument
    // is not mapped; its items are combined into one value below.
    if (n >= 2 && anyList) {
        const TBuiltinDesc *mapping = MappingRecord(desc);
        // If the record found were desc itself, the new call would come straight back here, so
        // that case is an error.
        if (!mapping || mapping == desc)
            return ErrorObject(ErrBadArgumentType);
        FetchUnitArg(args, argc, &out, NewCallNode(mapping, args, n));
        return out;
    }
    // The first operand selects the string branch, and the others must then be strings too. A
    // single string is returned as it is.
    if (ObjectType(in[0]) == ObjString) {
        for (int i = 0; i < n; ++i)
            if (ObjectType(in[i]) != ObjString)
                return ErrorObject(ErrBadArgumentType);
        if (n == 1)
            return in[0];
        TVexaObj *combined = StringBitOperation(args, n, op);
        return combined ? combined : ErrorObject(ErrInsufficientMemory);
    }
    // From here on the operands are either the arguments themselves or the items of the one list,
    // so the loop below serves both forms.
    TVexaObj *const *operands = args;
    int count = n;
    if (n == 1 && ObjectType(in[0]) == ObjList) {
        operands = ListItems(in[0]);
        count = ListCount(in[0]);
        // An empty list has no first operand to start from.
        if (count == 0)
            return ErrorObject(ErrInvalidInput);
    }
    // The first operand seeds the result and the rest are folded in from left to right. For an
    // exclusive or of 12, 10 and 3, 12 with 10 gives 6, and 6 with 3 gives 5.
    std::int64_t value = 0;
    if (!GetInt64Value(operands[0], &value, false))
        return ErrorObject(ErrBadArgumentType);
    std::uint64_t result = static_cast<std::uint64_t>(value);
    for (int i = 1; i < count; ++i) {
        if (!GetInt64Value(operands[i], &value, false))
            return ErrorObject(ErrBadArgumentType);
        result = Combine(op, result, static_cast<std::uint64_t>(value));
    }
    // The first operand also decides the type of the result: an integer passes on its form,
    // anything else yields an unsigned real.
    if (IsInteger(operands[0]))
        return NewIntegerLike(result, operands[0]);
    return UnsignedReal(result);
}

} // namespace

std::uint64_t ShiftBits(std::uint64_t value, std::uint64_t count, bool left, bool arithmetic)
{
    // The sign is bit 63 of the pattern, whatever width the object has.
    const bool negative = arithmetic && (value >> 63) != 0;
    // C++ leaves a shift of a 64-bit value by 64 or more places undefined, so those counts are
    // answered here.
    if (count >= 64)
        return !left && negative ? ~std::uint64_t{0} : 0;
    if (left)
        return value << count;
    // Shifting the complement brings in zeros, which the outer complement turns into ones. For -8
    // by one place, the complement 7 becomes 3, and complementing again gives -4.
    if (negative)
        return ~(~value >> count);
    return value >> count;
}

TVexaObj *BitShiftLeftHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Shift(true, args, argc); }
TVexaObj *BitShiftRightHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Shift(false, args, argc); }

TVexaObj *GetBaseHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1 || !IsInteger(in[0]))
        return ErrorObject(ErrInvalidInput);
    // The base is itself returned as an integer object, with the Home Bits width and base 0.
    return NewInteger(static_cast<std::uint64_t>(IntegerBase(in[0])), HomeBitsNow(), 0);
}

TVexaObj *SetBaseHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    std::uint64_t x = 0;
    if (in.Count() < 1 || in.Count() > 2 || !WholeNumber(in[0], &x))
        return ErrorObject(ErrInvalidInput);
    // Only the base changes for an integer, while a real has no width yet and takes Home Bits.
    // Without a second argument the base becomes 0.
    const int width = IsInteger(in[0]) ? IntegerWidth(in[0]) : HomeBitsNow();
    std::int32_t base = 0;
    if (in.Count() == 2 && (!GetIntValue(in[1], &base, false) || base < 0 || base > 4))
        return ErrorObject(ErrInvalidInput);
    return NewInteger(x, width, base);
}

TVexaObj *GetBitsHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1 || !IsInteger(in[0]))
        return ErrorObject(ErrInvalidInput);
    // Returned as a signed real because the width may be negative, for example -32.
    return SignedReal(IntegerWidth(in[0]));
}

TVexaObj *SetBitsHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    std::uint64_t x = 0;
    if (in.Count() < 1 || in.Count() > 2 || !WholeNumber(in[0], &x))
        return ErrorObject(ErrInvalidInput);
    std::int32_t width = HomeBitsNow();
    if (in.Count() == 2 && !GetIntValue(in[1], &width, false))
        return ErrorObject(ErrInvalidInput);
    // Tested after the optional argument is read, so the Home Bits default passes through the same
    // check as an explicit width.
    if (!ValidWidth(width))
        return ErrorObject(ErrInvalidInput);
    return NewInteger(x, width, IsInteger(in[0]) ? IntegerBase(in[0]) : 0);
}

TVexaObj *BaseToRealHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    std::uint64_t x = 0;
    if (in.Count() != 1 || !WholeNumber(in[0], &x))
        return ErrorObject(ErrInvalidInput);
    // Only an integer of negative width with bit 63 set reads as negative: 64 one bits give
    // 18446744073709551615 at width 64 but -1 at width -32. A real came in through a signed
    // conversion, so it must go back through one to keep its value.
    if (IsInteger(in[0]) && !(IntegerWidth(in[0]) < 0 && (x >> 63) != 0))
        return UnsignedReal(x);
    return SignedReal(static_cast<std::int64_t>(x));
}

TVexaObj *RealToBaseHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    std::uint64_t x = 0;
    if (in.Count() < 1 || in.Count() > 3 || !WholeNumber(in[0], &x))
        return ErrorObject(ErrInvalidInput);
    // Both defaults stay in force unless the matching argument is given; with three arguments the
    // width is still checked before the base.
    std::int32_t width = HomeBitsNow(), base = 0;
    if (in.Count() >= 2 && (!GetIntValue(in[1], &width, false) || !ValidWidth(width)))
        return ErrorObject(ErrInvalidInput);
    if (in.Count() == 3 && (!GetIntValue(in[2], &base, false) || base < 0 || base > 4))
        return ErrorObject(ErrInvalidInput);
    return NewInteger(x, width, base);
}

TVexaObj *BitAndHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    // desc is handed on because the list case looks up the mapping record by its name.
    return BitCombination(TBitOperation::And, desc, args, argc);
}
TVexaObj *BitOrHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return BitCombination(TBitOperation::Or, desc, args, argc);
}
TVexaObj *BitXorHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return BitCombination(TBitOperation::Xor, desc, args, argc);
}

TVexaObj *BitNotHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1)
        return ErrorObject(ErrBadArgumentCount);
    TVexaObj *a = in[0];
    // Strings are left to the logical NOT handler, which gets the original arguments.
    if (ObjectType(a) == ObjString)
        return NotHandler(desc, args, argc);
    std::int64_t value = 0;
    if (!GetInt64Value(a, &value, false))
        return ErrorObject(ErrBadArgumentType);
    const std::uint64_t complement = ~static_cast<std::uint64_t>(value);
    if (IsInteger(a))
        return NewIntegerLike(complement, a);
    // A real has no width to limit the complement, so only the low 39 bits are kept: 5 gives
    // 549755813882.
    return UnsignedReal(complement & kLow39Bits);
}
