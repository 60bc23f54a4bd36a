// The term cache of the Sequence app: 200 packed terms shared by the
// sequences that have been computed. Each sequence that stores a term gets
// a slot; with s slots every slot holds 200 / s terms (integer division), a
// window of consecutive indexes that slides to take the newest term. Terms
// are rounded to 12 digits and packed (PackCompactReal); the empty entry is
// the packed value that no real gives. Indexes are 1 .. 32767.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

namespace sequenceapp {

inline constexpr int CacheEntries = 200;
inline constexpr int CacheSequences = 10;
inline constexpr std::int32_t CacheIndexLimit = 32767;
inline constexpr TCompactReal CacheEmptyEntry = 0x4000000000000000ull;

class TSequenceCache {
public:
    TSequenceCache() { Clear(); }

    // Every slot given up and every entry emptied.
    void Clear();
    // Term n of sequence k into the cache (k 0-9, n 1-32767; others are
    // ignored): a slot is made when the sequence has none, and its window
    // slides to take n.
    void Store(int k, std::int32_t n, const TBcdReal &value);
    // Term n of sequence k when cached.
    bool Lookup(int k, std::int32_t n, TBcdReal *out) const;
    // The largest cached index of sequence k (its window's last non-empty
    // entry), 0 when it has none.
    std::int32_t LargestIndex(int k) const;

    std::int8_t SlotOf(int k) const { return m_slot[k]; }
    std::int16_t FirstIndex(int k) const { return m_first[k]; }
    int SlotsInUse() const { return m_slots; }
    int EntriesPerSlot() const { return m_per; }

private:
    TCompactReal &Entry(int k, int i) { return m_entries[m_slot[k] * m_per + i]; }
    const TCompactReal &Entry(int k, int i) const { return m_entries[m_slot[k] * m_per + i]; }
    void AddSlot(int k);

    std::int16_t m_first[CacheSequences];
    std::int8_t m_slot[CacheSequences];
    std::uint8_t m_slots;
    std::uint16_t m_per;
    TCompactReal m_entries[CacheEntries];
};

} // namespace sequenceapp
