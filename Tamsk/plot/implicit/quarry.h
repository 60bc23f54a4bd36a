// The region subdivision decides, square by square and below, where a
// relation can hold on the plot. A relation's plane starts all set; a
// quarry proves squares false with the interval program and clears them,
// from 256-pixel cells down to single pixels and then to sub-pixel samples.
// Each quarry works in passes, one level a pass (levels 47..45: cells of
// 256, 128 and 64 pixels counted in 32-pixel blocks; 44..40: squares of
// 32 down to 2 pixels; 39..1: the per-pixel phase with a growing sample
// depth; 0: finished). Work is done in steps that end at a GetTicks
// deadline; a step resumes where the last one stopped. Beyond 4000
// pending cells, undecided squares are kept as bits of an undecided bitmap
// instead and found again by a block iterator. A pixel proved to hold a
// point of the relation (relation_crossing.h) leaves the passes at once:
// no later pass could clear it, so the picture is final sooner and the same.
#pragma once

#include "Tamsk/plot/implicit/interval_program.h"
#include "Tamsk/plot/implicit/onion.h"
#include "Tamsk/plot/implicit/relation_crossing.h"

#include <cstdint>

struct TPlotAxis;
struct TPlotAxes;

inline constexpr int QuarryTopLevel = 47;
inline constexpr int QuarryFirstFineLevel = 44;
inline constexpr int QuarryFirstPixelLevel = 39;
inline constexpr int QuarryPendingCap = 4000;
inline constexpr int QuarryMaxSampleDepth = 31;
inline constexpr int QuarryBlockBias = 256;
inline constexpr int QuarryMaskRows = 10;
inline constexpr std::uint16_t QuarryNone = 0xFFFF;

// The edge table of one axis over a range of pixels: entry i (0 <= i <= n)
// encloses the edge before pixel first + i. Entries are filled lazily: a
// table of depth d holds the entries at the multiples of 2^d.
struct TQuarryAxis {
    double *entries = nullptr;   // 2 (n + 1) doubles: lo, hi
    std::uint8_t depth = 0;
    std::uint16_t n = 0;
    // The start and step that entries computed directly use.
    double baseLo = 0, baseHi = 0, stepLo = 0, stepHi = 0;
    int firstPosition = 0;    // quarter-pixel position of entry 0 from the base
    int positionStep = 4;     // quarter pixels per entry

    TQuarryAxis() = default;
    ~TQuarryAxis() { Free(); }
    TQuarryAxis(const TQuarryAxis &) = delete;
    TQuarryAxis &operator=(const TQuarryAxis &) = delete;
    void Free();

    // Entries for pixels first..last-1 of the axis (n = last - first).
    bool Build(const TPlotAxis &axis, int first, int last);
    // Fills the table down to stride 2^depth.
    void Refine(int depth);
    double Lo(int i) const { return entries[2 * i]; }
    double Hi(int i) const { return entries[2 * i + 1]; }
    // The enclosure of pixels [a, b): the smaller lo and the larger hi of
    // the two edges (0 <= a < b <= n).
    void Span(int a, int b, double *lo, double *hi) const;

private:
    void ComputeEntry(int i);
};

struct TQuarryBox {
    TQuarryAxis x, y;
    // The plane's pixel (0, 0) is window pixel (-originX, -originY).
    bool FromAxes(const TPlotAxes &axes, int originX, int originY, int width, int height);
    void Refine(int depth)
    {
        x.Refine(depth);
        y.Refine(depth);
    }
};

struct TQuarryCell {
    TQuarryCell *next;
    std::uint16_t x, y;
};

// Cells come from a pool of fixed blocks that counts the cells in use and
// releases its blocks when the count returns to 0.
TQuarryCell *NewQuarryCell(int x, int y);
void FreeQuarryCell(TQuarryCell *cell);
int QuarryCellsInUse();

struct TCellList {
    TQuarryCell *head = nullptr, *tail = nullptr;
    bool Empty() const { return head == nullptr; }
    void Push(TQuarryCell *cell);
    TQuarryCell *Pop();
    // Moves all of other's cells behind this list's.
    void Append(TCellList &other);
    // Frees every cell; answers their number.
    int FreeAll();
};

struct TQuarryWork;

class ABCQuarry {
public:
    virtual ~ABCQuarry() = default;
    virtual void RefineStep(TQuarryWork &work) = 0;
    // Moves the quarry by a pixel offset within a plane of the shape;
    // answers the number of cells dropped.
    virtual int Scroll(TPlaneShape shape, int dx, int dy) = 0;
    virtual int Level() const = 0;

    ABCQuarry *next = nullptr;
};

class CQuarry2D : public ABCQuarry {
public:
    // A quarry at level 47 over the box (plane pixels), its cells added to
    // *pending.
    CQuarry2D(TOnionRect box, TPlaneShape shape, int *pending);
    ~CQuarry2D() override;

    void RefineStep(TQuarryWork &work) override;
    int Scroll(TPlaneShape shape, int dx, int dy) override;
    int Level() const override { return flags & 0x3F; }
    void SetLevel(int level) { flags = std::uint16_t((flags & ~0x3F) | (level & 0x3F)); }

    // The number of cells in the current and pending lists.
    int CellCount() const;
    bool HasPixel() const { return pixelX != QuarryNone; }
    bool IteratorActive() const { return cursorX != QuarryNone; }
    int MaxSampleDepth() const { return pixelWord & 31; }

    std::uint16_t flags = 0;
    TCellList cells;
    TCellList pending[4];
    TOnionRect box{};
    std::uint16_t blockMask[QuarryMaskRows] = {};
    // The block iterator: cursorX the offset pair's counter, cursorY the
    // block's linear number (column x rows + row).
    std::uint16_t cursorX = QuarryNone, cursorY = 0;
    // The pixel of the per-pixel phase and its sample state.
    std::uint16_t pixelX = QuarryNone, pixelY = 0;
    std::uint32_t sampleX = 0, sampleY = 0;
    std::uint32_t pixelWord = 0;   // bits 0-4 maximum depth, 5-9 depth, 10 maybe, 11 sure

private:
    enum TPhase { PhaseWorkLeft, PhasePassOver, PhaseFinished };
    TPhase CellPhase(TQuarryWork &work);
    TPhase FinePhase(TQuarryWork &work);
    TPhase PixelPhase(TQuarryWork &work);
    void EndPass(TQuarryWork &work);
    void PushPending(TQuarryWork &work, int x, int y);
    // Pushes a square of the next level, or records it in the bitmap.
    void QueueUndecided(TQuarryWork &work, int x, int y);
    bool NextIteratorPosition(TQuarryWork &work, int *x, int *y);
    // After an undecided run over a sample of the current pixel (the box
    // given): whether the pixel surely holds a point of the relation, so
    // that no later pass could clear it.
    bool ProvesPixel(TQuarryWork &work, double xlo, double xhi, double ylo, double yhi);
    // Probes the current pixel; false when the deadline stopped it.
    bool ProbePixel(TQuarryWork &work);
    TIntervalVerdict RunSquare(TQuarryWork &work, int x0, int y0, int x1, int y1);
};

// The quarries of one relation, ordered by level (highest first), with
// the relation's pending count and undecided bitmap.
struct TQuarryHolder {
    ABCQuarry *first = nullptr;
    int pending = 0;
    int undecided = 0;
    std::uint32_t *bitmap = nullptr;

    TQuarryHolder() = default;
    ~TQuarryHolder() { Free(); }
    TQuarryHolder(const TQuarryHolder &) = delete;
    TQuarryHolder &operator=(const TQuarryHolder &) = delete;

    // After a scroll of the plane by (dx, dy): moves the bitmap and the
    // quarries, then adds a quarry per uncovered box (the last first).
    void Run(TPlaneShape shape, int dx, int dy, int boxCount, const TOnionRect *boxes, int *highest);
    // One new quarry for the box instead of all held.
    void Rebuild(TOnionRect box, TPlaneShape shape, int *highest);
    void Free();
    // The lowest level of the held quarries (0 when none).
    int LowestLevel() const;
    int Count() const;
};

struct TQuarryWork {
    ABCOnion *onion = nullptr;
    TQuarryBox *box = nullptr;
    TIntervalProgram *program = nullptr;
    std::uint8_t relation = 0;
    std::uint8_t minLevel = 0;
    std::uint8_t highestLevel = 0;
    std::uint16_t skip = 0;
    int pending = 0;
    int undecided = 0;
    std::uint32_t *bitmap = nullptr;
    std::uint64_t deadline = 0;
    int steps = 0;
    long runs = 0;   // program runs, for measurements
    // The plain subdivision: every pixel probed again in every pass and no
    // proofs that a pixel holds a point of the relation. It draws the same
    // picture as the default, with many more runs; kept to check it against.
    bool reference = false;
    // What the program lets be proved about a pixel (set up by Merge).
    TCrossingTest crossing;

    TPlaneShape Shape() const { return onion->LayerShape(); }
    bool PastDeadline() const;
    // Sets the bitmap bit of a plane pixel (creating the bitmap); true when
    // it was clear.
    bool MarkUndecided(int x, int y);
    // Clears it; true when it was set.
    bool TakeUndecided(int x, int y);

    // One walk over the holder's quarries (see the work loop).
    void Merge(TQuarryHolder &holder);
    // A step as the plot view makes it: the edge tables refined as deep as
    // the lowest level needs (max(0, level - 40)), then Merge.
    void Step(TQuarryHolder &holder);
};

// Shifts a plane-shaped bitmap by (dx, dy) pixels, zero filled; answers the
// number of set bits lost.
int ShiftBitmap(std::uint32_t *bitmap, TPlaneShape shape, int dx, int dy);
