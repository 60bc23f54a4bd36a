// The row cache of a Home history window: one THomeRow per store entry
// (index i belongs to entry i, 0 the newest) holding the entry's measured
// display text or tree key, its size and its place in its group. Groups are
// runs of entries with equal serials; LayoutGroup places an input with the
// results that fit beside it and every other row on a line of its own. The
// cache follows the store: ShiftRows when entries arrive, RemoveRow when one
// goes, InvalidateRows when an entry's display changes.
#pragma once

#include "Tamsk/system/content/calc_settings.h"

#include <cstdint>

enum : std::uint8_t {
    RowLastOfGroup = 1,  // the group's oldest row
    RowFirstOfGroup = 2, // the group's newest row
    RowValid = 4,        // measured and placed
};

// Width of the level-number column of the RPN stack.
inline constexpr int LevelNumberWidth = 24;

struct THomeRow {
    char16_t *text;          // owned (std::malloc), text display
    std::uint32_t treeKey;   // textbook display: the entry number of its laid-out tree
    std::int32_t width;
    std::int32_t x;          // inside the history area
    std::int32_t height;
    std::int32_t y;          // inside the group
    std::uint8_t flags;
    std::int32_t rowsInGroup;
    std::int32_t groupHeight;
};

// What the layout reads of a history: its entries' flag words, and the
// measure of one row (its width and height, and its text or tree key).
class CHomeRowSource {
public:
    virtual ~CHomeRowSource() = default;
    virtual int RowEntryCount() const = 0;
    // Null when i is out of range.
    virtual const std::uint32_t *RowEntryFlags(int i) const = 0;
    virtual void MeasureRow(int i, THomeRow &row) = 0;
};

class CHomeRowCache {
public:
    CHomeRowCache() = default;
    ~CHomeRowCache() { FreeAll(); }
    CHomeRowCache(const CHomeRowCache &) = delete;
    CHomeRowCache &operator=(const CHomeRowCache &) = delete;

    THomeRow &operator[](int i) { return m_rows[i]; }
    const THomeRow &operator[](int i) const { return m_rows[i]; }

    // n entries arrived: the n oldest rows are freed, the others move n
    // places toward the older end and the n newest are cleared.
    void ShiftRows(int n);
    // Entry i left its store: its row is freed and the gap closed.
    void RemoveRow(int i);
    // Entry i changed: its text is freed and its group measured again at
    // the next layout; -1: every row.
    void InvalidateRows(int i, const CHomeRowSource &source);
    void FreeAll();

    // Index past the oldest row of the group that starts at first.
    static int GroupEnd(int first, const CHomeRowSource &source);
    // The first (newest) row of the group that holds entry i.
    static int GroupStart(int i, const CHomeRowSource &source);
    bool GroupValid(int first, const CHomeRowSource &source) const;
    // Measures the rows of the group at first that are not valid and places
    // every row of it in a view of viewWidth; answers the index past it.
    int LayoutGroup(int first, CHomeRowSource &source, int viewWidth, bool levelNumbers);

private:
    THomeRow m_rows[HistoryCapacity] = {};
};

// Finds the row cache to keep in step with a store at the moment an entry
// arrives or goes (null: none). An evaluation from Home looks it up at each
// change, because what it runs may close the view it started in, or open
// another one.
using THomeRowsLookup = CHomeRowCache *(*)();
