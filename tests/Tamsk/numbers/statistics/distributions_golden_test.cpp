// Special functions and the six distributions against the 50-digit
// reference of data/distributions_golden.txt (made by
// data/make_distributions_golden.py), compared after rounding to 12 digits.
#include "Tamsk/numbers/statistics/distributions.h"
#include "Tamsk/numbers/statistics/gamma_functions.h"
#include "Tamsk/numbers/statistics/incomplete_beta.h"
#include "Tamsk/numbers/statistics/incomplete_gamma.h"
#include "Tamsk/numbers/real/real_convert.h"

#include "tests/Tamsk/numbers/real/real_text.h"
#include "tests/Tamsk/numbers/statistics/stat_test_data.h"
#include "tests/support/data_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace {

using TArgs = std::vector<TBcdReal>;
using TDistributionCall = std::function<TErrorCode(const TArgs &, TBcdReal *)>;

// Maps the first word of a golden line to the function under test. The lambdas pass their
// arguments by position, so a golden line must list its numbers in the parameter order of that
// function, and must supply enough of them, as the vector is indexed without a length check. The
// table is a local static, built on the first call, so the returned reference stays valid between
// calls.
const std::map<std::string, TDistributionCall> &Functions()
{
    static const std::map<std::string, TDistributionCall> table = {
        {"gamma", [](const TArgs &a, TBcdReal *o) { return GammaReal(&a[0], o); }},
        {"lngamma", [](const TArgs &a, TBcdReal *o) { return LnGammaReal(&a[0], o); }},
        {"incgamma", [](const TArgs &a, TBcdReal *o) { return IncGammaReal(&a[0], &a[1], o); }},
        {"incgammac", [](const TArgs &a, TBcdReal *o) { return IncGammaCReal(&a[0], &a[1], o); }},
        {"erf", [](const TArgs &a, TBcdReal *o) { return ErfReal(&a[0], o); }},
        {"erfc", [](const TArgs &a, TBcdReal *o) { return ErfcReal(&a[0], o); }},
        {"incbeta", [](const TArgs &a, TBcdReal *o) { return IncBetaReal(&a[0], &a[1], &a[2], o); }},
        {"normalpdf", [](const TArgs &a, TBcdReal *o) { return NormalPdfReal(&a[0], &a[1], &a[2], o); }},
        {"normaltail", [](const TArgs &a, TBcdReal *o) { return NormalUpperTailReal(&a[0], &a[1], &a[2], o); }},
        {"normalicdf", [](const TArgs &a, TBcdReal *o) { return NormalIcdfReal(&a[0], &a[1], &a[2], o); }},
        {"studentpdf", [](const TArgs &a, TBcdReal *o) { return StudentPdfReal(&a[0], &a[1], o); }},
        {"studentcdf", [](const TArgs &a, TBcdReal *o) { return StudentCdfReal(&a[0], &a[1], o); }},
        {"studenticdf", [](const TArgs &a, TBcdReal *o) { return StudentIcdfReal(&a[0], &a[1], o); }},
        {"chisqpdf", [](const TArgs &a, TBcdReal *o) { return ChiSquarePdfReal(&a[0], &a[1], o); }},
        {"chisqcdf", [](const TArgs &a, TBcdReal *o) { return ChiSquareCdfReal(&a[0], &a[1], o); }},
        {"chisqicdf", [](const TArgs &a, TBcdReal *o) { return ChiSquareIcdfReal(&a[0], &a[1], o); }},
        {"fisherpdf", [](const TArgs &a, TBcdReal *o) { return FisherPdfReal(&a[0], &a[1], &a[2], o); }},
        {"fishercdf", [](const TArgs &a, TBcdReal *o) { return FisherCdfReal(&a[0], &a[1], &a[2], o); }},
        {"fishericdf", [](const TArgs &a, TBcdReal *o) { return FisherIcdfReal(&a[0], &a[1], &a[2], o); }},
        {"binompdf", [](const TArgs &a, TBcdReal *o) { return BinomialPdfReal(&a[0], &a[1], &a[2], o); }},
        {"binomcdf", [](const TArgs &a, TBcdReal *o) { return BinomialCdfReal(&a[0], &a[1], &a[2], o); }},
        {"binomcoef", [](const TArgs &a, TBcdReal *o) { return BinomialCoefReal(&a[0], &a[1], o); }},
        {"poissonpdf", [](const TArgs &a, TBcdReal *o) { return PoissonPdfReal(&a[0], &a[1], o); }},
        {"poissoncdf", [](const TArgs &a, TBcdReal *o) { return PoissonCdfReal(&a[0], &a[1], o); }},
    };
    return table;
}

// How far a result may sit from the rounded reference, in units of its 12th
// digit: the 15-digit series and fractions land within a few units; the
// Student quantile far in the tail of a large n keeps about 10 digits, since
// its incomplete beta inverse stops on a relative step of 1E-10.
double Tolerance(const std::string &fn) { return fn == "studenticdf" ? 1000 : 8; }

// Distance in units of the 12th significant digit of the expected value.
} // namespace

// Each golden line names a function, then gives its arguments and last the expected value. Results
// are tallied per function, and the verdict falls after the loop: no case beyond tolerance, and a
// minimum share of exact matches.
TEST(DistributionsGolden, AgreeWithReferenceAfterRoundingToTwelveDigits)
{
    const std::vector<std::string> goldenLines = ReadDataLines("distributions_golden.txt");
    ASSERT_FALSE(goldenLines.empty()) << "missing distributions_golden.txt";
    std::map<std::string, int> checked, exact, failed;
    int reported = 0;
    for (const std::string &line : goldenLines) {
        std::istringstream fields(line);
        std::string fn, word;
        std::vector<std::string> words;
        fields >> fn;
        while (fields >> word)
            words.push_back(word);
        const auto call = Functions().find(fn);
        // An unknown name ends the whole test here, because the call below would otherwise go
        // through the end iterator.
        ASSERT_NE(call, Functions().end()) << line;
        TArgs args;
        // The last word is the expected value, so "binomcoef 5 2 10" gives the arguments 5 and 2
        // and expects 10. Writing i + 1 < size() avoids size() - 1, which would wrap for an empty
        // list. The line needs at least one number, since back() requires a non-empty vector.
        for (std::size_t i = 0; i + 1 < words.size(); ++i)
            args.push_back(R(words[i]));
        const TBcdReal expected = R(words.back());
        TBcdReal out = RealUndefined;
        const TErrorCode code = call->second(args, &out);
        // The reference is compared at 12 digits, so the result is rounded first; the distance and
        // the exact match below both use the rounded value.
        RoundReal12(code, &out, false);
        ++checked[fn];
        // A call that fails gets an infinite distance, so it exceeds any tolerance and is counted
        // as failed whatever it left in out.
        const double apart = IsMathOk(code) ? UnitsApart(out, expected) : HUGE_VAL;
        if (Text(out) == Text(expected))
            ++exact[fn];
        if (apart > Tolerance(fn)) {
            ++failed[fn];
            // Only the first 25 misses are printed in detail. Later ones still count in failed and
            // make the check after the loop fail.
            if (++reported <= 25)
                ADD_FAILURE() << line << "\n  got " << Text(out) << " code " << int(code) << " (" << apart
                              << " units of the 12th digit)";
        }
    }
    // Looking up a function with no misses or no exact matches in the other maps inserts 0, which
    // is the right count. The second check asks for 60 %: with 10 cases, at least 6 must match
    // exactly.
    for (const auto &[fn, count] : checked) {
        EXPECT_EQ(failed[fn], 0) << fn << ": " << failed[fn] << " of " << count << " beyond tolerance";
        // Most cases agree exactly after rounding; a drift would show here.
        EXPECT_GE(exact[fn] * 10, count * 6) << fn << ": only " << exact[fn] << " of " << count << " exact";
    }
    // Unknown names have already ended the test, so equal sizes mean that each function in the
    // table had at least one golden line.
    EXPECT_EQ(checked.size(), Functions().size());
}
