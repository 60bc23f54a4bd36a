#include "Tamsk/builtins/cas/calls/cas_integral_signs.h"

#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

#include <vector>

using casbind::Library;

namespace {

using TIntegrateCommand = giac::gen (*)(const giac::gen &, const giac::context *);

constexpr const char *kIntegrate = "_ZN4giac10_integrateERKNS_3genEPKNS_7contextE";

// Set while giac integrates what was asked: its own integrations on the way
// (of pieces, or of what it rewrote) are its own business, and some go
// through signs that it handles there.
thread_local bool t_integrating = false;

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

// A bound with no name in it: a number, or one written with constants.
bool IsConstantBound(const giac::gen &bound)
{
    for (const giac::gen &name : giac::lidnt(bound))
        if (name != giac::cst_pi && name != giac::unsigned_inf)
            return false;
    return true;
}

// integrate(f, x, a, b) between constant bounds with each sign(u) of f
// written as the step when(u > 0, 1, when(u < 0, -1, 0)), which giac
// integrates piece by piece; any other call as it is.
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
    const giac::gen zero(0), one(1), minusOne(-1);
    for (const giac::gen &s : signs) {
        const giac::gen &u = s._SYMBptr->feuille;
        const giac::gen negative = giac::symbolic(giac::at_when, giac::makesequence(
            giac::symbolic(giac::at_inferieur_strict, giac::makesequence(u, zero)), minusOne, zero));
        steps.push_back(giac::symbolic(giac::at_when, giac::makesequence(
            giac::symbolic(giac::at_superieur_strict, giac::makesequence(u, zero)), one, negative)));
    }
    giac::vecteur rewritten = v;
    rewritten[0] = giac::subst(v[0], signs, steps, true, contextptr);
    return giac::gen(rewritten, giac::_SEQ__VECT);
}

} // namespace

bool InstallCasIntegralSigns() { return Library<TIntegrateCommand>(kIntegrate) != nullptr; }

namespace giac {

gen _integrate(const gen &args, const context *contextptr)
{
    static const auto library = Library<TIntegrateCommand>(kIntegrate);
    if (!library)
        return gensizeerr(contextptr);
    if (t_integrating)
        return library(args, contextptr);
    struct TOutermost {
        TOutermost() { t_integrating = true; }
        ~TOutermost() { t_integrating = false; }
        TOutermost(const TOutermost &) = delete;
        TOutermost &operator=(const TOutermost &) = delete;
    } outermost;
    return library(WithSignsAsSteps(args, contextptr), contextptr);
}

} // namespace giac
