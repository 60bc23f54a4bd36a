// The sine explorer's one window: the equation line over the plotted curve
// with its axes, ticks and labels, the test's feedback, and the soft menus
// of exploring and of the test.
#pragma once

#include "Tamsk/apps/explorer_window.h"
#include "Tamsk/apps/trigex/trigex_model.h"
#include "Tamsk/system/apps/app_table.h"

namespace trigexapp {

class CTrigExp
    : public appframe::CExplorerWindow<TTrigExpState, StateBytes, AppTrigExplorer, ReadTrigExpState,
                                       WriteTrigExpState> {
public:
    CTrigExp();

    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;

    // The soft keys' actions.
    void ToggleEquationMode();
    void ToggleSine();
    void ToggleAngle();
    void ToggleOrigin();
    void NextStep();
    void StartTest();
    void NextLevel();
    void Check();
    void EndTest();
    void UpdateMenu() override;
    void AskReset() override;
    // Back to the defaults (the confirmed Reset Parameters?).
    void Reset();

    TTrigCurve touch;
    // The last check's outcome, reported by the next drawing.
    TFeedback feedback = FeedbackNone;
    // The curve's top pixel per column, as last drawn (tests read it).
    int curveY[320] = {};
};

CTrigExp *CurrentExplorer();

} // namespace trigexapp
