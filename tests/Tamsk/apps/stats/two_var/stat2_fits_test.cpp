// The fits and results of Statistics 2Var: every model against numpy's
// least squares, the logistic and sine fits against their own data, the
// fit texts, the Results variables and PredX, PredY, Resid, Do2VStats.
#include "Tamsk/apps/stats/two_var/stat2_analysis.h"
#include "Tamsk/apps/stats/two_var/stat2_fits.h"
#include "Tamsk/apps/stats/two_var/stat2_texts.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/apps/stats/data/stat2_fit_goldens.h"
#include "tests/Tamsk/apps/stats/two_var/stat2_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace stat2_fits_test {

using namespace stat2;

// Fits models to the data of analysis S1 and checks coefficients, predicted values, fit texts and
// the errors programs see. Data goes in either as doubles through Column or as program text
// through Run, and both end in the same app data. Results are cached behind FlagResultsValid:
// Compute clears the flag and fits again, while Slot and FitText only read what the last fit left.
// A test must therefore call Compute or read a results variable before it looks at either.
class Stat2FitsTest : public Stat2Test {
protected:
    // Replaces the whole column with the packed values. A failed ASSERT here leaves only this
    // helper, and the calling test runs on.
    void Column(int c, const std::vector<double> &values)
    {
        std::vector<TCompactReal> packed;
        for (double v : values) {
            TBcdReal r{};
            DoubleToReal(v, &r);
            packed.push_back(PackCompactReal(&r));
        }
        ASSERT_TRUE(AssignStatColumn(Data().columns[c], packed.data(), static_cast<std::uint32_t>(packed.size())));
        // The column was written directly, not by a program, so the cached results are dropped by
        // hand; otherwise the old data's fit could be read.
        Data().SetFlags(0, FlagResultsValid);
    }
    double Slot(int s)
    {
        TBcdReal r{};
        UnpackCompactReal(Data().results.slots[s], &r);
        return RealToDouble(&r);
    }
    std::u16string FitText(int analysis = 0) { return Show(Data().Slot(analysis, 2).GetObject()); }
    TErrorCode Compute()
    {
        Data().SetFlags(0, FlagResultsValid);
        return EnsureResults(Data());
    }
};

TEST_F(Stat2FitsTest, EveryStraightLineAndPolynomialModelMatchesNumpy)
{
    for (const TStat2FitGolden &g : kStat2FitGoldens) {
        Column(0, std::vector<double>(g.x, g.x + g.count));
        Column(1, std::vector<double>(g.y, g.y + g.count));
        SetFitType(Data(), 0, g.model);
        ASSERT_EQ(Compute(), ErrNone) << g.model;
        // Model numbers here are one below S1Type: 7 is the quadratic (S1Type 8) with 7 - 4 = 3
        // coefficients, 8 the cubic with 4. Models up to 5 have two.
        const int n = g.model <= 5 ? 2 : g.model - 4;
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR(Slot(SlotCoef + k), g.coef[k], 1e-8 * (1 + std::fabs(g.coef[k]))) << g.model << " " << k;
        if (g.model <= 5) {
            EXPECT_NEAR(Slot(SlotCorr), g.corr, 1e-9) << g.model;
        }
        EXPECT_EQ(Slot(SlotCount18), g.count);
        // The fit text reads back as the same model.
        for (int i = 0; i < g.count; ++i) {
            TBcdReal x{}, y{};
            DoubleToReal(g.x[i], &x);
            ASSERT_LE(FitValue(Data(), x, &y), ErrInexact);
            double expected = 0;
            // Horner's scheme from the highest power down, as polynomial coefficients are stored
            // constant first: 1, 2, 3 at x = 2 gives 3, then 8, then 17. For other models the loop
            // does not run and only FitValue's return code is checked.
            for (int k = n - 1; k >= 0 && g.model >= 7; --k)
                expected = expected * g.x[i] + g.coef[k];
            if (g.model >= 7) {
                EXPECT_NEAR(RealToDouble(&y), expected, 1e-7 * (1 + std::fabs(expected)));
            }
        }
    }
}

TEST_F(Stat2FitsTest, LogisticAndSineFitsGiveTheirDataBack)
{
    struct Case {
        int model;
        double (*f)(double);
    } cases[] = {
        {6, [](double x) { return 50.0 / (1.0 + 20.0 * std::exp(-0.8 * x)); }},
        {10, [](double x) { return 3.0 * std::sin(0.7 * x + 0.4) + 5.0; }},
    };
    for (const Case &c : cases) {
        std::vector<double> xs, ys;
        for (int i = 0; i <= 24; ++i) {
            xs.push_back(0.5 * i);
            // Rounding to six decimals keeps the samples slightly off the curve. The fit is judged
            // by its values, not its coefficients, since different phases can describe the same
            // sine.
            ys.push_back(std::round(c.f(0.5 * i) * 1e6) / 1e6);
        }
        Column(0, xs);
        Column(1, ys);
        SetFitType(Data(), 0, c.model);
        ASSERT_EQ(Compute(), ErrNone) << c.model;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            TBcdReal x{}, y{};
            DoubleToReal(xs[i], &x);
            ASSERT_LE(FitValue(Data(), x, &y), ErrInexact);
            EXPECT_NEAR(RealToDouble(&y), ys[i], 1e-3) << c.model << " at " << xs[i];
        }
        EXPECT_EQ(Run(u"PredX(3)"), u"Error 24") << c.model;
        // No correlation for these models.
        EXPECT_EQ(Run(u"Corr"), u"Error 56") << c.model;
    }
}

TEST_F(Stat2FitsTest, LinearResultsAndFitTexts)
{
    Run(u"C1:={1,2,3,4}");
    Run(u"C2:={2,4,6,8}");
    EXPECT_EQ(Run(u"NbItem"), u"4");
    EXPECT_EQ(Run(u"\u03A3X"), u"10");
    EXPECT_EQ(Run(u"\u03A3XY"), u"60");
    EXPECT_EQ(Run(u"Corr"), u"1");
    // A line stores its slope first and then its intercept, the reverse of the polynomials' order.
    EXPECT_EQ(Slot(SlotCoef), 2);
    EXPECT_EQ(Slot(SlotCoef + 1), 0);
    EXPECT_EQ(FitText(), u"2*X+0");
    EXPECT_EQ(Run(u"PredY(10)"), u"20");
    EXPECT_EQ(Run(u"PredX(10)"), u"5");
    // A negative intercept: one ASCII minus sign.
    Run(u"C2:={1,3,5,7}");
    // This read also brings the fit up to date; FitText alone would still show the text for the
    // old C2.
    EXPECT_EQ(Run(u"MeanY"), u"4");
    EXPECT_EQ(FitText(), u"2*X-1");
    TBcdReal c[2];
    DoubleToReal(2, &c[0]);
    DoubleToReal(-1, &c[1]);
    char16_t text[FitTextUnits];
    BuildFitText(0, c, text);
    EXPECT_EQ(std::u16string(text), u"2*X-1");
    for (char16_t c : std::u16string(text))
        EXPECT_NE(c, u'\u2212');
}

TEST_F(Stat2FitsTest, QuadraticNeedsThreePointsAndWritesItsPolynomial)
{
    Run(u"C1:={1,2}");
    Run(u"C2:={1,4}");
    Run(u"S1Type:=8");
    EXPECT_EQ(Run(u"NbItem"), u"Error 32");
    Run(u"C1:={1,2,3}");
    Run(u"C2:={1,4,9}");
    EXPECT_EQ(Run(u"NbItem"), u"3");
    // c2*X^2, c1*X, c0 from the highest power, no "+" at the end.
    const std::u16string text3 = FitText();
    // Only the leading term is compared in full, as the lower coefficients may carry rounding
    // residue. They are written even though y = x² has no such terms.
    EXPECT_EQ(text3.substr(0, 5), u"1*X^2") << std::string(text3.begin(), text3.end());
    EXPECT_NE(text3.find(u"*X+"), std::u16string::npos);
    EXPECT_NE(text3.back(), u'+');
    EXPECT_EQ(Run(u"PredY(4)"), u"16");
    // Both 4 and -4 solve x² = 16; the positive one is expected.
    EXPECT_EQ(Run(u"PredX(16)"), u"4");
    // A logistic text with a negative b writes |b| after "*e^(".
    TBcdReal c[3];
    // The order is the factor of e, the rate b, then the numerator. The exponent is -b*X, so b =
    // -0.5 shows as 0.5*X.
    DoubleToReal(2, &c[0]);
    DoubleToReal(-0.5, &c[1]);
    DoubleToReal(10, &c[2]);
    char16_t text[FitTextUnits];
    BuildFitText(6, c, text);
    EXPECT_EQ(std::u16string(text), u"10/(1+2*e^(0.5*X))");
    DoubleToReal(0.5, &c[1]);
    BuildFitText(6, c, text);
    EXPECT_EQ(std::u16string(text), u"10/(1+2*e^(-0.5*X))");
}

TEST_F(Stat2FitsTest, ResidDo2VStatsAndUserFits)
{
    Run(u"C1:={1,2,3,4}");
    Run(u"C2:={2,4,6,9}");
    Run(u"C3:={10,20,30}");
    Run(u"C4:={1,2,2}");
    Run(u"S2:={\"C3\",\"C4\"}");
    Run(u"CHECK(2)");
    // With S1 and S2 both checked, the results are S1's: (1+2+3+4)/4 = 2.5.
    EXPECT_EQ(Run(u"MeanX"), u"2.5");
    EXPECT_EQ(Run(u"Do2VStats(S2)"), u"1");
    EXPECT_EQ(Run(u"MeanX"), u"20");
    // Observed minus fitted: the line is 0.05*X+2/3, so at X = 20 it gives 1.6667 against a Y of
    // 2.
    EXPECT_EQ(Run(u"Resid(S2)"), u"{-0.16666666667,0.33333333333,-0.16666666667}");
    EXPECT_EQ(Run(u"Do2VStats(7)"), u"Error 24");
    // A column edit brings S1's results back at the next read.
    Run(u"C1(1):=1");
    // The item already was 1, so the write itself brings S1 back, not a changed value.
    EXPECT_EQ(Run(u"MeanX"), u"2.5");
    // A user fit: no coefficients, residuals all zero.
    Run(u"S1:={\"C1\",\"C2\",\"2*X\"}");
    EXPECT_EQ(Run(u"S1Type"), u"12");
    // Zeros even though the last point is 9 and 2*4 is 8: the residuals of a user fit are not
    // worked out from its expression.
    EXPECT_EQ(Run(u"Resid"), u"{0,0,0,0}");
    EXPECT_EQ(Run(u"PredY(1)"), u"Error 24");
    // With nothing checked, Resid and Do2VStats without an argument have no analysis to fall back
    // on.
    Run(u"UNCHECK(1)");
    Run(u"UNCHECK(2)");
    EXPECT_EQ(Run(u"Resid"), u"Error 62");
    EXPECT_EQ(Run(u"Do2VStats"), u"Error 62");
}

TEST_F(Stat2FitsTest, PredXOfAPolynomialStopsWhenTheOnKeyWaits)
{
    Run(u"C1:={1,2,3,4,5}");
    Run(u"C2:={1,8,27,64,125}");
    Run(u"S1Type:=9");
    // Uninterrupted, the search finds 10 for y = x³, well outside the data's 1 to 5. It also
    // leaves the fit computed for the call below.
    EXPECT_NEAR(Number(u"PredX(1000)"), 10, 1e-6);
    TEventQueue queue;
    TEventQueue *kept = g_eventQueue;
    g_eventQueue = &queue;
    // The key is already waiting when PredX starts; without it, 343 would give 7.
    queue.Post(nullptr, kEventKey, kKeyOn);
    const std::u16string stopped = Run(u"PredX(343)");
    // The global pointer is put back before the check, since the local queue ends with this test.
    g_eventQueue = kept;
    EXPECT_EQ(stopped, u"Error 30");   // the user's abort
}

} // namespace stat2_fits_test
