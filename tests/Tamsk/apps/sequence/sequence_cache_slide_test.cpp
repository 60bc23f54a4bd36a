// The term cache's windows against a model that slides them one entry at a
// time, on random stores of several sequences: the same first indexes,
// slots and cached terms after every store, with slides below and beyond
// the windows by one entry, by several and by more than a window.
#include "Tamsk/apps/sequence/sequence_cache.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace sequence_cache_slide_test {

using namespace sequenceapp;

namespace {

// Each entry moved on its own, as the windows were first slid.
class CSlidingModel {
public:
    void Store(int k, int n)
    {
        if (k < 0 || k >= CacheSequences || n < 1 || n > CacheIndexLimit)
            return;
        if (m_slot[k] < 0) {
            const int per = CacheEntries / (m_slots + 1);
            for (int s = 1; s < m_slots; ++s)
                for (int i = 0; i < per; ++i)
                    m_entries[s * per + i] = m_entries[s * m_per + i];
            m_slot[k] = m_slots++;
            m_first[k] = 1;
            m_per = per;
            for (int i = m_slot[k] * per; i < CacheEntries; ++i)
                m_entries[i] = 0;
        }
        int *window = m_entries.data() + m_slot[k] * m_per;
        const int first = m_first[k];
        if (n < first) {
            const int shift = first - n;
            for (int i = m_per - 1; i >= 0; --i)
                window[i] = i - shift >= 0 ? window[i - shift] : 0;
            m_first[k] = n;
        } else if (n > first + m_per - 1) {
            const int shift = n - (first + m_per - 1);
            for (int i = 0; i < m_per; ++i)
                window[i] = i + shift < m_per ? window[i + shift] : 0;
            m_first[k] = n - m_per + 1;
        }
        window[n - m_first[k]] = n;
    }
    // The index cached at position i of sequence k's window, 0 when empty.
    int At(int k, int i) const { return m_entries[m_slot[k] * m_per + i]; }
    int First(int k) const { return m_first[k]; }
    int Slot(int k) const { return m_slot[k]; }
    int Per() const { return m_per; }

private:
    std::array<int, CacheSequences> m_first{};
    std::array<int, CacheSequences> m_slot = [] {
        std::array<int, CacheSequences> slots{};
        slots.fill(-1);
        return slots;
    }();
    int m_slots = 0;
    int m_per = 0;
    std::array<int, CacheEntries> m_entries{};
};

TEST(SequenceCacheSlideTest, WindowsSlideAsEntryByEntry)
{
    std::mt19937 random(31);
    for (int round = 0; round < 40; ++round) {
        TSequenceCache cache;
        CSlidingModel model;
        const int sequences = 1 + round % 4;
        for (int step = 0; step < 300; ++step) {
            const int k = std::uniform_int_distribution<int>(0, sequences - 1)(random);
            // Mostly near the window, sometimes far from it or out of range.
            const int spread = step % 7 == 0 ? 40000 : 260;
            int n = model.Slot(k) < 0 ? 1 : model.First(k);
            n += std::uniform_int_distribution<int>(-spread, spread)(random);
            TBcdReal value{};
            DoubleToReal(n, &value);
            cache.Store(k, n, value);
            model.Store(k, n);
            for (int j = 0; j < sequences; ++j) {
                ASSERT_EQ(cache.SlotOf(j), model.Slot(j)) << round << " " << step;
                if (model.Slot(j) < 0)
                    continue;
                ASSERT_EQ(cache.FirstIndex(j), model.First(j)) << round << " " << step;
                ASSERT_EQ(cache.EntriesPerSlot(), model.Per());
                for (int i = 0; i < model.Per(); ++i) {
                    TBcdReal term{};
                    const bool cached = cache.Lookup(j, model.First(j) + i, &term);
                    ASSERT_EQ(cached, model.At(j, i) != 0) << round << " " << step << " " << i;
                    if (cached) {
                        ASSERT_EQ(RealToDouble(&term), model.At(j, i));
                    }
                }
            }
        }
    }
}

} // namespace

} // namespace sequence_cache_slide_test
