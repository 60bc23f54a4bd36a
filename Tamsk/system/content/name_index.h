// Finding an item of one of the system's lists (its programs, its notes) by
// its name without a search of the list: a table from each name's hash to
// the index of the first item that holds it, made from the list on first
// use and made again once the list changed.
//
// Whatever adds, deletes, reloads, reorders, moves or renames items forgets
// the table (Forget), the catalogs' moves and renames in place among them,
// so a name the table does not know is held by no item: filling a list
// with new names stays linear. The item at the index the table gives must
// still hold the name all the same, else the list is searched. A hash that
// two or more items give (the same name twice, or two names that happen
// to share it) is always searched for, so that the first of them is the
// one found whatever moved since.
//
// The table keeps hashes and indexes only, in one block (open addressing):
// adding an item allocates nothing but the block's growth, and the names
// stay where the list keeps them.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class CNameIndex {
public:
    void Forget() { m_made = false; }

    // An item appended as the index-th (the list held index items before):
    // a made table takes it in rather than being made again, so that filling
    // a list one item at a time stays linear.
    void Appended(std::u16string_view name, int index)
    {
        if (!m_made || m_count != index) {
            m_made = false;
            return;
        }
        Insert(Hash(name), index);
        m_count = index + 1;
    }

    // The index of the first of count items whose name (nameAt(i), a
    // std::u16string_view) is wanted; -1 when none holds it.
    template <typename TNameAt>
    int Find(std::u16string_view wanted, int count, TNameAt nameAt)
    {
        if (!m_made || m_count != count)
            Make(count, nameAt);
        const TSlot *found = Lookup(Hash(wanted));
        if (!found)
            return -1;
        if (found->index != kHeldTwice && found->index < count && nameAt(found->index) == wanted)
            return found->index;
        const int searched = Search(wanted, count, nameAt);
        // Not where the table has it: the table is made again next time.
        if (found->index != kHeldTwice)
            m_made = false;
        return searched;
    }

private:
    static constexpr std::int32_t kHeldTwice = -1;
    static constexpr std::int32_t kEmpty = -2;
    static constexpr std::size_t kFewestSlots = 16;

    struct TSlot {
        std::uint64_t hash = 0;
        std::int32_t index = kEmpty;
    };

    static std::uint64_t Hash(std::u16string_view name) { return std::hash<std::u16string_view>{}(name); }

    // The slot of the hash, null when none holds it.
    const TSlot *Lookup(std::uint64_t hash) const
    {
        if (m_slots.empty())
            return nullptr;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const TSlot &slot = m_slots[at];
            if (slot.index == kEmpty)
                return nullptr;
            if (slot.hash == hash)
                return &slot;
        }
    }

    // At most half of the slots are used, so that every probe ends soon.
    void Reserve(std::size_t items)
    {
        const std::size_t wanted = std::max(kFewestSlots, std::bit_ceil(2 * items));
        if (wanted <= m_slots.size())
            return;
        std::vector<TSlot> held(wanted);
        // held: the slots used so far, placed again in the larger block.
        m_slots.swap(held);
        m_used = 0;
        for (const TSlot &slot : held)
            if (slot.index != kEmpty)
                Place(slot);
    }

    void Place(const TSlot &given)
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = given.hash & mask;; at = (at + 1) & mask) {
            TSlot &slot = m_slots[at];
            if (slot.index == kEmpty) {
                slot = given;
                ++m_used;
                return;
            }
            if (slot.hash == given.hash) {
                slot.index = kHeldTwice;
                return;
            }
        }
    }

    void Insert(std::uint64_t hash, int index)
    {
        Reserve(m_used + 1);
        Place(TSlot{hash, index});
    }

    template <typename TNameAt>
    static int Search(std::u16string_view wanted, int count, TNameAt nameAt)
    {
        for (int i = 0; i < count; ++i)
            if (nameAt(i) == wanted)
                return i;
        return -1;
    }

    template <typename TNameAt>
    void Make(int count, TNameAt nameAt)
    {
        const std::size_t items = static_cast<std::size_t>(count > 0 ? count : 0);
        m_slots.assign(std::max(kFewestSlots, std::bit_ceil(2 * items)), TSlot{});
        m_used = 0;
        for (int i = 0; i < count; ++i)
            Place(TSlot{Hash(nameAt(i)), i});
        m_count = count;
        m_made = true;
    }

    std::vector<TSlot> m_slots;
    std::size_t m_used = 0;
    int m_count = 0;
    bool m_made = false;
};
