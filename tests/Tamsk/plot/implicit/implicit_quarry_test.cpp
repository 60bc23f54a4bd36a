// The region subdivision: first passes of relations false and true
// everywhere, boundary-only refinement, scrolling of the pending work, the
// deadline, and finished planes against exact references.
#include "onion_test_support.h"

#include "tests/support/data_lines.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Time as FakeTicks reports it. It stands still unless a test assigns it, so a deadline counts as
// past or not whatever the speed of the machine.
std::uint64_t g_now = 0;
std::uint64_t FakeTicks() { return g_now; }

const TPlotWindow kUnit = WindowOf("-1.6", "1.6", "-1.1", "1.1");

// Counts over the whole words of the layer plane, which is larger than the window, so a plane set
// throughout gives Words() * 32 and not the number of window pixels.
int SetBits(const TestOnion &onion)
{
    const std::uint32_t *plane = onion.RelationPlane(0);
    int n = 0;
    for (std::size_t i = 0; i < onion.LayerShape().Words(); ++i)
        n += __builtin_popcount(plane[i]);
    return n;
}

CQuarry2D *FirstQuarry(RefineRun &run) { return static_cast<CQuarry2D *>(run.holder.first); }

// Takes the current list first and then each pending list in its own order, so two snapshots can
// be compared index by index. The cells are copies and stay readable after the quarry changes its
// lists, but their next pointers still refer to the live cells and must not be followed.
std::vector<TQuarryCell> CellsOf(const CQuarry2D &q)
{
    std::vector<TQuarryCell> out;
    for (const TQuarryCell *c = q.cells.head; c; c = c->next)
        out.push_back(*c);
    for (const TCellList &list : q.pending)
        for (const TQuarryCell *c = list.head; c; c = c->next)
            out.push_back(*c);
    return out;
}

class QuarryTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early, so the fake clock of the deadline test cannot
    // leak into the tests after it.
    void TearDown() override { ResetHostSource(); }
    OnionScreen screen;
};

} // namespace

TEST_F(QuarryTest, FalseEverywhereClearsThePlaneInTheFirstPass)
{
    // No real square lies below -1, so a single step is enough to rule out every region.
    RefineRun run(&screen.sketch, u"X^2<-1", kUnit);
    run.work.Step(run.holder);
    EXPECT_EQ(run.holder.first, nullptr);   // finished and deleted
    EXPECT_EQ(SetBits(run.onion), 0);
    EXPECT_EQ(run.holder.pending, 0);
    EXPECT_EQ(QuarryCellsInUse(), 0);
}

TEST_F(QuarryTest, TrueEverywhereEndsAfterOnePassWithThePlaneSet)
{
    RefineRun run(&screen.sketch, u"X^2≥0", kUnit);
    // Without this check the null test after the step would also pass if no quarry had ever been
    // queued.
    ASSERT_NE(run.holder.first, nullptr);
    run.work.Step(run.holder);
    EXPECT_EQ(run.holder.first, nullptr);
    EXPECT_EQ(run.work.steps, 1);
    EXPECT_EQ(SetBits(run.onion), int(run.onion.LayerShape().Words()) * 32);
    EXPECT_EQ(run.holder.pending, 0);
}

TEST_F(QuarryTest, InsideAndOutsideSettleEarlyOnlyTheBoundaryGoesToPixels)
{
    RefineRun run(&screen.sketch, u"X^2+Y^2<4", WindowOf("-3.2", "3.2", "-2.2", "2.2"));
    // Stops as soon as the level is below the given bound, here exactly at the first pixel level,
    // while the undecided pixels are still queued and can be inspected.
    ASSERT_TRUE(run.RunBelow(QuarryFirstPixelLevel + 1));
    ASSERT_NE(run.holder.first, nullptr);
    EXPECT_EQ(run.holder.first->Level(), QuarryFirstPixelLevel);
    // Every pixel still queued lies on the circle of radius 2 (within the
    // diagonal of one pixel of 0.02).
    const double px = 6.4 / 318, py = 4.4 / 218;
    // Layer coordinates become window coordinates by taking off the layer origin. Columns lose one
    // more because Xmin is the centre of window pixel 1, while Ymax is the centre of row 0. The
    // tolerance is 1.5 pixel diagonals, 1.5 * 0.0285 = 0.043.
    const std::vector<TQuarryCell> cells = CellsOf(*FirstQuarry(run));
    ASSERT_GT(cells.size(), 500u);
    for (const TQuarryCell &c : cells) {
        const double x = -3.2 + (int(c.x) - run.onion.layerOriginX - 1) * px;
        const double y = 2.2 - (int(c.y) - run.onion.layerOriginY) * py;
        EXPECT_NEAR(std::hypot(x, y), 2.0, 1.5 * std::hypot(px, py)) << c.x << "," << c.y;
    }
    // Well inside set, well outside clear.
    EXPECT_TRUE(run.PlaneBitAtWindow(160, 109));
    // Pixel (100, 60) is the point (-1.21, 0.99), 1.56 from the centre and so inside radius 2. The
    // two corner pixels that follow lie about 3.8 away.
    EXPECT_TRUE(run.PlaneBitAtWindow(100, 60));
    EXPECT_FALSE(run.PlaneBitAtWindow(5, 5));
    EXPECT_FALSE(run.PlaneBitAtWindow(315, 215));
}

TEST_F(QuarryTest, AScrollMovesTheCellsAndDropsTheUndecidedBitsShiftedOut)
{
    // Undecided everywhere: past 4000 cells the squares become bitmap bits.
    RefineRun run(&screen.sketch, u"X*Y=X*Y", kUnit);
    // The two sides have the same enclosure on any box, which neither separates them nor shows
    // them equal, so nothing is cleared and the queue fills to its cap.
    ASSERT_TRUE(run.RunBelow(QuarryFirstPixelLevel + 1));
    ASSERT_NE(run.holder.bitmap, nullptr);
    ASSERT_GT(run.holder.undecided, 0);
    ASSERT_EQ(run.holder.pending, QuarryPendingCap);
    const TPlaneShape shape = run.onion.LayerShape();
    // A move down by 10 rows pushes out the last 10 rows of the plane. Their bits have to be
    // counted before Run shifts the bitmap.
    int lostBits = 0;
    for (int y = shape.Height() - 10; y < shape.Height(); ++y)
        for (int x = 0; x < shape.Width(); ++x)
            lostBits += (run.holder.bitmap[shape.WordOf(x, y)] >> (x & 31)) & 1;
    const std::vector<TQuarryCell> before = CellsOf(*FirstQuarry(run));
    int leaving = 0;
    // The same rule for queued cells: a cell leaves when its row plus 10 is no longer a row of the
    // plane.
    for (const TQuarryCell &c : before)
        leaving += c.y + 10 >= shape.Height();
    const int undecided = run.holder.undecided;
    int highest = 0;
    // Moves by 0 columns and 10 rows, with no uncovered band, so no second quarry is added and the
    // highest level reported stays that of the existing one.
    run.holder.Run(shape, 0, 10, 0, nullptr, &highest);
    EXPECT_EQ(run.holder.undecided, undecided - lostBits);
    EXPECT_EQ(run.holder.pending, QuarryPendingCap - leaving);
    const std::vector<TQuarryCell> after = CellsOf(*FirstQuarry(run));
    ASSERT_EQ(after.size(), before.size() - leaving);
    // k advances only for cells that stay, so this checks their order as well as their new rows.
    std::size_t k = 0;
    for (const TQuarryCell &c : before) {
        if (c.y + 10 >= shape.Height())
            continue;
        EXPECT_EQ(after[k].x, c.x);
        EXPECT_EQ(after[k].y, c.y + 10);
        ++k;
    }
    EXPECT_EQ(highest, QuarryFirstPixelLevel);
}

TEST_F(QuarryTest, AScrollAddsAQuarryForTheUncoveredBandAheadOfLowerLevels)
{
    RefineRun run(&screen.sketch, u"X^2+Y^2<1", kUnit);
    ASSERT_TRUE(run.RunBelow(44));
    // Moving the plane 64 columns to the right uncovers the strip between columns 0 and 64 over
    // the full height.
    const TOnionRect band{0, 0, 64, 320};
    int highest = 0;
    run.holder.Run(run.onion.LayerShape(), 64, 0, 1, &band, &highest);
    ASSERT_EQ(run.holder.Count(), 2);
    // The new quarry starts at the top level and must come first, because the older one has
    // already gone below level 44 and the coarser work is done before the finer.
    EXPECT_EQ(run.holder.first->Level(), QuarryTopLevel);
    EXPECT_EQ(highest, QuarryTopLevel);
}

TEST_F(QuarryTest, APastDeadlineStillDoesOneUnitPerStep)
{
    // The clock reads 1000 and the deadline below is set to 0, so time has run out before each
    // timed step begins.
    g_now = 1000;
    THostSource source;
    source.ticks = FakeTicks;
    SetHostSource(source);
    struct Case {
        int level;   // the level reached before the timed steps
        const char16_t *relation;
    };
    // One start at the top level, one among the larger squares and one among single pixels. The
    // last uses an equation, whose curve still leaves pixels undecided at level 39.
    for (const Case c : {Case{QuarryTopLevel, u"X^2+Y^2<1"}, Case{44, u"X^2+Y^2<1"}, Case{39, u"X^2+Y^2=1"}}) {
        RefineRun run(&screen.sketch, c.relation, kUnit);
        ASSERT_TRUE(run.RunBelow(c.level + 1));
        CQuarry2D *q = FirstQuarry(run);
        ASSERT_NE(q, nullptr);
        ASSERT_EQ(q->Level(), c.level);
        run.work.deadline = 0;
        run.work.minLevel = 0;
        // The counter has been running since the first pass, so the checks compare against this
        // value and not against zero.
        const int steps = run.work.steps;
        std::size_t current = 0;
        for (const TQuarryCell *cell = q->cells.head; cell; cell = cell->next)
            ++current;
        run.work.Step(run.holder);
        EXPECT_EQ(run.work.steps, steps + 1);
        // The quarry must still be the same object, since q is read again right after this.
        ASSERT_EQ(run.holder.first, q);
        std::size_t left = 0;
        for (const TQuarryCell *cell = q->cells.head; cell; cell = cell->next)
            ++left;
        if (c.level >= 40) {
            EXPECT_EQ(left, current - 1) << c.level;   // one cell (its four squares)
        } else {
            // One sample of the first pixel: it is still current.
            EXPECT_TRUE(q->HasPixel() || left == current - 1);
        }
        // A second step under the same expired deadline must also do its work, or a plot that is
        // always late would never finish.
        run.work.Step(run.holder);
        EXPECT_EQ(run.work.steps, steps + 2);
    }
}

TEST_F(QuarryTest, TheFinishedCirclePlaneEqualsTheExactReference)
{
    const std::vector<std::string> rows = ReadDataLines("implicit_circle.txt");
    // Guards the row indexing below, one row of text for each window row.
    ASSERT_EQ(rows.size(), 219u);
    RefineRun run(&screen.sketch, u"X^2+Y^2=1", kUnit);
    ASSERT_TRUE(run.RunBelow(1));
    EXPECT_EQ(run.holder.first, nullptr);
    int differences = 0, set = 0;
    for (int y = 0; y < 219; ++y)
        for (int x = 0; x < 320; ++x) {
            const char want = rows[y][x];
            // A question mark is a pixel the reference leaves open, and it counts neither as a
            // difference nor as set.
            if (want == '?')
                continue;
            const bool got = run.PlaneBitAtWindow(x, y);
            set += got;
            // The counter goes up only on a mismatch, and only the first ten are printed, so a
            // badly wrong plane does not flood the log.
            if (got != (want == '#') && ++differences <= 10)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << got << ", want " << want;
        }
    EXPECT_EQ(differences, 0);
    // The radius is about 99 pixels, and a circle crosses roughly 8 * 99 = 795 pixel boxes. The
    // bound catches a reference made up mostly of open pixels.
    EXPECT_GT(set, 600);
    run.onion.CommitAll();
    std::printf("circle plane: %s\n", screen.SavePng("implicit_circle_plane.png").c_str());
}

TEST_F(QuarryTest, NoClearedPixelHoldsAPointOfTheRelation)
{
    const std::vector<std::string> lines = ReadDataLines("implicit_witnesses.txt");
    ASSERT_GT(lines.size(), 300u);
    RefineRun run(&screen.sketch, u"SIN(X^2+Y^2)=COS(X*Y)", WindowOf("-4", "4", "-3", "3"));
    // Stopping above the last level is enough, as the check goes one way: a cleared pixel must
    // hold no witness, while a set pixel without one is no failure.
    ASSERT_TRUE(run.RunBelow(37));
    const double px = 8.0 / 318, py = 6.0 / 218;
    int checked = 0;
    for (const std::string &line : lines) {
        double x, y;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf", &x, &y), 2);
        // Window pixel whose box holds the point; points on an edge are skipped.
        const double fx = (x + 4) / px + 1.5, fy = (3 - y) / py + 0.5;
        // A point this close to an edge could fall in either neighbour once rounded.
        if (std::fabs(fx - std::round(fx)) < 1e-6 || std::fabs(fy - std::round(fy)) < 1e-6)
            continue;
        // The box of window pixel 1 is centred on x = -4, so that x gives 1.5 and column 1, and y
        // = 3 gives 0.5 and row 0.
        const int i = int(std::floor(fx)), j = int(std::floor(fy));
        if (i < 0 || i >= 320 || j < 0 || j >= 219)
            continue;
        ++checked;
        EXPECT_TRUE(run.PlaneBitAtWindow(i, j)) << "point " << line << " in pixel (" << i << ", " << j << ")";
    }
    // Makes sure the skipped points have not left the test with little to check.
    EXPECT_GT(checked, 300);
    run.onion.CommitAll();
    std::printf("relation plane: %s\n", screen.SavePng("implicit_sin_cos_plane.png").c_str());
}

TEST(QuarryAxis, NeighbouringPixelBoxesShareTheirEdgeAndCoverTheLine)
{
    TPlotAxes axes;
    axes.SetUp(WindowOf("-1.6", "1.6", "-1.1", "1.1"), 320, 219, false, false);
    TQuarryBox box;
    // Window pixel (0, 0) sits at (48, 50) in a layer of 416 by 320, so the edges run well beyond
    // the window.
    ASSERT_TRUE(box.FromAxes(axes, 48, 50, 416, 320));
    box.Refine(0);
    for (const TQuarryAxis *axis : {&box.x, &box.y})
        for (int i = 0; i < axis->n; ++i) {
            ASSERT_LE(axis->Lo(i), axis->Hi(i)) << i;
            // Reversed or not, successive edges move the same way.
            const double a = axis->Lo(i), b = axis->Lo(i + 1);
            ASSERT_NE(a, b);
        }
    // The centre of window pixel 1 is Xmin, of window row 0 Ymax.
    const double half = 3.2 / 318 / 2;
    EXPECT_NEAR(box.x.Lo(48 + 1), -1.6 - half, 1e-15);
    // Row 0 is centred on Ymax, so its upper edge lies half a row above 1.1.
    EXPECT_NEAR(box.y.Hi(50), 1.1 + 2.2 / 218 / 2, 1e-15);
}
