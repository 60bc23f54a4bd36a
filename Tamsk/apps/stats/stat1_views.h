// The views of the Statistics 1Var app: the Numeric view (the data editor
// over the columns D1 .. D0) with its Stats view of the results, and the
// view table's hooks.
#pragma once

#include "Tamsk/apps/stats/stat1_state.h"
#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/ui/tables/num_view.h"

#include <vector>

struct TAppViewEntry;

// Puts the app's view hooks on its view table.
void InstallStat1Views(TAppViewEntry *views);

namespace stat1 {

// The results of the checked analyses with data, one column each, twelve
// rows: n, Min, Q1, Med, Q3, Max, ΣX, ΣX², the mean, sX, σX and serrX.
class CStat1VarStatsView : public ABCNumView {
public:
    CStat1VarStatsView(TStat1VarAppData *data, std::vector<int> blocks);
    ~CStat1VarStatsView() override;

    const char16_t *GetTitle(char16_t *buffer, int room) override;
    int GetFunctionColumnCount() override { return static_cast<int>(m_blocks.size()); }
    void GetFunctionColumnHeader(int i, char16_t *buffer, int room) override;
    TBcdReal GetFunctionCellValue(int i, const TBcdReal &x, TNumEvalContext &context) override;
    const char16_t *GetCellText(TNumCell &cell) override;
    bool OnKey(TEvent *event) override;
    int GetHelpTopic() override { return 242; }

    // The results slot of row r.
    static int SlotOfRow(int row);

private:
    TStat1VarAppData *m_data;
    std::vector<int> m_blocks;   // results block of each column
    TNumViewRange m_rows{};
};

// The statistics key of the Numeric view: computes, then shows the Stats
// view, or a message box titled "H<n> - " with the error.
void OpenStatsView();
void CloseStatsView();
CStat1VarStatsView *CurrentStatsView();

} // namespace stat1
