// The fixture of the note and program catalog tests: a menus fixture that
// runs the actions queued for the outermost loop, answers the name forms
// and closes the forms left open.
#pragma once

#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/ui/forms/input_form.h"
#include "tests/Tamsk/home/menus_test_support.h"

#include <cstring>

namespace menus_test {

class CatalogTest : public MenusTest {
protected:
    // The actions queued for the outermost loop, run as it would.
    void RunPending()
    {
        for (int guard = 0; guard < 8 && system->pendingCount > 0; ++guard) {
            const TPendingAction action = system->pendingActions[0];
            --system->pendingCount;
            std::memmove(system->pendingActions, system->pendingActions + 1,
                         sizeof(TPendingAction) * std::size_t(system->pendingCount));
            if (action.callback)
                action.callback(action.argument);
            else
                system->SetView(static_cast<const TAppViewEntry *>(action.viewEntry));
        }
    }
    static Cdialog *Form() { return dynamic_cast<Cdialog *>(g_desktop->Focus()); }
    static void CloseForms()
    {
        while (auto *form = Form())
            delete form;
    }
    // Types the name into the open form (with cas, ticks its box) and
    // presses OK.
    static void Answer(const char16_t *name, bool cas = false)
    {
        Cdialog *form = Form();
        ASSERT_NE(form, nullptr);
        form->SetFieldText(0, name);
        if (cas)
            form->state->checkBits |= 1;
        form->Close(true);
    }
};

} // namespace menus_test
