/*
 * Builds the surroundings a plot view runs in and the helpers that drive it. SetUp creates the
 * queue, timers, desktop, system and app and points the globals at them; TearDown closes the view
 * first and then takes the rest apart. Window, zoom and options are written into the app's stored
 * plot head, from which TestGrapher reads its x range. Curve texts and parsed objects sit in
 * file-level lists that the view reaches through kTestOps, so SetCurves has to come before
 * OpenView. RunFor moves the fake clock and runs the timers that fall due on the way.
 */
#include "tests/Tamsk/plot/view/plot_view_fixture.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/native/host_timers.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/ui/fake_host.h"
#include "tests/support/host_root.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

int g_flashes = 0;
// The callbacks below are lambdas without captures and cannot reach the fixture, so what they read
// or count is kept at file level.
std::vector<std::u16string> g_curveTexts;
std::vector<TObjRef> g_curveObjects;
bool (*g_savedFlash)() = nullptr;

// The ten default colours of the Function app, as 24-bit values.
constexpr std::uint32_t kColours[10] = {0x0000FF, 0xFF0000, 0x008400, 0xFFA500, 0x840084,
                                        0xFF00FF, 0x00FF00, 0x000084, 0x840000, 0xFFD600};

// A curve index past the end of the lists reads as an empty text or a null object, so the view may
// ask about more curves than the test has set. The object callback hands out a plain pointer; the
// reference stays in g_curveObjects.
const TCurveSetOps kTestOps = {
    0,
    [](int curve, int, TTextBuilder &) { (void)curve; },
    [](int curve, int) -> const char16_t * {
        return curve < int(g_curveTexts.size()) ? g_curveTexts[std::size_t(curve)].c_str() : u"";
    },
    [](int curve, int) -> TVexaObj * {
        return curve < int(g_curveObjects.size()) ? g_curveObjects[std::size_t(curve)].Get() : nullptr;
    },
    [](int, int, TVexaObj *) { return false; },
    [](int curve, int) { return kColours[curve % 10]; },
    [](int, int, std::uint32_t) {},
};

TBcdReal RealOf(double v)
{
    TBcdReal r{};
    DoubleToReal(v, &r);
    return r;
}

std::uint8_t *AppState(CApp *app) { return static_cast<std::uint8_t *>(app->GetDataForWrite()); }

} // namespace

void TestTable::Paint()
{
    Rect(0, 0, width, height, 0x7FFF, 0x7FFF);
    for (int row = 0; row < 10; ++row)
        HLine(4, width - 5, 10 + row * 20, row == 0 ? 0x001F : 0x4210, 255);
}

// The head is read again on each call, so a SetWindow made while the view is open takes effect.
TRealRange TestGrapher::GetXRange() const
{
    const TPlotAppHead head = ReadPlotAppHead();
    return {head.window.xMin, head.window.xMax};
}

// The :: is needed because the member of the same name hides the free function.
TBcdReal TestGrapher::GetXPixelWidth() const { return ::GetXPixelWidth(GetXRange()); }

void PlotViewTest::SetUp()
{
    CurveFixture::SetUp();
    InstallFakeHost();
    queue = std::make_unique<TEventQueue>();
    timers = std::make_unique<TTimerTable>();
    desktop = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
    g_eventQueue = queue.get();
    g_timers = timers.get();
    g_desktop = desktop.get();
    ResetTouchInput();
    const std::string root = TestHostRoot() + "/plot_view/" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The directory is named after the test and emptied first, so files of an earlier run cannot
    // affect this one. It becomes the host root before the system and the app are created.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    SetHostFileRoot(root);
    system = std::make_unique<CSystem>();
    std::snprintf(system->folderName, sizeof system->folderName, "%s", "Calc");
    g_system = system.get();
    app = new CApp(*AppTableEntry(AppFunction));
    app->LoadData();
    system->currentApp = app;
    SetWindow(-10, 10, -5, 5);
    SetZoom(2, 2);
    // WriteStateReal takes its position in 4-byte words, hence the division by 4. A real fills 16
    // bytes, so the y value follows 4 words later.
    WriteStateReal(AppState(app), PlotHeadBytes, int(PlotHeadTickOffset / 4), RealOf(1));
    WriteStateReal(AppState(app), PlotHeadBytes, int(PlotHeadTickOffset / 4) + 4, RealOf(1));
    SetOptions(0x003);
    app->flags = 0;
    g_flashes = 0;
    g_savedFlash = UiServices().flashSuppressed;
    // Returning true suppresses the flash; the hook that was installed before is put back in
    // TearDown.
    UiServices().flashSuppressed = [] {
        ++g_flashes;
        return true;
    };
}

void PlotViewTest::TearDown()
{
    // The view goes first, while the app, desktop, timers and curve lists it works with still
    // exist.
    CloseView();
    g_curveObjects.clear();
    g_curveTexts.clear();
    UiServices().flashSuppressed = g_savedFlash;
    // The app is a plain pointer owned by the fixture, so the system has to let go of it before it
    // is deleted.
    system->currentApp = nullptr;
    delete app;
    g_system = nullptr;
    system.reset();
    ResetTouchInput();
    g_desktop = nullptr;
    desktop.reset();
    g_timers = nullptr;
    g_eventQueue = nullptr;
    ShutdownHostTimers();
    ResetHostSource();
    SetKeysDown(0);
    SetHostFileRoot(TestHostRoot());
    CurveFixture::TearDown();
}

void PlotViewTest::SetWindow(double xMin, double xMax, double yMin, double yMax)
{
    const double values[4] = {xMin, xMax, yMin, yMax};
    // Word 4 * i is the start of the i-th real: yMin, with i = 2, lands at word 8, which is byte
    // 32.
    for (int i = 0; i < 4; ++i)
        WriteStateReal(AppState(app), PlotHeadBytes, 4 * i, RealOf(values[i]));
}

void PlotViewTest::SetZoom(double x, double y)
{
    WriteStateReal(AppState(app), PlotHeadBytes, int(PlotHeadZoomOffset / 4), RealOf(x));
    WriteStateReal(AppState(app), PlotHeadBytes, int(PlotHeadZoomOffset / 4) + 4, RealOf(y));
}

void PlotViewTest::SetOptions(std::uint32_t options)
{
    tamsk::TByteWriter out(AppState(app) + PlotHeadOptionsOffset, 4);
    out.U32LE(options);
}

void PlotViewTest::SetCurves(const std::vector<std::u16string> &texts)
{
    g_curveTexts = texts;
    g_curveObjects.clear();
    // An empty text still adds an empty reference, which keeps both lists on the same curve index.
    for (const std::u16string &text : texts)
        g_curveObjects.push_back(text.empty() ? TObjRef() : Parse(text.c_str()));
}

TestGrapher &PlotViewTest::OpenView(bool functionSketches)
{
    // The old view is closed explicitly because make_unique would otherwise build the new one
    // while the old one is still alive.
    CloseView();
    view = std::make_unique<TestGrapher>(functionSketches);
    std::uint32_t mask = 0;
    // Bit i stands for curve i: with the texts X^2, empty and 3*X the mask is 1 + 4 = 5.
    for (std::size_t i = 0; i < g_curveTexts.size(); ++i)
        if (!g_curveTexts[i].empty())
            mask |= 1u << i;
    view->LoadCurves(&kTestOps, mask);
    return *view;
}

void PlotViewTest::CloseView() { view.reset(); }

void PlotViewTest::RunFor(int ms)
{
    // Like the event loop: wait until the earliest timer is due, run it.
    const std::uint64_t end = TFakeTime::ticks + std::uint64_t(ms);
    // The bound ends the loop even if a timer keeps asking to run again at once.
    for (int guard = 0; guard < 1000000; ++guard) {
        // NextDue is a wait counted from now, negative when no timer is pending. With a 40 ms
        // timer, RunFor(100) runs it at 40 and 80 and leaves the one due at 120.
        const std::int64_t wait = timers->NextDue();
        if (wait < 0 || TFakeTime::ticks + std::uint64_t(wait) > end)
            break;
        TFakeTime::ticks += std::uint64_t(wait);
        timers->RunDue();
    }
    // The clock ends at the full time asked for, also when the last timer ran earlier or none ran.
    TFakeTime::ticks = end;
}

void PlotViewTest::PaintScreen() { desktop->PaintTree(); }

bool PlotViewTest::Key(Cwindow *window, int code)
{
    TEvent event;
    event.type = kEventKey;
    event.key = code;
    return window->OnKey(&event);
}

bool PlotViewTest::Pointer(Cwindow *window, int type, int x, int y, int a, int b)
{
    TEvent event;
    event.type = type;
    event.x = std::int16_t(x);
    event.y = std::int16_t(y);
    event.a = std::int16_t(a);
    event.b = std::int16_t(b);
    return window->OnPointer(&event, false);
}

int PlotViewTest::Flashes() { return g_flashes; }

void PlotViewTest::SavePng(const std::string &name)
{
    const std::string path = test_support::OutputPath(std::string(LINKDESK_TEST_OUTPUT_DIR) + "/plot_view", name);
    ASSERT_TRUE(test_support::WriteRgb555Png(path, desktop->pixels, desktop->width, desktop->height, desktop->stride));
}
