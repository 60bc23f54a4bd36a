// The onion sketch: its layers for the loaded relations, the refused clear,
// the cursor in the overlay planes, scrolling by blocks, the pinch preview
// and the Abc key's self-check window.
#include "tests/Tamsk/plot/view/plot_view_fixture.h"

#include "Tamsk/plot/implicit/ia_report.h"
#include "Tamsk/plot/sketch/onion_sketch.h"
#include "Tamsk/plot/sketch/onion_sketch_scroll.h"
#include "Tamsk/plot/sketch/onion_sketch_stretch.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The smallest concrete onion sketch: tracing and cursor moves do nothing, so the tests drive the
// layers, cursor and scrolling directly.
class TestOnionSketch : public Grapher::ABCOnionSketch {
public:
    TestOnionSketch(Grapher *view) : ABCOnionSketch({0, 21, 320, 219}, view, 0, true) {}
    void UpdateTrace() override {}
    bool MoveCursor(int) override { return false; }
};

class OnionSketchTest : public PlotViewTest {
protected:
    // The curves are set before the view opens. The sketch is built on a plain pointer to the
    // fixture's view, so it must not outlive that view; as a local of the test it is destroyed
    // first.
    std::unique_ptr<TestOnionSketch> Open(const std::vector<std::u16string> &curves)
    {
        SetCurves(curves);
        OpenView();
        return std::make_unique<TestOnionSketch>(view.get());
    }
};

} // namespace

TEST_F(OnionSketchTest, LayersFollowTheLoadedRelationsAndClearingIsRefused)
{
    auto sketch = Open({u"X", u"X^2", u"SIN(X)"});
    ABCOnion *onion = sketch->Onion();
    ASSERT_NE(onion, nullptr);
    EXPECT_EQ(onion->RelationCount(), 3);
    EXPECT_EQ(onion->layerCols, 13);
    EXPECT_EQ(onion->GetStyle(), view->GetDecoratorStyle());
    const int flashes = Flashes();
    // The refusal shows only as one more flash.
    sketch->ClearPicture();
    EXPECT_EQ(Flashes(), flashes + 1);
    // ResetLayers only marks the picture as pending; FlushPending does the work and clears the
    // flag.
    sketch->ResetLayers();
    EXPECT_NE(sketch->flags & SketchRepaintPending, 0u);
    sketch->FlushPending();
    EXPECT_EQ(sketch->flags & SketchRepaintPending, 0u);
    // All relations undecided: every pixel shows the three colours blended.
    EXPECT_EQ(sketch->GetPixel(100, 100), sketch->Onion()->ComposeAt(100, 100));
    EXPECT_NE(sketch->GetPixel(100, 100), ThemeColour(kThemeBackground));
}

TEST_F(OnionSketchTest, TheCursorSpriteGoesIntoTheCursorPlanes)
{
    auto sketch = Open({u"X"});
    ABCOnion *onion = sketch->Onion();
    // With no relation pixel set, everything that differs from the background comes from the
    // cursor. Words counts 32-bit words, hence the 4 for memset's bytes.
    std::memset(onion->RelationPlane(0), 0, onion->LayerShape().Words() * 4);
    sketch->ShowCursor();
    const TCursorSprite &cross = CursorSprite(CursorSpriteCross);
    sketch->PlaceCursor({100, 50}, &cross);
    // Sprite colour 1 in the foreground, 2 in the background, 0 not drawn,
    // the hotspot on the point.
    const int pitch = (cross.image.width + 3) / 4;
    int foreground = 0;
    for (int row = 0; row < cross.image.height; ++row)
        for (int col = 0; col < cross.image.width; ++col) {
            // Four pixels share a byte, two bits each, lowest bits first, and rows are padded to
            // whole bytes. In a sprite 9 wide the pitch is 3, and column 5 sits in byte 1 after a
            // shift of 2.
            const int index = (cross.image.bytes[row * pitch + col / 4] >> (2 * (col % 4))) & 3;
            // Index 0 is not drawn, but the cleared plane shows the background there, so it looks
            // the same as index 2.
            const std::uint16_t want = index == 1 ? ThemeColour(kThemeText) : ThemeColour(kThemeBackground);
            foreground += index == 1;
            EXPECT_EQ(sketch->GetPixel(100 - cross.hotX + col, 50 - cross.hotY + row), want) << col << "," << row;
        }
    // Keeps the comparison above from passing with a blank sprite.
    EXPECT_GT(foreground, 4);
    EXPECT_EQ(sketch->RemoveCursor(true), &cross);
    // The square covers x 96 to 104 and y 46 to 54, centred on the point where the cursor was
    // placed.
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col)
            EXPECT_EQ(sketch->GetPixel(96 + col, 46 + row), ThemeColour(kThemeBackground));
    // A crosshair hatches the cursor layer and erases again.
    sketch->flags |= SketchVerticalLine;
    sketch->DrawCrosshair(true);
    int changed = 0;
    for (int y = 0; y < 190; ++y)
        changed += sketch->GetPixel(160, y) != ThemeColour(kThemeBackground);
    // The line is hatched, so only part of the 190 pixels in the column changes.
    EXPECT_GT(changed, 50);
    sketch->DrawCrosshair(false);
    for (int y = 0; y < 190; ++y)
        ASSERT_EQ(sketch->GetPixel(160, y), ThemeColour(kThemeBackground)) << y;
}

TEST_F(OnionSketchTest, ScrollingMovesTheLayersByBlocksAndReportsWhatCameIn)
{
    auto sketch = Open({u"X"});
    ABCOnion *onion = sketch->Onion();
    std::memset(onion->RelationPlane(0), 0, onion->LayerShape().Words() * 4);
    // Plane coordinates are window coordinates plus the layer origin.
    PlaneSetPixel(onion->RelationPlane(0), onion->LayerShape(), 100 + onion->layerOriginX, 60 + onion->layerOriginY, true);
    onion->CommitAll();
    const std::uint16_t curve = sketch->GetPixel(100, 60);
    TPoint target{160, 109};
    // 20 pixels: the margin takes it, only the origins move.
    ASSERT_TRUE(sketch->Scroll({20, 0}, target));
    EXPECT_EQ(sketch->GetPixel(120, 60), curve);
    EXPECT_EQ(sketch->lastShift.x, 0);
    EXPECT_EQ(sketch->uncoveredCount, 0);
    // 40 more: one whole block moves in.
    ASSERT_TRUE(sketch->Scroll({40, 0}, target));
    EXPECT_EQ(sketch->GetPixel(160, 60), curve);
    // The two scrolls add up to 60 pixels, taking the dot from 100 to 160. The layers moved by one
    // block of 32 and the origins carry the other 28.
    EXPECT_EQ(sketch->lastShift.x, 32);
    ASSERT_EQ(sketch->uncoveredCount, 1);
    // The picture moved right, so the uncovered strip is at the left and as wide as the shift.
    EXPECT_EQ(sketch->uncovered[0].x0, 0);
    EXPECT_EQ(sketch->uncovered[0].x1, 32);
    // A push of a whole width jumps: the layers are rebuilt.
    ASSERT_TRUE(sketch->Scroll({-400, 0}, target));
    EXPECT_NE(sketch->flags & SketchRepaintPending, 0u);
    // The strip reported by the previous scroll must not linger, since the whole picture is now
    // pending.
    EXPECT_EQ(sketch->uncoveredCount, 0);
}

TEST_F(OnionSketchTest, APinchShowsTheLayersScaledAndMarksTheSketchStretched)
{
    auto sketch = Open({u"X"});
    ABCOnion *onion = sketch->Onion();
    std::memset(onion->RelationPlane(0), 0, onion->LayerShape().Words() * 4);
    // The line runs the full height, so the vertical scaling cannot move it off the row that is
    // read.
    for (int y = 0; y < 219; ++y)
        PlaneSetPixel(onion->RelationPlane(0), onion->LayerShape(), 200 + onion->layerOriginX, y + onion->layerOriginY, true);
    onion->CommitAll();
    const std::uint16_t curve = sketch->GetPixel(200, 100);
    sketch->BeginStretch({140, 100}, {180, 100});
    ASSERT_TRUE(sketch->IsStretching());
    // Fingers twice as far apart: the picture doubles about the midpoint 160.
    EXPECT_TRUE(sketch->TrackStretch({120, 100}, {200, 100}));
    // The finger distance grows from 40 to 80, a factor of 2 about 160, so the line at 200 lands
    // on 160 + 2 * 40 = 240. Pixel 200 now shows what was at 180, which is empty.
    EXPECT_EQ(sketch->GetPixel(240, 100), curve);
    EXPECT_EQ(sketch->GetPixel(200, 100), ThemeColour(kThemeBackground));
    sketch->EndStretch();
    EXPECT_FALSE(sketch->IsStretching());
    EXPECT_NE(sketch->flags & SketchJustRescaled, 0u);
}

TEST_F(OnionSketchTest, AbcOpensTheSelfCheckWhenTheFirstCurveBeginsWith42)
{
    {
        // The inner scope destroys this sketch before the second Open calls OpenView again.
        auto sketch = Open({u"X"});
        const int flashes = Flashes();
        Key(sketch.get(), 18);
        EXPECT_EQ(dynamic_cast<CIAReport *>(desktop->Focus()), nullptr);
        EXPECT_EQ(Flashes(), flashes + 1);
    }
    auto sketch = Open({u"42+X"});
    // The sketch needs the focus first, because Esc in the report is expected to hand it back.
    desktop->SetFocus(sketch.get());
    EXPECT_TRUE(Key(sketch.get(), 18));
    auto *report = dynamic_cast<CIAReport *>(desktop->Focus());
    ASSERT_NE(report, nullptr);
    report->Paint();
    // Only the writing of the picture is checked; its content is left for viewing.
    const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, "implicit_ia_report_page0.png");
    EXPECT_TRUE(test_support::WriteRgb555Png(path, desktop->pixels, desktop->width, desktop->height, desktop->stride));
    EXPECT_TRUE(Key(report, kKeyEsc));
    EXPECT_EQ(desktop->Focus(), sketch.get());
}
