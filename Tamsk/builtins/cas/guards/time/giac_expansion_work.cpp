// giac's limits and series expansions look at the interruption only now
// and then: an expansion of a value about a point that is itself an
// expression (t:=taylor(sin(x),x=sin(x),0), then taylor(t,x=t,0): 81
// parts) ran for 16 seconds without looking at it, and a limit of a list
// at a list, repeated, well past the time limit. The plain cases a
// calculator is asked (an expression of a few dozen parts about a number,
// a name or an infinity, of a moderate order) are quick and run in place;
// any other runs in a child process (giac_child_process.h), killed at the
// time limit.
#include "Tamsk/builtins/cas/guards/time/giac_expansion_work.h"

#include "Tamsk/builtins/cas/guards/time/giac_child_process.h"
#include "Tamsk/builtins/cas/guards/values/cas_kept_depth_guard.h"
#include "Tamsk/builtins/cas/guards/values/giac_kept_measure.h"

namespace casbind {

namespace {

// The most an expansion made in a child answers, in giac's archive.
constexpr std::size_t kExpansionAnswerLimit = std::size_t(32) << 20;
// The child ended without an answer (out of memory, say), or answered more
// than kExpansionAnswerLimit.
constexpr const char *kExpansionFailure = "Insufficient memory";

bool IsInfinity(const giac::gen &g) { return g.type == giac::_IDNT && g == giac::unsigned_inf; }

// A number, a name or an infinity, or one of them negated or signed; an
// integer (an order, a direction) only up to the order done in place.
bool PlainPoint(const giac::gen &g)
{
    switch (g.type) {
    case giac::_INT_:
        return g.val >= -kCasExpansionInPlaceOrder && g.val <= kCasExpansionInPlaceOrder;
    case giac::_DOUBLE_:
    case giac::_IDNT:
        return true;
    case giac::_FRAC:
        return g._FRACptr->num.type == giac::_INT_ && g._FRACptr->den.type == giac::_INT_;
    case giac::_SYMB: {
        const giac::gen &inner = g._SYMBptr->feuille;
        return (g._SYMBptr->sommet == giac::at_neg || g._SYMBptr->sommet == giac::at_plus) &&
               (IsInfinity(inner) || inner.type == giac::_IDNT || inner.type == giac::_DOUBLE_);
    }
    default:
        return false;
    }
}

// A plain point, or name=plain point.
bool PlainArgument(const giac::gen &g)
{
    if (g.is_symb_of_sommet(giac::at_equal)) {
        const giac::gen &sides = g._SYMBptr->feuille;
        return sides.type == giac::_VECT && sides._VECTptr->size() == 2 &&
               sides._VECTptr->front().type == giac::_IDNT && PlainPoint(sides._VECTptr->back());
    }
    return PlainPoint(g);
}

// Whether a value is at most kCasExpansionInPlaceParts as a tree.
bool SmallEnough(const giac::gen &value)
{
    return CasKeptMeasure(value, CasKeptDepthLimit, kCasExpansionInPlaceParts).size <= kCasExpansionInPlaceParts;
}

} // namespace

bool ExpansionInPlace(const giac::gen &args)
{
    if (args.type != giac::_VECT || args.subtype != giac::_SEQ__VECT)
        return SmallEnough(args);
    const giac::vecteur &items = *args._VECTptr;
    if (items.empty() || !SmallEnough(items.front()))
        return false;
    for (std::size_t i = 1; i < items.size(); ++i)
        if (!PlainArgument(items[i]))
            return false;
    return true;
}

giac::gen ExpansionWork(const giac::gen &args, giac::gen (*compute)(const giac::gen &, const giac::context *),
                        const giac::context *ctx)
{
    if (ExpansionInPlace(args))
        return compute(args, ctx);
    return ValueOrErrorInChildProcess([&] { return compute(args, ctx); }, kExpansionAnswerLimit, kExpansionFailure,
                                      ctx);
}

} // namespace casbind
