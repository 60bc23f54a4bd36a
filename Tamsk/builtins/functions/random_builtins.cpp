/*
 * Answers the random-number built-ins from the generator of the current calculator, which
 * RandomGeneratorNow() hands out as pointers to a state word and to one kept normal deviate. A
 * handler switches on the argument count, reads its arguments as reals and passes them to a
 * drawing helper, whose status and value RealAnswer turns into the answer. The three-argument
 * forms check the count through CountOf first and then let DrawList call the same helper once per
 * item. Since the state is shared, the number and order of draws decide what later calls return.
 */
#include "Tamsk/builtins/functions/random_builtins.h"

#include "Tamsk/builtins/core/call_modes.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/builtin_support.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/core/system_object.h"

namespace {

constexpr int kMaxCount = 10000;

// Null selects HostClockWord. It is read only by RANDSEED without arguments and is shared by the
// whole process, not kept per calculator.
std::uint64_t (*g_seedClock)() = nullptr;

std::uint64_t HostClockWord()
{
    // The cast comes first so that the product is formed in 64 bits. The last three digits come
    // from the tick counter, which does not run in step with the seconds: a time of 5000 and ticks
    // of 123456 give 5000456. The word is a seed, not a usable timestamp.
    return static_cast<std::uint64_t>(GetUnixTime()) * 1000 + GetTicks() % 1000;
}

// The source of state a seed value hands the seeding routine: the current
// calculator's settings image summed. The routine reads it only for a zero
// seed, which RANDSEED stores itself.
std::uint64_t SettingsStateWord()
{
    // Zeroed so that the sum below reads defined bytes even without a g_system.
    std::uint8_t image[CalcSettingsImageSize] = {};
    if (g_system)
        WriteCalcSettingsImage(g_system->settings, image);
    return RandSeedFromState(image, sizeof image);
}

TBcdReal Draw()
{
    // RandomReal works on the state through the pointer, so an added or dropped Draw() shifts the
    // rest of a seeded sequence.
    TBcdReal r = RealZero;
    RandomReal(&r, RandomGeneratorNow().state);
    return r;
}

// mean + sigma x a standard normal deviate of the current calculator, rounded.
TErrorCode NormalDeviate(const TBcdReal *mean, const TBcdReal *sigma, TBcdReal *out)
{
    // The copy holds pointers, so writes through it reach the calculator's own state and kept
    // deviate.
    const TRandomGenerator generator = RandomGeneratorNow();
    TErrorCode code = ErrNone;
    // A finite kept value is a second deviate waiting to be used; RealUndefined marks the slot as
    // empty.
    if (IsFiniteReal(generator.keptNormal)) {
        TBcdReal scaled{};
        // The kept deviate is unscaled, so it fits whatever mean and sigma this call brings: kept
        // 1.5 with mean 10 and sigma 2 gives 13. The slot is emptied below even if the arithmetic
        // fails, so a deviate serves one call only.
        code = MulReal(sigma, generator.keptNormal, &scaled);
        if (IsMathOk(code))
            code = AddReal(&scaled, mean, out, false);
        *generator.keptNormal = RealUndefined;
    } else {
        // The library keeps the pair's second deviate for whoever asks next:
        // it is taken at once (unscaled, no draw) and kept with this
        // calculator instead.
        ResetRandNormCache();
        *out = RealZero;
        RandNormReal(out, mean, sigma, generator.state);
        TBcdReal second = RealZero;
        // Mean 0 and sigma 1 return the second deviate as it is, ready for scaling by a later
        // call.
        RandNormReal(&second, &RealZero, &RealOne, generator.state);
        // Emptied again so that nothing drawn for this calculator stays in the library's cache,
        // where a different calculator could pick it up.
        ResetRandNormCache();
        *generator.keptNormal = second;
    }
    if (IsMathOk(code))
        code = RoundReal12(code, out, false);
    // An undefined value can arrive with a good status; it becomes an error here instead of
    // reaching the user as a number.
    if (IsMathOk(code) && out->kind == KindUndefined)
        code = ErrUndefinedResult;
    return code;
}

// x truncated to a whole number.
TBcdReal WholePart(const TBcdReal &x)
{
    TBcdReal out = RealZero;
    TruncRealTo(&x, 0, &out, false);
    return out;
}

// low + the whole part of r x (span + 1), rounded.
TErrorCode IntegerDraw(const TBcdReal *low, const TBcdReal *span, TBcdReal *out)
{
    TBcdReal width{}, product{};
    // The added one makes the upper end reachable. For 1 to 6, low is 1 and span 5, so width is 6;
    // r = 0.75 gives 4.5, whole part 4, answer 5.
    TErrorCode code = AddReal(span, &RealOne, &width, false);
    // Drawn before the status is checked, so the generator moves on even when the width could not
    // be formed.
    const TBcdReal r = Draw();
    if (IsMathOk(code))
        code = MulReal(&r, &width, &product);
    if (!IsMathOk(code))
        return code;
    const TBcdReal whole = WholePart(product);
    return AddRealRounded(low, &whole, out);
}

// a + r x (b - a), each step rounded, for a <= b.
TErrorCode UniformDraw(const TBcdReal *a, const TBcdReal *b, TBcdReal *out)
{
    TBcdReal span{}, scaled{};
    // With a = 2, b = 6 and r = 0.25 the span is 4, the scaled part 1 and the answer 3.
    const TBcdReal r = Draw();
    TErrorCode code = SubRealRounded(b, a, &span);
    if (IsMathOk(code))
        code = MulRealRounded(&r, &span, &scaled);
    if (IsMathOk(code))
        code = AddRealRounded(a, &scaled, out);
    return code;
}

void Order(TBcdReal *a, TBcdReal *b)
{
    if (LessReal(b, a)) {
        const TBcdReal t = *a;
        *a = *b;
        *b = t;
    }
}

// The count of a three-argument form: 0 after *error was set.
int CountOf(const TVexaObj *arg, TErrorCode notReal, TErrorCode notWhole, TVexaObj **error)
{
    // The callers supply the codes because the built-ins differ: RANDOM reports a fraction as
    // ErrInvalidInput and a non-number as ErrBadArgumentType, RANDNORM the other way round.
    TBcdReal n{};
    if (!GetRealValue(arg, &n)) {
        *error = ErrorObject(notReal);
        return 0;
    }
    if (!IsIntegerReal(&n)) {
        *error = ErrorObject(notWhole);
        return 0;
    }
    TBcdReal limit{};
    IntToReal(kMaxCount, &limit);
    // Both ends are allowed, 1 as well as kMaxCount. As 0 is refused, a returned 0 can only mean
    // failure, and the 16-bit conversion below has room for what passes.
    if (LessReal(&n, &RealOne) || LessReal(&limit, &n)) {
        *error = ErrorObject(ErrInvalidInput);
        return 0;
    }
    return RealToUInt16(&n);
}

// A list of count values of draw(a, b).
template <typename TDrawer>
TVexaObj *DrawList(int count, TDrawer draw)
{
    TVexaObj *list = NewList(count);
    if (IsErrorObject(list))
        return list;
    for (int i = 0; i < count; ++i) {
        TBcdReal value{};
        const TErrorCode code = draw(&value);
        TVexaObj *item = RealAnswer(code, &value, 0);
        // The first failing item ends the list: the part already filled is released and the caller
        // gets the error object alone.
        if (IsErrorObject(item)) {
            ReleaseObject(list);
            return item;
        }
        ListReplaceItem(list, i, item);
    }
    return list;
}

} // namespace

void SetRandomSeedClock(std::uint64_t (*clock)()) { g_seedClock = clock; }

TVexaObj *RandomHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    TBcdReal a{}, b{}, out{};
    switch (in.Count()) {
    case 0: {
        out = Draw();
        return RealAnswer(ErrNone, &out, 0);
    }
    case 1: {
        // This form looks at the object type itself and takes real objects only, while the longer
        // forms read through GetRealValue.
        if (ObjectType(in[0]) != ObjReal)
            return ErrorObject(ErrBadArgumentType);
        RealObjectValue(in[0], &a);
        const TBcdReal r = Draw();
        return RealAnswer(MulRealRounded(&r, &a, &out), &out, 0);
    }
    case 2:
        if (!GetRealValue(in[0], &a) || !GetRealValue(in[1], &b))
            return ErrorObject(ErrBadArgumentType);
        // Ordering the bounds makes RANDOM(6, 2) and RANDOM(2, 6) give the same value from the
        // same state.
        Order(&a, &b);
        return RealAnswer(UniformDraw(&a, &b, &out), &out, 0);
    case 3: {
        TVexaObj *error = nullptr;
        const int count = CountOf(in[0], ErrBadArgumentType, ErrInvalidInput, &error);
        if (!count)
            return error;
        if (!GetRealValue(in[1], &a) || !GetRealValue(in[2], &b))
            return ErrorObject(ErrBadArgumentType);
        Order(&a, &b);
        // Capturing the bounds by reference is fine because DrawList has finished with the lambda
        // when it returns.
        return DrawList(count, [&](TBcdReal *value) { return UniformDraw(&a, &b, value); });
    }
    default: return ErrorObject(ErrBadArgumentCount);
    }
}

TVexaObj *RandIntHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    TBcdReal a{}, b{}, low{}, span{}, out{};
    std::int64_t m = 0, n = 0;
    switch (in.Count()) {
    case 0: {
        const TBcdReal r = Draw();
        // One draw split at one half: below it gives 0, from it upwards 1.
        return StaticReal(LessReal(&r, &RealHalf) ? 0 : 1);
    }
    case 1:
        if (!GetInt64Value(in[0], &n, false))
            return ErrorObject(ErrBadArgumentType);
        Int64ToReal(n, &span);
        return RealAnswer(IntegerDraw(&RealZero, &span, &out), &out, 0);
    case 2: {
        if (!GetInt64Value(in[0], &m, false) || !GetInt64Value(in[1], &n, false))
            return ErrorObject(ErrBadArgumentType);
        const std::int64_t lowest = m < n ? m : n;
        // Subtracted as unsigned words because the distance of two signed 64-bit numbers may not
        // fit a signed one: from -2^63 to 2^63 - 1 it is 2^64 - 1. For -3 and 4 it is 7.
        const std::uint64_t distance = m < n ? static_cast<std::uint64_t>(n) - static_cast<std::uint64_t>(m)
                                             : static_cast<std::uint64_t>(m) - static_cast<std::uint64_t>(n);
        Int64ToReal(lowest, &low);
        UInt64ToReal(distance, &span);
        return RealAnswer(IntegerDraw(&low, &span, &out), &out, 0);
    }
    case 3: {
        TVexaObj *error = nullptr;
        const int count = CountOf(in[0], ErrBadArgumentType, ErrBadArgumentType, &error);
        if (!count)
            return error;
        if (!GetRealValue(in[1], &a) || !GetRealValue(in[2], &b) || !IsIntegerReal(&a) || !IsIntegerReal(&b))
            return ErrorObject(ErrBadArgumentType);
        Order(&a, &b);
        // The last argument makes this b - a, so 3 and 8 give a span of 5. It is worked out once,
        // before the list, so a failure here costs no draw.
        const TErrorCode code = AddReal(&b, &a, &span, true);
        if (!IsMathOk(code))
            return StatusObject(code);
        return DrawList(count, [&](TBcdReal *value) { return IntegerDraw(&a, &span, value); });
    }
    default: return ErrorObject(ErrBadArgumentCount);
    }
}

TVexaObj *RandNormHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    TBcdReal mean = RealZero, sigma = RealOne, out{};
    switch (in.Count()) {
    case 0: break;
    case 1:
        if (!GetRealValue(in[0], &mean))
            return ErrorObject(ErrInvalidInput);
        break;
    case 2:
        // A sigma of zero or below is refused before the generator is touched.
        if (!GetRealValue(in[0], &mean) || !GetRealValue(in[1], &sigma) || IsNegativeKind(sigma.kind) ||
            IsRealZero(&sigma))
            return ErrorObject(ErrInvalidInput);
        break;
    case 3: {
        TVexaObj *error = nullptr;
        const int count = CountOf(in[0], ErrInvalidInput, ErrBadArgumentType, &error);
        if (!count)
            return error;
        if (!GetRealValue(in[1], &mean) || !GetRealValue(in[2], &sigma))
            return ErrorObject(ErrBadArgumentType);
        // Items take turns between a fresh pair and the kept deviate. Starting with an empty slot,
        // a list of three draws a pair for item 0, uses its second half for item 1 and draws again
        // for item 2, leaving one deviate for the next RANDNORM.
        return DrawList(count, [&](TBcdReal *value) { return NormalDeviate(&mean, &sigma, value); });
    }
    default: return ErrorObject(ErrBadArgumentCount);
    }
    return RealAnswer(NormalDeviate(&mean, &sigma, &out), &out, 0);
}

TVexaObj *RandSeedHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    // Both pointers are written below: a new state with the old kept deviate would let the first
    // RANDNORM after seeding answer from the previous sequence.
    const TRandomGenerator generator = RandomGeneratorNow();
    // The zero passed here makes SeedFromReal ask its callback, which in this form is the clock,
    // so repeated calls can start different sequences.
    if (in.Count() == 0) {
        *generator.state = SeedFromReal(&RealZero, g_seedClock ? g_seedClock : HostClockWord);
    } else {
        TBcdReal x{};
        // More than one argument is reported as a wrong type, not as a wrong count.
        if (in.Count() != 1 || !GetRealValue(in[0], &x))
            return ErrorObject(ErrBadArgumentType);
        *generator.state = IsRealZero(&x) ? 0 : SeedFromReal(&x, SettingsStateWord);
    }
    *generator.keptNormal = RealUndefined;
    return StaticReal(1);
}
