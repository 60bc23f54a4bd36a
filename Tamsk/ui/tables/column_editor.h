// CStatEditor is the grid editor of numeric data columns that the statistics
// apps and the Inference app show as their Numeric view: named columns side
// by side, numbered rows, one value per cell, edited through the system's
// entry line. The columns live in the app's state block; the editor gets a
// TStatColumns record (which it owns) pointing at them and edits the arrays
// in place; the record is allocated with new. It also inserts, deletes and clears, sorts a column with up to
// two companion columns, fills a column from a MAKELIST expression, and draws
// in three font sizes. The soft keys act on the focused editor (or the
// editor behind the focused entry line or form).
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>

class Cdialog;

// One column: count values, storage for the count rounded up to 16 (null
// when empty).
struct TStatColumn {
    std::uint32_t count = 0;
    TCompactReal *elements = nullptr;   // std::malloc
};

struct TStatColumns {
    std::int32_t currentColumn = 0;   // -1: the row-number column
    std::int32_t currentRow = 0;      // -1: none
    std::uint32_t letterFlag = 0;     // non-zero: names begin with "D", else "C"
    TStatColumn *columns = nullptr;
    const char16_t *(*key6Label)() = nullptr;
    void (*key6Action)() = nullptr;
    const char16_t *(*columnName)(int column) = nullptr;   // null: letter and digit
    int (*columnMap)(int column) = nullptr;                // null: identity
};

// Window flags of the editor's font size.
constexpr std::uint32_t kStatLargeFont = 0x1000;
constexpr std::uint32_t kStatMediumFont = 0x2000;

// Column storage: appending at a count that is a multiple of 16 grows it by
// 16; a deletion that leaves a multiple of 16 shrinks it to the count; the
// last deletion frees it. False (nothing changed) when memory runs out.
bool StatColumnInsert(TStatColumn &column, std::uint32_t at, TCompactReal value);
bool StatColumnErase(TStatColumn &column, std::uint32_t at);
void StatColumnClear(TStatColumn &column);
// Replaces the content with n values (storage for n rounded up to 16).
bool StatColumnAssign(TStatColumn &column, const TCompactReal *values, std::uint32_t n);
// The storage a column of this count holds, in elements.
std::uint32_t StatColumnStorage(std::uint32_t count);

class CStatEditor : public Cwindow {
public:
    static constexpr int kMaxElements = 999;
    static constexpr int kMaxRow = 998;
    static constexpr int kWidth = 320, kHeight = 219;

    CStatEditor(TStatColumns *record, int columnCount, int visibleColumns);
    ~CStatEditor() override;

    bool Copy(TTextBuffer &buffer) override;
    int GetHelpTopic() override { return m_helpTopic; }
    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    void Refresh() override;
    bool StartEditing(const char16_t *firstText) override;

    void SetHelpTopic(int topic) { m_helpTopic = topic; }
    void CountRows();
    // Stores at the current row (replacing, or appending at the end); false
    // after "Size limit reached" when the column is full.
    bool StoreCell(const TBcdReal &value, int column);
    // Text of a cell (see the class comment); out holds 72 units.
    void FormatCell(char16_t *out, int column, int row, int cellWidth, int fontSize, bool fullPrecision,
                    bool asCell);
    void Layout();
    void ScrollToCurrent();
    // The name of shown column i (the letter and digit unless the record names it).
    void ColumnName(int i, char16_t *out, int room) const;
    TStatColumn *Column(int shown) const;
    int ColumnCountOf(int shown) const;
    int FontSize() const;

    // Actions of the keys.
    bool StepRow(int step);
    bool StepColumn(int step, bool &endRepeat);
    bool DeleteCell();
    bool InsertCell();
    void AcceptEdit();
    void CancelEdit();
    void OpenClearMenu();
    void ClearColumn(int shown);
    void ClearAll();
    void OpenSizeMenu(int softKey);
    void SetFontSize(int choice);   // 0 small, 1 medium, 2 large
    bool CanSort() const;
    Cdialog *OpenSortForm();
    Cdialog *OpenMakeForm();
    // Sorts the independent column and moves the dependent and frequency
    // columns (-1: none) with it.
    void SortColumns(int independent, int dependent, int frequency, bool ascending);
    // Fills a column with MAKELIST(expression, variable, start, stop, step);
    // false after a message (the column unchanged).
    bool MakeColumn(const char16_t *expression, const char16_t *variable, const char16_t *start,
                    const char16_t *stop, const char16_t *step, int column);
    void PullRowBack();

    TStatColumns *record = nullptr;
    int columnCount = 0;
    int visibleColumns = 1;
    int vScroll = 0, hScroll = 0;
    int dataRows = 1;
    int rowHeight = 0, rowNumberWidth = 0, columnWidth = 0;
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    int openForm = 0;          // TFormReopener of the open Sort or Make form
    std::uint32_t titleId = 0;   // the view title shown in the title bar; 0: the current view's

private:
    int DataHeight() const;
    int m_helpTopic = 0;
};

// The editor the soft keys and entry-line handlers act on.
CStatEditor *FocusedStatEditor();
// The editor that opened a Sort or Make form; null for any other form.
CStatEditor *StatEditorOfForm(const Cdialog *form);
void ForgetStatEditorForms(CStatEditor *editor);
// Installs the editor's soft menu in the system's soft-key row.
void InstallStatEditorMenu();
