// The help viewer on a started system: topic, tree and key help with
// their soft keys, the search and "Next", related topics, pasting an
// example, exam mode and closing what lies over the viewer.
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/eqw/tree/eqw_window.h"
#include "Tamsk/home/help/help_viewer.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/tree_control.h"
#include "Tamsk/ui/popups/menu.h"
#include "tests/Tamsk/home/settings_form_fixture.h"

#include <string>
#include <vector>

namespace {

using namespace help;

// A window that keeps the texts typed into it.
class CTextSink : public Cwindow {
public:
    // Clearing kFlagNoText is what lets a paste land here; the paste test sets the flag again to
    // make the viewer refuse.
    CTextSink() : Cwindow(g_desktop, 0, 0, kScreenWidth, 200) { flags &= ~kFlagNoText; }
    bool OnText(TEvent *event) override
    {
        // Texts accumulate over events, so a test that compares one paste has to clear typed
        // first; an event without text adds nothing.
        typed += event->text ? event->text : u"";
        return true;
    }
    std::u16string typed;
};

// Puts a text-taking window in focus before each test, so the viewer has somewhere to give the
// focus back to and to paste into. The helpers act through the system menu: a soft key is named by
// its index, 0 to 5, both in Label and in Press.
class HelpViewer : public FlashCountingTest {
protected:
    void SetUp() override
    {
        FlashCountingTest::SetUp();
        sink = std::make_unique<CTextSink>();
        g_desktop->SetFocus(sink.get());
    }
    void TearDown() override
    {
        CloseHelp();
        // A failed ASSERT leaves the test body early, so a choose box may still hold the focus
        // here. The loop ends once the focus is on something else.
        while (auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus()))
            delete box;
        sink.reset();
        FlashCountingTest::TearDown();
    }
    static CHelp *Help() { return CurrentHelp(); }
    static std::u16string Label(int key)
    {
        // The label may be built in this local buffer, so it is returned as a string copy. A
        // missing key and a null label both give the empty string.
        char16_t scratch[11];
        const TMenuKey *k = SystemMenu()->current.keys[key];
        const char16_t *label = k ? k->Label(scratch) : nullptr;
        return label ? label : u"";
    }
    std::vector<std::u16string> Labels()
    {
        std::vector<std::u16string> out;
        for (int k = 0; k < 6; ++k)
            out.push_back(Label(k));
        return out;
    }
    static void Press(int key) { SystemMenu()->PressKey(key); }
    // The topics "Next" walks to, until it refuses.
    std::vector<int> WalkMatches()
    {
        std::vector<int> topics;
        const int before = flashes;
        // A refusal is noticed by the flash count changing, and the cap of 100 ends the walk if
        // "Next" never refuses. It needs the tree shown, where key 3 is "Next".
        while (flashes == before && topics.size() < 100) {
            Press(3);
            // The press that flashes found nothing, so its topic is not recorded; otherwise the
            // last match would appear twice.
            if (flashes == before)
                topics.push_back(Help()->Topic());
        }
        return topics;
    }
    void Png(const char *name) { SavePng(name); }

    std::unique_ptr<CTextSink> sink;
};

TEST_F(HelpViewer, OpensOnATopicAndClosesWithOnGivingTheFocusBack)
{
    ASSERT_TRUE(OpenHelp(877));
    ASSERT_NE(Help(), nullptr);
    EXPECT_EQ(Help()->Mode(), HelpModeTopic);
    EXPECT_EQ(std::u16string(Help()->Title()), u"SIN");
    EXPECT_EQ(g_desktop->Focus(), Help()->TopicWindow());
    EXPECT_EQ(Help()->width, 320);
    EXPECT_EQ(Help()->height, 219);
    const std::vector<std::u16string> labels = Labels();
    EXPECT_EQ(labels[0], u"Tree");
    EXPECT_EQ(labels[1], u"Example");
    EXPECT_EQ(labels[4], u"Other");
    EXPECT_EQ(labels[5], u"OK");
    Png("help_topic.png");

    EXPECT_FALSE(OpenHelp(61)) << "one viewer at a time";
    EXPECT_EQ(flashes, 1);
    Key(kKeyOn);
    EXPECT_EQ(Help(), nullptr);
    EXPECT_EQ(g_desktop->Focus(), sink.get());
    // With no viewer open there is nothing to close, and the result tells the caller so.
    EXPECT_FALSE(CloseHelp());

    // A topic without examples or related topics offers Keys and no Other.
    ASSERT_TRUE(OpenHelp(435));
    EXPECT_EQ(Label(1), u"Keys");
    EXPECT_EQ(Label(4), u"");
    Key(kKeyEsc);
    EXPECT_EQ(Help(), nullptr);
}

TEST_F(HelpViewer, TheTreeSelectsTheCurrentTopicAndShowsTheChosenOne)
{
    ASSERT_TRUE(OpenHelp(877));
    Press(0);
    ASSERT_EQ(Help()->Mode(), HelpModeTree);
    CTreeControl *tree = Help()->TreeWindow();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(g_desktop->Focus(), tree);
    ASSERT_NE(tree->Current(), nullptr);
    EXPECT_EQ(tree->Current()->value, 877);
    EXPECT_EQ(std::u16string(tree->Root()->text), u"Help Topics");
    // Key 3 is blank because no search text is set yet; it becomes "Next" once there is one.
    EXPECT_EQ(Labels(), (std::vector<std::u16string>{u"", u"Keys", u"Search", u"", u"Cancel", u"OK"}));
    Png("help_tree.png");
    Press(4);   // Cancel: back to the topic
    EXPECT_EQ(Help()->Mode(), HelpModeTopic);
    EXPECT_EQ(Help()->Topic(), 877);
    Press(0);
    // The tree pointer taken on the first visit is used again here, so the tree window has to
    // survive the switch to the topic and back.
    ASSERT_TRUE(tree->Select(tree->Root()->FindByValue(61)));
    Press(5);   // OK shows the selected node's topic
    EXPECT_EQ(Help()->Mode(), HelpModeTopic);
    EXPECT_EQ(std::u16string(Help()->Title()), u"Function app");
    // The escape of the tree goes back to the topic as well.
    Press(0);
    Key(kKeyEsc);
    EXPECT_EQ(Help()->Mode(), HelpModeTopic);
}

TEST_F(HelpViewer, KeyHelpShowsThePressedKeysTopicThenReturns)
{
    ASSERT_TRUE(OpenHelp(61));
    Press(1);   // Keys
    ASSERT_EQ(Help()->Mode(), HelpModeKey);
    // The viewer itself has the focus in this mode, not its topic or tree window, so the next key
    // pressed comes to it to be looked up.
    EXPECT_EQ(g_desktop->Focus(), Help());
    EXPECT_EQ(Labels(), (std::vector<std::u16string>{u"", u"", u"", u"", u"", u"OK"}));
    Png("help_keys.png");
    bool message = false;
    // One pixel in the theme's text colour within rows 95 to 119 and columns 40 to 279 is enough;
    // both loops stop at the first one found.
    for (int y = 95; y < 120 && !message; ++y)
        for (int x = 40; x < 280 && !message; ++x)
            message = g_desktop->Row(y)[x] == ThemeColour(kThemeText);
    EXPECT_TRUE(message) << "the prompt is drawn";
    Key(21);   // Sin
    EXPECT_EQ(Help()->Mode(), HelpModeTopic);
    EXPECT_EQ(std::u16string(Help()->Title()), u"Sin key");

    // From the tree, a key without a topic goes back to the tree; OK too.
    Press(0);
    // Key help entered from the tree has to return there, whereas the first half of the test
    // entered it from a topic.
    Press(1);
    EXPECT_EQ(Help()->Mode(), HelpModeKey);
    Key(30);   // Enter has no topic
    EXPECT_EQ(Help()->Mode(), HelpModeTree);
    Press(1);
    Press(5);
    EXPECT_EQ(Help()->Mode(), HelpModeTree);
}

TEST_F(HelpViewer, NextWalksTheMatchesAndFlashesAfterTheLast)
{
    ASSERT_TRUE(OpenHelp(0));
    Press(0);
    // The key still acts while its label is blank: without a search text it refuses with a flash.
    Press(3);
    EXPECT_EQ(flashes, 1) << "Next without a search text";
    EXPECT_EQ(Label(3), u"");

    Help()->SetSearch(u"APP", false);
    EXPECT_EQ(Label(3), u"Next");
    const std::vector<int> titles = WalkMatches();
    // 23 matches take 24 presses, the last of which flashes and adds nothing.
    ASSERT_EQ(titles.size(), 23u);
    EXPECT_EQ(std::vector<int>(titles.begin(), titles.begin() + 5), (std::vector<int>{2, 61, 81, 102, 197}));
    EXPECT_EQ(titles[titles.size() - 2], 1048) << "STARTAPP";
    EXPECT_EQ(titles.back(), 1150) << "App Vars";
    EXPECT_EQ(Help()->Mode(), HelpModeTree);
    EXPECT_EQ(Help()->TreeWindow()->Current()->value, 1150) << "the last match stays selected";

    // Bodies count only with "Find in content".
    ASSERT_TRUE(Help()->TreeWindow()->Select(Help()->TreeWindow()->Root()));
    Help()->SetSearch(u"sine", false);
    EXPECT_TRUE(WalkMatches().empty());
    ASSERT_TRUE(Help()->TreeWindow()->Select(Help()->TreeWindow()->Root()));
    Help()->SetSearch(u"sine", true);
    // "Cosine" and "hyperbolic sine" hold "sine" too, and so do some CAS
    // commands' pages.
    EXPECT_EQ(WalkMatches(), (std::vector<int>{413, 414, 521, 610, 611, 725, 737, 738, 741, 742, 743, 873, 874, 876,
                                               877, 880, 881, 883, 884}));
}

TEST_F(HelpViewer, TheSearchFormSetsTheTextAndSearchesOnceClosed)
{
    ASSERT_TRUE(OpenHelp(0));
    Press(0);
    Press(2);   // Search
    Cdialog *form = Form();
    ASSERT_NE(form, nullptr);
    form->SetFieldText(0, u"a text longer than nineteen");
    // SetCheck acts on the current field, so the check box has to be made current first.
    form->SetCurrentField(kDialogCheck, 0);
    form->SetCheck(1);
    form->Close(true);
    EXPECT_EQ(Form(), nullptr);
    // The field keeps 19 characters, which here end with the blank after "than".
    EXPECT_EQ(std::u16string(Help()->SearchText()), u"a text longer than ");
    EXPECT_TRUE(Help()->SearchesContent());
    // Closing the form only defers the search. Replacing the text before the action runs shows
    // that the action reads the search text when it runs, not when the form closed.
    Help()->SetSearch(u"quadratic", false);
    ASSERT_NE(system->deferredAction, nullptr);
    // The test runs the deferred action itself; the match then becomes both the viewer's topic and
    // the tree's selection.
    system->deferredAction(system->deferredArgument);
    EXPECT_EQ(Help()->Topic(), 408);
    EXPECT_EQ(Help()->TreeWindow()->Current()->value, 408);
}

TEST_F(HelpViewer, OtherListsTheRelatedTopics)
{
    ASSERT_TRUE(OpenHelp(877));
    Press(4);
    auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Help()->ChoiceTexts(), (std::vector<std::u16string>{u"COS", u"TAN"}));
    box->SetSelection(1);
    // Index 1 is the second choice, TAN, whose topic is 878.
    box->SendEvent(kChooseEventChoose, 1);
    EXPECT_EQ(Help()->Topic(), 878);
    EXPECT_EQ(g_desktop->Focus(), Help()->TopicWindow());
}

TEST_F(HelpViewer, AnExamplePastedUnderTheCommaMarkGetsTheCalculatorsSeparators)
{
    const struct {
        std::uint32_t separator;
        // Under setting 5 the comma is the decimal mark, so the semicolon has to part the
        // arguments: -2.5,0 becomes -2,5;0.
        const char16_t *typed;
    } cases[] = {{0, u"ROUND(-2.5,0)"}, {5, u"ROUND(-2,5;0)"}};
    for (const auto &c : cases) {
        system->settings.separator = c.separator;
        sink->typed.clear();
        ASSERT_TRUE(OpenHelp(970));
        Press(1);   // Example
        auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Help()->ChoiceTexts().size(), 2u);
        box->SetSelection(1);
        box->SendEvent(kChooseEventChoose, 1);
        EXPECT_EQ(Help(), nullptr) << "pasting closes the viewer";
        EXPECT_EQ(sink->typed, c.typed);
        EXPECT_EQ(g_desktop->Focus(), sink.get());
    }
    // A window that takes no text refuses.
    sink->flags |= kFlagNoText;
    ASSERT_TRUE(OpenHelp(970));
    Press(1);
    auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus());
    ASSERT_NE(box, nullptr);
    box->SendEvent(kChooseEventChoose, 0);
    // The count is still 1 after three pastes, so the two accepted ones did not flash.
    EXPECT_EQ(flashes, 1);
    // typed was not cleared after the loop, so it still holds the second case's text; a refused
    // paste that typed anything would have lengthened it.
    EXPECT_EQ(sink->typed, u"ROUND(-2,5;0)");
}

TEST_F(HelpViewer, ExamModeWithHelpDisabledRefuses)
{
    ExamConfig config;
    config.Init(u"t");
    config.SetDisabled(ExamFeatureHelp, true);
    system->examState.active = 1;
    // The refusal needs both the active flag and the disabled feature in the system's own exam
    // state; the local config serves only to build the feature bits.
    std::copy(std::begin(config.features), std::end(config.features), system->examState.features);
    EXPECT_FALSE(OpenHelp(61));
    EXPECT_EQ(Help(), nullptr);
    EXPECT_EQ(flashes, 1);
    // The Help key through the window's help hook refuses the same way.
    ShowHelpForWindow(sink.get());
    EXPECT_EQ(Help(), nullptr);
    EXPECT_EQ(flashes, 2);
    // The help feature stays marked as disabled, but that counts only while the exam is active, so
    // the same hook now opens the viewer.
    system->examState.active = 0;
    ShowHelpForWindow(sink.get());
    EXPECT_NE(Help(), nullptr);
}

TEST_F(HelpViewer, CloseHelpFirstClosesWhatLiesOverTheViewer)
{
    ASSERT_TRUE(OpenHelp(877));
    Press(4);   // the Other box over the viewer
    ASSERT_NE(dynamic_cast<CChoose2 *>(g_desktop->Focus()), nullptr);
    // Three layers now lie over the sink: the viewer, the choose box and this message box. One
    // call to the hook has to remove them all and return the focus to the sink.
    CMessageBoxNew(u"over", nullptr, nullptr, false);
    ASSERT_NE(dynamic_cast<CMessageBox *>(g_desktop->Focus()), nullptr);
    EXPECT_TRUE(UiServices().closeHelp());
    EXPECT_EQ(Help(), nullptr);
    EXPECT_EQ(g_desktop->Focus(), sink.get());
    EXPECT_EQ(dynamic_cast<CChoose2 *>(g_desktop->Focus()), nullptr);
    // The views' hook closes it as well.
    ASSERT_TRUE(OpenHelp(61));
    EXPECT_TRUE(ViewHooks().closeHelp());
    EXPECT_EQ(Help(), nullptr);
}

TEST_F(HelpViewer, ATopicWithoutTextSaysSo)
{
    // Topic 7 has no record.
    ASSERT_TRUE(OpenHelp(7));
    EXPECT_EQ(Help()->Topic(), 7);
    EXPECT_EQ(std::u16string(Help()->Title()), u"No help");
    ASSERT_NE(Help()->TopicWindow(), nullptr);
    // GetText hands over an array that the caller has to free with delete[]; a null result counts
    // as empty text and fails the check.
    char16_t *text = Help()->TopicWindow()->tree->GetText();
    EXPECT_NE(std::u16string(text ? text : u""), u"");
    delete[] text;
    EXPECT_EQ(Label(1), u"Keys");
    Png("help_no_help.png");
}

} // namespace
