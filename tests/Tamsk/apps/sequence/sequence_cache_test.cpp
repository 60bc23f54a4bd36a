// The term cache on its own: slots share the 200 entries, windows slide
// down and up to take a term, and terms come back rounded to 12 digits.
#include "Tamsk/apps/sequence/sequence_cache.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "tests/Tamsk/apps/app_test_common.h"

#include <gtest/gtest.h>

namespace sequence_cache_test {

using namespace sequenceapp;

namespace {

using app_test::Real;

double Cached(const TSequenceCache &cache, int k, int n)
{
    TBcdReal r{};
    return cache.Lookup(k, n, &r) ? RealToDouble(&r) : -1;
}

} // namespace

TEST(SequenceCacheTest, SlotsShareTheEntriesAndKeepTheirFirstTerms)
{
    TSequenceCache cache;
    struct Case {
        int sequence;
        int slots;
        int perSlot;
    } cases[] = {{4, 1, 200}, {0, 2, 100}, {9, 3, 66}};
    for (const Case &c : cases) {
        for (int n = 1; n <= 50; ++n)
            cache.Store(c.sequence, n, Real(1000 * c.sequence + n));
        EXPECT_EQ(cache.SlotsInUse(), c.slots);
        EXPECT_EQ(cache.EntriesPerSlot(), c.perSlot);
    }
    // Every sequence kept its first 50 terms through the re-slicing.
    for (const Case &c : cases)
        for (int n : {1, 25, 50})
            EXPECT_EQ(Cached(cache, c.sequence, n), 1000.0 * c.sequence + n) << c.sequence << " " << n;
    EXPECT_EQ(cache.SlotOf(1), -1);
}

TEST(SequenceCacheTest, WindowsSlideToTakeTermsBelowAndBeyondThem)
{
    TSequenceCache cache;
    cache.Store(0, 1, Real(0));   // one slot of 200: 1 .. 200
    cache.Store(1, 1, Real(0));   // two slots of 100
    struct Case {
        int n;
        int first;        // the window's first index afterwards
        int largest;      // the largest cached index afterwards
    } cases[] = {
        {100, 1, 100},
        {150, 51, 150},       // beyond: 150 becomes the last entry
        {40, 40, 100},        // below: the window starts at 40, term 150 falls out
        {32767, 32668, 32767},
        {32768, 32668, 32767},   // no cache index: ignored
        {0, 32668, 32767},
    };
    for (const Case &c : cases) {
        cache.Store(1, c.n, Real(c.n));
        EXPECT_EQ(cache.FirstIndex(1), c.first) << c.n;
        EXPECT_EQ(cache.LargestIndex(1), c.largest) << c.n;
    }
    EXPECT_EQ(Cached(cache, 1, 32767), 32767.0);
    EXPECT_EQ(Cached(cache, 1, 40), -1.0);
    // Stored values are rounded to 12 digits.
    cache.Store(0, 7, Real(1.0 / 3));
    EXPECT_DOUBLE_EQ(Cached(cache, 0, 7), 0.333333333333);
}

} // namespace sequence_cache_test
