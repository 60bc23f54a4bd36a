// A started system with an event queue for the settings forms: keys and
// texts go to the focused window, the form on show is found on the
// desktop, and the screen is saved as a PNG; FlashCountingTest also counts
// the flashes the screens ask for.
#pragma once

#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/home/desktop_png.h"
#include "tests/Tamsk/home/home_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <string>

class SettingsFormTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        g_eventQueue = &queue;
        queue.SetInputSource(true);
        SelectSystem(system.get());
    }
    void TearDown() override
    {
        while (dynamic_cast<CMessageBox *>(g_desktop->Focus()))
            MessageBoxOk();
        while (Cdialog *form = Form())
            delete form;
        SelectSystem(nullptr);
        g_eventQueue = nullptr;
        HomeTest::TearDown();
    }
    void Key(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        while (queue.Count() > 0)
            queue.DispatchPending(nullptr);
    }
    // Types into the focused field and accepts with Enter.
    void Type(const char16_t *text)
    {
        queue.PostText(nullptr, text, 0, 0);
        while (queue.Count() > 0)
            queue.DispatchPending(nullptr);
        Key(kKeyEnter);
    }
    static Cdialog *Form()
    {
        for (Cbitmap *child = g_desktop->firstChild; child; child = child->nextSibling)
            if (auto *form = dynamic_cast<Cdialog *>(child))
                return form;
        return nullptr;
    }
    void Field(std::uint32_t kind, std::uint32_t index) { Form()->SetCurrentField(kind, index); }
    std::u16string FieldText(int index)
    {
        const char16_t *text = Form()->GetFieldText(index);
        return text ? text : u"";
    }
    // The text the choose field shows.
    std::u16string ChoiceText(int index)
    {
        const TChooseItem *list = Form()->page->chooses[index].list;
        return list->GetEntryText(int(Form()->state->choices[index]));
    }
    void SavePng(const char *name) { SaveDesktopPng(name); }

    TEventQueue queue;
};

// A settings form fixture whose screens' flashes are counted in flashes
// instead of shown.
class FlashCountingTest : public SettingsFormTest {
protected:
    void SetUp() override
    {
        SettingsFormTest::SetUp();
        flashes = 0;
        m_savedFlash = UiServices().flashSuppressed;
        UiServices().flashSuppressed = [] {
            ++flashes;
            return true;
        };
    }
    void TearDown() override
    {
        UiServices().flashSuppressed = m_savedFlash;
        SettingsFormTest::TearDown();
    }

    static inline int flashes = 0;

private:
    bool (*m_savedFlash)() = nullptr;
};
