/*
 * Checks the value table beside a plot: its columns, the link between its rows and the trace
 * cursor, its text listing and its font sizes. A test gives the curves as texts, opens a view on
 * them and builds a table over that view, which supplies the cell values. Tapping a row or calling
 * MoveRow puts the row's x into the view's plot state, and the trace moves along the curve to it.
 * Tests of that link start the plot, select a curve, turn on tracing and set the cursor x before
 * they refresh the rows, because the rows are centred on the cursor.
 */
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/plot/view/plot_table.h"
#include "Tamsk/system/core/system_format.h"
#include "Tamsk/plot/sketch/sketch.h"
#include "tests/Tamsk/plot/view/plot_view_fixture.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

namespace {

const TGeometry kRight = {160, 0, 160, PlotAreaHeight};

class PlotTable : public PlotViewTest {
protected:
    // The pixel y of a row of the table's body.
    static int RowY(CPlotTableView &t, int row)
    {
        const TNumLayout l = t.Layout();
        // Half a row is added so that a tap lands inside the row and not on its edge. With a first
        // row at 20 and a height of 14, row 2 gives 20 + 28 + 7 = 55.
        return l.firstRowY + row * l.rowHeight + l.rowHeight / 2;
    }
};

TEST_F(PlotTable, WithoutCurvesThereAreNoValueColumns)
{
    SetCurves({});
    TestGrapher &v = OpenView();
    CPlotTable table(kRight, &v, 0);
    EXPECT_EQ(table.View()->GetFunctionColumnCount(), 0);
    // The '?' makes the check meaningful: the call has to write the terminator even though column
    // 0 does not exist.
    char16_t header[8] = {u'?', 0};
    table.View()->GetFunctionColumnHeader(0, header, 8);
    EXPECT_EQ(header[0], 0);
    desktop->MoveChild(&table, 0);
    // The repaint flag forces a full drawing pass with no function columns; the test only needs it
    // to complete.
    table.View()->flags |= kFlagNeedsRepaint;
    table.Paint();
}

TEST_F(PlotTable, ColumnsAreTheLoadedCurvesEvaluatedByTheView)
{
    // The empty text is an unchecked curve and gets no column, so column 1 is the third curve: 3 *
    // 1.5 = 4.5.
    SetCurves({u"X^2", u"", u"3*X"});
    TestGrapher &v = OpenView();
    CPlotTable table(kRight, &v, 0);
    CPlotTableView &t = *table.View();
    ASSERT_EQ(t.GetFunctionColumnCount(), 2);
    TNumEvalContext context;
    EXPECT_DOUBLE_EQ(Double(t.GetFunctionCellValue(0, Real(1.5), context)), 2.25);
    EXPECT_DOUBLE_EQ(Double(t.GetFunctionCellValue(1, Real(1.5), context)), 4.5);
    int x = 0, f = 0;
    t.GetColumnWidths(x, f);
    EXPECT_EQ(f, 80);
    EXPECT_EQ(x, 81);
    EXPECT_TRUE(t.HasTitleStatus());
    CPlotTable two(kRight, &v, PlotTableTwoColumns);
    EXPECT_EQ(two.View()->GetXColumnCount(), 1) << "the parameter is shown once";
    EXPECT_FALSE(two.View()->HasTitleStatus());
}

TEST_F(PlotTable, TappingARowMovesTheCursorUnlessItIsAlreadyThere)
{
    SetCurves({u"X^2/5"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    v.SetCurrentCurve(0);
    v.SetTraceMode(true, false);
    v.PlotState().cursorX = Real(1);
    CPlotTable table(kRight, &v, 0);
    desktop->MoveChild(&table, 0);
    table.RefreshRows();
    CPlotTableView &t = *table.View();
    table.Paint();

    // Find the row that holds the cursor x and tap it: nothing changes.
    int cursorRow = -1;
    for (int row = 0; row < t.rowsPerPage; ++row)
        if (Double(t.RowValue(row)) == 1.0)
            cursorRow = row;
    ASSERT_GE(cursorRow, 0) << "the table is centred on the cursor";
    // An unchanged cursor x would not prove that the tap was ignored, since setting the same x
    // again looks alike. The flash count and the sketch's recorded scrolls show that nothing ran.
    const int flashes = Flashes();
    const int retraces = int(v.Primary()->scrolls.size());
    Pointer(&t, kEventTap, 10, RowY(t, cursorRow), 0, 0);
    EXPECT_DOUBLE_EQ(Double(v.PlotState().cursorX), 1.0);
    EXPECT_EQ(Flashes(), flashes);
    EXPECT_EQ(int(v.Primary()->scrolls.size()), retraces);

    // Another row becomes the cursor x and the trace follows.
    const int other = cursorRow + 2;
    // The row's x is read before the tap, so the expected value does not depend on what the tap
    // does to the rows.
    const double x = Double(t.RowValue(other));
    Pointer(&t, kEventTap, 10, RowY(t, other), 0, 0);
    EXPECT_DOUBLE_EQ(Double(v.PlotState().cursorX), x);
    EXPECT_NEAR(Double(v.cursorY), x * x / 5, 1e-9);
    table.Paint();
    PaintScreen();
    test_support::WriteRgb555Png(LINKDESK_TEST_OUTPUT_DIR "/screens/plot_table.png", desktop->pixels, desktop->width, desktop->height,
                                 desktop->stride);
}

} // namespace

namespace {

TEST_F(PlotTable, LeftAndRightMoveOneRowAndTheCursorFollows)
{
    SetCurves({u"X^2/5"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    v.SetCurrentCurve(0);
    v.SetTraceMode(true, false);
    v.PlotState().cursorX = Real(1);
    CPlotTable table(kRight, &v, 0);
    desktop->MoveChild(&table, 0);
    table.RefreshRows();
    table.Paint();
    CPlotTableView &t = *table.View();
    const int row = t.selectedRow;
    // The step is measured between two neighbouring rows, so the test holds for whatever step the
    // table chose.
    const double step = Double(t.RowValue(row + 1)) - Double(t.RowValue(row));
    ASSERT_TRUE(table.MoveRow(1));
    EXPECT_EQ(t.selectedRow, row + 1);
    EXPECT_NEAR(Double(v.PlotState().cursorX), 1 + step, 1e-9);
    EXPECT_NEAR(Double(v.cursorY), (1 + step) * (1 + step) / 5, 1e-9) << "the trace followed";
    ASSERT_TRUE(table.MoveRow(-1));
    EXPECT_NEAR(Double(v.PlotState().cursorX), 1, 1e-9);
    // A table that cannot move refuses with the flash and keeps the cursor.
    t.minimum = t.RowValue(t.selectedRow);
    // With the minimum set to the selected row's own x there is no row above to move to.
    const int flashes = Flashes();
    EXPECT_FALSE(table.MoveRow(-1));
    EXPECT_EQ(Flashes(), flashes + 1);
    EXPECT_NEAR(Double(v.PlotState().cursorX), 1, 1e-9);
}

TEST_F(PlotTable, DescribeListsTheVisibleRowsAndFontSizesFollowTheView)
{
    SetCurves({u"2*X", u"", u"√(X)"});
    TestGrapher &v = OpenView();
    CPlotTable table(kRight, &v, 0);
    desktop->MoveChild(&table, 0);
    CPlotTableView &t = *table.View();
    t.SetStartAndStep(Real(-1), false, Real(1));
    table.Paint();
    char16_t buffer[4096] = {};
    TTextBuilder out(buffer, 4095);
    table.Describe(out);
    const std::u16string text = buffer;
    // Expected cells go through the formatter, so the test does not fix how a minus sign or an
    // undefined value is spelled.
    auto formatted = [](const TBcdReal &value) {
        char16_t b[FormatRealBufferSize] = {};
        FormatRealDefault(&value, b);
        return std::u16string(b);
    };
    const std::u16string undefined = formatted(RealUndefined);
    EXPECT_EQ(text.substr(0, 2), u"X ") << std::string(text.begin(), text.end());
    // Row -1 gives 2 * -1 = -2 and an undefined root, row 0 gives 0 and 0, row 1 gives 2 and 1.
    // The match stops after "2 4 " because the root of 2 is a long fraction.
    EXPECT_NE(text.find(u"\n" + formatted(Real(-1)) + u" " + formatted(Real(-2)) + u" " + undefined + u"\n0 0 0\n1 2 1\n2 4 "), std::u16string::npos)
        << "an undefined cell leaves the others: " << std::string(text.begin(), text.end());
    int lines = 0;
    for (char16_t c : text)
        lines += c == u'\n';
    // The line breaks stand before the rows and none follows the last one, so their number is the
    // number of rows.
    EXPECT_EQ(lines, t.Layout().rowsPerPage);
    // A small builder gets the start of the text only.
    char16_t small[8] = {};
    TTextBuilder cut(small, 7);
    table.Describe(cut);
    EXPECT_EQ(std::u16string(small), text.substr(0, 7));

    // Size 1 comes last on purpose: it is the size that the rejected 7 must leave in place.
    for (int size : {0, 2, 1}) {
        table.SetFontSize(size);
        EXPECT_EQ(table.FontSize(), size);
    }
    table.SetFontSize(7);
    EXPECT_EQ(table.FontSize(), 1) << "no such size";
}

} // namespace
