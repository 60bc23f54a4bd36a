/*
 * Checks the rules behind a curve's label box: the side on which it stands as the edit cursor
 * moves, the area that counts as inside it, and how a picked 15-bit colour becomes the stored
 * 24-bit value. The colour operations work on globals, because the table holds plain functions
 * that cannot capture a test's locals. The position tests need no window, only coordinates and a
 * width.
 */
#include "Tamsk/plot/tools/defn_label_box.h"
#include "tests/Tamsk/plot/curves/curve_test_fixture.h"

#include <gtest/gtest.h>

namespace {

// Indexed by curve slot, not by loaded entry.
std::uint32_t g_labelColours[10];
int g_labelColourStores = 0;

// Names and definitions come from the default table; just the colour getter and setter are
// replaced, so a test can see what was stored.
const TCurveSetOps kLabelBoxOps = {0,
                           DefaultCurveSetOps.curveName,
                           DefaultCurveSetOps.definitionText,
                           DefaultCurveSetOps.definitionObject,
                           DefaultCurveSetOps.storeDefinition,
                           [](int curve, int) { return g_labelColours[curve]; },
                           [](int curve, int, std::uint32_t colour) {
                               // Counted, so that storing an unchanged colour again would show
                               // even though the value stays the same.
                               ++g_labelColourStores;
                               g_labelColours[curve] = colour;
                           }};

using LabelBox = CurveFixture;

TEST_F(LabelBox, TheBoxMovesOutOfTheEditCursorsWay)
{
    struct Case {
        bool onLeft;
        int x, y;
        bool want;
    } const cases[] = {
        {true, 49, 10, false},   // reaches the left box: move right
        {false, 49, 10, false},  // and stays there while the cursor does
        {true, 50, 10, true},    // not near enough
        {true, 10, 27, true},    // below the box's rows
        {false, 270, 5, true},   // 50 from the right edge: back left
        {false, 271, 5, false},  // still under the right box
        {false, 10, 40, false},  // below: stays
    };
    for (const Case &c : cases)
        EXPECT_EQ(LabelBoxOnLeft(c.onLeft, c.x, c.y, 320), c.want) << c.onLeft << " " << c.x << "," << c.y;
    // The left box starts one pixel outside the window, and the right one 49 pixels before its
    // edge: 320 - 49 = 271.
    EXPECT_EQ(LabelBoxX(true, 320), -1);
    EXPECT_EQ(LabelBoxX(false, 320), 271);
    // Rows 0 to 26 belong to the box and row 27 does not; on the left, x = 50 is already past it.
    EXPECT_TRUE(IsInLabelBox(true, 0, 26, 320));
    EXPECT_FALSE(IsInLabelBox(true, 49, 27, 320));
    EXPECT_FALSE(IsInLabelBox(true, 49 + 1, 5, 320));
    EXPECT_TRUE(IsInLabelBox(false, 300, 5, 320));
}

TEST_F(LabelBox, ChoosingAPaletteColourStoresItsWidenedValue)
{
    TObjRef zero = Parse(u"X");
    TVexaObj *definition = zero.Get();
    // Static, because the function below cannot capture a local. It is assigned separately, since
    // an initialiser would run only the first time.
    static TVexaObj *s_definition;
    s_definition = definition;
    TCurveSetOps ops = kLabelBoxOps;
    ops.definitionObject = [](int, int) { return s_definition; };
    TCurveSet set;
    // Loaded entry 1 is therefore slot 5, which is why the calls pass 1 while the checks read
    // g_labelColours[5].
    ASSERT_TRUE(set.Load(&ops, 0x24));   // curves 2 and 5
    g_labelColours[5] = 0x0000FF;
    g_labelColourStores = 0;
    // The stored value has red in its low byte and blue in its third: blue 31 widens to 255 and
    // gives 0xFF0000.
    EXPECT_TRUE(ChooseCurveColour(set, 1, 31));   // palette entry 0: blue 31
    EXPECT_EQ(g_labelColours[5], 0xFF0000u);
    EXPECT_FALSE(ChooseCurveColour(set, 1, 31)) << "the same colour is not stored again";
    EXPECT_FALSE(ChooseCurveColour(set, 1, NoPickedColour));
    // Five bits widen to eight by repeating the top bits: 16 becomes 128 + 4 = 0x84 and 31 becomes
    // 0xFF, together 0x8400FF.
    EXPECT_TRUE(ChooseCurveColour(set, 1, 0x7C00 | 0x10));   // red 31, blue 16
    EXPECT_EQ(g_labelColours[5], 0x8400FFu);
    EXPECT_EQ(g_labelColourStores, 2);
    EXPECT_FALSE(ChooseCurveColour(set, 7, 31)) << "no such loaded curve";
}

} // namespace
