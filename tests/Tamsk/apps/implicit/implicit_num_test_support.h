// The app's Num view opened for a chosen code, and its cells run in the
// background until none is left to do.
#pragma once

#include "tests/Tamsk/apps/implicit/implicit_test_support.h"

#include "Tamsk/apps/implicit/implicit_num_view.h"

class ImplicitNumTest : public ImplicitTest {
protected:
    // The Num view shown with code as the code of the checked relations.
    implicitapp::ABCImpNumView *Open(implicitapp::TPoiCode code)
    {
        implicitapp::SetStateWord(State(), implicitapp::OffsetAutoCode, code);
        system->ShowAppView(0, nullptr);
        system->ShowAppView(2, nullptr);
        return implicitapp::CurrentImpNumView();
    }
    // Background ticks of the shown rows' cells until none is pending.
    static void RunCells(implicitapp::ABCImpNumView *view)
    {
        view->SyncGrid(view->firstRow);
        for (int tick = 0; tick < 20000 && view->CellTick(); ++tick) {
        }
    }
};
