// The bit-plane store: geometries, plane layout and colour table, commits
// against a naive compose, classification, cursor, scrolling, a failing
// allocator, the layer decorator and the scaled drawing.
#include "onion_test_support.h"

#include "Tamsk/plot/drawing/axes_ticks.h"
#include "Tamsk/plot/implicit/onion_compose.h"
#include "Tamsk/plot/implicit/onion_decorator.h"
#include "Tamsk/plot/implicit/onion_stretch.h"
#include "Tamsk/plot/drawing/plot_decorator.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

std::uint16_t Background() { return ThemeColour(kThemeBackground); }
std::uint16_t Foreground() { return ThemeColour(kThemeText); }
std::uint16_t Avg(std::uint16_t a, std::uint16_t b) { return BlendRGB555Weighted(a, b, 1); }

// The colour of a pixel computed from the rules directly: decorations over
// the background, relations blended in (weighted when split), overlays.
std::uint16_t NaiveColour(const TestOnion &o, int wx, int wy)
{
    // Planes below this index take no part in the composition, so their bits must not affect the
    // expected colour even when Scramble has set them.
    const int first = o.FirstActive();
    auto bit = [&](int index) { return o.PlaneBitAtWindow(index, wx, wy); };
    const int layerEnd = o.LayerEnd(), n = o.RelationCount();
    std::uint16_t colour = Background();
    const int d = o.DecorationCount();
    // A single decoration plane cannot tell axes from grid or dots, so the style picks one colour
    // for it, axes before grid. Two planes form a code from 1 to 3, and 0 leaves the background.
    if (d == 1 && bit(layerEnd))
        colour = OnionDecorationColour((o.style & OnionStyleAxes) ? 1 : (o.style & OnionStyleGrid) ? 2 : 3);
    if (d == 2) {
        const int code = (bit(layerEnd) ? 1 : 0) | (bit(layerEnd + 1) ? 2 : 0);
        if (code)
            colour = OnionDecorationColour(code);
    }
    const bool split = o.BlendBits() != 0;
    if (!split) {
        // Runs from the highest relation down, so relation 0 is blended last and weighs most:
        // every later average halves what lies below it.
        for (int k = n - 1; k >= 0; --k)
            if (bit(5 + k))
                colour = Avg(colour, o.GetLayerColour(k));
    } else {
        for (int k = n - 1; k >= 5; --k)
            if (bit(5 + k))
                colour = Avg(colour, o.GetLayerColour(k));
        // In split mode the first five relations are averaged among themselves before they meet
        // the colour below. OnionNoColour marks that none has been found yet, so the first one is
        // taken unblended.
        std::uint16_t main = OnionNoColour;
        int count = 0;
        for (int k = 4; k >= 0; --k)
            if (bit(5 + k)) {
                main = main == OnionNoColour ? o.GetLayerColour(k) : Avg(main, o.GetLayerColour(k));
                ++count;
            }
        if (count) {
            std::uint16_t out = 0;
            // The colour below keeps a share of 1 / 2^count, rounded to nearest. With two
            // relations, m = 31 and b = 0 this gives (3 * 31 + 0 + 2) >> 2 = 23.
            for (int s = 0; s <= 10; s += 5) {
                const int m = (main >> s) & 31, b = (colour >> s) & 31;
                out |= std::uint16_t(((((1 << count) - 1) * m + b + (1 << (count - 1))) >> count) << s);
            }
            colour = out;
        }
    }
    // Overlays, outermost position first.
    for (int p = 4; p >= 0; --p) {
        const int index = o.OverlayIndex(p);
        if (index < first || !bit(index))
            continue;
        // Position 0 is applied last and so ends on top. The XOR cases depend on the colour built
        // so far, so the order of this loop matters.
        switch (p) {
        case 4: colour = Foreground(); break;
        case 3: colour ^= 0x1088; break;
        case 2: colour ^= 0x7FF0; break;
        case 1: colour = Background(); break;
        default: colour = o.inverse ? colour ^ 0x7FFF : Foreground(); break;
        }
    }
    return colour;
}

// Sets pseudo-random bits in every plane of the store.
void Scramble(TestOnion &o, unsigned seed)
{
    std::srand(seed);
    for (int i = 0; i < o.PlaneCount(); ++i) {
        std::uint32_t *plane = o.PlaneAt(i);
        if (!plane)
            continue;
        const TPlaneShape shape = o.ShapeOf(i);
        // ANDing three draws leaves roughly one bit in eight set where rand fills it, so pixels
        // with few planes set occur as well as crowded ones.
        for (std::size_t w = 0; w < shape.Words(); ++w)
            plane[w] = std::uint32_t(std::rand()) & std::uint32_t(std::rand()) & std::uint32_t(std::rand());
    }
}

void *FailAllocate(std::size_t) { return nullptr; }

} // namespace

TEST(Onion, WithoutMarginTheGeometriesAreTheWindowInWholeBlocks)
{
    OnionScreen screen;
    TestOnion o(&screen.sketch, false);
    // Blocks are 32 pixels, so 320 by 219 needs 10 by 7 of them, the last row only partly used.
    EXPECT_EQ(o.overlayCols, 10);
    EXPECT_EQ(o.overlayRows, 7);
    EXPECT_EQ(o.layerCols, 10);
    EXPECT_EQ(o.layerRows, 7);
    EXPECT_EQ(o.overlayOriginX + o.overlayOriginY + o.layerOriginX + o.layerOriginY, 0);
    TestOnion m(&screen.sketch, true);
    // 13 by 10 blocks are 416 by 320 pixels. The window sits in the middle: (416 - 320) / 2 = 48
    // and (320 - 219) / 2 = 50, rounded down.
    EXPECT_EQ(m.layerCols, 13);
    EXPECT_EQ(m.layerRows, 10);
    EXPECT_EQ(m.layerOriginX, 48);
    EXPECT_EQ(m.layerOriginY, 50);
    // With equal remainders a 32-bit word covers the same window columns in both kinds of plane.
    EXPECT_EQ(m.overlayOriginX % 32, m.layerOriginX % 32);
}

TEST(Onion, PlanesAndIndexBitsFollowTheRelationsOverlaysAndDecorations)
{
    OnionScreen screen;
    struct Case {
        int relations;
        std::uint32_t style;
        bool allOverlays;
        int planes, overlayBits, mainBits, blendBits;
    };
    // The plane count is five overlay positions, active or not, plus relations and decorations: 5
    // + 10 + 2 = 17 in the first row. There the index splits into 5 overlay bits, 5 main bits and
    // 7 blend bits, for the other five relations and two decorations.
    const Case cases[] = {
        {10, OnionDefaultStyle, true, 17, 5, 5, 7},
        {10, OnionDefaultStyle, false, 17, 1, 5, 7},   // the label plane the only active overlay
        {1, OnionDefaultStyle, false, 8, 0, 4, 0},       // labels, one relation, two decorations
        {3, 0x10001, false, 9, 0, 4, 0},                 // axes only: one decoration plane
        {6, 0x0, true, 11, 5, 6, 0},
    };
    for (const Case &c : cases) {
        TestOnion o(&screen.sketch, true, c.style);
        o.RefineLayers(c.relations);
        if (c.allOverlays)
            for (int p = 0; p < 5; ++p)
                o.SetOverlayPlane(p, true);
        EXPECT_EQ(o.PlaneCount(), c.planes) << c.relations;
        // Leading inactive overlays are left out. Up to eight composed planes share a single
        // index, and then the main bits are compared with this count rather than with the row's
        // figures.
        const int composed = o.PlaneCount() - o.FirstActive();
        if (composed > 8) {
            EXPECT_EQ(o.OverlayBits(), c.overlayBits) << c.relations;
            EXPECT_EQ(o.MainBits(), c.mainBits) << c.relations;
            EXPECT_EQ(o.BlendBits(), c.blendBits) << c.relations;
        } else {
            EXPECT_EQ(o.MainBits(), composed) << c.relations;
        }
    }
}

TEST(Onion, ALoneRelationPixelAveragesWithTheBackground)
{
    OnionScreen screen;
    TestOnion o(&screen.sketch, true, 0);
    o.RefineLayers(1);
    std::memset(o.RelationPlane(0), 0, o.LayerShape().Words() * 4);
    // Relation planes are addressed in plane coordinates, so the layer origin is added to the
    // window position. The plane was zeroed first to make this the only pixel set.
    PlaneSetPixel(o.RelationPlane(0), o.LayerShape(), 100 + o.layerOriginX, 50 + o.layerOriginY, true);
    o.CommitAll();
    EXPECT_EQ(screen.At(100, 50), Avg(Background(), 0x7C00));
    EXPECT_EQ(screen.At(101, 50), Background());
}

TEST(Onion, CommitsEqualANaiveComposeInAllThreeTableModes)
{
    struct Case {
        int relations;
        bool overlays;   // all five active: split table
    };
    for (const Case c : {Case{3, false}, Case{4, true}, Case{10, true}, Case{7, false}}) {
        OnionScreen screen;
        TestOnion o(&screen.sketch, true);
        o.RefineLayers(c.relations);
        if (c.overlays)
            for (int p = 0; p < 5; ++p)
                o.SetOverlayPlane(p, true);
        // Only the last overlay case is inverse, so both colours of overlay position 0 are
        // covered. The field is set directly, which is why the table is rebuilt before the commit.
        o.inverse = c.relations == 10;
        o.RebuildColourTable();
        Scramble(o, unsigned(c.relations));
        o.CommitAll();
        int wrong = 0;
        for (int y = 0; y < 219; y += 3)
            for (int x = 0; x < 320; ++x)
                if (screen.At(x, y) != NaiveColour(o, x, y) && ++wrong < 5)
                    ADD_FAILURE() << "relations " << c.relations << " pixel (" << x << ", " << y << ")";
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(screen.desktop.Row(0)[0], 0x1234);   // outside the target untouched
    }
}

TEST(Onion, ClassifyPixelSeesRelationsWithinFifteenPixels)
{
    OnionScreen screen;
    TestOnion o(&screen.sketch, true);
    o.RefineLayers(2);
    for (int k = 0; k < 2; ++k)
        std::memset(o.RelationPlane(k), 0, o.LayerShape().Words() * 4);
    PlaneSetPixel(o.RelationPlane(1), o.LayerShape(), 150 + o.layerOriginX, 100 + o.layerOriginY, true);
    // The result has one bit per relation, so relation 1 gives 2. The reach is inclusive: 165 -
    // 150 = 15 still hits and 16 does not. A point far outside the planes gives 0.
    EXPECT_EQ(o.ClassifyPixel({165, 100}), 2u);
    EXPECT_EQ(o.ClassifyPixel({150, 85}), 2u);
    EXPECT_EQ(o.ClassifyPixel({166, 100}), 0u);
    EXPECT_EQ(o.ClassifyPixel({150, 116}), 0u);
    EXPECT_EQ(o.ClassifyPixel({-500, 100}), 0u);
    TestOnion none(&screen.sketch, true);
    none.RefineLayers(0);
    EXPECT_EQ(none.ClassifyPixel({150, 100}), 0u);
}

TEST(Onion, ErasingWithoutACursorDoesNothing)
{
    OnionScreen screen;
    TestOnion o(&screen.sketch, true);
    o.RefineLayers(1);
    EXPECT_EQ(o.EraseCursor(), nullptr);
    static const std::uint8_t pixels[3] = {0x04, 0x01, 0x00};   // code 0 at (0,0), code 1 at (1,0)... 
    // Static because the store is given its address, and EraseCursor hands back that same pointer.
    // Without a drawn cursor it returns null.
    static const TOnionCursor cursor{3, 1, 0, 0, pixels, 1, 0};
    o.CursorOn(true);
    o.SetCursor({10, 10}, &cursor);
    EXPECT_EQ(screen.At(9, 10), Foreground());
    EXPECT_EQ(o.EraseCursor(), &cursor);
    EXPECT_NE(screen.At(9, 10), Foreground());
}

TEST(Onion, AFailingAllocatorLeavesPlanesAbsentAndOperationsDoNothing)
{
    OnionScreen screen;
    // The allocator is global, so it is replaced before the store is built. The inner block
    // destroys the store before null brings back the default.
    SetOnionAllocator(FailAllocate);
    {
        TestOnion o(&screen.sketch, true);
        o.RefineLayers(3);
        EXPECT_EQ(o.RelationPlane(0), nullptr);
        o.ClearRelationRect(0, {0, 0, 100, 100});
        o.GetPlaneMask(1);
        o.BoxRect({0, 0, 10, 10}, true);
        o.HatchRect({0, 0, 10, 10}, 0x15);
        // Passes when the call reports failure or when no plane exists afterwards; only success
        // together with a plane would be wrong.
        EXPECT_FALSE(o.AllocateOverlay(OverlayBox, 0, true) && o.OverlayPlane(OverlayBox));
        TOnionRect bands[2];
        o.Scroll(40, 0, bands);
        EXPECT_EQ(o.ClassifyPixel({10, 10}), 0u);
        o.CommitAll();
        EXPECT_EQ(screen.At(5, 5), Background());
    }
    SetOnionAllocator(nullptr);
}

TEST(Onion, ScrollMovesRelationPlanesByBlocksAndReportsTheUncoveredBands)
{
    OnionScreen screen;
    TestOnion o(&screen.sketch, true);
    o.RefineLayers(1);
    std::memset(o.RelationPlane(0), 0, o.LayerShape().Words() * 4);
    PlaneSetPixel(o.RelationPlane(0), o.LayerShape(), 100 + o.layerOriginX, 60 + o.layerOriginY, true);
    TOnionRect bands[2];
    // 10 pixels right: within the margin, only the origin moves.
    EXPECT_EQ(o.Scroll(10, 0, bands), 0);
    EXPECT_TRUE(o.PlaneBitAtWindow(5, 110, 60));
    // Far enough for whole blocks: the planes move, a band comes in undecided.
    const int n = o.Scroll(60, 0, bands);
    ASSERT_EQ(n, 1);
    EXPECT_TRUE(o.PlaneBitAtWindow(5, 170, 60));
    EXPECT_FALSE(o.PlaneBitAtWindow(5, 171, 60));
    EXPECT_EQ(bands[0].x0, 0);
    EXPECT_GT(bands[0].x1, 0);
    // The uncovered band comes in with its bits set, not cleared: undecided pixels count as
    // possibly on the curve until they are computed.
    EXPECT_TRUE(PlaneGetPixel(o.RelationPlane(0), o.LayerShape(), bands[0].x1 - 1, 5));
}

TEST(OnionDecorator, OneDecorationPlaneGivesOneColour)
{
    OnionScreen screen;
    TestOnion o(&screen.sketch, true, 0x10011);   // axes and ticks only
    o.RefineLayers(1);
    std::memset(o.RelationPlane(0), 0, o.LayerShape().Words() * 4);
    ASSERT_EQ(o.DecorationCount(), 1);
    TPlotAxes axes;
    ABCOnion::CPlotDecorator d(&o, &axes, o.GetStyle());
    // The decorator draws in plane coordinates, so the overlay origin is subtracted when the
    // screen is read. All three pens set bits in the one plane and come out in the axis colour.
    d.HLine(0, 50, 20, d.GetAxisColour());
    d.HLine(0, 50, 30, d.GetGridColour(false));
    d.HLine(0, 50, 40, d.GetDotColour());
    o.CommitAll();
    const std::uint16_t axis = OnionDecorationColour(1);
    for (int y : {20, 30, 40})
        EXPECT_EQ(screen.At(30 - o.overlayOriginX, y - o.overlayOriginY), axis) << y;
    // Two planes: three colours.
    TestOnion two(&screen.sketch, true);
    two.RefineLayers(1);
    std::memset(two.RelationPlane(0), 0, two.LayerShape().Words() * 4);
    ABCOnion::CPlotDecorator d2(&two, &axes, two.GetStyle());
    d2.Clear();
    d2.HLine(0, 50, 20, d2.GetAxisColour());
    d2.HLine(0, 50, 30, d2.GetGridColour(false));
    d2.HLine(0, 50, 40, d2.GetDotColour());
    two.CommitAll();
    // The rows 20, 30 and 40 belong to codes 1, 2 and 3, hence 10 + 10 * code.
    for (int code = 1; code <= 3; ++code)
        EXPECT_EQ(screen.At(30 - two.overlayOriginX, 10 + 10 * code - two.overlayOriginY), OnionDecorationColour(code));
}

TEST(OnionDecorator, TheGlyphSerialWrapsAfter0x7FFEGlyphsClearingTheScratchOnce)
{
    static const std::uint8_t bits[2] = {0x80, 0x80};
    TGlyph glyph;
    glyph.width = 1;
    glyph.height = 2;
    glyph.top = 2;
    glyph.format = 1;
    glyph.pitch = 1;
    glyph.advance = 2;
    glyph.buffer = bits;
    // The serial and the clear count are shared by the whole process, and other tests may have
    // drawn glyphs already, so the test starts from their current values.
    const int start = LayerGlyphSerial(), clears = LayerScratchClears();
    // Bring the serial to 0x7FFE, then draw one more.
    for (int i = start; i < 0x7FFE; ++i)
        DrawLayerGlyph(nullptr, glyph, 0, 0);
    EXPECT_EQ(LayerGlyphSerial(), 0x7FFE);
    EXPECT_EQ(LayerScratchClears(), clears);
    OnionScreen screen;
    TestOnion o(&screen.sketch, true);
    o.RefineLayers(1);
    DrawLayerGlyph(&o, glyph, 40, 40);
    EXPECT_EQ(LayerGlyphSerial(), 1);
    EXPECT_EQ(LayerScratchClears(), clears + 1);
    // The glyph's top is 2 above the baseline at row 40, so its two rows land on 38 and 39.
    EXPECT_TRUE(PlaneGetPixel(o.OverlayPlane(OverlayLabels), o.OverlayShape(), 40, 38));
    EXPECT_TRUE(PlaneGetPixel(o.OverlayPlane(OverlayLabels), o.OverlayShape(), 40, 39));
    EXPECT_FALSE(PlaneGetPixel(o.OverlayPlane(OverlayLabels), o.OverlayShape(), 41, 38));
}

TEST(OnionStretch, ShrinkingByFourKeepsAOnePixelRelationCurve)
{
    OnionScreen screen;
    TestOnion o(&screen.sketch, true, 0);
    o.RefineLayers(1);
    std::memset(o.RelationPlane(0), 0, o.LayerShape().Words() * 4);
    // A one-pixel vertical line at window column 161 and a dot at (203, 41).
    for (int y = 0; y < 219; ++y)
        PlaneSetPixel(o.RelationPlane(0), o.LayerShape(), 161 + o.layerOriginX, y + o.layerOriginY, true);
    PlaneSetPixel(o.RelationPlane(0), o.LayerShape(), 203 + o.layerOriginX, 41 + o.layerOriginY, true);
    const TStretchMap map = TStretchMap::Make(plot_test::Exact("4"), 160, 109, 160, 109);
    DrawStretchedOnion(&o, map, nullptr);
    const std::uint16_t curve = Avg(Background(), 0x7C00);
    // Column 161 maps to 160 + 1/4: window column 160 holds it.
    int curveRows = 0;
    for (int y = 90; y < 130; ++y)
        curveRows += screen.At(160, y) == curve;
    // All 40 rows sampled must hold the curve, since the loop cannot count more than that.
    EXPECT_GE(curveRows, 40);
    // Row 20 would need source row 109 - 89 * 4 = -247, above the stored planes. The next point
    // lies inside the shrunk picture, but its source pixels are empty.
    EXPECT_EQ(screen.At(170, 20), Background());
    EXPECT_EQ(screen.At(170, 100), Background());
    // The dot lands at 160 + 43 / 4 = 170 and 109 - 68 / 4 = 92, with the column's fraction
    // dropped.
    EXPECT_EQ(screen.At(160 + (203 - 160) / 4, 109 + (41 - 109) / 4), curve);
    // r = 1 with P = Q draws the picture as a commit does.
    const TStretchMap same = TStretchMap::Make(plot_test::Exact("1"), 0, 0, 0, 0);
    DrawStretchedOnion(&o, same, nullptr);
    EXPECT_EQ(screen.At(161, 5), curve);
    EXPECT_EQ(screen.At(160, 5), Background());
}

TEST(OnionDecorator, PlotIntoDrawsAxesGridAndLabelsIntoThePlanes)
{
    OnionScreen screen;
    TestOnion o(&screen.sketch, true, OnionDefaultStyle | StyleGridDots);
    o.RefineLayers(1);
    std::memset(o.RelationPlane(0), 0, o.LayerShape().Words() * 4);
    TPlotAxes axes;
    axes.SetUp(WindowOf("-10", "10", "-5", "5"), 320, 219, false, false);
    const TPlotAxes before = axes;
    const TTickRecord ticks{plot_test::Exact("1"), plot_test::Exact("1")};
    o.PlotInto(axes, &ticks);
    // PlotInto must leave the caller's axes as they were, since they are used again below to find
    // the crossing.
    EXPECT_EQ(axes.x.pixelOffset, before.x.pixelOffset);
    o.CommitAll();
    // The axes cross at the centre in the axis colour; labels in the foreground.
    const int cx = axes.x.ValueToPixel(RealZero), cy = axes.y.ValueToPixel(RealZero);
    EXPECT_EQ(screen.At(cx, cy + 40), OnionDecorationColour(1));
    EXPECT_EQ(screen.At(cx + 40, cy), OnionDecorationColour(1));
    int label = 0;
    for (int y = 0; y < 219; ++y)
        for (int x = 0; x < 320; ++x)
            label += screen.At(x, y) == Foreground() && o.PlaneBitAtWindow(o.OverlayIndex(OverlayLabels), x, y);
    EXPECT_GT(label, 20);
    std::printf("decorated store: %s\n", screen.SavePng("implicit_onion_decorations.png").c_str());
    // Labels only: the old label rectangles are cleared first.
    o.PlotInto(axes, nullptr);
    o.ClearLabelRects();
    int left = 0;
    // Counts the whole plane, margin included, so a label left over from the first pass would show
    // even outside the window.
    for (std::size_t w = 0; w < o.OverlayShape().Words(); ++w)
        left += std::popcount(o.OverlayPlane(OverlayLabels)[w]);
    EXPECT_EQ(left, 0);
}

TEST(Onion, MovingTheBoxLeavesExactlyTheNewRectangleAndHatchingToggles)
{
    OnionScreen screen;
    TestOnion o(&screen.sketch, true);
    o.RefineLayers(1);
    o.SetOverlayPlane(OverlayBox, true);
    o.SetOverlayPlane(OverlayHatch, true);
    // The first rectangle of a row is the second one of the row before, because MoveBox relies on
    // the plane holding exactly the old box.
    const TOnionRect moves[][2] = {
        {{40, 40, 100, 90}, {60, 50, 140, 120}},   // overlapping
        {{60, 50, 140, 120}, {200, 10, 230, 30}},  // apart
        {{200, 10, 230, 30}, {190, 0, 260, 60}},   // around the old one
    };
    o.SetBoxOnly(moves[0][0]);
    const TPlaneShape shape = o.OverlayShape();
    for (const auto &m : moves) {
        o.MoveBox(m[0], m[1]);
        int wrong = 0;
        for (int y = 0; y < shape.Height(); ++y)
            for (int x = 0; x < shape.Width(); ++x) {
                // Rectangles are half-open: x1 and y1 are the first column and row outside.
                const bool inside = x >= m[1].x0 && x < m[1].x1 && y >= m[1].y0 && y < m[1].y1;
                wrong += PlaneGetPixel(o.OverlayPlane(OverlayBox), shape, x, y) != inside;
            }
        EXPECT_EQ(wrong, 0) << m[1].x0;
    }
    // The hatch toggles pixels whose (x + y) mod 6 is in the pattern; twice restores.
    const TOnionRect r{30, 30, 95, 70};
    // Bits 0 and 2 are set, so phases 0 and 2 are toggled: (30, 30) adds up to 60 and is set, (31,
    // 30) is not, (32, 30) is. The checks below reach two pixels past every edge to catch spills.
    o.HatchRect(r, 0b000101);
    for (int y = 28; y < 72; ++y)
        for (int x = 28; x < 97; ++x) {
            const bool inside = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
            const int phase = (x + y) % 6;
            ASSERT_EQ(PlaneGetPixel(o.OverlayPlane(OverlayHatch), shape, x, y), inside && (phase == 0 || phase == 2))
                << x << "," << y;
        }
    o.HatchRect(r, 0b000101);
    for (std::size_t w = 0; w < shape.Words(); ++w)
        ASSERT_EQ(o.OverlayPlane(OverlayHatch)[w], 0u);
}
