// A started system with one built-in app installed, current and shown,
// driven through the event queue: keys, typed entries, soft keys, and a
// picture of the screen.
#pragma once

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/apps/app_test_common.h"
#include "tests/Tamsk/home/home_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

class AppScreenTest : public HomeTest {
protected:
    // install runs before the system starts, as the firmware does.
    void StartWith(void (*install)(), int number)
    {
        install();
        HomeTest::SetUp();
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == number)
                app = system->apps[i];
        ASSERT_NE(app, nullptr);
        g_eventQueue = &queue;
        queue.SetInputSource(true);
        SelectSystem(system.get());
        system->StartApp(app, true);
    }
    // The error code of an entered line's answer (0: no error).
    int ErrorOf(const char16_t *text)
    {
        const char16_t *errorAt = nullptr;
        TVexaObj *parsed = ParseText(text, &errorAt);
        HoldObject(parsed);
        TVexaObj *result =
            IsErrorObject(parsed) ? parsed : EvalObjectFor(parsed, EvalFlagNoInteraction, SystemEvalTimeLimit());
        HoldObject(result);
        const int code = IsErrorObject(result) ? int(ErrorObjectCode(result)) : 0;
        DropObjectRef(result);
        DropObjectRef(parsed);
        return code;
    }
    void TearDown() override
    {
        while (dynamic_cast<CMessageBox *>(g_desktop->Focus()))
            MessageBoxOk();
        system->GoHome();
        SelectSystem(nullptr);
        g_eventQueue = nullptr;
        HomeTest::TearDown();
    }
    void Drain()
    {
        while (queue.Count() > 0)
            queue.DispatchPending(nullptr);
    }
    void Key(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        Drain();
    }
    // The screen as the user sees it before the next key.
    void Paint()
    {
        g_desktop->flags &= ~kDesktopUnchanged;
        g_desktop->PaintTree();
    }
    // Soft key 0-5 of the system menu, as shown.
    void SoftKey(int index)
    {
        Paint();
        Cmenu *menu = SystemMenu();
        ASSERT_NE(menu, nullptr);
        const TMenuKey *key = menu->current.keys[index];
        ASSERT_NE(key, nullptr);
        key->Press(index);
        Drain();
    }
    std::u16string SoftLabel(int index)
    {
        Paint();
        Cmenu *menu = SystemMenu();
        const TMenuKey *key = menu ? menu->current.keys[index] : nullptr;
        if (!key)
            return u"";
        char16_t scratch[11] = {};
        const char16_t *text = key->Label(scratch);
        return text ? text : u"";
    }
    // Types a value into edit field i of a form and accepts it with Enter.
    void Enter(Cdialog *form, int field, const char16_t *text)
    {
        form->SetCurrentField(kDialogEdit, static_cast<std::uint32_t>(field));
        queue.PostText(nullptr, text, 0, 0);
        Drain();
        Key(kKeyEnter);
    }
    void SavePng(const char *name)
    {
        Paint();
        std::filesystem::create_directories(LINKDESK_TEST_OUTPUT_DIR "/screens");
        ASSERT_TRUE(test_support::WriteRgb555Png(std::string(LINKDESK_TEST_OUTPUT_DIR "/screens/") + name, g_desktop->pixels,
                                                 g_desktop->width, g_desktop->height, g_desktop->stride));
    }

    TEventQueue queue;
    CApp *app = nullptr;
};

namespace app_test {

// One byte of a good state block set to a value the reader must refuse.
struct TBlockDamage {
    std::size_t at;
    std::uint8_t value;
};

// Each damage of the good block alone makes read refuse it, as does the
// block one byte short.
template <typename State>
void ExpectDamagedBlocksRefused(const std::vector<std::uint8_t> &good, std::initializer_list<TBlockDamage> damages,
                                bool (*read)(const std::uint8_t *, std::size_t, State *))
{
    State back;
    for (const TBlockDamage &d : damages) {
        std::vector<std::uint8_t> bad = good;
        bad[d.at] = d.value;
        EXPECT_FALSE(read(bad.data(), bad.size(), &back)) << d.at << " " << int(d.value);
    }
    EXPECT_FALSE(read(good.data(), good.size() - 1, &back));
}

} // namespace app_test
