// The Geometry app's objects read on Home and renamed in its Symbolic view,
// on a calculator started as the desktop starts one and driven by keys from
// a fresh start: the App Library, the Symb key, definitions typed on the
// empty row, Home. What Home reads is the object's present definition's
// value, whatever view was opened last; a name Home could not read back is
// refused; a name no object has reads as any app's missing variable.
#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/apps/geometry/geo_list_view.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/apps/geometry/geometry_symbolic_calculator.h"
#include "tests/Tamsk/home/process_hooks.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace geometry_home_names_journey_test {

using namespace geometry;

namespace {

constexpr int kShift = 51, kSymb = 1, kPlot = 6;

class GeometryHomeNamesJourney : public GeometrySymbolicCalculator {
protected:
    // The calculator starts with the hooks the firmware installs, as the
    // desktop's has them, whatever another test of the program left.
    void SetUp() override
    {
        TProcessHooks::Firmware().Restore();
        GeometrySymbolicCalculator::SetUp();
    }
    void TearDown() override
    {
        GeometrySymbolicCalculator::TearDown();
        m_hooks.Restore();
    }
    void Save(const std::string &name) { SaveScreenPng("geometry_home_names_journey", name); }
    // The App Library, the arrows onto Geometry, Enter, then Symb.
    void OpenSymbolicByKeys()
    {
        ASSERT_NO_FATAL_FAILURE(SelectInLibrary(AppGeometry));
        Press(kKeyEnter);
        ASSERT_NE(System().currentApp, nullptr);
        ASSERT_EQ(System().currentApp->Number(), AppGeometry);
        Press(kSymb);
        ASSERT_NE(CurrentListView(), nullptr);
    }
    // The message a commit brought up ("" for none), closed; the entry
    // left when it stayed open.
    std::string Committed()
    {
        Press(kKeyEnter);
        auto *box = dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus());
        const std::string message = box ? Narrow(box->Text()) : "";
        CloseMessages();
        if (CGeoView *view = CurrentListView(); view && view->Editing())
            Press(kKeyEsc);
        return message;
    }
    // A definition typed on the empty row after the last.
    std::string Define(const char16_t *text)
    {
        Press(kKeyDown + kShift);
        Press(kKeyEnter);
        Type(text);
        return Committed();
    }
    // Row's definition (its text column) replaced by text.
    std::string Redefine(int row, const char16_t *text)
    {
        SelectRow(row, 3);
        Press(kKeyEnter);
        ClearEntry();
        Type(text);
        return Committed();
    }
    // Row's name replaced by text.
    std::string Rename(int row, const char16_t *text)
    {
        SelectRow(row, 2);
        Press(kKeyEnter);
        ClearEntry();
        Type(text);
        return Committed();
    }
    // Shift+Up to the first row, Down to the row, Shift+Left to the check
    // box, Right to the part.
    void SelectRow(int row, int part)
    {
        Press(kKeyUp + kShift);
        for (int i = 0; i < row; ++i)
            Press(kKeyDown);
        Press(kKeyLeft + kShift);
        for (int i = 0; i < part; ++i)
            Press(kKeyRight);
    }
    // The entry line emptied as the user empties it: Backspace until
    // nothing is left.
    void ClearEntry()
    {
        for (int i = 0; i < 40; ++i)
            Press(kKeyBackspace);
    }
    // A line entered on Home: the message it brings up, closed, else the
    // answer Home shows.
    std::string OnHomeShown(const char16_t *line)
    {
        const std::string answer = OnHome(line);
        auto *box = dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus());
        const std::string message = box ? Narrow(box->Text()) : answer;
        CloseMessages();
        // The line refused stays in the entry line: Esc empties it.
        if (box)
            Press(kKeyEsc);
        return message;
    }
    std::string NameOf(int row)
    {
        const TGeoObject *o = Data().Object(row);
        return o ? o->NameUtf8() : "<none>";
    }

    const TProcessHooks m_hooks = TProcessHooks::Capture();
};

TEST_F(GeometryHomeNamesJourney, HomeReadsTheDefinitionTypedLast)
{
    ASSERT_NO_FATAL_FAILURE(OpenSymbolicByKeys());
    ASSERT_EQ(Define(u"point(1,2)"), "");
    ASSERT_EQ(Define(u"point(GA+1)"), "");
    ASSERT_EQ(NameOf(1), "GB");
    // Values computed by the Plot view.
    Press(kPlot);
    Press(kSymb);
    ASSERT_EQ(Redefine(0, u"point(3,4)"), "");
    Save("redefined.png");
    // Home, from the Symbolic view: the new point, and GB follows it.
    EXPECT_EQ(OnHomeShown(u"GA"), "point(3,4)");
    EXPECT_EQ(OnHomeShown(u"GB"), "point(4,4)");
    EXPECT_EQ(OnHomeShown(u"Geometry.GA"), "point(3,4)");
    // Another redefinition, Home left for the Symbolic view and back.
    Press(kSymb);
    ASSERT_EQ(Redefine(0, u"point(-1,5)"), "");
    EXPECT_EQ(OnHomeShown(u"GB"), "point(0,5)");
    EXPECT_EQ(OnHomeShown(u"GA"), Narrow(u"point(\u22121,5)"));
    Save("home.png");
}

TEST_F(GeometryHomeNamesJourney, ARenameHomeCouldNotReadBackIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(OpenSymbolicByKeys());
    ASSERT_EQ(Define(u"point(1,2)"), "");
    const struct {
        const char16_t *name;
        const char *message;  // "" when taken
        const char *after;    // the name then
    } cases[] = {
        {u"sin", "Error: Invalid input", "GA"},
        {u"point", "Error: Invalid input", "GA"},
        {u"IF", "Error: Invalid input", "GA"},
        {u"pi", "Error: Invalid input", "GA"},
        {u"", "Syntax", "GA"},
        {u"2A", "Syntax", "GA"},
        {u"FOO", "", "FOO"},
        {u"H", "", "H"},
        {u"GA", "", "GA"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        EXPECT_EQ(Rename(0, c.name), c.message);
        EXPECT_EQ(NameOf(0), c.after);
    }
    Save("renamed.png");
}

TEST_F(GeometryHomeNamesJourney, AMissingObjectReadsAsAnyAppsMissingVariable)
{
    ASSERT_NO_FATAL_FAILURE(OpenSymbolicByKeys());
    ASSERT_EQ(Define(u"point(1,2)"), "");
    // An app's name and a dot take only the names the app has: another
    // app's missing variable reads the same.
    const std::string missing = OnHomeShown(u"Statistics_2Var.Foo");
    EXPECT_EQ(OnHomeShown(u"Geometry.GD"), missing);
    EXPECT_EQ(OnHomeShown(u"Function.GD"), missing);
    EXPECT_EQ(OnHomeShown(u"Geometry.GA"), "point(1,2)");
    Save("missing.png");
}

} // namespace

} // namespace geometry_home_names_journey_test
