// A desktop with a soft-key row, the UI strings and a focused view under
// it, for the tests of the standard windows: keys and taps are queued and
// dispatched as the event loop would, and the refusal feedback is counted.
#pragma once

#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/ui/fake_host.h"
#include "tests/support/png_writer.h"

#include <string>

class StandardWindowsTest : public FakeHostTest {
protected:
    static inline Cmenu *s_menu = nullptr;
    static inline int s_flashes = 0;
    // Codes of keys without a name in event.h.
    static constexpr int kKeyPlus = 50, kKeyMinus = 45, kShiftEsc = 55;

    void SetUp() override
    {
        FakeHostTest::SetUp();
        saved = UiServices();
        s_flashes = 0;
        menu = std::make_unique<Cmenu>(desktop.get(), 0, 219, 320, 21);
        view = std::make_unique<TextView>(desktop.get(), 0, 0, 320, 219);
        s_menu = menu.get();
        UiServices().systemMenu = [] { return s_menu; };
        SetUiStringSource(GetStringById);
        UiServices().flashSuppressed = [] {
            ++s_flashes;
            return true;
        };
        SetKeyboardModifiers({});
        SetBatteryWarned(false);
        desktop->SetFocus(view.get());
    }
    void TearDown() override
    {
        view.reset();
        menu.reset();
        s_menu = nullptr;
        UiServices() = saved;
        FakeHostTest::TearDown();
    }

    // A view that keeps the text typed into it.
    struct TextView : Cwindow {
        using Cwindow::Cwindow;
        std::u16string typed;
        int taps = 0;
        bool OnText(TEvent *event) override
        {
            typed += event->text;
            return true;
        }
        bool OnPointer(TEvent *event, bool) override
        {
            taps += event->type == kEventTap;
            return true;
        }
    };

    void Dispatch()
    {
        while (queue->Count() > 0)
            queue->DispatchPending(nullptr);
    }
    void Key(int code)
    {
        queue->Post(nullptr, kEventKey, code);
        Dispatch();
    }
    void Text(const char16_t *text)
    {
        queue->PostText(nullptr, text, 0, 0);
        Dispatch();
    }
    // A tap on a window at a point in its coordinates, as the touch converter posts it.
    void Tap(Cwindow *window, int px, int py, int type = kEventTap, int a = 0)
    {
        TTouchTracker &tracker = TouchTracker(0);
        tracker.window = window;
        TEvent event;
        event.type = type;
        event.x = std::int16_t(px);
        event.y = std::int16_t(py);
        event.a = std::int16_t(a);
        event.tracker = &tracker;
        queue->PostEvent(window, event);
        Dispatch();
    }
    Cwindow *Focus() const { return desktop->Focus(); }
    void SavePng(const char *name)
    {
        desktop->flags &= ~kDesktopUnchanged;
        desktop->PaintTree();
        std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, name);
        ASSERT_TRUE(test_support::WriteRgb555Png(path, desktop->pixels, desktop->width,
                                                 desktop->height, desktop->stride));
    }

    TUiServices saved;
    std::unique_ptr<Cmenu> menu;
    std::unique_ptr<TextView> view;
};
