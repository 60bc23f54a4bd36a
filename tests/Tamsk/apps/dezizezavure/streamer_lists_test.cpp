// The data streamer's three export lists driven by queued keys and soft
// keys from the menus that open them: rows, check marks, column and app
// choices written into the state at once, the Stats key, the refusals that
// keep a list open, and the exports their OK runs.
#include "Tamsk/apps/dezizezavure/streamer_export.h"
#include "Tamsk/apps/dezizezavure/streamer_lists.h"
#include "Tamsk/apps/dezizezavure/streamer_plot.h"
#include "Tamsk/apps/dezizezavure/streamer_views.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"
#include "tests/Tamsk/apps/dezizezavure/fake_sensor.h"
#include "tests/Tamsk/apps/dezizezavure/streamer_app_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StreamerListTest : public StreamerScreenTest {
protected:
    void SetUp() override
    {
        StreamerScreenTest::SetUp();
        fake.channel[0] = {100, TFakeSensor::Ramp, 500};
        fake.channel[1] = {100, TFakeSensor::Ramp, 900};
        ASSERT_NO_FATAL_FAILURE(StartStreamer());
        ASSERT_NO_FATAL_FAILURE(OpenLink());
    }
    void TearDown() override
    {
        StreamerCloseList();
        StreamerScreenTest::TearDown();
    }
    // Start, three seconds of ramps, Stop: the Plot face in trace mode.
    void Record()
    {
        SoftKey(4);
        Tick(60);
        ASSERT_TRUE(engine->running);
        SoftKey(4);
        Tick();
        ASSERT_FALSE(engine->running);
    }
    void Save(const char *name) { SaveShot(LINKDESK_TEST_OUTPUT_DIR "/screens", name); }
    CEQList *List()
    {
        CEQList *list = StreamerOpenedList();
        return list && g_desktop->Focus() == list ? list : nullptr;
    }
    std::vector<std::u16string> RowLabels(CEQList *list)
    {
        std::vector<std::u16string> out;
        for (int r = 0; r < list->description->rows; ++r) {
            char16_t text[32] = {};
            list->LabelText(r, 1, text, 31);
            out.emplace_back(text);
        }
        return out;
    }
    // The text the choice of a row shows.
    static std::u16string ChoiceText(CEQList *list, int row)
    {
        const TEQListCell *c = list->CellOf(2);
        const TChooseItem *items = c->choicesFn(row, 2);
        const char16_t *text = items->GetEntryText(c->getChoice(row, 2));
        return text ? text : u"";
    }
    // Moves the cursor to a row's choice or check cell.
    void GoTo(CEQList *list, int row, int cell)
    {
        while (list->row < row)
            Key(kKeyDown);
        while (list->row > row)
            Key(kKeyUp);
        while (list->cell < cell)
            Key(kKeyRight);
        while (list->cell > cell)
            Key(kKeyLeft);
        ASSERT_EQ(list->row, row);
        ASSERT_EQ(list->cell, cell);
    }
    const std::uint8_t *Block() { return streamer::StateOf(app); }
    static std::u16string Size(const char16_t *column)
    {
        return stat2_test::Run((u"SIZE(" + std::u16string(column) + u")").c_str());
    }

    static constexpr int kPlus = 50, kMinus = 45;
};

TEST_F(StreamerListTest, TheExportListRefusesDuplicatesThenExportsAndStaysInTheApp)
{
    Record();
    SoftKey(3);   // Export: page 1
    SoftKey(5);   // page 2
    SoftKey(4);   // OK
    CEQList *list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(StreamerOpenedListKind(), TStreamerList::Export);
    EXPECT_EQ(RowLabels(list), (std::vector<std::u16string>{u"App", u"Time", u"CH 1", u"CH 2", u"CH 3", u"CH 4"}));
    EXPECT_EQ(ChoiceText(list, 0), u"Statistics 2Var");
    EXPECT_EQ(ChoiceText(list, 3), u"C3");
    EXPECT_EQ(SoftLabel(2), u"Stats\u2022");
    EXPECT_EQ(SoftLabel(4), u"Cancel");
    EXPECT_EQ(SoftLabel(5), u"OK");
    // The App row has no check mark.
    EXPECT_FALSE(list->Eligible(0, 0));

    // Time onto C2, the column of CH 1: refused, the list stays.
    GoTo(list, 1, 2);
    Key(kPlus);
    EXPECT_EQ(streamer::ColumnIndex(Block(), 0), 1);
    Save("streamer_export_list.png");
    Key(kKeyEnter);
    Save("streamer_export_duplicate.png");
    EXPECT_EQ(CloseMessage(), u"Duplicate columns selected!");
    ASSERT_EQ(List(), list);
    EXPECT_EQ(Size(u"Statistics_2Var.C1"), u"0");

    // Back to C1, CH 2 unchecked, no switch after the export.
    Key(kMinus);
    GoTo(list, 3, 0);
    SoftKey(1);
    EXPECT_FALSE(streamer::ColumnExported(Block(), 2));
    SoftKey(2);
    EXPECT_EQ(SoftLabel(2), u"Stats");
    EXPECT_FALSE(Block()[streamer::OffsetFlagsA] & streamer::FlagSwitchAfterExport);
    Key(kKeyEnter);
    EXPECT_EQ(StreamerOpenedList(), nullptr);
    EXPECT_EQ(system->currentApp, app);
    EXPECT_EQ(g_desktop->Focus(), engine->plot);
    EXPECT_EQ(Size(u"Statistics_2Var.C1"), u"100");
    EXPECT_EQ(Size(u"Statistics_2Var.C2"), u"100");
    EXPECT_EQ(Size(u"Statistics_2Var.C3"), u"0");
}

TEST_F(StreamerListTest, AStatistics1VarTargetChosenInTheListTakesTheDColumnsAndIsShown)
{
    Record();
    SoftKey(3);
    SoftKey(5);
    SoftKey(4);
    CEQList *list = List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->cell, 2);
    for (int i = 0; i < 4 && streamer::TargetName(Block()) != u"Statistics 1Var"; ++i)
        Key(kPlus);
    ASSERT_EQ(streamer::TargetName(Block()), u"Statistics 1Var");
    EXPECT_EQ(ChoiceText(list, 0), u"Statistics 1Var");
    EXPECT_EQ(ChoiceText(list, 1), u"D1");
    EXPECT_EQ(ChoiceText(list, 2), u"D2");
    Save("streamer_export_list_1var.png");
    CApp *target = StreamerTargetApp(app);
    Key(kKeyEnter);
    EXPECT_EQ(StreamerOpenedList(), nullptr);
    EXPECT_EQ(system->currentApp, target);
    EXPECT_EQ(Size(u"Statistics_1Var.D1"), u"100");
    EXPECT_EQ(Size(u"Statistics_1Var.D3"), u"100");
    EXPECT_EQ(Size(u"Statistics_2Var.C1"), u"0");
}

TEST_F(StreamerListTest, TheEventListSharesTheEntryMarkAndSetsTheMethod)
{
    Key(11);
    SoftKey(1);   // Setup
    CEQList *list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(StreamerOpenedListKind(), TStreamerList::Events);
    EXPECT_EQ(RowLabels(list),
              (std::vector<std::u16string>{u"App", u"Method", u"Entry", u"CH 1", u"CH 2", u"CH 3", u"CH 4"}));
    EXPECT_EQ(ChoiceText(list, 1), u"Auto number");
    EXPECT_EQ(ChoiceText(list, 2), u"C1");
    EXPECT_EQ(SoftLabel(2), u"");
    Save("streamer_event_list.png");

    // The Method row's mark is the Entry row's.
    GoTo(list, 1, 0);
    SoftKey(1);
    EXPECT_FALSE(streamer::ColumnExported(Block(), 0));
    EXPECT_FALSE(list->CellOf(0)->checkState(2, 0));
    SoftKey(1);
    EXPECT_TRUE(list->CellOf(0)->checkState(2, 0));

    GoTo(list, 1, 2);
    const std::pair<std::u16string, bool> cycle[] = {{u"With entry", true}, {u"Auto number", false}};
    for (const auto &[text, withEntry] : cycle) {
        Key(kPlus);
        EXPECT_EQ(ChoiceText(list, 1), text);
        EXPECT_EQ(bool(Block()[streamer::OffsetFlagsA] & streamer::FlagEventWithEntry), withEntry);
    }
    Key(kKeyEnter);
    EXPECT_EQ(StreamerOpenedList(), nullptr);

    // Auto numbers through the Numeric view's Add: 1, then 2.
    SoftKey(4);
    Tick(3);
    ASSERT_TRUE(engine->running);
    SoftKey(0);
    SoftKey(0);
    EXPECT_EQ(stat2_test::Run(u"Statistics_2Var.C1"), u"{1,2}");
    EXPECT_EQ(Size(u"Statistics_2Var.C2"), u"2");
}

TEST_F(StreamerListTest, UnequalEventColumnsAreAskedAboutAndEmptiedOnYes)
{
    stat2_test::Run(u"Statistics_2Var.C1:={1,2,3}");
    stat2_test::Run(u"Statistics_2Var.C2:={4}");
    Key(11);
    SoftKey(1);
    CEQList *list = List();
    ASSERT_NE(list, nullptr);
    Key(kKeyEnter);
    auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::u16string(box->Text()), u"Data column length not equal. Overwrite data?");
    MessageBoxOk();
    Drain();
    EXPECT_EQ(Size(u"Statistics_2Var.C1"), u"0");
    EXPECT_EQ(Size(u"Statistics_2Var.C2"), u"0");
    // The posted key 5 is a view key, which the open list refuses: it stays
    // open, and now that the columns agree its OK closes it.
    ASSERT_EQ(List(), list);
    Key(kKeyEnter);
    EXPECT_EQ(StreamerOpenedList(), nullptr);
    EXPECT_EQ(g_desktop->Focus(), engine->plot);
}

// Each list refuses two equal columns (kept open with the message) and
// closes once they differ; Cancel closes it with the choices kept.
TEST_F(StreamerListTest, EveryListRefusesEqualColumnsAndCancelKeepsTheChoices)
{
    struct TCase {
        const char *name;
        int face;                      // the face key before the soft keys
        std::vector<int> softKeys;     // the keys that open the list
        TStreamerList kind;
        int channelRow;                // the row of CH 1
    };
    const TCase cases[] = {
        {"review Setup", 6, {5, 4}, TStreamerList::Capture, 2},
        {"Numeric Setup", 11, {1}, TStreamerList::Events, 3},
        {"export OK", 6, {3, 5, 4}, TStreamerList::Export, 2},
    };
    Record();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        Key(c.face);
        for (int key : c.softKeys)
            SoftKey(key);
        CEQList *list = List();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(StreamerOpenedListKind(), c.kind);
        // CH 1 onto C1, the time column's.
        GoTo(list, c.channelRow, 2);
        Key(kMinus);
        EXPECT_EQ(streamer::ColumnIndex(Block(), 1), 0);
        Key(kKeyEnter);
        EXPECT_EQ(CloseMessage(), u"Duplicate columns selected!");
        ASSERT_EQ(List(), list);
        // CH 1 onto C6: distinct again; Cancel keeps it.
        for (int i = 0; i < 5; ++i)
            Key(kPlus);
        EXPECT_EQ(streamer::ColumnIndex(Block(), 1), 5);
        SoftKey(4);
        EXPECT_EQ(StreamerOpenedList(), nullptr);
        EXPECT_EQ(streamer::ColumnIndex(Block(), 1), 5);
        streamer::SetColumnIndex(streamer::StateForWrite(app), 1, 1);
        StreamerCloseList();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// A saved Plot view state goes to Home; the list open over the view goes
// with the view.
TEST_F(StreamerListTest, ASavedPlotViewStateGoesHomeAndTakesAnOpenListAlong)
{
    const TAppViewEntry *plot = system->currentView;
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(plot->setState, nullptr);
    Key(11);
    SoftKey(1);
    ASSERT_NE(List(), nullptr);
    plot->setState(plot, 0, nullptr);
    EXPECT_TRUE(system->IsSystemView(0));
    EXPECT_EQ(StreamerOpenedList(), nullptr);
    EXPECT_EQ(engine->plot, nullptr);
}

} // namespace
