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
#pragma once

#include "Tamsk/toolboxes/hash_rows.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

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
        m_rows.Insert(Hash(name), index);
        m_count = index + 1;
    }

    // The index of the first of count items whose name (nameAt(i), a
    // std::u16string_view) is wanted; -1 when none holds it.
    template <typename TNameAt>
    int Find(std::u16string_view wanted, int count, TNameAt nameAt)
    {
        if (!m_made || m_count != count)
            Make(count, nameAt);
        const int found = m_rows.Find(Hash(wanted));
        if (found == CHashRows::NotHeld)
            return -1;
        if (found != CHashRows::HeldTwice && found < count && nameAt(found) == wanted)
            return found;
        const int searched = Search(wanted, count, nameAt);
        // Not where the table has it: the table is made again next time.
        if (found != CHashRows::HeldTwice)
            m_made = false;
        return searched;
    }

private:
    static std::uint64_t Hash(std::u16string_view name) { return std::hash<std::u16string_view>{}(name); }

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
        m_rows.Clear();
        m_rows.Reserve(static_cast<std::size_t>(count > 0 ? count : 0));
        for (int i = 0; i < count; ++i)
            m_rows.Insert(Hash(nameAt(i)), i);
        m_count = count;
        m_made = true;
    }

    CHashRows m_rows;
    int m_count = 0;
    bool m_made = false;
};
