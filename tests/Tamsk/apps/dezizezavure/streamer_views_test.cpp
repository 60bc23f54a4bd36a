// The data streamer's window driven by queued keys and soft keys: the faces
// without an interface, the live meter with the scripted sensor, the Plot
// face with traces and export points, the cursor steps, the period key,
// the channel key and the export menu's point count.
#include "Tamsk/apps/dezizezavure/streamer_forms.h"
#include "Tamsk/apps/dezizezavure/streamer_navigation.h"
#include "Tamsk/apps/dezizezavure/streamer_plot.h"
#include "Tamsk/apps/dezizezavure/streamer_views.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/ui/windows/timer_table.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"
#include "tests/Tamsk/apps/dezizezavure/fake_sensor.h"
#include "tests/Tamsk/apps/dezizezavure/streamer_app_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Drives the streamer's screen with soft keys, keys and ticks, then compares labels, engine fields
// and the commands the scripted sensor received. A test sets fake.channel, calls Start and, where
// it needs a link, OpenLink; soft key 4 then starts a run and, pressed again, stops it. What a
// press causes often shows only after the next Tick, so ticks stand between presses and checks.
// The engine pointer belongs to the running app and goes stale when that app or its calculator
// ends.
class StreamerViewTest : public StreamerScreenTest {
protected:
    // The sensor is installed and its channels set before the app starts.
    void Start(bool withInterface)
    {
        // Has to come before StartStreamer, so that the app finds no interface from its first
        // tick.
        if (!withInterface)
            fake.Uninstall();
        ASSERT_NO_FATAL_FAILURE(StartStreamer());
        // Label reads through engine->plot, so a missing plot has to show up here.
        ASSERT_NE(engine->plot, nullptr);
    }
    // The folder is joined by literal concatenation, so the macro must expand to a string literal.
    void Save(const char *name) { SaveShot(LINKDESK_TEST_OUTPUT_DIR "/screens", name); }
    const std::u16string &Label(int i) const { return engine->plot->labels[i]; }
};

TEST_F(StreamerViewTest, WithoutAnInterfaceBothFacesSayStreamerNotConnected)
{
    Start(false);
    Tick();
    EXPECT_EQ(Label(0), u"Streamer not connected\u2026");
    EXPECT_EQ(SoftLabel(4), u"");
    EXPECT_EQ(SoftLabel(0), u"");
    Save("streamer_not_connected_plot.png");
    // The key has no label here, yet pressing it still answers with a message.
    SoftKey(4);
    EXPECT_EQ(CloseMessage(), u"Streamer or sensor not detected. Connect and try again.");
    // Key 11 changes from the Plot face to the live meter, which is liveScreen 1.
    Key(11);
    Tick();
    EXPECT_EQ(engine->liveScreen, 1);
    EXPECT_EQ(Label(0), u"Streamer not connected\u2026");
    EXPECT_EQ(SoftLabel(3), u"1s");
    Save("streamer_not_connected_numeric.png");
}

TEST_F(StreamerViewTest, TheMeterShowsLiveValuesAndDashesForNoValue)
{
    fake.channel[0] = {100, TFakeSensor::Constant, 3000};
    // Both channels are constant, so the expected texts do not depend on how many samples have
    // arrived.
    fake.channel[1] = {100, TFakeSensor::Constant, 4095};
    Start(true);
    Key(11);
    OpenLink();
    EXPECT_EQ(Label(0), u"Waiting to start\u2026");
    EXPECT_EQ(SoftLabel(4), u"Start");
    SoftKey(4);
    Tick(12);
    ASSERT_TRUE(engine->running);
    EXPECT_EQ(SoftLabel(4), u"Stop");
    // During the run the period key carries a bullet after its text; without an interface it reads
    // plain "1s".
    EXPECT_EQ(SoftLabel(3), u"1s\u2022");
    EXPECT_EQ(Label(0).substr(0, 5), u"CH 1 ");
    // 3000 of a voltage sensor: a value with two decimals; 4095 is no value.
    TBcdReal expected{};
    engine->SampleValue(0, 3000, &expected);
    EXPECT_EQ(engine->live[0], 3000);
    // Labels go in pairs, name then value: 0 and 1 for the first channel, 2 and 3 for the second.
    EXPECT_EQ(Label(1), StreamerValueText(*engine, 0, 3000));
    // A point third from the end leaves exactly two characters after it, as in "1.23".
    EXPECT_EQ(Label(1).substr(Label(1).size() - 3, 1), u".");
    EXPECT_EQ(Label(2).substr(0, 5), u"CH 2 ");
    EXPECT_EQ(Label(3), u"--");
    Save("streamer_meter.png");
}

TEST_F(StreamerViewTest, ThePeriodKeyCyclesOneOneAndAHalfAndAHalfSecond)
{
    Start(false);
    Key(11);
    // The period starts at 1s, so the first press gives 1.5s; the fourth press shows that the
    // cycle wraps.
    const char16_t *const labels[] = {u"1.5s", u"0.5s", u"1s", u"1.5s"};
    for (const char16_t *label : labels) {
        SoftKey(3);
        EXPECT_EQ(SoftLabel(3), label);
        // On the meter the engine's tick period has to follow the chosen period at once, without a
        // tick between.
        EXPECT_EQ(engine->tickPeriod, engine->numericPeriod);
    }
}

TEST_F(StreamerViewTest, ThePlotFaceShowsTracesThenExportPointsAndCursorSteps)
{
    fake.channel[0] = {100, TFakeSensor::Sine, 2048};
    fake.channel[1] = {100, TFakeSensor::Ramp, 500};
    Start(true);
    OpenLink();
    SoftKey(4);
    Tick(60);
    ASSERT_TRUE(engine->running);
    EXPECT_EQ(SoftLabel(0), u"Chan");
    EXPECT_EQ(SoftLabel(3), u"Scope");
    Save("streamer_plot_running.png");
    // The same key that started the run stops it; the trace menu and the x and y readout are
    // expected after the stop.
    SoftKey(4);
    Tick();
    ASSERT_FALSE(engine->running);
    EXPECT_EQ(engine->menuMode, StreamerMenuTrace);
    EXPECT_EQ(SoftLabel(2), u"Trace\u2022");
    EXPECT_EQ(Label(2).substr(0, 3), u"x: ");
    EXPECT_EQ(Label(3).substr(0, 3), u"y: ");
    // Right by 1, 5 and 20 columns (plain, shifted, shift-alpha).
    engine->cursor = 100;
    // Pairs of key and columns; the last one, key 7, goes left.
    const std::pair<int, std::uint32_t> steps[] = {{8, 1}, {59, 5}, {161, 20}, {7, 1}};
    std::uint32_t at = 100;
    for (auto [key, columns] : steps) {
        Key(key);
        // A step is counted in samples, not columns. Multiplying first keeps the precision: with
        // 1000 samples over 320 columns, 5 columns would be 5000 / 320 = 15. With fewer samples
        // than columns one column would round down to 0, so a step is at least 1.
        const std::uint32_t delta = std::max<std::uint32_t>(1, columns * engine->capacity / engine->width);
        at = key == 7 ? at - delta : at + delta;
        EXPECT_EQ(engine->cursor, at) << key;
    }
    Save("streamer_plot_cursor.png");
    // Export: the marks on the screen with 100 points, drawn instead of the trace.
    SoftKey(3);
    Tick();
    EXPECT_EQ(engine->exportSamples, 100u);
    EXPECT_EQ(Label(1), u"Export100");
    EXPECT_EQ(SoftLabel(3), u"[");
    // Turns to the menu's second page, where soft key 1 is "-" and soft key 2 is "+".
    SoftKey(5);
    engine->plotStyle = 0x03;
    StreamerSetExportSamples(*engine, 20);
    Tick();
    Save("streamer_plot_export.png");
    // "+" stops at 320 points.
    StreamerSetExportSamples(*engine, 318);
    // From 318 the presses give 319, 320, 320, 320, so two of them meet the limit.
    for (int i = 0; i < 4; ++i)
        SoftKey(2);
    EXPECT_EQ(engine->exportSamples, 320u);
    // One step down from the limit works at once: the presses beyond 320 were not saved up.
    SoftKey(1);
    EXPECT_EQ(engine->exportSamples, 319u);
}

// Export page 2: "-" and "+" held down (by a finger on the row, or by a key)
// step the points at once and again every 250 ms, stay within 10..320 and
// stop when released.
TEST_F(StreamerViewTest, HeldMinusAndPlusRepeatEvery250MsWithinTenTo320)
{
    fake.channel[0] = {100, TFakeSensor::Sine, 2048};
    Start(true);
    OpenLink();
    SoftKey(4);
    Tick(60);
    SoftKey(4);
    Tick();
    ASSERT_FALSE(engine->running);
    SoftKey(3);
    SoftKey(5);
    // Makes sure page 2 is showing before the holds begin.
    ASSERT_EQ(SoftLabel(2), u"+");
    TTimerTable timers;
    TTimerTable *const savedTimers = g_timers;
    // The timers now live in a local table that holdUntil runs by hand. The checks from here to
    // the restore are EXPECTs, because an ASSERT would return early and leave g_timers pointing at
    // a dead object.
    g_timers = &timers;
    constexpr std::uint64_t kRightHeld = std::uint64_t(1) << 8;
    // Counts expected at the press and 200, 250, 750 and 1500 ms later. From 100 with "+": 101 at
    // once, 102 at 250, 104 at 750 and 107 at 1500, six repeats in all. The starts 317 and 12 run
    // into the limits 320 and 10 during the hold.
    const struct {
        bool byFinger;
        int key;
        std::uint32_t from;
        std::uint32_t at0, at200, at250, at750, at1500;
    } cases[] = {
        {true, 2, 317, 318, 318, 319, 320, 320},
        {true, 1, 12, 11, 11, 10, 10, 10},
        {false, 2, 100, 101, 101, 102, 104, 107},
        {false, 1, 100, 99, 99, 98, 96, 93},
    };
    // Touches carry their own time, apart from the fake clock, and it only grows: the first press
    // is at 1000, its release at 3000, the next case begins at 5000.
    std::uint32_t touchTime = 1000;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.byFinger ? "finger" : "key") << " on key " << c.key);
        StreamerSetExportSamples(*engine, c.from);
        const std::uint64_t start = fake.now;
        // The time is measured from the press, not from the previous call. Steps of 50 ms land
        // exactly on the 250 ms repeats, and due timers run after each step.
        auto holdUntil = [&](std::uint64_t ms) {
            while (fake.now < start + ms) {
                fake.Advance(50);
                timers.RunDue();
            }
        };
        if (c.byFinger) {
            // Soft keys are 53 pixels apart, so key 2 is touched at x = 126 and key 1 at x = 73,
            // close to the bottom edge.
            PostTouchInput({c.key * 53 + 20, kScreenHeight - 8, 0, touchTime});
            // The touch is only queued until it is drained; the first step has to be made before
            // the count is checked.
            Drain();
        } else {
            // The key is marked as down before the press, since the repeat lasts only while it is
            // held.
            SetKeysDown(kRightHeld);
            SystemMenu()->PressKeyHeld(c.key, kRightHeld);
        }
        EXPECT_EQ(engine->exportSamples, c.at0);
        holdUntil(200);
        EXPECT_EQ(engine->exportSamples, c.at200);
        holdUntil(250);
        EXPECT_EQ(engine->exportSamples, c.at250);
        holdUntil(750);
        EXPECT_EQ(engine->exportSamples, c.at750);
        holdUntil(1500);
        EXPECT_EQ(engine->exportSamples, c.at1500);
        touchTime += 2000;
        if (c.byFinger)
            PostTouchInput({INT32_MAX, 0, 0, touchTime});
        else
            SetKeysDown(0);
        // Another 1000 ms, time for four repeats: a hold that went on from 107 would reach 111.
        holdUntil(2500);
        EXPECT_EQ(engine->exportSamples, c.at1500) << "released: no more steps";
        // The cases resting at 10 or 320 could not show a leftover repeat by their count, so the
        // timer itself is checked.
        EXPECT_EQ(g_desktop->RepeatTimer(), 0);
        touchTime += 2000;
    }
    ResetTouchInput();
    // Put back before the local table goes out of scope.
    g_timers = savedTimers;
}

TEST_F(StreamerViewTest, WithOneChannelTheChanKeyIsEmptyAndRefuses)
{
    fake.channel[0] = {100, TFakeSensor::Constant, 1000};
    Start(true);
    OpenLink();
    SoftKey(4);
    Tick(10);
    ASSERT_TRUE(engine->running);
    EXPECT_EQ(SoftLabel(0), u"");
    // An unchanged menu depth shows that the refused key opened no submenu.
    const int depth = SystemMenu()->Depth();
    SoftKey(0);
    EXPECT_EQ(SystemMenu()->Depth(), depth);
    // Channel keys of channels without a trace change nothing.
    Key(43);
    EXPECT_EQ(engine->currentChannel, 0);
}

} // namespace

namespace {

TEST(StreamerFormChecks, LengthsArePositiveAndSamplesWholeFromTenToNineHundredNinetyNine)
{
    struct TCase {
        double value;
        bool length, samples;
    };
    // 10.5 lies within the range and fails for samples only because it is not whole; 999 and 1000
    // mark the upper end, which lengths do not have at that point.
    const TCase cases[] = {
        {0, false, false}, {-1, false, false}, {0.5, true, false}, {9, true, false},
        {10, true, true},  {10.5, true, false}, {999, true, true}, {1000, true, false},
    };
    for (const TCase &c : cases) {
        const TBcdReal r = app_test::Real(c.value);
        EXPECT_EQ(StreamerLengthValid(r), c.length) << c.value;
        EXPECT_EQ(StreamerSamplesValid(r), c.samples) << c.value;
    }
}

TEST_F(StreamerViewTest, TheExperimentFormRefusesBadSamplesAndArmsARun)
{
    fake.channel[0] = {100, TFakeSensor::Constant, 1000};
    Start(true);
    OpenLink();
    ASSERT_TRUE(system->ShowAppView(6, nullptr));
    Cdialog *form = StreamerOpenForm();
    ASSERT_NE(form, nullptr);
    // Field 1 takes the samples, field 0 the length. 5 is below the minimum of ten.
    Enter(form, 1, u"5");
    EXPECT_EQ(CloseMessage(), u"Error: Invalid input");
    Enter(form, 0, u"2");
    Enter(form, 1, u"50");
    // The entries are already in the app's state block while the form is still open; the engine's
    // copies are checked after it closes.
    const std::uint8_t *block = streamer::StateOf(app);
    const TBcdReal length = streamer::StateReal(block, streamer::OffsetExperimentLength);
    const TBcdReal samples = streamer::StateReal(block, streamer::OffsetExperimentSamples);
    EXPECT_EQ(RealToDouble(&length), 2.0);
    EXPECT_EQ(RealToDouble(&samples), 50.0);
    // Closing with true arms the run: the samples go over as 50, the length 2 as 2000, a thousand
    // times the entry.
    form->Close(true);
    EXPECT_EQ(StreamerOpenForm(), nullptr);
    EXPECT_EQ(engine->experimentFlag, 1);
    EXPECT_EQ(engine->experimentSamples, 50u);
    EXPECT_EQ(engine->experimentLength, 2000u);
}

TEST_F(StreamerViewTest, LeavingTheAppStopsTheRunAndEndsTheEngine)
{
    fake.channel[0] = {100, TFakeSensor::Constant, 1000};
    Start(true);
    OpenLink();
    SoftKey(4);
    Tick(5);
    ASSERT_TRUE(engine->running);
    // Counted beforehand, so that only a stop command sent on leaving can satisfy the check below.
    const int stops = fake.CountSent(StreamerCmdStop);
    CApp *stats = nullptr;
    // The app is looked up by number, so the test does not depend on its place in the table.
    for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
        if (system->apps[i]->Number() == AppStatistics2Var)
            stats = system->apps[i];
    ASSERT_NE(stats, nullptr);
    system->StartApp(stats, true);
    // The engine has ended, so its old pointer is not read again; the fake still holds the
    // commands it was sent.
    EXPECT_EQ(g_streamerApp, nullptr);
    EXPECT_GT(fake.CountSent(StreamerCmdStop), stops);
}

// A calculator that goes away with a run going ends its run and its engine:
// the next calculator's streamer starts without the old link, samples or
// run.
TEST_F(StreamerViewTest, ACalculatorThatGoesAwayEndsItsRunAndItsEngine)
{
    fake.channel[0] = {100, TFakeSensor::Constant, 1000};
    Start(true);
    OpenLink();
    SoftKey(4);
    Tick(5);
    ASSERT_TRUE(engine->running);
    const int stops = fake.CountSent(StreamerCmdStop);
    // Destroys the calculator without first switching to another app, so the run has to be ended
    // by the teardown itself.
    system.reset();
    EXPECT_EQ(g_streamerApp, nullptr);
    EXPECT_GT(fake.CountSent(StreamerCmdStop), stops);

    // The interface unplugged meanwhile: the next calculator cannot have
    // a link, whatever the last one had.
    fake.Uninstall();
    system = NewSystem();
    system->Start(false);
    // Drops the pending setup wizard, so that it does not come up in place of the streamer.
    if (system->deferredAction == SystemStartHooks().setupWizard)
        system->deferredAction = nullptr;
    SelectSystem(system.get());
    CApp *streamerApp = nullptr;
    for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
        if (system->apps[i]->Number() == AppDeziZezavure)
            streamerApp = system->apps[i];
    ASSERT_NE(streamerApp, nullptr);
    system->StartApp(streamerApp, true);
    // The fixture's pointer still refers to the ended engine; Label and the checks below need the
    // new one.
    engine = g_streamerApp;
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(engine->running);
    EXPECT_NE(engine->channels->state, StreamerReported);
    Tick();
    EXPECT_EQ(Label(0), u"Streamer not connected\u2026");
}

} // namespace
