#include "Tamsk/builtins/cas/calls/cas_integral_signs.h"

#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/core/giac_kept_names.h"
#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

#include <string>
#include <vector>

using casbind::Library;

namespace {

using TIntegrateCommand = giac::gen (*)(const giac::gen &, const giac::context *);

constexpr const char *kIntegrate = "_ZN4giac10_integrateERKNS_3genEPKNS_7contextE";

// How many integrations are under way: giac's own integrations on the way
// of the one asked (of pieces, or of what it rewrote, or an integral inside
// it) are its own business, and some go through signs that it handles there.
thread_local int t_depth = 0;

// The distinct sign(u) of the integrand; false when the walk was cut (a
// value too deep or too large to look through), which leaves it as it is.
bool SignsOf(const giac::gen &integrand, giac::vecteur *signs)
{
    const casbind::TValueWalkEnd end =
        casbind::WalkValueParts(integrand, 0, false, [&](const giac::gen &part, int &) {
            if (part.is_symb_of_sommet(giac::at_sign)) {
                bool known = false;
                for (const giac::gen &s : *signs)
                    known = known || s == part;
                if (!known)
                    signs->push_back(part);
            }
            return casbind::TPartVisit::Enter;
        });
    return end == casbind::TValueWalkEnd::Finished;
}

// Whether a name other than the integration variable stands for a real
// number here: a free name (the CAS takes it as real) or one that holds a
// real number, as Home variables do.
bool IsRealName(const giac::gen &name, const giac::context *contextptr)
{
    const giac::gen value = giac::eval(name, 1, contextptr);
    switch (value.type) {
    case giac::_IDNT:
        return value == name;
    case giac::_INT_:
    case giac::_ZINT:
    case giac::_DOUBLE_:
    case giac::_REAL:
    case giac::_FLOAT_:
        return true;
    case giac::_FRAC:
        return value._FRACptr->num.type != giac::_CPLX && value._FRACptr->den.type != giac::_CPLX;
    default:
        return false;
    }
}

// Whether sign(u) is the sign of a real number at every point of the
// integration: u is a scalar written with real numbers, the integration
// variable and names of real numbers, nothing that stands for a vector or a
// complex number. false when the walk was cut.
bool IsRealScalarOf(const giac::gen &u, const giac::gen &variable, const giac::context *contextptr)
{
    bool real = true;
    // The carry says whether the part is the argument of a call.
    const casbind::TValueWalkEnd end =
        casbind::WalkValueParts(u, false, false, [&](const giac::gen &part, bool &callArgument) {
            switch (part.type) {
            case giac::_INT_:
            case giac::_ZINT:
            case giac::_DOUBLE_:
            case giac::_REAL:
            case giac::_FLOAT_:
                return casbind::TPartVisit::Pass;
            case giac::_FRAC:
                real = part._FRACptr->num.type != giac::_CPLX && part._FRACptr->den.type != giac::_CPLX;
                break;
            case giac::_IDNT:
                real = part == variable || part == giac::cst_pi || IsRealName(part, contextptr);
                break;
            case giac::_SYMB:
                callArgument = true;
                return casbind::TPartVisit::Enter;
            case giac::_VECT:
                real = callArgument && part.subtype == giac::_SEQ__VECT;
                callArgument = false;
                break;
            default:
                real = false;
                break;
            }
            return real ? casbind::TPartVisit::Enter : casbind::TPartVisit::Stop;
        });
    return real && end == casbind::TValueWalkEnd::Finished;
}

// A bound with no name in it: a number, or one written with constants.
bool IsConstantBound(const giac::gen &bound)
{
    for (const giac::gen &name : giac::lidnt(bound))
        if (name != giac::cst_pi && name != giac::unsigned_inf)
            return false;
    return true;
}

// The sign of a real u as the step when(u > 0, 1, when(u < 0, -1, 0)).
giac::gen Step(const giac::gen &u)
{
    const giac::gen zero(0);
    const giac::gen negative = giac::symbolic(giac::at_when, giac::makesequence(
        giac::symbolic(giac::at_inferieur_strict, giac::makesequence(u, zero)), giac::gen(-1), zero));
    return giac::symbolic(giac::at_when, giac::makesequence(
        giac::symbolic(giac::at_superieur_strict, giac::makesequence(u, zero)), giac::gen(1), negative));
}

// sign(u) written with steps, false when it cannot be: the step of a real
// scalar; the steps of the items of a vector of them (the sign of a vector
// is the vector of its items' signs); c/|c| times the step of the rest of a
// product whose other factors are complex numbers c (the sign of a complex
// number z is z/|z|).
bool StepsOfSign(const giac::gen &u, const giac::gen &variable, const giac::context *contextptr, giac::gen *out)
{
    if (IsRealScalarOf(u, variable, contextptr)) {
        *out = Step(u);
        return true;
    }
    if (u.type == giac::_VECT && u.subtype != giac::_SEQ__VECT) {
        giac::vecteur items;
        for (const giac::gen &item : *u._VECTptr) {
            if (!IsRealScalarOf(item, variable, contextptr))
                return false;
            items.push_back(Step(item));
        }
        *out = giac::gen(items, u.subtype);
        return true;
    }
    if (!u.is_symb_of_sommet(giac::at_prod) || u._SYMBptr->feuille.type != giac::_VECT)
        return false;
    giac::gen constant(1);
    giac::vecteur rest;
    for (const giac::gen &factor : *u._SYMBptr->feuille._VECTptr)
        if (factor.type == giac::_CPLX)
            constant = constant * factor;
        else
            rest.push_back(factor);
    const giac::gen real = rest.size() == 1 ? rest.front() : giac::symbolic(giac::at_prod, giac::gen(rest, giac::_SEQ__VECT));
    if (constant.type != giac::_CPLX || rest.empty() || !IsRealScalarOf(real, variable, contextptr))
        return false;
    *out = giac::rdiv(constant, giac::abs(constant, contextptr), contextptr) * Step(real);
    return true;
}

// integrate(f, x, a, b) between constant bounds with each sign(u) of f
// written with steps, which giac integrates piece by piece; any other call,
// and one with a sign that cannot be so written, as it is.
giac::gen WithSignsAsSteps(const giac::gen &args, const giac::context *contextptr)
{
    if (args.type != giac::_VECT || args.subtype != giac::_SEQ__VECT || args._VECTptr->size() != 4)
        return args;
    const giac::vecteur &v = *args._VECTptr;
    if (!IsConstantBound(v[2]) || !IsConstantBound(v[3]))
        return args;
    giac::vecteur signs;
    if (!SignsOf(v[0], &signs) || signs.empty())
        return args;
    giac::vecteur steps;
    for (const giac::gen &s : signs) {
        giac::gen step;
        if (!StepsOfSign(s._SYMBptr->feuille, v[1], contextptr, &step))
            return args;
        steps.push_back(step);
    }
    giac::vecteur rewritten = v;
    rewritten[0] = giac::subst(v[0], signs, steps, true, contextptr);
    return giac::gen(rewritten, giac::_SEQ__VECT);
}

// integrate(f, x, a, b) whose variable x holds a value (a Home variable)
// with x written, in f and as the variable, as a name of this integration's
// own, which holds nothing and which no integration around it shares (the
// depth tells them apart): giac takes a variable that holds a value out of
// the way under one fixed name, the same for an inner and an outer
// integral, which would make the two one variable. The name cannot be
// typed (it begins with a space).
giac::gen WithOwnVariable(const giac::gen &args, const giac::context *contextptr)
{
    if (args.type != giac::_VECT || args.subtype != giac::_SEQ__VECT || args._VECTptr->size() != 4)
        return args;
    const giac::vecteur &v = *args._VECTptr;
    if (v[1].type != giac::_IDNT || giac::eval(v[1], 1, contextptr) == v[1])
        return args;
    const giac::gen own = casbind::KeptName(" variable" + std::to_string(t_depth), contextptr);
    giac::vecteur renamed = v;
    renamed[0] = casbind::WithNameReplaced(v[0], v[1], own, contextptr);
    renamed[1] = own;
    return giac::gen(renamed, giac::_SEQ__VECT);
}

} // namespace

bool InstallCasIntegralSigns() { return Library<TIntegrateCommand>(kIntegrate) != nullptr; }

namespace giac {

gen _integrate(const gen &args, const context *contextptr)
{
    static const auto library = Library<TIntegrateCommand>(kIntegrate);
    if (!library)
        return gensizeerr(contextptr);
    struct TLevel {
        TLevel() { ++t_depth; }
        ~TLevel() { --t_depth; }
        TLevel(const TLevel &) = delete;
        TLevel &operator=(const TLevel &) = delete;
    } level;
    const gen own = WithOwnVariable(args, contextptr);
    const gen answer = library(t_depth > 1 ? own : WithSignsAsSteps(own, contextptr), contextptr);
    if (own.type != _VECT || own._VECTptr == args._VECTptr)
        return answer;
    // An integral giac leaves as it is shows the variable as it was typed.
    return casbind::WithNameReplaced(answer, own._VECTptr->at(1), args._VECTptr->at(1), contextptr);
}

} // namespace giac
