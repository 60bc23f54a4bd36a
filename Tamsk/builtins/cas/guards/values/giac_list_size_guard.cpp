// Some of giac's commands build a list, a matrix or a plot in one stretch
// that never looks at the interruption, and ask for all of its memory at
// once: past a size their work outlasts the time limit by seconds, or asks
// the system for gigabytes in one request. They are refused past a size far
// above what any calculator answer needs (the calculator's lists hold
// 10,000 items, the matrices of its built-ins fewer than 20,000), with
// giac's own error for a list past its size limit. The bounds were
// measured on the release build:
// - Lists and matrices of random or constant items (ranv, randvector, ranm,
//   makelist of a constant, shuffle): kListItems items, about a
//   third of a second; 10^8 items took 15 s and ranm(20000,20000) asked for
//   6.4 GB. giac bounds these lists by a limit of its own (500 million
//   items), which these commands run under, lowered to kListItems.
// - Discrete Fourier transforms (fft, ifft): giac divides a length into its
//   prime factors and transforms each factor's part directly, so its work
//   grows as the length times the sum of those factors; a prime length of
//   100,003 took a minute. Past kFourierWork (about half a second: a length
//   of 2^20, or a prime length of 7,000) the transform is refused, and so is
//   any list longer than kListItems.
// (The random permutations of a length and the cyclotomic polynomials are
// bounded where the other lists of a given length and the combinatorics
// are.)
// - Sequences plotted step by step (plotseq): kPlotSteps steps, giac takes
//   about 5 microseconds a step.
// - Fields of slopes (plotfield): kPlotPoints points of its grid (the
//   ranges over the steps), each giac's request for 8 bytes made at once;
//   steps of 1/20000 over a unit square asked for 3.2 GB.
#include "Tamsk/builtins/cas/guards/values/cas_list_size_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_command_arguments.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"
#include "Tamsk/builtins/cas/guards/numbers/giac_plain_number.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

using casbind::Library;
using casbind::PlainNumberValue;

namespace {

constexpr std::size_t kListItems = 2000000;
constexpr double kFourierWork = 5e7;
constexpr double kPlotSteps = 10000;
constexpr double kPlotPoints = 1e7;

constexpr const char *kMakeList = "_ZN4giac9_makelistERKNS_3genEPKNS_7contextE";
constexpr const char *kRandomVector = "_ZN4giac11_randvectorERKNS_3genEPKNS_7contextE";
constexpr const char *kRandomMatrix = "_ZN4giac5_ranmERKNS_3genEPKNS_7contextE";
constexpr const char *kShuffle = "_ZN4giac8_shuffleERKNS_3genEPKNS_7contextE";
constexpr const char *kFourier = "_ZN4giac4_fftERKNS_3genEPKNS_7contextE";
constexpr const char *kInverseFourier = "_ZN4giac5_ifftERKNS_3genEPKNS_7contextE";
constexpr const char *kPlotSequence = "_ZN4giac8_plotseqERKNS_3genEPKNS_7contextE";
constexpr const char *kPlotField = "_ZN4giac10_plotfieldERKNS_3genEPKNS_7contextE";

using TCommand = giac::gen (*)(const giac::gen &, const giac::context *);

// What a refused request answers: giac's error for a list past its size
// limit, made as giac makes it (an exception that its evaluation turns into
// an error value).
[[noreturn]] void RefuseListSize() { throw casbind::TCasRefusal("calculation size limit exceeded"); }

// Runs giac's command under giac's own limit of list sizes, lowered to
// kListItems for the call.
giac::gen WithListLimit(TCommand library, const giac::gen &args, const giac::context *ctx)
{
    if (!library)
        return giac::gensizeerr(ctx);
    struct TLimit {
        int saved = giac::LIST_SIZE_LIMIT;
        TLimit()
        {
            if (giac::LIST_SIZE_LIMIT > static_cast<int>(kListItems))
                giac::LIST_SIZE_LIMIT = static_cast<int>(kListItems);
        }
        ~TLimit() { giac::LIST_SIZE_LIMIT = saved; }
    } limit;
    return library(args, ctx);
}

// A list of n items asked for by its count (a shuffle of 1..n).
bool TooManyItems(const giac::gen &args)
{
    double count = 0;
    return PlainNumberValue(args, count) && !(count <= static_cast<double>(kListItems));
}

// The work of giac's transform of the list (or of the list that a call's
// sequence starts with), in units of about 10 ns.
bool TooMuchFourierWork(const giac::gen &args)
{
    const giac::vecteur *arguments = casbind::SequenceItems(args);
    const giac::gen &list = arguments && !arguments->empty() ? arguments->front() : args;
    if (list.type != giac::_VECT)
        return false;
    std::size_t n = list._VECTptr->size();
    if (n > kListItems)
        return true;
    double factors = 0;
    for (std::size_t p = 2; p * p <= n; ++p)
        for (; n % p == 0; n /= p)
            factors += static_cast<double>(p);
    if (n > 1)
        factors += static_cast<double>(n);
    return static_cast<double>(list._VECTptr->size()) * factors > kFourierWork;
}

bool TooManyPlotSteps(const giac::gen &args)
{
    const giac::vecteur *arguments = casbind::SequenceItems(args);
    double steps = 0;
    return arguments && arguments->size() >= 3 && PlainNumberValue((*arguments)[2], steps) && !(steps <= kPlotSteps);
}

// The width of the range x=a..b, or of giac's plot window without one.
double FieldRangeWidth(const giac::vecteur &arguments, std::size_t axis, double window)
{
    if (arguments.size() < 2 || arguments[1].type != giac::_VECT || arguments[1]._VECTptr->size() <= axis)
        return window;
    const giac::gen &range = (*arguments[1]._VECTptr)[axis];
    if (!range.is_symb_of_sommet(giac::at_equal))
        return window;
    const giac::gen &bounds = range._SYMBptr->feuille;
    if (bounds.type != giac::_VECT || bounds._VECTptr->size() != 2 ||
        !bounds._VECTptr->back().is_symb_of_sommet(giac::at_interval))
        return window;
    const giac::gen &ends = bounds._VECTptr->back()._SYMBptr->feuille;
    double low = 0, high = 0;
    if (ends.type != giac::_VECT || ends._VECTptr->size() != 2 || !PlainNumberValue(ends._VECTptr->front(), low) ||
        !PlainNumberValue(ends._VECTptr->back(), high))
        return window;
    return std::fabs(high - low);
}

// The points of a field's grid: along each axis, its range over the step
// the options give (one point along an axis without one).
bool TooManyFieldPoints(const giac::gen &args)
{
    const giac::vecteur *arguments = casbind::SequenceItems(args);
    if (!arguments)
        return false;
    double points = 1;
    for (const giac::gen &option : *arguments) {
        if (!option.is_symb_of_sommet(giac::at_equal) || option._SYMBptr->feuille.type != giac::_VECT ||
            option._SYMBptr->feuille._VECTptr->size() != 2)
            continue;
        const giac::gen &name = option._SYMBptr->feuille._VECTptr->front();
        double step = 0;
        if (name.type != giac::_INT_ || name.subtype != giac::_INT_PLOT ||
            !PlainNumberValue(option._SYMBptr->feuille._VECTptr->back(), step))
            continue;
        if (name.val == giac::_XSTEP)
            points *= FieldRangeWidth(*arguments, 0, giac::gnuplot_xmax - giac::gnuplot_xmin) / std::fabs(step);
        else if (name.val == giac::_YSTEP)
            points *= FieldRangeWidth(*arguments, 1, giac::gnuplot_ymax - giac::gnuplot_ymin) / std::fabs(step);
    }
    return !(points <= kPlotPoints);
}

} // namespace

bool InstallCasListSizeGuard()
{
    for (const char *symbol : {kMakeList, kRandomVector, kRandomMatrix, kShuffle, kFourier,
                               kInverseFourier, kPlotSequence, kPlotField})
        if (!Library<TCommand>(symbol))
            return false;
    return true;
}

namespace giac {

gen _makelist(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kMakeList);
    return WithListLimit(library, args, ctx);
}

gen _randvector(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kRandomVector);
    return WithListLimit(library, args, ctx);
}

gen _ranm(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kRandomMatrix);
    return WithListLimit(library, args, ctx);
}

gen _shuffle(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kShuffle);
    if (!library || TooManyItems(args))
        RefuseListSize();
    return library(args, ctx);
}

gen _fft(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kFourier);
    if (!library || TooMuchFourierWork(args))
        RefuseListSize();
    return library(args, ctx);
}

gen _ifft(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kInverseFourier);
    if (!library || TooMuchFourierWork(args))
        RefuseListSize();
    return library(args, ctx);
}

gen _plotseq(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kPlotSequence);
    if (!library || TooManyPlotSteps(args))
        RefuseListSize();
    return library(args, ctx);
}

gen _plotfield(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kPlotField);
    if (!library || TooManyFieldPoints(args))
        RefuseListSize();
    return library(args, ctx);
}

} // namespace giac
