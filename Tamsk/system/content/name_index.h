// Finding an item of one of the system's lists (its programs, its notes) by
// its name without a search of the list: a table from each name to the
// index of the first item that holds it, made from the list on first use
// and made again once the list changed.
//
// Whatever adds, deletes, reloads, reorders, moves or renames items forgets
// the table (Forget), the catalogs' moves and renames in place among them,
// so a name the table does not know is held by no item: filling a list
// with new names stays linear. The item at the index the table gives must
// still hold the name all the same, else the list is searched. A name that
// two or more items hold is always searched for, so that the first of them
// is the one found whatever moved since.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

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
        const auto [at, added] = m_first.try_emplace(std::u16string(name), index);
        if (!added)
            at->second = kHeldTwice;
        m_count = index + 1;
    }

    // The index of the first of count items whose name (nameAt(i), a
    // std::u16string_view) is wanted; -1 when none holds it.
    template <typename TNameAt>
    int Find(std::u16string_view wanted, int count, TNameAt nameAt)
    {
        if (!m_made || m_count != count)
            Make(count, nameAt);
        const auto found = m_first.find(wanted);
        if (found == m_first.end())
            return -1;
        if (found->second != kHeldTwice && found->second < count && nameAt(found->second) == wanted)
            return found->second;
        const int searched = Search(wanted, count, nameAt);
        // Not where the table has it: the table is made again next time.
        if (found->second != kHeldTwice)
            m_made = false;
        return searched;
    }

private:
    static constexpr std::int32_t kHeldTwice = -1;

    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>{}(name); }
    };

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
        m_first.clear();
        m_first.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
        for (int i = 0; i < count; ++i) {
            const auto [at, added] = m_first.try_emplace(std::u16string(nameAt(i)), i);
            if (!added)
                at->second = kHeldTwice;
        }
        m_count = count;
        m_made = true;
    }

    std::unordered_map<std::u16string, std::int32_t, THash, std::equal_to<>> m_first;
    int m_count = 0;
    bool m_made = false;
};
