// The app's Num views, chosen by the NumType and the automatic Num view
// code. The Off table steps X and Y from the Num ranges and tells, per
// checked relation, whether each point satisfies it; the point-finding
// tables (the edge of one relation row by row, intercepts, intersections,
// extrema, inflections) fill a cell grid in the background, one small
// search step at a time, from a 1-ms timer with a 20-ms budget.
#pragma once

#include "Tamsk/apps/implicit/implicit_num_cells.h"
#include "Tamsk/apps/implicit/implicit_num_code.h"
#include "Tamsk/apps/implicit/implicit_num_scan.h"
#include "Tamsk/plot/curves/curve_set.h"
#include "Tamsk/plot/implicit/interval_program.h"
#include "Tamsk/ui/tables/num_view.h"

#include <cstdint>
#include <memory>

struct TAppViewEntry;

namespace implicitapp {

inline constexpr int StackRows = 30;
inline constexpr int BoundaryColumns = 10;
inline constexpr std::uint32_t StringInvalidObject = 708;

struct TImpNumExtraStateWords {
    std::uint32_t firstColumn = 0, columnCount = 1;
};

class ABCImpNumView : public CNumView, public ICellSource {
public:
    ABCImpNumView(TNumViewRange *xRange, TNumViewRange *yRange, TPoiCode code);
    ~ABCImpNumView() override;

    int GetFunctionColumnCount() override;
    void GetFunctionColumnHeader(int i, char16_t *buffer, int room) override;
    void GetColumnName(int i, char16_t *buffer, int room) override;
    TBcdReal GetFunctionCellValue(int i, const TBcdReal &x, TNumEvalContext &context) override;
    const char16_t *GetCellText2(TNumCell &cell) override;
    // With the definitions shown the bottom line holds the help lines.
    void GetXColumnName(int i, char16_t *buffer, int room) override;
    void Paint() override;
    // The background work runs only while the view has the focus.
    bool OnFocus(bool gaining) override;
    // The row index word, the base state, then the extra words.
    void SaveLoadState(TStateSerializer &serializer, Cwindow *const *table, std::uint32_t count) override;

    virtual bool UsesCellGrid() { return true; }
    // Makes the grid match the rows from first.
    virtual void SyncGrid(int first);
    // Bits 0-1 the number of relations of the current column, 2-5 the
    // first one's index, 6-9 the second's.
    virtual std::uint32_t GetDefnInfo();
    // The help lines of independent column i and of result column i, for
    // the selected row.
    virtual void GetIndependentHelp(int column, char16_t *buffer, int room);
    virtual void GetCellHelp(int column, char16_t *buffer, int room);
    virtual void OnGridShift(int) {}
    virtual void OnGridReset() {}
    void ComputeCell(int, int, int) override {}
    // The two words of the row record: first shown column, shown columns.
    virtual bool TransferExtraState(TStateSerializer &serializer, TImpNumExtraStateWords &words);
    virtual int GridRows() { return StackRows; }
    virtual int GridColumns() = 0;

    // The checked relations: app rows, count.
    int relationRow[10] = {};
    int relationCount = 0;
    TPoiCode code = PoiCodeOff;
    TCellGrid grid;
    TNumViewRange *yRange = nullptr;
    // Which of the current column's relations the definition key shows.
    int defnIndex = 0;

    // Starts the background timer when cells are pending.
    void StartCells();
    void StopCells();
    // One background tick; false when no cell is pending.
    bool CellTick(int budgetMs = CellBudgetMs);

protected:
    // The relation of checked index k with the names of others put in and
    // the derived condition of code: compiled, or null.
    std::unique_ptr<TIntervalProgram> Compile(int k, TPoiCode derived, int other = -1);
    // The text of a grid cell into text.
    const char16_t *GridCellText(TNumCell &cell, std::uint64_t value);
    // The plot window: Xmin, Xmax, Ymin, Ymax.
    void PlotWindow(double window[4]) const;
    // The first still-pending row of a column, or -1.
    int FirstPendingRow(int column);
    // The grid cell of table row `row`, column `column` (empty when off the grid).
    std::uint64_t GridCellOfRow(int row, int column);
    // The help string id with each U+25C7 replaced by the names of the
    // relations k0 and k1 and U+25C6 by point.
    void HelpText(std::uint32_t id, int k0, int k1, const char16_t *point, char16_t *buffer, int room);
    // The header naming checked relation k ("V1"), followed by ": " and
    // its definition when definition is set.
    void RelationHeader(int k, bool definition, char16_t *buffer, int room);

    char16_t m_text[72] = {};
};

// Off: X and Y step from the Num ranges; a cell is 1 when (X, Y) satisfies
// the relation, else 0.
class CImpNumView_InOrOut : public ABCImpNumView {
public:
    CImpNumView_InOrOut(TNumViewRange *xRange, TNumViewRange *yRange, TPoiCode code);
    bool UsesCellGrid() override { return false; }
    int GridColumns() override { return 0; }
    void SyncGrid(int) override {}
    int GetFunctionColumnCount() override { return relationCount; }
    int GetXColumnCount() override { return 2; }
    void GetColumnHeader(int i, char16_t *buffer, int room) override;
    TBcdReal RowValue(int i, int column = 0) override;
    const char16_t *GetCellText2(TNumCell &cell) override;
    // The zoom list works on both ranges.
    const TNumMenuCommand *GetMenuCommand(int kind) override;
    // A zoom of the list (TNumZoom, or 6-9: X In, X Out, Y In, Y Out) with
    // the selected row kept on screen.
    void ZoomBoth(int type);
    // 1 or 0: relation k at (x, y); the undefined real when it cannot be
    // evaluated.
    TBcdReal Satisfies(int k, const TBcdReal &x, const TBcdReal &y);
    std::uint32_t GetDefnInfo() override;
    void GetCellHelp(int column, char16_t *buffer, int room) override;
    // A relation column sorts the pairs by the relation's value at each.
    void Sort(bool ascending) override;

    // The sort's key: the key relation at a row's point.
    class CSortie {
    public:
        CSortie(CImpNumView_InOrOut &view, int key) : m_view(view), m_key(key) {}
        // The key of list row i.
        TBcdReal Key(int i);

    private:
        CImpNumView_InOrOut &m_view;
        int m_key;
    };

    TCurveSet curves;
};

class CAutoNumView_Off : public CImpNumView_InOrOut {
public:
    using CImpNumView_InOrOut::CImpNumView_InOrOut;
};

// BuildYourOwn: the rows are the stored (X, Y) pairs; a value typed into
// the row after the last appends a pair (its other value 0).
class CBYONumView : public CImpNumView_InOrOut {
public:
    using CImpNumView_InOrOut::CImpNumView_InOrOut;
    int GetValuesPerRow() override { return 2; }
};

// Rows are found points; no independent column.
class CImpNumView_Stack : public ABCImpNumView {
public:
    using ABCImpNumView::ABCImpNumView;
    void GetColumnWidths(int &xWidth, int &functionWidth) override;
    void GetColumnHeader(int, char16_t *buffer, int room) override;
    TBcdReal RowValue(int i, int column = 0) override;
    bool IsValidRow(int i) override;
};

class ABCImpNumView_Stacks : public CImpNumView_Stack {
public:
    using CImpNumView_Stack::CImpNumView_Stack;
};

// X- or Y-Intercepts: one column per relation, each scanned on its own.
class CAutoNumView_Intercepts : public ABCImpNumView_Stacks {
public:
    CAutoNumView_Intercepts(TNumViewRange *xRange, TNumViewRange *yRange, TPoiCode code);
    int GridColumns() override { return relationCount; }
    void OnGridReset() override;
    void ComputeCell(int row, int column, int flags) override;
    void GetCellHelp(int column, char16_t *buffer, int room) override;

    std::unique_ptr<TIntervalProgram> programs[10];
    TScanState scans[10];
};

// Points in the plane: an X and a Y column per point list.
class ABCImpNumView_XYStackBase : public CImpNumView_Stack {
public:
    using CImpNumView_Stack::CImpNumView_Stack;
    int GridColumns() override { return 2 * Lists(); }
    // "V1 X" and "V1 Y" per relation ("X" and "Y" for one intersection);
    // with the definitions on, both columns of a relation name it and its
    // definition.
    void GetFunctionColumnHeader(int i, char16_t *buffer, int room) override;
    void OnGridReset() override;
    void ComputeCell(int row, int column, int flags) override;
    void GetCellHelp(int column, char16_t *buffer, int room) override;
    virtual int Lists() = 0;
    // The searched relation of list k.
    virtual std::unique_ptr<TIntervalProgram> BuildList(int k) = 0;

    std::unique_ptr<TIntervalProgram> programs[10];
    TPlaneScan scans[10];
};

class ABCImpNumView_XYStack : public ABCImpNumView_XYStackBase {
public:
    using ABCImpNumView_XYStackBase::ABCImpNumView_XYStackBase;
    int Lists() override { return 1; }
};

class CAutoNumView_Intersections : public ABCImpNumView_XYStack {
public:
    using ABCImpNumView_XYStack::ABCImpNumView_XYStack;
    // "X" and "Y"; with the definitions on, both name the relation the
    // definition key shows and its definition.
    void GetFunctionColumnHeader(int i, char16_t *buffer, int room) override;
    std::uint32_t GetDefnInfo() override;
    std::unique_ptr<TIntervalProgram> BuildList(int k) override;
};

class ABCImpNumView_XYStacks : public ABCImpNumView_XYStackBase {
public:
    using ABCImpNumView_XYStackBase::ABCImpNumView_XYStackBase;
    int Lists() override { return relationCount; }
    std::unique_ptr<TIntervalProgram> BuildList(int k) override { return BuildRelation(k); }
    // The relation AND its derived condition.
    virtual std::unique_ptr<TIntervalProgram> BuildRelation(int i) { return Compile(i, code); }
};

class CAutoNumView_Extrema : public ABCImpNumView_XYStacks {
public:
    using ABCImpNumView_XYStacks::ABCImpNumView_XYStacks;
};

class CAutoNumView_Inflections : public ABCImpNumView_XYStacks {
public:
    using ABCImpNumView_XYStacks::ABCImpNumView_XYStacks;
};

// The edge of one relation: rows are X values (or Y values), the cells the
// other coordinate of the crossings, up to ten a row.
class ABCImpNumView_Strat : public ABCImpNumView {
public:
    using ABCImpNumView::ABCImpNumView;
};

class CAutoNumView_Boundary : public ABCImpNumView_Strat {
public:
    CAutoNumView_Boundary(TNumViewRange *xRange, TNumViewRange *yRange, TPoiCode code);
    int GridColumns() override { return BoundaryColumns; }
    void GetFunctionColumnHeader(int i, char16_t *buffer, int room) override;
    std::uint32_t GetDefnInfo() override;
    void GetIndependentHelp(int column, char16_t *buffer, int room) override;
    void GetCellHelp(int column, char16_t *buffer, int room) override;
    void OnGridShift(int shift) override;
    void OnGridReset() override;
    void ComputeCell(int row, int column, int flags) override;
    bool ListsByX() const { return EdgeListsByX(code); }

    std::unique_ptr<TIntervalProgram> program;
    TScanState scans[StackRows];
    bool started[StackRows] = {};
};

// The view of a code (normalised against the checked relations).
ABCImpNumView *MakeAutoNumView(TPoiCode code, TNumViewRange *xRange, TNumViewRange *yRange);

// Zooms of the Num view's menu on both ranges, with the selected row's X
// and Y: which 0 both, 1 X only, 2 Y only.
enum TImpNumZoom : int { ImpZoomIn = 0, ImpZoomOut = 1, ImpZoomUndo = 5 };
void ZoomRanges(TNumViewRange &x, TNumViewRange &y, int zoom, int which, const TBcdReal &rowX, const TBcdReal &rowY);

// The Num view's enter and leave hooks, installed by InstallViews.
void EnterNumView(const TAppViewEntry *entry);
void LeaveNumView(const TAppViewEntry *next);
ABCImpNumView *CurrentImpNumView();
// Chooses another automatic code for the open view (normalised, stored,
// the view made anew when it changed).
void SetAutoNumCode(TPoiCode code);

// The view state's extra words: the row index, then two words of the row
// record. Refused when the row or the column words do not fit the grid.
struct TImpNumExtraState {
    std::uint32_t row = 0, firstColumn = 0, columnCount = 1;
};
bool CheckImpNumExtraState(const TImpNumExtraState &state, TNumTableKind kind, int gridColumns);

} // namespace implicitapp
