// The cell pool, cell lists and the undecided bitmap of the subdivision.
#include "Tamsk/native/host_clock.h"
#include "Tamsk/plot/implicit/quarry.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int kCellsPerBlock = 256;

// Cells are cut from blocks of 256 and come back to a free list threaded through their own next
// field, so a cell must leave its list before it is given back.
struct TCellPool {
    std::vector<TQuarryCell *> blocks;
    TQuarryCell *free = nullptr;
    int inUse = 0;

    TQuarryCell *Take()
    {
        if (!free) {
            auto *block = new (std::nothrow) TQuarryCell[kCellsPerBlock];
            if (!block)
                return nullptr;
            blocks.push_back(block);
            for (int i = kCellsPerBlock - 1; i >= 0; --i) {
                block[i].next = free;
                free = &block[i];
            }
        }
        TQuarryCell *cell = free;
        free = cell->next;
        ++inUse;
        return cell;
    }
    void Give(TQuarryCell *cell)
    {
        cell->next = free;
        free = cell;
        // The blocks are released only when the last cell in use comes back, so a freed cell may
        // not be read afterwards. free is reset with them, or the next Take would hand out deleted
        // memory.
        if (--inUse == 0) {
            for (TQuarryCell *block : blocks)
                delete[] block;
            blocks.clear();
            free = nullptr;
        }
    }
};

TCellPool &Pool()
{
    static TCellPool pool;
    return pool;
}

} // namespace

// Returns null when no block can be had. Coordinates are cut to 16 bits, so negative block numbers
// need QuarryBlockBias added by the caller.
TQuarryCell *NewQuarryCell(int x, int y)
{
    TQuarryCell *cell = Pool().Take();
    if (cell) {
        cell->next = nullptr;
        cell->x = std::uint16_t(x);
        cell->y = std::uint16_t(y);
    }
    return cell;
}

void FreeQuarryCell(TQuarryCell *cell)
{
    if (cell)
        Pool().Give(cell);
}

int QuarryCellsInUse() { return Pool().inUse; }

void TCellList::Push(TQuarryCell *cell)
{
    cell->next = nullptr;
    if (tail)
        tail->next = cell;
    else
        head = cell;
    tail = cell;
}

TQuarryCell *TCellList::Pop()
{
    TQuarryCell *cell = head;
    if (cell) {
        head = cell->next;
        // Without this the next Push would link behind a cell that has left the list, and head
        // would stay null.
        if (!head)
            tail = nullptr;
        cell->next = nullptr;
    }
    return cell;
}

// Moves the chain without walking it and leaves other empty, so each cell keeps one owner.
// Appending a list to itself would lose its cells.
void TCellList::Append(TCellList &other)
{
    if (other.Empty())
        return;
    if (tail)
        tail->next = other.head;
    else
        head = other.head;
    tail = other.tail;
    other.head = other.tail = nullptr;
}

int TCellList::FreeAll()
{
    int n = 0;
    while (TQuarryCell *cell = Pop()) {
        FreeQuarryCell(cell);
        ++n;
    }
    return n;
}

// --- The undecided bitmap ---

bool TQuarryWork::PastDeadline() const { return GetTicks() > deadline; }

// Returns true only when the bit goes from clear to set, because QueueUndecided counts by it: a
// repeated position, one outside the plane or a failed allocation gives false.
bool TQuarryWork::MarkUndecided(int x, int y)
{
    const TPlaneShape shape = Shape();
    if (x < 0 || y < 0 || x >= shape.Width() || y >= shape.Height())
        return false;
    if (!bitmap) {
        bitmap = static_cast<std::uint32_t *>(std::calloc(shape.Words(), sizeof(std::uint32_t)));
        if (!bitmap)
            return false;
    }
    std::uint32_t &w = bitmap[shape.WordOf(x, y)];
    const std::uint32_t bit = 1u << (x & 31);
    const bool wasClear = (w & bit) == 0;
    w |= bit;
    return wasClear;
}

bool TQuarryWork::TakeUndecided(int x, int y)
{
    const TPlaneShape shape = Shape();
    if (!bitmap || x < 0 || y < 0 || x >= shape.Width() || y >= shape.Height())
        return false;
    std::uint32_t &w = bitmap[shape.WordOf(x, y)];
    const std::uint32_t bit = 1u << (x & 31);
    const bool wasSet = (w & bit) != 0;
    w &= ~bit;
    return wasSet;
}

// Moves all bits by (dx, dy) and returns how many fell off the plane. Words lie strip by strip, 32
// pixels to a strip, so row y of strip s is at y + s * height.
int ShiftBitmap(std::uint32_t *bitmap, TPlaneShape shape, int dx, int dy)
{
    if (!bitmap || (dx == 0 && dy == 0))
        return 0;
    const std::size_t words = shape.Words();
    int before = 0;
    for (std::size_t i = 0; i < words; ++i)
        before += std::popcount(bitmap[i]);
    std::vector<std::uint32_t> old(bitmap, bitmap + words);
    std::memset(bitmap, 0, words * sizeof(std::uint32_t));
    const int height = shape.Height();
    // Floor division of dx into whole strips and a bit remainder.
    const int q = dx >= 0 ? dx / 32 : -((-dx + 31) / 32);
    // r stays in 0..31 for both signs: dx = 37 gives q = 1 and r = 5, dx = -1 gives q = -1 and r =
    // 31.
    const int r = dx - 32 * q;
    auto word = [&](int strip, int y) -> std::uint32_t {
        if (strip < 0 || strip >= shape.cols || y < 0 || y >= height)
            return 0;
        return old[std::size_t(y) + std::size_t(strip) * height];
    };
    int after = 0;
    for (int s = 0; s < shape.cols; ++s)
        for (int y = 0; y < height; ++y) {
            const int from = y - dy;
            std::uint32_t w = word(s - q, from) << r;
            // The low r bits come from the strip to the left: with dx = 5, bit 30 of strip 0
            // reaches bit 3 of strip 1 by the right shift of 27. Shifting by 32 is undefined,
            // hence the test.
            if (r)
                w |= word(s - q - 1, from) >> (32 - r);
            bitmap[std::size_t(y) + std::size_t(s) * height] = w;
            after += std::popcount(w);
        }
    return before - after;
}

// --- The holder ---

void TQuarryHolder::Free()
{
    while (ABCQuarry *q = first) {
        first = q->next;
        delete q;
    }
    std::free(bitmap);
    bitmap = nullptr;
    pending = undecided = 0;
}

int TQuarryHolder::LowestLevel() const
{
    int lowest = 0;
    // The last quarry has the lowest level only because InsertByLevel and Merge keep the list in
    // falling order; an empty list gives 0.
    for (const ABCQuarry *q = first; q; q = q->next)
        lowest = q->Level();
    return lowest;
}

int TQuarryHolder::Count() const
{
    int n = 0;
    for (const ABCQuarry *q = first; q; q = q->next)
        ++n;
    return n;
}

namespace {

void InsertByLevel(ABCQuarry *&first, ABCQuarry *q)
{
    ABCQuarry **at = &first;
    while (*at && (*at)->Level() > q->Level())
        at = &(*at)->next;
    q->next = *at;
    *at = q;
}

} // namespace

void TQuarryHolder::Run(TPlaneShape shape, int dx, int dy, int boxCount, const TOnionRect *boxes, int *highest)
{
    if (bitmap) {
        if (std::abs(dx) >= shape.Width() || std::abs(dy) >= shape.Height()) {
            std::free(bitmap);
            bitmap = nullptr;
            undecided = 0;
        } else {
            undecided -= ShiftBitmap(bitmap, shape, dx, dy);
            if (undecided < 0)
                undecided = 0;
        }
    }
    ABCQuarry **at = &first;
    while (ABCQuarry *q = *at) {
        pending -= q->Scroll(shape, dx, dy);
        if (q->Level() == 0) {
            *at = q->next;
            delete q;
        } else {
            at = &q->next;
        }
    }
    if (pending < 0)
        pending = 0;
    // InsertByLevel puts a quarry ahead of its equals, so going backwards leaves boxes[0] in front
    // of later boxes of the same level.
    for (int i = boxCount - 1; i >= 0; --i)
        InsertByLevel(first, new CQuarry2D(boxes[i], shape, &pending));
    if (highest && first && first->Level() > *highest)
        *highest = first->Level();
}

void TQuarryHolder::Rebuild(TOnionRect box, TPlaneShape shape, int *highest)
{
    while (ABCQuarry *q = first) {
        first = q->next;
        delete q;
    }
    std::free(bitmap);
    bitmap = nullptr;
    // Must come before the new quarry, whose constructor adds its cells to pending.
    pending = undecided = 0;
    first = new CQuarry2D(box, shape, &pending);
    if (highest && first->Level() > *highest)
        *highest = first->Level();
}

// --- The work loop ---

void TQuarryWork::Merge(TQuarryHolder &holder)
{
    if (!program || program->IsEmpty() || !onion)
        return;
    pending = holder.pending;
    undecided = holder.undecided;
    bitmap = holder.bitmap;
    if (reference)
        crossing = TCrossingTest{};
    else
        crossing.Analyse(*program);
    ABCQuarry **at = &holder.first;
    int done = 0;
    while (ABCQuarry *q = *at) {
        // Levels fall along the list, so no later quarry could qualify either.
        if (q->Level() < minLevel)
            break;
        if (skip) {
            --skip;
        } else {
            // The first step of a walk is always made.
            if (done > 0 && PastDeadline())
                break;
            q->RefineStep(*this);
            ++steps;
            ++done;
        }
        if (q->Level() > highestLevel)
            highestLevel = std::uint8_t(q->Level());
        if (q->Level() == 0) {
            *at = q->next;
            delete q;
            continue;
        }
        if (q->next && q->Level() < q->next->Level()) {
            // Behind the quarries of higher level.
            *at = q->next;
            // The search stops at an equal level, so q lands directly ahead of its equals, where
            // EndPass can join them. The walk goes on at the new *at and may reach q again.
            ABCQuarry **place = at;
            while (*place && (*place)->Level() > q->Level())
                place = &(*place)->next;
            q->next = *place;
            *place = q;
            continue;
        }
        at = &q->next;
    }
    // Written back because the steps change the counts and MarkUndecided may have allocated the
    // bitmap; the holder owns it.
    holder.pending = pending;
    holder.undecided = undecided;
    holder.bitmap = bitmap;
}

void TQuarryWork::Step(TQuarryHolder &holder)
{
    if (!box)
        return;
    // Prepares the edge tables for the lowest level the walk may start from: 47 gives 7, for
    // squares of 128 = 2^7 pixels, and 40 or less gives 0.
    const int lowest = std::max(int(minLevel), holder.LowestLevel());
    box->Refine(std::max(0, lowest - 40));
    Merge(holder);
}
