// The Sequence app's views driven by queued keys: definitions typed into
// the Symbolic list with its rows enabled by what each sequence needs, the
// Plot view as stairstep and cobweb (the N range, the drawn terms, a path
// broken by an undefined term, the diagonal, the trace cursor that stops at
// N = 1), and the Numeric view of the terms.
#include "Tamsk/apps/sequence/sequence_plot.h"
#include "Tamsk/apps/sequence/sequence_views.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/apps/sequence/sequence_test_support.h"

#include <gtest/gtest.h>

namespace sequence_views_test {

using namespace sequenceapp;

namespace {

int g_flashes = 0;
bool CountFlash()
{
    ++g_flashes;
    return true;
}


} // namespace

class SequenceViewsTest : public SequenceTest {
protected:
    void Type(const char16_t *text)
    {
        queue.PostText(nullptr, text, 0, 0);
        Drain();
    }
    // Types a definition into a row of the Symbolic list.
    void EnterRow(int sequence, int row, const char16_t *text)
    {
        CEQList *list = SymbolicList();
        ASSERT_NE(list, nullptr);
        list->row = sequence;
        list->cell = CellOfRow(row);
        Type(text);
        Key(kKeyEnter);
    }
    bool Enabled(int sequence, int row)
    {
        CEQList *list = SymbolicList();
        return list->enabled[sequence * list->CellCount() + CellOfRow(row)] != 0;
    }
    CSequencePlotUI *Plot() { return CurrentSequencePlot(); }
    // Opens the Plot view afresh (from the Symbolic view).
    void ShowPlot()
    {
        system->ShowAppView(0, nullptr);
        system->ShowAppView(1, nullptr);
    }
    // U1's colour as a pixel.
    std::uint16_t Colour() { return ColourPixel(RowColour(0)); }
    CSequenceSketch *Sketch() { return dynamic_cast<CSequenceSketch *>(Plot()->primarySketch); }
    double CursorN()
    {
        const TBcdReal n = Plot()->PlotState().cursorX;
        return RealToDouble(&n);
    }
    // Curve pixels of colour in the sketch's columns x0 .. x1.
    int ColourPixels(int x0, int x1, std::uint16_t colour)
    {
        Paint();
        CSequenceSketch *s = Sketch();
        int count = 0;
        for (int x = std::max(x0, 0); x <= std::min(x1, s->width - 1); ++x)
            for (int y = 0; y < s->height; ++y)
                count += s->GetPixel(x, y) == colour ? 1 : 0;
        return count;
    }
    int PixelX(double v) { return Sketch()->axes.x.ValueToPixel(app_test::Real(v)); }
    int PixelY(double v) { return Sketch()->axes.y.ValueToPixel(app_test::Real(v)); }
};

TEST_F(SequenceViewsTest, DefinitionsAreTypedAndRowsEnabledByWhatEachSequenceNeeds)
{
    system->ShowAppView(0, nullptr);
    ASSERT_NE(SymbolicList(), nullptr);
    // Nothing defined: only the general rows are enabled.
    EXPECT_FALSE(Enabled(0, RowFirst));
    EXPECT_FALSE(Enabled(0, RowSecond));
    EnterRow(0, RowGeneral, u"U1(N-1)*0.8+3");
    EXPECT_TRUE(Enabled(0, RowFirst));
    EXPECT_FALSE(Enabled(0, RowSecond));
    EXPECT_EQ(CheckedRows(), 0x0u);   // not computable yet
    EnterRow(0, RowFirst, u"1");
    EXPECT_TRUE(IsComputable(0));
    EXPECT_EQ(CheckedRows(), 0x1u);
    EnterRow(1, RowGeneral, u"U2(N-1)+U2(N-2)");
    EXPECT_TRUE(Enabled(1, RowFirst));
    EXPECT_TRUE(Enabled(1, RowSecond));
    EnterRow(1, RowFirst, u"1");
    EnterRow(1, RowSecond, u"1");
    EXPECT_EQ(CheckedRows(), 0x3u);
    EXPECT_EQ(std::u16string(DefinitionText(1, RowGeneral)), u"U2(N-1)+U2(N-2)");
    // What the Plot view's caption shows of a sequence.
    EXPECT_EQ(std::u16string(SequenceCurveOps().definitionText(1, 0)), u"1, 1, U2(N-1)+U2(N-2)");
    SavePng("sequence_symbolic.png");

    // The check of a sequence that cannot be computed stays off.
    EnterRow(2, RowGeneral, u"U3(N-1)");
    ToggleRowCheck(2);
    EXPECT_EQ(CheckedRows(), 0x3u);
    ToggleRowCheck(1);
    EXPECT_EQ(CheckedRows(), 0x1u);

    // The position is kept across leaving and coming back.
    SymbolicList()->row = 1;
    SymbolicList()->cell = CellOfRow(RowSecond);
    system->ShowAppView(2, nullptr);
    system->ShowAppView(0, nullptr);
    EXPECT_EQ(SymbolicList()->row, 1);
    EXPECT_EQ(SymbolicList()->cell, CellOfRow(RowSecond));
}

TEST_F(SequenceViewsTest, StairstepAndCobwebAreDrawnAndTraced)
{
    Define(u"U1:={\"U1(N-1)*0.8+3\",1}");
    UiServices().flashSuppressed = CountFlash;
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    ASSERT_EQ(Plot()->curves.loaded, 1);
    ASSERT_EQ(Plot()->curtain, nullptr);
    SavePng("sequence_stairstep.png");
    // The first terms' dots: 1 at N = 1, 3.8 at N = 2.
    EXPECT_EQ(Sketch()->GetPixel(PixelX(1), PixelY(1)), Colour());
    EXPECT_EQ(Sketch()->GetPixel(PixelX(2), PixelY(3.8)), Colour());

    if (!Plot()->Trace())
        SoftKey(1);
    ASSERT_TRUE(Plot()->Trace());
    Plot()->primarySketch->MoveToValue(app_test::Real(1));
    ASSERT_EQ(CursorN(), 1.0);
    g_flashes = 0;
    Key(kKeyLeft);
    EXPECT_EQ(CursorN(), 1.0);
    EXPECT_EQ(g_flashes, 1);
    Key(kKeyRight);
    Key(kKeyRight);
    EXPECT_EQ(CursorN(), 3.0);
    EXPECT_NEAR(RealToDouble(&Plot()->cursorY), 6.04, 1e-9);
    EXPECT_NEAR(RealToDouble(&Plot()->cursorX), 3.0, 1e-9);
    SavePng("sequence_stairstep_trace.png");

    // Cobweb: the cursor sits on the diagonal at (U3, U3), which is drawn.
    SetStateWord(State(), OffsetPlotType, PlotCobweb);
    ShowPlot();
    ASSERT_NE(Plot(), nullptr);
    EXPECT_EQ(CursorN(), 3.0);
    if (!Plot()->Trace())
        SoftKey(1);
    Plot()->primarySketch->MoveToValue(app_test::Real(3));
    EXPECT_NEAR(RealToDouble(&Plot()->cursorX), 6.04, 1e-9);
    EXPECT_NEAR(RealToDouble(&Plot()->cursorY), 6.04, 1e-9);
    SavePng("sequence_cobweb.png");
    const std::uint16_t diagonal = IsLightThemeBackground() ? 0 : std::uint16_t(GetPlotThemeColours() >> 32);
    EXPECT_EQ(Sketch()->GetPixel(PixelX(17.5), PixelY(17.5)), diagonal);
    SetStateWord(State(), OffsetPlotType, PlotStairstep);
    ShowPlot();
    SavePng("sequence_stairstep_again.png");
    EXPECT_NE(Sketch()->GetPixel(PixelX(17.5), PixelY(17.5)), diagonal);
    UiServices().flashSuppressed = nullptr;
}

TEST_F(SequenceViewsTest, TheNRangeLimitsWhatIsDrawnAndAnUndefinedTermBreaksThePath)
{
    Define(u"U1(N):=\"1/(N-3)\"");
    // Refused N range.
    Define(u"Nmin:=3");
    Define(u"Nmax:=2");
    system->ShowAppView(1, nullptr);
    ASSERT_NE(Plot(), nullptr);
    EXPECT_EQ(Plot()->CheckPlotSetup(0), int(StringNRangeOrder));
    EXPECT_NE(Plot()->curtain, nullptr);
    SavePng("sequence_n_range_refused.png");

    Define(u"Nmin:=1");
    Define(u"Nmax:=24");
    Define(u"Xmin:=0.5");
    Define(u"Xmax:=5.5");
    Define(u"Ymin:=-2");
    Define(u"Ymax:=2");
    ShowPlot();
    ASSERT_EQ(Plot()->curtain, nullptr);
    const TRealRange drawn = Sketch()->DrawnRange();
    EXPECT_EQ(RealToDouble(&drawn.min), 1.0);
    EXPECT_EQ(RealToDouble(&drawn.max), 6.0);
    SavePng("sequence_broken_path.png");
    // Terms 1, 2, 4, 5: the dots are there; between N = 2 and N = 4 nothing
    // of the curve is drawn (term 3 is undefined).
    EXPECT_EQ(Sketch()->GetPixel(PixelX(2), PixelY(-1)), Colour());
    EXPECT_EQ(Sketch()->GetPixel(PixelX(4), PixelY(1)), Colour());
    EXPECT_EQ(ColourPixels(PixelX(2) + 2, PixelX(4) - 2, Colour()), 0);
    EXPECT_GT(ColourPixels(PixelX(1) + 2, PixelX(2) - 2, Colour()), 0);
    EXPECT_GT(ColourPixels(PixelX(4) + 2, PixelX(5) - 2, Colour()), 0);
}

TEST_F(SequenceViewsTest, TheNumericViewShowsTheTermsOfTheCheckedSequences)
{
    Define(u"U1:={\"U1(N-1)+U1(N-2)\",1,1}");
    Define(u"U2(N):=\"N^2\"");
    system->ShowAppView(2, nullptr);
    CNumView *table = NumericView();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetFunctionColumnCount(), 2);
    struct Case {
        int column;
        double n;
        double value;
        bool defined;
    } cases[] = {
        {0, 1, 1, true},      {0, 10, 55, true},       {1, 7, 49, true}, {1, 0, 0, true},
        {1, 32767, 32767.0 * 32767.0, true}, {1, 32768, 0, false}, {1, 70000, 0, true},
    };
    for (const Case &c : cases) {
        TNumEvalContext context;
        const TBcdReal v = table->GetFunctionCellValue(c.column, app_test::Real(c.n), context);
        EXPECT_EQ(v.kind != 0, c.defined) << c.n;
        if (c.defined) {
            EXPECT_DOUBLE_EQ(RealToDouble(&v), c.value) << c.n;
        }
    }
    SavePng("sequence_numeric.png");
    system->ShowAppView(4, nullptr);
    SavePng("sequence_plot_setup.png");
    system->ShowAppView(5, nullptr);
    SavePng("sequence_num_setup.png");
}

} // namespace sequence_views_test
