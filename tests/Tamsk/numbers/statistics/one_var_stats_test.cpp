/*
 * Compares one-variable moments, quartiles and the callback sort with values worked out by hand. A
 * vector of pairs travels as the ctx pointer and is reached through callbacks that read or swap by
 * index, so the separate data pointer stays null. The quartile test hands over two readers, one
 * for the stored pairs and one that numbers the values as if each were repeated by its frequency.
 */
#include "Tamsk/numbers/statistics/one_var_stats.h"

#include "Tamsk/numbers/real/real_compare.h"

#include "tests/Tamsk/numbers/statistics/stat_test_data.h"

#include <gtest/gtest.h>

namespace {

struct TMoments {
    TBcdReal sum, sumsq, mean, sampleSd, sampleVar, popSd, popVar, sumSqDev, stdErr, total;
};

// Requests all outputs at once, so the returned code covers the sample statistics too. The
// pointers go by position and must keep this order.
TErrorCode Moments(TPairData &d, int mode, TMoments *m, bool logSecond = false)
{
    return ColumnMoments(&d, nullptr, d.Count(), TPairData::Get, mode, &m->sum, &m->sumsq, &m->mean,
                         &m->sampleSd, &m->sampleVar, &m->popSd, &m->popVar, &m->sumSqDev, &m->stdErr,
                         &m->total, logSecond);
}

// Values with frequencies; the sorted reader expands each value by its
// frequency.
struct TFrequencyData : TPairData {
    using TPairData::TPairData;
    // GetExpanded returns a pointer to this copy, so the pair behind it changes with the next
    // call.
    StatPair item{};
    static const StatPair *GetExpanded(void *ctx, void *, std::int64_t, std::int64_t index)
    {
        auto *d = static_cast<TFrequencyData *>(ctx);
        for (const StatPair &p : d->pairs) {
            const auto times = static_cast<std::int64_t>(std::stod(Text(p.second)));
            // With 3 twice and then 5 once, index 2 fails against 2, drops to 0 and lands on 5. A
            // frequency of 0 is passed over, since an index of 0 or more is not below it.
            if (index < times) {
                d->item = p;
                return &d->item;
            }
            index -= times;
        }
        ADD_FAILURE() << "expanded index out of range";
        return &d->item;
    }
};

} // namespace

// The squared deviations sum to 30 - 10 * 10 / 4 = 5, which gives 5 / 4 for the population
// variance and 5 / 3 for the sample variance.
TEST(OneVarStats, MomentsOfOneToFour)
{
    TPairData d{{"1", "0"}, {"2", "0"}, {"3", "0"}, {"4", "0"}};
    TMoments m{};
    ASSERT_EQ(Moments(d, MomentFirst, &m), ErrNone);
    EXPECT_EQ(Text12(m.sum), Text(R("10")));
    EXPECT_EQ(Text12(m.sumsq), Text(R("30")));
    EXPECT_EQ(Text12(m.mean), Text(R("2.5")));
    EXPECT_EQ(Text12(m.sumSqDev), Text(R("5")));
    EXPECT_EQ(Text12(m.popVar), Text(R("1.25")));
    EXPECT_EQ(Text12(m.sampleVar), Text(R("1.66666666667")));
    EXPECT_EQ(Text12(m.stdErr), Text(R("0.645497224368")));  // sqrt(5/3) / 2
    EXPECT_EQ(Text12(m.total), Text(R("4")));
}

TEST(OneVarStats, ModesWeightsAndRefusals)
{
    // Frequencies 2, 0, 1 give (1 * 2 + 4 * 1) / 3 = 2 with total 3; products average 6 and 20 to
    // 13, while total still counts pairs. A weight of 1.5 is accepted by MomentWeight but refused
    // by MomentIntegerWeight. Refused weights leave total undefined, whereas data emptied by the
    // logarithm filter report a total of 0.
    struct Case {
        const char *name;
        TPairData data;
        int mode;
        bool logSecond;
        TErrorCode code;
        const char *mean, *total;
    } cases[] = {
        {"mode 0 reads second", {{"9", "1"}, {"9", "2"}, {"9", "6"}}, MomentSecond, false, ErrNone, "3", "3"},
        {"frequencies 2, 0, 1", {{"1", "2"}, {"5", "0"}, {"4", "1"}}, MomentWeight, false, ErrNone, "2", "3"},
        {"negative frequency", {{"1", "2"}, {"5", "-1"}}, MomentWeight, false, ErrNegativeWeight, "undef", "undef"},
        {"non-integral count", {{"1", "1.5"}, {"5", "1"}}, MomentIntegerWeight, false, ErrNegativeWeight, "undef",
         "undef"},
        {"real weights", {{"1", "1.5"}, {"5", "0.5"}}, MomentWeight, false, ErrNone, "2", "2"},
        {"products", {{"2", "3"}, {"4", "5"}}, MomentProduct, false, ErrNone, "13", "2"},
        {"logs skip <= 0", {{"0", "-1"}, {"0", "0"}, {"0", "1"}, {"0", "1"}}, MomentSecond, true, ErrNone, "0", "2"},
        {"empty after logs", {{"0", "-1"}, {"0", "0"}}, MomentSecond, true, ErrInsufficientStatData, "undef", "0"},
    };
    for (Case &c : cases) {
        TMoments m{};
        EXPECT_EQ(Moments(c.data, c.mode, &m, c.logSecond), c.code) << c.name;
        EXPECT_EQ(Text12(m.mean), Text(R(c.mean))) << c.name;
        EXPECT_EQ(Text12(m.total), Text(R(c.total))) << c.name;
    }
}

// A sample variance divides by n - 1, which is 0 here, so the call reports too little data, yet
// the mean and the population variance are still delivered.
TEST(OneVarStats, OneValueGivesPopulationButNotSampleStatistics)
{
    TPairData d{{"7", "1"}};
    TMoments m{};
    EXPECT_EQ(Moments(d, MomentFirst, &m), ErrInsufficientStatData);
    EXPECT_EQ(Text12(m.mean), Text(R("7")));
    EXPECT_EQ(Text12(m.popVar), Text(R("0")));
    EXPECT_EQ(Text(m.sampleSd), "undef");
    TBcdReal mean = RealZero;
    // With only the mean requested the same single value succeeds: the code depends on which
    // outputs are asked for.
    EXPECT_EQ(OneVarStats(&d, nullptr, 1, TPairData::Get, MomentFirst, nullptr, nullptr, &mean, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr),
              ErrNone);
}

TEST(OneVarStats, QuartilesOfExpandedSortedValues)
{
    // For an odd count the median belongs to neither half: 1 to 7 has median 4 and quartiles from
    // 1, 2, 3 and 5, 6, 7. For an even count the middle two are averaged, as in (4 + 5) / 2 = 4.5.
    // A lone value serves as all five statistics.
    struct Case {
        std::vector<std::pair<const char *, const char *>> values;  // value, frequency
        const char *min, *q1, *median, *q3, *max;
    } cases[] = {
        {{{"7", "1"}, {"3", "1"}, {"1", "1"}, {"5", "1"}, {"2", "1"}, {"6", "1"}, {"4", "1"}}, "1", "2", "4", "6", "7"},
        {{{"8", "1"}, {"1", "1"}, {"7", "1"}, {"2", "1"}, {"6", "1"}, {"3", "1"}, {"5", "1"}, {"4", "1"}},
         "1", "2.5", "4.5", "6.5", "8"},
        {{{"9.5", "1"}}, "9.5", "9.5", "9.5", "9.5", "9.5"},
        {{{"5", "1"}, {"3", "2"}}, "3", "3", "3", "5", "5"},
        {{{"2", "1"}, {"-1", "1"}}, "-1", "-1", "0.5", "2", "2"},
        {{{"4", "3"}, {"4", "1"}, {"1", "0"}, {"-2", "2"}}, "-2", "-2", "4", "4", "4"},
        // 3000000007 values: the median is value 1500000003 (from 0), a 2;
        // the halves' medians are values 750000001 and 2250000005.
        {{{"4", "7"}, {"3", "1E9"}, {"2", "1E9"}, {"1", "1E9"}}, "1", "1", "2", "3", "4"},
    };
    for (Case &c : cases) {
        std::vector<StatPair> pairs;
        // 64 bits, because the last case expands to 3000000007 values, beyond a signed 32-bit
        // index, although it stores four pairs.
        std::int64_t n = 0;
        for (const auto &[v, f] : c.values) {
            pairs.push_back({R(v), R(f)});
            n += static_cast<std::int64_t>(std::stod(f));
        }
        TFrequencyData d(pairs);
        TBcdReal out[5];
        ASSERT_EQ(OneVarQuantiles(&d, nullptr, d.Count(), TPairData::Get, TPairData::Swap, n,
                                  TFrequencyData::GetExpanded, &out[0], &out[1], &out[2], &out[3], &out[4]),
                  ErrNone);
        const char *expected[5] = {c.min, c.q1, c.median, c.q3, c.max};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Text(out[i]), Text(R(expected[i]))) << "statistic " << i << " of case " << c.values.size();
    }
    TPairData empty{};
    TBcdReal median = RealZero;
    EXPECT_EQ(OneVarQuantiles(&empty, nullptr, 0, TPairData::Get, TPairData::Swap, 0, TFrequencyData::GetExpanded,
                              nullptr, nullptr, &median, nullptr, nullptr),
              ErrInsufficientStatData);
    EXPECT_EQ(Text(median), "undef");
}

TEST(OneVarStats, SortHandlesDuplicatesAndLargeInputs)
{
    std::vector<StatPair> pairs;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The top 12 bits modulo 97, less 40, give integers from -40 to 56, so 5000 entries must
        // contain many duplicates.
        pairs.push_back({R(std::to_string(static_cast<int>(seed >> 20) % 97 - 40)), RealOne});
    }
    TPairData d(pairs);
    QuickSortByCallback(&d, nullptr, d.Count(), TPairData::Get, TPairData::Swap, 0, d.Count() - 1);
    for (std::size_t i = 1; i < d.pairs.size(); ++i)
        ASSERT_TRUE(LessEqualReal(&d.pairs[i - 1].first, &d.pairs[i].first)) << i;
}
