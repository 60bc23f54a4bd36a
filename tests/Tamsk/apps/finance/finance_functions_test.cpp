// The app's functions and variables: the solvers fed from arguments, the
// name-driven DoFinance, and the setters' refusals.
#include "Tamsk/apps/finance/finance_functions.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/system/apps/app_vars.h"
#include "tests/Tamsk/apps/finance/finance_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace finance_functions_test {

using namespace financeapp;

namespace {

const TBuiltinDesc *Find(const CApp *app, const char16_t *name)
{
    const TBuiltinDesc *desc = nullptr;
    return FindAppVar(app->Class(), name, &desc) ? desc : nullptr;
}

// Calls a handler with real (or string, for NaN) arguments; answers the
// result's real, or -(1000 + error code) for an error object.
double Call(const TBuiltinDesc *desc, const std::vector<double> &values)
{
    std::vector<TVexaObj *> args;
    for (double v : values) {
        if (v != v) {
            args.push_back(NewStringFromText(u"x", 1, false));
        } else {
            const TBcdReal r = RealFrom(v);
            args.push_back(NewRealObject(&r, 0, false));
        }
    }
    TVexaObj *result = desc->handler(desc, args.data(), static_cast<int>(args.size()));
    const double out = IsErrorObject(result) ? -(1000.0 + static_cast<int>(ErrorObjectCode(result))) : RealOf(result);
    ReleaseObject(result);
    for (TVexaObj *a : args)
        ReleaseObject(a);
    return out;
}

// The setter's answer: the value itself, or a static error object.
TVexaObj *StoreInto(const TBuiltinDesc *desc, TVexaObj *value) { return desc->store(desc, value, nullptr, 0); }

} // namespace

class FinanceFunctionsTest : public FinanceTest {};

TEST_F(FinanceFunctionsTest, SolveFromArgumentsWithTheDefaultsOfOmittedOnes)
{
    const double nan = 0.0 / 0.0;
    struct Case {
        const char16_t *name;
        std::vector<double> args;
        double expected;
    } cases[] = {
        {u"CalcPMT", {360, 6, 200000, 0}, -1199.10105031},
        // P/YR alone sets C/YR too: yearly payments at 6 % a year.
        {u"CalcPMT", {360, 6, 200000, 0, 1}, -12000.0000093},
        {u"CalcPMT", {360, 6, 200000, 0, 12, 12, 1}, -1199.10105031},
        // BEG = 0: payments at the beginning of each period.
        {u"CalcPMT", {360, 6, 200000, 0, 12, 12, 0}, -1193.13537344},
        {u"CalcPV", {360, 6, -1199.10105031, 0}, 200000},
        {u"CalcNbPmt", {6, 200000, -1199.10105031, 0}, 360},
        {u"CalcFV", {360, 6, 200000, -1199.10105031}, 0},
        {u"CalcIPYR", {360, 200000, -1199.10105031, 0}, 6},
        // Not every argument a real: "Error: Invalid input".
        {u"CalcPMT", {360, 6, nan, 0}, -(1000.0 + static_cast<int>(ErrInvalidInput))},
        // Solver statuses above 1 become error objects.
        {u"CalcPMT", {360, 6, 200000, 0, 0}, -(1000.0 + static_cast<int>(ErrInvalidPaymentsPerYear))},
        {u"CalcPMT", {360, -100, 200000, 0}, -(1000.0 + static_cast<int>(ErrInvalidInterest))},
    };
    for (const Case &c : cases) {
        const TBuiltinDesc *desc = Find(app, c.name);
        ASSERT_NE(desc, nullptr);
        EXPECT_NEAR(Call(desc, c.args), c.expected, 1e-5) << std::u16string(c.name).size() << " args "
                                                           << c.args.size();
    }
    // The functions leave the state alone.
    EXPECT_EQ(Get(OffsetPMT), 0.0);
}

TEST_F(FinanceFunctionsTest, CalcPmtFromAnEnteredLine)
{
    const TBcdReal r = system->EvaluateToReal(u"CalcPMT(360,6,200000,0)");
    EXPECT_NEAR(RealToDouble(&r), -1199.10105031, 1e-9);
}

TEST_F(FinanceFunctionsTest, DoFinanceSolvesStoresAndAnswersTheNamedVariable)
{
    SetTvm(360, 6, 200000, 0, 0);
    const TBuiltinDesc *desc = Find(app, u"DoFinance");
    ASSERT_NE(desc, nullptr);
    app->flags = 0;
    TVexaObj *name = NewIdentifier(u"PMT", -1, 0);
    TVexaObj *result = desc->handler(desc, &name, 1);
    EXPECT_NEAR(RealOf(result), -1199.10105031, 1e-9);
    EXPECT_NEAR(Get(OffsetPMT), -1199.10105031, 1e-9);
    EXPECT_TRUE(app->flags & AppFlagStateChanged);
    ReleaseObject(result);
    ReleaseObject(name);

    // From an entered line the name arrives unevaluated.
    Set(OffsetPV, 1);
    const TBcdReal solved = system->EvaluateToReal(u"DoFinance(PV)");
    EXPECT_NEAR(RealToDouble(&solved), 200000, 1e-4);
    EXPECT_NEAR(Get(OffsetPV), 200000, 1e-4);

    // Another name, or a value instead of a name: "Error: Invalid input".
    for (TVexaObj *arg : {NewIdentifier(u"X", -1, 0), NewRealObject(&RealOne, 0, false)}) {
        TVexaObj *error = desc->handler(desc, &arg, 1);
        ASSERT_TRUE(IsErrorObject(error));
        EXPECT_EQ(ErrorObjectCode(error), ErrInvalidInput);
        ReleaseObject(error);
        ReleaseObject(arg);
    }
    // A solver error is the error object and stores nothing.
    Set(OffsetPPYR, 0);
    TVexaObj *n = NewIdentifier(u"N", -1, 0);
    TVexaObj *error = desc->handler(desc, &n, 1);
    ASSERT_TRUE(IsErrorObject(error));
    EXPECT_EQ(ErrorObjectCode(error), ErrInvalidPaymentsPerYear);
    EXPECT_EQ(Get(OffsetN), 360.0);
    ReleaseObject(error);
    ReleaseObject(n);
}

TEST_F(FinanceFunctionsTest, SettersStoreFlagsAndRefuseWhatIsNoPositiveInteger)
{
    const TBuiltinDesc *beg = Find(app, u"BEG");
    struct Flag {
        double value;
        double stored;
    } flags[] = {{0.5, 1}, {0, 0}, {-3, 1}};
    for (const Flag &f : flags) {
        const TBcdReal r = RealFrom(f.value);
        TVexaObj *value = NewRealObject(&r, 0, false);
        StoreInto(beg, value);
        ReleaseObject(value);
        EXPECT_EQ(Get(OffsetBEG), f.stored) << f.value;
    }
    TVexaObj *text = NewStringFromText(u"1", 1, false);
    TVexaObj *error = StoreInto(beg, text);
    ASSERT_TRUE(IsErrorObject(error));
    EXPECT_EQ(ErrorObjectCode(error), ErrInvalidInput);
    ReleaseObject(text);

    for (const char16_t *name : {u"PPYR", u"CPYR", u"GSize"}) {
        const TBuiltinDesc *desc = Find(app, name);
        for (double refused : {0.0, 1.5, -4.0}) {
            const TBcdReal r = RealFrom(refused);
            TVexaObj *value = NewRealObject(&r, 0, false);
            TVexaObj *result = StoreInto(desc, value);
            EXPECT_TRUE(IsErrorObject(result)) << refused;
            ReleaseObject(value);
        }
        EXPECT_EQ(Get(static_cast<std::uint32_t>(4 * desc->parameter)), 12.0);
        const TBcdReal four = RealFrom(4);
        TVexaObj *value = NewRealObject(&four, 0, false);
        StoreInto(desc, value);
        ReleaseObject(value);
        EXPECT_EQ(Get(static_cast<std::uint32_t>(4 * desc->parameter)), 4.0);
    }
}

} // namespace finance_functions_test
