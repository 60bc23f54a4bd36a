// Help by its key on a calculator started as the desktop starts one: a
// command typed on Home or in the program editor opens its own page, every
// screen opens a page with a title and a text, and a key's page is not a
// screen's.
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/eqw/tree/eqw_window.h"
#include "Tamsk/home/help/help_viewer.h"
#include "Tamsk/home/programs/program_catalog.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/png_writer.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr int kKeySymb = 1, kKeyPlot = 6, kKeyNum = 11;
constexpr int kShifted = 51;

// What the open help viewer shows.
struct TPage {
    bool open = false;
    int topic = -1;
    std::string title;
    std::string body;
};

class HelpJourney : public KeyedStartedCalculator {
protected:
    void TearDown() override
    {
        help::CloseHelp();
        for (int i = 0; i < 4 && dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()); ++i)
            MessageBoxCancel();
        KeyedStartedCalculator::TearDown();
    }
    CSystem &System() { return *m_context->System(); }

    static TPage Page()
    {
        TPage page;
        help::CHelp *viewer = help::CurrentHelp();
        if (!viewer)
            return page;
        page.open = true;
        page.topic = viewer->Topic();
        page.title = Narrow(viewer->Title());
        if (viewer->TopicWindow() && viewer->TopicWindow()->tree) {
            char16_t *text = viewer->TopicWindow()->tree->GetText();
            page.body = text ? Narrow(text) : "";
            delete[] text;
        }
        return page;
    }
    void SavePicture(const std::string &name)
    {
        CDesktop *desktop = m_context->Desktop();
        desktop->flags &= ~kDesktopUnchanged;
        desktop->PaintTree();
        ASSERT_TRUE(test_support::WriteRgb555Png(
            test_support::OutputPath(std::string(LINKDESK_TEST_OUTPUT_DIR) + "/help", name), desktop->pixels,
            desktop->width, desktop->height, desktop->stride));
    }
    // Types the text and moves the cursor back by left presses.
    void TypeThenLeft(const char16_t *text, int left)
    {
        Type(text);
        for (int i = 0; i < left; ++i)
            Press(kKeyLeft);
    }
};

// The word at the cursor names the page: a command, a command before its
// argument list, a keyword that belongs to a construct.
TEST_F(HelpJourney, HelpOnACommandOnHomeOpensItsOwnPage)
{
    const struct {
        const char16_t *typed;
        int left;   // cursor moved back from the end
        const char *title;
    } cases[] = {
        {u"SIN", 0, "SIN"},
        {u"sin(0.5)", 0, "SIN"},
        {u"2+COS(1)", 3, "COS"},
        {u"ROUND(3.14159,2)", 0, "ROUND"},
        {u"IF X>0 THEN", 0, "IF"},
        {u"FOR", 1, "FOR"},
        {u"EXECON(\"&1+1\",{1,2,3})", 0, "EXECON"},
        // An app's function, its name with a digit in it.
        {u"Statistics_1Var.Do1VStats(H1)", 0, "Do1VStats"},
        // The keyword CHECK has no page: the apps' CHECK has.
        {u"CHECK(1)", 0, "CHECK"},
    };
    for (const auto &c : cases) {
        const std::string name = Narrow(c.typed);
        System().GoHome();
        ASSERT_EQ(System().currentView, SystemViewEntry(SystemViewHome)) << name;
        TypeThenLeft(c.typed, c.left);
        ASSERT_EQ(System().commandLine.Text(), std::u16string(c.typed)) << name;
        Press(kKeyHelp);
        const TPage page = Page();
        ASSERT_TRUE(page.open) << name;
        EXPECT_EQ(page.title, c.title) << name;
        EXPECT_NE(page.body, "") << name;
        if (c.left == 0 && c.typed == std::u16string(u"SIN"))
            SavePicture("help_on_sin.png");
        if (page.title == "EXECON" || page.title == "Do1VStats")
            SavePicture("help_on_" + page.title + ".png");
        Press(kKeyEsc);
        EXPECT_EQ(help::CurrentHelp(), nullptr) << name;
        // The entry line keeps what was typed.
        EXPECT_EQ(System().commandLine.Text(), std::u16string(c.typed)) << name;
        System().commandLine.SetText(u"");
    }
    // An empty line or a word that names nothing: the Home view's own page.
    System().GoHome();
    Press(kKeyHelp);
    EXPECT_EQ(Page().title, "Home View");
    Press(kKeyEsc);
    Type(u"QWERTZ");
    Press(kKeyHelp);
    EXPECT_EQ(Page().title, "Home View");
}

TEST_F(HelpJourney, HelpOnAWordInTheProgramEditorOpensItsPage)
{
    ASSERT_TRUE(AddProgram(u"Waves", u"EXPORT Waves()\nBEGIN\n RETURN SIN(1)+TAN(2);\nEND;"));
    Press(kKeyPrograms);
    ASSERT_EQ(System().currentView, SystemViewEntry(SystemViewPrograms));
    for (int i = 0; i < 8 && programs::SelectedEntry() && programs::SelectedEntry()->name != u"Waves"; ++i)
        Press(kKeyDown);
    ASSERT_NE(programs::SelectedEntry(), nullptr);
    Press(kKeyEnter);
    ASSERT_EQ(System().currentView, SystemViewEntry(SystemViewProgramEditor));
    auto *editor = dynamic_cast<CEqw5 *>(m_context->Desktop()->Focus());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->tree, nullptr);
    const struct {
        const char16_t *word;
        int after;   // cursor this many units after the word's start
        const char *title;
    } cases[] = {
        {u"SIN(1)", 2, "SIN"},
        {u"TAN(2)", 6, "TAN"},
        {u"RETURN", 0, "RETURN"},
    };
    for (const auto &c : cases) {
        char16_t *text = editor->tree->GetText();
        ASSERT_NE(text, nullptr);
        const std::u16string all = text;
        delete[] text;
        const std::size_t at = all.find(c.word);
        ASSERT_NE(at, std::u16string::npos) << Narrow(c.word);
        editor->tree->SetCursorOffset(int(at) + c.after);
        Press(kKeyHelp);
        const TPage page = Page();
        ASSERT_TRUE(page.open) << Narrow(c.word);
        EXPECT_EQ(page.title, c.title) << Narrow(c.word);
        EXPECT_NE(page.body, "") << Narrow(c.word);
        if (c.title == std::string("SIN"))
            SavePicture("help_in_program_editor.png");
        Press(kKeyEsc);
        ASSERT_EQ(help::CurrentHelp(), nullptr);
        ASSERT_EQ(m_context->Desktop()->Focus(), editor) << "the editor has the focus back";
    }
}

// Every view of every app and every system screen, shown as its key or the
// app's view switch shows it: Help opens a page with a title and a text.
TEST_F(HelpJourney, EveryScreenOpensAPageWithATitleAndAText)
{
    int screens = 0;
    for (int n = 0; n < AppCount; ++n) {
        const TAppClass &c = *AppTableEntry(n)->appClass;
        for (std::uint32_t v = 0; v < c.viewCount; ++v) {
            if (!c.views[v].enter)
                continue;
            const std::string name = Narrow(AppEnglishName(n)) + " view " + std::to_string(v);
            System().GoHome();
            System().StartApp(System().apps[n], false);
            if (!System().ShowAppView(int(v), nullptr) || System().currentView != &c.views[v])
                continue;
            Drain();
            // A view without data says so in a message first; the user
            // closes it and is then in the view.
            for (int i = 0; i < 4 && dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()); ++i)
                MessageBoxCancel();
            if (System().currentView != &c.views[v])
                continue;
            Press(kKeyHelp);
            const TPage page = Page();
            EXPECT_TRUE(page.open) << name;
            EXPECT_NE(page.title, "") << name << " topic " << page.topic;
            EXPECT_NE(page.body, "") << name << " topic " << page.topic;
            help::CloseHelp();
            ++screens;
        }
    }
    for (int index = 0; index < SystemViewCount; ++index) {
        const TAppViewEntry *entry = SystemViewEntry(index);
        const std::string name = "system view " + std::to_string(index);
        // The list and note editors open from their catalogs on a chosen
        // list or note; without one they show nothing.
        if (index == SystemViewLists + 1 || index == SystemViewNoteEditor)
            continue;
        System().GoHome();
        if (!entry || !entry->enter || !System().SetView(entry) || System().currentView != entry)
            continue;
        Drain();
        Press(kKeyHelp);
        const TPage page = Page();
        EXPECT_TRUE(page.open) << name;
        EXPECT_NE(page.title, "") << name << " topic " << page.topic;
        EXPECT_NE(page.body, "") << name << " topic " << page.topic;
        help::CloseHelp();
        ++screens;
    }
    EXPECT_GT(screens, 70);
}

// The screens by their keys, each with the page named as the screen is.
TEST_F(HelpJourney, ScreensOpenTheirOwnPagesByTheirKeys)
{
    const struct {
        const char *picture;
        const char16_t *app;    // null: from Home
        const char16_t *data;   // stored first (null: nothing)
        int key;
        const char *title;
    } cases[] = {
        {"function_symbolic", u"Function", nullptr, kKeySymb, "Function Symbolic View"},
        {"function_plot", u"Function", u"F1:='X^2-2'", kKeyPlot, "Function Plot View"},
        {"function_numeric", u"Function", u"F1:='X^2-2'", kKeyNum, "Function Numeric View"},
        {"solve_numeric", u"Solve", u"E1:='X^2=4'", kKeyNum, "Solve Numeric View"},
        {"stats2_symbolic", u"Statistics 2Var", nullptr, kKeySymb, "Statistics 2Var Symbolic View"},
        {"geometry_plot", u"Geometry", nullptr, kKeyPlot, "Geometry Plot View"},
        {"finance_numeric", u"Finance", nullptr, kKeyNum, "Finance Numeric View"},
        {"sequence_plot", u"Sequence", u"U1:='2*N'", kKeyPlot, "Sequence Plot View"},
        {"home_settings", nullptr, nullptr, kKeyHome + kShifted, "Home Settings"},
        {"cas_view", nullptr, nullptr, kKeyCas, "CAS View"},
        {"cas_settings", nullptr, nullptr, kKeyCas + kShifted, "CAS Settings"},
    };
    for (const auto &c : cases) {
        System().GoHome();
        if (c.app) {
            CApp *app = m_context->findApp(c.app);
            ASSERT_NE(app, nullptr) << c.picture;
            System().StartApp(app, false);
        }
        if (c.data) {
            TVexaObj *stored = m_context->evaluate(c.data, true, false);
            DropObjectRef(stored);
        }
        Press(c.key);
        Press(kKeyHelp);
        const TPage page = Page();
        ASSERT_TRUE(page.open) << c.picture;
        EXPECT_EQ(page.title, c.title) << c.picture;
        EXPECT_GT(page.body.size(), 40u) << c.picture;
        SavePicture(std::string("help_") + c.picture + ".png");
        Press(kKeyEsc);
        EXPECT_EQ(help::CurrentHelp(), nullptr) << c.picture;
        if (System().settings.casMode)
            Press(kKeyHome);
    }
}

// Keys and screens are told apart: the CAS view's page is not a key's, and
// key help on the Home key opens the key's page.
TEST_F(HelpJourney, KeyHelpAndScreenHelpAreDifferentPages)
{
    Press(kKeyCas);
    Press(kKeyHelp);
    ASSERT_EQ(Page().title, "CAS View");
    Cmenu *menu = SystemMenu();
    ASSERT_NE(menu, nullptr);
    const TMenuKey *keys = menu->current.keys[1];
    ASSERT_NE(keys, nullptr);
    keys->Press(1);   // Keys
    Press(kKeyHome);
    EXPECT_EQ(Page().title, "Home key");
    keys = menu->current.keys[1];
    keys->Press(1);
    Press(kKeyCas);
    EXPECT_EQ(Page().title, "CAS key");
    SavePicture("help_cas_key.png");
}

// The terminal is part of the system, not a window help may take away:
// whatever closes help while the terminal shows over it (the Home Settings
// key, a view change, the way back Home) hides the terminal and deletes
// only help's own windows; the terminal then shows and hides as before.
TEST_F(HelpJourney, ClosingHelpUnderTheTerminalKeepsTheTerminal)
{
    constexpr int kShowTerminal = 207, kHomeSettings = 217;
    const struct {
        const char *name;
        std::function<void()> close;
    } cases[] = {
        {"Home Settings key", [this] { Press(kHomeSettings); }},
        {"view change", [this] { System().SetView(SystemViewEntry(SystemViewAppLibrary)); }},
        {"back Home", [this] { System().ReturnToHome(); }},
        {"help's own close", [] { help::CloseHelp(); }},
    };
    for (const auto &c : cases) {
        System().ReturnToHome();
        System().GoHome();
        Press(kKeyHelp);
        ASSERT_TRUE(Page().open) << c.name;
        Press(kShowTerminal);
        ASSERT_FALSE(System().terminal.IsHidden()) << c.name;
        c.close();
        EXPECT_EQ(help::CurrentHelp(), nullptr) << c.name;
        System().ReturnToHome();
        EXPECT_TRUE(System().terminal.IsHidden()) << c.name;
        System().terminal.Print(u"still here", true, false);
        EXPECT_FALSE(System().terminal.IsHidden()) << c.name;
        Press(kKeyEsc);
        EXPECT_TRUE(System().terminal.IsHidden()) << c.name;
    }
}

// An example chosen on a page opened from a fresh Home, before anything was
// typed, lands in the entry line as it does once something was typed.
TEST_F(HelpJourney, AnExampleChosenOnAFreshHomeLandsInTheEntryLine)
{
    constexpr int kRoundTopic = 970;
    const struct {
        const char *name;
        std::u16string typedFirst;
    } cases[] = {
        {"fresh Home", u""},
        {"after a sum's sign", u"2+"},
    };
    for (const auto &c : cases) {
        System().ReturnToHome();
        System().GoHome();
        System().commandLine.SetText(u"");
        if (!c.typedFirst.empty())
            Type(c.typedFirst.c_str());
        ASSERT_TRUE(help::OpenHelp(kRoundTopic)) << c.name;
        SoftKey(1);   // Example
        auto *box = dynamic_cast<CChoose2 *>(m_context->Desktop()->Focus());
        ASSERT_NE(box, nullptr) << c.name;
        box->SetSelection(0);
        const std::u16string example = help::CurrentHelp()->ChoiceTexts().at(0);
        Press(kKeyEnter);
        EXPECT_EQ(help::CurrentHelp(), nullptr) << c.name;
        EXPECT_EQ(System().commandLine.Text(), c.typedFirst + example) << c.name;
    }
}

} // namespace
