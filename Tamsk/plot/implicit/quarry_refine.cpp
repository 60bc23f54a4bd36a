// The passes of a quarry: the cell phase (levels 47..45), the fine phase
// (44..40), the per-pixel phase (39..1) and the end of a pass.
#include "Tamsk/plot/implicit/interval_rounding.h"
#include "Tamsk/plot/implicit/quarry.h"

#include <algorithm>

namespace {

// pixelWord packs the state of the pixel in work: bits 0..4 hold the depth limit, bits 5..9 the
// current depth, and these two flags the outcome.
constexpr std::uint32_t kPixelMaybe = 1u << 10;
constexpr std::uint32_t kPixelSure = 1u << 11;

// Rounds towards minus infinity: -1 and -32 give block -1, -33 gives -2, where a plain division
// would put -1 into block 0.
int BlockOf(int pixel) { return pixel >= 0 ? pixel / 32 : -((-pixel + 31) / 32); }

// The offset pair of the iterator's counter c (0..1023): bits taken
// alternately for y and x from 16 down to 1.
void OffsetPair(int c, int *ox, int *oy)
{
    // Low counter bits carry the large weights, so successive offsets lie far apart: c = 1 gives
    // (0, 16), c = 2 gives (16, 0) and c = 6 gives (16, 8).
    int x = 0, y = 0;
    for (int level = 0; level < 5; ++level) {
        const int weight = 16 >> level;
        if (c & (1 << (2 * level)))
            y += weight;
        if (c & (1 << (2 * level + 1)))
            x += weight;
    }
    *ox = x;
    *oy = y;
}

} // namespace

CQuarry2D::CQuarry2D(TOnionRect r, TPlaneShape shape, int *pending)
{
    // The box stays within the plane; cells count 32-pixel blocks + 256.
    box = {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, shape.Width()), std::min(r.y1, shape.Height())};
    SetLevel(QuarryTopLevel);
    if (box.Empty()) {
        SetLevel(0);
        return;
    }
    int n = 0;
    // Starts with cells of 8 blocks, 256 pixels, the side CellPhase derives for level 47. A box
    // from x = 40 to 600 begins at block 1 and gets columns at blocks 1, 9 and 17; what sticks out
    // is clipped in CellPhase.
    for (int by = BlockOf(box.y0); by * 32 < box.y1; by += 8)
        for (int bx = BlockOf(box.x0); bx * 32 < box.x1; bx += 8)
            if (TQuarryCell *cell = NewQuarryCell(bx + QuarryBlockBias, by + QuarryBlockBias)) {
                cells.Push(cell);
                ++n;
            }
    if (pending)
        *pending += n;
}

CQuarry2D::~CQuarry2D()
{
    cells.FreeAll();
    for (TCellList &list : pending)
        list.FreeAll();
}

int CQuarry2D::CellCount() const
{
    int n = 0;
    for (const TQuarryCell *c = cells.head; c; c = c->next)
        ++n;
    for (const TCellList &list : pending)
        for (const TQuarryCell *c = list.head; c; c = c->next)
            ++n;
    return n;
}

// Cells for the next pass are dealt in turn to four lists, whose index sits in bits 6 and 7 of
// flags. EndPass strings the lists together, so cells pushed as 0, 1, 2, 3, 4, 5 are worked as 0,
// 4, 1, 5, 2, 3. When no cell can be had, the square is dropped uncounted.
void CQuarry2D::PushPending(TQuarryWork &work, int x, int y)
{
    TQuarryCell *cell = NewQuarryCell(x, y);
    if (!cell)
        return;
    const int list = (flags >> 6) & 3;
    pending[list].Push(cell);
    flags = std::uint16_t((flags & ~0xC0) | (((list + 1) & 3) << 6));
    ++work.pending;
}

// Up to the cap a position gets its own cell; beyond it one bit in the bitmap, which
// NextIteratorPosition finds again. undecided rises only for a newly set bit, so a repeated mark
// is counted once.
void CQuarry2D::QueueUndecided(TQuarryWork &work, int x, int y)
{
    if (work.pending < QuarryPendingCap)
        PushPending(work, x, y);
    else if (work.MarkUndecided(x, y))
        ++work.undecided;
}

TIntervalVerdict CQuarry2D::RunSquare(TQuarryWork &work, int x0, int y0, int x1, int y1)
{
    // Clipped to the edge tables; an empty square holds nothing.
    const TQuarryBox &b = *work.box;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, int(b.x.n)), y1 = std::min(y1, int(b.y.n));
    if (x0 >= x1 || y0 >= y1)
        return VerdictFalse;
    double xlo, xhi, ylo, yhi;
    b.x.Span(x0, x1, &xlo, &xhi);
    b.y.Span(y0, y1, &ylo, &yhi);
    work.program->SetVarInterval(0, xlo, xhi);
    work.program->SetVarInterval(1, ylo, yhi);
    ++work.runs;
    return work.program->Run();
}

CQuarry2D::TPhase CQuarry2D::CellPhase(TQuarryWork &work)
{
    const int side = 32 << (Level() - 44);   // 256, 128, 64
    const int half = side / 2;
    while (TQuarryCell *cell = cells.Pop()) {
        const int cx = (int(cell->x) - QuarryBlockBias) * 32, cy = (int(cell->y) - QuarryBlockBias) * 32;
        FreeQuarryCell(cell);
        --work.pending;
        for (int q = 0; q < 4; ++q) {
            TOnionRect r{cx + (q & 1) * half, cy + (q >> 1) * half, 0, 0};
            // The quarter is clipped to the box, so pixels outside it are neither probed nor
            // cleared.
            r.x1 = std::min(r.x0 + half, box.x1);
            r.y1 = std::min(r.y0 + half, box.y1);
            r.x0 = std::max(r.x0, box.x0);
            r.y0 = std::max(r.y0, box.y0);
            if (r.Empty())
                continue;
            const TIntervalVerdict v = RunSquare(work, r.x0, r.y0, r.x1, r.y1);
            if (v == VerdictFalse) {
                work.onion->ClearRelationRect(work.relation, r);
            } else if (v == VerdictUndecided) {
                const int qx = cx + (q & 1) * half, qy = cy + (q >> 1) * half;
                // Level 45 yields 32-pixel squares for FinePhase, which reads cell coordinates as
                // pixels; higher levels pass on biased block numbers. Quarters left of or above
                // the plane are gone already, having been clipped to nothing.
                if (Level() - 1 == QuarryFirstFineLevel)
                    PushPending(work, qx, qy);
                else
                    PushPending(work, qx / 32 + QuarryBlockBias, qy / 32 + QuarryBlockBias);
            }
        }
        if (work.PastDeadline())
            return cells.Empty() ? PhasePassOver : PhaseWorkLeft;
    }
    return PhasePassOver;
}

bool CQuarry2D::NextIteratorPosition(TQuarryWork &work, int *x, int *y)
{
    if (!IteratorActive() || !work.bitmap)
        return false;
    const int level = Level();
    if (level >= QuarryFirstFineLevel) {
        cursorX = QuarryNone;
        return false;
    }
    // A bit marks the corner of a square left undecided by the level above, whose side is the
    // step: level 43 steps by 16, level 40 by 2 and the pixel levels by 1.
    const int step = level < 40 ? 1 : 1 << (level - 39);
    const TPlaneShape shape = work.Shape();
    const int cols = std::min(shape.cols, 16), rows = std::min(shape.rows, QuarryMaskRows);
    const int blocks = cols * rows;
    while (cursorX < 1024) {
        int ox, oy;
        OffsetPair(cursorX, &ox, &oy);
        if (ox % step == 0 && oy % step == 0) {
            // Each offset is tried in all masked blocks before the next one, which spreads the
            // work over the plane. cursorY moves on before the return, so the next call resumes
            // behind the position found.
            while (cursorY < blocks) {
                const int bx = cursorY / rows, by = cursorY % rows;
                ++cursorY;
                if (!(blockMask[by] & (1u << bx)))
                    continue;
                const int px = 32 * bx + ox, py = 32 * by + oy;
                if (work.TakeUndecided(px, py)) {
                    --work.undecided;
                    *x = px;
                    *y = py;
                    return true;
                }
            }
        }
        ++cursorX;
        cursorY = 0;
    }
    cursorX = QuarryNone;
    return false;
}

bool CQuarry2D::ProvesPixel(TQuarryWork &work, double xlo, double xhi, double ylo, double yhi)
{
    return !work.reference && work.crossing.Proves(*work.program, xlo, xhi, ylo, yhi, &work.runs);
}

CQuarry2D::TPhase CQuarry2D::FinePhase(TQuarryWork &work)
{
    const int s = 1 << (Level() - 40);
    for (;;) {
        int x, y;
        // Cells are used up before the bitmap is searched; a cell lowers pending here, while a bit
        // has already lowered undecided in NextIteratorPosition.
        if (TQuarryCell *cell = cells.Pop()) {
            x = cell->x;
            y = cell->y;
            FreeQuarryCell(cell);
            --work.pending;
        } else if (!NextIteratorPosition(work, &x, &y)) {
            return PhasePassOver;
        }
        // The square has side 2 * s: at level 44 a 32-pixel square splits into four of 16, at
        // level 40 a 2-pixel square into four pixels.
        const int corners[4][2] = {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}};
        for (const auto &c : corners) {
            const TIntervalVerdict v = RunSquare(work, c[0], c[1], c[0] + s, c[1] + s);
            if (v == VerdictFalse)
                work.onion->ClearRelationSquare(work.relation, c[0], c[1], s);
            else if (v == VerdictUndecided)
                QueueUndecided(work, c[0], c[1]);
        }
        if (work.PastDeadline())
            return (!cells.Empty() || IteratorActive()) ? PhaseWorkLeft : PhasePassOver;
    }
}

bool CQuarry2D::ProbePixel(TQuarryWork &work)
{
    const TQuarryBox &b = *work.box;
    const int i = pixelX, j = pixelY;
    // A pixel without edges ends with neither flag, which PixelPhase takes as false and clears.
    if (i < 0 || j < 0 || i >= b.x.n || j >= b.y.n) {
        pixelWord &= ~(kPixelMaybe | kPixelSure);
        return true;
    }
    // The pixel's ranges and its sure interior, per axis.
    const double xBase = std::min(b.x.Lo(i), b.x.Lo(i + 1)), xTop = std::max(b.x.Hi(i), b.x.Hi(i + 1));
    const double yBase = std::min(b.y.Lo(j), b.y.Lo(j + 1)), yTop = std::max(b.y.Hi(j), b.y.Hi(j + 1));
    // Each edge is itself an interval, and the axis may run either way. With edges 1.0..1.1 and
    // 2.0..2.1 the pixel reaches from 1.0 to 2.1 and its sure interior from 1.1 to 2.0.
    const double xInLo = std::min(b.x.Hi(i), b.x.Hi(i + 1)), xInHi = std::max(b.x.Lo(i), b.x.Lo(i + 1));
    const double yInLo = std::min(b.y.Hi(j), b.y.Hi(j + 1)), yInHi = std::max(b.y.Lo(j), b.y.Lo(j + 1));
    const int maxDepth = MaxSampleDepth();
    TRoundingSaver saver;
    for (;;) {
        int depth = int((pixelWord >> 5) & 31);
        const double scale = PowerOfTwo(-depth);
        // The upper bound of sample p uses the same expression and rounding as the lower bound of
        // p + 1, so neighbours meet without a gap. The last sample ends at top itself, which
        // rounding down could miss.
        auto range = [&](double base, double top, std::uint32_t p, double *lo, double *hi) {
            SetRoundDown();
            const double width = top - base;
            *lo = base + width * (double(p) * scale);
            *hi = (std::uint64_t(p) + 1 == (std::uint64_t(1) << depth)) ? top : base + width * (double(p + 1) * scale);
        };
        double xlo, xhi, ylo, yhi;
        range(xBase, xTop, sampleX, &xlo, &xhi);
        range(yBase, yTop, sampleY, &ylo, &yhi);
        work.program->SetVarInterval(0, xlo, std::max(xlo, xhi));
        work.program->SetVarInterval(1, ylo, std::max(ylo, yhi));
        const TIntervalVerdict v = work.program->Run();
        ++work.runs;
        bool advance = true;
        if (v == VerdictUndecided) {
            // An undecided sample is split in four: doubling both indices selects the first child,
            // and the next turn probes it at depth + 1.
            if (depth < maxDepth) {
                sampleX <<= 1;
                sampleY <<= 1;
                pixelWord = (pixelWord & ~(31u << 5)) | (std::uint32_t(depth + 1) << 5);
                advance = false;
            } else {
                // The pixel will be queued again whatever the other
                // samples say, unless the sample proves that it holds a
                // point of the relation: it is done for this pass.
                if (ProvesPixel(work, xlo, std::max(xlo, xhi), ylo, std::max(ylo, yhi)))
                    pixelWord |= kPixelSure;
                else
                    pixelWord |= kPixelMaybe;
                return true;
            }
        } else if (v == VerdictTrue) {
            // A sample in the rounding margin of the pixel's edges may lie
            // in its neighbour; it still keeps every later pass from
            // clearing this pixel.
            if (!work.reference || (xhi >= xInLo && xlo <= xInHi && yhi >= yInLo && ylo <= yInHi)) {
                pixelWord |= kPixelSure;
                return true;
            }
            pixelWord |= kPixelMaybe;
            return true;
        }
        if (advance) {
            // Z order: x bit, then y bit; both set: up one depth.
            for (;;) {
                // Reached only when each sample came out false, as a true one or one undecided at
                // the limit returns at once. Neither flag is set, and the pixel gets cleared.
                if (depth == 0)
                    return true;
                if (!(sampleX & 1)) {
                    sampleX |= 1;
                    break;
                }
                if (!(sampleY & 1)) {
                    sampleX &= ~1u;
                    sampleY |= 1;
                    break;
                }
                // From sample (1, 1) at depth 2 the step goes up to (0, 0) at depth 1, already
                // covered by its four children, and on to (1, 0).
                sampleX >>= 1;
                sampleY >>= 1;
                --depth;
                pixelWord = (pixelWord & ~(31u << 5)) | (std::uint32_t(depth) << 5);
            }
        }
        // The indices and depth already name the next sample, so a later call resumes there.
        if (work.PastDeadline())
            return false;
    }
}

CQuarry2D::TPhase CQuarry2D::PixelPhase(TQuarryWork &work)
{
    for (;;) {
        if (!HasPixel()) {
            int x, y;
            if (TQuarryCell *cell = cells.Pop()) {
                x = cell->x;
                y = cell->y;
                FreeQuarryCell(cell);
                --work.pending;
            } else if (!NextIteratorPosition(work, &x, &y)) {
                // A pass without pixels left raises the depth limit by 2, so a limit of 2 becomes
                // 4 and the finest grid grows from 4 x 4 to 16 x 16 samples. At the highest limit
                // the quarry is finished.
                if (MaxSampleDepth() >= QuarryMaxSampleDepth)
                    return PhaseFinished;
                const int depth = std::min(MaxSampleDepth() + 2, QuarryMaxSampleDepth);
                pixelWord = std::uint32_t(depth);
                return PhasePassOver;
            }
            pixelX = std::uint16_t(x);
            pixelY = std::uint16_t(y);
            sampleX = sampleY = 0;
            // Keeps the depth limit and clears the depth and flags of the pixel before.
            pixelWord &= 31;
        }
        if (!ProbePixel(work))
            return PhaseWorkLeft;
        if (pixelWord & kPixelSure) {
            // No later pass could clear the pixel.
            if (work.reference)
                QueueUndecided(work, pixelX, pixelY);
        } else if (pixelWord & kPixelMaybe)
            QueueUndecided(work, pixelX, pixelY);
        else
            work.onion->ClearRelationPixel(work.relation, pixelX, pixelY);
        pixelX = QuarryNone;
        if (work.PastDeadline())
            return PhaseWorkLeft;
    }
}

void CQuarry2D::EndPass(TQuarryWork &work)
{
    const int level = Level();
    // A quarry of the same level behind this one joins it.
    if (level < 45 && next && next->Level() == level) {
        // Joining works only below 45, where blockMask replaces the box as the region covered and
        // two masks can be united. The cells of other go to the current list, so the level cannot
        // fall before they are done.
        auto *other = static_cast<CQuarry2D *>(next);
        for (int i = 0; i < QuarryMaskRows; ++i)
            blockMask[i] |= other->blockMask[i];
        cells.Append(other->cells);
        for (int i = 0; i < 4; ++i)
            pending[i].Append(other->pending[i]);
        // Append has emptied the lists of other, so its destructor frees none of the cells taken
        // over.
        next = other->next;
        other->next = nullptr;
        delete other;
    }
    // The level falls only when the whole pass is done. The pending lists then become the cells of
    // the next level, and the list index starts again at 0.
    if (cells.Empty() && !IteratorActive() && !HasPixel()) {
        for (TCellList &list : pending)
            cells.Append(list);
        flags &= ~0xC0;
        SetLevel(level - 1);
        if (level == 45) {
            for (std::uint16_t &row : blockMask)
                row = 0;
            // One bit per 32-pixel block the box touches: y1 = 70 gives BlockOf(101) = 3, so rows
            // up to 2 are set.
            for (int by = std::max(BlockOf(box.y0), 0); by < std::min(BlockOf(box.y1 + 31), QuarryMaskRows); ++by)
                for (int bx = std::max(BlockOf(box.x0), 0); bx < std::min(BlockOf(box.x1 + 31), 16); ++bx)
                    blockMask[by] |= std::uint16_t(1u << bx);
        }
        if (level - 1 < 45 && work.bitmap) {
            cursorX = 0;
            cursorY = 0;
        }
    }
    if (cells.Empty() && (Level() > 44 || !IteratorActive()) && !HasPixel())
        SetLevel(0);
}

void CQuarry2D::RefineStep(TQuarryWork &work)
{
    const int level = Level();
    if (level == 0)
        return;
    // The edge tables must hold every edge this level probes.
    if (work.box)
        work.box->Refine(std::max(0, level - 40));
    TPhase phase;
    if (level > QuarryFirstFineLevel)
        phase = CellPhase(work);
    else if (level >= 40)
        phase = FinePhase(work);
    else
        phase = PixelPhase(work);
    if (phase == PhaseWorkLeft)
        return;
    if (phase == PhaseFinished) {
        SetLevel(0);
        return;
    }
    EndPass(work);
}

int CQuarry2D::Scroll(TPlaneShape shape, int dx, int dy)
{
    int dropped = 0;
    const int level = Level();
    auto moveList = [&](TCellList &list) {
        TCellList kept;
        while (TQuarryCell *cell = list.Pop()) {
            bool keep;
            if (level > QuarryFirstFineLevel) {
                const int bx = int(cell->x) - QuarryBlockBias + dx / 32;
                const int by = int(cell->y) - QuarryBlockBias + dy / 32;
                const int side = 32 << (level - 44);
                keep = bx * 32 < box.x1 && by * 32 < box.y1 && bx * 32 + side > box.x0 && by * 32 + side > box.y0 &&
                       bx + QuarryBlockBias >= 0;
                cell->x = std::uint16_t(bx + QuarryBlockBias);
                cell->y = std::uint16_t(by + QuarryBlockBias);
            } else {
                const int x = int(cell->x) + dx, y = int(cell->y) + dy;
                keep = x >= 0 && y >= 0 && x < shape.Width() && y < shape.Height();
                cell->x = std::uint16_t(x);
                cell->y = std::uint16_t(y);
            }
            if (keep) {
                kept.Push(cell);
            } else {
                FreeQuarryCell(cell);
                ++dropped;
            }
        }
        list = kept;
    };
    // The box moves before the cells, because moveList tests each cell against the new place of
    // the box.
    if (level > QuarryFirstFineLevel) {
        // The box moves by whole blocks and stays within the plane.
        box = {std::max(box.x0 + dx / 32 * 32, 0), std::max(box.y0 + dy / 32 * 32, 0),
               std::min(box.x1 + dx / 32 * 32, shape.Width()), std::min(box.y1 + dy / 32 * 32, shape.Height())};
        if (box.Empty())
            box = {0, 0, 0, 0};
    }
    moveList(cells);
    for (TCellList &list : pending)
        moveList(list);
    if (level <= QuarryFirstFineLevel) {
        const int bdx = dx / 32, bdy = dy / 32;
        std::uint16_t moved[QuarryMaskRows] = {};
        if (std::abs(bdx) <= 15 && std::abs(bdy) <= 9)
            for (int row = 0; row < QuarryMaskRows; ++row) {
                const int from = row - bdy;
                if (from < 0 || from >= QuarryMaskRows)
                    continue;
                const std::uint32_t bits = blockMask[from];
                // The cast drops columns beyond 15: with bdx = 1, bit 15 falls away and bit 0
                // becomes bit 1.
                moved[row] = std::uint16_t(bdx >= 0 ? bits << bdx : bits >> -bdx);
            }
        std::copy(moved, moved + QuarryMaskRows, blockMask);
        // The pixel in work left its count when it was taken up, so losing it here does not add to
        // dropped.
        if (HasPixel()) {
            const int x = pixelX + dx, y = pixelY + dy;
            if (x < 0 || y < 0 || x >= shape.Width() || y >= shape.Height())
                pixelX = QuarryNone;
            else
                pixelX = std::uint16_t(x), pixelY = std::uint16_t(y);
        }
    }
    if (cells.Empty() && !IteratorActive() && !HasPixel()) {
        bool anyPending = false;
        for (const TCellList &list : pending)
            anyPending = anyPending || !list.Empty();
        if (!anyPending)
            SetLevel(0);
    }
    return dropped;
}
