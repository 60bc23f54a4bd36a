// ABCNumView is the table window behind every app's Num view: one or two x
// columns of independent values (computed from a start and a step, or the
// user's own list), function columns computed at those values, a header, a
// cursor and a bottom line with the selected value at full width. The model
// is the app's TNumViewRange; the view keeps only its cursor. Subclasses fill
// the function columns: CNumView from a TNumColumnSet of the app's curves.
// Popup lists (zoom, font size, column count, sort) open from the soft keys
// as TNumMenuCommand records.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/ui/tables/num_column_set.h"
#include "Tamsk/ui/tables/num_view_range.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>

class ABCNumView;
class CChoose2;
class TStateSerializer;
struct TViewInputState;

// View flags (above those of Cbitmap and Cwindow).
namespace num_view_flag {
constexpr std::uint32_t kNoNegative = 0x1000;
constexpr std::uint32_t kIntegers = 0x2000;
constexpr std::uint32_t kPlusMinusZoom = 0x4000;
constexpr std::uint32_t kRowCursor = 0x8000;
constexpr std::uint32_t kLargeFont = 0x10000;
constexpr std::uint32_t kMediumFont = 0x20000;
constexpr std::uint32_t kDefinitions = 0x40000;
constexpr std::uint32_t kNoBottomLine = 0x80000;
constexpr std::uint32_t kBottomOnHeader = 0x100000;
constexpr std::uint32_t kPairs = 0x200000;
constexpr std::uint32_t kEntryFontFollows = 0x400000;
constexpr std::uint32_t kFontBits = kLargeFont | kMediumFont;
} // namespace num_view_flag

// Zoom types.
enum TNumZoom : int { kZoomIn = 0, kZoomOut = 1, kZoomDecimal = 2, kZoomInteger = 3, kZoomTrig = 4, kZoomUndo = 5 };

// Kinds of the popup lists.
enum TNumMenuKind : int { kNumMenuZoom = 1, kNumMenuSize = 2, kNumMenuColumn = 3, kNumMenuSort = 4 };

// A popup list opened from a soft key of a numeric view.
struct TNumMenuCommand {
    int kind;
    std::uint32_t titleId;
    // The list's entries, built for the view when the list opens.
    int (*items)(ABCNumView *view, std::uint32_t *ids, int room);
    bool (*enabled)(ABCNumView *view);        // null: always
    int (*current)(ABCNumView *view);         // null: the first entry
    void (*choose)(ABCNumView *view, int i);
    void (*preOpen)(ABCNumView *view);        // null: nothing

    // The opened box, or null after FlashForbidden when the enable test refuses.
    static CChoose2 *Open(const TNumMenuCommand *record, ABCNumView *view, int softKey);
};

// The drawing state of one cell.
struct TNumCell {
    static constexpr std::uint8_t kSelectedRow = 0x1;
    static constexpr std::uint8_t kSelectedCell = 0x2;
    static constexpr std::uint8_t kHighlighted = 0x4;
    static constexpr std::uint8_t kXColumn = 0x8;
    static constexpr std::uint8_t kError = 0x10;

    int row = 0;
    int x = 0, top = 0, bottom = 0;
    int width = 0;
    int font = 3;
    std::uint32_t textFlags = 0;
    bool standard = false;       // the full value (bottom line)
    bool noSeparator = false;    // copying: no digit grouping
    char16_t text[72] = {};
    TBcdReal values[2] = {};
    TBcdReal value{};            // the cell's own value
    int column = 0;              // the view's column number of the cell
    std::uint8_t state = 0;
    ABCNumView *view = nullptr;

    // The value formatted to the cell's width (at most 255 px) in its font;
    // no text for the empty value. A painted cell's width is that of the
    // field its text is drawn in.
    const char16_t *GetText();
    const char16_t *GetText(const TBcdReal &v);
};

// The row geometry of a paint.
struct TNumLayout {
    int font = 3, lineHeight = 0, titleHeight = 0;
    int firstRowY = 0, rowHeight = 0, bodyEnd = 0, rowsPerPage = 1;
    int xWidth = 0, functionWidth = 0, xColumns = 1;
};

class ABCNumView : public Cwindow {
public:
    using TValueCheck = bool (*)(ABCNumView *view, const TBcdReal &value);
    using TCellValueFn = TBcdReal (*)(ABCNumView *view, int column, const TBcdReal &x, TNumEvalContext &context);
    using TCellTextFn = const char16_t *(*)(TNumCell &cell);

    static constexpr int kTitleHeight = 20;

    // letter: the x column's header (one character, else "X"); columnTitleId:
    // the UI string naming the x column.
    ABCNumView(const TLayout &layout, TNumViewRange *range, const char16_t *letter, std::uint32_t columnTitleId,
               std::uint32_t flags);
    ~ABCNumView() override;

    // Cwindow operations.
    void RedrawArea(TRedrawRequest &request) override;
    bool Copy(TTextBuffer &buffer) override;
    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool AcceptsTwoFingerGestures() override { return false; }
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    void Refresh() override;
    bool StartEditing(const char16_t *firstText) override;

    // The view's own operations, in their slot order.
    virtual bool HasTitleStatus() { return true; }
    virtual const char16_t *GetTitle(char16_t *buffer, int room);
    virtual void SaveLoadState(TStateSerializer &serializer, Cwindow *const *table, std::uint32_t count);
    virtual bool IsValidValue(const TBcdReal &value);
    virtual bool IsValidRow(int i);
    virtual void GetColumnWidths(int &xWidth, int &functionWidth);
    virtual int GetXColumnCount() { return 1; }
    virtual void GetColumnHeader(int i, char16_t *buffer, int room);
    virtual const char16_t *GetCellText(TNumCell &cell);
    virtual void GetXColumnName(int i, char16_t *buffer, int room);
    virtual int GetValuesPerRow() { return 1; }
    virtual void SetCellValue(const TBcdReal &value);
    virtual void Sort(bool ascending);
    virtual int GetFunctionColumnCount() = 0;
    virtual void GetFunctionColumnHeader(int i, char16_t *buffer, int room) = 0;
    virtual const char16_t *GetCellText2(TNumCell &cell);
    virtual void GetColumnName(int i, char16_t *buffer, int room);
    virtual TBcdReal GetFunctionCellValue(int i, const TBcdReal &x, TNumEvalContext &context) = 0;
    virtual const char16_t *GetSelectedCellText(TNumCell &cell);
    virtual void SetStart(const TBcdReal &value);
    virtual bool ForwardToEntryLine(TEvent *event);
    virtual void RecomputeStart();
    virtual void RecomputeAndRepaint();
    virtual TBcdReal RowValue(int i, int column = 0);
    virtual const TNumMenuCommand *GetMenuCommand(int kind);
    virtual void SetRowsPerPage(int) {}

    // Cursor and scrolling.
    bool ScrollRows(int n);
    bool MoveColumn(int n);
    void SetSelectedColumn(int column);
    void KeepColumnVisible();
    void SetRange(const TBcdReal &newStart, const TBcdReal &newStep);
    void GoToValue(const TBcdReal &value, bool atBottom);
    void SetStartAndStep(const TBcdReal &value, bool atBottom, const TBcdReal &newStep);
    void Zoom(int type);
    void SetFontSize(int i);
    // 0 small, 1 medium, 2 large.
    int FontSizeChoice() const;

    // Painting.
    void RepaintCells(int row, int firstColumn, int columnCount);
    void RepaintArea(int firstRow, int endRow, int firstColumn, int endColumn);
    // With a buffer nothing is drawn: the bottom line's text goes into it.
    void PaintRows(TTextBuffer *buffer, const int *area = nullptr);
    TNumLayout Layout();
    int FontSize() const;

    // List rows (list mode).
    int ListRowCount() const;
    bool DeleteRow();
    bool InsertRow();
    bool EditSelectedX();
    bool EditListRow();
    void AcceptEdit();
    void CancelEdit();

    // The state of a view-input record (see view_input_state.h).
    void CaptureState(TViewInputState &record, const std::uint32_t *flagList);
    void ApplyState(const TViewInputState &record, const std::uint32_t *flagList);
    void SaveLoadRowState(TStateSerializer &serializer, Cwindow *const *table, std::uint32_t count);

    // The x columns count from 1 - nX to 0.
    bool InXColumn() const { return selectedColumn <= 0; }
    int SoftKeyOf(int kind) const;
    void InstallMenu();

    TBcdReal topValue{};          // the value of row 0, the origin of first row
    std::int32_t selectedRow = 0;
    std::int32_t selectedColumn = 0;
    std::int32_t firstRow = 0;
    TNumViewRange *range = nullptr;
    char16_t columnLetter = u'X';
    const char16_t *columnTitle = u"";
    TBcdReal minimum{};
    TBcdReal maximum{};
    std::int32_t pressFirstColumn = 0, pressFirstRow = 0, pressColumnCount = 0;
    TValueCheck valueCheck = nullptr;
    TCellValueFn cellValue = nullptr;
    TCellTextFn xCellText = nullptr;
    TCellTextFn functionCellText = nullptr;
    std::uint32_t viewTitleId = 0;   // the view's own title string; 0: the current view's
    int rowsPerPage = 1;          // from the last paint

protected:
    const char16_t *SelectedText(bool forCopy, char16_t *out, int room);
    // Puts the list's rows (per values each) in the stable order of their
    // keys, keyOf(source, row) taken once per row, undefined keys first in
    // both orders; nothing changes when memory runs out.
    void SortListRows(int per, bool ascending, TBcdReal (*keyOf)(void *source, int row), void *source);

private:
    void DrawGrid(const TNumLayout &layout);
    void DrawHeader(const TNumLayout &layout);
    int FunctionColumnX(const TNumLayout &layout, int visible) const;
    void ScrollIntoPage(int rows);
};

class CNumView : public ABCNumView {
public:
    CNumView(const TLayout &layout, TNumViewRange *range, const char16_t *letter, std::uint32_t columnTitleId,
             std::uint32_t flags);
    ~CNumView() override;

    int GetFunctionColumnCount() override;
    void GetFunctionColumnHeader(int i, char16_t *buffer, int room) override;
    void GetColumnName(int i, char16_t *buffer, int room) override;
    TBcdReal GetFunctionCellValue(int i, const TBcdReal &x, TNumEvalContext &context) override;

    bool LoadColumns(int n);
    bool LoadColumnMask(const void *callbacks, std::uint32_t mask);

    TNumColumnSet *columns = nullptr;
    TBcdReal independent{};   // the x value of the cell being computed
};

// The comparison of the sort: undefined values first in both orders; then
// `direction` (-1 ascending, +1 descending) when a < b.
int CompareNumReals(const TBcdReal &a, const TBcdReal &b, int direction);

// The kind of the numeric view's popup list a box shows; 0 for any other box.
int NumMenuKindOfBox(const CChoose2 *box);

// The entry line's size mode for a font size index (2 small, 4 large, else medium).
int EntrySizeModeOfFont(int size);

// The numeric view the soft keys act on: the focused one, or the owner of
// the focused entry line.
ABCNumView *FocusedNumView();
