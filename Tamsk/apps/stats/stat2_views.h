// The views of the Statistics 2Var app: the Numeric view (the data editor
// over the ten columns) with its Stats view of the results, and the data's
// share of the Plot view (points, marks and the autoscale box).
#pragma once

#include "Tamsk/apps/stats/stat2_state.h"
#include "Tamsk/apps/stats/stat_plot_marks.h"
#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/ui/tables/num_view.h"

#include <vector>

struct TAppViewEntry;

// Puts the app's view hooks on its view table.
void InstallStat2Views(TAppViewEntry *views);

namespace stat2 {

// The results of the checked analyses with data, one column each, in three
// modes of six rows: the pair (n, r, R², sCov, σCov, ΣXY), X and Y.
class CStat2VarStatsView : public ABCNumView {
public:
    CStat2VarStatsView(TStat2VarAppData *data, std::vector<int> blocks);
    ~CStat2VarStatsView() override;

    const char16_t *GetTitle(char16_t *buffer, int room) override;
    int GetFunctionColumnCount() override { return static_cast<int>(m_blocks.size()); }
    void GetFunctionColumnHeader(int i, char16_t *buffer, int room) override;
    TBcdReal GetFunctionCellValue(int i, const TBcdReal &x, TNumEvalContext &context) override;
    // The row header shows the short label; selected, the long one.
    const char16_t *GetCellText(TNumCell &cell) override;
    const char16_t *GetSelectedCellText(TNumCell &cell) override;
    bool OnKey(TEvent *event) override;
    int GetHelpTopic() override { return 274; }

    // 0 the pair, 1 X, 2 Y.
    int Mode() const { return m_mode; }
    void SetMode(int mode);
    // The results slot of row r in the current mode.
    int SlotOfRow(int row) const;

private:
    TStat2VarAppData *m_data;
    std::vector<int> m_blocks;   // results block of each column
    int m_mode = 0;
    TNumViewRange m_rows{};
};

// The statistics key of the Numeric view: computes, then shows the Stats
// view, or a message box titled "S<n> - " with the error.
void OpenStatsView();
// The failure of a computation in a box titled "S<n> - " when the failing
// analysis is known; the box waits for no key.
void ShowAnalysisError(TErrorCode code, int failing);
void CloseStatsView();
CStat2VarStatsView *CurrentStatsView();

// Every point of the analyses with data, last analysis first.
void AddDataToBounds(const TStat2VarAppData &data, TBoundingBox &box);

} // namespace stat2
