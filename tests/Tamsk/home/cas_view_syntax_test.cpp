// The CAS view's entry of a text that does not read as CAS syntax, long or
// short, an unclosed bracket included: the text is kept, the cursor goes to
// the bad token and nothing enters the history.
#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/home/history/cas_view.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/home/home_test_support.h"

#include <gtest/gtest.h>

using namespace HomeScreen;

namespace {

class CasViewSyntax : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        g_eventQueue = &queue;
        queue.SetInputSource(true);
        SelectSystem(system.get());
        ASSERT_NE(OpenCasView(), nullptr);
    }
    void TearDown() override
    {
        while (dynamic_cast<CMessageBox *>(g_desktop->Focus()))
            MessageBoxOk();
        CloseHomeView();
        SelectSystem(nullptr);
        g_eventQueue = nullptr;
        HomeTest::TearDown();
    }
    void Enter(const char16_t *text)
    {
        system->commandLine.SetTextPlainInput(text);
        g_desktop->SetFocus(&system->commandLine);
        queue.Post(nullptr, kEventKey, kKeyEnter);
        while (queue.Count() > 0)
            queue.DispatchPending(nullptr);
    }

    TEventQueue queue;
};

TEST_F(CasViewSyntax, TheCursorGoesToTheBadToken)
{
    const struct {
        const char16_t *text;
        int cursor;
    } cases[] = {
        {u"1+*2+3+4+5+6+7+8+9", 2},
        {u"sin(x", 5},
        {u"2*(3+4))+5", 7},
        {u"[1,2,3", 6},
    };
    for (const auto &c : cases) {
        const std::u16string text = c.text;
        Enter(c.text);
        EXPECT_EQ(CloseMessage(), text);
        EXPECT_EQ(CasHistoryCount(*system), 0) << std::string(text.begin(), text.end());
        EXPECT_EQ(system->commandLine.GetCursor(), c.cursor) << std::string(text.begin(), text.end());
    }
    Enter(u"sin(0)+[10,20,30][1]");
    EXPECT_EQ(CasHistoryCount(*system), 2) << "a text that reads is entered";
}

} // namespace
