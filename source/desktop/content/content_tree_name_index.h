// CChildNameIndex: the rows of a content tree item's children by their
// firmware names, so that finding a child, or filling a group of thousands
// one by one, needs no look at every row. It keeps a hash of each name and
// the row of the first child that gave it, in one block (open addressing):
// taking a name in allocates nothing but the block's growth, and the names
// stay in the children. A hash given twice (the same name twice, or two
// names that happen to share it) is marked so, and its name is then looked
// for row by row, so that the first child of that name is the one found.
// The rows it gives are the caller's to check against the child's name and
// to keep in step with the rows (see CCalcTreeModelItem).
#pragma once

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <vector>

class CChildNameIndex {
public:
    // What find gives besides a row.
    static constexpr int NotHeld = -1;
    static constexpr int HeldTwice = -2;

    // The hash a name is kept by; the same for the whole run of the program.
    static std::size_t hashOf(QStringView name);

    // Forgets every name; the block stays for the next filling.
    void clear();
    // Room for count names without growing.
    void reserve(int count);
    // The row given for the hash, NotHeld or HeldTwice.
    int find(std::size_t hash) const;
    // Takes in the hash of the name at the row; a hash held already is
    // marked HeldTwice and keeps no row.
    void insert(std::size_t hash, int row);

private:
    static constexpr int kEmpty = -3;

    // Half of the hash is kept, so that a slot takes eight bytes: a hash
    // two names share now and then only sends that name to the rows.
    struct TSlot {
        std::uint32_t hash = 0;
        std::int32_t row = kEmpty;
    };

    static std::uint32_t kept(std::size_t hash) { return std::uint32_t(std::uint64_t(hash) ^ std::uint64_t(hash) >> 32); }
    void grow(std::size_t names);
    void place(std::uint32_t hash, int row);

    std::vector<TSlot> m_slots;
    std::size_t m_used = 0;
};
