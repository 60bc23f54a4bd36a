// The Intersections table's header: "X" and "Y", and with the definition
// key on, the relation the key shows with its definition, in turn.
#include "tests/Tamsk/apps/implicit/implicit_num_test_support.h"

#include "Tamsk/apps/implicit/implicit_num_view.h"

#include <gtest/gtest.h>

#include <string>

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
    void Shot(const char *name)
    {
        Paint();
        std::filesystem::create_directories("/tmp/h5");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string("/tmp/h5/") + name, g_desktop->pixels,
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

} // namespace
