// The overlay image: what it saves, draws and puts back.
#include "Tamsk/ui/drawing/framebuffer.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/ui/ui_test_support.h"

// Shows a small overlay image on a window and reads the pixels of the root bitmap beneath it. The
// tests snapshot the root first, then place, show, move, recolour or destroy the overlay, and
// compare. The window sits at (5, 5) in the root, so root coordinates are window coordinates plus
// 5.
constexpr std::uint16_t NoColourValue = 0x8000;

#include <gtest/gtest.h>

namespace {

// A 2 x 2 image: index 1 top-left, 2 bottom-right, the rest transparent.
const std::uint8_t kBytes[] = {0x01, 0x08};
// Each row is one byte with its leftmost pixel in the low two bits: 0x08 is index 0, then index 2.
const TImage2bpp kImage{2, 2, kBytes};
constexpr TFourColours kColours = MakeFourColours(NoColourValue, 0x001F, 0x7C00, NoColourValue);

class FramebufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Root and window get different colours, so a stray or wrongly restored pixel shows on
        // either side of the window's edge.
        FillRoot(root, 0x1111);
        window.Rect(0, 0, 20, 20, 0x2222, 0x2222);
    }
    Cbitmap root{40, 40};
    Cwindow window{&root, 5, 5, 20, 20};
};

} // namespace

TEST_F(FramebufferTest, ShowDrawsAndHidePutsThePixelsBack)
{
    const auto before = Snapshot(root);
    TFramebuffer overlay(&window);
    overlay.Place(3, 4, &kImage, kColours);
    overlay.Show();
    // Placed at (3, 4) in the window, the top-left pixel lands at column 8, row 9 of the root.
    EXPECT_EQ(root.Row(9)[8], 0x001F);
    EXPECT_EQ(root.Row(10)[9], 0x7C00);
    EXPECT_EQ(root.Row(9)[9], 0x2222) << "index 0 is transparent";
    overlay.Hide();
    EXPECT_EQ(FirstDifference(Snapshot(root), before, 40), "");
}

TEST_F(FramebufferTest, MovingAShownImageRestoresTheOldPlace)
{
    const auto before = Snapshot(root);
    TFramebuffer overlay(&window);
    overlay.Place(0, 0, &kImage, kColours);
    overlay.Show();
    // Placing a shown overlay moves it at once, with no Hide or Show between.
    overlay.Place(10, 10, &kImage, kColours);
    EXPECT_TRUE(overlay.Shown());
    EXPECT_EQ(root.Row(5)[5], 0x2222);
    EXPECT_EQ(root.Row(15)[15], 0x001F);
    // Recolouring also redraws at once, and the later Hide must still restore the window's pixels,
    // not the first colours.
    overlay.SetColours(MakeFourColours(NoColourValue, 0x03E0, 0x7C00, NoColourValue));
    EXPECT_EQ(root.Row(15)[15], 0x03E0);
    overlay.Hide();
    EXPECT_EQ(FirstDifference(Snapshot(root), before, 40), "");
}

TEST_F(FramebufferTest, TakeWithoutRestoreLeavesTheImageDrawn)
{
    {
        TFramebuffer overlay(&window);
        overlay.Place(1, 1, &kImage, kColours);
        overlay.Show();
        // Passing false gives the image back and ends the showing without restoring the pixels
        // beneath.
        EXPECT_EQ(overlay.Take(false), &kImage);
        EXPECT_FALSE(overlay.Shown());
    }
    // Destroying an overlay that no longer shows changes nothing.
    EXPECT_EQ(root.Row(6)[6], 0x001F);
}

TEST_F(FramebufferTest, DestroyingAShownOverlayRestores)
{
    const auto before = Snapshot(root);
    {
        TFramebuffer overlay(&window);
        // Only the top-left pixel, at (24, 24) in the root, falls inside the 20 x 20 window. No
        // Hide follows, so the restoring is left to the destructor.
        overlay.Place(19, 19, &kImage, kColours);   // partly outside the window
        overlay.Show();
    }
    EXPECT_EQ(FirstDifference(Snapshot(root), before, 40), "");
}
