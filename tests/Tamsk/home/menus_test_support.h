// A started system with the Home hooks (and so the menus) installed, the
// entry line focused, and helpers that walk an open menu cascade by row
// texts and read what a choice inserted.
#pragma once

#include "Tamsk/home/history/home_hooks.h"
#include "Tamsk/home/menus/toolbox.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/home/desktop_png.h"
#include "tests/Tamsk/home/home_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include <string>

namespace menus_test {

// Like the list and matrix screens' fixture, but the system views stay as
// the firmware installed them: later suites rely on them.
class MenusTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        m_savedUi = UiServices();
        m_savedKeys = SystemKeyHooks();
        g_eventQueue = &queue;
        queue.SetInputSource(true);
        SelectSystem(system.get());
        FocusLine(u"");
    }
    void TearDown() override
    {
        toolmenu::CloseMenu();
        while (auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus()))
            box->CloseWithParents();
        while (dynamic_cast<CMessageBox *>(g_desktop->Focus()))
            MessageBoxOk();
        SelectSystem(nullptr);
        g_eventQueue = nullptr;
        SetSystemKeyHooks(m_savedKeys);
        UiServices() = m_savedUi;
        HomeTest::TearDown();
    }
    void Key(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        while (queue.Count() > 0)
            queue.DispatchPending(nullptr);
    }
    static TVexaObj *ListOf(std::initializer_list<int> items)
    {
        std::vector<TVexaObj *> objects;
        for (int n : items)
            objects.push_back(NewRealFromInt(n, false));
        return NewListFromItems(objects.data(), int(objects.size()));
    }
    void SavePng(const char *name) { SaveDesktopPng(name); }

    TEventQueue queue;

    void FocusLine(const char16_t *text)
    {
        system->commandLine.SetTextPlainInput(text);
        g_desktop->SetFocus(&system->commandLine);
    }
    // A global menu key (Vars 14, Toolbox 15, Templ 16, the shifted Templ
    // 67, the shifted 9 85, the relations 90) as the key handling passes it.
    static void MenuKey(int code)
    {
        TEvent event;
        event.type = kEventKey;
        event.key = code;
        HandleGlobalMenuKey(event);
    }
    std::u16string LineText() { return system->commandLine.Text(); }
    int LineCursor() { return system->commandLine.GetCursor(); }
    static CChoose2 *Focused() { return dynamic_cast<CChoose2 *>(g_desktop->Focus()); }
    // The row of the focused box whose text is `text`, -1 when none is.
    static int RowOf(const std::u16string &text)
    {
        CChoose2 *box = Focused();
        for (int i = 0; box && i < box->Count(); ++i)
            if (text == box->GetEntryText(i))
                return i;
        return -1;
    }
    static std::u16string Rows()
    {
        std::u16string out;
        CChoose2 *box = Focused();
        for (int i = 0; box && i < box->Count(); ++i)
            out += (i ? u"," : u"") + std::u16string(box->GetEntryText(i));
        return out;
    }
    // Chooses the row of that text in the focused box (a list opens).
    static bool Choose(const std::u16string &text)
    {
        const int row = RowOf(text);
        if (row < 0)
            return false;
        Focused()->SetSelection(row);
        Focused()->SendEvent(kChooseEventChoose, 0);
        return true;
    }
    std::u16string SoftKey(int k)
    {
        char16_t scratch[11];
        const TMenuKey *key = system->menu.current.keys[k];
        const char16_t *label = key ? key->Label(scratch) : nullptr;
        return label ? label : u"";
    }

private:
    TUiServices m_savedUi;
    TSystemKeyHooks m_savedKeys;
};

} // namespace menus_test
