// Draws a screen with every kind of primitive into a window tree and writes
// it as a PNG for a person to look at.
#include "Tamsk/ui/windows/desktop.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

// Nothing here checks how the drawing looks: the asserts only show that a PNG was written, and the
// picture is left to the eye.
TEST(ScreenPng, PrimitivesScreenIsWritten)
{
    CDesktop desktop(kScreenWidth, kScreenHeight);
    Cwindow popup(&desktop, 200, 120, 100, 90);
    // The view covers desktop rows 20 to 219, so the popup lies wholly inside it. The triangle's
    // right corner, at view x 230, runs under the popup's columns 200 to 299.
    Cwindow view(&desktop, 0, 20, 320, 200);   // below the popup
    view.Rect(0, 0, 320, 200, 0x7FFF, 0x7FFF);
    view.FillRectHatched(10, 10, 80, 60, 0b000011, 0x001F);
    view.Rect(100, 10, 80, 60, 0x0000, 0x7E00);
    view.FillRectAlpha(130, 30, 80, 60, 0x03E0, 128);
    // The shift by 0, 5 or 10 bits moves the red field 0x7C00 to green 0x03E0 and blue 0x001F in
    // turn.
    for (int k = 0; k < 12; ++k)
        view.DrawLine(10, 180, 10 + k * 25, 100, std::uint16_t(0x7C00 >> (k % 3 * 5)));
    view.DrawEllipse(260, 50, false, 40, 0x7C00, 0, 4096, -1);
    view.DrawArc(260, 50, 35, 25, 0x4631, 300, 2000, 200, 0x0000);
    const TPoint star[] = {{60, 110}, {75, 150}, {115, 150}, {82, 172}, {95, 195},
                           {60, 180}, {25, 195}, {38, 172}, {5, 150}, {45, 150}};
    view.DrawPolygon(star, 10, 0x7C1F, 255);
    view.FillTriangle(130, 190, 180, 110, 230, 190, 0x7C00, 0x03E0, 0x001F, 255, nullptr, 0, 0, 0);
    popup.Rect(0, 0, 100, 90, 0x0000, 0x77DE);
    // Coordinates here are in 128ths of a pixel: 5 * 128 + 64 is 5.5.
    popup.DrawLineFine(5 * 128, 5 * 128 + 64, 95 * 128, 60 * 128 + 30, 0x0000);
    std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, "ui_primitives.png");
    ASSERT_TRUE(test_support::WriteRgb555Png(path, desktop.pixels, desktop.width, desktop.height,
                                             desktop.stride));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}
