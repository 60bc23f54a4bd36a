// The snap searches' structures: the lattice of one axis, the exact plane
// distance, the bounded heap that stays ordered when full, and the line
// and plane searches that find the nearest accepted point of a relation.
#include "Tamsk/apps/implicit/implicit_snap.h"
#include "Tamsk/apps/implicit/snap_heap.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "tests/Tamsk/apps/implicit/compiled_relation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace snap_heap_test {

using namespace implicitapp;

namespace {

// Steps a search to its end (bounded); the point found, or NaN.
void RunToEnd(ABCSnap &snap, double *x, double *y)
{
    ASSERT_TRUE(RunSnapSteps(snap, 1000000));
    *x = *y = NAN;
    if (snap.found)
        snap.BestPoint(x, y);
}

} // namespace

TEST(SnapLattice, EndsAndMiddleMapBothWays)
{
    struct TCase {
        double min, max;
    };
    for (const TCase &c : {TCase{-15.9, 15.9}, {0, 1}, {-1e-9, 3e-9}, {100, 100.000001}, {-1e300, 1e300}}) {
        TSnapLattice lattice;
        lattice.Set(c.min, c.max);
        EXPECT_EQ(lattice.Value(0), c.min);
        EXPECT_EQ(lattice.Value(SnapPositionSpan), c.max);
        EXPECT_EQ(lattice.Position(c.min - (c.max - c.min)), 0u);
        EXPECT_EQ(lattice.Position(c.max + (c.max - c.min)), SnapPositionSpan);
        // Positions 0 .. 2^54 reach both ends.
        EXPECT_LE(lattice.origin - double(SnapPositionMid) * lattice.unit, c.min);
        EXPECT_GE(lattice.origin + double(SnapPositionMid) * lattice.unit, c.max);
        const double mid = c.min / 2 + c.max / 2;
        EXPECT_NEAR(lattice.Value(lattice.Position(mid)), mid, std::fabs(lattice.unit) * 2);
    }
}

TEST(SnapDistance, PlaneKeysAreExactAtTheLargestSizesAndBreakTiesByY)
{
    const TPlaneDistance big = PlaneDistance(SnapPositionSpan, SnapPositionSpan, 320, 320);
    // (2^54 x 320)^2 each: the sum is exact in 128 bits.
    const TSnapWide each = TSnapWide(SnapPositionSpan) * 320 * TSnapWide(SnapPositionSpan) * 320;
    EXPECT_TRUE(big.xPart == each && big.yPart == each && big.total == 2 * each);
    // Equal totals: the smaller y part first.
    const TPlaneDistance a = PlaneDistance(4, 3, 1, 1), b = PlaneDistance(3, 4, 1, 1);
    EXPECT_TRUE(a.total == b.total);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    // A pixel weighs by its screen size: 10 units on an axis of 300 pixels
    // is farther than 20 on one of 100.
    EXPECT_TRUE(PlaneDistance(0, 20, 300, 100) < PlaneDistance(10, 0, 300, 100));
}

TEST(SnapHeap, AFullHeapKeepsItsFirstEntriesAndStillPopsInOrder)
{
    struct TCase {
        const char *name;
        std::vector<std::uint64_t> keys;
    };
    std::vector<std::uint64_t> descending, latecomers, shuffled;
    for (int i = 0; i < 600; ++i)
        descending.push_back(std::uint64_t(1000 - i));
    // 255 large keys, then small ones that can only land in the leaves.
    for (int i = 0; i < 255; ++i)
        latecomers.push_back(std::uint64_t(5000 + i));
    for (int i = 0; i < 100; ++i)
        latecomers.push_back(std::uint64_t(i));
    std::mt19937_64 random(7);
    for (int i = 0; i < 1000; ++i)
        shuffled.push_back(random() % 100000);
    for (const TCase &c : {TCase{"descending", descending}, {"latecomers", latecomers}, {"shuffled", shuffled}}) {
        auto heap = std::make_unique<TLineHeap>();
        heap->Clear();
        for (std::uint64_t key : c.keys)
            heap->Push(TSnapCell::Make(key, 0), key);
        ASSERT_EQ(heap->Count(), SnapHeapCapacity) << c.name;
        std::vector<std::uint64_t> popped;
        while (!heap->Empty())
            popped.push_back(heap->Pop().key);
        for (std::size_t i = 1; i < popped.size(); ++i)
            ASSERT_LE(popped[i - 1], popped[i]) << c.name << " at " << i;
        // The smallest key pushed is found first, wherever it landed.
        std::uint64_t least = c.keys[0];
        for (std::uint64_t k : c.keys)
            least = std::min(least, k);
        EXPECT_EQ(popped.front(), least) << c.name;
    }
}

TEST(SnapHeap, AFullHeapDropsItsWorstCandidates)
{
    auto heap = std::make_unique<TLineHeap>();
    heap->Clear();
    // 255 keys 1000..1254, then 100 better ones and 10 worse ones: the
    // heap ends with the 255 best of all, the worse ones dropped.
    for (int i = 0; i < 255; ++i)
        heap->Push(TSnapCell::Make(std::uint64_t(i), 0), std::uint64_t(1000 + i));
    for (int i = 0; i < 10; ++i)
        heap->Push(TSnapCell::Make(std::uint64_t(9000 + i), 0), std::uint64_t(9000 + i));
    for (int i = 0; i < 100; ++i)
        heap->Push(TSnapCell::Make(std::uint64_t(500 + i), 0), std::uint64_t(500 + i));
    ASSERT_EQ(heap->Count(), SnapHeapCapacity);
    for (int want = 500; want < 500 + 255; ++want) {
        const std::uint64_t key = heap->Pop().key;
        ASSERT_EQ(key, std::uint64_t(want < 600 ? want : 1000 + want - 600)) << want;
    }
    EXPECT_TRUE(heap->Empty());
}

TEST(SnapSearch, LineSearchesFindTheNearestAcceptedValue)
{
    struct TCase {
        const char16_t *relation;
        std::uint8_t accept;
        bool searchesY;
        double fixed, target, lo, hi;
        double want;   // NaN: nothing to find
        double tolerance;
    };
    const double root3 = std::sqrt(3.0);
    const TCase cases[] = {
        {u"X^2+Y^2<4", AcceptUndecidedOrTrue, true, 1, 5, -10, 10, root3, 1e-9},
        {u"X^2+Y^2<4", AcceptUndecidedOrTrue, true, 1, 0.5, -10, 10, 0.5, 1e-9},
        {u"X^2+Y^2=4", AcceptUndecided, true, 1, -5, -10, 10, -root3, 1e-9},
        {u"X^2+Y^2=4", AcceptUndecided, false, 1, 0.2, -10, 10, root3, 1e-9},
        // A double root: the intervals pin it down to about the square
        // root of the double precision.
        {u"SIN(X)=COS(Y)", AcceptUndecided, false, 0, 1.2, -3, 3, M_PI / 2, 1e-7},
        {u"X^2+Y^2<4", AcceptUndecidedOrTrue, true, 3, 0, -10, 10, NAN, 0},
    };
    for (const TCase &c : cases) {
        CLineSnap snap;
        snap.program = CompiledRelation(c.relation);
        ASSERT_NE(snap.program, nullptr);
        snap.acceptMask = c.accept;
        snap.searchesY = c.searchesY;
        snap.code = c.accept == AcceptUndecided ? PoiCodeEdge : PoiCodeInside;
        snap.targetX = c.searchesY ? c.fixed : c.target;
        snap.targetY = c.searchesY ? c.target : c.fixed;
        TSnapBox box = c.searchesY ? TSnapBox{c.fixed, c.fixed, c.lo, c.hi} : TSnapBox{c.lo, c.hi, c.fixed, c.fixed};
        snap.Start(box, 320, 219);
        double x, y;
        RunToEnd(snap, &x, &y);
        const double got = c.searchesY ? y : x;
        if (std::isnan(c.want)) {
            EXPECT_FALSE(snap.found);
            continue;
        }
        EXPECT_TRUE(snap.found);
        EXPECT_NEAR(got, c.want, c.tolerance) << static_cast<int>(c.target * 10);
        EXPECT_EQ(c.searchesY ? x : y, c.fixed);
    }
}

TEST(SnapSearch, PlaneSearchFindsTheNearestPointOnScreen)
{
    struct TCase {
        const char16_t *relation;
        double tx, ty;
        TSnapBox box;
        int wx, wy;
        double wantX, wantY;
    };
    const TCase cases[] = {
        // The nearest point of the parabola to (0, 3): x^2 = 2.5.
        {u"Y=X^2", 0, 3, {0, 10, -5, 5}, 200, 200, std::sqrt(2.5), 2.5},
        // Pixels twice as tall as wide: (1, 1) is nearer on screen.
        {u"Y=X^2", 0, 3, {0, 10, -10, 10}, 200, 200, 1, 1},
        // Inside a disc: the target itself is nearest.
        {u"X^2+Y^2<4", 0.5, 0.25, {-5, 5, -5, 5}, 100, 100, 0.5, 0.25},
        // The circle seen from outside along the diagonal.
        {u"X^2+Y^2=4", 3, 3, {-5, 5, -5, 5}, 100, 100, std::sqrt(2.0), std::sqrt(2.0)},
    };
    for (const TCase &c : cases) {
        CPlaneSnap snap;
        snap.program = CompiledRelation(c.relation);
        ASSERT_NE(snap.program, nullptr);
        snap.acceptMask = AcceptUndecidedOrTrue;
        snap.targetX = c.tx;
        snap.targetY = c.ty;
        snap.Start(c.box, c.wx, c.wy);
        double x, y;
        RunToEnd(snap, &x, &y);
        ASSERT_TRUE(snap.found);
        // As near to the target on screen as the nearest point, to well
        // below a pixel.
        const double px = c.wx / (c.box.xMax - c.box.xMin), py = c.wy / (c.box.yMax - c.box.yMin);
        const double best = std::hypot((c.wantX - c.tx) * px, (c.wantY - c.ty) * py);
        EXPECT_NEAR(std::hypot((x - c.tx) * px, (y - c.ty) * py), best, 1e-4) << x << "," << y;
        EXPECT_NEAR(x, c.wantX, 1e-3);
        EXPECT_NEAR(y, c.wantY, 1e-3);
    }
}

} // namespace snap_heap_test
