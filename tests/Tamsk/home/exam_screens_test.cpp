/*
 * Tests the exam pages of the Home settings form together with the configurations and the running
 * exam state behind them. The tests edit the selected entry of system->examModes, open the form
 * and press soft keys or set fields, then compare the entry, the disk copy or system->examState.
 * Since the form reads the configurations from disk, changes made in memory must be saved before
 * it opens. Starting an exam copies the configuration into examState, and page 2 of the form then
 * shows the exam in force instead of the settings. The last test stands apart and checks the table
 * of Math categories that the feature tree is built on.
 */
#include "Tamsk/home/exam/exam_screens.h"

#include "Tamsk/home/menus/math_categories.h"
#include "Tamsk/home/menus/toolbox_entries.h"
#include "Tamsk/home/settings/home_settings_form.h"
#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/exam/exam_identity.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/lists/tree_control.h"
#include "tests/Tamsk/home/class_screens_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <set>
#include <string>
#include <vector>

namespace {

class ExamScreensTest : public ClassScreensTest {
protected:
    // The configurations are loaded before the first one is selected, so that Config() has an
    // entry to refer to in each test.
    void SetUp() override
    {
        ClassScreensTest::SetUp();
        cableIn = false;   // a calculator on its own starts exams locally
        system->LoadExamModes();
        ExamUi::SelectConfig(0);
    }
    void TearDown() override
    {
        // Closes feature trees that a failed or unfinished test left open, one per round, until
        // the focus is on something else. The password length limit and the active flag are also
        // cleared here, before the base class takes down the system they belong to.
        while (auto *tree = dynamic_cast<CTreeControl *>(g_desktop->Focus()))
            tree->OnEscape(tree);
        ExamUi::RemoveLengthLimit();
        system->examState.active = 0;
        ClassScreensTest::TearDown();
    }
    // The Home settings form turned to the exam page.
    // The configurations are saved first: the form reads them from disk.
    Cdialog *OpenExamPage()
    {
        system->SaveExamModes();
        Cdialog *form = OpenHomeSettings();
        if (form)
            form->GoToPage(2);
        return form;
    }
    // Looks the selection up again on each call, so it follows SelectConfig and a reload of the
    // list. A reference kept across a push_back on examModes could dangle.
    ExamConfig &Config() { return *ExamUi::Selected(); }
    // Searches depth first with an explicit stack and returns the first node met with that value,
    // or nullptr. Siblings are pushed in order and popped from the end, so the last child is
    // visited first; that matters only for values that occur more than once.
    static TTreeNode *Find(TTreeNode *root, int value)
    {
        std::vector<TTreeNode *> stack{root};
        while (!stack.empty()) {
            TTreeNode *n = stack.back();
            stack.pop_back();
            if (n->value == value)
                return n;
            for (TTreeNode *c = n->firstChild; c; c = c->nextSibling)
                stack.push_back(c);
        }
        return nullptr;
    }
};

TEST_F(ExamScreensTest, TimeoutsShowTheFirstChoiceNotShorter)
{
    // The choice is the first one at least as long as the stored minutes: 45 gives 1 Hour and 361
    // gives 8 Hours. Zero falls to the shortest choice, and values above 480 stay at the longest.
    const struct {
        std::uint16_t minutes;
        const char16_t *shown;
    } cases[] = {{0, u"15 Minutes"}, {15, u"15 Minutes"}, {45, u"1 Hour"}, {60, u"1 Hour"},
                 {361, u"8 Hours"},  {480, u"8 Hours"},   {481, u"8 Hours"}, {65535, u"8 Hours"}};
    for (const auto &c : cases)
        EXPECT_EQ(std::u16string(ExamUi::TimeoutText(ExamUi::TimeoutChoice(c.minutes))), c.shown) << c.minutes;
}

TEST_F(ExamScreensTest, ThePageLoadsAndStoresTheSelectedConfiguration)
{
    Config().SetTimeout(45);
    Config().SetOptions(ExamOptionLights | ExamOptionRadians);
    Config().SetPassword(u"pw");
    Cdialog *form = OpenExamPage();
    ASSERT_NE(form, nullptr);
    // With no exam running, page 2 is the settings page; while one is active the same number leads
    // to ExamInForcePage.
    ASSERT_EQ(form->page, &ExamUi::ExamModePage());
    // Only the display is rounded up to 1 Hour here; the stored 45 minutes change once a choice is
    // made.
    EXPECT_EQ(ChoiceText(ExamUi::FieldTimeout), u"1 Hour");
    EXPECT_EQ(ChoiceText(ExamUi::FieldAngle), u"Radians");
    EXPECT_EQ(FieldText(ExamUi::FieldPassword), u"pw");
    // The value 2 is binary 10, so just the second check box is set. The angle is a choice field
    // and adds no bit.
    EXPECT_EQ(form->state->checkBits, 2u);

    // Degrees after Radians leaves option bit 2 only (with the LED's bit 1).
    Field(kDialogChoose, ExamUi::FieldAngle);
    form->SetChoice(2);
    EXPECT_EQ(Config().options, ExamOptionLights | ExamOptionDegrees);
    Field(kDialogChoose, ExamUi::FieldTimeout);
    form->SetChoice(8);
    EXPECT_EQ(Config().timeout, 480);
    Field(kDialogCheck, ExamUi::FieldErase);
    form->ChooseOrToggle();
    EXPECT_TRUE(Config().options & ExamOptionEraseMemory);

    // The change is on disk: a fresh read gives it back.
    system->LoadExamModes();
    // Loading replaces the list in memory, so 480 can only come from a save made by the field
    // change itself.
    EXPECT_EQ(system->examModes[0].timeout, 480);
}

TEST_F(ExamScreensTest, APasswordKeepsTenOfElevenCharacters)
{
    Cdialog *form = OpenExamPage();
    ASSERT_NE(form, nullptr);
    Field(kDialogEdit, ExamUi::FieldPassword);
    EXPECT_EQ(KeyLabel(1), u"Random");
    Type(u"abcdefghijk");
    EXPECT_EQ(std::u16string(Config().password), u"abcdefghij");
    EXPECT_EQ(FieldText(ExamUi::FieldPassword), u"abcdefghij");

    // Editing from the key limits the entry line itself, and only there.
    CCommandLine *line = SystemCommandLine();
    form->EditAction();
    line->SetText(u"0123456789XYZ");
    EXPECT_EQ(std::u16string(line->Text()), u"0123456789");
    CloseCommandLineEdit(form);
    form->GoToPage(1);
    Field(kDialogEdit, 0);   // the calculator's name
    form->EditAction();
    line->SetText(u"0123456789XYZ");
    // All thirteen characters survive in the name field of page 1, which shows that the
    // ten-character limit was lifted when the password edit closed.
    EXPECT_EQ(std::u16string(line->Text()), u"0123456789XYZ");
    CloseCommandLineEdit(form);
}

TEST_F(ExamScreensTest, RandomGivesFourDigits)
{
    Cdialog *form = OpenExamPage();
    ASSERT_NE(form, nullptr);
    Field(kDialogEdit, ExamUi::FieldPassword);
    std::set<std::u16string> seen;
    for (int i = 0; i < 8; ++i) {
        PressKey(1);
        const std::u16string password = Config().password;
        ASSERT_EQ(password.size(), 4u);
        for (char16_t c : password)
            EXPECT_TRUE(c >= u'0' && c <= u'9');
        seen.insert(password);
    }
    // Single repeats among the eight passwords are allowed; the test fails only if all eight are
    // equal.
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(ExamScreensTest, TheFeatureTreeKeepsTheBitsOfMixedContainers)
{
    Config().SetDisabled(8, true);    // USB
    Config().SetDisabled(11, true);   // wired, while wireless stays allowed
    Config().SetDisabled(5, true);    // matrices
    // The unique_ptr owns the whole tree, while root and usb are plain pointers into it and are
    // valid only as long as owner lives.
    std::unique_ptr<TTreeNode> owner(ExamUi::BuildFeatureTree(Config()));
    TTreeNode *root = owner.get();
    TTreeNode *usb = Find(root, 8);
    ASSERT_NE(usb, nullptr);
    // Wired (11) is disabled and wireless (12) is allowed, so their parent is mixed even though
    // its own bit 8 is set.
    EXPECT_EQ(usb->CheckState(), kTreeCheckMixed);
    EXPECT_EQ(Find(root, 5)->CheckState(), kTreeCheckSet);
    Find(root, 5)->SetCheck(0);
    // Applying a mixed container must not force one state on its children: 8 and 11 stay disabled
    // and 12 stays allowed. Only matrices (5), unchecked just before, changes.
    ExamUi::ApplyFeatureTree(root, Config());
    EXPECT_TRUE(Config().IsDisabled(8));
    EXPECT_TRUE(Config().IsDisabled(11));
    EXPECT_FALSE(Config().IsDisabled(12));
    EXPECT_FALSE(Config().IsDisabled(5));

    // Checking USB takes its children along.
    usb->SetCheck(1);
    ExamUi::ApplyFeatureTree(root, Config());
    EXPECT_TRUE(Config().IsDisabled(12));
}

TEST_F(ExamScreensTest, TheTreeListsAppsFixedFeaturesAndMathCategoriesWithCommands)
{
    std::unique_ptr<TTreeNode> root(ExamUi::BuildFeatureTree(Config()));
    std::vector<std::u16string> top;
    for (TTreeNode *n = root->firstChild; n; n = n->nextSibling)
        top.push_back(n->text);
    ASSERT_GE(top.size(), 3u);
    EXPECT_EQ(top.front(), u"System Apps");
    EXPECT_EQ(top.back(), u"Mathematics");
    EXPECT_EQ(top[1], u"User Apps");
    // One node per command bit of each Math category; no category stays empty.
    std::set<std::pair<int, int>> expected;
    // Builds the expected commands from the builtin table without using the tree. The set keeps
    // one entry per category and feature number, so table rows that share a number within a
    // category count once.
    for (const TMenuCategory &c : MathCategories())
        for (int row = 0; row < BuiltinTableSize; ++row) {
            const TBuiltinDesc &d = g_builtinTable[row];
            if (!IsSeparatorDesc(&d) && FeatureNumber(&d) != 0 && FirstCategory(toolbox::BuiltinCategories(row)) == c.id)
                expected.insert({c.id, FeatureNumber(&d)});
        }
    TTreeNode *math = root->firstChild;
    while (math->nextSibling)
        math = math->nextSibling;
    std::size_t commands = 0;
    std::vector<TTreeNode *> stack{math};
    while (!stack.empty()) {
        TTreeNode *n = stack.back();
        stack.pop_back();
        // Nodes without a feature number are headings and must have children, with the Mathematics
        // root itself excepted. Any other node counts as one command.
        if (n->value == ExamUi::NoFeature) {
            EXPECT_TRUE(n == math || n->firstChild) << std::string(n->text, n->text + 3);
        } else {
            ++commands;
        }
        for (TTreeNode *c = n->firstChild; c; c = c->nextSibling)
            stack.push_back(c);
    }
    EXPECT_EQ(commands, expected.size());
    EXPECT_GT(commands, 0u);
}

TEST_F(ExamScreensTest, ConfigOkStoresAndCancelDoesNot)
{
    Cdialog *form = OpenExamPage();
    ASSERT_NE(form, nullptr);
    PressKey(0);
    auto *tree = dynamic_cast<CTreeControl *>(g_desktop->Focus());
    ASSERT_NE(tree, nullptr);
    SavePng("exam_feature_tree.png");
    TTreeNode *users = Find(tree->Root(), 1);
    ASSERT_NE(users, nullptr);
    tree->Select(users);
    PressKey(0);   // the check mark
    // The mark was set in the tree only. Cancel drops it, so feature 1 is still allowed in the
    // configuration.
    PressKey(4);   // Cancel
    EXPECT_FALSE(Config().IsDisabled(1));
    PressKey(0);
    // Soft key 0 opened a new tree, so the pointer has to be fetched again; the one from before
    // Cancel must not be used.
    tree = dynamic_cast<CTreeControl *>(g_desktop->Focus());
    ASSERT_NE(tree, nullptr);
    tree->Select(Find(tree->Root(), 1));
    PressKey(0);
    SavePng("exam_feature_tree_checked.png");
    TTreeNode *apps = tree->Root()->firstChild;
    apps->SetCollapsed(false);
    // The first app is selected if there is one; otherwise the heading itself, so Select is not
    // given a null node.
    tree->Select(apps->firstChild ? apps->firstChild : apps);
    SavePng("exam_feature_tree_apps.png");
    PressKey(5);   // OK
    EXPECT_TRUE(Config().IsDisabled(1));
    EXPECT_EQ(g_desktop->Focus(), form);
    EXPECT_EQ(KeyLabel(0), u"Config");
}

TEST_F(ExamScreensTest, StartRunsTheStoredTimeOutAndAZeroOneRunsFifteenMinutes)
{
    Config().SetTimeout(0);
    Config().SetPassword(u"exit");
    Config().SetDisabled(7, true);
    Cdialog *form = OpenExamPage();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(KeyLabel(4), u"Start");
    // The clock is read before and after the start, and the end time must lie between both
    // readings plus 900 seconds. A second that passes during the key press therefore does not fail
    // the test.
    const std::int64_t before = GetUnixTime();
    PressKey(4);
    ASSERT_TRUE(system->examState.active);
    EXPECT_GE(system->examState.endTime, before + 15 * 60);
    EXPECT_LE(system->examState.endTime, GetUnixTime() + 15 * 60);
    EXPECT_EQ(std::u16string(system->examState.password), u"exit");
    EXPECT_TRUE(system->examState.IsDisabled(7));
    EXPECT_EQ(system->examState.identity, ComputeExamIdentity());
    // A second start changes nothing while the exam runs.
    TExamState copy = system->examState;
    // Starting again is refused with false while the exam is active, and the end time is not
    // pushed back.
    EXPECT_FALSE(ExamUi::SetExamState(system->examState, Config()));
    EXPECT_EQ(copy.endTime, system->examState.endTime);
}

TEST_F(ExamScreensTest, RemainingTimeReadsHoursAndMinutes)
{
    // 3900 seconds are 65 minutes, shown as 1:5 without a leading zero. Seconds are cut off, so
    // 3959 reads the same and 59 gives 0:0. Once no time is left there is no text at all.
    EXPECT_EQ(ExamUi::RemainingTimeText(1000, 1000 + 3900), u"1:5");
    EXPECT_EQ(ExamUi::RemainingTimeText(1000, 1000 + 3959), u"1:5");
    EXPECT_EQ(ExamUi::RemainingTimeText(1000, 1000 + 59), u"0:0");
    EXPECT_EQ(ExamUi::RemainingTimeText(1000, 1000), std::nullopt);
}

TEST_F(ExamScreensTest, AWrongOrEmptyPasswordFlashesAndTheRightOneEnds)
{
    ExamUi::SetExamState(system->examState, Config());
    // 3930 seconds are 65 minutes and 30 seconds; the spare half minute keeps the minute count
    // steady while the page is opened and its picture saved.
    system->examState.endTime = GetUnixTime() + 3900 + 30;
    // Four characters are copied for a three-letter password, because the terminating zero has to
    // go along.
    std::copy_n(u"abc", 4, system->examState.password);
    system->SaveExamModes();
    Cdialog *form = OpenHomeSettings();
    ASSERT_NE(form, nullptr);
    form->GoToPage(2);
    ASSERT_EQ(form->page, &ExamUi::ExamInForcePage());
    EXPECT_EQ(KeyLabel(5), u"OK");
    SavePng("exam_in_force.png");
    Field(kDialogEdit, 0);
    // The wrong passwords cover a different last letter, no text and a correct start with one
    // letter too many, so comparing only a prefix would fail. The counter is reset each round to
    // show exactly one refusal per try.
    for (const char16_t *wrong : {u"abd", u"", u"abcd"}) {
        refusals = 0;
        EXPECT_FALSE(ExamUi::TryExit(wrong));
        EXPECT_EQ(refusals, 1);
        EXPECT_TRUE(system->examState.active);
    }
    Type(u"abc");
    EXPECT_FALSE(system->examState.active);
}

TEST_F(ExamScreensTest, AnEmptyExitPasswordNeverEndsTheExam)
{
    ExamUi::SetExamState(system->examState, Config());
    system->examState.endTime += GetUnixTime();
    EXPECT_FALSE(ExamUi::TryExit(u""));
    EXPECT_TRUE(system->examState.active);
}

TEST_F(ExamScreensTest, CopyOverAnExistingNameKeepsItsName)
{
    Config().SetTimeout(120);
    Config().SetDisabled(4, true);
    ExamConfig other;
    other.Init(u"Physics");
    system->examModes.push_back(other);
    ExamUi::SelectConfig(0);
    EXPECT_FALSE(ExamUi::ConfirmNewConfig(u""));
    EXPECT_FALSE(ExamUi::ConfirmNewConfig(u" lead"));
    // Configuration 0 is copied over the entry named Physics: the list stays at two, entry 1 takes
    // the 120 minutes and disabled feature 4 but keeps its name, and it becomes the selected one.
    ASSERT_TRUE(ExamUi::ConfirmNewConfig(u"Physics"));
    ASSERT_EQ(system->examModes.size(), 2u);
    EXPECT_EQ(std::u16string(system->examModes[1].name), u"Physics");
    EXPECT_EQ(system->examModes[1].timeout, 120);
    EXPECT_TRUE(system->examModes[1].IsDisabled(4));
    EXPECT_EQ(ExamUi::SelectedConfig(), 1);
    // The selection moved to 1, so the source is chosen again. An unused name appends a third
    // entry and selects it at index 2.
    ExamUi::SelectConfig(0);
    ASSERT_TRUE(ExamUi::ConfirmNewConfig(u"Chemistry"));
    EXPECT_EQ(system->examModes.size(), 3u);
    EXPECT_EQ(ExamUi::SelectedConfig(), 2);
}

TEST_F(ExamScreensTest, ResetAndDeleteAskFirstAndKeepTheDefault)
{
    Config().SetTimeout(120);
    Config().SetPassword(u"x");
    Cdialog *form = OpenExamPage();
    ASSERT_NE(form, nullptr);
    // The call only puts up the question, so the timeout is still 120 until the message box is
    // confirmed.
    ExamUi::ResetDefault();
    EXPECT_EQ(Config().timeout, 120);
    MessageBoxOk();
    EXPECT_EQ(Config().timeout, 0);
    EXPECT_EQ(Config().password[0], 0);

    ExamConfig other;
    other.Init(u"Quiz");
    system->examModes.push_back(other);
    ExamUi::SelectConfig(1);
    ExamUi::DeleteConfig();
    MessageBoxOk();
    EXPECT_EQ(system->examModes.size(), 1u);
    // With the deleted entry gone, index 1 would be past the end of the list; the selection falls
    // back to 0.
    EXPECT_EQ(ExamUi::SelectedConfig(), 0);
}

TEST_F(ExamScreensTest, ExamModePagePng)
{
    Config().SetTimeout(90);
    Config().SetOptions(ExamOptionDegrees | ExamOptionEraseMemory);
    Config().SetPassword(u"1234");
    Cdialog *form = OpenExamPage();
    ASSERT_NE(form, nullptr);
    SavePng("exam_mode_page.png");
    EXPECT_EQ(KeyLabel(0), u"Config");
    EXPECT_EQ(KeyLabel(5), u"More");
    form->GoToPage(3);
    EXPECT_EQ(KeyLabel(0), u"");
    EXPECT_EQ(KeyLabel(1), u"Choose");
    SavePng("exam_wireless_page.png");
}

TEST(MathCategories, NineteenInMenuOrderWithParentsFirst)
{
    const auto table = MathCategories();
    ASSERT_EQ(table.size(), 19u);
    EXPECT_EQ(table.front().id, 17);
    EXPECT_EQ(table.back().id, 12);
    std::set<int> seen;
    for (const TMenuCategory &c : table) {
        // A category's id is added to seen only after its parent was checked, so a parent has to
        // come earlier in the table and no category can name itself. Parent 0 marks a top-level
        // one.
        EXPECT_TRUE(c.parent == 0 || seen.count(c.parent)) << int(c.id);
        EXPECT_EQ(c.helpTopic, kCategoryHelpTopic);
        EXPECT_EQ(c.gridColumns, 0);
        seen.insert(c.id);
    }
    ASSERT_NE(FindMathCategory(4), nullptr);
    EXPECT_EQ(FindMathCategory(4)->parent, 18);
    EXPECT_EQ(FindMathCategory(20), nullptr);
    // The two categories are packed in one number: the low byte is the first, the high byte the
    // second.
    EXPECT_EQ(FirstCategory(0x0A0B), 0x0B);
    EXPECT_EQ(SecondCategory(0x0A0B), 0x0A);
}

} // namespace
