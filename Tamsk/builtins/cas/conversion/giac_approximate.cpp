// The numeric value of a CAS answer without evaluating what it holds.
#include "Tamsk/builtins/cas/conversion/giac_approximate.h"

#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/guards/numbers/cas_big_integer_guard.h"
#include "Tamsk/builtins/cas/guards/time/giac_stack.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace casbind {

namespace {

// Parts are approximated to this depth; deeper ones are kept as they are.
constexpr int kDepthLimit = 64;

bool IsPlainNumber(const giac::gen &g)
{
    return g.type == giac::_INT_ || g.type == giac::_DOUBLE_ || g.type == giac::_ZINT || g.type == giac::_REAL ||
           g.type == giac::_FLOAT_;
}

// A complex number whose parts are plain numbers.
bool IsPlainComplex(const giac::gen &g)
{
    return g.type == giac::_CPLX && IsPlainNumber(g._CPLXptr[0]) && IsPlainNumber(g._CPLXptr[1]);
}

bool IsPlainFraction(const giac::gen &g)
{
    return g.type == giac::_FRAC && (IsPlainNumber(g._FRACptr->num) || IsPlainComplex(g._FRACptr->num)) &&
           (IsPlainNumber(g._FRACptr->den) || IsPlainComplex(g._FRACptr->den));
}

bool IsNumber(const giac::gen &g)
{
    if (IsPlainNumber(g) || IsPlainFraction(g))
        return true;
    if (g.type != giac::_CPLX)
        return false;
    for (const giac::gen *part : {&g._CPLXptr[0], &g._CPLXptr[1]})
        if (!IsPlainNumber(*part) && !IsPlainFraction(*part))
            return false;
    return true;
}

bool IsConstant(const giac::gen &g)
{
    if (g.type != giac::_IDNT)
        return false;
    const char *name = g._IDNTptr->id_name;
    return std::strcmp(name, "pi") == 0 || std::strcmp(name, "euler_gamma") == 0 ||
           std::strcmp(name, "infinity") == 0;
}

// The functions whose numeric value of numbers is arithmetic and nothing
// else.
bool IsMathematical(const giac::unary_function_ptr &f)
{
    static const giac::unary_function_ptr *const kFunctions[] = {
        giac::at_plus, giac::at_prod,  giac::at_neg,   giac::at_inv,   giac::at_pow,   giac::at_division,
        giac::at_sqrt, giac::at_exp,   giac::at_ln,    giac::at_log10, giac::at_sin,   giac::at_cos,
        giac::at_tan,  giac::at_asin,  giac::at_acos,  giac::at_atan,  giac::at_sinh,  giac::at_cosh,
        giac::at_tanh, giac::at_asinh, giac::at_acosh, giac::at_atanh, giac::at_abs,   giac::at_re,
        giac::at_im,   giac::at_conj,  giac::at_arg,   giac::at_sign,  giac::at_floor, giac::at_ceil,
    };
    for (const giac::unary_function_ptr *known : kFunctions)
        if (f == *known)
            return true;
    return false;
}

// Whether the parts of a call are code or text kept as written, whose
// numbers are not approximated either.
bool KeepsItsParts(const giac::unary_function_ptr &f)
{
    return f == *giac::at_program || f == *giac::at_quote;
}

// Bits of giac's multi-precision floats that approximate a value beyond its
// doubles: a few more than the calculator's 12 digits need.
constexpr int kBeyondDoubleBits = 64;

bool IsOverflowedDouble(const giac::gen &g)
{
    if (g.type == giac::_CPLX)
        return IsOverflowedDouble(g._CPLXptr[0]) || IsOverflowedDouble(g._CPLXptr[1]);
    return g.type == giac::_DOUBLE_ && !std::isfinite(g._DOUBLE_val);
}

// A multi-precision float that overflowed too: a finite value beyond the
// range of giac's own floats stands as an integer beyond the calculator's
// reals, with its sign, which the converter saturates.
giac::gen Saturated(const giac::gen &extended)
{
    bool overflowedExtended = false;
#ifdef HAVE_LIBMPFR
    overflowedExtended = extended.type == giac::_REAL && mpfr_inf_p(extended._REALptr->inf);
#endif
    const bool overflowed = overflowedExtended ||
                            (extended.type == giac::_DOUBLE_ && std::isinf(extended._DOUBLE_val));
    if (!overflowed)
        return extended;
    const giac::gen beyond = giac::pow(giac::gen(10), giac::gen(500), nullptr);
    bool negative = extended.type == giac::_DOUBLE_ && extended._DOUBLE_val < 0;
#ifdef HAVE_LIBMPFR
    negative = negative || (extended.type == giac::_REAL && MPFR_SIGN(extended._REALptr->inf) < 0);
#endif
    return negative ? -beyond : beyond;
}

bool IsIntegerBeyondDoubles(const giac::gen &g)
{
    return g.type == giac::_ZINT && mpz_sizeinbase(*g._ZINTptr, 2) > static_cast<std::size_t>(DBL_MAX_EXP);
}

// A value below the range of giac's doubles that is taken as zero or with
// few digits there, where the calculator's reals hold it (10^200/2^1700):
// only an expression holding integers beyond the doubles makes one that is
// not zero.
bool IsUnderflowedDouble(const giac::gen &value, const giac::gen &g)
{
    if (value.type != giac::_DOUBLE_ || !(std::fabs(value._DOUBLE_val) < DBL_MIN))
        return false;
    const auto visit = [](const giac::gen &part, int &) {
        if (IsIntegerBeyondDoubles(part))
            return TPartVisit::Stop;
        if (part.type == giac::_FRAC)
            return IsIntegerBeyondDoubles(part._FRACptr->num) || IsIntegerBeyondDoubles(part._FRACptr->den)
                       ? TPartVisit::Stop
                       : TPartVisit::Pass;
        return TPartVisit::Enter;
    };
    return WalkValueParts(g, 0, false, visit) == TValueWalkEnd::Stopped;
}

bool HoldsInfinity(const giac::gen &g)
{
    const auto visit = [](const giac::gen &part, int &) {
        if (part.type == giac::_DOUBLE_ && !std::isfinite(part._DOUBLE_val))
            return TPartVisit::Stop;
        return part.type == giac::_IDNT && std::strcmp(part._IDNTptr->id_name, "infinity") == 0 ? TPartVisit::Stop
                                                                                                 : TPartVisit::Enter;
    };
    return WalkValueParts(g, 0, false, visit) != TValueWalkEnd::Finished;
}

// The precision at which a numeric expression is taken beyond the doubles:
// its integers exactly (the sine of an integer rounded to a few dozen bits
// is the sine of another number), and a few dozen bits more. Integers past
// the size at which the CAS refuses a sine are taken to the few dozen bits
// only: a sine of them is refused, and the other functions need no more.
int ExtendedBits(const giac::gen &g)
{
    std::size_t widest = 0;
    const auto visit = [&widest](const giac::gen &part, int &) {
        if (part.type == giac::_ZINT)
            widest = std::max(widest, mpz_sizeinbase(*part._ZINTptr, 2));
        return TPartVisit::Enter;
    };
    WalkValueParts(g, 0, false, visit);
    if (widest > static_cast<std::size_t>(kCasTrigArgumentBits))
        return kBeyondDoubleBits;
    return static_cast<int>(widest) + kBeyondDoubleBits;
}

// The numeric value of a numeric expression. giac's doubles end at about
// 1E308, far short of the calculator's reals: a part beyond them (an
// integer of thousands of digits, say) makes giac's value an infinity or
// no number at all (sin(2^2000)), where the value itself is a number.
// Such a value is taken again in giac's multi-precision floats, whose range
// is the calculator's and more; what it is beyond the calculator's reals is
// the converter's to saturate.
giac::gen NumericValue(const giac::gen &g, bool toDouble, const giac::context *ctx)
{
    const giac::gen value = toDouble ? giac::evalf_double(g, 1, ctx) : giac::evalf(g, 1, ctx);
    if ((!IsOverflowedDouble(value) && !IsUnderflowedDouble(value, g)) || HoldsInfinity(g))
        return value;
    const giac::gen extended = giac::accurate_evalf(g, ExtendedBits(g));
    if (extended.type == giac::_REAL || extended.type == giac::_DOUBLE_)
        return Saturated(extended);
    if (extended.type == giac::_CPLX && extended._CPLXptr[0].type == giac::_REAL &&
        extended._CPLXptr[1].type == giac::_REAL)
        return giac::gen(Saturated(extended._CPLXptr[0]), Saturated(extended._CPLXptr[1]));
    return value;
}

giac::gen Approximate(const giac::gen &g, bool toDouble, const giac::context *ctx, int depth)
{
    if (depth >= kDepthLimit)
        return g;
    TCasDeadline::StopPoint();
    if (g.type == giac::_VECT) {
        giac::vecteur items;
        items.reserve(g._VECTptr->size());
        for (const giac::gen &item : *g._VECTptr)
            items.push_back(Approximate(item, toDouble, ctx, depth + 1));
        return giac::gen(items, g.subtype);
    }
    if (IsNumericExpression(g))
        return NumericValue(g, toDouble, ctx);
    if (g.type == giac::_SYMB && !KeepsItsParts(g._SYMBptr->sommet))
        return giac::symbolic(g._SYMBptr->sommet, Approximate(g._SYMBptr->feuille, toDouble, ctx, depth + 1));
    return g;
}

} // namespace

bool IsNumericExpression(const giac::gen &g)
{
    const auto visit = [](const giac::gen &part, int &) {
        if (IsNumber(part) || IsConstant(part))
            return TPartVisit::Pass;
        // The arguments of a function: a sequence of them, or one.
        if (part.type == giac::_VECT && part.subtype == giac::_SEQ__VECT)
            return TPartVisit::Enter;
        if (part.type == giac::_SYMB && IsMathematical(part._SYMBptr->sommet))
            return TPartVisit::Enter;
        return TPartVisit::Stop;
    };
    // The value itself is no sequence of arguments.
    if (g.type == giac::_VECT)
        return false;
    return WalkValueParts(g, 0, false, visit) == TValueWalkEnd::Finished;
}

giac::gen ApproximatedParts(const giac::gen &g, bool toDouble, const giac::context *ctx)
{
    return CasStackEvaluation([&] { return Approximate(g, toDouble, ctx, 0); });
}

} // namespace casbind
