// A keyed started calculator whose tests open the Toolbox's menus: the menu
// left open is closed and message boxes left open are cancelled before the
// calculator goes.
#pragma once

#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/system/core/started_calculator.h"

class ToolboxMenusCalculator : public KeyedStartedCalculator {
protected:
    void TearDown() override
    {
        toolmenu::CloseMenu();
        for (int i = 0; i < 4 && dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()); ++i)
            MessageBoxCancel();
        KeyedStartedCalculator::TearDown();
    }
};
