/*
 * Checks the scroll bar at three levels: the thumb's arithmetic alone, the pixels drawn at a given
 * place, and the bar a window gets from its own geometry. The drawing tests fill the root with a
 * paper colour first, then read whole columns back as text, so one string comparison covers both
 * what was painted and what was left alone.
 */
#include "Tamsk/ui/drawing/scroll_bar.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The paper must differ from the line colour and the theme grey, or untouched pixels would pass
// for drawn ones.
constexpr std::uint16_t kBarPaper = 0x1111, kBarLine = 0x0000;

// The bar's columns as text, one character a pixel: '.' untouched, '|'
// the line colour, '#' the thumb.
std::string Column(const Cbitmap &root, int x, int height)
{
    std::string out;
    for (int y = 0; y < height; ++y) {
        // An unexpected colour becomes '?', which no expected string contains, so it fails the
        // comparison.
        std::uint16_t p = root.Row(y)[x];
        out += p == kBarPaper ? '.' : p == kBarLine ? '|' : p == ThemeColour(kThemeGrey) ? '#' : '?';
    }
    return out;
}

int ThumbPixels(const std::string &column) { return int(std::count(column.begin(), column.end(), '#')); }

} // namespace

TEST(ScrollBar, ThumbLengthAndOffset)
{
    // In the second case the minimum length of 15 leaves 100 - 15 = 85 pixels of travel for 100 -
    // 5 = 95 first rows, and 50 x 85 / 95 is cut to 44. In the fourth, row 9 of 10 starts at 90,
    // leaving 10 pixels.
    const struct {
        int height, total, first, visible;
        int offset, length;
    } cases[] = {
        {100, 100, 0, 5, 0, 15},      // 5 pixels by proportion: at least 15
        {100, 100, 50, 5, 44, 15},    // 50 x 85 / 95
        {100, 4, 2, 2, 50, 50},       // the last rows: the thumb runs to the bottom
        {100, 10, 9, 2, 90, 10},      // beyond the last page: shorter, still to the bottom
        {10, 100, 0, 5, 0, 10},       // a bar shorter than 15 pixels: the whole bar
    };
    for (const auto &c : cases) {
        TThumb t = ThumbOf(c.height, {c.total, c.first, c.visible});
        EXPECT_EQ(t.offset, c.offset) << c.total << " " << c.first << " " << c.visible;
        EXPECT_EQ(t.length, c.length) << c.total << " " << c.first << " " << c.visible;
    }
}

TEST(ScrollBar, DrawsLinesTrackAndThumb)
{
    Cwindow root(20, 100);
    FillRoot(root, kBarPaper);
    EXPECT_FALSE(DrawScrollBar(&root, 2, 0, 100, 10, 0, 10, kBarLine)) << "all rows visible";
    EXPECT_EQ(Column(root, 2, 100), std::string(100, '.'));

    ASSERT_TRUE(DrawScrollBar(&root, 2, 0, 100, 100, 50, 5, kBarLine));
    EXPECT_EQ(Column(root, 2, 100), std::string(100, '|'));
    EXPECT_EQ(Column(root, 6, 100), std::string(100, '|'));
    // Thumb rows 44..58: caps in the middle column, a 3-pixel box between.
    std::string middle = Column(root, 4, 100), side = Column(root, 3, 100);
    EXPECT_EQ(middle, std::string(44, '|') + std::string(15, '#') + std::string(41, '|'));
    EXPECT_EQ(side, std::string(45, '|') + std::string(13, '#') + std::string(42, '|'));
    EXPECT_EQ(Column(root, 5, 100), side);
    EXPECT_EQ(Column(root, 7, 100), std::string(100, '.')) << "5 pixels wide";

    // Filling again removes the previous bar, whose thumb pixels would otherwise be counted too.
    FillRoot(root, kBarPaper);
    ASSERT_TRUE(DrawScrollBar(&root, 2, 0, 100, 100, 0, 5, kBarLine));
    EXPECT_EQ(ThumbPixels(Column(root, 4, 100)), 15) << "100 rows, 5 visible: 15, not 5";

    FillRoot(root, kBarPaper);
    ASSERT_TRUE(DrawScrollBar(&root, 2, 0, 100, 100, 100, 5, kBarLine)) << "first beyond the list";
    // The bar is still drawn, but all five columns hold only the line colour: there is no thumb.
    for (int x = 2; x < 7; ++x)
        EXPECT_EQ(Column(root, x, 100), std::string(100, '|')) << x;
}

TEST(ScrollBar, WindowBarUsesTheLeftEdgeAndTheBackground)
{
    Cwindow root(20, 60);
    FillRoot(root, kBarPaper);
    Cwindow list(&root, 10, 0, 10, 60);
    // Ten of 30 rows on 60 pixels give a thumb of 20, so row 5 is inside it and row 30 below. The
    // list starts at root column 10, which makes 12 the bar's middle column and 9 just outside.
    EXPECT_TRUE(DrawWindowScrollBar(&list, {30, 0, 10}));
    EXPECT_EQ(root.Row(30)[10], ThemeColour(kThemeBackground));
    EXPECT_EQ(root.Row(5)[12], ThemeColour(kThemeGrey)) << "the thumb at the top";
    EXPECT_EQ(root.Row(5)[9], kBarPaper);
}
