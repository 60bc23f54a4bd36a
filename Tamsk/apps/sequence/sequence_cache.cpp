#include "Tamsk/apps/sequence/sequence_cache.h"

#include <algorithm>

namespace sequenceapp {

void TSequenceCache::Clear()
{
    std::fill(std::begin(m_first), std::end(m_first), std::int16_t{0});
    std::fill(std::begin(m_slot), std::end(m_slot), std::int8_t{-1});
    m_slots = 0;
    m_per = 0;
    std::fill(std::begin(m_entries), std::end(m_entries), CacheEmptyEntry);
}

void TSequenceCache::AddSlot(int k)
{
    const int per = CacheEntries / (m_slots + 1);
    // The existing slots keep the start of their windows at their new places;
    // slot s moves down from s x old to s x new, so going up never overwrites
    // a window not yet moved.
    for (int s = 1; s < m_slots; ++s)
        std::copy_n(m_entries + s * m_per, per, m_entries + s * per);
    m_slot[k] = static_cast<std::int8_t>(m_slots);
    m_first[k] = 1;
    ++m_slots;
    m_per = static_cast<std::uint16_t>(per);
    std::fill(m_entries + m_slot[k] * per, m_entries + CacheEntries, CacheEmptyEntry);
}

void TSequenceCache::Store(int k, std::int32_t n, const TBcdReal &value)
{
    if (k < 0 || k >= CacheSequences || n < 1 || n > CacheIndexLimit)
        return;
    if (m_slot[k] < 0)
        AddSlot(k);
    const int per = m_per;
    TCompactReal *window = m_entries + m_slot[k] * per;
    const std::int32_t first = m_first[k];
    if (n < first) {
        // Down: the window starts at n, its entries move up.
        const int shift = static_cast<int>(std::min<std::int32_t>(first - n, per));
        std::copy_backward(window, window + per - shift, window + per);
        std::fill(window, window + shift, CacheEmptyEntry);
        m_first[k] = static_cast<std::int16_t>(n);
    } else if (n > first + per - 1) {
        // Up: n becomes the window's last entry.
        const int shift = static_cast<int>(std::min<std::int32_t>(n - (first + per - 1), per));
        std::copy(window + shift, window + per, window);
        std::fill(window + per - shift, window + per, CacheEmptyEntry);
        m_first[k] = static_cast<std::int16_t>(n - per + 1);
    }
    TBcdReal rounded = value;
    RoundReal12(ErrNone, &rounded, false);
    window[n - m_first[k]] = PackCompactReal(&rounded);
}

bool TSequenceCache::Lookup(int k, std::int32_t n, TBcdReal *out) const
{
    if (k < 0 || k >= CacheSequences || m_slot[k] < 0)
        return false;
    const std::int32_t i = n - m_first[k];
    if (i < 0 || i >= m_per)
        return false;
    const TCompactReal word = Entry(k, i);
    if (word == CacheEmptyEntry)
        return false;
    UnpackCompactReal(word, out);
    return true;
}

std::int32_t TSequenceCache::LargestIndex(int k) const
{
    if (k < 0 || k >= CacheSequences || m_slot[k] < 0)
        return 0;
    for (int i = m_per - 1; i >= 0; --i)
        if (Entry(k, i) != CacheEmptyEntry)
            return m_first[k] + i;
    return 0;
}

} // namespace sequenceapp
