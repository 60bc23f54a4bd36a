// The Symbolic view's rows: definitions typed on the empty row or inserted,
// redefinitions, renames and their errors, the text form, and deleting an
// object with what depends on it.
#include "tests/Tamsk/apps/geometry/geo_list_test_support.h"

#include "Tamsk/apps/geometry/geo_parameters.h"

#include <gtest/gtest.h>

namespace geo_symbolic_view_test {

using namespace geometry;
using namespace list_test;

namespace {

// Drives the Symbolic view by keys, soft keys and the system command line, then checks the names,
// definitions and row texts that result. Tests add their objects before opening the view. An edit
// passes through EditCell, which opens the entry line on a cell, and then Retype, which needs that
// line open. The two numberings differ: the definition is focus part 3 but column 1 of RowText,
// and the name is part 2 but column 0.
class GeoSymbolicViewTest : public GeoListTest {
protected:
    // Opens the entry line on row r's column (2 name, 3 definition).
    void EditCell(int r, int part)
    {
        view->SelectRow(r);
        view->SetFocusPart(part);
        Key(kKeyEnter);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(view->Editing());
    }
    // Replaces the entry line's text and commits it.
    void Retype(const char16_t *text)
    {
        // The line opens holding the cell's present text, so it is emptied before the new text
        // goes in.
        SystemCommandLine()->Clear();
        Commit(text);
    }
};

TEST_F(GeoSymbolicViewTest, ADefinitionOnTheEmptyRowAddsTheNextName)
{
    Add("point(1,1)");
    Open(kSymbolic);
    // Shift with Down goes past the last object to the empty row, where a definition is appended.
    Key(kKeyDown + kShift);
    Key(kKeyEnter);
    Commit(u"circle(GA,2)");
    EXPECT_FALSE(view->Editing());
    ASSERT_EQ(data->ObjectCount(), 2);
    EXPECT_EQ(Name(1), "GB");
    EXPECT_EQ(RowText(1, 1), "circle(GA,2)");
    EXPECT_EQ(RowText(1, 0), "GB");
}

TEST_F(GeoSymbolicViewTest, TypingStartsAnEntryOnTheSelectedRow)
{
    Open(kSymbolic);
    // No Enter comes first: the typed text itself must open the line.
    Type(u"point(3,4)");
    ASSERT_TRUE(view->Editing());
    EXPECT_EQ(EntryText(), u"point(3,4)");
    Key(kKeyEnter);
    ASSERT_EQ(data->ObjectCount(), 1);
    EXPECT_EQ(Name(0), "GA");
}

TEST_F(GeoSymbolicViewTest, TheEditingKeysTypeObjectNamesAndTheVariables)
{
    Add("point(1,1)");
    Add("point(2,2)");
    Open(kSymbolic);
    Key(kKeyDown + kShift);
    Key(kKeyEnter);
    EXPECT_EQ(app_test::Narrow(SoftLabel(1)), "Vars");
    SoftKey(1);
    CChoose2 *box = Box();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Count(), 2);
    EXPECT_EQ(app_test::Narrow(box->GetEntryText(1)), "GB");
    box->SendEvent(kChooseEventChoose, 1);
    SoftKey(2);
    // The name chosen in the box and the x of soft key 2 join at the cursor.
    EXPECT_EQ(EntryText(), u"GBx");
    SoftKey(4);
    // Soft key 4 closes the line without committing it, so no object is added.
    EXPECT_FALSE(view->Editing());
    EXPECT_EQ(data->ObjectCount(), 2);
}

TEST_F(GeoSymbolicViewTest, InsertPlacesTheNewObjectBeforeItsRow)
{
    Add("point(1,1)");
    Add("point(2,2)");
    Open(kSymbolic);
    // Down moves from GA to GB, so the insertion lands at index 1.
    Key(kKeyDown);
    SoftKey(3);
    ASSERT_TRUE(view->Editing());
    EXPECT_TRUE(view->inserting);
    Commit(u"point(5,5)");
    ASSERT_EQ(data->ObjectCount(), 3);
    // The new object takes the next free name, GC, although it stands second; names do not follow
    // the row order.
    EXPECT_EQ((std::vector<std::string>{Name(0), Name(1), Name(2)}), (std::vector<std::string>{"GA", "GC", "GB"}));
    EXPECT_EQ(RowText(1, 1), "point(5,5)");
}

TEST_F(GeoSymbolicViewTest, ARedefinitionKeepsTheParameterRange)
{
    Add("point(0,0)");
    Add("point(4,0)");
    const int e = Add("element(segment(GA,GB),0.5)");
    TGeoObject &o = *data->Object(e);
    // The range is set on the object because the definition's text does not carry it.
    o.paramMin = 0.25;
    o.paramMax = 0.75;
    Open(kSymbolic);
    EditCell(e, 3);
    EXPECT_EQ(app_test::Narrow(EntryText()), RowText(e, 1));
    Retype(u"element(segment(GA,GB),0.3)");
    EXPECT_FALSE(view->Editing());
    EXPECT_NE(Definition(e).find("0.3"), std::string::npos);
    // The reference o was taken before the edit, so these reads rely on a redefinition keeping the
    // same object in place.
    EXPECT_DOUBLE_EQ(o.paramMin, 0.25);
    EXPECT_DOUBLE_EQ(o.paramMax, 0.75);
}

TEST_F(GeoSymbolicViewTest, RefusedTextsKeepTheEntryOpenAtTheError)
{
    Add("point(1,1)");
    Add("point(2,2)");
    struct TCase {
        int part;
        const char16_t *text;
        const char *message;
        int cursor;
    };
    // A cursor of -1 leaves the position unchecked. Elsewhere it is the index of the offending
    // character: 2 for the * in "1+*2", 3 for the dot in "App.GX".
    const TCase cases[] = {
        {3, u"circle(GA,2)+", "Syntax", -1},
        {3, u"1+*2", "Syntax", 2},
        {2, u"GA", "Name already in use", 0},
        {2, u"G B", "Syntax", 1},
        {2, u"3D", "Syntax", 0},
        {2, u"App.GX", "Syntax", 3},
        {2, u"", "Syntax", 0},
    };
    Open(kSymbolic);
    for (const TCase &c : cases) {
        const std::string before = Definition(1);
        EditCell(1, c.part);
        Retype(c.text);
        ASSERT_NE(Message(), nullptr) << app_test::Narrow(c.text);
        EXPECT_EQ(app_test::Narrow(Message()->Text()), c.message) << app_test::Narrow(c.text);
        MessageBoxOk();
        EXPECT_TRUE(view->Editing());
        if (c.cursor >= 0) {
            EXPECT_EQ(SystemCommandLine()->GetCursor(), c.cursor) << app_test::Narrow(c.text);
        }
        EXPECT_EQ(Name(1), "GB");
        EXPECT_EQ(Definition(1), before);
        EXPECT_EQ(data->ObjectCount(), 2);
        // Esc drops the refused text, so that the next case can open its own line.
        Key(kKeyEsc);
        EXPECT_FALSE(view->Editing());
    }
}

TEST_F(GeoSymbolicViewTest, ARenameLeavesTheDefinitionsThatNamedTheObject)
{
    Add("point(0,0)");
    Add("point(4,0)");
    const int s = Add("segment(GA,GB)");
    const std::string segment = Definition(s);
    Open(kSymbolic);
    EditCell(1, 2);
    EXPECT_EQ(EntryText(), u"GB");
    Retype(u"H");
    EXPECT_FALSE(view->Editing());
    EXPECT_EQ(Name(1), "H");
    EXPECT_EQ(Definition(s), segment);
    // The segment's row still says GB, though no object has that name now.
    EXPECT_NE(RowText(s, 1).find("GB"), std::string::npos);
    // The same name again changes nothing; a long name keeps 31 units.
    EditCell(1, 2);
    Retype(u"H");
    EXPECT_EQ(Name(1), "H");
    EditCell(1, 2);
    Retype(u"abcdefghijklmnopqrstuvwxyz0123456789");
    // 26 letters and the digits 0 to 4 make 31; the last five digits are cut.
    EXPECT_EQ(Name(1), "abcdefghijklmnopqrstuvwxyz01234");
}

TEST_F(GeoSymbolicViewTest, TheTextFormListsNameDefinitionShownMarkAndColour)
{
    Add("point(1,2)");
    Add("point(4,0)");
    // Bit 0 is the shown mark: with it cleared, GB's line has a space where the others have x.
    data->Object(1)->displayFlags &= static_cast<std::uint8_t>(~1u);
    data->Object(1)->colour = 0x7C00;
    Add("point(0,0)");
    data->Object(2)->colour = 0x001F;
    Open(kSymbolic);
    // Colours print as lower-case hex without leading zeros, so 0x001F gives 1f.
    EXPECT_EQ(CopyText(), "GA:= point(1,2);  // x 8000\n"
                          "GB:= point(4,0);  //   7c00\n"
                          "GC:= point(0,0);  // x 1f\n");
}

TEST_F(GeoSymbolicViewTest, TheDeleteListChecksAndUnchecksDependents)
{
    Add("point(0,0)");
    Add("point(4,0)");
    Add("segment(GA,GB)");
    Add("midpoint(GA,GB)");
    Open(kSymbolic);
    Key(kKeyBackspace);
    CChoose2 *box = Box();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Count(), 3);
    // The letters skip B, because GB does not depend on GA and is not offered.
    EXPECT_EQ(app_test::Narrow(box->GetEntryText(0)).substr(0, 3), "A: ");
    EXPECT_EQ(app_test::Narrow(box->GetEntryText(1)).substr(0, 3), "C: ");
    EXPECT_EQ(app_test::Narrow(box->GetEntryText(2)).substr(0, 3), "D: ");
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(box->IsRowChecked(r)) << r;
    // Keeping the segment keeps the point it is made of.
    box->SendEvent(kChooseEventToggleCheck, 1);
    EXPECT_FALSE(box->IsRowChecked(1));
    EXPECT_FALSE(box->IsRowChecked(0));
    // The midpoint is made from the points, not the segment, so it stays checked.
    EXPECT_TRUE(box->IsRowChecked(2));
    // Deleting the point again takes what depends on it.
    box->SendEvent(kChooseEventToggleCheck, 0);
    EXPECT_TRUE(box->IsRowChecked(1));
    EXPECT_TRUE(box->IsRowChecked(2));
    box->SendEvent(kChooseEventToggleCheck, 1);
    // Choosing deletes the checked rows, not the row passed: GA, at row 0, is unchecked again with
    // the segment, so only the midpoint goes.
    box->SendEvent(kChooseEventChoose, 0);
    ASSERT_EQ(data->ObjectCount(), 3);
    EXPECT_EQ((std::vector<std::string>{Name(0), Name(1), Name(2)}), (std::vector<std::string>{"GA", "GB", "GC"}));
    EXPECT_EQ(g_desktop->Focus(), view);
    // An object nothing depends on goes at once.
    Key(kKeyDown + kShift);
    // Up from the empty row reaches the last object, the segment GC.
    Key(kKeyUp);
    Key(kKeyBackspace);
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(data->ObjectCount(), 2);
}

} // namespace

} // namespace geo_symbolic_view_test
