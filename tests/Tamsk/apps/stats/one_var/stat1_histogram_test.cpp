// The histogram's bins: each value found its bin directly, the closed last
// bin, ranges that do not divide into whole bins, the layout made from the
// data, and a range of a trillion bins with two values in it.
#include "Tamsk/apps/stats/one_var/stat1_histogram.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace stat1_histogram_test {

using namespace stat1;

namespace {

TBcdReal R(double v)
{
    TBcdReal r{};
    DoubleToReal(v, &r);
    return r;
}

double D(const TBcdReal &r) { return RealToDouble(&r); }

// Builds a histogram in which each value weighs 1. The check is an EXPECT because an ASSERT
// returns without a value, which a function with a result cannot do.
THistogram Build(double hmin, double hmax, double hwidth, const std::vector<double> &values)
{
    THistogram h;
    h.hmin = R(hmin);
    h.hmax = R(hmax);
    h.hwidth = R(hwidth);
    EXPECT_EQ(BuildHistogram(
                  h, static_cast<std::uint32_t>(values.size()), [&](std::uint32_t i) { return R(values[i]); },
                  [](std::uint32_t) { return R(1); }),
              ErrNone);
    return h;
}

// One occupied bin: its index from 0, its upper edge and its count. The histogram keeps entries
// only for bins that hold something, so empty bins do not appear in the expected lists.
struct TBinExpect {
    std::uint64_t index;
    double upper;
    double frequency;
};

} // namespace

// A bin takes its lower edge and leaves out its upper one, except that a value on Hmax joins the
// last bin: over 0 to 15 by 5, the value 5 goes into bin 1 and 15 into bin 2 beside 10. Over 0 to
// 10 by 3 there are 4 bins, the last from 9 to 12, so 11 counts although it lies past Hmax, and 12
// does not. In binary floating point 0.3/0.1 falls just below 3, which would put 0.3 into bin 2;
// the decimal numbers keep it in bin 3.
TEST(Stat1Histogram, ValuesFallInTheBinBelowTheirUpperEdge)
{
    struct Case {
        const char *what;
        double hmin, hmax, hwidth;
        std::vector<double> values;
        std::uint64_t bins;
        std::vector<TBinExpect> expected;
    } cases[] = {
        {"30 lies past Hmax", 0, 24, 1, {1, 1, 2, 30}, 24, {{1, 2, 2}, {2, 3, 1}}},
        {"a value on Hmax closes the last bin", 0, 15, 5, {0, 5, 10, 15}, 3, {{0, 5, 1}, {1, 10, 1}, {2, 15, 2}}},
        {"the last bin reaches past Hmax", 0, 10, 3, {0, 2.999, 3, 11, 12}, 4, {{0, 3, 2}, {1, 6, 1}, {3, 12, 1}}},
        {"values below Hmin are skipped", 5, 10, 1, {-3, 4.99, 5, 9.5}, 5, {{0, 6, 1}, {4, 10, 1}}},
        {"decimal widths keep their edges", 0, 1, 0.1, {0.1, 0.2, 0.3, 0.7, 0.99}, 10,
         {{1, 0.2, 1}, {2, 0.3, 1}, {3, 0.4, 1}, {7, 0.8, 1}, {9, 1, 1}}},
        {"an empty range has no bins", 5, 5, 1, {5}, 0, {}},
    };
    for (const Case &c : cases) {
        const THistogram h = Build(c.hmin, c.hmax, c.hwidth, c.values);
        EXPECT_EQ(h.binCount, c.bins) << c.what;
        ASSERT_EQ(h.bins.size(), c.expected.size()) << c.what;
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            EXPECT_EQ(h.bins[k].index, c.expected[k].index) << c.what;
            EXPECT_EQ(D(h.bins[k].upper), c.expected[k].upper) << c.what;
            EXPECT_EQ(D(h.bins[k].frequency), c.expected[k].frequency) << c.what;
            // The lookup by index must agree with the stored entries.
            EXPECT_EQ(D(h.FrequencyOf(c.expected[k].index)), c.expected[k].frequency) << c.what;
        }
    }
}

// The trace treats edges differently from the counting: x = 3 still belongs to bin 0, and only
// 3.01 is in bin 1. Positions outside the range go to the nearest end, so -5 gives bin 0 and 99
// gives bin 3.
TEST(Stat1Histogram, TheTraceFindsTheBinOfAnX)
{
    const THistogram h = Build(0, 10, 3, {1});
    struct Case {
        double x;
        std::uint64_t bin;
    } cases[] = {{-5, 0}, {0, 0}, {1.5, 0}, {3, 0}, {3.01, 1}, {8.9, 2}, {9.5, 3}, {10, 3}, {99, 3}};
    for (const Case &c : cases)
        EXPECT_EQ(h.BinAt(R(c.x)), c.bin) << c.x;
    // Bin 1 has no stored entry, and its frequency reads as 0.
    EXPECT_EQ(D(h.FrequencyOf(1)), 0);
}

// Hmin is the multiple of the width at or below the minimum. Hmax is one whole bin past the
// multiple at or above the maximum: for -2.5 to 7.2 by 1 that is -3 and 8+1 = 9, and for 10 by 5
// it is 15.
TEST(Stat1Histogram, TheLayoutFromTheDataCoversItWithWholeBins)
{
    struct Case {
        double min, max, width;
        double hwidth, hmin, hmax;
    } cases[] = {
        {0, 10, 5, 5, 0, 15},
        {-2.5, 7.2, 1, 1, -3, 9},
        {0.3, 0.31, 0.0001, 0.001, 0.3, 0.311},
        {-7, -7, 2, 2, -8, -4},
    };
    for (const Case &c : cases) {
        // The width goes in and may come back changed: 0.0001 is raised to 0.001 in the third
        // case.
        TBcdReal width = R(c.width), low{}, high{};
        BinLayoutFromData(R(c.min), R(c.max), &width, &low, &high);
        EXPECT_EQ(D(width), c.hwidth) << c.min;
        EXPECT_EQ(D(low), c.hmin) << c.min;
        EXPECT_EQ(D(high), c.hmax) << c.min;
    }
}

TEST(Stat1Histogram, ATrillionBinsWithTwoValuesBuildTwoEntriesAtOnce)
{
    TBcdReal width = R(0.001), low{}, high{};
    BinLayoutFromData(R(0), R(1e9), &width, &low, &high);
    THistogram h;
    h.hmin = low;
    h.hmax = high;
    h.hwidth = width;
    // The clock starts after the layout is made, so the limit covers the building alone.
    const auto start = std::chrono::steady_clock::now();
    const std::vector<double> values = {0, 1e9};
    ASSERT_EQ(BuildHistogram(
                  h, 2, [&](std::uint32_t i) { return R(values[i]); }, [](std::uint32_t) { return R(1); }),
              ErrNone);
    // Stepping through the bins would take hours.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_GE(h.binCount, 1000000000000ull);
    ASSERT_EQ(h.bins.size(), 2u);
    EXPECT_EQ(h.bins[0].index, 0u);
    // 1e9 lies on a bin's lower edge, and the extra bin of the layout is the one that holds it.
    EXPECT_EQ(h.bins[1].index, h.binCount - 1);
    EXPECT_EQ(D(h.BinAt(R(2e9)) == h.binCount - 1 ? R(1) : R(0)), 1);
    // A width that would make more bins than can be counted is refused.
    std::uint64_t count = 0;
    // 1e300 divided by 1e-300 would be 1e600 bins, far beyond a 64-bit count.
    EXPECT_EQ(BinCount(R(0), R(1e300), R(1e-300), &count), ErrOutOfBounds);
}

} // namespace stat1_histogram_test
