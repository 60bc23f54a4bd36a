// Commands whose arguments giac checks only by an assertion of its own,
// which aborts the program: the polynomial Chinese remainders (chinrem)
// take each modulus as a polynomial in the variable (the default variable
// unless a third argument names one), and a modulus that is no number and
// has no term in that variable (chinrem([y+2,y],[y+3,y-1]) with x the
// variable, or a modulus of sin(x)) fails giac's assertion that a
// polynomial has a variable. Such a modulus is refused with giac's error
// for a bad argument value; the rest goes to giac's own routine.
#include "Tamsk/builtins/cas/guards/cas_argument_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

#include <algorithm>

using casbind::Library;

namespace {

constexpr const char *kChineseRemainders = "_ZN4giac8_chinremERKNS_3genEPKNS_7contextE";

using TRemaindersCommand = giac::gen (*)(const giac::gen &, const giac::context *);

bool IsPlainNumber(const giac::gen &g)
{
    switch (g.type) {
    case giac::_INT_:
    case giac::_ZINT:
    case giac::_DOUBLE_:
    case giac::_REAL:
    case giac::_FRAC:
    case giac::_CPLX:
    case giac::_FLOAT_:
        return true;
    default:
        return false;
    }
}

// A modulus giac can take as a polynomial in the variable: a number, a
// list of coefficients, or an expression that has the variable itself
// among its kernels (x*y, x+sin(y); not y, sin(x) or sqrt(2)).
bool ModulusHolds(const giac::gen &modulus, const giac::gen &variable)
{
    if (modulus.type == giac::_VECT || IsPlainNumber(modulus))
        return true;
    if (variable.type != giac::_IDNT)
        return false;
    const giac::vecteur kernels = giac::lvar(modulus);
    return std::find(kernels.begin(), kernels.end(), variable) != kernels.end();
}

bool IsPair(const giac::gen &g) { return g.type == giac::_VECT && g._VECTptr->size() == 2; }

} // namespace

bool InstallCasArgumentGuard() { return Library<TRemaindersCommand>(kChineseRemainders) != nullptr; }

namespace giac {

gen _chinrem(const gen &args, const context *contextptr)
{
    static const auto library = Library<TRemaindersCommand>(kChineseRemainders);
    if (!library)
        return gensizeerr(contextptr);
    if (args.type == _VECT && args._VECTptr->size() >= 2) {
        const vecteur &v = *args._VECTptr;
        if (IsPair(v[0]) && IsPair(v[1])) {
            const gen variable = v.size() > 2 ? v[2] : vx_var;
            if (!ModulusHolds(v[0]._VECTptr->back(), variable) || !ModulusHolds(v[1]._VECTptr->back(), variable))
                return gensizeerr(contextptr);
        }
    }
    return library(args, contextptr);
}

} // namespace giac
