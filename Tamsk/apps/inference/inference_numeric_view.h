// The Numeric view of the Inference app: the input form of the current test
// or interval (Calc, and Import for the kinds on means), the data editors of
// the chi-square and regression methods, and the results tables they open.
#pragma once

#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/tables/num_view_range.h"

#include <cstdint>
#include <string>
#include <vector>

class Cdialog;
class Cwindow;

namespace inference {

struct TInferAppData;

// One row of a results table: label and description strings, the slot it
// shows, and how its value reads.
enum TRowShow : std::uint8_t {
    ShowValue = 0,
    ShowTestHeading = 1,       // "Reject H₀ at α=" / "Fail to reject H₀ at α=" and α
    ShowIntervalHeading = 2,   // C × 100 and "%"
    ShowPlusMinus = 3,         // "±" and the absolute value
    ShowListItem = 4,          // element `slot` of the list of the view's mode
};
struct TResultRow {
    std::uint32_t label;
    std::uint32_t description;
    std::uint16_t slot;   // for list items: the element's index
    std::uint8_t show;
};

// The visible rows of the current test or interval: the kind's labelled
// rows, the second critical value only for intervals and two-sided tests,
// "Lower" for the first critical value there, and "±" on the critical score.
std::vector<TResultRow> InferenceRows(const TInferAppData &data);

// A results table over the slots of the block: label column and value column.
class CInferNumView : public ABCNumView {
public:
    CInferNumView(std::uint32_t titleId, std::vector<TResultRow> rows);
    ~CInferNumView() override;

    const char16_t *GetTitle(char16_t *buffer, int room) override;
    int GetFunctionColumnCount() override { return 1; }
    void GetColumnHeader(int i, char16_t *buffer, int room) override;
    void GetFunctionColumnHeader(int i, char16_t *buffer, int room) override;
    TBcdReal GetFunctionCellValue(int i, const TBcdReal &x, TNumEvalContext &context) override;
    const char16_t *GetCellText(TNumCell &cell) override;
    const char16_t *GetCellText2(TNumCell &cell) override;
    const char16_t *GetSelectedCellText(TNumCell &cell) override;
    void GetColumnWidths(int &xWidth, int &functionWidth) override;
    bool OnKey(TEvent *event) override;
    int GetHelpTopic() override { return 307; }

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const TResultRow &Row(int i) const { return m_rows[static_cast<std::size_t>(i)]; }
    // The text of the value of row i as the table shows it (full width).
    std::u16string RowText(int i);
    void SetRows(std::vector<TResultRow> rows);

protected:
    // The list a ShowListItem row reads (-1: none).
    virtual int ItemList() const { return -1; }

private:
    int RowOf(const TBcdReal &x) const;
    std::uint32_t m_titleId;
    std::vector<TResultRow> m_rows;
    TNumViewRange m_range{};
};

// The goodness-of-fit results: Stats, expected counts or contributions.
class CInfGOFView : public CInferNumView {
public:
    enum TMode : int { ModeStats = 0, ModeExpected = 1, ModeContributions = 2 };
    CInfGOFView();
    bool OnKey(TEvent *event) override;
    int Mode() const { return m_mode; }
    // False (and the refusal feedback) for Exp with expected counts.
    bool SetMode(int mode);

protected:
    int ItemList() const override;

private:
    int m_mode = ModeStats;
};

// Opening the Numeric view and what it opens.
void OpenNumericInput();
void CloseNumericView();
// Calc of the current input form or editor.
void CalcKey();
// Keeps the form's Import (key 4) and Calc (key 6) keys on its menu.
void UpdateFormKeys(Cdialog *form);
// OK or Cancel on a regression interval's form: OK computes the interval
// and opens its results. The form is closed here (false: nothing left for
// the caller to do).
bool RegressionFormClosed(Cdialog *form, bool accepted);
Cdialog *CurrentRegressionForm();
CInferNumView *CurrentResultsView();
void CloseResultsView();
// The open input form of a test or interval, the open data editor (lists
// or ObsMat), or null.
Cdialog *CurrentInputForm();
Cwindow *CurrentDataEditor();
// The two-way results' text window of ExpMat or ContribMat, or null.
Cwindow *CurrentMatrixText();

} // namespace inference
