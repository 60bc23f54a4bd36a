// The headers of the tables of found points: the Intersections table's
// "X" and "Y", and with the definition key on, the relation the key shows
// with its definition, in turn; the Extrema and Inflections tables' "V1 X",
// "V1 Y" per relation, and with the key on, each relation's definition.
#include "tests/Tamsk/apps/implicit/implicit_num_test_support.h"

#include "Tamsk/apps/implicit/implicit_num_view.h"

#include <gtest/gtest.h>

#include <string>

namespace implicit_num_header_test {

using namespace implicitapp;

namespace {

class ImplicitNumHeaderTest : public ImplicitNumTest {
protected:
    std::string Header(ABCImpNumView *view, int column)
    {
        char16_t text[80] = {};
        view->GetFunctionColumnHeader(column, text, 80);
        return app_test::Narrow(text);
    }
    void Shot(const char *name, const std::string &dir = LINKDESK_TEST_OUTPUT_DIR "/screens/")
    {
        Paint();
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(test_support::WriteRgb555Png(dir + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }
};

TEST_F(ImplicitNumHeaderTest, DefinitionsOnNameEachRelationOfTheIntersectionInTurn)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2=4\""), 0);
    ASSERT_EQ(ErrorOf(u"V2:=\"(X-2)^2+Y^2=4\""), 0);
    ASSERT_EQ(ErrorOf(u"V3:=\"Y=X\""), 0);
    struct TCase {
        TPoiCode code;
        const char *first;    // shown by the first press of the key
        const char *second;   // by the second
    };
    const TCase cases[] = {
        {TPoiCode(0x801), "V1: X^2+Y^2=4", "V2: (X-2)^2+Y^2=4"},
        {TPoiCode(0x812), "V2: (X-2)^2+Y^2=4", "V3: Y=X"},
        {TPoiCode(0x820), "V3: Y=X", "V1: X^2+Y^2=4"},
    };
    for (const TCase &c : cases) {
        ABCImpNumView *view = Open(c.code);
        ASSERT_NE(dynamic_cast<CAutoNumView_Intersections *>(view), nullptr) << c.code;
        view->selectedColumn = 1;
        const char *const expected[3][2] = {{c.first, c.first}, {c.second, c.second}, {"X", "Y"}};
        EXPECT_EQ(Header(view, 0), "X");
        EXPECT_EQ(Header(view, 1), "Y");
        for (const auto &headers : expected) {
            SoftKey(4);
            EXPECT_EQ(Header(view, 0), headers[0]) << c.code;
            EXPECT_EQ(Header(view, 1), headers[1]) << c.code;
            if (c.code == 0x801 && headers[0] == c.first)
                Shot("num_intersections_defn.png");
        }
    }
}

TEST_F(ImplicitNumHeaderTest, DefinitionsOnNameEachRelationOfTheExtremaAndInflections)
{
    ASSERT_EQ(ErrorOf(u"V1:=\"X^2+Y^2=4\""), 0);
    ASSERT_EQ(ErrorOf(u"V2:=\"Y=X^3\""), 0);
    const char *const off[4] = {"V1 X", "V1 Y", "V2 X", "V2 Y"};
    const char *const on[4] = {"V1: X^2+Y^2=4", "V1: X^2+Y^2=4", "V2: Y=X^3", "V2: Y=X^3"};
    struct TCase {
        TPoiCode code;
        int column;   // the selected column (1: the first result column)
    };
    const TCase cases[] = {
        {PoiCodeHorizontalExtrema, 1},
        {PoiCodeVerticalExtrema, 4},
        {PoiCodeInflections, 3},
    };
    for (const TCase &c : cases) {
        ABCImpNumView *view = Open(c.code);
        ASSERT_NE(dynamic_cast<ABCImpNumView_XYStacks *>(view), nullptr) << c.code;
        ASSERT_EQ(view->GetFunctionColumnCount(), 4) << c.code;
        view->selectedColumn = c.column;
        // One relation per column: the first press shows it, the second
        // hides the definitions again.
        const char *const *const states[3] = {off, on, off};
        for (int press = 0; press < 3; ++press) {
            if (press)
                SoftKey(4);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Header(view, i), states[press][i]) << c.code << " press " << press << " column " << i;
            if (c.code == PoiCodeHorizontalExtrema && states[press] == on)
                Shot("num_extrema_defn.png", LINKDESK_TEST_OUTPUT_DIR "/screens/");
        }
    }
}

} // namespace

} // namespace implicit_num_header_test
