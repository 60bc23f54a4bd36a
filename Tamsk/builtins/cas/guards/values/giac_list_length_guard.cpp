// Lists whose length is a number given to the command, and which giac fills
// in one loop that never looks at its interruption: range, linspace, the
// random permutation randperm, the matrix of makemat, seq of a value and a
// count, its operator form value$count, and newList; and, held to the same
// length, the seq of a name stepped through a range, and its form
// value$(name=first..last). Longer than kCasListLength items, which no
// calculator answer needs, each is refused before giac starts on it, with
// giac's error value for a dimension it refuses (which giac's own levels
// pass on as they pass on those of its commands); the rest goes to giac's
// own command.
#include "Tamsk/builtins/cas/guards/values/cas_list_length_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_command_arguments.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

#include <cmath>
#include <cstddef>

using casbind::Library;

namespace {

constexpr const char *kRange = "_ZN4giac6_rangeERKNS_3genEPKNS_7contextE";
constexpr const char *kLinspace = "_ZN4giac9_linspaceERKNS_3genEPKNS_7contextE";
constexpr const char *kRandomPermutation = "_ZN4giac9_randpermERKNS_3genEPKNS_7contextE";
constexpr const char *kMakeMatrix = "_ZN4giac8_makematERKNS_3genEPKNS_7contextE";
constexpr const char *kSequence = "_ZN4giac4_seqERKNS_3genEPKNS_7contextE";
constexpr const char *kRepeat = "_ZN4giac7_dollarERKNS_3genEPKNS_7contextE";
constexpr const char *kNewList = "_ZN4giac8_newListERKNS_3genEPKNS_7contextE";

using TListCommand = giac::gen (*)(const giac::gen &, const giac::context *);

// Whether a list of that many items is refused; NaN (a length giac checks
// itself) is not.
bool TooLong(double items) { return std::fabs(items) > kCasListLength; }

giac::gen ListCommand(const char *symbol, const giac::gen &args, const giac::context *ctx, double items)
{
    const auto library = Library<TListCommand>(symbol);
    if (!library || TooLong(items))
        return giac::gendimerr(ctx);
    return library(args, ctx);
}

// range(n), range(a,b), range(a,b,step).
double RangeLength(const giac::gen &args)
{
    const casbind::TCommandArguments arguments(args);
    if (arguments.size() == 1)
        return arguments.RealAt(0);
    const double step = arguments.size() >= 3 ? arguments.RealAt(2) : 1;
    return (arguments.RealAt(1) - arguments.RealAt(0)) / step;
}

// makemat(rows, columns) of zeros, and makemat(value, rows, columns).
double MatrixSize(const giac::gen &args)
{
    const casbind::TCommandArguments arguments(args);
    if (arguments.size() >= 3)
        return arguments.RealAt(1) * arguments.RealAt(2);
    return arguments.RealAt(0) * arguments.RealAt(1);
}

// Whether value$count is written with a name and a range (k$(k=1..n)),
// which giac steps through and stops at the time limit.
bool StepsThroughRange(const giac::gen &count)
{
    return count.is_symb_of_sommet(giac::at_equal) || count.is_symb_of_sommet(giac::at_same);
}

// Whether a value is numbers and names joined by sums, products, powers
// and their inverses, at most a few levels deep: evaluating it has no
// effect but its value.
bool PlainArithmetic(const giac::gen &value, int depth)
{
    constexpr int kDeepest = 16;
    if (value.type == giac::_INT_ || value.type == giac::_ZINT || value.type == giac::_DOUBLE_ ||
        value.type == giac::_IDNT)
        return true;
    if (value.type != giac::_SYMB || depth >= kDeepest)
        return false;
    const giac::unary_function_ptr &operation = value._SYMBptr->sommet;
    if (operation != giac::at_plus && operation != giac::at_prod && operation != giac::at_pow &&
        operation != giac::at_neg && operation != giac::at_inv)
        return false;
    const giac::gen &operands = value._SYMBptr->feuille;
    if (operands.type != giac::_VECT)
        return PlainArithmetic(operands, depth + 1);
    for (const giac::gen &operand : *operands._VECTptr)
        if (!PlainArithmetic(operand, depth + 1))
            return false;
    return true;
}

// A bound of a range stepped through, as giac will use it: a value
// written as an expression or a name is evaluated here, once, and giac is
// given the value.
giac::gen EvaluatedBound(const giac::gen &bound, const giac::context *ctx)
{
    return bound.type == giac::_SYMB || bound.type == giac::_IDNT ? giac::eval(bound, giac::eval_level(ctx), ctx)
                                                                   : bound;
}

// The values a range from first to last takes by step; NaN when they are
// not plain numbers (giac checks those itself).
double StepCount(const giac::gen &first, const giac::gen &last, const giac::gen &step)
{
    const double span = casbind::PlainReal(last) - casbind::PlainReal(first);
    const double by = std::fabs(casbind::PlainReal(step));
    if (!(by > 0))
        return std::nan("");
    return std::floor(std::fabs(span) / by) + 1;
}

// Whether a value is name=first..last.
bool IsNamedRange(const giac::gen &g)
{
    if (!g.is_symb_of_sommet(giac::at_equal) || g._SYMBptr->feuille.type != giac::_VECT ||
        g._SYMBptr->feuille._VECTptr->size() != 2)
        return false;
    const giac::gen &range = g._SYMBptr->feuille._VECTptr->back();
    return range.is_symb_of_sommet(giac::at_interval) && range._SYMBptr->feuille.type == giac::_VECT &&
           range._SYMBptr->feuille._VECTptr->size() == 2;
}

// name=first..last with its bounds evaluated (EvaluatedBound), and the
// number of values it takes by step.
giac::gen EvaluatedRange(const giac::gen &named, const giac::gen &step, const giac::context *ctx, double *count)
{
    const giac::vecteur &sides = *named._SYMBptr->feuille._VECTptr;
    const giac::vecteur &bounds = *sides.back()._SYMBptr->feuille._VECTptr;
    const giac::gen first = EvaluatedBound(bounds.front(), ctx);
    const giac::gen last = EvaluatedBound(bounds.back(), ctx);
    *count = StepCount(first, last, step);
    const giac::gen range =
        giac::symbolic(giac::at_interval, giac::gen(giac::makevecteur(first, last), giac::_SEQ__VECT));
    return giac::symbolic(giac::at_equal, giac::gen(giac::makevecteur(sides.front(), range), giac::_SEQ__VECT));
}

} // namespace

bool InstallCasListLengthGuard()
{
    return Library<TListCommand>(kRange) && Library<TListCommand>(kLinspace) &&
           Library<TListCommand>(kRandomPermutation) && Library<TListCommand>(kMakeMatrix) &&
           Library<TListCommand>(kSequence) && Library<TListCommand>(kRepeat) &&
           Library<TListCommand>(kNewList);
}

namespace giac {

gen _range(const gen &args, const context *ctx)
{
    return ListCommand(kRange, args, ctx, RangeLength(args));
}

// linspace(start, stop, count).
gen _linspace(const gen &args, const context *ctx)
{
    return ListCommand(kLinspace, args, ctx, casbind::TCommandArguments(args).RealAt(2));
}

// randperm(n); a list given is permuted as it is.
gen _randperm(const gen &args, const context *ctx)
{
    return ListCommand(kRandomPermutation, args, ctx, casbind::PlainReal(args));
}

gen _makemat(const gen &args, const context *ctx)
{
    return ListCommand(kMakeMatrix, args, ctx, MatrixSize(args));
}

// seq(value, count) repeats the value. Its other forms step a name through
// a range, seq(value, name=first..last[, step]) and seq(value, name, first,
// last[, step]): giac looks at its interruption there, but a list of 10^8
// values outlasts the time limit by seconds, and is held to the same
// length. giac evaluates the bounds as it starts; they are evaluated here
// instead, to be measured, and giac is given their values.
gen _seq(const gen &args, const context *ctx)
{
    const casbind::TCommandArguments given(args);
    const std::size_t count = given.size();
    if (args.type != _VECT || args.subtype != _SEQ__VECT || count < 2)
        return ListCommand(kSequence, args, ctx, std::nan(""));
    const gen &stepped = (*args._VECTptr)[1];
    const bool namedRange = (count == 2 || count == 3) && IsNamedRange(stepped);
    if (!namedRange && count == 2)
        return ListCommand(kSequence, args, ctx, given.RealAt(1));
    if (!namedRange && !((count == 4 || count == 5) && stepped.type == _IDNT))
        return ListCommand(kSequence, args, ctx, std::nan(""));
    vecteur arguments = *args._VECTptr;
    double values = std::nan("");
    if (namedRange) {
        if (count == 3)
            arguments[2] = EvaluatedBound(arguments[2], ctx);
        arguments[1] = EvaluatedRange(arguments[1], count == 3 ? arguments[2] : gen(1), ctx, &values);
    } else {
        for (std::size_t i = 2; i < count; ++i)
            arguments[i] = EvaluatedBound(arguments[i], ctx);
        values = StepCount(arguments[2], arguments[3], count == 5 ? arguments[4] : gen(1));
    }
    return ListCommand(kSequence, gen(arguments, _SEQ__VECT), ctx, values);
}

// value$count: giac receives the count as written, evaluates it, and
// repeats the value when that is an integer; the calculator's giac leaves
// a count written as a plain integer as it is. A count written as
// arithmetic of numbers and names is evaluated here to be measured, and
// so twice in all, which changes nothing, and giac is given it as written.
// One that does more (a store, a call) is evaluated here once, and giac is
// given its integer value as a sum, which it evaluates as it evaluates a
// written sum, to repeat the value.
gen _dollar(const gen &args, const context *ctx)
{
    if (args.type == _VECT && args._VECTptr->size() == 2 && IsNamedRange(args._VECTptr->back())) {
        // value$(name=first..last), held to the length as seq is.
        double values = std::nan("");
        const gen range = EvaluatedRange(args._VECTptr->back(), gen(1), ctx, &values);
        return ListCommand(kRepeat, gen(makevecteur(args._VECTptr->front(), range), _SEQ__VECT), ctx, values);
    }
    if (args.type != _VECT || args._VECTptr->size() != 2 || StepsThroughRange(args._VECTptr->back()))
        return ListCommand(kRepeat, args, ctx, std::nan(""));
    const gen &written = args._VECTptr->back();
    if (written.type != _SYMB || PlainArithmetic(written, 0)) {
        const gen count = written.type == _SYMB || written.type == _IDNT ? eval(written, eval_level(ctx), ctx) : written;
        return ListCommand(kRepeat, args, ctx, count.type == _INT_ ? count.val : std::nan(""));
    }
    const gen count = eval(written, eval_level(ctx), ctx);
    if (count.type != _INT_)
        return ListCommand(kRepeat, gen(makevecteur(args._VECTptr->front(), count), _SEQ__VECT), ctx, std::nan(""));
    const gen asSum = symbolic(at_plus, gen(makevecteur(count, 0), _SEQ__VECT));
    return ListCommand(kRepeat, gen(makevecteur(args._VECTptr->front(), asSum), _SEQ__VECT), ctx, count.val);
}

// newList(n), a list of n zeros. giac takes only an integer count, and a
// calculator whose CAS approximates hands it 5 as 5.0: a decimal count that
// is a whole number is that integer.
gen _newList(const gen &args, const context *ctx)
{
    const double count = casbind::PlainReal(args);
    if (args.type == _DOUBLE_ && std::fabs(count) <= kCasListLength && count == std::floor(count))
        return ListCommand(kNewList, gen(static_cast<int>(count)), ctx, count);
    return ListCommand(kNewList, args, ctx, count);
}

} // namespace giac
