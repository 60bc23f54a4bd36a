/*
 * Checks small UI helpers: clamping an index range, scaling a real number to pixels, and setting
 * and painting labels. The first two tests run tables of inputs and wanted results. The label
 * tests build a small root window in memory and read back either the stored text or a single pixel
 * after Paint.
 */
#include "Tamsk/numbers/real/real_literal.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/ui_helpers.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <string>

// ClampRange changes both ends in place, so each case works on copies. False means that the range
// misses 0 to count - 1 altogether.
TEST(UiHelpers, ClampRange)
{
    const struct {
        int count, first, last;
        bool ok;
        int wantFirst, wantLast;
    } cases[] = {
        {5, -3, 9, true, 0, 4},
        {5, 1, 3, true, 1, 3},
        {5, 6, 9, false, 4, 9},     // both beyond: only the first is clamped
        {5, -2, -1, false, 0, -1},  // both below
        {5, 4, 5, true, 4, 4},
    };
    for (const auto &c : cases) {
        int first = c.first, last = c.last;
        EXPECT_EQ(ClampRange(c.count, first, last), c.ok) << c.first << ".." << c.last;
        EXPECT_EQ(first, c.wantFirst) << c.first << ".." << c.last;
        EXPECT_EQ(last, c.wantLast) << c.first << ".." << c.last;
    }
}

TEST(UiHelpers, ScaleRealToInt)
{
    // The result is n * (r - p) / (q - p) with the fraction dropped. On the falling scale that is
    // 100 * (0.25 - 1) / (0 - 1) = 75.
    const struct {
        const char *p, *q, *r;
        int n;
        std::int32_t want;
    } cases[] = {
        {"0", "10", "2.5", 4, 1},
        {"0", "10", "-2.5", 4, -1},            // truncated toward zero
        {"-1", "1", "0", 320, 160},
        {"1", "0", "0.25", 100, 75},           // a falling scale
        {"0", "1", "1E20", 1000, 0x7FFFFFFF},  // saturates
        {"0", "1", "-1E20", 1000, std::int32_t(0x80000000)},
        {"2", "2", "3", 10, 0x7FFFFFFF},       // no span: infinite
        {"0", "3", "1", 1, 0},
    };
    for (const auto &c : cases) {
        TBcdReal p = RealLiteral(c.p), q = RealLiteral(c.q), r = RealLiteral(c.r);
        EXPECT_EQ(ScaleRealToInt(p, q, r, c.n), c.want) << c.p << " " << c.q << " " << c.r << " " << c.n;
    }
}

TEST(UiHelpers, LabelKeepsAtMost39Characters)
{
    Cwindow root(200, 40);
    CLabel label(&root, 0, 0, 200, 20);
    std::u16string exact(39, u'x'), longer(40, u'y');
    EXPECT_TRUE(SetLabel(&label, exact.c_str()));
    EXPECT_EQ(std::u16string(label.text), exact);
    // False only reports the cut: the first 39 characters are stored all the same.
    EXPECT_FALSE(SetLabel(&label, longer.c_str()));
    EXPECT_EQ(std::u16string(label.text), longer.substr(0, 39));
    EXPECT_TRUE(SetLabel(&label, nullptr));
    EXPECT_EQ(label.text[0], 0);
    EXPECT_TRUE(SetLabelId(&label, 6));
    EXPECT_EQ(std::u16string(label.text), u"OK");
}

TEST(UiHelpers, LabelPaintsWithItsFlagsAsOptions)
{
    ASSERT_TRUE(InitFonts());
    Cwindow root(200, 40);
    FillRoot(root, 0x1234);
    CLabel label(&root, 0, 0, 200, 20);
    SetLabel(&label, u"Label");
    label.flags |= 0x4000;   // no fill
    label.Paint();
    // The label's bottom right pixel, clear of the text, shows whether the background was filled.
    EXPECT_EQ(root.Row(19)[199], 0x1234);
    label.flags &= ~0x4000u;
    label.flags |= 0x8000;   // inverted
    label.Paint();
    EXPECT_EQ(root.Row(19)[199], ThemeColour(kThemeText));
}
