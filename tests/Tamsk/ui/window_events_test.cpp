#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "Tamsk/ui/windows/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;

// Returning false lets the routing carry on, so one event can leave several entries. classWords[0]
// serves as the window's number in the log: 1 for the parent, 2 for the child.
bool RecordHook(Cwindow *w, TEvent *, bool before)
{
    g_calls.push_back(std::to_string(w->classWords[0]) + (before ? " before" : " after"));
    return false;
}

TEvent Key(int code)
{
    TEvent e;
    e.type = kEventKey;
    e.key = code;
    return e;
}

class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        parent.classWords[0] = 1;
        child.classWords[0] = 2;
        parent.keyHook = parent.pointerHook = parent.textHook = RecordHook;
        child.keyHook = child.pointerHook = child.textHook = RecordHook;
    }
    // Declared before the child because members are destroyed in reverse order: the child goes
    // while its parent still exists.
    Cwindow parent{320, 240};
    Cwindow child{&parent, 0, 0, 10, 10};
};

} // namespace

TEST_F(WindowEvents, KeyHookRunsAfterEvenWithoutPassingOn)
{
    TEvent e = Key(20);
    EXPECT_FALSE(child.OnKey(&e));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"2 before", "2 after"}));
    g_calls.clear();
    child.flags |= kFlagKeysToParent;
    child.OnKey(&e);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"2 before", "1 before", "1 after", "2 after"}));
}

TEST_F(WindowEvents, PointerAndTextHooksRunOnceWithoutTheirFlag)
{
    TEvent e;
    e.type = kEventTap;
    EXPECT_FALSE(child.OnPointer(&e, false));
    e.type = kEventText;
    EXPECT_FALSE(child.OnText(&e));
    // One entry comes from the pointer event and one from the text event; neither leaves an
    // "after".
    EXPECT_EQ(g_calls, (std::vector<std::string>{"2 before", "2 before"}));
    g_calls.clear();
    child.flags |= kFlagPointerToParent;
    e.type = kEventTap;
    child.OnPointer(&e, false);
    // The parent lacks the flag itself, so it logs no "after", while the child now does.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"2 before", "1 before", "2 after"}));
}

TEST_F(WindowEvents, DispatchRoutesByType)
{
    TQueueEntry entry;
    struct TCase {
        int type;
        const char *calls;
    };
    const TCase cases[] = {{kEventKey, "2 before"}, {kEventDrag, "2 before"},
                           {kEventText, "2 before"}, {11, ""}, {kEventDropped, ""}};
    for (const TCase &c : cases) {
        g_calls.clear();
        entry.event.type = c.type;
        child.DispatchEvent(&entry);
        // Only the first entry is compared, since a key also leaves "2 after"; an empty log reads
        // as "".
        EXPECT_EQ(g_calls.empty() ? "" : g_calls[0], std::string(c.calls)) << "type " << c.type;
    }
}

namespace {

int g_view = -1;
std::vector<int> g_shown;
int g_homes = 0;
int g_helpTopic = -1;

class UiServicesScope {
public:
    UiServicesScope()
    {
        // The copy must be taken before the members are replaced, as the destructor puts it back
        // for later tests.
        saved = UiServices();
        UiServices().currentAppView = [] { return g_view; };
        UiServices().showAppView = [](int v) {
            g_shown.push_back(v);
            return true;
        };
        UiServices().goHome = [] { ++g_homes; };
        UiServices().openHelp = [](int t) { g_helpTopic = t; };
        g_shown.clear();
        g_homes = 0;
        g_helpTopic = -1;
    }
    ~UiServicesScope() { UiServices() = saved; }
    TUiServices saved;
};

} // namespace

TEST(WindowEscape, SetupViewsGoBackToTheirViews)
{
    UiServicesScope scope;
    Cwindow w(10, 10);
    struct TCase {
        int view;
        bool handled;
        // -1 means that no view was shown.
        int shown;
        int homes;
    };
    const TCase cases[] = {
        {3, true, 0, 0},    // Symbolic Setup -> Symb
        {4, false, 1, 0},   // Plot Setup -> Plot, not handled
        {5, false, 2, 0},   // Numeric Setup -> Num
        {1, true, -1, 1},   // any other view: Home
        {-1, true, -1, 1},  // no app
    };
    for (const TCase &c : cases) {
        g_view = c.view;
        g_shown.clear();
        g_homes = 0;
        EXPECT_EQ(w.OnEscape(&w), c.handled) << "view " << c.view;
        EXPECT_EQ(g_shown.empty() ? -1 : g_shown[0], c.shown) << "view " << c.view;
        EXPECT_EQ(g_homes, c.homes) << "view " << c.view;
    }
}

TEST(WindowHelp, FixedTopicWinsOverTheClassTopicAndHelpGoesToTheFocus)
{
    UiServicesScope scope;
    // Supplies a class topic of 77, to tell apart from the fixed topic 12 set on the window.
    struct CTopicWindow : Cwindow {
        using Cwindow::Cwindow;
        int GetHelpTopic() override { return 77; }
    };
    CDesktop desktop(320, 240);
    g_desktop = &desktop;
    CTopicWindow focused(&desktop, 0, 0, 10, 10), other(&desktop, 20, 0, 10, 10);
    desktop.SetFocus(&focused);
    TEvent help = Key(kKeyHelp);
    EXPECT_TRUE(other.OnKey(&help));
    EXPECT_EQ(g_helpTopic, 77) << "help is for the focused window, not the receiver";
    focused.SetHelpTopic(12);
    other.OnKey(&help);
    EXPECT_EQ(g_helpTopic, 12);
    // Drops the fixed topic, so the class's 77 is used again.
    focused.SetHelpTopic(kHelpInherit);
    other.OnKey(&help);
    EXPECT_EQ(g_helpTopic, 77);
    g_desktop = nullptr;
}

TEST(WindowFocus, DestroyingTheFocusLeavesNoneAndPreviousFocusSkipsIt)
{
    CDesktop desktop(320, 240);
    g_desktop = &desktop;
    Cwindow a(&desktop, 0, 0, 10, 10);
    // On the heap, so that it can be destroyed while its neighbours in the focus chain live on.
    auto *b = new Cwindow(&desktop, 0, 0, 10, 10);
    Cwindow c(&desktop, 0, 0, 10, 10);
    b->previousFocus = &a;
    c.previousFocus = b;
    delete b;
    // The chain c, b, a closes up to c, a.
    EXPECT_EQ(c.previousFocus, &a);
    auto *d = new Cwindow(&desktop, 0, 0, 10, 10);
    desktop.SetFocus(d);
    EXPECT_TRUE(IsFocusWindow(d));
    delete d;
    EXPECT_EQ(desktop.Focus(), nullptr);
    g_desktop = nullptr;
}

TEST(TextBuffer, GrowsByTheRuleAndKeepsATerminator)
{
    TTextBuffer buffer;
    AppendToTextBuffer(u"abc", buffer);
    EXPECT_EQ(buffer.capacity, 7);   // 2 x 0 + 2 x 3 + 1
    AppendToTextBuffer(u"", buffer);
    AppendToTextBuffer(u"de", buffer);
    EXPECT_EQ(buffer.capacity, 7) << "room for 2 + 1 in 4: no growth";
    // Five units are used, leaving 2 of 7; 3 + 1 does not fit, so the capacity becomes 2 x 7 + 2 x
    // 3 + 1 = 21.
    AppendToTextBuffer(u"fgh", buffer);
    EXPECT_EQ(std::u16string(buffer.text), u"abcdefgh");
    EXPECT_EQ(buffer.used, 8);
    EXPECT_EQ(buffer.capacity, 21) << "needed + 1 >= room left grows to 2c + 2n + 1";
}

#include "Tamsk/numbers/real/real_literal.h"

namespace {

// Keeps its own copy of each text received, readable after the event has gone.
class CTextSink : public Cwindow {
public:
    CTextSink() : Cwindow(10, 10) {}
    bool OnText(TEvent *event) override
    {
        typed.push_back(event->text);
        return true;
    }
    std::vector<std::u16string> typed;
};

} // namespace

TEST(WindowTyping, TypeRealSendsTheRealAsText)
{
    struct TCase {
        const char *real;
        const char16_t *text;
    };
    // The negative case expects U+2212, the minus sign, not the ASCII hyphen of the literal.
    const TCase cases[] = {{"1.5", u"1.5"}, {"-2.25", u"\u22122.25"}, {"0", u"0"}};
    for (const TCase &c : cases) {
        CTextSink sink;
        TBcdReal real = RealLiteral(c.real);
        sink.TypeReal(&real);
        // The whole number must arrive as one event; stopping here also keeps typed[0] from being
        // read when nothing came.
        ASSERT_EQ(sink.typed.size(), 1u) << c.real;
        EXPECT_EQ(sink.typed[0], c.text) << c.real;
    }
}
