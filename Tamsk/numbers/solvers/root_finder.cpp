#include "Tamsk/numbers/solvers/root_finder.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/real/real_compare.h"

#include <utility>

namespace {

using realv::Abs;
using realv::Add;
using realv::Div;
using realv::Half;
using realv::Less;
using realv::Mul;
using realv::Sub;

// Values at or beyond these exponents are taken as undefined or as zero.
constexpr std::int32_t HugeValueExponent = 25000;
constexpr std::int32_t TinyValueExponent = -24999;
// Consecutive trials without improvement before the same-sign search only
// halves towards its best point.
constexpr int MissLimit = 10;

struct TPoint {
    TBcdReal x;
    TBcdReal f;    // RealPlusInfinity stands for "undefined here"
};

// One side of the search: its current end, the latest point beyond it (the
// outer bound) and the one before that.
struct TSide {
    TPoint end;
    TPoint outer;
    TPoint older;
};

// Arithmetic on values; the 15-digit operations, rounded only where a new
// abscissa is formed.
TBcdReal PowerOfTen(std::int32_t e)
{
    TBcdReal r = RealOne;
    r.exponent = e;
    return r;
}

bool IsZeroValue(const TBcdReal &x) { return IsFiniteReal(&x) && (x.mantissa >> 32) == 0; }
bool IsHuge(const TBcdReal &f) { return !IsFiniteReal(&f); }
bool SameValue(const TBcdReal &a, const TBcdReal &b) { return LessEqualReal(&a, &b) && LessEqualReal(&b, &a); }
// Strictly inside the open interval between a and b, in either order.
bool Between(const TBcdReal &t, const TBcdReal &a, const TBcdReal &b)
{
    return (Less(a, t) && Less(t, b)) || (Less(b, t) && Less(t, a));
}
bool SameSign(const TBcdReal &a, const TBcdReal &b) { return (a.kind < 0) == (b.kind < 0); }
bool SmallerMagnitude(const TBcdReal &a, const TBcdReal &b) { return AbsLessReal(&a, &b); }

// The point halfway between a and b, when one exists strictly between them.
// Next to zero the step is a factor 10^-10 so that tiny roots are reached in
// few steps; towards an infinite bound it is the largest finite value.
bool Midpoint(const TBcdReal &a, const TBcdReal &b, TBcdReal *mid)
{
    TBcdReal m = RealZero;
    if (IsInfiniteReal(&a) || IsInfiniteReal(&b)) {
        const TBcdReal &inf = IsInfiniteReal(&a) ? a : b;
        m = inf.kind > 0 ? RealMax : RealMaxNeg;
    } else if (IsZeroValue(a) || IsZeroValue(b)) {
        const TBcdReal &e = IsZeroValue(a) ? b : a;
        if (e.exponent < -10) {
            m = e;
            m.exponent -= 10;
            if (m.exponent < -RealMaxExponent)
                m = RealZero;
        } else {
            m = Round12(Half(e));
        }
    } else {
        m = Round12(Half(Add(a, b)));
    }
    if (!Between(m, a, b))
        return false;
    *mid = m;
    return true;
}

// p moved by one unit of its 12th digit towards q, when that stays short of q.
bool Nudge(const TBcdReal &p, const TBcdReal &q, TBcdReal *out)
{
    TBcdReal n = p;
    NextReal12(&n, Less(p, q));
    if (n.exponent > RealMaxExponent || !Between(n, p, q))
        return false;
    *out = n;
    return true;
}

// A trial between points on both sides of zero that is that close to zero
// becomes zero itself.
void ZeroSnap(TBcdReal *t, const TBcdReal &a, const TBcdReal &b)
{
    const bool opposite = (a.kind < 0 && b.kind > 0 && !IsZeroValue(b)) || (b.kind < 0 && a.kind > 0 && !IsZeroValue(a));
    if (opposite && !IsZeroValue(*t) && t->exponent <= -11)
        *t = RealZero;
}

// Secant from the better point b through a, the factor capped at 50.
TBcdReal SecantStep(const TPoint &b, const TPoint &a)
{
    TBcdReal factor = Div(b.f, Sub(a.f, b.f));
    MinReal(&RealFifty, &factor, &factor);
    return Round12(Sub(b.x, Mul(factor, Sub(a.x, b.x))));
}

// Extremum of the parabola through a, b and t (b in the middle).
TBcdReal VertexStep(const TPoint &a, const TPoint &b, const TPoint &t)
{
    const TBcdReal q = Sub(a.x, b.x), r = Sub(b.x, t.x);
    const TBcdReal s1 = Div(Sub(a.f, b.f), q), s2 = Div(Sub(b.f, t.f), r);
    const TBcdReal k = Div(Sub(s1, s2), Sub(a.x, t.x));
    const TBcdReal shift = AbsLessEqualReal(&r, &q) ? Add(r, Div(s2, k)) : Sub(Div(s1, k), q);
    return Round12(Sub(b.x, Half(shift)));
}

// Muller's parabola through p (latest end), q (its predecessor) and the
// opposite end r, solved from whichever end has the smaller |f|.
TBcdReal MullerStep(const TPoint &p, const TPoint &q, const TPoint &r, bool rising)
{
    const TBcdReal fqp = Div(Sub(p.f, q.f), Sub(p.x, q.x));
    const TBcdReal fpr = Div(Sub(r.f, p.f), Sub(r.x, p.x));
    const TBcdReal a = Div(Sub(fpr, fqp), Sub(r.x, q.x));
    const bool fromR = SmallerMagnitude(r.f, p.f);
    const TPoint &h = fromR ? r : p;
    const TBcdReal apr = Mul(a, Sub(p.x, r.x));
    const TBcdReal w = fromR ? Sub(fpr, apr) : Add(fpr, apr);
    const TBcdReal four = *SmallIntegerReals[14];
    TBcdReal s = RealZero;
    const TBcdReal disc = Abs(Sub(Mul(w, w), Mul(Mul(four, a), h.f)));
    SqrtReal(&disc, &s);
    const TBcdReal twoF = Mul(RealTwo(), h.f), twoA = Mul(RealTwo(), a);
    const bool wPositive = w.kind > 0 && !IsZeroValue(w);
    const bool wNegative = w.kind < 0;
    TBcdReal step;
    if (IsZeroValue(a))
        step = Div(h.f, w);
    else if (rising)
        step = wPositive ? Div(twoF, Add(w, s)) : Div(Sub(w, s), twoA);
    else
        step = wNegative ? Div(Add(w, s), twoA) : Div(twoF, Sub(w, s));
    return Round12(Sub(h.x, step));
}

// Interpolation by a hyperbola through the same three points, for steep
// stretches where a parabola overshoots.
TBcdReal HyperbolicStep(const TPoint &p, const TPoint &q, const TPoint &r)
{
    const TBcdReal fqp = Div(Sub(p.f, q.f), Sub(p.x, q.x));
    const TBcdReal fqr = Div(Sub(r.f, q.f), Sub(r.x, q.x));
    const TBcdReal d = Sub(Mul(r.f, fqp), Mul(p.f, fqr));
    const TBcdReal width = Sub(r.x, p.x);
    if (AbsLessEqualReal(&p.f, &r.f))
        return Round12(Sub(p.x, Div(Mul(Mul(p.f, fqr), width), d)));
    return Round12(Sub(r.x, Div(Mul(Mul(r.f, fqp), width), d)));
}

class CRootSearch {
public:
    CRootSearch(TRealFunction evaluate, TSearchProgress progress, void *userData, TBcdReal *outX,
                TBcdReal *outOther)
        : evaluate_(evaluate), progress_(progress), userData_(userData), outX_(outX), outOther_(outOther)
    {
    }

    TErrorCode Run(const TBcdReal *guess1, const TBcdReal *guess2);

private:
    enum TPhase { PhaseEqualValues, PhaseSameSign, PhaseBracketed, PhaseFinished };

    TPhase Finish(TErrorCode code, const TBcdReal &x, const TBcdReal &other);
    TPhase FinishOrdered(TErrorCode code, const TPoint &a, const TPoint &b);
    bool Evaluate(const TBcdReal &x, TBcdReal *f);
    bool Aborted(const TPoint &a, const TPoint &b);
    void Push(TSide *side, const TPoint &p);
    TPhase AfterSetup();

    TPhase UndefinedGuess();
    TPhase EqualValues();
    TPhase SameSignSearch();
    TPhase EnterBracket(const TPoint &kept, const TPoint &keptPrevious, const TPoint &found,
                        const TPoint &foundPrevious);
    TPhase Bracketed();
    TPhase BracketClosed();
    bool BisectNow() const;
    TPhase Gap(const TBcdReal &undefinedPoint);

    TRealFunction evaluate_;
    TSearchProgress progress_;
    void *userData_;
    TBcdReal *outX_;
    TBcdReal *outOther_;
    int progressCount_ = 0;
    TErrorCode code_ = ErrNone;
    TSide side_[2] = {};    // 0: the lower end, 1: the upper end
    int latest_ = 1;        // side whose end was replaced last
};

CRootSearch::TPhase CRootSearch::Finish(TErrorCode code, const TBcdReal &x, const TBcdReal &other)
{
    code_ = code;
    SetRealValue(outX_, &x);
    SetRealValue(outOther_, &other);
    return PhaseFinished;
}

CRootSearch::TPhase CRootSearch::FinishOrdered(TErrorCode code, const TPoint &a, const TPoint &b)
{
    return Less(b.x, a.x) ? Finish(code, b.x, a.x) : Finish(code, a.x, b.x);
}

bool CRootSearch::Evaluate(const TBcdReal &x, TBcdReal *f)
{
    TBcdReal v = RealUndefined;
    evaluate_(&x, userData_, &v);
    if (!IsFiniteReal(&v) || v.exponent >= HugeValueExponent)
        v = RealPlusInfinity;
    else if (v.exponent < TinyValueExponent || (v.mantissa >> 32) == 0)
        v = RealZero;
    *f = v;
    if (!IsZeroValue(v))
        return false;
    Finish(ErrNone, x, x);
    return true;
}

bool CRootSearch::Aborted(const TPoint &a, const TPoint &b)
{
    if (progress_ == nullptr)
        return false;
    const bool swap = Less(b.x, a.x);
    const TPoint &lo = swap ? b : a, &hi = swap ? a : b;
    if (!progress_(&lo.x, &hi.x, &lo.f, &hi.f, userData_, ++progressCount_))
        return false;
    code_ = ErrUserAbort;
    return true;
}

// p becomes the outer bound of the side; the old bound moves back in history.
void CRootSearch::Push(TSide *side, const TPoint &p)
{
    side->older = side->outer;
    side->outer = p;
}

TErrorCode CRootSearch::Run(const TBcdReal *guess1, const TBcdReal *guess2)
{
    SetRealValue(outX_, &RealZero);
    SetRealValue(outOther_, &RealZero);
    if (!IsFiniteReal(guess1) || !IsFiniteReal(guess2))
        return ErrBadGuesses;
    // Every abscissa lives on the 12-digit grid, so that a midpoint always
    // lies between its two points.
    TBcdReal a = Round12(*guess1), b = Round12(*guess2);
    if (SameValue(a, b)) {
        if (IsZeroValue(b)) {
            b = RealOne;
        } else {
            // One unit in the 7th digit: up when that digit is 0, else down.
            constexpr std::uint64_t seventh = std::uint64_t{1} << 32;
            const unsigned digit = static_cast<unsigned>((b.mantissa >> 32) & 0xF);
            b.mantissa = digit == 0 ? BcdAdd64(b.mantissa, seventh) : BcdSub64(seventh, b.mantissa);
        }
    }
    if (Less(b, a))
        std::swap(a, b);
    const TPoint farBelow{RealMinusInfinityShown, RealPlusInfinity};
    const TPoint farAbove{RealPlusInfinityShown, RealPlusInfinity};
    const TPoint origin{RealZero, RealZero};
    side_[0] = {{a, RealZero}, farBelow, origin};
    side_[1] = {{b, RealZero}, farAbove, origin};
    if (Evaluate(a, &side_[0].end.f) || Evaluate(b, &side_[1].end.f))
        return code_;
    if (IsHuge(side_[0].end.f) && IsHuge(side_[1].end.f)) {
        Finish(ErrBadGuesses, a, b);
        return code_;
    }
    if (Aborted(side_[0].end, side_[1].end))
        return code_;
    TPhase phase = (IsHuge(side_[0].end.f) || IsHuge(side_[1].end.f)) ? UndefinedGuess() : AfterSetup();
    while (phase != PhaseFinished) {
        switch (phase) {
        case PhaseEqualValues: phase = EqualValues(); break;
        case PhaseSameSign: phase = SameSignSearch(); break;
        case PhaseBracketed: phase = Bracketed(); break;
        case PhaseFinished: break;
        }
    }
    return code_;
}

// Which phase follows once both current points have defined values.
CRootSearch::TPhase CRootSearch::AfterSetup()
{
    const TBcdReal &f0 = side_[0].end.f, &f1 = side_[1].end.f;
    if (SameValue(f0, f1))
        return PhaseEqualValues;
    return SameSign(f0, f1) ? PhaseSameSign : PhaseBracketed;
}

// One guess undefined: halve towards it from the defined one until a defined
// value turns up.
CRootSearch::TPhase CRootSearch::UndefinedGuess()
{
    const int s = IsHuge(side_[0].end.f) ? 0 : 1;
    TSide &bad = side_[s];
    const TPoint &good = side_[1 - s].end;
    while (IsHuge(bad.end.f)) {
        Push(&bad, bad.end);
        TBcdReal t;
        const bool split = Midpoint(good.x, bad.outer.x, &t);
        if (!split && !Nudge(good.x, bad.outer.x, &t))
            return FinishOrdered(ErrBadGuesses, side_[0].end, side_[1].end);
        if (Aborted(side_[0].end, side_[1].end))
            return PhaseFinished;
        TBcdReal f;
        if (Evaluate(t, &f))
            return PhaseFinished;
        if (!split && IsHuge(f))
            return FinishOrdered(ErrBadGuesses, good, {t, f});
        bad.end = {t, f};
    }
    return AfterSetup();
}

// Equal values at both points: widen the pair, the two sides in turn, until
// the values differ. Each side moves strictly outwards and its bound strictly
// inwards, so the widening ends; with no side left to widen the function is
// constant as far as the search can reach.
CRootSearch::TPhase CRootSearch::EqualValues()
{
    bool exhausted[2] = {false, false};
    int s = 1;
    const TBcdReal hundred = PowerOfTen(2);
    while (SameValue(side_[0].end.f, side_[1].end.f)) {
        TSide &work = side_[s];
        const TPoint &other = side_[1 - s].end;
        TBcdReal t = Round12(Add(work.end.x, Mul(hundred, Sub(work.end.x, other.x))));
        bool inside = Between(t, work.end.x, work.outer.x);
        bool found = false;
        for (;;) {
            if (!inside && !Midpoint(work.end.x, work.outer.x, &t))
                break;
            if (Aborted(side_[0].end, side_[1].end))
                return PhaseFinished;
            TBcdReal f;
            if (Evaluate(t, &f))
                return PhaseFinished;
            if (!IsHuge(f)) {
                work.end = {t, f};
                found = true;
                break;
            }
            Push(&work, {t, f});
            inside = false;
        }
        if (!found) {
            exhausted[s] = true;
            if (exhausted[1 - s])
                return Finish(ErrConstantFunction, RealMinusInfinityShown, RealPlusInfinityShown);
        }
        if (!exhausted[1 - s])
            s = 1 - s;
    }
    return AfterSetup();
}

// Same sign at both points: move beyond the better point b, away from a,
// until the sign changes. Once a point beyond b fails to improve, b lies
// between two worse points and every further trial lies strictly inside that
// interval, which shrinks until it cannot be split.
CRootSearch::TPhase CRootSearch::SameSignSearch()
{
    const int sb = SmallerMagnitude(side_[0].end.f, side_[1].end.f) ? 0 : 1;
    TPoint a = side_[1 - sb].end;
    TPoint b = side_[sb].end;
    TPoint beyond = side_[sb].outer;    // bound beyond b
    bool reflected = false;
    int misses = 0;
    enum { StepSecant, StepPlace, StepEvaluate } step = StepSecant;
    TBcdReal t = RealZero;
    for (;;) {
        const auto finish = [&]() {
            const TErrorCode code = AbsLessReal(&b.x, &RealBelowMax) ? ErrExtremumFound : ErrNoSolutionFound;
            return FinishOrdered(code, a, b);
        };
        if (step == StepSecant) {
            if (Aborted(a, b))
                return PhaseFinished;
            t = SecantStep(b, a);
            step = StepPlace;
        }
        if (step == StepPlace && !Between(t, b.x, beyond.x)) {
            const bool up = Less(b.x, beyond.x);
            const bool behindB = IsFiniteReal(&t) && (up ? LessEqualReal(&t, &b.x) : LessEqualReal(&b.x, &t));
            if (!behindB) {
                if (!Midpoint(b.x, beyond.x, &t))
                    return finish();
            } else {
                bool placed = false;
                if (!IsZeroValue(b.x) && b.x.exponent - 5 >= -RealMaxExponent) {
                    TBcdReal stride = PowerOfTen(b.x.exponent - 5);
                    if (!up)
                        stride.kind = KindNegative;
                    t = Round12(Add(b.x, stride));
                    placed = Between(t, b.x, beyond.x);
                }
                if (!placed && !Nudge(b.x, beyond.x, &t))
                    return finish();
            }
        }
        step = StepSecant;
        // The trial lies strictly between b and the bound beyond it.
        ZeroSnap(&t, b.x, beyond.x);
        TBcdReal ft;
        if (Evaluate(t, &ft))
            return PhaseFinished;
        while (IsHuge(ft)) {
            beyond = {t, ft};
            if (!Midpoint(b.x, beyond.x, &t))
                return finish();
            ZeroSnap(&t, b.x, beyond.x);
            if (Evaluate(t, &ft))
                return PhaseFinished;
        }
        const TPoint trial{t, ft};
        if (!SameSign(ft, b.f))
            return EnterBracket(b, a, trial, beyond);
        if (SmallerMagnitude(ft, b.f)) {
            a = b;
            b = trial;
            misses = 0;
            continue;
        }
        // No improvement.
        if (!reflected) {
            reflected = true;
            const TBcdReal limit = Mul(Abs(b.x), PowerOfTen(-6));
            const TBcdReal moved = Abs(Sub(t, b.x));
            if (LessEqualReal(&moved, &limit)) {
                t = Round12(Sub(Mul(RealTwo(), b.x), a.x));
                step = StepPlace;
                continue;
            }
        }
        beyond = trial;
        if (Aborted(a, b))
            return PhaseFinished;
        if (++misses >= MissLimit) {
            const TBcdReal spread = Abs(Sub(a.x, beyond.x));
            TBcdReal scale = RealZero;
            const TBcdReal absA = Abs(a.x), absB = Abs(b.x);
            MaxReal(&absA, &absB, &scale);
            const TBcdReal limit = Mul(scale, PowerOfTen(-2));
            if (Less(spread, limit))
                return finish();
            const TBcdReal toA = Abs(Sub(a.x, b.x)), toBeyond = Abs(Sub(beyond.x, b.x));
            const TPoint &far = Less(toBeyond, toA) ? a : beyond;
            if (!Midpoint(b.x, far.x, &t))
                return finish();
        } else {
            t = VertexStep(a, b, beyond);
            if (SameValue(t, b.x)) {
                // The parabola sits on b: probe one unit away towards a and
                // take the secant from there.
                TBcdReal n;
                if (!Nudge(b.x, a.x, &n)) {
                    if (!Midpoint(b.x, beyond.x, &t))
                        return finish();
                } else {
                    TBcdReal fn;
                    if (Evaluate(n, &fn))
                        return PhaseFinished;
                    const TPoint probe{n, fn};
                    if (IsHuge(fn)) {
                        if (!Midpoint(b.x, beyond.x, &t))
                            return finish();
                    } else if (!SameSign(fn, b.f)) {
                        return EnterBracket(b, beyond, probe, a);
                    } else if (SmallerMagnitude(fn, b.f)) {
                        // Better towards a: the search turns round.
                        beyond = a;
                        a = b;
                        b = probe;
                        misses = 0;
                        continue;
                    } else {
                        a = probe;
                        continue;
                    }
                }
            } else if (!Between(t, a.x, beyond.x)) {
                if (!Midpoint(b.x, beyond.x, &t))
                    return finish();
            }
        }
        step = StepEvaluate;
        // A trial on a's side of b: the two worse points change roles, so
        // that the trial again lies beyond b.
        if (Between(t, a.x, b.x))
            std::swap(a, beyond);
    }
}

CRootSearch::TPhase CRootSearch::EnterBracket(const TPoint &kept, const TPoint &keptPrevious,
                                              const TPoint &found, const TPoint &foundPrevious)
{
    const int fs = Less(found.x, kept.x) ? 0 : 1;
    const auto previous = [](const TPoint &end, const TPoint &p) {
        // Only a defined point of the end's own sign tells how f runs there.
        if (IsHuge(p.f) || !SameSign(p.f, end.f))
            return TPoint{p.x, RealPlusInfinity};
        return p;
    };
    side_[fs] = {found, previous(found, foundPrevious), {foundPrevious.x, RealPlusInfinity}};
    side_[1 - fs] = {kept, previous(kept, keptPrevious), {keptPrevious.x, RealPlusInfinity}};
    latest_ = fs;
    return PhaseBracketed;
}

// Rule for giving up on interpolation: the bracket has not halved over the
// last steps.
bool CRootSearch::BisectNow() const
{
    const TBcdReal twoWidth = Mul(RealTwo(), Abs(Sub(side_[1].end.x, side_[0].end.x)));
    const TBcdReal sinceOlder = Abs(Sub(side_[latest_].older.x, side_[1 - latest_].end.x));
    const TBcdReal outerWidth = Abs(Sub(side_[1].outer.x, side_[0].outer.x));
    return Less(sinceOlder, twoWidth) || Less(outerWidth, twoWidth);
}

// Opposite signs at the two ends: shrink the bracket by interpolation,
// falling back on bisection, until it cannot be split.
CRootSearch::TPhase CRootSearch::Bracketed()
{
    for (;;) {
        const TPoint &lo = side_[0].end, &hi = side_[1].end;
        if (Aborted(lo, hi))
            return PhaseFinished;
        TBcdReal t;
        if (!Midpoint(lo.x, hi.x, &t))
            return BracketClosed();
        if (!BisectNow()) {
            const TSide &p = side_[latest_], &r = side_[1 - latest_];
            TBcdReal u;
            if (IsHuge(p.outer.f)) {
                const bool loBetter = SmallerMagnitude(lo.f, hi.f);
                u = SecantStep(loBetter ? lo : hi, loBetter ? hi : lo);
            } else {
                const TBcdReal dx = Abs(Sub(p.outer.x, p.end.x));
                const TBcdReal df = Abs(Sub(p.outer.f, p.end.f));
                if (LessEqualReal(&dx, &df) && SmallerMagnitude(p.end.f, p.outer.f))
                    u = HyperbolicStep(p.end, p.outer, r.end);
                else
                    u = MullerStep(p.end, p.outer, r.end, lo.f.kind < 0);
            }
            if (IsFiniteReal(&u)) {
                if (Between(u, lo.x, hi.x))
                    t = u;
                else if (LessEqualReal(&u, &lo.x))
                    Nudge(lo.x, hi.x, &t);
                else
                    Nudge(hi.x, lo.x, &t);
            }
        }
        ZeroSnap(&t, lo.x, hi.x);
        TBcdReal ft;
        if (Evaluate(t, &ft))
            return PhaseFinished;
        if (IsHuge(ft))
            return Gap(t);
        const int s = SameSign(ft, lo.f) ? 0 : 1;
        Push(&side_[s], side_[s].end);
        side_[s].end = {t, ft};
        latest_ = s;
    }
}

// The ends are neighbours. A root when |f| shrank, or grew at most twofold,
// on the last step of either side; otherwise |f| grows without bound there.
CRootSearch::TPhase CRootSearch::BracketClosed()
{
    bool root = false;
    for (const TSide &s : side_) {
        if (IsHuge(s.outer.f) || !SameSign(s.outer.f, s.end.f))
            continue;
        const TBcdReal ratio = Div(s.end.f, s.outer.f);
        root = root || LessEqualReal(&ratio, &RealTwo());
    }
    const TErrorCode code = root ? ErrNone : ErrPoleFound;
    const TPoint &lo = side_[0].end, &hi = side_[1].end;
    int best = 1 - latest_;
    if (SmallerMagnitude(lo.f, hi.f))
        best = 0;
    else if (SmallerMagnitude(hi.f, lo.f))
        best = 1;
    return Finish(code, side_[best].end.x, side_[1 - best].end.x);
}

// The function is undefined at u inside the bracket: close in on the
// undefined stretch from both ends in turn.
CRootSearch::TPhase CRootSearch::Gap(const TBcdReal &undefinedPoint)
{
    TBcdReal undefinedEdge[2] = {undefinedPoint, undefinedPoint};
    bool done[2] = {false, false};
    int s = latest_;
    for (;;) {
        if (done[s])
            s = 1 - s;
        TSide &work = side_[s];
        TBcdReal m;
        if (!Midpoint(work.end.x, undefinedEdge[s], &m)) {
            done[s] = true;
            if (done[1 - s]) {
                const TPoint &lo = side_[0].end, &hi = side_[1].end;
                const bool hiFirst = SmallerMagnitude(hi.f, lo.f);
                return Finish(ErrGapFound, hiFirst ? hi.x : lo.x, hiFirst ? lo.x : hi.x);
            }
            continue;
        }
        if (Aborted(side_[0].end, side_[1].end))
            return PhaseFinished;
        TBcdReal fm;
        if (Evaluate(m, &fm))
            return PhaseFinished;
        if (IsHuge(fm)) {
            undefinedEdge[s] = m;
        } else if (!SameSign(fm, work.end.f)) {
            TSide &o = side_[1 - s];
            Push(&o, o.end);
            o.end = {m, fm};
            latest_ = 1 - s;
            return PhaseBracketed;
        } else {
            Push(&work, work.end);
            work.end = {m, fm};
        }
        if (!done[1 - s])
            s = 1 - s;
    }
}

} // namespace

TErrorCode SolveRoot(const TBcdReal *guess1, const TBcdReal *guess2, TRealFunction evaluate,
                     TSearchProgress progress, void *userData, TBcdReal *outX, TBcdReal *outOther)
{
    CRootSearch search(evaluate, progress, userData, outX, outOther);
    return search.Run(guess1, guess2);
}
