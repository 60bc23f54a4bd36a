// Drawing at coordinates far outside the screen, as plots produce once their
// coordinates saturate to the 32-bit range: no primitive may overflow (the
// sanitizers abort on it), do work in proportion to the distances, or draw
// anything but what lands on the bitmap.
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/window.h"
#include "tests/Tamsk/ui/draw_test_support.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

namespace {

// What a drawing must leave on the screen.
enum TExpect {
    kNothing,     // the screen is unchanged
    kDiagonal,    // exactly the pixels (i, i)
    kDiagonalAtLeast, // at least (i, i), others may be near it
    kFull,        // every pixel inked
    kRow120,      // exactly row 120
    kSource,      // exactly the 10 x 10 source at the top-left corner
    kAnything,    // only that it finishes cleanly
};

// The draw function receives a screen already filled with paper and a source filled with ink, and
// the expectation is checked on the screen afterwards.
struct TCase {
    const char *name;
    std::function<void(Cwindow &screen, Cbitmap &source)> draw;
    TExpect expect;
};

// Ends at the screen height, the shorter side, where the diagonal leaves the screen. The points
// run from top to bottom because Check() compares the lists in order.
std::vector<TPoint> Diagonal()
{
    std::vector<TPoint> out;
    for (int i = 0; i < kScreenH; ++i)
        out.push_back({i, i});
    return out;
}

void Check(const TCase &c, const Cwindow &screen)
{
    std::vector<TPoint> ink = PixelsOf(screen, kBlueInk);
    switch (c.expect) {
    case kNothing:
        EXPECT_TRUE(ink.empty()) << c.name << ": " << ink.size() << " pixels inked";
        // Counting the paper pixels also catches marks in colours other than the ink, which the
        // first check would miss.
        EXPECT_TRUE(PixelsOf(screen, kPaper).size() == std::size_t(kScreenW * kScreenH)) << c.name;
        break;
    case kDiagonal:
        EXPECT_TRUE(ink == Diagonal()) << c.name << ": " << ink.size() << " pixels inked";
        break;
    case kDiagonalAtLeast:
        // Samples every 17th row and looks only at the diagonal itself, since a fine line may ink
        // neighbouring pixels too.
        for (int i = 0; i < kScreenH; i += 17)
            EXPECT_EQ(screen.Row(i)[i], kBlueInk) << c.name << " at " << i;
        break;
    case kFull:
        EXPECT_EQ(ink.size(), std::size_t(kScreenW * kScreenH)) << c.name;
        break;
    case kRow120:
        // The pixel count and the row check belong together: a full row's worth of pixels, all
        // with y 120, can only be the whole row.
        ASSERT_EQ(ink.size(), std::size_t(kScreenW)) << c.name;
        for (const TPoint &p : ink)
            EXPECT_EQ(p.y, 120) << c.name << " at x " << p.x;
        break;
    case kSource:
        EXPECT_EQ(ink.size(), 100u) << c.name;
        // The source's far corner; together with the count of 100 it guards against a shifted
        // copy.
        EXPECT_EQ(screen.Row(9)[9], kBlueInk) << c.name;
        break;
    // The case can still fail by tripping a sanitizer or by not finishing.
    case kAnything:
        break;
    }
}

} // namespace

TEST(DrawExtremes, PrimitivesAtTheEndsOfThe32BitPlane)
{
    // Constants with known values, which lambdas may use without capturing them. R leaves headroom
    // so that the centre 120 + R = INT_MAX - 80 still fits; the circle's top then touches y 120
    // and is so flat that it covers the whole row.
    const int big = 1000000000, R = INT_MAX - 200;
    // The expected results follow from exact sums: a rectangle at INT_MIN that is INT_MAX wide
    // ends at -1, just left of the screen, while one from -10 covers it all and keeps its border
    // outside.
    const TCase cases[] = {
        // Lines keep their course across the clip, whatever their length.
        {"line -1e9 to 1e9", [](Cwindow &s, Cbitmap &) { s.DrawLine(-big, -big, big, big, kBlueInk); }, kDiagonal},
        {"line INT_MIN to INT_MAX", [](Cwindow &s, Cbitmap &) { s.DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kBlueInk); }, kDiagonal},
        {"line far off", [](Cwindow &s, Cbitmap &) { s.DrawLine(INT_MAX, INT_MIN, INT_MAX - 5, INT_MAX, kBlueInk); }, kNothing},
        {"3D line INT_MIN to INT_MAX", [](Cwindow &s, Cbitmap &) { s.DrawLine3D(INT_MIN, INT_MIN, 0, INT_MAX, INT_MAX, 0, kBlueInk, kBlueInk, 255, nullptr); }, kDiagonal},
        {"fine line INT_MIN to INT_MAX", [](Cwindow &s, Cbitmap &) { s.DrawLineFine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kBlueInk); }, kDiagonalAtLeast},
        {"xor line INT_MIN to INT_MAX", [](Cwindow &s, Cbitmap &) { s.DrawLineXorPattern(INT_MIN, INT_MAX, INT_MAX, INT_MIN, 1, 2, 0, INT_MIN, INT_MAX); }, kAnything},
        // Rectangles whose far corner lies beyond INT_MAX.
        {"rect at INT_MAX", [](Cwindow &s, Cbitmap &) { s.Rect(INT_MAX, INT_MAX, INT_MAX, INT_MAX, kBlueInk, kBlueInk); }, kNothing},
        {"rect to beyond INT_MAX", [](Cwindow &s, Cbitmap &) { s.Rect(-10, -10, INT_MAX, INT_MAX, 0x03E0, kBlueInk); }, kFull},
        {"rect INT_MIN wide INT_MAX", [](Cwindow &s, Cbitmap &) { s.Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kBlueInk, kBlueInk); }, kNothing},
        {"alpha fill to beyond INT_MAX", [](Cwindow &s, Cbitmap &) { s.FillRectAlpha(-5, -5, INT_MAX, INT_MAX, kBlueInk, 255); }, kFull},
        {"alpha fill at INT_MAX", [](Cwindow &s, Cbitmap &) { s.FillRectAlpha(INT_MAX - 1, 0, INT_MAX, 10, kBlueInk, 100); }, kNothing},
        {"invert at INT_MAX", [](Cwindow &s, Cbitmap &) { s.InvertRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX); }, kNothing},
        {"hatch to beyond INT_MAX", [](Cwindow &s, Cbitmap &) { s.FillRectHatched(INT_MAX - 3, 0, INT_MAX, 5, 0x3F, kBlueInk); }, kNothing},
        // Bitmaps: origins and sizes at both ends.
        {"bitmap at INT_MAX", [](Cwindow &s, Cbitmap &b) { s.DrawBitmap(INT_MAX - 1, INT_MAX - 1, 10, 10, &b, 0, 0, 10, 10, 0, 0, 255); }, kNothing},
        {"bitmap from INT_MIN", [](Cwindow &s, Cbitmap &b) { s.DrawBitmap(0, 0, 10, 10, &b, INT_MIN, INT_MIN, 10, 10, 0, 0, 255); }, kNothing},
        {"bitmap of INT_MAX size", [](Cwindow &s, Cbitmap &b) { s.DrawBitmap(0, 0, INT_MAX, INT_MAX, &b, 0, 0, INT_MAX, INT_MAX, 0, 0, 255); }, kSource},
        {"bitmap scaled to INT_MAX", [](Cwindow &s, Cbitmap &b) { s.DrawBitmap(INT_MIN, INT_MIN, INT_MAX, INT_MAX, &b, 0, 0, 1, 1, 0, 0, 255); }, kNothing},
        {"bitmap scaled from INT_MAX", [](Cwindow &s, Cbitmap &b) { s.DrawBitmap(0, 0, 1, 1, &b, 0, 0, INT_MAX, 3, 0, 0, 255); }, kAnything},
        {"copy to INT_MIN from INT_MAX", [](Cwindow &s, Cbitmap &b) { Cbitmap::CopyRect(&s, INT_MIN, INT_MIN, INT_MAX, INT_MAX, &b, INT_MAX, INT_MAX); }, kNothing},
        {"copy of INT_MAX size", [](Cwindow &s, Cbitmap &b) { Cbitmap::CopyRect(&s, 0, 0, INT_MAX, INT_MAX, &b, 0, 0); }, kSource},
        {"copy from INT_MIN", [](Cwindow &s, Cbitmap &b) { Cbitmap::CopyRect(&s, INT_MAX, 0, INT_MAX, 5, &b, INT_MIN, 0); }, kNothing},
        // Text fields that reach past INT_MAX or start at INT_MIN.
        {"text at INT_MAX - 10", [](Cwindow &s, Cbitmap &) { s.DrawText(u"Tamsk", INT_MAX - 10, 0, TextOptions(300, 3, kBlueInk, kBlueInk, text_option::kFillBackground)); }, kNothing},
        {"text to the edge from INT_MIN", [](Cwindow &s, Cbitmap &) { s.DrawText(u"Tamsk", INT_MIN, 0, TextOptions(0x1FF, 3, kBlueInk, kPaper, text_option::kFillBackground | text_option::kWholeFieldBox | text_option::kUnderline)); }, kNothing},
        {"anchored text right of INT_MIN", [](Cwindow &s, Cbitmap &) { s.DrawText(u"Tamsk", INT_MIN + 2, 0, TextOptions(300, 3, kBlueInk, kBlueInk, text_option::kAnchor | text_option::kRight | text_option::kFillBackground)); }, kNothing},
        // Circles and arcs: radii far beyond the screen cost no more than the screen.
        {"circle of radius INT_MAX", [](Cwindow &s, Cbitmap &) { s.DrawEllipse(160, 120, false, INT_MAX, kBlueInk, 0, 4096, -1); }, kNothing},
        {"circle through the screen", [](Cwindow &s, Cbitmap &) { s.DrawEllipse(160, 120 + R, false, R, kBlueInk, 0, 4096, -1); }, kRow120},
        {"arc through the screen", [](Cwindow &s, Cbitmap &) { s.DrawEllipse(160, 120 + R, false, R, kBlueInk, 2048, 4095, -1); }, kRow120},
        {"arc of extreme angles", [](Cwindow &s, Cbitmap &) { s.DrawEllipse(INT_MAX, INT_MIN, true, INT_MAX, kBlueInk, INT_MIN, INT_MAX, -1); }, kNothing},
        {"ellipse arc rx 9e6", [](Cwindow &s, Cbitmap &) { s.DrawArc(160, 120, 9000000, 9000000, kBlueInk, 0, 1000, 255, kBlueInk); }, kAnything},
        {"ellipse arc at INT_MAX", [](Cwindow &s, Cbitmap &) { s.DrawArc(INT_MAX, INT_MAX, INT_MAX, INT_MAX, kBlueInk, INT_MIN, INT_MAX, 255, kBlueInk); }, kNothing},
        // Scrolling by the whole range moves nothing.
        {"scroll by INT_MIN", [](Cwindow &s, Cbitmap &) { s.ScrollContents(INT_MIN, 0); s.ScrollContents(0, INT_MIN); s.ScrollContents(INT_MAX, INT_MAX); }, kNothing},
    };
    for (const TCase &c : cases) {
        // A new screen and source per case, so ink from one drawing cannot hide the failure of
        // another.
        Cwindow screen(kScreenW, kScreenH);
        FillRoot(screen, kPaper);
        Cbitmap source(10, 10);
        FillRoot(source, kBlueInk);
        c.draw(screen, source);
        Check(c, screen);
    }
}

TEST(DrawExtremes, ChildWindowsAddTheirOriginWithoutOverflow)
{
    // The same diagonal through a child placed away from the root's corner.
    Cwindow screen(kScreenW, kScreenH);
    FillRoot(screen, kPaper);
    // A child point (i, i) lands on (40 + i, i) of the root, and the child is 200 wide, which
    // bounds the loop below.
    Cwindow child(&screen, 40, 0, 200, kScreenH);
    child.DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kBlueInk);
    for (int i = 0; i < 200; i += 13)
        EXPECT_EQ(screen.Row(i)[40 + i], kBlueInk) << i;
    // A line drawn without the child's origin would have inked this corner.
    EXPECT_EQ(screen.Row(0)[0], kPaper);
    // This and the next two calls have no expectation of their own. Adding the origin 40 to
    // INT_MAX - 10 passes the 32-bit range, so they fail through the sanitizer if the sum is made
    // in plain int.
    child.DrawText(u"Tamsk", INT_MAX - 10, 0, TextOptions(0x1FF, 3, kBlueInk));
    child.DrawBitmap(INT_MAX - 20, 0, 30, 30, &screen, INT_MIN, 0, 30, 30, 0, 0, 255);
    child.FillRectAlpha(INT_MAX - 20, INT_MAX - 20, INT_MAX, INT_MAX, kBlueInk, 100);
}

namespace {

// The midpoint walk over the whole first octant, reflected eight ways: the
// circle as the incremental scheme draws it, point by point.
std::vector<TPoint> MidpointCircle(int cx, int cy, int r)
{
    std::vector<TPoint> octant;
    // sum always equals px * px + py * py - r * r. Adding 2 * py - 1 accounts for the step in py
    // without multiplying out the squares.
    for (int px = r, py = 0, sum = 0; py <= px;) {
        octant.push_back({px, py});
        ++py;
        sum += 2 * py - 1;
        // px shrinks only if the new point would still lie on or outside the circle. For r = 3 the
        // octant is (3,0), (3,1), (3,2): at py = 3 the sum is 9, which is at least 5, so px drops
        // to 2 and the loop ends.
        if (sum >= 2 * px - 1) {
            sum -= 2 * px - 1;
            --px;
        }
    }
    std::vector<TPoint> out;
    for (const TPoint &p : octant)
        for (int sx : {1, -1})
            for (int sy : {1, -1}) {
                // Points on an axis or a diagonal come out more than once, and radius 0 gives the
                // centre eight times. That is harmless, as the copies set the same pixel again.
                out.push_back({cx + sx * p.x, cy + sy * p.y});
                out.push_back({cx + sx * p.y, cy + sy * p.x});
            }
    return out;
}

} // namespace

TEST(DrawExtremes, TheClippedCircleIsTheMidpointCircle)
{
    // From a single point up to a circle larger than the screen, so some radii leave only short
    // arcs visible.
    const int radii[] = {0, 1, 2, 3, 7, 10, 33, 64, 119, 120, 200, 401};
    // Besides the middle, the centres sit near two corners and outside the screen, left and below.
    // Some pairs show nothing: around (-50, 120) a radius of 33 stays off the screen.
    const TPoint centres[] = {{160, 120}, {3, 4}, {318, 238}, {-50, 120}, {160, 400}};
    for (int r : radii)
        for (const TPoint &c : centres) {
            Cwindow got(kScreenW, kScreenH), want(kScreenW, kScreenH);
            FillRoot(got, kPaper);
            FillRoot(want, kPaper);
            // The angles 0 to 4096 ask for the full circle, matching the eightfold reflection of
            // the reference.
            got.DrawEllipse(c.x, c.y, false, r, kBlueInk, 0, 4096, -1);
            // The reference is not clipped beforehand, so it relies on SetPixel() ignoring points
            // outside the screen.
            for (const TPoint &p : MidpointCircle(c.x, c.y, r))
                want.SetPixel(p.x, p.y, kBlueInk);
            // An empty string means that the two pictures are identical, pixel for pixel.
            EXPECT_EQ(FirstDifference(Snapshot(got), Snapshot(want), kScreenW), "")
                << "radius " << r << " at " << c.x << ", " << c.y;
        }
}
