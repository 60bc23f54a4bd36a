// A started system for the Home tests, with the message box helpers: the
// text of the box on show (which is then closed). Every test starts with the
// process-wide views and hooks as the firmware installed them.
#pragma once

#include "Tamsk/home/history/home_store.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/ui/popups/message_box.h"
#include "tests/Tamsk/home/process_hooks.h"
#include "tests/Tamsk/system/core/system_fixture.h"

#include <cstdlib>
#include <string>

class HomeTest : public SystemTest {
protected:
    void SetUp() override
    {
        SystemTest::SetUp();
        TProcessHooks::Firmware();
        system->Start(false);
        // A test's calculator is past its first start: the setup wizard that
        // the start scheduled is not shown.
        if (system->deferredAction == SystemStartHooks().setupWizard)
            system->deferredAction = nullptr;
    }
    void TearDown() override
    {
        while (dynamic_cast<CMessageBox *>(g_desktop->Focus()))
            MessageBoxOk();
        SystemTest::TearDown();
        TProcessHooks::Firmware().Restore();
    }
    static std::u16string CloseMessage()
    {
        auto *box = g_desktop ? dynamic_cast<CMessageBox *>(g_desktop->Focus()) : nullptr;
        if (!box)
            return u"<none>";
        std::u16string text = box->Text();
        MessageBoxOk();
        return text;
    }
    std::u16string Text(THomeStoreKind kind, int i, THomeTextMode mode = HomeTextStandard)
    {
        char16_t *text = HomeEntryText(*system, kind, i, mode);
        std::u16string out = text ? text : u"<null>";
        std::free(text);
        return out;
    }
    std::u16string Levels()
    {
        std::u16string out;
        for (int i = HomeEntryCount(*system, HomeStoreRpn) - 1; i >= 0; --i)
            out += Text(HomeStoreRpn, i) + (i ? u" " : u"");
        return out;
    }
};
