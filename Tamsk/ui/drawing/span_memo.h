// The visible pieces of a drawing area, remembered between calls. A repaint
// asks for the same areas of the same windows every time, so the walk of the
// tree is kept with every field it read (each node's place, size, hidden flag
// and links) and handed out again, pieces and order unchanged, only after all
// of those fields were compared with the tree as it is now. Windows are moved,
// hidden and relinked by writing their fields directly, so no cheaper proof
// that the tree is unchanged would hold. Each thread keeps its own memo.
#pragma once

#include "Tamsk/ui/drawing/bitmap.h"

#include <cstdint>

enum class TWalkKind : std::uint8_t { kSpans, kBands };

// A visible piece: an inclusive rectangle in root coordinates.
struct TPiece {
    std::int32_t x0, y0, x1, y1;
};

struct TSpanMemo;
struct TSpanMemoSlot;

// One walk of an area through the memo. Pieces() holds the remembered pieces
// when they still hold; when it is null the caller calls Walk, which walks the
// tree (ForEachVisibleSpan or ForEachVisibleBand) and may keep what it finds.
// Walks started while another is open go straight to the tree.
class CRememberedWalk {
public:
    CRememberedWalk(Cbitmap *node, int x0, int y0, int x1, int y1, TWalkKind kind);
    ~CRememberedWalk();
    CRememberedWalk(const CRememberedWalk &) = delete;
    CRememberedWalk &operator=(const CRememberedWalk &) = delete;

    const TPiece *Pieces() const { return m_pieces; }
    int Count() const { return m_count; }
    Cbitmap *Root() const { return m_root; }
    void Walk(void *data, TSpanFn callback);

private:
    Cbitmap *m_node;
    int m_x0, m_y0, m_x1, m_y1;
    TWalkKind m_kind;
    TSpanMemo *m_memo = nullptr;       // the memo this walk holds, if any
    TSpanMemoSlot *m_slot = nullptr;   // where Walk records, if anywhere
    const TPiece *m_pieces = nullptr;
    int m_count = 0;
    Cbitmap *m_root = nullptr;
};

// How many walks were answered from the memo and how many walked the tree,
// on this thread.
struct TSpanMemoCounts {
    std::uint64_t remembered = 0;
    std::uint64_t walked = 0;
};
TSpanMemoCounts SpanMemoCounts();
// Drops everything this thread's memo holds and frees its memory (nothing
// while one of its walks is open).
void ForgetRememberedSpans();
