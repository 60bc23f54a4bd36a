/*
 * Pins the tree of bitmaps and windows: the order of children, the clipping of what is visible,
 * hit testing, painting, flags and scrolling. The child list runs from bottom to top and a new
 * child enters at its head, so among siblings the one made first lies highest. Clipping and hit
 * testing both depend on that order. Spans come back in root coordinates with inclusive corners,
 * while hit tests rewrite the point passed to them into the coordinates of the window found.
 */
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/window.h"
#include "tests/Tamsk/ui/draw_test_support.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// data is the vector that Spans passes through ForEachVisibleSpan.
void CollectSpan(int x0, int y0, int x1, int y1, void *data, Cbitmap *)
{
    static_cast<std::vector<TSpan> *>(data)->push_back({x0, y0, x1, y1});
}

// The rectangle is given in the node's own coordinates, with inclusive corners, and may reach
// beyond the node.
std::vector<TSpan> Spans(Cbitmap &node, int x0, int y0, int x1, int y1)
{
    std::vector<TSpan> spans;
    node.ForEachVisibleSpan(x0, y0, x1, y1, &spans, CollectSpan);
    return spans;
}

// Number of root pixels covered by the spans; each pixel at most once.
int CoveredArea(const std::vector<TSpan> &spans, int width, int height)
{
    // The spans must lie within width by height, since hits is indexed without a check.
    std::vector<int> hits(std::size_t(width) * height, 0);
    int area = 0;
    for (const TSpan &s : spans)
        for (int j = s.y0; j <= s.y1; ++j)
            for (int i = s.x0; i <= s.x1; ++i) {
                EXPECT_EQ(hits[std::size_t(j) * width + i]++, 0) << "pixel in two spans";
                ++area;
            }
    return area;
}

} // namespace

TEST(BitmapTree, NewChildLiesAtTheBottomAndMoveChildZeroPutsItOnTop)
{
    Cwindow root(100, 100);
    Cwindow a(&root, 0, 0, 10, 10), b(&root, 0, 0, 10, 10), c(&root, 0, 0, 10, 10);
    // Head of the list is the bottom: the newest child c.
    EXPECT_EQ(root.firstChild, &c);
    EXPECT_EQ(root.ChildIndex(&c), 0);
    EXPECT_EQ(root.ChildIndex(&a), 2);
    // MoveChild counts positions from the top, while ChildIndex counts from the bottom. With three
    // children, position 0 is therefore index 2.
    EXPECT_EQ(root.MoveChild(&c, 0), &c);
    EXPECT_EQ(root.ChildIndex(&c), 2) << "position 0 is the top, the end of the list";
    EXPECT_EQ(root.childCount, 3);
    root.MoveChild(&c, 99);
    EXPECT_EQ(root.ChildIndex(&c), 0) << "a position beyond the count is the bottom";
    Cwindow stranger(50, 50);
    EXPECT_EQ(root.MoveChild(&stranger, 0), nullptr);
    EXPECT_EQ(root.ChildIndex(&stranger), -1);
    EXPECT_EQ(root.childCount, 3);
}

TEST(BitmapTree, DestroyingAWindowUnlinksItAndLeavesItsChildren)
{
    Cwindow root(100, 100);
    auto *middle = new Cwindow(&root, 10, 10, 50, 50);
    Cwindow leaf(middle, 1, 1, 5, 5);
    delete middle;
    EXPECT_EQ(root.childCount, 0);
    EXPECT_EQ(root.firstChild, nullptr);
    EXPECT_EQ(leaf.parent, middle) << "children are neither destroyed nor touched";
    // A window unlinks itself from its parent when destroyed, and this parent is already gone, so
    // the pointer must be cleared before leaf goes out of scope.
    leaf.parent = nullptr;   // its creator would have destroyed it first
}

TEST(BitmapTree, UnlinkedChildBecomesARootWithPixels)
{
    Cbitmap root(40, 30);
    Cbitmap child(&root, 5, 5, 8, 6);
    // A child has no pixels of its own while it has a parent. SetParent(nullptr) allocates them,
    // with a stride in bytes: 8 pixels of 2 bytes are 16. Linking it again gives them up.
    EXPECT_EQ(child.pixels, nullptr);
    child.SetParent(nullptr);
    EXPECT_EQ(root.childCount, 0);
    ASSERT_NE(child.pixels, nullptr);
    EXPECT_EQ(child.stride, 16);
    child.SetParent(&root);
    EXPECT_EQ(child.pixels, nullptr);
}

TEST(Clipper, CoveredWindowGetsNoSpansAndPartlyCoveredGetsTheRest)
{
    Cwindow root(320, 240);
    Cwindow over(&root, 0, 0, 200, 100);
    Cwindow under(&root, 10, 10, 100, 50);   // the newest child lies lowest
    EXPECT_TRUE(Spans(under, 0, 0, 99, 49).empty());
    // Writing x directly is enough, because the spans are worked out from the current positions on
    // each call. under covers columns 10 to 109 of the screen, so 10 to 59 stay visible.
    over.x = 60;   // now covers columns 60.. of the screen: 50 columns of under
    std::vector<TSpan> spans = Spans(under, 0, 0, 99, 49);
    EXPECT_EQ(CoveredArea(spans, 320, 240), 50 * 50);
    for (const TSpan &s : spans)
        EXPECT_LE(s.x1, 59) << "spans are in root coordinates, left of the cover";
    over.Hide();
    EXPECT_EQ(CoveredArea(Spans(under, 0, 0, 99, 49), 320, 240), 100 * 50)
        << "a hidden window covers nothing";
}

TEST(Clipper, RightAndBottomEdgesAreOutside)
{
    Cwindow root(320, 240);
    Cwindow w(&root, 20, 30, 40, 25);
    // The oversized request is cut to the window: the last column is 20 + 40 - 1 = 59 and the last
    // row 30 + 25 - 1 = 54.
    std::vector<TSpan> spans = Spans(w, -5, -5, 1000, 1000);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].x0, 20);
    EXPECT_EQ(spans[0].y0, 30);
    EXPECT_EQ(spans[0].x1, 59);
    EXPECT_EQ(spans[0].y1, 54);
    int px = 40, py = 10;   // x = width: outside
    EXPECT_EQ(w.FindWindowAt(px, py), nullptr);
    px = 39, py = 24;
    EXPECT_EQ(w.FindWindowAt(px, py), &w);
    px = 60, py = 40;   // the screen point just right of w
    EXPECT_EQ(root.FindWindowAt(px, py), &root);
}

TEST(Clipper, ChildrenOfAncestorsAndTheirLaterSiblingsCut)
{
    // root > panel > inner; a popup over part of panel, a child inside inner.
    Cwindow root(320, 240);
    Cwindow popup(&root, 150, 0, 50, 150);
    Cwindow panel(&root, 100, 100, 100, 100);   // below the popup
    Cwindow inner(&panel, 10, 10, 80, 80);
    Cwindow badge(&inner, 0, 0, 10, 10);
    // inner spans screen 110..189 x 110..189; popup cuts x >= 150 for y <= 149;
    // badge cuts its own top-left 10 x 10.
    int area = CoveredArea(Spans(inner, 0, 0, 79, 79), 320, 240);
    // The popup is a sibling of panel, not of inner, so clipping has to climb through the
    // ancestors. The two cuts do not overlap: 6400 - 1600 - 100 = 4700.
    EXPECT_EQ(area, 80 * 80 - 40 * 40 - 10 * 10);
}

TEST(Clipper, WindowsAtTheEndsOfTheCoordinateRangeCutWithoutOverflow)
{
    Cwindow root(320, 240);
    // Made first, so they lie over `under`: one whose far corner passes
    // INT32_MAX, one that reaches from INT32_MIN into columns 0..8.
    Cwindow beyond(&root, INT32_MAX - 5, INT32_MAX - 5, 100, 100);
    Cwindow wide(&root, INT32_MIN + 10, 10, INT32_MAX, 20);
    Cwindow under(&root, 0, 0, 100, 50);
    Cwindow edge(&root, INT32_MAX - 3, 0, 50, 50);   // lies outside the root
    // The edge just past wide is INT32_MIN + 10 + INT32_MAX = 9, so it covers columns 0 to 8 in 20
    // rows. Adding x and width in 32 bits would overflow for beyond and edge.
    EXPECT_EQ(CoveredArea(Spans(under, 0, 0, 99, 49), 320, 240), 100 * 50 - 9 * 20);
    EXPECT_TRUE(Spans(edge, 0, 0, 49, 49).empty());
    EXPECT_TRUE(Spans(beyond, 0, 0, 99, 99).empty());
}

TEST(HitTesting, TopmostWinsAndCoveringWindowIsFound)
{
    Cwindow root(320, 240);
    Cwindow b(&root, 50, 50, 100, 100), a(&root, 0, 0, 100, 100);   // b on top
    int px = 60, py = 60;
    EXPECT_EQ(root.FindWindowAt(px, py), &b);
    EXPECT_EQ(px, 10);
    EXPECT_EQ(py, 10);
    // The point has to be set again before each call, as the previous one turned it into b's
    // coordinates.
    px = 60, py = 60;   // in a's coordinates: covered by b
    EXPECT_EQ(a.FindCoveringWindow(px, py), &b);
    px = 10, py = 10;
    EXPECT_EQ(a.FindCoveringWindow(px, py), &root) << "uncovered: the root, in its coordinates";
    EXPECT_EQ(px, 10);
    b.Hide();
    px = 60, py = 60;
    EXPECT_EQ(root.FindWindowAt(px, py), &a);
}

TEST(Geometry, PushedWindowIsHitAndPlacedAtItsHomePosition)
{
    Cwindow root(320, 240);
    Cwindow w(&root, 10, 20, 30, 30);
    // Pushing moves the window, but its home position stays at 10, 20 until PopGeometry restores
    // it. GetScreenOriginEx and FindWindowAtHome go by the home position, FindWindowAt by the
    // pushed one.
    w.PushGeometry(100, 100, 200, 100);
    EXPECT_EQ(w.x, 200);
    EXPECT_EQ(w.width, 100);
    int ox, oy;
    w.GetScreenOriginEx(ox, oy);
    EXPECT_EQ(ox, 10);
    EXPECT_EQ(oy, 20);
    int px = 15, py = 25;
    EXPECT_EQ(root.FindWindowAtHome(px, py), &w);
    px = 15, py = 25;
    EXPECT_EQ(root.FindWindowAt(px, py), &root);
    w.PopGeometry();
    EXPECT_EQ(w.x, 10);
    EXPECT_EQ(w.height, 30);
}

namespace {

int g_painted[4];
int g_paintCount;

// Records a window only on the call before its painting, so that it counts once. g_painted has 4
// places and no check, so g_paintCount must be set to 0 before a run.
bool CountPaint(Cwindow *w, bool before)
{
    if (before)
        g_painted[g_paintCount++] = int(w->classWords[0]);
    return true;
}

} // namespace

TEST(PaintTree, StopsAtTheFirstChildThatIsNotAWindow)
{
    Cwindow root(100, 100);
    Cwindow top(&root, 0, 0, 10, 10);       // head after the next two are made
    Cbitmap plain(&root, 0, 0, 10, 10);
    Cwindow first(&root, 0, 0, 10, 10);     // head of the list
    for (Cwindow *w : {&root, &first, &top})
        w->paintHook = CountPaint;
    root.classWords[0] = 1;
    first.classWords[0] = 2;
    top.classWords[0] = 3;
    g_paintCount = 0;
    // The list is first, plain, top. Painting the children ends at plain, so top is never reached.
    root.PaintTree();
    ASSERT_EQ(g_paintCount, 2);
    EXPECT_EQ(g_painted[0], 1);
    EXPECT_EQ(g_painted[1], 2) << "the window after the plain bitmap is not painted";
}

TEST(Flags, ListsOfFlagsRoundTripThroughBits)
{
    Cwindow root(10, 10);
    Cwindow w(&root, 0, 0, 5, 5);
    // The list ends with 0, and bit i of the value belongs to entry i. 0b101 sets the first and
    // third entries and clears the second; an entry may be a mask of several bits.
    const std::uint32_t list[] = {kFlagHidden, kFlagKeysToParent, 0x180, 0};
    w.SetFlagsFromList(list, 0b101);
    EXPECT_TRUE(w.IsHidden());
    EXPECT_FALSE(w.flags & kFlagKeysToParent);
    EXPECT_EQ(w.flags & 0x180, 0x180u);
    EXPECT_EQ(w.GetFlagsAsBits(list), 0b101u);
    w.flags &= ~0x100u;
    EXPECT_EQ(w.GetFlagsAsBits(list), 0b001u) << "a mask counts only when all its bits are set";
}

TEST(ScrollContents, MovesVisiblePixelsAndKeepsWhatComesFromOutside)
{
    Cwindow root(20, 10);
    Cwindow w(&root, 5, 2, 6, 4);
    FillRoot(root, 0);
    // Each pixel gets its own value, so a moved one can be traced: column 3 of row 2 holds 2 * 10
    // + 3 + 1 = 24.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 6; ++i)
            root.Row(2 + j)[5 + i] = std::uint16_t(j * 10 + i + 1);
    w.ScrollContents(2, 1);
    EXPECT_EQ(root.Row(3)[7], 1);    // (0,0) moved to (2,1)
    EXPECT_EQ(root.Row(5)[10], 24);  // (3,2) moved to (5,3)
    // Its source would be (-2, -1), outside the window, so this pixel is not written.
    EXPECT_EQ(root.Row(2)[5], 1) << "rows moved in from outside keep their values";
    EXPECT_EQ(root.Row(2)[4], 0) << "outside the window nothing changes";
    w.ScrollContents(6, 0);
    EXPECT_EQ(root.Row(3)[7], 1) << "a shift of the whole width does nothing";
}
