// The screen view: the framed picture it shows, its border, the copied
// image, pixels given directly, and pictures that persist between images.
#include "source/desktop/screens/screen_view.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <vector>

namespace {

constexpr int kMargin = CCalcScreenView::Margin;

// Colours at insets 0-4 along the top-left diagonal.
std::vector<QRgb> FrameColours(const QImage &image)
{
    std::vector<QRgb> colours;
    for (int i = 0; i < 5; ++i)
        colours.push_back(image.pixel(i, i + 100) & 0xFFFFFF);
    return colours;
}

TEST(ScreenView, BorderWidthsDrawBlackOutlinesInsideTheWhiteMargin)
{
    desktopApplication();
    CCalcScreenView view;
    EXPECT_EQ(view.border(), 1);
    EXPECT_EQ(view.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    const QRgb w = 0xFFFFFF, b = 0;
    const struct {
        int border;
        std::vector<QRgb> frame;
        QSize copied;
    } cases[] = {
        {0, {w, w, w, w, w}, {322, 242}},
        {1, {w, w, w, b, w}, {324, 244}},
        {4, {b, b, b, b, w}, {330, 250}},
        {9, {b, b, b, b, w}, {330, 250}}, // clamped to 4
    };
    for (const auto &c : cases) {
        view.setBorder(c.border);
        EXPECT_EQ(FrameColours(view.image()), c.frame) << c.border;
        const QImage copy = view.copyImage();
        EXPECT_EQ(copy.size(), c.copied) << c.border;
        // The corner of the copy is the outermost black outline (or the
        // white pixel around the screen without a border).
        EXPECT_EQ(copy.pixel(0, 0) & 0xFFFFFF, c.border ? b : w);
    }
    // The right and bottom outlines run at the mirrored insets.
    view.setBorder(1);
    EXPECT_EQ(view.image().pixel(329 - 3, 120) & 0xFFFFFF, b);
    EXPECT_EQ(view.image().pixel(200, 249 - 3) & 0xFFFFFF, b);
    EXPECT_EQ(view.image().pixel(329 - 4, 120) & 0xFFFFFF, w);
}

TEST(ScreenView, ImagesPaintTheScreenAndModeTwelveRepaintsTheSame)
{
    desktopApplication();
    CCalcScreenView view;
    // A run of 32 white pixels, then the rest of the screen black by runs.
    std::vector<std::uint8_t> image = {0, 0x3F | 0xC0, 0xFF, 0x1F};
    std::vector<std::uint16_t> black(ScreenImagePixels, 0);
    view.showPixels(black.data());
    EXPECT_EQ(view.image().pixel(kMargin, kMargin) & 0xFFFFFF, 0u);
    view.setScreenData(image.data(), image.size());
    const QImage &shown = view.image();
    EXPECT_EQ(shown.pixel(kMargin + 31, kMargin) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(view.pixels()[31], 0x7FFF);
    EXPECT_FALSE(view.pixmap().isNull());

    const QImage before = view.image().copy();
    const std::uint8_t mode12[] = {12, 1, 2, 3};
    view.setScreenData(mode12, sizeof mode12);
    EXPECT_EQ(view.image(), before);

    // Pixels drawn elsewhere are shown without touching the view's picture.
    std::vector<std::uint16_t> blue(ScreenImagePixels, 0x001F);
    view.showPixels(blue.data());
    EXPECT_EQ(view.image().pixel(kMargin + 10, kMargin + 10) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(view.pixels()[0], 0x7FFF);
    view.setScreenData(mode12, sizeof mode12);
    EXPECT_EQ(view.image(), before) << "the view's own picture comes back";
    QDir().mkpath(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens"));
    view.image().save(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens/screen_view.png"));
}

TEST(ScreenView, IconOverTheCornerAndDoubleClick)
{
    desktopApplication();
    CCalcScreenView view;
    QPixmap red(64, 64);
    red.fill(Qt::red);
    const std::uint8_t mode12[] = {12};
    view.setScreenData(mode12, 1, QIcon(red));
    EXPECT_EQ(view.image().pixel(30, 30) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(view.makeIcon().pixmap(330, 250).toImage().pixel(30, 30) & 0xFFFFFF, 0xFF0000u);
    QSignalSpy clicked(&view, &CCalcScreenView::doubleClicked);
    QTest::mouseDClick(&view, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace
