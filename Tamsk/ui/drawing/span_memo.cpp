// The memo is a table of slots, one walk each, in sets of four chosen by the
// walk's node, area and kind; a new walk takes the least recently used slot
// of its set, unless that one is still in use. A slot keeps the pieces of a walk after the second walk of the
// same area in a row (a single draw does not pay for recording), together
// with every node the walker may read: the node, its children, then each
// level's node and the siblings after it up to the root.
//
// The nodes are kept once for all slots, as unchanging copies: a node found
// different from its copy gets a new copy, and the slots that name the old
// one no longer hold. So the slots that depend on a node share one small copy
// of it, and a repaint compares few bytes beyond the nodes themselves. When
// the copies fill their table, the memo starts again empty.
#include "Tamsk/ui/drawing/span_memo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The memo's records hold these types, so they are named for the memo rather
// than kept in the unnamed namespace.
using TSpanGeometry = std::int32_t __attribute__((vector_size(16)));

// A node as the walker reads it: its corner and size as one vector, its next
// sibling with the hidden flag in bit 1 (nodes are aligned to 8), and for
// the node walked and its ancestors, the links up and down.
struct TSpanNodeCopy {
    TSpanGeometry geometry;
    std::uintptr_t nextAndHidden;
    const Cbitmap *node;
    const Cbitmap *parent;
    const Cbitmap *firstChild;
};

namespace {

std::uintptr_t NextAndHidden(const Cbitmap *n)
{
    static_assert(kFlagHidden == 2 && alignof(Cbitmap) >= 4, "the hidden flag fits in bit 1");
    return reinterpret_cast<std::uintptr_t>(n->nextSibling) | (n->flags & kFlagHidden);
}

TSpanGeometry GeometryOf(const Cbitmap *n) { return TSpanGeometry{n->x, n->y, n->width, n->height}; }

std::uintptr_t Address(const Cbitmap *n) { return reinterpret_cast<std::uintptr_t>(n); }

// Whether a node keeps the place, size, hidden flag and next sibling of its
// copy, with a single branch for the caller.
bool SameShape(const TSpanNodeCopy &copy)
{
    const Cbitmap *n = copy.node;
    const TSpanGeometry moved = GeometryOf(n) ^ copy.geometry;
    std::uint64_t halves[2];
    std::memcpy(halves, &moved, sizeof halves);
    return !(halves[0] | halves[1] | (NextAndHidden(n) ^ copy.nextAndHidden));
}

// The same with the parent and first child as well.
bool Matches(const TSpanNodeCopy &copy)
{
    const Cbitmap *n = copy.node;
    const std::uintptr_t links = (Address(n->parent) ^ Address(copy.parent)) |
                                 (Address(n->firstChild) ^ Address(copy.firstChild));
    return SameShape(copy) & !links;
}

constexpr std::size_t kWays = 4;
constexpr std::size_t kSets = 256;             // a power of two
constexpr std::size_t kMaxReads = 192;         // nodes a kept walk may depend on
constexpr std::size_t kMaxPieces = 512;        // pieces a kept walk may hold
constexpr std::size_t kMaxCopies = 2048;       // node copies before the memo starts again
constexpr std::size_t kCopyIndexSize = 4096;   // a power of two, twice kMaxCopies

} // namespace

// One kept walk in one cache line: what it is known by, and where its node
// copies and pieces are (in the memo's storage beside the slots).
struct alignas(64) TSpanMemoSlot {
    // kTooBig: the walk has more pieces or nodes than a slot keeps.
    enum TState : std::uint8_t { kEmpty, kSeen, kReady, kTooBig };
    const Cbitmap *node = nullptr;
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::uint32_t lastUse = 0;
    TWalkKind kind = TWalkKind::kSpans;
    TState state = kEmpty;
    Cbitmap *root = nullptr;
    const TSpanNodeCopy *const *reads = nullptr;
    const TPiece *pieces = nullptr;
    std::uint16_t levelCount = 0;   // the first reads: the node and its ancestors
    std::uint16_t readCount = 0, pieceCount = 0;
    std::uint16_t next = 0;         // 1 + the slot of the walk that came after this one
};

static_assert(sizeof(TSpanMemoSlot) == 64, "a slot fills one cache line");

struct TSpanSlotStorage {
    std::vector<const TSpanNodeCopy *> reads;   // in the order the walker reads them
    std::vector<TPiece> pieces;
};

struct TSpanMemo {
    std::vector<TSpanMemoSlot> slots;      // made on first use
    std::vector<TSpanSlotStorage> storage;     // beside the slots
    std::vector<TSpanNodeCopy> copies;         // never moves: reserved in full
    std::vector<const TSpanNodeCopy *> copyIndex;   // open addressing by node: latest copy
    bool open = false;                     // a walk is in progress
    // A repaint asks for the same walks in the same order: each slot names the
    // one that followed it, which is fetched while this walk draws.
    TSpanMemoSlot *previous = nullptr;
    TSpanMemoSlot *expected = nullptr;
    std::uint32_t clock = 0;               // counts the walks, for the least recently used slot
    TSpanMemoCounts counts;

    void Start()
    {
        slots.assign(kSets * kWays, TSpanMemoSlot{});
        previous = expected = nullptr;
        if (storage.size() != kSets * kWays)
            storage.resize(kSets * kWays);
        copies.clear();
        copies.reserve(kMaxCopies);
        copyIndex.assign(kCopyIndexSize, nullptr);
    }

    // Notes `slot` as the walk after the previous one, and asks for the slot
    // that came after it last time.
    void Follow(TSpanMemoSlot *slot, std::uint32_t now)
    {
        slot->lastUse = now;
        if (previous)
            previous->next = std::uint16_t(slot - slots.data() + 1);
        previous = slot;
        expected = slot->next ? &slots[slot->next - 1u] : nullptr;
        if (expected)
            __builtin_prefetch(expected);
    }

    // The copy of a node as it reads now; null when the copies are full.
    const TSpanNodeCopy *CopyOf(const Cbitmap *n)
    {
        std::size_t at = std::size_t((Address(n) >> 3) * 0x9E3779B97F4A7C15ull >> 40) &
                         (kCopyIndexSize - 1);
        for (;; at = (at + 1) & (kCopyIndexSize - 1)) {
            const TSpanNodeCopy *c = copyIndex[at];
            if (!c)
                break;
            if (c->node == n) {
                if (Matches(*c))
                    return c;
                break;   // changed: a new copy takes this place
            }
        }
        if (copies.size() == kMaxCopies)
            return nullptr;
        copies.push_back({GeometryOf(n), NextAndHidden(n), n, n->parent, n->firstChild});
        return copyIndex[at] = &copies.back();
    }
};

namespace {

// The library is linked into the programs themselves, so the memo takes the
// direct thread-local model rather than a look-up call on every walk.
thread_local TSpanMemo t_memo __attribute__((tls_model("initial-exec")));

const TPiece kNoPieces[1] = {};

std::size_t SetIndex(const Cbitmap *node, int x0, int y0, int x1, int y1, TWalkKind kind)
{
    std::uint64_t h = std::uint64_t(Address(node)) * 0x9E3779B97F4A7C15ull;
    h ^= (std::uint64_t(std::uint32_t(x0)) << 32 | std::uint32_t(y0)) * 0xC2B2AE3D27D4EB4Full;
    h ^= (std::uint64_t(std::uint32_t(x1)) << 32 | std::uint32_t(y1)) * 0x165667B19E3779F9ull;
    h += std::uint64_t(kind);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return std::size_t(h >> 32) & (kSets - 1);
}

// Every node the walker may read for an area of `node`: the node and its
// ancestors, then its children, then each level's later siblings. Each is
// reached through links of the ones before it. False when there are too many
// to keep (or no room for their copies).
bool RecordReads(TSpanMemo &memo, std::vector<const TSpanNodeCopy *> &reads, std::uint16_t &levels,
                 const Cbitmap *node)
{
    reads.clear();
    auto add = [&memo, &reads](const Cbitmap *n) {
        if (reads.size() == kMaxReads)
            return false;
        const TSpanNodeCopy *copy = memo.CopyOf(n);
        if (!copy)
            return false;
        reads.push_back(copy);
        return true;
    };
    for (const Cbitmap *level = node; level; level = level->parent)
        if (!add(level))
            return false;
    levels = std::uint16_t(reads.size());
    for (const Cbitmap *c = node->firstChild; c; c = c->nextSibling)
        if (!add(c))
            return false;
    for (const Cbitmap *level = node; level; level = level->parent)
        for (const Cbitmap *c = level->nextSibling; c; c = c->nextSibling)
            if (!add(c))
                return false;
    return true;
}

// The node and its ancestors up the parent links, then the others in the
// order they were read: each node is reached only through links already found
// unchanged, so the comparison never follows a stale pointer.
bool Unchanged(const TSpanMemoSlot &slot)
{
    const TSpanNodeCopy *const *read = slot.reads;
    for (const TSpanNodeCopy *const *end = read + slot.levelCount; read != end; ++read)
        if (!Matches(**read))
            return false;
    for (const TSpanNodeCopy *const *end = slot.reads + slot.readCount; read != end; ++read)
        if (!SameShape(**read))
            return false;
    return true;
}

// Keeps the pieces of a walk while passing them on.
struct TRecorder {
    std::vector<TPiece> *pieces;
    void *data;
    TSpanFn callback;
    Cbitmap *root = nullptr;
    bool complete = true;   // every piece kept, all of one root
};

void RecordPiece(int x0, int y0, int x1, int y1, void *data, Cbitmap *root)
{
    auto &r = *static_cast<TRecorder *>(data);
    if (r.pieces->empty())
        r.root = root;
    if (r.pieces->size() < kMaxPieces && root == r.root)
        r.pieces->push_back({x0, y0, x1, y1});
    else
        r.complete = false;
    r.callback(x0, y0, x1, y1, r.data, root);
}

} // namespace

CRememberedWalk::CRememberedWalk(Cbitmap *node, int x0, int y0, int x1, int y1, TWalkKind kind)
    : m_node(node), m_x0(x0), m_y0(y0), m_x1(x1), m_y1(y1), m_kind(kind)
{
    TSpanMemo &memo = t_memo;
    if (memo.open) {
        ++memo.counts.walked;
        return;
    }
    memo.open = true;
    m_memo = &memo;
    if (memo.slots.empty())
        memo.Start();
    auto same = [&](const TSpanMemoSlot &s) {
        return s.node == node && s.x0 == x0 && s.y0 == y0 && s.x1 == x1 && s.y1 == y1 &&
               s.kind == kind && s.state != TSpanMemoSlot::kEmpty;
    };
    TSpanMemoSlot *slot = memo.expected && same(*memo.expected) ? memo.expected : nullptr;
    TSpanMemoSlot *set = nullptr;
    if (!slot) {
        set = &memo.slots[SetIndex(node, x0, y0, x1, y1, kind) * kWays];
        for (std::size_t way = 0; way < kWays && !slot; ++way)
            if (same(set[way]))
                slot = &set[way];
    }
    const std::uint32_t now = ++memo.clock;
    if (!slot) {
        slot = set;
        for (std::size_t way = 1; way < kWays; ++way)
            if (std::uint32_t(now - set[way].lastUse) > std::uint32_t(now - slot->lastUse))
                slot = &set[way];
        // A walk kept and asked for lately stays: five walks that take turns
        // in one set would otherwise push each other out for ever.
        if (slot->state == TSpanMemoSlot::kReady && now - slot->lastUse < kSets * kWays) {
            ++memo.counts.walked;
            return;
        }
        *slot = TSpanMemoSlot{};
        slot->node = node;
        slot->x0 = x0;
        slot->y0 = y0;
        slot->x1 = x1;
        slot->y1 = y1;
        slot->kind = kind;
        slot->state = TSpanMemoSlot::kSeen;
        memo.Follow(slot, now);
        ++memo.counts.walked;
        return;
    }
    memo.Follow(slot, now);
    if (slot->state == TSpanMemoSlot::kReady && Unchanged(*slot)) {
        ++memo.counts.remembered;
        m_count = int(slot->pieceCount);
        m_pieces = m_count ? slot->pieces : kNoPieces;
        m_root = slot->root;
        return;
    }
    ++memo.counts.walked;
    if (slot->state != TSpanMemoSlot::kTooBig)
        m_slot = slot;   // asked for again (or changed): keep this walk
}

CRememberedWalk::~CRememberedWalk()
{
    if (!m_memo)
        return;
    m_memo->open = false;
    // The walk that came next last time: its slot was asked for when this
    // walk began; now its nodes and pieces.
    if (const TSpanMemoSlot *next = m_memo->expected; next && next->state == TSpanMemoSlot::kReady) {
        const auto *reads = reinterpret_cast<const char *>(next->reads);
        for (std::size_t at = 0; at < next->readCount * sizeof *next->reads; at += 64)
            __builtin_prefetch(reads + at);
        __builtin_prefetch(next->pieces);
    }
}

void CRememberedWalk::Walk(void *data, TSpanFn callback)
{
    auto walk = [this](void *d, TSpanFn fn) {
        if (m_kind == TWalkKind::kBands)
            m_node->ForEachVisibleBand(m_x0, m_y0, m_x1, m_y1, d, fn);
        else
            m_node->ForEachVisibleSpan(m_x0, m_y0, m_x1, m_y1, d, fn);
    };
    if (!m_slot) {
        walk(data, callback);
        return;
    }
    TSpanMemo &memo = *m_memo;
    TSpanMemoSlot &slot = *m_slot;
    TSpanSlotStorage &store = memo.storage[std::size_t(&slot - memo.slots.data())];
    slot.state = TSpanMemoSlot::kSeen;
    store.pieces.clear();
    TRecorder recorder{&store.pieces, data, callback};
    walk(&recorder, &RecordPiece);
    if (!recorder.complete) {
        slot.state = TSpanMemoSlot::kTooBig;
        return;
    }
    std::uint16_t levels = 0;
    if (RecordReads(memo, store.reads, levels, m_node)) {
        slot.root = recorder.root;
        slot.reads = store.reads.data();
        slot.levelCount = levels;
        slot.readCount = std::uint16_t(store.reads.size());
        slot.pieces = store.pieces.data();
        slot.pieceCount = std::uint16_t(store.pieces.size());
        slot.state = TSpanMemoSlot::kReady;
        return;
    }
    if (memo.copies.size() < kMaxCopies) {
        slot.state = TSpanMemoSlot::kTooBig;
        return;
    }
    // The copies are full of nodes that changed: start again.
    memo.Start();
    m_slot = nullptr;
}

TSpanMemoCounts SpanMemoCounts() { return t_memo.counts; }

void ForgetRememberedSpans()
{
    TSpanMemo &memo = t_memo;
    if (memo.open)
        return;
    memo.previous = memo.expected = nullptr;
    std::vector<TSpanMemoSlot>().swap(memo.slots);
    std::vector<TSpanSlotStorage>().swap(memo.storage);
    std::vector<TSpanNodeCopy>().swap(memo.copies);
    std::vector<const TSpanNodeCopy *>().swap(memo.copyIndex);
}
