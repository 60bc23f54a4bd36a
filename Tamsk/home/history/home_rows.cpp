/*
 * Measures history rows on demand and places them group by group. A row without RowValid waits for
 * LayoutGroup, which has the source measure it and then places the whole group anew. Group bounds
 * are not looked up in the rows but found from the source's serials at each call. Rows move as raw
 * memory, so each text pointer must end up in exactly one row.
 */
#include "Tamsk/home/history/home_rows.h"

#include "Tamsk/home/history/home_entry_flags.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void FreeRow(THomeRow &row)
{
    std::free(row.text);
    row = THomeRow{};
}

// A missing flag word matches nothing, so the group searches stop at the ends of the history.
bool SameSerial(const CHomeRowSource &source, int a, int b)
{
    const std::uint32_t *fa = source.RowEntryFlags(a);
    const std::uint32_t *fb = source.RowEntryFlags(b);
    return fa && fb && EntrySerial(*fa) == EntrySerial(*fb);
}

} // namespace

void CHomeRowCache::ShiftRows(int n)
{
    n = std::clamp(n, 0, HistoryCapacity);
    for (int i = HistoryCapacity - n; i < HistoryCapacity; ++i)
        FreeRow(m_rows[i]);
    std::memmove(&m_rows[n], &m_rows[0], static_cast<std::size_t>(HistoryCapacity - n) * sizeof(THomeRow));
    // Cleared without freeing: the texts they still point to now belong to the rows n places on.
    for (int i = 0; i < n; ++i)
        m_rows[i] = THomeRow{};
}

void CHomeRowCache::RemoveRow(int i)
{
    if (i < 0 || i >= HistoryCapacity)
        return;
    std::free(m_rows[i].text);
    std::memmove(&m_rows[i], &m_rows[i + 1], static_cast<std::size_t>(HistoryCapacity - 1 - i) * sizeof(THomeRow));
    m_rows[HistoryCapacity - 1] = THomeRow{};
}

void CHomeRowCache::InvalidateRows(int i, const CHomeRowSource &source)
{
    if (i < 0) {
        for (THomeRow &row : m_rows) {
            std::free(row.text);
            row.text = nullptr;
            row.flags &= static_cast<std::uint8_t>(~RowValid);
        }
        return;
    }
    if (i >= HistoryCapacity)
        return;
    std::free(m_rows[i].text);
    m_rows[i].text = nullptr;
    // The other rows of the group only lose RowValid; LayoutGroup frees their texts when it
    // measures them again.
    const int first = GroupStart(i, source);
    const int end = std::max(GroupEnd(first, source), i + 1);
    for (int k = first; k < end && k < HistoryCapacity; ++k)
        m_rows[k].flags &= static_cast<std::uint8_t>(~RowValid);
}

void CHomeRowCache::FreeAll()
{
    for (THomeRow &row : m_rows)
        FreeRow(row);
}

int CHomeRowCache::GroupEnd(int first, const CHomeRowSource &source)
{
    const int count = std::min(source.RowEntryCount(), HistoryCapacity);
    // Even out of range the answer lies past first, so a loop over groups moves on. Serials 7, 7,
    // 7, 6 give 3 from 0 and 4 from 3.
    if (first < 0 || first >= count)
        return first + 1;
    int end = first + 1;
    while (end < count && SameSerial(source, end, first))
        ++end;
    return end;
}

int CHomeRowCache::GroupStart(int i, const CHomeRowSource &source)
{
    while (i > 0 && SameSerial(source, i - 1, i))
        --i;
    return i;
}

bool CHomeRowCache::GroupValid(int first, const CHomeRowSource &source) const
{
    const int end = GroupEnd(first, source);
    for (int k = first; k < end; ++k)
        if (!(m_rows[k].flags & RowValid))
            return false;
    return true;
}

int CHomeRowCache::LayoutGroup(int first, CHomeRowSource &source, int viewWidth, bool levelNumbers)
{
    const int end = std::min(GroupEnd(first, source), HistoryCapacity);
    if (first < 0 || first >= end)
        return first + 1;
    for (int k = first; k < end; ++k) {
        THomeRow &row = m_rows[k];
        if (!(row.flags & RowValid)) {
            std::free(row.text);
            row.text = nullptr;
            row.width = row.height = 0;
            source.MeasureRow(k, row);
        }
        // Assigned, not added, which drops the first and last marks of an earlier grouping.
        row.flags = RowValid;
    }
    m_rows[first].flags |= RowFirstOfGroup;
    m_rows[end - 1].flags |= RowLastOfGroup;

    // Rows are placed from the oldest (the input) toward the newest.
    int next = end - 1;
    int y = 0;
    const std::uint32_t *oldestFlags = source.RowEntryFlags(end - 1);
    if (oldestFlags && !(*oldestFlags & EntryIsResult)) {
        THomeRow &input = m_rows[end - 1];
        input.x = levelNumbers ? LevelNumberWidth : 0;
        input.y = 0;
        --next;
        // In a view of 320 the input and a result beside it may take 320 * 230 / 256 = 287 pixels
        // together, so an input of 100 leaves room for 187.
        const int room = viewWidth * 230 / 256 - input.width;
        int stacked = 0;
        for (; next >= first; --next) {
            THomeRow &row = m_rows[next];
            if (stacked >= input.height || row.width > room)
                break;
            row.x = viewWidth - row.width;
            row.y = stacked;
            stacked += row.height;
        }
        // A stack lower than the input is moved down to end level with it: one result of 15 beside
        // an input of 40 gets y = 25.
        if (stacked < input.height)
            for (int k = end - 2; k > next; --k)
                m_rows[k].y += input.height - stacked;
        y = std::max(stacked, input.height);
    }
    for (; next >= first; --next) {
        THomeRow &row = m_rows[next];
        // Painting adds the level column to x, hence its width comes off here; a row wider than
        // the view starts at 0.
        row.x = std::max(0, viewWidth - row.width - (levelNumbers ? LevelNumberWidth : 0));
        row.y = y;
        y += row.height;
    }
    for (int k = first; k < end; ++k) {
        m_rows[k].rowsInGroup = end - first;
        m_rows[k].groupHeight = y;
    }
    return end;
}
