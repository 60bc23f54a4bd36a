// The data streamer's export into the statistics apps: whole lists for the
// marked range, the column names of either app, refusals (duplicate
// columns, a failing store), event rows with auto numbers, the length check
// of the event columns, and names that must never run as program text.
#include "Tamsk/apps/dezizezavure/streamer_export.h"
#include "Tamsk/apps/dezizezavure/streamer_navigation.h"
#include "Tamsk/language/files/calc_file.h"
#include "tests/Tamsk/apps/dezizezavure/fake_sensor.h"
#include "tests/Tamsk/apps/dezizezavure/streamer_app_test_support.h"
#include "tests/Tamsk/system/apps/app_test_support.h"

#include "Tamsk/ui/windows/event_queue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Records ramps from a fake sensor and exports them into the statistics apps' columns. Two objects
// feed an export: the calculator app's state block holds the target app, the column of each
// quantity and its check mark, while the engine holds the traces, the marks, the point count and
// the filters. Record has to come before a range export, and the tests then change either side and
// call the export functions. Results are read back through Column, which evaluates the column's
// name as a user would, and refusals through the message box they open.
class StreamerExportTest : public StreamerAppTest {
protected:
    void SetUp() override
    {
        StreamerAppTest::SetUp();
        // The hooks are global, so one set by an earlier test would otherwise still be called
        // here.
        g_streamerHooks = TStreamerHooks();
        fake.Install();
        engine = StreamerCreate(false);
    }
    void TearDown() override
    {
        StreamerDestroy();
        fake.Uninstall();
        // One test points this global at a queue on its own stack, which is gone by now.
        g_eventQueue = nullptr;
        StreamerAppTest::TearDown();
    }
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            // The clock moves first, so that the engine's tick finds the data of these 50 ms
            // waiting.
            fake.Advance(50);
            engine->Tick();
        }
    }
    // Ramps on the first n channels (voltage sensors), recording until the
    // first trace holds at least `samples`, then stopped.
    void Record(int n, std::uint32_t samples)
    {
        for (int i = 0; i < 4; ++i)
            fake.channel[i] = {std::uint16_t(i < n ? 100 : 0), TFakeSensor::Ramp, std::uint16_t(100 * (i + 1))};
        // StartStop needs the link to have reported its sensors. The loops are bounded so that a
        // link that never gets there fails the assertion instead of hanging the test.
        for (int i = 0; i < 10 && engine->channels->state != StreamerReported; ++i)
            Tick();
        ASSERT_EQ(engine->channels->state, StreamerReported);
        ASSERT_TRUE(engine->StartStop());
        for (int i = 0; i < 2000 && engine->Held(0) < samples; ++i)
            Tick();
        ASSERT_GE(engine->Held(0), samples);
        ASSERT_TRUE(engine->StartStop());
        Tick();
        ASSERT_FALSE(engine->running);
    }
    // The reals of a list result (empty for an error).
    static std::vector<double> Column(const char16_t *name)
    {
        // The result is owned here: its numbers are copied out before it is released. An empty
        // list and an error both come back as an empty vector, so empty() does not tell them
        // apart.
        TVexaObj *value = ParseAndEval(name);
        std::vector<double> out;
        if (IsObjectOfType(value, ObjList)) {
            const auto *list = reinterpret_cast<const TListObj *>(value);
            for (int i = 0; i < list->count; ++i) {
                TBcdReal r{};
                GetRealValue(ListItems(value)[i], &r);
                out.push_back(RealToDouble(&r));
            }
        }
        ReleaseObject(value);
        return out;
    }

    TFakeSensor fake;
    TStreamerApp *engine = nullptr;
};

TEST_F(StreamerExportTest, TenPointsReplaceEachExportedColumn)
{
    Record(2, 1200);
    // Thirty old values, more than the ten exported, show whether a column is replaced as a whole
    // or merely overwritten at its start.
    Run(u"Statistics_2Var.C1:=MAKELIST(X,X,1,30)");
    Run(u"Statistics_2Var.C4:=MAKELIST(X,X,1,30)");
    engine->leftMark = 0;
    engine->rightMark = 1000;
    engine->exportRange = 1;
    StreamerSetExportSamples(*engine, 10);
    ASSERT_EQ(StreamerExportRange(app, *engine), TStreamerExport::Done);
    const std::vector<double> time = Column(u"Statistics_2Var.C1");
    const std::vector<double> ch1 = Column(u"Statistics_2Var.C2");
    const std::vector<double> ch2 = Column(u"Statistics_2Var.C3");
    ASSERT_EQ(time.size(), 10u);
    ASSERT_EQ(ch1.size(), 10u);
    ASSERT_EQ(ch2.size(), 10u);
    // Channels 3 and 4 have no sensor: their columns keep what they held.
    EXPECT_EQ(Column(u"Statistics_2Var.C4").size(), 30u);
    // Each point is timed at the middle of its interval: samples 50 .. 950.
    for (std::uint32_t k = 1; k <= 10; ++k) {
        TBcdReal t{};
        engine->SampleTime(100 * k - 50, &t);
        EXPECT_DOUBLE_EQ(time[k - 1], RealToDouble(&t)) << k;
    }
    // The ramps rise, CH 2 one hundred raw units above CH 1.
    for (std::size_t k = 1; k < 10; ++k)
        EXPECT_GT(ch1[k], ch1[k - 1]) << k;
    EXPECT_GT(ch2[0], ch1[0]);
}

TEST_F(StreamerExportTest, MarksZeroAndThousandGivePointsAtFiftyAndNineHundredFifty)
{
    Record(1, 1100);
    engine->leftMark = 1000;   // the marks may lie either way round
    engine->rightMark = 0;
    engine->exportRange = 1;
    StreamerSetExportSamples(*engine, 10);
    EXPECT_EQ(engine->exportSamples, 10u);
    // Ten points over 1000 samples give intervals of 100, and point k lies at 100 x k - 50 from
    // the lower mark, which is the right one here.
    EXPECT_EQ(StreamerExportPointSample(*engine, 1), 50u);
    EXPECT_EQ(StreamerExportPointSample(*engine, 10), 950u);
    // With the middle-sample filter, point k is the sample at its time.
    engine->exportFilter = StreamerMiddle;
    for (std::uint32_t k : {1u, 10u})
        EXPECT_EQ(StreamerExportPointRaw(*engine, 0, k, StreamerMiddle),
                  engine->Sample(0, StreamerExportPointSample(*engine, k)));
}

TEST_F(StreamerExportTest, DuplicateColumnsAreRefusedEvenWhenUnchecked)
{
    Record(1, 400);
    // A value that must survive: the refusal has to come before anything is stored.
    Run(u"Statistics_2Var.C3:={7}");
    std::uint8_t *block = Block();
    // Quantity 0 is the time and 1 is CH 1; column index 2 is C3, so both now aim at the same
    // column.
    streamer::SetColumnIndex(block, 0, 2);
    streamer::SetColumnIndex(block, 1, 2);
    // Clearing the time's check mark does not lift the clash, because the comparison covers
    // unchecked quantities too.
    streamer::SetColumnExported(block, 0, false);
    StreamerSetExportSamples(*engine, 10);
    EXPECT_EQ(StreamerExportRange(app, *engine), TStreamerExport::Duplicate);
    EXPECT_EQ(CloseMessage(), u"Duplicate columns selected!");
    EXPECT_EQ(Column(u"Statistics_2Var.C3"), (std::vector<double>{7}));
    EXPECT_FALSE(StreamerCheckColumns(app));
    EXPECT_EQ(CloseMessage(), u"Duplicate columns selected!");
    EXPECT_EQ(StreamerCheckEventExport(app), TStreamerEventCheck::Duplicate);
    EXPECT_EQ(CloseMessage(), u"Duplicate columns selected!");
}

TEST_F(StreamerExportTest, AStatistics1VarTargetTakesTheDColumns)
{
    Record(1, 400);
    streamer::StreamerSetTargetApp(app, u"Statistics 1Var");
    // Column indexes count from 0, so 0 to 8 are D1 to D9 and 9 is D0. The time moves to D0, while
    // CH 1 keeps index 1 and lands in D2.
    streamer::SetColumnIndex(Block(), 0, 9);
    EXPECT_EQ(StreamerColumnText(app, 0), u"D1");
    EXPECT_EQ(StreamerColumnTarget(app, 0), u"Statistics_1Var.D1");
    EXPECT_EQ(StreamerColumnTarget(app, 9), u"Statistics_1Var.D0");
    StreamerSetExportSamples(*engine, 12);
    ASSERT_EQ(StreamerExportRange(app, *engine), TStreamerExport::Done);
    EXPECT_EQ(Column(u"Statistics_1Var.D0").size(), 12u);
    EXPECT_EQ(Column(u"Statistics_1Var.D2").size(), 12u);
    EXPECT_TRUE(Column(u"Statistics_2Var.C1").empty());
}

TEST_F(StreamerExportTest, AMissingOrForeignTargetFallsBackToStatistics2Var)
{
    // Neither a name without an app nor an app that is not a statistics app is accepted, and the
    // name read back is the fallback's, not the one asked for.
    for (const char16_t *name : {u"No Such App", u"Function", u""}) {
        streamer::StreamerSetTargetApp(app, name);
        EXPECT_EQ(StreamerTargetApp(app), AppNumbered(AppStatistics2Var));
        EXPECT_EQ(streamer::TargetName(streamer::StateOf(app)), u"Statistics 2Var");
    }
    // The statistics apps in the app list's order: 1Var, then 2Var.
    EXPECT_EQ(StreamerStatisticsAppCount(), 2);
    streamer::StreamerSetTargetApp(app, u"Statistics 1Var");
    EXPECT_EQ(StreamerTargetIndex(app), 0);
    streamer::StreamerSetTargetApp(app, u"Statistics 2Var");
    EXPECT_EQ(StreamerTargetIndex(app), 1);
}

TEST_F(StreamerExportTest, NamesThatLookLikeProgramTextRunNothing)
{
    // A is the witness: if the first or second name below were run as text, its assignment would
    // change A to 5 or 6.
    Run(u"A:=0");
    Record(1, 400);
    StreamerSetExportSamples(*engine, 10);
    // A copy of Statistics 2Var whose name holds quotes, ";" and ":=".
    const char16_t *const names[] = {u"X\";A:=5;\"", u"Y;A:=6", u"Z:=A+7"};
    for (const char16_t *name : names) {
        const Bytes file = AppFileBytes({AppStatistics2Var, AppTableEntry(AppStatistics2Var)->version, 0, 0, 0, 0}, {});
        std::string fileName;
        // The names hold only ASCII characters, so narrowing each one loses nothing.
        for (const char16_t *c = name; *c; ++c)
            fileName += static_cast<char>(*c);
        WriteFile(fileName + ".vexaapp", file);
        CApp *copy = CApp::Load(name);
        ASSERT_NE(copy, nullptr);
        // The copy has to be in the app list before its name can be chosen as the target.
        ASSERT_TRUE(system->AppendApp(copy, system->settings.appCount));
        streamer::StreamerSetTargetApp(app, name);
        ASSERT_EQ(StreamerTargetApp(app), copy);
        // Either outcome is accepted, as the test is only about side effects; a failure must show
        // its message, which is closed before going on.
        const TStreamerExport result = StreamerExportRange(app, *engine);
        if (result == TStreamerExport::Failed) {
            EXPECT_EQ(CloseMessage(), u"Error:");
        }
        StreamerAppendRow(app, *engine, StreamerNextEntry(app));
        CloseMessage();
        EXPECT_EQ(Run(u"A"), u"0");
        EXPECT_TRUE(Column(u"Statistics_2Var.C1").empty());
    }
}

TEST_F(StreamerExportTest, AutoNumberedEventsWriteOneThenTwo)
{
    Record(1, 100);
    ASSERT_TRUE(engine->StartStop());
    Tick(3);
    ASSERT_TRUE(engine->running);
    // Asking for the next number does not use it up: the first row appended below still gets 1.
    // The number moves on only when a row is stored, so it is asked for again before each append.
    const TBcdReal first = StreamerNextEntry(app);
    EXPECT_EQ(RealToDouble(&first), 1.0);
    ASSERT_TRUE(StreamerAppendRow(app, *engine, StreamerNextEntry(app)));
    ASSERT_TRUE(StreamerAppendRow(app, *engine, StreamerNextEntry(app)));
    EXPECT_EQ(Column(u"Statistics_2Var.C1"), (std::vector<double>{1, 2}));
    EXPECT_EQ(Column(u"Statistics_2Var.C2").size(), 2u);
    // Channels without a trace add nothing.
    EXPECT_TRUE(Column(u"Statistics_2Var.C3").empty());
}

TEST_F(StreamerExportTest, UnequalEventColumnsAreClearedAndTheListGetsKeyFive)
{
    TEventQueue queue;
    g_eventQueue = &queue;
    Run(u"Statistics_2Var.C1:={1,2,3}");
    Run(u"Statistics_2Var.C2:={1,2,3}");
    // Unchecks CH 2 to CH 4, which leaves the entry column C1 and CH 1's column C2 to be compared.
    for (int r = 2; r <= 4; ++r)
        streamer::SetColumnExported(Block(), r, false);
    EXPECT_EQ(StreamerCheckEventExport(app), TStreamerEventCheck::Accept);
    // Three entries against two: the next row would no longer line up, so the user is asked first.
    Run(u"Statistics_2Var.C2:={1,2}");
    EXPECT_EQ(StreamerCheckEventExport(app), TStreamerEventCheck::AskOverwrite);
    StreamerClearEventColumns(app);
    EXPECT_TRUE(Column(u"Statistics_2Var.C1").empty());
    EXPECT_TRUE(Column(u"Statistics_2Var.C2").empty());
    // The key waits in the queue: nothing was dispatched from the answer.
    ASSERT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.Peek()->event.type, kEventKey);
    EXPECT_EQ(queue.Peek()->event.KeyCode(), 5);
    // Two empty columns have equal lengths, so the same check now passes.
    EXPECT_EQ(StreamerCheckEventExport(app), TStreamerEventCheck::Accept);
}

TEST_F(StreamerExportTest, TheStoredStateIsAppliedWhenAViewOpens)
{
    Record(1, 3000);
    std::uint8_t *block = Block();
    TBcdReal start{}, end{};
    // The view from 0.5 s to 1.5 s is 1000 ms wide: its width becomes the window, with a minimum
    // of 320 samples, and its start becomes the cursor.
    DoubleToReal(0.5, &start);
    DoubleToReal(1.5, &end);
    streamer::SetStateReal(block, streamer::OffsetViewStart, start);
    streamer::SetStateReal(block, streamer::OffsetViewEnd, end);
    // Bit 2 is the overlay, bits 3 and 4 hold the display filter and bits 5 to 7 the export
    // filter. The 7 matches no filter, so applying the state falls back to StreamerUseDisplay
    // rather than passing it on.
    block[streamer::OffsetFlagsA] = 0x04 | (2 << 3) | (7 << 5);   // overlay, minimum, an unknown export filter
    // Bit 0 is the fixed history, and the trigger edge starts at bit 1, here 2.
    block[streamer::OffsetFlagsB] = 0x01 | (2 << 1);
    StreamerApplyState(app, *engine);
    EXPECT_EQ(engine->window, std::max<std::uint32_t>(320, std::uint32_t(engine->SamplesForMs(1000))));
    EXPECT_EQ(engine->cursor, engine->SamplesForMs(500));
    EXPECT_EQ(engine->overlay, 1);
    EXPECT_EQ(engine->displayFilter, StreamerMinimum);
    EXPECT_EQ(engine->exportFilter, StreamerUseDisplay);
    EXPECT_EQ(engine->fixedHistory, 1);
    EXPECT_EQ(engine->triggerEdge, 2);
}

} // namespace
