// Charts of a sheet: the list's naming and limits, texts that end within
// their fields, the value axis (a zero-width range is widened before the
// step, non-finite values stay out), charts through the app file, and the
// chart window: an error source shows "Not enough data", a flat or infinite
// source paints within a watchdog, a pie of zeros draws nothing.
#include "tests/Tamsk/apps/sheet_test_support.h"

#include "tests/Tamsk/apps/app_screen_test_support.h"

#include "Tamsk/apps/spreadsheet/sheet_chart_data.h"
#include "Tamsk/apps/spreadsheet/sheet_chart_list.h"
#include "Tamsk/apps/spreadsheet/sheet_chart_window.h"
#include "Tamsk/apps/spreadsheet/sheet_state_file.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/system/apps/app_test_support.h"
#include "tests/support/png_writer.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <limits>
#include <string>

namespace sheet_chart_test {

namespace {

using namespace spreadsheet;

// ReadChart fills a local copy, and the returned string runs up to the first zero unit of its
// name, so the name must come back terminated whatever bytes the sheet stores.
std::u16string NameOf(const TSheetAppData &sheet, int i)
{
    TSheetChart chart;
    EXPECT_TRUE(ReadChart(sheet, i, &chart));
    return chart.name;
}

// Fixture that owns at most one chart window and one app loaded from a saved file. Window() and
// Load() replace their object on each call, so a pointer obtained from an earlier call is dead
// after the next one.
class SheetChartTest : public SheetTest {
protected:
    // The window and the loaded copy go first, while the system that the base fixture takes down
    // still exists. Either may be null, which delete accepts.
    void TearDown() override
    {
        delete window;
        delete copy;
        SheetTest::TearDown();
    }
    // The parsed object goes straight into a chart, or the caller brackets its use with HoldObject
    // and DropObjectRef. The result of SelectionReference() is different: the tests drop it
    // without holding it first.
    TVexaObj *Source(const char16_t *text) { return ParseText(text, nullptr); }
    // A chart window over the screen for a chart with source and kind.
    CSSPlot *Window(const char16_t *source, std::int32_t kind, std::int32_t subtype = 0)
    {
        delete window;
        window = nullptr;
        // Chart 0 is made once and then reused, so a loop over many sources never nears the chart
        // limit. Writing a whole default chart over it clears what the previous call left, and a
        // null source removes the old one.
        if (sheet->chartCount == 0)
            NewChart(*sheet, 0, nullptr);
        TSheetChart chart = DefaultChart();
        chart.kind = kind;
        chart.subtype = subtype;
        WriteChart(*sheet, 0, chart);
        SetChartSource(*sheet, 0, source ? Source(source) : nullptr);
        SetCurrentChartIndex(*sheet, 0, 0);
        // Constructed last, when the chart, its source and the current index are already in place.
        window = new CSSPlot(0, 0, 320, 219, 0);
        return window;
    }
    // Paints within a watchdog; false when painting did not end.
    bool PaintWithin(std::chrono::seconds limit)
    {
        // The async policy forces a real thread; a deferred task would not start until someone
        // asked for its result, and the wait would measure nothing. The test thread only waits
        // meanwhile, so it doesn't touch the window or the desktop during the paint.
        auto done = std::async(std::launch::async, [this] { window->Paint(); });
        if (done.wait_for(limit) == std::future_status::ready)
            return true;
        ADD_FAILURE() << "painting did not end";
        // A return from here would hang, because the destructor of a future made by std::async
        // blocks until its task ends. Leaving the process is the only way past a paint that loops,
        // so a timeout also ends the tests that would follow.
        std::quick_exit(1);
    }
    int CountColour(std::uint16_t colour)
    {
        int n = 0;
        int ox = 0, oy = 0;
        // Turns the window's origin into desktop coordinates, since the pixels are read from the
        // desktop. The window must therefore be painted before counting. At a height of 219 the
        // rows counted are 20 to 198.
        window->ToScreen(ox, oy);
        // Between the title bar and the status text.
        for (int y = 20; y < window->height - 20; ++y)
            for (int x = 0; x < window->width; ++x)
                n += g_desktop->GetPixelAt(ox + x, oy + y) == colour;
        return n;
    }
    // Writes the whole desktop as it stands and paints nothing itself, so call it after
    // PaintWithin().
    void SavePng(const char *name)
    {
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels, g_desktop->width,
                                                 g_desktop->height, g_desktop->stride));
    }
    Bytes Saved()
    {
        // The tests change the sheet's data directly through its pointer, so the state is marked
        // as changed by hand before saving.
        app->flags |= AppFlagStateChanged;
        app->Save();
        return FileBytes("&Spreadsheet.vexaapp");
    }
    // Stores the bytes under a second name, so the loaded app stands beside the original and the
    // two can be compared. The returned sheet belongs to copy and lasts until the next Load() or
    // TearDown(); null means that the load failed.
    TSheetAppData *Load(const Bytes &file)
    {
        delete copy;
        WriteFile("Copy.vexaapp", file);
        copy = CApp::Load(u"Copy");
        return copy ? SheetOf(copy) : nullptr;
    }

    CSSPlot *window = nullptr;
    CApp *copy = nullptr;
};

TEST_F(SheetChartTest, NewChartsAreNamedUniquelyAndLimitedToTwenty)
{
    EXPECT_EQ(NewChart(*sheet, 0, nullptr), 0);
    EXPECT_EQ(NewChart(*sheet, 1, nullptr), 1);
    EXPECT_EQ(NewChart(*sheet, 2, nullptr), 2);
    EXPECT_EQ(NameOf(*sheet, 0), u"No Name");
    EXPECT_EQ(NameOf(*sheet, 1), u"No Name 0");
    EXPECT_EQ(NameOf(*sheet, 2), u"No Name 1");
    // Inserting at 0 shifts the existing charts each time, so uniqueness can't depend on a chart's
    // position. The assertion also ends the loop if an insertion is refused while CanAddChart()
    // still says yes.
    while (CanAddChart(*sheet))
        ASSERT_GE(NewChart(*sheet, 0, nullptr), 0);
    EXPECT_EQ(sheet->chartCount, 20);
    EXPECT_EQ(NewChart(*sheet, 0, nullptr), -1);
    EXPECT_EQ(sheet->chartCount, 20);
    for (int i = 0; i < 20; ++i)
        for (int j = i + 1; j < 20; ++j)
            EXPECT_NE(NameOf(*sheet, i), NameOf(*sheet, j)) << i << " " << j;
}

TEST_F(SheetChartTest, DeletingTheOnlyChartLeavesTheDefault)
{
    // Source, kind and name are all made different from the defaults, so that each check after the
    // deletion can tell a reset chart from one left alone.
    NewChart(*sheet, 0, Source(u"{1,2}"));
    TSheetChart chart;
    ReadChart(*sheet, 0, &chart);
    chart.kind = ChartPie;
    // Four letters and the terminator, at two bytes each, make 10 bytes.
    std::memcpy(chart.name, u"Mine", 10);
    WriteChart(*sheet, 0, chart);
    DeleteChart(*sheet, 0);
    EXPECT_EQ(sheet->chartCount, 1);
    ReadChart(*sheet, 0, &chart);
    EXPECT_EQ(std::u16string(chart.name), u"No Name");
    EXPECT_EQ(chart.kind, ChartBars);
    EXPECT_EQ(ChartSource(*sheet, 0), nullptr);
}

TEST_F(SheetChartTest, NamesEndWithinTheirField)
{
    NewChart(*sheet, 0, nullptr);
    TSheetChart chart = DefaultChart();
    for (char16_t &c : chart.name)
        c = u'n';   // no terminator at all
    WriteChart(*sheet, 0, chart);
    // The name field has 32 units, the last kept for the terminator, so 31 letters survive.
    EXPECT_EQ(NameOf(*sheet, 0).size(), 31u);
    // Stored bytes without any terminator read the same way.
    std::memset(sheet->charts, 'a', 192);
    // These bytes were set without WriteChart(), so here the reading side has to stop by itself.
    // Two bytes of 0x61 form one unit, 0x6161.
    EXPECT_EQ(NameOf(*sheet, 0), std::u16string(31, u'\u6161'));
    const Bytes file = Saved();
    TSheetAppData *restored = Load(file);
    ASSERT_NE(restored, nullptr);
    const auto *bytes = static_cast<const std::uint8_t *>(restored->charts);
    // The 192 bytes are three texts of 64 bytes. The last unit of each starts at byte 62, 126 or
    // 190, and both of its bytes must be zero after a save and load.
    for (int end : {62, 126, 190})
        EXPECT_EQ(bytes[end] | bytes[end + 1], 0) << end;
}

TEST_F(SheetChartTest, ChartsRoundTripThroughTheAppFile)
{
    sheet->selectionActive = 1;
    // Rows and columns count from 1 here: rows 1 to 4 and columns 1 to 2 are the A1:B4 expected
    // after loading.
    sheet->anchorRow = 1, sheet->anchorColumn = 1, sheet->cornerRow = 4, sheet->cornerColumn = 2;
    TVexaObj *range = sheet->SelectionReference();
    ASSERT_EQ(NewChart(*sheet, 0, range), 0);
    // The chart keeps the range alive by itself; the reference dropped here is the test's own.
    DropObjectRef(range);
    ASSERT_EQ(NewChart(*sheet, 1, Source(u"{3,1,2}")), 1);
    TSheetChart chart;
    ReadChart(*sheet, 1, &chart);
    chart.kind = ChartScatter;
    chart.subtype = ChartPointsAndLines;
    chart.colours[2] = 0x1234;
    std::memcpy(chart.xLabel, u"Time", 10);
    WriteChart(*sheet, 1, chart);
    sheet->currentChart = 1;

    TSheetAppData *restored = Load(Saved());
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->chartCount, 2);
    EXPECT_EQ(restored->currentChart, 1);
    TSheetChart back;
    ASSERT_TRUE(ReadChart(*restored, 1, &back));
    EXPECT_EQ(std::u16string(back.name), u"No Name 0");
    EXPECT_EQ(std::u16string(back.xLabel), u"Time");
    EXPECT_EQ(back.kind, ChartScatter);
    EXPECT_EQ(back.subtype, ChartPointsAndLines);
    EXPECT_EQ(back.colours[2], 0x1234);
    EXPECT_EQ(Show(ChartSource(*restored, 0)), u"A1:B4");
    EXPECT_EQ(Show(ChartSource(*restored, 1)), u"{3,1,2}");
}

TEST_F(SheetChartTest, TheValueAxisIsReadable)
{
    struct TCase {
        double lo, hi;
        double minimum, maximum, step;
    };
    // The lower end moves down to a multiple of the step while the upper end stays as given: -3.2
    // to 7.9 has step 1 and starts at -4, but still ends at 7.9. A zero-width range grows by 1
    // upwards, which gives a step of 0.1.
    const TCase cases[] = {
        {0, 97, 0, 97, 10},
        {-3.2, 7.9, -4, 7.9, 1},
        {2, 4.6, 2, 4.6, 0.5},
        {5, 5, 5, 6, 0.1},          // zero width: widened before the step
        {0, 0, 0, 1, 0.1},
        {-250, -250, -250, -249, 0.1},
    };
    for (const TCase &c : cases) {
        const TChartAxis axis = ChartAxisFor(c.lo, c.hi);
        EXPECT_NEAR(axis.minimum, c.minimum, 1e-9) << c.lo << " " << c.hi;
        EXPECT_NEAR(axis.maximum, c.maximum, 1e-9) << c.lo << " " << c.hi;
        EXPECT_NEAR(axis.step, c.step, 1e-12) << c.lo << " " << c.hi;
    }
    const double inf = std::numeric_limits<double>::infinity();
    // The middle pair is reversed, and its difference is too large for a double. The limit of 1000
    // steps matters because a tiny step over a wide range would keep a loop over the ticks running
    // almost without end.
    for (const auto &[lo, hi] : {std::pair{-inf, inf}, std::pair{1e308, -1e308}, std::pair{std::nan(""), 1.0}}) {
        const TChartAxis axis = ChartAxisFor(lo, hi);
        EXPECT_TRUE(std::isfinite(axis.minimum) && std::isfinite(axis.maximum)) << lo << " " << hi;
        EXPECT_GT(axis.step, 0) << lo << " " << hi;
        EXPECT_LE((axis.maximum - axis.minimum) / axis.step, 1000) << lo << " " << hi;
    }
}

TEST_F(SheetChartTest, NonFiniteValuesStayOutOfRanges)
{
    const double inf = std::numeric_limits<double>::infinity();
    TChartData data;
    data.series.resize(2);
    // With the non-finite values left out, the three categories stack to 1, 2 and 3, well under
    // the bound of 10. A dropped value still keeps its place, so the category count stays 3.
    data.series[0].values = {1, inf, 3};
    data.series[1].values = {-inf, 2, std::nan("")};
    ComputeChartRange(data, ChartLines, ChartStacked);
    EXPECT_TRUE(std::isfinite(data.values.minimum) && std::isfinite(data.values.maximum));
    EXPECT_LE(data.values.maximum, 10);
    ComputeChartRange(data, ChartBars, ChartPercent);
    EXPECT_LE(data.values.maximum, 200);
    EXPECT_EQ(data.categories, 3);
}

TEST_F(SheetChartTest, SourcesGiveSeries)
{
    struct TCase {
        const char16_t *source;
        int series, categories;
    };
    // Each inner list is one series and the longest one sets the number of categories. A plain
    // number counts as a series of one value, as the 9 beside {1,2} shows.
    const TCase cases[] = {
        {u"{{1,2,3},{4,5}}", 2, 3},
        {u"{1,2,3,4}", 1, 4},
        {u"7", 1, 1},
        {u"{{1,2},9}", 2, 2},
    };
    for (const TCase &c : cases) {
        TVexaObj *source = Source(c.source);
        HoldObject(source);
        const TChartData data = LoadChartData(source, sheet);
        DropObjectRef(source);
        EXPECT_EQ(static_cast<int>(data.series.size()), c.series) << app_test::Narrow(c.source);
        EXPECT_EQ(data.categories, c.categories) << app_test::Narrow(c.source);
    }
    // C2 and C3 are filled and selected. A single column gives one series read downwards, and the
    // data remembers the range's first row and column, counted from 1.
    ASSERT_TRUE(Enter(u"4", 2, 3));
    ASSERT_TRUE(Enter(u"6", 3, 3));
    sheet->selectionActive = 1;
    sheet->anchorRow = 2, sheet->anchorColumn = 3, sheet->cornerRow = 3, sheet->cornerColumn = 3;
    TVexaObj *range = sheet->SelectionReference();
    const TChartData data = LoadChartData(range, sheet);
    DropObjectRef(range);
    EXPECT_EQ(data.firstRow, 2);
    EXPECT_EQ(data.firstColumn, 3);
    ASSERT_EQ(data.series.size(), 1u);
    EXPECT_EQ(data.series[0].values, (std::vector<double>{4, 6}));
}

TEST_F(SheetChartTest, AnErrorSourceShowsNotEnoughData)
{
    // Adding lists of two and three elements fails, so the source evaluates to an error and not to
    // values.
    Window(u"{1,2}+{1,2,3}", ChartBars);
    ASSERT_TRUE(PaintWithin(std::chrono::seconds(20)));
    EXPECT_FALSE(window->Helper()->Data().HasData());
    EXPECT_FALSE(window->Message().empty());
    SavePng("chart_not_enough_data.png");
}

TEST_F(SheetChartTest, FlatAndInfiniteSourcesPaintWithinAWatchdog)
{
    for (std::int32_t kind : {ChartBars, ChartLines, ChartArea, ChartPie, ChartScatter}) {
        // 9.9E499 is far above the largest double, about 1.8E308, so it becomes infinite when
        // converted. The other sources are flat, and the axis must still have a width, even for a
        // pie.
        for (const char16_t *source : {u"{5,5,5}", u"{{2,2},{2,2}}", u"{1,9.9E499*10,3}", u"{0,0,0}"}) {
            Window(source, kind);
            ASSERT_TRUE(PaintWithin(std::chrono::seconds(20))) << kind;
            const TChartAxis &axis = window->Helper()->Data().values;
            EXPECT_LT(axis.minimum, axis.maximum) << kind << " " << app_test::Narrow(source);
        }
    }
    Window(u"{{1,4,2,8},{3,1,5,2}}", ChartBars);
    PaintWithin(std::chrono::seconds(20));
    SavePng("chart_bars.png");
}

TEST_F(SheetChartTest, APieOfZerosDrawsNothing)
{
    Window(u"{0,0,0}", ChartPie);
    ASSERT_TRUE(PaintWithin(std::chrono::seconds(20)));
    for (std::uint16_t colour : DefaultChart().colours)
        EXPECT_EQ(CountColour(colour), 0) << colour;
    // The counter-check: a pie with real shares must show its first colour, otherwise the zero
    // counts above could simply mean that the wrong pixels were examined.
    Window(u"{1,2,3}", ChartPie);
    ASSERT_TRUE(PaintWithin(std::chrono::seconds(20)));
    EXPECT_GT(CountColour(DefaultChart().colours[0]), 100);
    SavePng("chart_pie.png");
}

} // namespace

} // namespace sheet_chart_test
