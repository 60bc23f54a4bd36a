#include "source/desktop/content/content_tree_name_index.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

namespace {

// At most half of the slots are used, so that every probe ends soon.
constexpr std::size_t kFewestSlots = 16;

std::size_t slotsFor(std::size_t names) { return std::max(kFewestSlots, std::bit_ceil(2 * names)); }

} // namespace

std::size_t CChildNameIndex::hashOf(QStringView name)
{
    // Qt's seed, so that names a calculator makes up cannot be chosen to
    // share slots; taken once, as the hashes kept must stay comparable.
    static const std::size_t seed = QHashSeed::globalSeed();
    return qHash(name, seed);
}

void CChildNameIndex::clear()
{
    std::fill(m_slots.begin(), m_slots.end(), TSlot{});
    m_used = 0;
}

void CChildNameIndex::reserve(int count) { grow(std::size_t(std::max(count, 0))); }

void CChildNameIndex::grow(std::size_t names)
{
    const std::size_t wanted = slotsFor(names);
    if (wanted <= m_slots.size())
        return;
    std::vector<TSlot> held(wanted);
    // held: the slots used so far, placed again in the larger block.
    m_slots.swap(held);
    m_used = 0;
    for (const TSlot &slot : held)
        if (slot.row != kEmpty)
            place(slot.hash, slot.row);
}

int CChildNameIndex::find(std::size_t fullHash) const
{
    if (m_slots.empty())
        return NotHeld;
    const std::uint32_t hash = kept(fullHash);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const TSlot &slot = m_slots[at];
        if (slot.row == kEmpty)
            return NotHeld;
        if (slot.hash == hash)
            return slot.row;
    }
}

void CChildNameIndex::insert(std::size_t hash, int row)
{
    grow(m_used + 1);
    place(kept(hash), row);
}

void CChildNameIndex::place(std::uint32_t hash, int row)
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        TSlot &slot = m_slots[at];
        if (slot.row == kEmpty) {
            slot = TSlot{hash, row};
            ++m_used;
            return;
        }
        if (slot.hash == hash) {
            slot.row = HeldTwice;
            return;
        }
    }
}
