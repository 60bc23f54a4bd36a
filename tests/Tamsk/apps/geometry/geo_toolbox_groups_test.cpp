// The "Cmds" key of the Plot view and of the list views: the toolbox group
// table, the groups each view offers, descending into a group, Esc back one
// level, and what confirming a command does in each view.
#include "Tamsk/apps/geometry/geo_catalogue.h"
#include "Tamsk/apps/geometry/geo_tool_host.h"
#include "Tamsk/apps/geometry/geo_toolbox_groups.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "tests/Tamsk/apps/geometry/geo_list_test_support.h"
#include "tests/Tamsk/apps/geometry/geometry_plot_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace geo_toolbox_groups_test {

using namespace geometry;

namespace {

// Drives the toolbox catalogue from its group table to what a chosen command leaves behind. The
// tests open it directly in the Plot view or with the first soft key in the list views, then read
// and choose rows in whichever box has the desktop's focus. Focus is the state the helpers share:
// they look it up afresh on each call, so they follow when a group opens or Esc goes back. A
// confirmed command leaves a running tool in the Plot view and text in the edit line in the list
// views.
CChoose2 *Focused() { return dynamic_cast<CChoose2 *>(g_desktop->Focus()); }

// Joins the rows with commas, so one string comparison checks both their texts and their order.
// Without a focused choose box the answer is the empty string.
std::string Rows()
{
    std::string out;
    CChoose2 *box = Focused();
    for (int i = 0; box && i < box->Count(); ++i)
        out += (i ? "," : "") + app_test::Narrow(box->GetEntryText(i));
    return out;
}

// Chooses the focused box's row of that text (a group opens).
bool Choose(const std::string &text)
{
    // The box is fetched once, before the event. Choosing a row can close this box or move the
    // focus, so the function returns straight after sending and does not touch the pointer again.
    CChoose2 *box = Focused();
    for (int i = 0; box && i < box->Count(); ++i)
        if (app_test::Narrow(box->GetEntryText(i)) == text) {
            box->SetSelection(i);
            box->SendEvent(kChooseEventChoose, i);
            return true;
        }
    // Reached without a focused choose box or without an exact match. Callers assert on the
    // answer, so a missing row stops the test before later checks look at the wrong box.
    return false;
}

// Recognises the catalogue by the string id of its title. HasTitle comes first, so the id is read
// from a titled list only.
bool IsCatalogue(CChoose2 *box) { return box && box->Items()->HasTitle() && box->Items()->StringId() == 1873; }

// In display order. The Symbolic view offers the six groups from Point to Transform and the
// Numeric view the last three, which leaves Zoom to the Plot view.
constexpr const char *kAllGroups = "Zoom,Point,Line,Polygon,Curve,Plot,Transform,Cartesian,Measure,Tests";

} // namespace

TEST(GeoToolboxGroups, TenGroupsWithTheirStringsAndKeysEachListingItsCommands)
{
    // Listed in the table's own order, since the loop below pairs entries by index.
    const struct {
        std::uint32_t nameId;
        std::uint8_t key;
        int commands;
    } cases[] = {
        {244, 57, 7}, {260, 46, 6}, {261, 47, 9}, {263, 48, 10}, {262, 49, 9},
        {2756, 56, 7}, {264, 51, 8}, {2765, 54, 6}, {2766, 53, 7}, {2767, 52, 9},
    };
    const auto groups = GeoToolboxGroups();
    // Must be an assertion: the loop runs over the groups and indexes cases with the same g, so a
    // longer table would read past the end of the array.
    ASSERT_EQ(groups.size(), std::size(cases));
    for (std::size_t g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(groups[g].nameId, cases[g].nameId) << g;
        EXPECT_EQ(groups[g].key, cases[g].key) << g;
        int n = 0;
        // A command belongs to a group through its key alone. Each comparison adds 0 or 1, so n
        // ends as the number of commands carrying that key.
        for (const auto &command : GeoToolboxCommands())
            n += command.key == groups[g].key;
        EXPECT_EQ(n, cases[g].commands) << g;
    }
}

TEST(GeoToolboxGroups, EveryCommandIsOnceInTheCatalogueAndPlotfuncIsNot)
{
    std::set<std::u16string> rows;
    // The catalogue is a bare array without a length; a record with an empty name ends it.
    for (const TGeoToolRecord *r = GeoToolCatalogue(); r->name[0]; ++r)
        rows.insert(r->name);
    std::set<std::u16string> seen;
    for (const auto &command : GeoToolboxCommands()) {
        EXPECT_TRUE(rows.count(command.name)) << app_test::Narrow(command.name);
        // The second member of insert's result is false for a name already in the set, so a
        // command listed twice fails here even when its two entries lie in different groups.
        EXPECT_TRUE(seen.insert(command.name).second) << app_test::Narrow(command.name);
    }
    EXPECT_FALSE(seen.count(u"plotfunc"));
}

TEST_F(GeometryTest, TheCommandsMenuOffersTheNineConstructionGroupsAsCalls)
{
    const TAppVarGroup *groups = nullptr;
    EXPECT_EQ(GeoMenuQuery(app, 5, nullptr), 9);
    ASSERT_EQ(GeoMenuQuery(app, 6, &groups), 9);   // built once
    // The pointer handed out is the table that data holds. Query 7 below sets data->groups back to
    // null, so everything read through groups has to come before that call.
    ASSERT_EQ(groups, data->groups);
    std::vector<std::uint32_t> ids;
    for (int g = 0; g < 9; ++g)
        ids.push_back(groups[g].groupId);
    // The order of the toolbox table without its first entry, 244.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{260, 261, 263, 262, 2756, 264, 2765, 2766, 2767}));
    ASSERT_EQ(groups[0].count, 6u);
    const TBuiltinDesc &first = groups[0].entries[0];
    EXPECT_EQ(app_test::Narrow(first.name), "single_inter");
    EXPECT_EQ(first.handler, nullptr);
    EXPECT_EQ(first.minArgs, 1);
    EXPECT_EQ(first.maxArgs, 1);
    // An app command with a help page of its own.
    EXPECT_EQ(first.flags, BuiltinAppFunction | AppEntryHasHelp);
    EXPECT_GT(first.topic, 0u);
    EXPECT_EQ(first.owner, reinterpret_cast<const TAppHandle *>(app));
    EXPECT_EQ(app_test::Narrow(groups[8].entries[groups[8].count - 1].name), "is_perpendicular");
    // Starts at 0 so that the 1 found afterwards proves the query wrote through the pointer.
    std::uint8_t asCall = 0;
    EXPECT_EQ(GeoMenuQuery(app, 9, &asCall), 1);
    EXPECT_EQ(asCall, 1);
    EXPECT_EQ(GeoMenuQuery(app, 7, nullptr), 1);
    EXPECT_EQ(data->groups, nullptr);
    EXPECT_EQ(data->groupCount, 0);
}

// A view's fixture whose Esc key goes through the system's key dispatcher,
// as on the calculator, and whose toolbox menus close when the test ends.
template <class TViewTest>
class TCommandsTest : public TViewTest {
protected:
    // Handling one event may post another, so the queue is drained before the caller looks at the
    // focus. Members of the template base need the explicit this-> to be found.
    void EscKey()
    {
        this->queue.Post(nullptr, kEventKey, kKeyEsc);
        while (this->queue.Count() > 0)
            this->queue.DispatchPending(SystemKeyDispatcher);
    }
    // Closes the menu before the base fixture goes. The picture test relies on this, as it ends
    // with a group still open.
    void TearDown() override
    {
        toolmenu::CloseMenu();
        TViewTest::TearDown();
    }
};

class GeoPlotCmdsTest : public TCommandsTest<GeometryPlotTest> {};

TEST_F(GeoPlotCmdsTest, OffersAllTenGroupsAndEscGoesBackOneLevel)
{
    view->OpenCommandCatalog();
    ASSERT_TRUE(IsCatalogue(Focused()));
    // Kept to compare pointers after Esc: the focus must return to this same box, not to a newly
    // built one.
    CChoose2 *root = Focused();
    EXPECT_EQ(Rows(), kAllGroups);
    ASSERT_TRUE(Choose("Point"));
    EXPECT_EQ(Rows(), "single_inter,center,element,inter,midpoint,point");
    EXPECT_EQ(Focused()->Depth(), 1);
    EscKey();
    EXPECT_EQ(Focused(), root);
    ASSERT_TRUE(Choose("Tests"));
    EXPECT_EQ(Focused()->Count(), 9);
    // The first Esc leaves the Tests group, the second closes the catalogue from its top level.
    // Backing out this way must not start a tool.
    EscKey();
    EscKey();
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_EQ(view->tool, nullptr);
}

TEST_F(GeoPlotCmdsTest, ConfirmingACommandClosesTheCatalogueAndStartsItsTool)
{
    const struct {
        const char *group, *command;
    } cases[] = {{"Point", "midpoint"}, {"Curve", "circle"}, {"Measure", "distance"}, {"Tests", "is_parallel"}};
    // The view is shared by all four cases and nothing ends a tool in between, so from the second
    // case on the catalogue opens while the previous tool is still set.
    for (const auto &c : cases) {
        view->OpenCommandCatalog();
        ASSERT_TRUE(Choose(c.group)) << c.group;
        ASSERT_TRUE(Choose(c.command)) << c.command;
        EXPECT_EQ(Focused(), nullptr) << c.command;   // every level closed
        auto *tool = dynamic_cast<CMultiStageActionSequence *>(view->tool);
        ASSERT_NE(tool, nullptr) << c.command;
        EXPECT_EQ(std::string(tool->command), c.command);
    }
}

TEST_F(GeoPlotCmdsTest, PicturedWithAGroupOpen)
{
    view->OpenCommandCatalog();
    ASSERT_TRUE(Choose("Line"));
    SavePlotPng("geo_commands_catalogue.png");
}

class GeoListCmdsTest : public TCommandsTest<GeoListTest> {
protected:
    std::string SoftLabels()
    {
        std::string out;
        for (int k = 0; k < 6; ++k)
            out += (k ? "|" : "") + app_test::Narrow(SoftLabel(k));
        return out;
    }
};

TEST_F(GeoListCmdsTest, EachViewOffersItsRangeOfGroupsAndKeepsItsSoftKeys)
{
    const struct {
        int view;
        const char *groups;
    } cases[] = {
        {list_test::kSymbolic, "Point,Line,Polygon,Curve,Plot,Transform"},
        {list_test::kNumeric, "Cartesian,Measure,Tests"},
    };
    for (const auto &c : cases) {
        Open(c.view);
        // Taken before the catalogue opens, to show below that opening it leaves the labels
        // unchanged.
        const std::string keys = SoftLabels();
        SoftKey(0);
        ASSERT_TRUE(IsCatalogue(Focused())) << c.view;
        EXPECT_EQ(Rows(), c.groups);
        EXPECT_EQ(SoftLabels(), keys);
        if (c.view == list_test::kSymbolic) {
            ASSERT_TRUE(Choose("Polygon"));
            Paint();
            std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
            ASSERT_TRUE(test_support::WriteRgb555Png(LINKDESK_TEST_OUTPUT_DIR "/screens/geo_symbolic_commands.png", g_desktop->pixels,
                                                     g_desktop->width, g_desktop->height, g_desktop->stride));
            // Leaves the Polygon group, so that in both views the Esc after this block acts on the
            // top level.
            EscKey();
        }
        EscKey();
        EXPECT_EQ(Focused(), nullptr);
    }
}

TEST_F(GeoListCmdsTest, AChosenCommandIsTypedIntoTheEditedRowAsACall)
{
    Open(list_test::kSymbolic);
    SoftKey(0);
    ASSERT_TRUE(Choose("Line"));
    ASSERT_TRUE(Choose("segment"));
    EXPECT_EQ(Focused(), nullptr);
    ASSERT_TRUE(view->Editing());   // editing starts on the empty row
    EXPECT_EQ(EntryText(), u"segment()");
    // Seven letters and the opening parenthesis make 8, so the cursor stands between the
    // parentheses and the text typed next becomes the arguments.
    EXPECT_EQ(SystemCommandLine()->GetCursor(), 8);
    Type(u"point(0,0),point(1,1)");
    Key(kKeyEnter);
    EXPECT_FALSE(view->Editing());
    ASSERT_EQ(data->ObjectCount(), 1);
    EXPECT_EQ(Definition(0), "segment(vect1[point(vect1[0,0]),point(vect1[1,1])])");
}

TEST_F(GeoListCmdsTest, InTheEditingMenuTheCommandGoesInAtTheCursor)
{
    Open(list_test::kNumeric);
    Type(u"2*");
    ASSERT_TRUE(view->Editing());
    EXPECT_EQ(SoftLabel(0), u"Cmds");
    SoftKey(0);
    ASSERT_TRUE(Choose("Measure"));
    ASSERT_TRUE(Choose("radius"));
    EXPECT_EQ(EntryText(), u"2*radius()");
    // Two characters of "2*", six of "radius" and the parenthesis make 9: inside the call again,
    // with the text typed earlier kept in front.
    EXPECT_EQ(SystemCommandLine()->GetCursor(), 9);
    EXPECT_EQ(SoftLabel(0), u"Cmds");   // the editing menu stays
}

} // namespace geo_toolbox_groups_test
