// The rows of a list by a hash of each entry's name, so that an entry is
// found without a search of the list: one block of slots (open addressing,
// at most half of them used), each a hash and the row of the first entry
// that gave it. A hash given twice (the same name twice, or two names that
// happen to share it) is marked so, and its entries are the caller's to
// search for. Taking a hash in allocates nothing but the block's growth;
// the names stay where the caller keeps them, and a row found is the
// caller's to check against the name it wanted.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class CHashRows {
public:
    // What Find gives besides a row.
    static constexpr std::int32_t NotHeld = -1;
    static constexpr std::int32_t HeldTwice = -2;

    // Forgets every hash; the block stays for the next filling.
    void Clear()
    {
        std::fill(m_slots.begin(), m_slots.end(), TSlot{});
        m_used = 0;
    }

    // Room for that many hashes without growing.
    void Reserve(std::size_t rows)
    {
        const std::size_t wanted = std::max(kFewestSlots, std::bit_ceil(2 * rows));
        if (wanted <= m_slots.size())
            return;
        std::vector<TSlot> held(wanted);
        // held: the slots used so far, placed again in the larger block.
        m_slots.swap(held);
        m_used = 0;
        for (const TSlot &slot : held)
            if (slot.row != kEmpty)
                Place(slot.hash, slot.row);
    }

    // The row given for the hash, NotHeld or HeldTwice.
    std::int32_t Find(std::uint64_t hash) const
    {
        if (m_slots.empty())
            return NotHeld;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const TSlot &slot = m_slots[at];
            if (slot.row == kEmpty)
                return NotHeld;
            if (slot.hash == hash)
                return slot.row;
        }
    }

    // Takes in the hash of the entry at the row; a hash held already is
    // marked HeldTwice and keeps no row.
    void Insert(std::uint64_t hash, std::int32_t row)
    {
        Reserve(m_used + 1);
        Place(hash, row);
    }

private:
    static constexpr std::int32_t kEmpty = -3;
    static constexpr std::size_t kFewestSlots = 16;

    struct TSlot {
        std::uint64_t hash = 0;
        std::int32_t row = kEmpty;
    };

    void Place(std::uint64_t hash, std::int32_t row)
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

    std::vector<TSlot> m_slots;
    std::size_t m_used = 0;
};
