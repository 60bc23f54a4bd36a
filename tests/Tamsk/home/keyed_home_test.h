// A started Home whose keys go through the system's key filter and
// dispatcher on a queue of the test's own, as the keypad's do; message
// boxes left open are cancelled and the calculator goes Home afterwards.
// Seen() tells what the user sees: the view, the kind of the focused window
// and the entry line's text.
#pragma once

#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/char_chooser.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/terminal.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/home/home_test_support.h"

#include <string>

class KeyedHomeTest : public HomeTest {
protected:
    void SetUp() override
    {
        // The key filter goes onto the queue the system starts with.
        g_eventQueue = &queue;
        queue.SetInputSource(true);
        HomeTest::SetUp();
        SelectSystem(system.get());
    }
    void TearDown() override
    {
        for (int i = 0; i < 4 && dynamic_cast<CMessageBox *>(g_desktop->Focus()); ++i)
            MessageBoxCancel();
        system->ReturnToHome();
        system->GoHome();
        SelectSystem(nullptr);
        g_eventQueue = nullptr;
        HomeTest::TearDown();
    }
    void Drain()
    {
        for (int round = 0; round < 16 && queue.Count() > 0; ++round)
            queue.DispatchPending(SystemKeyDispatcher);
    }
    void Press(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        Drain();
    }

    static std::string Utf8(const std::u16string &text)
    {
        std::string out;
        for (char16_t c : text) {
            if (c < 0x80) {
                out += char(c);
            } else if (c < 0x800) {
                out += char(0xC0 | (c >> 6));
                out += char(0x80 | (c & 0x3F));
            } else {
                out += char(0xE0 | (c >> 12));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            }
        }
        return out;
    }
    std::u16string Line() { return system->commandLine.Text(); }
    std::string ViewName()
    {
        static const char *const kSystemViews[SystemViewCount] = {
            "Home",    "Home Settings", "Memory",         "App Library", "App Info",    "Matrices",
            "matrix",  "Lists",         "list",           "Programs",    "program",     "Notes",
            "note",    "CAS Settings",  "Chat"};
        static const char *const kAppViews[] = {"Symb", "Plot", "Num", "SymbSetup", "PlotSetup", "NumSetup"};
        const TAppViewEntry *view = system->currentView;
        if (!view)
            return "none";
        if (view->app < 0 && view->view == SystemViewHome && system->settings.casMode)
            return "CAS";
        if (view->app < 0)
            return view->view >= 0 && view->view < SystemViewCount ? kSystemViews[view->view] : "system view";
        return view->view >= 0 && view->view < 6 ? kAppViews[view->view] : "app view " + std::to_string(view->view);
    }
    static std::string FocusKind()
    {
        Cwindow *focus = g_desktop->Focus();
        if (!focus)
            return "nothing";
        if (dynamic_cast<CCommandLine *>(focus))
            return "line";
        if (dynamic_cast<CMessageBox *>(focus))
            return "message";
        if (dynamic_cast<CTerminal *>(focus))
            return "terminal";
        if (dynamic_cast<CCharChooser *>(focus))
            return "characters";
        if (auto *form = dynamic_cast<Cdialog *>(focus))
            return "form page " + std::to_string(form->PageIndex());
        if (dynamic_cast<CChoose2Fullscreen *>(focus) || dynamic_cast<CChoose2FullscreenGrid *>(focus))
            return "catalog";
        if (dynamic_cast<CChoose2Grid *>(focus))
            return "palette";
        if (dynamic_cast<CChoose2 *>(focus))
            return "menu";
        return "window";
    }
    // What the user sees after a key: the view, the focused window's kind
    // and the entry line's text.
    std::string Seen()
    {
        const std::u16string line = Line();
        return ViewName() + ", " + FocusKind() + (line.empty() ? "" : ", '" + Utf8(line) + "'");
    }

    TEventQueue queue;
};
