// The line explorer's one window: the plotted line on the left half, the
// equation, the active keys and the intercepts (or the test's tries) on the
// right half, with the soft menus of exploring and of the test.
#pragma once

#include "Tamsk/apps/explorer_window.h"
#include "Tamsk/apps/linex/linex_model.h"
#include "Tamsk/system/apps/app_table.h"

struct TMenuDef;

namespace linexapp {

class CLinExp
    : public appframe::CExplorerWindow<TLinExpState, StateBytes, AppZodoraRuzarive, ReadLinExpState,
                                       WriteLinExpState> {
public:
    CLinExp();

    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;

    // The soft keys' actions.
    void ToggleLevel();
    void StartTest();
    void Check();
    void EndTest();
    void AskReset() override;
    // The soft menu of the phase: exploring, the test, or the test whose
    // answer is known.
    void UpdateMenu() override;

    bool showUserLine = false;  // the wrong try's line, shown instead of the target
    std::int32_t dragSlope = 0, dragIntercept = 0;

private:
    void PaintGraph(std::int32_t slope, std::int32_t intercept);
    void PaintPanel();
    void PaintTries();
};

// The window of the current view, or null.
CLinExp *CurrentExplorer();

} // namespace linexapp
