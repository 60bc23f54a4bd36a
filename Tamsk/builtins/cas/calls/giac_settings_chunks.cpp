// The two values of cas.settings: the CAS view's history as one vector
// (values, then an integer of result marks) and the context's settings as a
// vector of numbers in a fixed order. The file is outside input: a value
// read from it is taken only when its shape is exactly what is written
// here, and every setting is limited to the range the CAS Settings form
// accepts before giac sees it.
#include "Tamsk/builtins/cas/core/giac_lib.h"

#include "Tamsk/builtins/cas/calls/cas_home_calls.h"

#include <algorithm>
#include <cmath>

using namespace casbind;

namespace {

// The order of the settings vector.
enum : int {
    // These positions are the stored format: moving an entry would make saved vectors load into
    // the wrong settings.
    SetApprox, SetComplexVariables, SetComplexMode, SetRadians, SetFormat, SetDigits, SetIntegerBase,
    SetExactIntegers, SetWithSqrt, SetAllTrig, SetIncreasing, SetEvalLevel, SetProgEvalLevel,
    // SetCount must stay last. It is 17 here, the exact length ApplyCasSettingsVector demands, so
    // adding a setting makes vectors saved before unreadable.
    SetRecursion, SetEpsilon, SetProbaEpsilon, SetNewton, SetCount
};

bool IsNumber(const giac::gen &g) { return g.type == giac::_INT_ || g.type == giac::_DOUBLE_; }

// Valid only after IsNumber: for other types the _DOUBLE_val member would be read without holding
// a double.
double NumberOf(const giac::gen &g) { return g.type == giac::_INT_ ? g.val : g._DOUBLE_val; }

int IntegerIn(double x, int low, int high)
{
    if (!std::isfinite(x))
        return low;
    // Clamping happens while the number is still a double, because casting one outside int's range
    // is undefined. With limits 1 and 1000, 2.9 gives 2 and 1e12 gives 1000.
    return static_cast<int>(std::clamp(std::trunc(x), double(low), double(high)));
}

// A NaN or infinity gives the upper limit, whereas IntegerIn gives the lower one.
double RealIn(double x, double low, double high) { return std::isfinite(x) ? std::clamp(x, low, high) : high; }

// Runs inside SetCasSettings, so settings that do not come from a vector are limited too.
TCasSettings Limited(TCasSettings s)
{
    s.format = std::clamp(s.format, 0, 2);
    s.digits = std::clamp(s.digits, 1, 1000);
    // Only 16 and 8 are kept; any other base, such as 12, becomes 0.
    if (s.integerBase != 16 && s.integerBase != 8)
        s.integerBase = 0;
    s.evalLevel = std::clamp(s.evalLevel, 1, 100);
    s.progEvalLevel = std::clamp(s.progEvalLevel, 1, 100);
    s.recursionLimit = std::clamp(s.recursionLimit, 0, 100);
    s.epsilon = RealIn(s.epsilon, 0.0, 0.01);
    s.probaEpsilon = RealIn(s.probaEpsilon, 0.0, 0.0001);
    s.newtonIterations = std::clamp(s.newtonIterations, 10, 100);
    return s;
}

// Bit k of an integer value in two's complement.
bool IntegerBit(const giac::gen &g, int k)
{
    if (g.type == giac::_INT_) {
        const std::int64_t v = g.val;
        // The value is widened to 64 bits, where the right shift repeats the sign. From bit 63 on
        // the sign itself is the answer, since shifting by 64 or more is undefined.
        return k < 63 ? ((v >> k) & 1) != 0 : v < 0;
    }
    // mpz_tstbit also treats negative numbers as two's complement, so both branches agree. The
    // caller must have ruled out types other than _INT_ and _ZINT.
    return mpz_tstbit(*g._ZINTptr, static_cast<mp_bitcnt_t>(k)) != 0;
}

} // namespace

void *CasHistoryVector(void *const *values, const bool *results, int n)
{
    // One place is reserved for the marks: n may be at most the limit minus 1, which gives a
    // vector of exactly the limit, the longest CasHistoryFromVector accepts.
    if (n < 0 || n >= CasHistoryVectorLimit)
        return nullptr;
    TCasLock lock;
    try {
        giac::vecteur v;
        v.reserve(static_cast<std::size_t>(n) + 1);
        giac::gen marks(0);
        for (int i = 0; i < n; ++i) {
            // One null or foreign value rejects the whole history, as leaving it out would shift
            // the marks against the values.
            if (!values[i] || CasValueOf(values[i])->foreign)
                return nullptr;
            v.push_back(CasValueOf(values[i])->value);
            // Appends a binary digit, so the first entry ends up in the highest bit: true, false,
            // true gives 1, 2, 5. Giac's integers grow as needed, so a long history does not
            // overflow.
            marks = marks * giac::gen(2) + giac::gen(results[i] ? 1 : 0);
        }
        v.push_back(marks);
        return NewCasValue(giac::gen(v));
    } catch (const std::exception &) {
        return nullptr;
    }
}

// The caller's arrays need room for CasHistoryVectorLimit - 1 entries. The count is written only
// on success, and after false the array contents must not be used.
bool CasHistoryFromVector(const void *handle, void **values, bool *results, int *n)
{
    if (!handle || CasValueOf(handle)->foreign)
        return false;
    TCasLock lock;
    const giac::gen &g = CasValueOf(handle)->value;
    if (g.type != giac::_VECT)
        return false;
    const giac::vecteur &v = *g._VECTptr;
    if (v.empty() || v.size() > std::size_t(CasHistoryVectorLimit))
        return false;
    const giac::gen &marks = v.back();
    // IntegerBit reads only these two integer types.
    if (marks.type != giac::_INT_ && marks.type != giac::_ZINT)
        return false;
    const int count = static_cast<int>(v.size()) - 1;
    for (int i = 0; i < count; ++i) {
        values[i] = NewCasValue(v[static_cast<std::size_t>(i)]);
        if (!values[i]) {
            // Handles already made for earlier entries are deleted, since the caller receives no
            // count to release them by.
            for (int k = 0; k < i; ++k)
                delete static_cast<TCasValue *>(values[k]);
            return false;
        }
        // Undoes the packing from the highest bit down. With three entries and marks 5 (binary
        // 101), bits 2, 1 and 0 give true, false, true.
        results[i] = IntegerBit(marks, count - 1 - i);
    }
    *n = count;
    return true;
}

// Most settings are asked of giac; exactIntegers, recursionLimit and newtonIterations come from
// the fields SetCasSettings keeps in the TCasContext.
TCasSettings GetCasSettings()
{
    TCasLock lock;
    TCasContext *context = CurrentCasContext();
    const giac::context *ctx = &context->giac;
    TCasSettings s;
    s.radians = giac::angle_radian(ctx);
    s.format = giac::scientific_format(ctx);
    s.digits = giac::decimal_digits(ctx);
    s.integerBase = giac::integer_format(ctx);
    s.exactIntegers = context->exactIntegers;
    s.approximate = giac::approx_mode(ctx);
    s.complexVariables = giac::complex_variables(ctx);
    s.withSqrt = giac::withsqrt(ctx);
    s.complexMode = giac::complex_mode(ctx);
    s.allTrigSolutions = giac::all_trig_sol(ctx);
    s.increasingPowers = giac::increasing_power(ctx);
    s.evalLevel = giac::eval_level(ctx);
    s.progEvalLevel = giac::prog_eval_level_val(ctx);
    s.recursionLimit = context->recursionLimit;
    s.epsilon = giac::epsilon(ctx);
    s.probaEpsilon = giac::proba_epsilon(ctx);
    s.newtonIterations = context->newtonIterations;
    return s;
}

void SetCasSettings(const TCasSettings &settings)
{
    const TCasSettings s = Limited(settings);
    TCasLock lock;
    TCasContext *context = CurrentCasContext();
    const giac::context *ctx = &context->giac;
    try {
        giac::angle_radian(s.radians, ctx);
        giac::scientific_format(s.format, ctx);
        giac::set_decimal_digits(s.digits, ctx);
        giac::integer_format(s.integerBase, ctx);
        context->exactIntegers = s.exactIntegers;
        giac::approx_mode(s.approximate, ctx);
        giac::complex_variables(s.complexVariables, ctx);
        giac::withsqrt(s.withSqrt, ctx);
        giac::complex_mode(s.complexMode, ctx);
        giac::all_trig_sol(s.allTrigSolutions, ctx);
        giac::increasing_power(s.increasingPowers, ctx);
        giac::eval_level(ctx) = s.evalLevel;
        giac::prog_eval_level_val(s.progEvalLevel, ctx);
        context->recursionLimit = s.recursionLimit;
        // This limit and NEWTON_DEFAULT_ITERATION below are giac globals, not tied to a context.
        // The copies in the TCasContext are what GetCasSettings reads back.
        giac::MAX_RECURSION_LEVEL = s.recursionLimit;
        giac::epsilon(ctx) = s.epsilon;
        giac::proba_epsilon(ctx) = s.probaEpsilon;
        context->newtonIterations = s.newtonIterations;
        giac::NEWTON_DEFAULT_ITERATION = s.newtonIterations;
    } catch (const std::exception &) {
    }
}

void *CasSettingsVector()
{
    // Called before the lock is taken here, as it takes its own.
    const TCasSettings s = GetCasSettings();
    TCasLock lock;
    try {
        // Created at full length, so each entry can be assigned by its index in the enum.
        giac::vecteur v(SetCount);
        // Flags are written as the integers 0 and 1, a type IsNumber accepts when the vector is
        // read back.
        v[SetApprox] = giac::gen(int(s.approximate));
        v[SetComplexVariables] = giac::gen(int(s.complexVariables));
        v[SetComplexMode] = giac::gen(int(s.complexMode));
        v[SetRadians] = giac::gen(int(s.radians));
        v[SetFormat] = giac::gen(int(s.format));
        v[SetDigits] = giac::gen(int(s.digits));
        v[SetIntegerBase] = giac::gen(int(s.integerBase));
        v[SetExactIntegers] = giac::gen(int(s.exactIntegers));
        v[SetWithSqrt] = giac::gen(int(s.withSqrt));
        v[SetAllTrig] = giac::gen(int(s.allTrigSolutions));
        v[SetIncreasing] = giac::gen(int(s.increasingPowers));
        v[SetEvalLevel] = giac::gen(int(s.evalLevel));
        v[SetProgEvalLevel] = giac::gen(int(s.progEvalLevel));
        v[SetRecursion] = giac::gen(int(s.recursionLimit));
        v[SetEpsilon] = giac::gen(s.epsilon);
        v[SetProbaEpsilon] = giac::gen(s.probaEpsilon);
        v[SetNewton] = giac::gen(int(s.newtonIterations));
        return NewCasValue(giac::gen(v));
    } catch (const std::exception &) {
        return nullptr;
    }
}

// Works all or nothing: the vector is checked and read into a local copy first, and a rejected one
// changes no setting.
bool ApplyCasSettingsVector(const void *handle)
{
    if (!handle || CasValueOf(handle)->foreign)
        return false;
    TCasSettings s;
    {
        // The inner block ends the lock before SetCasSettings takes it again.
        TCasLock lock;
        const giac::gen &g = CasValueOf(handle)->value;
        if (g.type != giac::_VECT || g._VECTptr->size() != std::size_t(SetCount))
            return false;
        const giac::vecteur &v = *g._VECTptr;
        // Must come before the lambdas below, which call NumberOf without checking types.
        if (!std::all_of(v.begin(), v.end(), IsNumber))
            return false;
        // Any nonzero number counts as true, so 0.5 does as well as 1.
        auto flag = [&](int i) { return NumberOf(v[std::size_t(i)]) != 0; };
        auto integer = [&](int i, int low, int high) { return IntegerIn(NumberOf(v[std::size_t(i)]), low, high); };
        s.approximate = flag(SetApprox);
        s.complexVariables = flag(SetComplexVariables);
        s.complexMode = flag(SetComplexMode);
        s.radians = flag(SetRadians);
        s.format = integer(SetFormat, 0, 2);
        s.digits = integer(SetDigits, 1, 1000);
        // Only a rough range; Limited later reduces what lies between to 0, 8 or 16.
        s.integerBase = integer(SetIntegerBase, 0, 16);
        s.exactIntegers = flag(SetExactIntegers);
        s.withSqrt = flag(SetWithSqrt);
        s.allTrigSolutions = flag(SetAllTrig);
        s.increasingPowers = flag(SetIncreasing);
        s.evalLevel = integer(SetEvalLevel, 1, 100);
        s.progEvalLevel = integer(SetProgEvalLevel, 1, 100);
        s.recursionLimit = integer(SetRecursion, 0, 100);
        s.epsilon = RealIn(NumberOf(v[SetEpsilon]), 0.0, 0.01);
        s.probaEpsilon = RealIn(NumberOf(v[SetProbaEpsilon]), 0.0, 0.0001);
        s.newtonIterations = integer(SetNewton, 10, 100);
    }
    SetCasSettings(s);
    return true;
}
