// The views of Statistics 2Var driven by queued keys: the Numeric view's
// editor, the Stats view and its modes, the error boxes, the scatter marks
// in both themes and the autoscale box of the data.
#include "Tamsk/apps/stats/two_var/stat2_analysis.h"
#include "Tamsk/apps/stats/two_var/stat2_fits.h"
#include "Tamsk/apps/stats/two_var/stat2_plot.h"
#include "Tamsk/apps/stats/two_var/stat2_views.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"
#include "tests/Tamsk/apps/stats/two_var/stat2_test_support.h"

#include <gtest/gtest.h>

namespace stat2_views_test {

using namespace stat2;

// Drives the views of the app from outside and checks what a user would notice: the focused
// window, soft key labels, message text and pixels. A test first sets columns and analyses with
// program text through Run, then opens a view with a soft key or ShowAppView, and learns from a
// cast of the desktop's focus which window took control. Data() reaches the app's own state, for
// checks that the screen can't give and for setting flags directly. Shot only writes a picture of
// the screen; no test compares it with anything.
class Stat2ViewsTest : public AppScreenTest {
protected:
    void SetUp() override { StartWith(InstallStatistics2VarApp, AppStatistics2Var); }
    TStat2VarAppData &Data() { return *DataOf(app); }
    // Paints first, so that the picture holds the effect of the last key. A failed assertion in
    // here ends only this helper: the failure is recorded, but the calling test goes on.
    void Shot(const char *name)
    {
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels, g_desktop->width,
                                                 g_desktop->height, g_desktop->stride));
    }
    static std::u16string Run(const char16_t *program) { return stat2_test::Run(program); }
};

TEST_F(Stat2ViewsTest, TheStatsKeyShowsOneColumnPerAnalysisWithData)
{
    // S1 is not defined or checked here: the first column relies on its starting state, which is
    // checked and takes C1 and C2.
    Run(u"C1:={1,2,3,4}");
    Run(u"C2:={2,4,6,8}");
    Run(u"C3:={1,2,3}");
    Run(u"C4:={5,3,2}");
    Run(u"S3:={\"C3\",\"C4\"}");
    Run(u"CHECK(3)");
    // The app starts in the Numeric view: the data editor has the focus.
    ASSERT_NE(dynamic_cast<CStatEditor *>(g_desktop->Focus()), nullptr);
    Shot("stat2_numeric.png");
    EXPECT_EQ(SoftLabel(5), u"Stats");
    SoftKey(5);
    CStat2VarStatsView *view = CurrentStatsView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(g_desktop->Focus(), view);
    // S2 gets no column. The index counts the columns shown, so 1 is S3 and not S2.
    ASSERT_EQ(view->GetFunctionColumnCount(), 2);
    char16_t name[8];
    view->GetFunctionColumnHeader(1, name, 8);
    EXPECT_EQ(std::u16string(name), u"S3");
    TNumEvalContext context{};
    TBcdReal row{};
    // A row is addressed by its number as a real, and the mode decides what it means: row 0 is the
    // item count in mode 0 (4 for C1) and the mean of X in mode 1, (1+2+3)/3 = 2 for S3.
    IntToReal(0, &row);
    TBcdReal n = view->GetFunctionCellValue(0, row, context);
    EXPECT_EQ(RealToDouble(&n), 4);
    EXPECT_EQ(SoftLabel(0), u"Stats\u2022");
    Shot("stat2_stats.png");
    SoftKey(1);
    EXPECT_EQ(view->Mode(), 1);
    EXPECT_EQ(SoftLabel(1), u"X\u2022");
    n = view->GetFunctionCellValue(1, row, context);
    EXPECT_EQ(RealToDouble(&n), 2);   // MeanX of S3
    Shot("stat2_stats_x.png");
    // A selected row header shows the long label.
    TNumCell header;
    // The cell is built by hand: the kXColumn state makes it a row header, and its value picks the
    // row within the current mode. That is why the mode changes below before row 0 is asked for.
    header.column = 0;
    header.state = TNumCell::kXColumn;
    IntToReal(3, &header.value);
    EXPECT_EQ(std::u16string(view->GetSelectedCellText(header)), u"Sample standard deviation of X");
    view->SetMode(0);
    IntToReal(0, &header.value);
    EXPECT_EQ(std::u16string(view->GetSelectedCellText(header)), u"Number of items");
    EXPECT_EQ(std::u16string(view->GetCellText(header)), u"n");
    view->SetMode(1);
    // Other keys only flash; Esc closes and the editor has the focus again.
    Key(12);
    EXPECT_EQ(CurrentStatsView(), view);
    Key(kKeyEsc);
    EXPECT_EQ(CurrentStatsView(), nullptr);
    EXPECT_NE(dynamic_cast<CStatEditor *>(g_desktop->Focus()), nullptr);
    EXPECT_EQ(SoftLabel(5), u"Stats");
}

TEST_F(Stat2ViewsTest, ErrorsShowAMessageBoxTitledWithTheAnalysis)
{
    // S1 is the only analysis checked at the start, so this leaves none, and the soft key opens a
    // message box in place of the Stats view.
    Run(u"UNCHECK(1)");
    SoftKey(5);
    EXPECT_EQ(CurrentStatsView(), nullptr);
    auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::u16string(box->Text()), u"Error: No definition checked in Symbolic view");
    Shot("stat2_nothing_checked.png");
    MessageBoxOk();
    // Three X values against two Y values. S1 stays unchecked, so the error can come only from S2.
    Run(u"C3:={1,2,3}");
    Run(u"C4:={5,3}");
    Run(u"S2:={\"C3\",\"C4\"}");
    Run(u"CHECK(2)");
    SoftKey(5);
    box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    // Titled "S2 - ", then the error.
    EXPECT_EQ(std::u16string(box->Text()), u"S2 -  Error: Statistics data size not equal");
    Shot("stat2_size_error.png");
    MessageBoxOk();
}

TEST_F(Stat2ViewsTest, TheSevenMarksMatchPixelForPixelInBothThemes)
{
    // Rows of three: # black, . white, o grey.
    const char *light[7] = {"### #.# ###", ".#. #.# .#.", ".#. ### .#.", "#.# ... #.#",
                            "#.# .#. #.#", "... .#. ...", "### ### ###"};
    // The dark marks are the light ones with black turned grey and white turned black, except the
    // centre of the second mark, which stays white.
    const char *dark[7] = {"ooo o#o ooo", "#o# o.o #o#", "#o# ooo #o#", "o#o ### o#o",
                           "o#o #o# o#o", "### #o# ###", "ooo ooo ooo"};
    // RGB555 pixels, five bits per channel: 0x7FFF has all three at 31, and the grey 0x7BDE has
    // all three at 30.
    auto colour = [](char c) -> std::uint16_t { return c == '#' ? 0x0000 : c == '.' ? 0x7FFF : 0x7BDE; };
    for (int theme = 0; theme < 2; ++theme) {
        // The fill is none of the three mark colours, so a pixel left alone can be told from one
        // drawn white.
        Cbitmap screen(100, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 100; ++x)
                screen.SetPixelAt(x, y, 0x1234);
        for (int m = 0; m < StatMarkCount; ++m)
            DrawStatMark(screen, m, theme == 1, 5 + 10 * m, 5);
        for (int m = 0; m < StatMarkCount; ++m) {
            // Marks are drawn by their centre, x = 5 + 10 * m, so mark 2 covers columns 24 to 26.
            // The index 4 * r + c steps over the spaces between rows: row 2, column 1 is character
            // 9.
            const char *rows = (theme ? dark : light)[m];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(screen.GetPixelAt(4 + 10 * m + c, 4 + r), colour(rows[4 * r + c]))
                        << "theme " << theme << " mark " << m;
            // Nothing around the mark is touched.
            EXPECT_EQ(screen.GetPixelAt(3 + 10 * m, 5), 0x1234);
            EXPECT_EQ(screen.GetPixelAt(7 + 10 * m, 5), 0x1234);
        }
    }
    // Bit 0 of the theme setting alone switches the marks to dark.
    system->settings.theme |= 1;
    EXPECT_TRUE(StatMarksDark());
    system->settings.theme &= ~1u;
    EXPECT_FALSE(StatMarksDark());
}

TEST_F(Stat2ViewsTest, AutoscaleWidensTheDataByAThirtieth)
{
    // X runs from 0 to 30 and Y from 0 to 60. A thirtieth of each span is 1 and 2, which gives -1
    // to 31 and -2 to 62.
    Run(u"C1:={0,10,30,20}");
    Run(u"C2:={60,5,0,30}");
    Run(u"C3:={3}");
    Run(u"C4:={40}");
    Run(u"S2:={\"C3\",\"C4\"}");   // unchecked but with data after evaluation
    TStat2VarAppData &data = Data();
    ASSERT_EQ(EvaluateAnalysis(data, 0), ErrNone);
    TBoundingBox box;
    AddDataToBounds(data, box);
    EXPECT_EQ(RealToDouble(&box.xMin), -1);
    EXPECT_EQ(RealToDouble(&box.xMax), 31);
    EXPECT_EQ(RealToDouble(&box.yMin), -2);
    EXPECT_EQ(RealToDouble(&box.yMax), 62);
    // Undefined coordinates are passed over.
    box.AddPoint(RealUndefined, RealUndefined);
    // One undefined coordinate discards the whole point: if the valid X of 1000 were taken, xMax
    // would no longer be 31.
    TBcdReal big{};
    DoubleToReal(1000, &big);
    box.AddPoint(big, RealUndefined);
    EXPECT_EQ(RealToDouble(&box.xMax), 31);
}

TEST_F(Stat2ViewsTest, ThePlotViewDrawsPointsAndFitsOrTellsWhyNot)
{
    Run(u"UNCHECK(1)");
    system->ShowAppView(1, nullptr);
    ASSERT_NE(CurrentPlotView(), nullptr);
    ASSERT_NE(CurrentPlotView()->curtain, nullptr);
    auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::u16string(box->Text()), u"Error: No definition checked in Symbolic view");
    Shot("stat2_plot_nothing_checked.png");
    MessageBoxOk();
    Run(u"C1:={2,5,9,14,20,26}");
    Run(u"C2:={3,6,8,12,14,19}");
    Run(u"C3:={1,4,8,12,18,24,28}");
    Run(u"C4:={18,12,9,8,9,12,17}");
    Run(u"S2:={\"C3\",\"C4\"}");
    Run(u"S2Type:=8");
    Run(u"CHECK(1)");
    Run(u"CHECK(2)");
    // Back in the Numeric view, then the plot again.
    system->ShowAppView(2, nullptr);
    system->ShowAppView(1, nullptr);
    CStat2PlotUI *plot = CurrentPlotView();
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->curtain, nullptr);
    EXPECT_EQ(g_desktop->Focus(), plot->primarySketch);
    // Opening the plot has evaluated both checked analyses: the counts are the lengths of C1 and
    // C3.
    EXPECT_EQ(Data().analyses[0].count, 6u);
    EXPECT_EQ(Data().analyses[1].count, 7u);
    Paint();
    // S1's first point (2, 3) with mark 0 centred on its pixel, away from
    // the trace cursor (which starts on it: trace goes off first).
    if (plot->Trace())
        plot->ToggleTrace();
    Paint();
    Grapher::CSketch *sketch = plot->primarySketch;
    // The point probed is (5, 6), the second of S1. Mark 0 is a black ring around a white centre,
    // so the pixel up and left is black and the middle one white.
    const int px = sketch->axes.x.ValueToPixel(app_test::Real(5)), py = sketch->axes.y.ValueToPixel(app_test::Real(6));
    EXPECT_EQ(sketch->GetPixel(px - 1, py - 1), 0x0000);
    EXPECT_EQ(sketch->GetPixel(px, py), 0x7FFF);
    EXPECT_EQ(SoftLabel(3), u"Fit\u2022");
    Shot("stat2_plot.png");
    // The key switches FlagFitsShown, and the bullet in its label follows the flag.
    SoftKey(3);
    EXPECT_EQ(SoftLabel(3), u"Fit");
    EXPECT_FALSE(Data().Flags() & FlagFitsShown);
    Shot("stat2_plot_no_fits.png");
    ClosePlotView();
}

TEST_F(Stat2ViewsTest, TheSymbolicViewListsTheAnalyses)
{
    Run(u"S2:={\"C3\",\"C4\",'2*X'}");
    Run(u"S3Type:=7");
    // The first argument sets flags, the second clears them. The results are marked valid by hand
    // so that the view can be seen to clear the flag.
    Data().SetFlags(FlagResultsValid, 0);
    system->ShowAppView(0, nullptr);
    auto *list = dynamic_cast<CEQList *>(g_desktop->Focus());
    ASSERT_NE(list, nullptr);
    // Opening the view makes the results stale.
    EXPECT_FALSE(Data().Flags() & FlagResultsValid);
    Shot("stat2_symbolic.png");
    // The type row chooses among the twelve fits; choosing clears the fit.
    const TEQListCell *type = list->CellOf(6);
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->kind, kCellChoice);
    // S2 was given its own fit expression, so its type reads 11, the last of the indexes 0 to 11,
    // without S2Type being set.
    EXPECT_EQ(type->getChoice(1, 6), 11);
    const TChooseItem *fits = type->choicesFn(1, 6);
    ASSERT_EQ(fits->GetListCount(), 12);
    EXPECT_EQ(std::u16string(fits->GetEntryText(10)), u"Trigonometric");
    // Choices count from 0 and S2Type from 1, so choice 7 reads back as 8. The expression 2*X is
    // replaced by an empty text.
    type->setChoice(1, 6, 7);
    EXPECT_EQ(Run(u"S2Type"), u"8");
    EXPECT_EQ(Run(u"S2"), u"{C3,C4,\"\"}");
    system->ShowAppView(2, nullptr);
    EXPECT_NE(dynamic_cast<CStatEditor *>(g_desktop->Focus()), nullptr);
}

} // namespace stat2_views_test
