// The views of Statistics 1Var driven by queued keys: the six plots with
// their traces, captions and autoscale windows, the refusals that flash,
// the Stats view of the Numeric view, and the plot that assignments made
// through program text bring up.
#include "Tamsk/apps/stats/one_var/stat1_analysis.h"
#include "Tamsk/apps/stats/one_var/stat1_app.h"
#include "Tamsk/apps/stats/one_var/stat1_plot.h"
#include "Tamsk/apps/stats/one_var/stat1_views.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/view/plot_state.h"
#include "Tamsk/plot/sketch/sketch.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/tables/column_editor.h"
#include "tests/Tamsk/apps/stats/one_var/stat1_view_test_support.h"

#include <gtest/gtest.h>

namespace stat1_views_test {

using namespace stat1;

// Drives Statistics 1Var from the outside: program text passed to Run sets the data and settings,
// a view is opened, keys are queued, and the results are read back from the plot model, the flash
// count and the painted pixels. Settings are normally made before Plot(), which goes through the
// Numeric view so that the plot opens afresh with them. Flash counts add up within a test, so a
// later check includes the earlier refusals. Pixel checks turn plot values into pixels through the
// axes of the open plot, after a paint that leaves the trace cursor out.
class Stat1ViewsTest : public Stat1ViewTest {
protected:
    // The text follows the model's current item and curve. The plot pointer is used unchecked, so
    // a Plot view must be open.
    std::u16string Values() { return CurrentPlotView()->model.ValuesText(Data()); }
    // The pixel of a value on each axis of the plot, and the plot's pixel
    // there.
    static int XPixel(CStat1VarPlotUI *plot, double x)
    {
        // The result depends on the plot's current window, which is why tests that check pixels
        // set Xmin to Ymax first.
        return plot->primarySketch->axes.x.ValueToPixel(app_test::Real(x));
    }
    static int YPixel(CStat1VarPlotUI *plot, double y)
    {
        return plot->primarySketch->axes.y.ValueToPixel(app_test::Real(y));
    }
    static std::uint16_t PixelAt(CStat1VarPlotUI *plot, int x, int y) { return plot->primarySketch->GetPixel(x, y); }
    // The screen painted, then the trace cursor taken off the picture.
    void PaintPicture(CStat1VarPlotUI *plot)
    {
        Paint();
        // Hiding must come after painting, or a check near the traced point could read the
        // cursor's pixels instead of the plot's.
        plot->primarySketch->HideCursor();
    }
};

TEST_F(Stat1ViewsTest, TheHistogramTracesItsBinsAndClosesTheLastOne)
{
    // With width 5 and an upper limit of 15 the bins hold 0 and 3, then 5, then 10, 15 and 15:
    // frequencies 2, 1 and 3.
    Run(u"D1:={0,5,10,15,15,3}");
    Run(u"Hwidth:=5");
    Run(u"Hmax:=15");
    CStat1VarPlotUI *plot = Plot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->model.type, PlotHistogram);
    EXPECT_EQ(plot->model.histogram.binCount, 3u);
    EXPECT_EQ(Values(), u"H1[0\u20265)  F:2");
    EXPECT_EQ(plot->model.DefinitionText(Data()), u"H1: D1");
    Key(kKeyLeft);
    EXPECT_EQ(Flashes(), 1) << "no bin left of the first";
    EXPECT_EQ(plot->model.item, 0u);
    Key(kKeyRight);
    Key(kKeyRight);
    // The closing bracket matters: were the last bin half-open like the others, both 15s would
    // drop out and F would be 1.
    EXPECT_EQ(Values(), u"H1[10\u202615]  F:3");
    EXPECT_TRUE(plot->model.lastBin);
    Key(kKeyRight);
    EXPECT_EQ(Flashes(), 2);
    Key(kKeyUp);
    EXPECT_EQ(Flashes(), 3) << "one curve only";
    // The saved plot state holds the traced bin too: bin index 2 sits above the low four bits,
    // giving 32.
    EXPECT_EQ(static_cast<std::uint32_t>(LoadPlotState().currentCurve), 2u << 4);
    Shot("stat1_histogram.png");
}

TEST_F(Stat1ViewsTest, AnEmptyHistogramRangeIsRefusedWithItsMessage)
{
    Run(u"D1:={1,2}");
    // Equal limits are the edge case: the minimum must be strictly less, so 5 and 5 are refused.
    // The plot still opens, with the message box holding the focus in front of it.
    Run(u"Hmin:=5");
    Run(u"Hmax:=5");
    ASSERT_NE(Plot(), nullptr);
    auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::u16string(box->Text()), u"H rng minimum must be less than H rng maximum");
    Shot("stat1_histogram_range.png");
}

TEST_F(Stat1ViewsTest, BoxesStandAtTwiceTheirAnalysisPlusOne)
{
    Run(u"D1:={1,2,3,4,5,6,7,8,9}");
    Run(u"D3:={2,4,4,6,12}");
    Run(u"H1Type:=2");
    Run(u"H3:={\"D3\"}");
    Run(u"H3Type:=2");
    // H2 stays unchecked, leaving a gap. Counting analyses from 0, box i spans heights 2i+1 to
    // 2i+2, so H1 lies at 1 to 2 and H3 at 5 to 6.
    Run(u"CHECK(3)");
    Run(u"Xmin:=-1");
    Run(u"Xmax:=13");
    Run(u"Ymin:=0");
    Run(u"Ymax:=8");
    CStat1VarPlotUI *plot = Plot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->model.type, PlotBoxWhisker);
    // Inside each box between Q1 and the median: the analysis's colour, at
    // the heights 1-2 and 5-6; nothing between them.
    PaintPicture(plot);
    // The quartiles leave the middle value out of each half: Q1 is 2.5 for D1 and 3 for D3, with
    // medians 5 and 4. So 2.75 and 3.5 both fall between Q1 and the median.
    const int q1H1 = XPixel(plot, 2.75), q1H3 = XPixel(plot, 3.5);
    EXPECT_EQ(PixelAt(plot, q1H1, YPixel(plot, 1.5)), Data().Pixel(0));
    EXPECT_EQ(PixelAt(plot, q1H3, YPixel(plot, 5.5)), Data().Pixel(2));
    EXPECT_EQ(PixelAt(plot, q1H1, YPixel(plot, 3.5)), ThemeColour(kThemeBackground));
    EXPECT_EQ(PixelAt(plot, q1H3, YPixel(plot, 6.5)), ThemeColour(kThemeBackground));
    // The trace walks the five values, then steps to the other box.
    EXPECT_EQ(Values(), u"H1[Min]: 1");
    // Min, Q1, Med, Q3 and Max are five stops, so four steps reach the last and a fifth is
    // refused.
    for (int k = 0; k < 4; ++k)
        Key(kKeyRight);
    EXPECT_EQ(Values(), u"H1[Max]: 9");
    Key(kKeyRight);
    EXPECT_EQ(Flashes(), 1);
    // Changing box keeps the stop: Max of H1 leads to Max of H3.
    Key(kKeyUp);
    EXPECT_EQ(Values(), u"H3[Max]: 12");
    TBcdReal x{}, y{};
    plot->model.Cursor(Data(), &x, &y);
    // The cursor's height is the top of H3's box, 2 * 2 + 2.
    EXPECT_EQ(D(y), 6);
    // The jump stays on the current box and takes the nearest of its five values; 3.9 is closer to
    // the median 4 than to Q1 at 3.
    plot->model.JumpTo(Data(), app_test::Real(3.9));
    EXPECT_EQ(Values(), u"H3[Med]: 4");
    // The results are those of the last box.
    EXPECT_EQ(Data().results.Analysis(), 2);
    TPlotWindowValues window{};
    ASSERT_TRUE(plot->model.Autoscale(Data(), &window));
    // The heights run from 0 to 7, one above the top box. A twentieth of that span is added below
    // and a tenth above, giving -0.35 and 7.7.
    EXPECT_DOUBLE_EQ(window.yMin, 0 - 7.0 / 20);
    EXPECT_DOUBLE_EQ(window.yMax, 7 + 7.0 / 10);
    Shot("stat1_box.png");
}

TEST_F(Stat1ViewsTest, BarsShareEachUnitWithTheirGaps)
{
    Run(u"D1:={3,5,2}");
    Run(u"D2:={4,1,6,2}");
    Run(u"H1Type:=5");
    Run(u"H2:={\"D2\"}");
    Run(u"H2Type:=5");
    Run(u"CHECK(2)");
    Run(u"Xmin:=-0.5");
    Run(u"Xmax:=4.5");
    Run(u"Ymin:=-1");
    Run(u"Ymax:=7");
    CStat1VarPlotUI *plot = Plot();
    ASSERT_NE(plot, nullptr);
    const TStat1PlotModel &m = plot->model;
    EXPECT_EQ(m.barCount, 2);
    // Two bars and three gaps fill one unit: 2 * 1/3 + 3 * 1/9 = 1. The second bar therefore
    // starts at 1/9 + 1/3 + 1/9 = 5/9.
    EXPECT_NEAR(D(m.barWidth), 1.0 / 3, 1e-12);
    EXPECT_NEAR(D(m.barGap), 1.0 / 9, 1e-12);
    EXPECT_NEAR(D(m.BarOffset(0)), 1.0 / 9, 1e-12);
    EXPECT_NEAR(D(m.BarOffset(1)), 5.0 / 9, 1e-12);
    Key(kKeyRight);
    TBcdReal x{}, y{};
    m.Cursor(Data(), &x, &y);
    // The trace stands at the middle of the bar: unit 1, plus the first gap, plus half a bar
    // width.
    EXPECT_NEAR(D(x), 1 + 1.0 / 9 + 1.0 / 6, 1e-10);
    EXPECT_EQ(Values(), u"H1[2]: 5");
    Key(kKeyDown);
    EXPECT_EQ(Values(), u"H2[2]: 1");
    // H2 has four values although H1 has three, so two steps reach its last bar and the third
    // flashes.
    Key(kKeyRight);
    Key(kKeyRight);
    Key(kKeyRight);
    EXPECT_EQ(Flashes(), 1);
    EXPECT_EQ(Values(), u"H2[4]: 2");
    // The bars' fills cycle through darker shades.
    PaintPicture(plot);
    // H1's first two bars cover 1/9 to 4/9 and 10/9 to 13/9, so 0.25 and 1.25 lie inside them.
    // Height 1 is below both tops, 3 and 5.
    EXPECT_EQ(PixelAt(plot, XPixel(plot, 0.25), YPixel(plot, 1)), Data().Pixel(0));
    EXPECT_EQ(PixelAt(plot, XPixel(plot, 1.25), YPixel(plot, 1)), DarkenedPixel(Data().Pixel(0)));
    Shot("stat1_bar.png");
}

TEST_F(Stat1ViewsTest, NormalScoresUseTheMidpointProbabilities)
{
    // The values are given out of order on purpose: the pairs must come back sorted as 1, 3, 5, 7.
    // The k-th of them, from 0, gets the probability (k + 0.5) / 4.
    Run(u"D1:={7,1,5,3}");
    Run(u"H1Type:=3");
    Run(u"Xmin:=0");
    Run(u"Xmax:=8");
    Run(u"Ymin:=-2");
    Run(u"Ymax:=2");
    CStat1VarPlotUI *plot = Plot();
    ASSERT_NE(plot, nullptr);
    // scipy.stats.norm.ppf of 0.125, 0.375, 0.625 and 0.875.
    const double scores[4] = {-1.1503493803760079, -0.31863936396437515, 0.31863936396437515, 1.1503493803760079};
    ASSERT_EQ(plot->model.pairs.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(D(plot->model.pairs[k].x), 1 + 2 * k);
        EXPECT_NEAR(D(plot->model.pairs[k].y), scores[k], 1e-11) << k;
    }
    Key(kKeyRight);
    // Only the part before the score is compared, so the test does not depend on how many digits
    // the score shows.
    EXPECT_EQ(Values().substr(0, 9), u"H1:  X:3 ");
    Key(kKeyUp);
    EXPECT_EQ(Flashes(), 1);
    PaintPicture(plot);
    // The point of (5, 0.3186): a black ring round a white centre.
    const int px = XPixel(plot, 5), py = YPixel(plot, scores[2]);
    EXPECT_EQ(PixelAt(plot, px - 1, py - 1), 0x0000);
    EXPECT_EQ(PixelAt(plot, px, py), 0x7FFF);
    Shot("stat1_normal.png");
}

TEST_F(Stat1ViewsTest, LinesJoinTheValuesInOrder)
{
    Run(u"D1:={2,6,3,8,5}");
    Run(u"D2:={1,1,4}");
    Run(u"H1Type:=4");
    Run(u"H2:={\"D2\"}");
    Run(u"H2Type:=4");
    Run(u"CHECK(2)");
    Run(u"Xmin:=0");
    Run(u"Xmax:=6");
    Run(u"Ymin:=0");
    Run(u"Ymax:=9");
    CStat1VarPlotUI *plot = Plot();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->model.type, PlotLine);
    // Positions count from 1 along x, so 3.6 goes to the fourth value.
    plot->model.JumpTo(Data(), app_test::Real(3.6));
    EXPECT_EQ(Values(), u"H1[4]: 8");
    Key(kKeyUp);
    EXPECT_EQ(Values(), u"H2[3]: 4") << "the item is clamped to the shorter analysis";
    Key(kKeyRight);
    EXPECT_EQ(Flashes(), 1);
    TPlotWindowValues window{};
    ASSERT_TRUE(plot->model.Autoscale(Data(), &window));
    // The window must take in the longer analysis, H1 with five values, plus a twentieth; the
    // height is the largest value, 8, plus a tenth.
    EXPECT_DOUBLE_EQ(window.xMax, 5 + 5.0 / 20);
    EXPECT_DOUBLE_EQ(window.yMax, 8 + 8.0 / 10);
    Shot("stat1_line.png");
}

TEST_F(Stat1ViewsTest, ParetoBarsAndPointsSitWhereTheTracePutsThem)
{
    Run(u"D1:={2,5,1,8,4}");
    Run(u"H1Type:=6");
    Run(u"Xmin:=-0.5");
    Run(u"Xmax:=5.5");
    Run(u"Ymin:=-6");
    Run(u"Ymax:=21");
    CStat1VarPlotUI *plot = Plot();
    ASSERT_NE(plot, nullptr);
    TStat1PlotModel &m = plot->model;
    ASSERT_EQ(m.pairs.size(), 5u);
    // The bars are sorted in descending order and the second series is their running sum: 8, 8 + 5
    // = 13, and so on to the total of 20.
    const double values[5] = {8, 5, 4, 2, 1}, sums[5] = {8, 13, 17, 19, 20};
    PaintPicture(plot);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(D(m.pairs[k].x), values[k]);
        EXPECT_EQ(D(m.pairs[k].y), sums[k]);
        // The trace is moved directly in the model, without keys or a repaint, so every pixel
        // check reads the one picture painted before the loop.
        m.item = static_cast<std::uint64_t>(k);
        TBcdReal x{}, y{};
        m.cumulative = false;
        m.Cursor(Data(), &x, &y);
        EXPECT_EQ(D(x), k + 0.5);
        // The bar's top border lies on the traced value, the space above it
        // is empty (away from the line and the cursor).
        const int left = XPixel(plot, k + 0.2);
        EXPECT_EQ(PixelAt(plot, left, YPixel(plot, values[k])), 0x0000) << k;
        // Pixel rows grow downwards, so two rows below the top border is inside the bar and must
        // be filled.
        EXPECT_NE(PixelAt(plot, left, YPixel(plot, values[k]) + 2), ThemeColour(kThemeBackground)) << k;
        m.cumulative = true;
        m.Cursor(Data(), &x, &y);
        EXPECT_EQ(D(y), sums[k]);
        // The cumulative point is centred on the traced position.
        EXPECT_EQ(PixelAt(plot, XPixel(plot, k + 0.5) - 1, YPixel(plot, sums[k]) - 1), 0x0000) << k;
    }
    // The loop left the model on the last cumulative point; the key checks need it back on the
    // first bar. Its share is 8 / 20, or 40 %.
    m.item = 0;
    m.cumulative = false;
    EXPECT_EQ(Values(), u"H1: 8  % of Total: 40");
    // Up does not flash with this single analysis, since it moves from the bars to the cumulative
    // line. The next point there is 13 / 20, or 65 %.
    Key(kKeyUp);
    Key(kKeyRight);
    EXPECT_EQ(Values(), u"H1: 13  Cumulative % of Total: 65");
    TPlotWindowValues window{};
    ASSERT_TRUE(m.Autoscale(Data(), &window));
    EXPECT_DOUBLE_EQ(window.xMax, 5 + 5.0 / 20);
    EXPECT_DOUBLE_EQ(window.yMax, 20 + 2);
    Shot("stat1_pareto.png");
}

TEST_F(Stat1ViewsTest, ThePlotOfAnswersAssignedAsTextComesUp)
{
    // The assignments a poll's results make, then the plot.
    EXPECT_EQ(Run(u"D1:={3,5,5}"), u"{3,5,5}");
    EXPECT_EQ(Run(u"H1Type:=6"), u"6");
    system->ShowAppView(1, nullptr);
    CStat1VarPlotUI *plot = CurrentPlotView();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->model.type, PlotPareto);
    // Equal answers are not merged: the two 5s make two bars.
    EXPECT_EQ(plot->model.pairs.size(), 3u);
    EXPECT_EQ(Run(u"H1Type:=1"), u"1");
    system->ShowAppView(7, nullptr);
    // The pointer is fetched again because showing another view may have replaced the one held
    // before.
    plot = CurrentPlotView();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->model.type, PlotHistogram);
    // The autoscale made the bins from the data: 3 .. 6 in steps of 1.
    EXPECT_EQ(RealToDouble(&plot->model.histogram.hmin), 3);
    EXPECT_EQ(RealToDouble(&plot->model.histogram.hmax), 6);
    // The range has room for three bins, but the one from 4 to 5 is empty and has no entry. The
    // second entry is thus the bin holding both 5s.
    ASSERT_EQ(plot->model.histogram.bins.size(), 2u);
    EXPECT_EQ(RealToDouble(&plot->model.histogram.bins[1].frequency), 2);
    Shot("stat1_autoscale_histogram.png");
}

TEST_F(Stat1ViewsTest, TheStatsViewShowsTwelveRowsPerAnalysis)
{
    Run(u"D1:={1,2,3,4}");
    Run(u"D2:={10,20,30}");
    Run(u"H2:={\"D2\"}");
    Run(u"CHECK(2)");
    ASSERT_NE(dynamic_cast<CStatEditor *>(g_desktop->Focus()), nullptr);
    Shot("stat1_numeric.png");
    EXPECT_EQ(SoftLabel(5), u"Stats");
    SoftKey(5);
    CStat1VarStatsView *view = CurrentStatsView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetFunctionColumnCount(), 2);
    char16_t name[8];
    view->GetFunctionColumnHeader(1, name, 8);
    EXPECT_EQ(std::u16string(name), u"H2");
    // Each entry is a row number with its expected value for H1 and H2. Row 10 divides by n, not n
    // - 1: for H2 the squared deviations sum to 200, and the root of 200 / 3 is 8.165.
    struct Row {
        int row;
        double h1, h2;
    } rows[] = {{0, 4, 3}, {1, 1, 10}, {3, 2.5, 20}, {5, 4, 30}, {6, 10, 60}, {8, 2.5, 20}, {10, 1.11803398875, 8.16496580928}};
    TNumEvalContext context{};
    for (const Row &r : rows) {
        TBcdReal x{};
        IntToReal(r.row, &x);
        EXPECT_NEAR(D(view->GetFunctionCellValue(0, x, context)), r.h1, 1e-10) << r.row;
        EXPECT_NEAR(D(view->GetFunctionCellValue(1, x, context)), r.h2, 1e-10) << r.row;
    }
    Shot("stat1_stats.png");
    Key(kKeyDown);
    EXPECT_EQ(Flashes(), 1);
    EXPECT_EQ(CurrentStatsView(), view);
    // The Numeric view must have the focus again before its Stats key can be pressed a second
    // time.
    Key(kKeyEsc);
    EXPECT_EQ(CurrentStatsView(), nullptr);
    EXPECT_NE(dynamic_cast<CStatEditor *>(g_desktop->Focus()), nullptr);
    // An analysis of one value: the box names it.
    Run(u"D2:={7}");
    // One analysis with too few values is enough to bring up the box, although H1 still has four.
    SoftKey(5);
    auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::u16string(box->Text()), u"H2 -  Error: Insufficient statistics data");
}

TEST_F(Stat1ViewsTest, PlotSetupEditsTheBinWidthAndRefusesZero)
{
    system->ShowAppView(4, nullptr);
    auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
    ASSERT_NE(form, nullptr);
    Shot("stat1_plot_setup.png");
    Enter(form, 0, u"2.5");
    EXPECT_EQ(Run(u"Hwidth"), u"2.5");
    Enter(form, 2, u"40");
    EXPECT_EQ(Run(u"Hmax"), u"40");
    // A refused entry must leave the earlier width of 2.5 in place, which the next check reads
    // back.
    Enter(form, 0, u"0");
    EXPECT_EQ(Run(u"Hwidth"), u"2.5");
    // Message boxes left in front are closed until something else has the focus.
    while (dynamic_cast<CMessageBox *>(g_desktop->Focus()))
        MessageBoxOk();
}

TEST_F(Stat1ViewsTest, TheSymbolicViewListsDataFrequencyAndPlotType)
{
    Run(u"H2:={\"D2\",\"D3\"}");
    Run(u"H3:={\"D4\"}");
    Run(u"H3Type:=4");
    // The flag is raised first, so that finding it down afterwards shows that opening the Symbolic
    // view cleared it.
    Data().SetFlags(FlagResultsValid, 0);
    system->ShowAppView(0, nullptr);
    ASSERT_NE(dynamic_cast<CEQList *>(g_desktop->Focus()), nullptr);
    EXPECT_FALSE(Data().Flags() & FlagResultsValid);
    Shot("stat1_symbolic.png");
    // A frequency is refused by a Line analysis and taken by a histogram's.
    TVexaObj *two = ParseAndEval(u"'D5'");
    // Analyses count from 0 here: 2 is H3, set to Line above, and 1 is H2. The same object serves
    // both calls and is released by the test afterwards.
    EXPECT_FALSE(SetFrequency(Data(), 2, two));
    EXPECT_TRUE(SetFrequency(Data(), 1, two));
    ReleaseObject(two);
    EXPECT_EQ(Run(u"H2"), u"{D2,D5}");
    TVexaObj *one = ParseAndEval(u"1");
    // A frequency of 1 is accepted but stored as an empty entry, replacing D5.
    EXPECT_TRUE(SetFrequency(Data(), 1, one));
    ReleaseObject(one);
    EXPECT_EQ(Run(u"H2"), u"{D2,\"\"}");
}

} // namespace stat1_views_test
