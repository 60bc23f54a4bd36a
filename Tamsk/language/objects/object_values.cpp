/*
 * Reads numbers out of calculator objects. GetRealValue and GetComplexValue branch on the object
 * type, while GetInt64Value and GetIntValue take integer objects directly and send other types
 * through GetRealValue first. A null object, or one whose type is not a number, answers false. The
 * two helpers at the end round and subtract plain BCD reals.
 */
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <cstdlib>
#include <limits>

namespace {

void IntegerToReal(const TVexaObj *integer, bool alwaysSigned, TBcdReal *out)
{
    const std::uint64_t raw = As<TIntegerObj>(integer)->value;
    // Bit 63 counts as a sign for a negative width, or for any width when alwaysSigned is set.
    // With width 64 and all bits set, GetRealValue therefore reads about 1.8E19, but
    // GetComplexValue reads -1.
    if ((alwaysSigned || IntegerWidth(integer) < 0) && (raw >> 63))
        Int64ToReal(static_cast<std::int64_t>(raw), out);
    else
        UInt64ToReal(raw, out);
}

bool HasZeroImaginary(const TVexaObj *complex)
{
    const TBcdReal &im = As<TComplexObj>(complex)->im;
    // The first digit of a normalized mantissa lies in the upper half, so testing bits 32 and up
    // is enough to find a zero.
    return im.kind == KindPositive && (im.mantissa >> 32) == 0;
}

} // namespace

bool GetRealValue(const TVexaObj *obj, TBcdReal *out)
{
    if (!obj)
        return false;
    switch (ObjectType(obj)) {
    case ObjReal:
        if (out)
            RealObjectValue(obj, out);
        return true;
    case ObjInteger:
        if (out)
            IntegerToReal(obj, false, out);
        return true;
    case ObjComplex:
        if (!HasZeroImaginary(obj))
            return false;
        if (out) {
            TBcdComplex z;
            ComplexObjectValue(obj, &z);
            *out = z.re;
        }
        return true;
    default:
        return false;
    }
}

bool GetInt64Value(const TVexaObj *obj, std::int64_t *out, bool force)
{
    if (!obj)
        return false;
    if (ObjectType(obj) == ObjInteger) {
        if (out)
            *out = static_cast<std::int64_t>(As<TIntegerObj>(obj)->value);
        return true;
    }
    TBcdReal value;
    if (!GetRealValue(obj, &value) || (!force && !IsIntegerReal(&value)))
        return false;
    const std::int64_t n = RealToInt64(&value);
    // The largest int64 is taken as the mark of a failed conversion, and out stays untouched.
    if (n == std::numeric_limits<std::int64_t>::max())
        return false;
    if (out)
        *out = n;
    return true;
}

bool GetIntValue(const TVexaObj *obj, std::int32_t *out, bool force)
{
    if (!obj)
        return false;
    if (ObjectType(obj) == ObjInteger) {
        const auto raw = static_cast<std::int64_t>(As<TIntegerObj>(obj)->value);
        if (!out)
            return true;
        // Negating in unsigned arithmetic keeps the smallest int64 from overflowing: its magnitude
        // becomes 2^63.
        const std::uint64_t magnitude = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
        *out = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
        // Out already holds the low 32 bits when this answers false, as for 2147483647, one above
        // the limit.
        return magnitude <= 0x7FFFFFFEu;
    }
    TBcdReal value;
    if (!GetRealValue(obj, &value))
        return false;
    if (!out)
        return force || IsIntegerReal(&value);
    const std::int32_t n = RealToInt32(&value);
    *out = n;
    return n != std::numeric_limits<std::int32_t>::max() && n != std::numeric_limits<std::int32_t>::min();
}

bool GetComplexValue(const TVexaObj *obj, TBcdComplex *out)
{
    if (!obj)
        return false;
    switch (ObjectType(obj)) {
    case ObjReal:
    case ObjInteger:
        if (out) {
            if (ObjectType(obj) == ObjReal)
                RealObjectValue(obj, &out->re);
            else
                IntegerToReal(obj, true, &out->re);
            out->im = RealZero;
        }
        return true;
    case ObjComplex:
        if (out)
            ComplexObjectValue(obj, out);
        return true;
    default:
        return false;
    }
}

TErrorCode RoundRealCopy(const TBcdReal *x, TBcdReal *out)
{
    *out = *x;
    // The copy is rounded in place, so x and out may be the same real.
    return RoundReal12(ErrNone, out, false);
}

TErrorCode RealSub(const TBcdReal *x, const TBcdReal *y, TBcdReal *out) { return AddReal(x, y, out, true); }
