// The fixed-size search structures of the trace's snap searches: a
// lattice that maps one axis's range onto 54-bit integer positions, the
// candidate cells (a position and a size exponent), and a min-heap of at
// most 255 candidates ordered by their distance to the target. A full heap
// never overwrites its first 127 slots: a new candidate takes the place of
// the worst one, which is always a leaf (slots 127-254), and is sifted up
// so that the heap stays ordered; a candidate worse than all is dropped.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace implicitapp {

inline constexpr int SnapPositionBits = 54;
inline constexpr std::uint64_t SnapPositionSpan = std::uint64_t{1} << SnapPositionBits;
inline constexpr std::uint64_t SnapPositionMid = std::uint64_t{1} << (SnapPositionBits - 1);

// Position p stands for origin + (p - 2^53) x unit, kept within the clamps.
struct TSnapLattice {
    double origin = 0, unit = 0, lowerClamp = 0, upperClamp = 0;

    // Positions 0 to 2^54 cover [min, max] (rounded outward).
    void Set(double min, double max);
    double Value(std::uint64_t position) const;
    // The nearest position of x: 0 below, 2^54 above the range.
    std::uint64_t Position(double x) const;
};

// One candidate of the line search: positions [position, position + 2^k).
struct TSnapCell {
    std::uint64_t word = 0;   // bits 0-53 position, 58-63 exponent k

    static TSnapCell Make(std::uint64_t position, int exponent)
    {
        return {(position & (SnapPositionSpan - 1)) | (std::uint64_t(exponent) << 58)};
    }
    std::uint64_t Position() const { return word & (SnapPositionSpan - 1); }
    int Exponent() const { return int(word >> 58); }
    std::uint64_t End() const { return Position() + (std::uint64_t{1} << Exponent()); }
};

// The plane search's candidate: the exponent applies to both axes.
struct TSnapCell2D {
    TSnapCell x;
    std::uint64_t y = 0;
};

// The distance of a target position to a cell's positions: 0 inside, else
// to the nearer end.
std::uint64_t CellDistance(std::uint64_t target, std::uint64_t position, int exponent);

__extension__ typedef unsigned __int128 TSnapWide;

// The plane's ordering key: (dx x wx)^2 + (dy x wy)^2 exactly (dx, dy at
// most 2^54, weights at most 320 pixels), ties broken by the y part, then
// by the x part.
struct TPlaneDistance {
    TSnapWide total = 0;
    TSnapWide yPart = 0;
    TSnapWide xPart = 0;
};
TPlaneDistance PlaneDistance(std::uint64_t dx, std::uint64_t dy, std::uint32_t wx, std::uint32_t wy);
bool operator<(const TPlaneDistance &a, const TPlaneDistance &b);

inline constexpr int SnapHeapCapacity = 255;
inline constexpr int SnapHeapKept = 127;

template <typename Cell, typename Key>
class TSnapHeap {
public:
    struct TEntry {
        Cell cell;
        Key key;
    };

    void Clear()
    {
        m_count = 0;
    }
    int Count() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    const TEntry &Top() const { return m_entries[0]; }
    const TEntry &At(int i) const { return m_entries[i]; }

    void Push(const Cell &cell, const Key &key)
    {
        int at = m_count;
        if (m_count < SnapHeapCapacity) {
            ++m_count;
        } else {
            // Full: the worst entry, always a leaf (127-254), gives way to
            // a better one; a worse one is dropped.
            at = SnapHeapKept;
            for (int i = SnapHeapKept + 1; i < SnapHeapCapacity; ++i)
                if (m_entries[at].key < m_entries[i].key)
                    at = i;
            if (!(key < m_entries[at].key))
                return;
        }
        m_entries[at] = {cell, key};
        SiftUp(at);
    }

    TEntry Pop()
    {
        const TEntry top = m_entries[0];
        m_entries[0] = m_entries[--m_count];
        SiftDown(0);
        return top;
    }

private:
    void SiftUp(int i)
    {
        while (i > 0) {
            const int parent = (i - 1) / 2;
            if (!(m_entries[i].key < m_entries[parent].key))
                break;
            Swap(i, parent);
            i = parent;
        }
    }
    void SiftDown(int i)
    {
        for (;;) {
            int best = i;
            for (int child : {2 * i + 1, 2 * i + 2})
                if (child < m_count && m_entries[child].key < m_entries[best].key)
                    best = child;
            if (best == i)
                return;
            Swap(i, best);
            i = best;
        }
    }
    void Swap(int a, int b)
    {
        const TEntry t = m_entries[a];
        m_entries[a] = m_entries[b];
        m_entries[b] = t;
    }

    TEntry m_entries[SnapHeapCapacity];
    int m_count = 0;
};

using TLineHeap = TSnapHeap<TSnapCell, std::uint64_t>;
using TPlaneHeap = TSnapHeap<TSnapCell2D, TPlaneDistance>;

} // namespace implicitapp
