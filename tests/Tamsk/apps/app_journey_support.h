// A started calculator driven as its user drives it: keys through the
// system's key filter and dispatcher, typed text, the soft keys as shown,
// apps reached through the App Library, lines entered on Home; a clock that
// moves on by itself; screen pictures in a folder of the test output.
#pragma once

#include "Tamsk/home/app_library/app_library_screen.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_format.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/apps/app_test_common.h"
#include "tests/Tamsk/home/home_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace app_journey {

inline constexpr int KeySymb = 1, KeyHome = 5, KeyPlot = 6, KeyView = 9, KeyNum = 11, KeyMenu = 13, KeyShift = 51;

inline std::u16string Formatted(const TBcdReal &value)
{
    char16_t digits[FormatRealBufferSize] = {};
    FormatRealDefault(&value, digits);
    return digits;
}

// ASCII text of a UTF-16 text ('?' for the rest), for messages.
using app_test::Narrow;

} // namespace app_journey

class AppJourney : public HomeTest {
protected:
    // Pictures go to this folder of the test output.
    explicit AppJourney(const char *folder) : m_folder(folder) {}

    void SetUp() override
    {
        // Every 64th reading of the clock moves it on by a millisecond.
        THostSource source;
        source.ticks = [] {
            static std::uint64_t ticks = 0;
            return ++ticks / 64;
        };
        SetHostSource(source);
        g_eventQueue = &queue;
        queue.SetInputSource(true);
        HomeTest::SetUp();
        SelectSystem(system.get());
    }
    void TearDown() override
    {
        // No menu box outlives the test's desktop.
        toolmenu::CloseMenu();
        for (int i = 0; i < 8 && dynamic_cast<CMessageBox *>(g_desktop->Focus()); ++i)
            MessageBoxOk();
        system->GoHome();
        SelectSystem(nullptr);
        g_eventQueue = nullptr;
        HomeTest::TearDown();
        ResetHostSource();
    }
    void Drain()
    {
        for (int i = 0; i < 50 && queue.Count() > 0; ++i)
            queue.DispatchPending(SystemKeyDispatcher);
    }
    void Press(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        Drain();
    }
    void Type(const char16_t *text)
    {
        queue.PostText(nullptr, text, 0, 0);
        Drain();
    }
    // Types a value into the focused window and accepts it with Enter.
    void Enter(const char16_t *text)
    {
        Type(text);
        Press(kKeyEnter);
    }
    void Paint()
    {
        g_desktop->flags &= ~kDesktopUnchanged;
        g_desktop->PaintTree();
    }
    void Save(const std::string &name)
    {
        Paint();
        ASSERT_TRUE(test_support::WriteRgb555Png(
            test_support::OutputPath(std::string(LINKDESK_TEST_OUTPUT_DIR) + "/" + m_folder, name), g_desktop->pixels,
            g_desktop->width, g_desktop->height, g_desktop->stride));
    }
    // Soft key 0-5 as shown.
    void SoftKey(int index)
    {
        Paint();
        Cmenu *menu = SystemMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->current.keys[index], nullptr);
        menu->current.keys[index]->Press(index);
        Drain();
    }
    std::u16string SoftLabel(int index)
    {
        Paint();
        Cmenu *menu = SystemMenu();
        const TMenuKey *key = menu ? menu->current.keys[index] : nullptr;
        char16_t scratch[11] = {};
        const char16_t *text = key ? key->Label(scratch) : nullptr;
        return text ? text : u"";
    }
    // Idle ticks (the system's idle hook, a paint before each) until done
    // answers true; false when they run out or nothing is left to do.
    template <typename TDone>
    bool Idle(TDone done, int ticks = 20000)
    {
        for (int i = 0; i < ticks; ++i) {
            Paint();
            if (done())
                return true;
            if (!system->idleHook)
                return false;
            system->idleHook(system->idleArgument);
        }
        return false;
    }
    // The focused message box's text, empty without one.
    std::u16string MessageText()
    {
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        return box && box->Text() ? box->Text() : u"";
    }
    // The App Library with the arrows moved onto the app.
    void SelectInLibrary(int number)
    {
        system->SetView(SystemViewEntry(SystemViewAppLibrary));
        Drain();
        for (int i = 0; i < 40 && applib::SelectedApp() && applib::SelectedApp()->Number() != number; ++i)
            Press(kKeyRight);
        ASSERT_NE(applib::SelectedApp(), nullptr);
        ASSERT_EQ(applib::SelectedApp()->Number(), number);
    }
    // The App Library, the arrows to the app, then Symb.
    void OpenSymbolic(int number)
    {
        SelectInLibrary(number);
        if (!HasFatalFailure())
            Press(app_journey::KeySymb);
    }
    // The app's first Symbolic row gets a definition.
    void Define(int number, const char16_t *definition)
    {
        OpenSymbolic(number);
        Press(kKeyRight);
        Enter(definition);
    }
    void OnHome(const char16_t *line)
    {
        Press(app_journey::KeyHome);
        Enter(line);
    }
    double Value(const char16_t *text)
    {
        const TBcdReal r = system->EvaluateToReal(text);
        return RealToDouble(&r);
    }

    TEventQueue queue;

private:
    const char *m_folder;
};
