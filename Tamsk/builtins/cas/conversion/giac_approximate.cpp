// The numeric value of a CAS answer without evaluating what it holds.
#include "Tamsk/builtins/cas/conversion/giac_approximate.h"

#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/guards/giac_stack.h"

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

giac::gen Approximate(const giac::gen &g, bool toDouble, const giac::context *ctx, int depth)
{
    if (depth >= kDepthLimit)
        return g;
    if (g.type == giac::_VECT) {
        giac::vecteur items;
        items.reserve(g._VECTptr->size());
        for (const giac::gen &item : *g._VECTptr)
            items.push_back(Approximate(item, toDouble, ctx, depth + 1));
        return giac::gen(items, g.subtype);
    }
    if (IsNumericExpression(g))
        return toDouble ? giac::evalf_double(g, 1, ctx) : giac::evalf(g, 1, ctx);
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
