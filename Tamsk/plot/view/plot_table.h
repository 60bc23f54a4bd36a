// The table of a plot/table split screen: a numeric view beside the plot
// with a column of x values and the loaded curves' values, kept in step
// with the trace cursor. Tapping a row moves the cursor to the row's x
// when the view accepts it. CPlotTable is the view's handle (a window at
// the table's place); its numeric view is a child of it.
#pragma once

#include "Tamsk/plot/view/plot_view_windows.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/tables/num_view_range.h"

#include <cstdint>

// View flags the table adds to its numeric view.
inline constexpr std::uint32_t PlotTableViewFlags = 0x408000;
// With this flag: the loaded curves give two columns per row (a parametric
// curve's X and Y beside its parameter) and there is no title row.
inline constexpr std::uint32_t PlotTableTwoColumns = 0x800000;
// The most text Describe appends.
inline constexpr int PlotTableDescribeLimit = 0x7FFF;

class CPlotTableView : public ABCNumView {
public:
    CPlotTableView(const TLayout &layout, TNumViewRange *range, Grapher *view, std::uint32_t flags);

    bool OnPointer(TEvent *event, bool fromPopup) override;
    void GetColumnWidths(int &xWidth, int &functionWidth) override;
    // One parameter column: a second one would repeat it.
    int GetXColumnCount() override { return 1; }
    bool HasTitleStatus() override { return !m_twoColumns; }
    int GetFunctionColumnCount() override;
    void GetFunctionColumnHeader(int i, char16_t *buffer, int room) override;
    TBcdReal GetFunctionCellValue(int i, const TBcdReal &x, TNumEvalContext &context) override;

    // The row's x becomes the cursor x when it differs and the view takes
    // it; a refused value flashes.
    void MoveCursorToRow(int row);

private:
    Grapher *m_view;
    bool m_twoColumns;
};

class CPlotTable : public Grapher::CTable {
public:
    CPlotTable(const TGeometry &geometry, Grapher *view, std::uint32_t viewFlags);
    ~CPlotTable() override;
    CPlotTable(const CPlotTable &) = delete;
    CPlotTable &operator=(const CPlotTable &) = delete;

    void Paint() override;
    // Copies the view's current curve and marks the rows for painting.
    void SelectCurve(int curve) override;
    // Recentres on the cursor x with the x pixel width as step.
    void RefreshRows() override;
    TBcdReal CurrentRowX() const override;
    // One row down or up; the new row's x becomes the cursor x.
    bool MoveRow(int step) override;
    // A line of headers, then one line per visible row: the x value and
    // the curves' values, separated by spaces; at most DescribeLimit units.
    void Describe(TTextBuilder &text) override;
    int FontSize() const override;
    void SetFontSize(int size) override;

    CPlotTableView *View() const { return m_table; }
    int Curve() const { return m_curve; }

private:
    Cbitmap *m_self;
    TNumViewRange m_range{};
    int m_curve = -1;
    CPlotTableView *m_table = nullptr;
};
