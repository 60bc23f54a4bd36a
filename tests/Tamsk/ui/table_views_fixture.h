// A desktop with the soft-key row, the entry line and a view, for the tests
// of the numeric view, the column editor and their input-state blocks: the
// entry line's text evaluates as the parser reads it (a number is a real),
// messages are read and dismissed, and the UI strings are the system's.
#pragma once

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/ui/popups/message_box.h"
#include "tests/Tamsk/ui/entry_line_fixture.h"

#include <cmath>
#include <string>
#include <vector>

class TableViewsTest : public EntryLineTest {
protected:
    static inline std::vector<TVexaObj *> s_results;
    static inline Cbitmap *s_parent = nullptr;

    void SetUp() override
    {
        EntryLineTest::SetUp();
        line->flags |= kFlagHidden;
        // The tables under test are the views here.
        view->flags |= kFlagHidden;
        s_parent = desktop.get();
        UiServices().evaluateCommandLine = [](bool) { return Evaluate(); };
        UiServices().angleMode = [] { return 1; };
    }
    void TearDown() override
    {
        while (auto *box = dynamic_cast<CMessageBox *>(Focus()))
            box->Close(0);
        for (TVexaObj *obj : s_results)
            ReleaseObjectRef(obj);
        s_results.clear();
        s_parent = nullptr;
        EntryLineTest::TearDown();
    }

    static TVexaObj *Evaluate()
    {
        TVexaObj *obj = ParseAndEval(s_line->Text());
        RetainObject(obj);
        s_results.push_back(obj);
        return obj;
    }

    static TLayout FullLayout() { return TLayout{&s_parent, 0, 0, 320, 219}; }

    static TBcdReal Real(double value)
    {
        TBcdReal r{};
        DoubleToReal(value, &r);
        RoundReal12(ErrNone, &r, false);
        return r;
    }
    static double Double(const TBcdReal &value) { return RealToDouble(&value); }

    std::u16string MessageText()
    {
        auto *box = dynamic_cast<CMessageBox *>(Focus());
        return box ? std::u16string(box->Text()) : u"<no message>";
    }
    void DismissMessage()
    {
        if (auto *box = dynamic_cast<CMessageBox *>(Focus()))
            box->Close(1);
    }
    // Types a text into the focused window and accepts it with Enter.
    void Enter(const char16_t *text)
    {
        Text(text);
        Key(kKeyEnter);
    }
    void Post(Cwindow *window, int type, int px, int py, int a, int b)
    {
        TTouchTracker &tracker = TouchTracker(0);
        tracker.window = window;
        TEvent event;
        event.type = type;
        event.x = std::int16_t(px);
        event.y = std::int16_t(py);
        event.a = std::int16_t(a);
        event.b = std::int16_t(b);
        event.tracker = &tracker;
        queue->PostEvent(window, event);
        Dispatch();
    }
};
