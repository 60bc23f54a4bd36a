// The parabola explorer's one window: the plotted parabola on the left
// half; the level's form, the equation, the active keys and the expanded
// form with its roots (or the test's tries) on the right half, with the
// soft menus of exploring and of the test.
#pragma once

#include "Tamsk/apps/explorer_window.h"
#include "Tamsk/apps/quadex/quadex_model.h"
#include "Tamsk/system/apps/app_table.h"

namespace quadexapp {

class CQuadExp
    : public appframe::CExplorerWindow<TQuadExpState, StateBytes, AppQuadraticExplorer, ReadQuadExpState,
                                       WriteQuadExpState> {
public:
    CQuadExp();

    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;

    // The soft keys' actions.
    void NextLevel();
    void StartTest();
    void SetEasy(bool easy);
    void Check();
    void EndTest();
    void UpdateMenu() override;

    std::int32_t touchA = 0, touchH = 0, touchV = 0;
    int pinchStart = -1;
    // Curves drawn by the last Paint (the blink shows the user's, then the
    // target's): tests read them.
    int blinks = 0;

private:
    void PaintGraph(std::int32_t a, std::int32_t h, std::int32_t v);
    void PaintPanel();
};

CQuadExp *CurrentExplorer();

// Random reals of the calculator's generator.
using appframe::SystemRandom;

} // namespace quadexapp
