// Fitted coefficients against the 60-digit least-squares reference of
// data/regressions_golden.txt (made by data/make_regressions_golden.py) on
// noisy, nearly collinear, offset (years) and badly scaled data sets.
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/statistics/regressions.h"

#include "tests/Tamsk/numbers/statistics/stat_test_data.h"
#include "tests/support/data_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

TEST(RegressionsGolden, CoefficientsAgreeWithLeastSquaresReference)
{
    const std::vector<std::string> goldenLines = ReadDataLines("regressions_golden.txt");
    ASSERT_FALSE(goldenLines.empty()) << "missing regressions_golden.txt";
    std::map<std::string, TPairData> sets;
    int lines = 0, polys = 0;
    for (const std::string &line : goldenLines) {
        std::istringstream f(line);
        std::string kind, set;
        f >> kind >> set;
        if (kind == "data") {
            std::string x, y;
            f >> x >> y;
            sets.try_emplace(set, TPairData{}).first->second.pairs.push_back({R(x), R(y)});
            continue;
        }
        TPairData &d = sets.at(set);
        int type = 0;
        f >> type;
        std::vector<TBcdReal> expected;
        for (std::string v; f >> v;)
            expected.push_back(R(v));
        std::vector<TBcdReal> got(expected.size(), RealUndefined);
        TErrorCode code = ErrNone;
        // A straight-line fit agrees within a few units of the 12th digit
        // (e^b' of a large |b'| magnifies the last digits of b'). A
        // polynomial's coefficient is judged by its share of the fitted
        // value at the largest |x|: 12 digits of the value is what the
        // data carry, and tiny terms (nearly collinear data) only have
        // that much.
        double tolerance = 10;
        if (kind == "line") {
            ++lines;
            code = RegressionFit(&d, nullptr, d.Count(), TPairData::Get, type, &got[0], &got[1], nullptr,
                                 nullptr, nullptr, nullptr);
        } else {
            ++polys;
            int degree = type;
            TBcdReal work[(4 + 3) * (4 + 2)];
            code = PolyRegressionFit(&d, nullptr, d.Count(), TPairData::Get, got.data(), &degree, work, nullptr);
            EXPECT_EQ(degree, type) << line;
        }
        ASSERT_TRUE(IsMathOk(code)) << line << " code " << int(code);
        double xMax = 0, valueScale = 0;
        for (const StatPair &p : d.pairs)
            xMax = std::max(xMax, std::fabs(RealToDouble(&p.first)));
        for (std::size_t j = 0; j < expected.size(); ++j)
            valueScale = std::max(valueScale, std::fabs(RealToDouble(&expected[j])) * std::pow(xMax, j));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (kind == "line") {
                EXPECT_LE(UnitsApart(got[i], expected[i]), tolerance)
                    << line << "\n  coefficient " << i << " got " << Text(got[i]);
                continue;
            }
            const double share = std::fabs(RealToDouble(&got[i]) - RealToDouble(&expected[i])) *
                                 std::pow(xMax, i) / valueScale;
            EXPECT_LE(share, 1e-10) << line << "\n  coefficient " << i << " got " << Text(got[i]);
        }
    }
    EXPECT_GE(lines, 20);
    EXPECT_EQ(polys, 15);
}
