// FREEZE from a fresh calculator started as the desktop starts one, with
// its timers and input queue: a program run from the Program Catalog
// freezes the screen (the desktop counts as unchanged, the cursor stops
// blinking, the title clock stops refreshing); the desktop's own
// evaluations, which run without a display, answer 1 and leave the screen
// alone.
#include "Tamsk/home/programs/program_catalog.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

class FreezeJourney : public KeyedStartedCalculator {
protected:
    void TearDown() override
    {
        while (dynamic_cast<CMessageBox *>(Desktop()->Focus()))
            MessageBoxOk();
        KeyedStartedCalculator::TearDown();
    }
    CDesktop *Desktop() const { return m_context->Desktop(); }
    // The screen as shown, then one character typed on Home's entry line
    // and shown: the title clock refreshes and the cursor blinks.
    void ShowAndType()
    {
        Desktop()->PaintTree();
        m_queue.PostText(nullptr, u"1", 0, 0);
        while (m_queue.Count() > 0)
            m_queue.DispatchPending(nullptr);
        Desktop()->PaintTree();
    }
};

TEST_F(FreezeJourney, ProgramsFreezeTheScreenAndTheDesktopsEvaluationsDoNot)
{
    ASSERT_TRUE(AddProgram(u"Still", u"EXPORT Still()\nBEGIN\n RECT_P(0,0,20,20,#FF0000h);\n FREEZE;\nEND;"));
    const struct {
        const char *how;
        std::function<std::u16string()> run;
        const char16_t *answer;
        bool frozen;
    } cases[] = {
        {"evaluated by the desktop", [&] { return m_context->evaluateToText(u"FREEZE"); }, u"1", false},
        {"run from the Program Catalog",
         [&] {
             programs::RunProgramFunction(m_context->findProgram(u"Still"), u"Still", false);
             auto *box = dynamic_cast<CMessageBox *>(Desktop()->Focus());
             return box ? box->Text() : u"<no result box>";
         },
         u"Still 1", true},
    };
    for (const auto &c : cases) {
        ShowAndType();
        ASSERT_NE(Desktop()->BlinkTimer(), 0) << c.how;
        ASSERT_NE(Desktop()->ClockTimer(), 0) << c.how;
        // As the dispatcher does before it hands on the key that runs it.
        Desktop()->flags &= ~kDesktopUnchanged;
        EXPECT_EQ(Narrow(c.run().c_str()), Narrow(c.answer)) << c.how;
        EXPECT_EQ((Desktop()->flags & kDesktopUnchanged) != 0, c.frozen) << c.how;
        EXPECT_EQ(Desktop()->BlinkTimer() == 0, c.frozen) << c.how;
        EXPECT_EQ(Desktop()->ClockTimer() == 0, c.frozen) << c.how;
        while (dynamic_cast<CMessageBox *>(Desktop()->Focus()))
            MessageBoxOk();
    }
}

} // namespace
