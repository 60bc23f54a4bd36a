// The Numeric view's rows: measures typed on the empty row, redefined and
// named, and their text form.
#include "tests/Tamsk/apps/geometry/geo_list_test_support.h"

#include <gtest/gtest.h>

namespace geo_numeric_view_test {

using namespace geometry;
using namespace list_test;

namespace {

// Each test starts with the points GA and GB, adds measures either straight to the data or through
// the Numeric view's entry line, and reads the result back as row text. Column 0 holds the name,
// or the definition while there is no name; column 1 holds the value and column 2 the definition.
class GeoNumericViewTest : public GeoListTest {
protected:
    void SetUp() override
    {
        GeoListTest::SetUp();
        Add("point(0,0)");
        // The distance from GA is sqrt(9+16) = 5, a whole number that the rows can be compared
        // with as exact text.
        Add("point(3,4)");
    }
};

TEST_F(GeoNumericViewTest, AnExpressionOnTheEmptyRowAddsAnUnnamedMeasure)
{
    Open(kNumeric);
    // With no measures yet, the selection can only be on the empty row, so Enter starts a new
    // entry instead of a redefinition.
    Key(kKeyEnter);
    ASSERT_TRUE(view->Editing());
    Commit(u"distance(GA,GB)");
    EXPECT_FALSE(view->Editing());
    ASSERT_EQ(data->MeasureCount(), 1);
    EXPECT_EQ(data->measures[0]->name[0], u'\0');
    EXPECT_EQ(RowText(0, 0), "distance(GA,GB)");
    EXPECT_EQ(RowText(0, 1), "5");
    EXPECT_EQ(RowText(0, 2), "distance(GA,GB)");
    EXPECT_EQ(view->rowScroll.size(), 1u);
}

TEST_F(GeoNumericViewTest, ARedefinitionIsEvaluatedAndASyntaxErrorRefused)
{
    TCasRef e(CasHandleFromText("distance(GA,GB)", false));
    data->AddMeasure(e.Get(), GeoAppend);
    Open(kNumeric);
    Key(kKeyEnter);
    EXPECT_EQ(EntryText(), u"distance(GA,GB)");
    // Enter loaded the old definition into the entry line, so it is emptied before the new one is
    // typed.
    SystemCommandLine()->Clear();
    Commit(u"distance(GA,GB)*2");
    EXPECT_EQ(RowText(0, 1), "10");
    Key(kKeyEnter);
    SystemCommandLine()->Clear();
    Commit(u"GA+*2");
    ASSERT_NE(Message(), nullptr);
    EXPECT_EQ(app_test::Narrow(Message()->Text()), "Syntax");
    MessageBoxOk();
    EXPECT_TRUE(view->Editing());
    // The refused text leaves the measure at its last good value, 5*2 = 10.
    EXPECT_EQ(RowText(0, 1), "10");
}

TEST_F(GeoNumericViewTest, TheLabelKeyNamesAMeasureForItsTextForm)
{
    TCasRef e(CasHandleFromText("distance(GA,GB)", false));
    data->AddMeasure(e.Get(), GeoAppend);
    data->measures[0]->measureFlags |= 1;
    Open(kNumeric);
    EXPECT_EQ(CopyText(), "distance(GA,GB)= 5;  // x 8000\n");
    ASSERT_EQ(app_test::Narrow(SoftLabel(2)), "Label");
    SoftKey(2);
    ASSERT_TRUE(view->Editing());
    EXPECT_EQ(EntryText(), u"");
    EXPECT_EQ(app_test::Narrow(SoftLabel(4)), "Cancel");
    Commit(u"d");
    EXPECT_FALSE(view->Editing());
    EXPECT_EQ(RowText(0, 0), "d");
    EXPECT_EQ(RowText(0, 2), "distance(GA,GB)");
    EXPECT_EQ(CopyText(), "[d] distance(GA,GB)= 5;  // x 8000\n");
    // Cancel keeps the name; an empty name clears it.
    SoftKey(2);
    EXPECT_EQ(EntryText(), u"d");
    Key(kKeyEsc);
    EXPECT_EQ(RowText(0, 0), "d");
    SoftKey(2);
    SystemCommandLine()->Clear();
    Key(kKeyEnter);
    // Without a name, column 0 falls back to the definition.
    EXPECT_EQ(RowText(0, 0), "distance(GA,GB)");
    // The empty row has nothing to name.
    Key(kKeyDown + kShift);
    SoftKey(2);
    EXPECT_FALSE(view->Editing());
}

TEST_F(GeoNumericViewTest, AnInsertedMeasureGoesBeforeItsRow)
{
    for (const char *text : {"1", "2"}) {
        TCasRef e(CasHandleFromText(text, false));
        data->AddMeasure(e.Get(), GeoAppend);
    }
    Open(kNumeric);
    Key(kKeyDown);
    // Down moved to row 1, the measure 2, so the new 3 takes index 1 and pushes 2 to index 2.
    SoftKey(3);
    Commit(u"3");
    ASSERT_EQ(data->MeasureCount(), 3);
    EXPECT_EQ((std::vector<std::string>{RowText(0, 1), RowText(1, 1), RowText(2, 1)}),
              (std::vector<std::string>{"1", "3", "2"}));
    // The scroll list keeps one entry per measure, also after an insertion in the middle.
    EXPECT_EQ(view->rowScroll.size(), 3u);
}

} // namespace

} // namespace geo_numeric_view_test
