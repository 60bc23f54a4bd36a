// The polar trace's coordinates: at each of 40 positions along the rose
// R1 = 2 COS(2θ), θ and the radius as traced and X = r COS θ, Y = r SIN θ
// rounded once to 12 digits, and the last of them left in θ, X and Y.
#include "Tamsk/apps/polar/polar_app.h"
#include "Tamsk/apps/polar/polar_plot.h"
#include "Tamsk/apps/polar/polar_state.h"
#include "Tamsk/language/parser/parse_real_text.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "tests/Tamsk/apps/parametric/curve_app_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

namespace polar_trace_test {

using namespace polarapp;

namespace {

using curve_app_test::kHomeTheta;
using curve_app_test::kHomeX;
using curve_app_test::kHomeY;

// Steps the polar trace to the right one key at a time and compares the plot with a table of
// decimal texts, one row for each press. Parse turns a text into a calculator number, ExpectSame
// compares it with the traced one, and Shown spells a number out for the failure message. The rows
// depend on order: row k holds only if k presses have gone before it since the plot was opened.
// The last row serves twice, since the same values are looked for in the home variables once
// another view has replaced the plot.
struct TTracePoint {
    const char16_t *theta, *radius, *x, *y;
};

// θ = k θstep (θstep = π/24 in 12 digits), the radius as the calculator
// evaluates it (2 times COS(2θ) in 12 digits, rounded again), and r COS θ
// and r SIN θ worked out to 50 digits and rounded half away from zero to 12.
const TTracePoint kRose[] = {
    {u"1.308996939e-1", u"1.93185165258", u"1.91532439389", u"2.52157240146e-1"},
    {u"2.617993878e-1", u"1.73205080757", u"1.67303260748", u"4.48287736086e-1"},
    {u"3.926990817e-1", u"1.41421356237", u"1.30656296487", u"5.41196100147e-1"},
    {u"5.235987756e-1", u"9.99999999994e-1", u"8.66025403778e-1", u"4.99999999998e-1"},
    {u"6.544984695e-1", u"5.17638090196e-1", u"4.10669907918e-1", u"3.15118103498e-1"},
    {u"7.853981634e-1", u"-1.02067615374e-11", u"-7.21727029703e-12", u"-7.21727029707e-12"},
    {u"9.162978573e-1", u"-5.17638090216e-1", u"-3.15118103508e-1", u"-4.10669907936e-1"},
    {u"1.0471975512", u"-1.00000000001", u"-5.00000000002e-1", u"-8.66025403795e-1"},
    {u"1.1780972451", u"-1.41421356238", u"-5.41196100144e-1", u"-1.30656296488"},
    {u"1.308996939", u"-1.73205080758", u"-4.4828773608e-1", u"-1.67303260749"},
    {u"1.4398966329", u"-1.93185165258", u"-2.52157240136e-1", u"-1.91532439389"},
    {u"1.5707963268", u"-2.0", u"1.02067615374e-11", u"-2.0"},
    {u"1.7016960207", u"-1.93185165257", u"2.52157240155e-1", u"-1.91532439388"},
    {u"1.8325957146", u"-1.73205080756", u"4.48287736092e-1", u"-1.67303260746"},
    {u"1.9634954085", u"-1.41421356236", u"5.4119610015e-1", u"-1.30656296486"},
    {u"2.0943951024", u"-9.99999999976e-1", u"4.99999999994e-1", u"-8.6602540376e-1"},
    {u"2.2252947963", u"-5.17638090178e-1", u"3.15118103489e-1", u"-4.10669907902e-1"},
    {u"2.3561944902", u"3.0620284612e-11", u"-2.16518108912e-11", u"2.16518108908e-11"},
    {u"2.4870941841", u"5.17638090236e-1", u"-4.10669907953e-1", u"3.15118103518e-1"},
    {u"2.617993878", u"1.00000000003", u"-8.66025403815e-1", u"5.00000000008e-1"},
    {u"2.7488935719", u"1.4142135624", u"-1.30656296491", u"5.41196100145e-1"},
    {u"2.8797932658", u"1.73205080759", u"-1.6730326075", u"4.48287736074e-1"},
    {u"3.0106929597", u"1.93185165259", u"-1.9153243939", u"2.52157240128e-1"},
    {u"3.1415926536", u"2.0", u"-2.0", u"-2.04135230747e-11"},
    {u"3.2724923475", u"1.93185165257", u"-1.91532439387", u"-2.52157240164e-1"},
    {u"3.4033920414", u"1.73205080755", u"-1.67303260745", u"-4.48287736098e-1"},
    {u"3.5342917353", u"1.41421356234", u"-1.30656296484", u"-5.41196100149e-1"},
    {u"3.6651914292", u"9.99999999958e-1", u"-8.66025403742e-1", u"-4.99999999989e-1"},
    {u"3.7960911231", u"5.17638090158e-1", u"-4.10669907885e-1", u"-3.15118103479e-1"},
    {u"3.926990817", u"-5.10338076868e-11", u"3.60863514846e-11", u"3.60863514856e-11"},
    {u"4.0578905109", u"-5.17638090256e-1", u"3.15118103528e-1", u"4.10669907971e-1"},
    {u"4.1887902048", u"-1.00000000005", u"5.00000000013e-1", u"8.66025403835e-1"},
    {u"4.3196898987", u"-1.41421356241", u"5.41196100142e-1", u"1.30656296492"},
    {u"4.4505895926", u"-1.7320508076", u"4.48287736068e-1", u"1.67303260751"},
    {u"4.5814892865", u"-1.93185165259", u"2.52157240118e-1", u"1.9153243939"},
    {u"4.7123889804", u"-2.0", u"-3.06202846121e-11", u"2.0"},
    {u"4.8432886743", u"-1.93185165256", u"-2.52157240173e-1", u"1.91532439386"},
    {u"4.9741883682", u"-1.73205080754", u"-4.48287736104e-1", u"1.67303260744"},
    {u"5.1050880621", u"-1.41421356233", u"-5.41196100151e-1", u"1.30656296483"},
    {u"5.235987756", u"-9.99999999942e-1", u"-4.99999999986e-1", u"8.66025403726e-1"},
};

// The marks are passed in fixed, so the table's texts read the same whatever number format the
// calculator is set to. A text that fails to parse is reported but does not stop the test, as a
// function returning a value cannot use ASSERT.
TBcdReal Parse(const char16_t *text)
{
    static const TNumberMarks kMarks{u'.', u'E', u'-'};
    TBcdReal r{};
    EXPECT_EQ(ParseRealText(text, &r, nullptr, true, &kMarks), ErrNone) << app_test::Narrow(text);
    return r;
}

// Writes sign, mantissa in hexadecimal and exponent, so that two numbers differing only in the
// last digit can be told apart in a message. The mantissa is padded to 15 digits, which keeps
// leading zeros visible.
std::string Shown(const TBcdReal &r)
{
    char text[64];
    std::snprintf(text, sizeof text, "%c%015llXe%d", r.kind < 0 ? '-' : '+',
                  static_cast<unsigned long long>(r.mantissa), r.exponent);
    return text;
}

// The same value, digit for digit.
void ExpectSame(const TBcdReal &actual, const char16_t *expected, const char *what, int k)
{
    const TBcdReal want = Parse(expected);
    // The kind is compared as well as the value, and no tolerance is given: one unit in the
    // twelfth digit fails.
    EXPECT_TRUE(EqualReal(&actual, &want) && actual.kind == want.kind)
        << what << " at position " << k << ": " << Shown(actual) << " for " << app_test::Narrow(expected);
}

} // namespace

class PolarTraceTest : public CurveAppTest {
protected:
    void SetUp() override { Start(InstallPolarApp, Layout); }
};

// The quarter turn shows why exact texts are needed. At position 6 θ is 0.7853981634, so 2θ is
// 1.5707963268, about 5.1e-12 past π/2, and the radius is -1.02067615374e-11 instead of 0.
TEST_F(PolarTraceTest, CoordinatesAreTheProductRoundedOnceAndLeaveIntoTheHomeVariables)
{
    Define(u"R1:=\"2*COS(2*\u03B8)\"");
    system->ShowAppView(1, nullptr);
    CPolarPlotUI *plot = CurrentPolarPlot();
    ASSERT_NE(plot, nullptr);
    // The key toggles the trace, so it is pressed only when the trace is off.
    if (!plot->Trace())
        SoftKey(1);
    ASSERT_TRUE(plot->Trace());
    int k = 0;
    for (const TTracePoint &p : kRose) {
        Key(kKeyRight);
        // Counted before the comparisons, so positions run from 1. The start at θ = 0 has no row:
        // the first press already gives θ = 0.1308996939 and the radius 1.93185165258.
        ++k;
        // Two members share a name here: the plot state's cursorX holds θ, while the plot's own
        // cursorX, compared below, holds the X coordinate.
        ExpectSame(plot->PlotState().cursorX, p.theta, "theta", k);
        ExpectSame(plot->GetCursorY(), p.radius, "radius", k);
        ExpectSame(plot->cursorX, p.x, "X", k);
        ExpectSame(plot->cursorY, p.y, "Y", k);
    }
    // Another view must take over from the plot before the home variables are read.
    system->ShowAppView(2, nullptr);
    // Position 40, where θ is 40 times 0.1308996939, that is 5.235987756.
    const TTracePoint &last = kRose[std::size(kRose) - 1];
    const std::pair<int, const char16_t *> left[] = {{kHomeTheta, last.theta}, {kHomeX, last.x}, {kHomeY, last.y}};
    for (const auto &[slot, text] : left) {
        TBcdReal value{};
        // The null check comes first, so an empty slot ends the test before its value is asked
        // for.
        ASSERT_TRUE(system->realVars[slot] && GetRealValue(system->realVars[slot], &value)) << slot;
        // The slot number goes in place of the position, so a failure message names the variable's
        // slot.
        ExpectSame(value, text, "home variable", slot);
    }
}

} // namespace polar_trace_test
