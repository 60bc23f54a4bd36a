// The entry line in its tree form, on the equation writer's tree: typed
// text and "Ans", the cursor, Backspace, contexts and the picture.
#include "Tamsk/eqw/tree/eqw_entry_line_tree.h"
#include "Tamsk/ui/entry_line/entry_line_tree.h"
#include "tests/Tamsk/ui/entry_line_fixture.h"

#include <cstdlib>

namespace {

// The hooks go in before SetText because a line takes up the tree form when its text is set, not
// when the hooks arrive. The empty text leaves each test an empty tree to start from.
class EntryLineTreeTest : public EntryLineTest {
protected:
    void SetUp() override
    {
        EntryLineTest::SetUp();
        InstallEntryLineTreeHooks();
        line->SetText(u"");
    }
};

TEST(EntryLineTreeHooks, TheTreeFormIsNotAvailableUntilInstalled)
{
    // The hooks are shared by the whole process, so the old set is kept and put back at the end;
    // later tests would otherwise run with whatever this one left.
    const TEntryTreeHooks saved = EntryTreeHooks();
    SetEntryTreeHooks({});
    EXPECT_FALSE(EntryTreeAvailable());
    {
        CCommandLine line(nullptr, 0, 0, 320, 20);
        line.SetText(u"1+2");
        EXPECT_FALSE(line.HasTree());
        EXPECT_EQ(std::u16string(line.Text()), u"1+2");
        InstallEntryLineTreeHooks();
        EXPECT_TRUE(EntryTreeAvailable());
        // The line was made while no hooks were there, and still changes form on its next SetText,
        // with the same text in both forms.
        line.SetText(u"1+2");
        EXPECT_TRUE(line.HasTree());
        EXPECT_EQ(std::u16string(line.Text()), u"1+2");
    }
    SetEntryTreeHooks(saved);
}

TEST_F(EntryLineTreeTest, LeadingOperatorGetsAnsOnlyOnAnEmptyTree)
{
    ASSERT_TRUE(line->HasTree());
    Text(u"+");
    EXPECT_EQ(LineText(), u"Ans+");
    line->SetText(u"");
    Text(u"2");
    // With 2 already in the tree the operator has a left operand, so no "Ans" is put before it.
    Text(u"+");
    EXPECT_EQ(LineText(), u"2+");

    // Insertion option bit 2 asks for no "Ans".
    line->SetText(u"");
    queue->PostText(nullptr, u"*", 1u << 2, 0);
    Dispatch();
    EXPECT_EQ(LineText(), u"*");
}

TEST_F(EntryLineTreeTest, CursorAndBackspaceGoThroughTheTree)
{
    line->SetTextPlainInput(u"12345");
    line->SetCursor(2);
    EXPECT_EQ(line->GetCursor(), 2);
    EXPECT_EQ(line->CharBeforeCursor(), u'2');
    // At 2 the cursor stands between 2 and 3, so Backspace takes out the 2, giving 1345 with the
    // cursor at 1.
    Key(kKeyBackspace);
    EXPECT_EQ(LineText(), u"1345");
    EXPECT_EQ(line->GetCursor(), 1);
    Key(kKeyRight);
    EXPECT_EQ(line->GetCursor(), 2);
    line->SetCursor(1000);   // clamped to the text
    EXPECT_EQ(line->GetCursor(), 4);
    line->SetCursor(-3);
    EXPECT_EQ(line->GetCursor(), 0);
}

TEST_F(EntryLineTreeTest, PushThenPopContextKeepsTextAndCursor)
{
    line->SetTextPlainInput(u"7*8+9");
    line->SetCursor(3);
    ASSERT_TRUE(line->PushContext(view.get(), 12, nullptr, nullptr, nullptr));
    EXPECT_TRUE(line->IsEmpty());
    // The 42 belongs to the pushed context alone and is gone after the pop.
    Text(u"42");
    ASSERT_TRUE(line->PopContext());
    EXPECT_EQ(LineText(), u"7*8+9");
    EXPECT_EQ(line->GetCursor(), 3);
}

TEST_F(EntryLineTreeTest, StatesKeepTheTree)
{
    line->SetTextPlainInput(u"1/2");
    line->SetCursor(1);
    TCommandLineState record;
    line->SaveState(record);
    line->SetTextPlainInput(u"99");
    line->RestoreState(record, false);
    EXPECT_TRUE(line->HasTree());
    EXPECT_EQ(LineText(), u"1/2");
    EXPECT_EQ(line->GetCursor(), 1);

    line->PushState();
    // PushState leaves the line without a tree until PopState, so the 5 goes into a plain line and
    // is dropped with it.
    EXPECT_FALSE(line->HasTree());
    Text(u"5");
    line->PopState();
    EXPECT_TRUE(line->HasTree());
    EXPECT_EQ(LineText(), u"1/2");
}

TEST_F(EntryLineTreeTest, CutOfTheWholeTreeEmptiesTheLine)
{
    line->SetTextPlainInput(u"abc");
    Key(60);
    // Soft keys 3 and 4 are meant for the temporary menu that key 60 opens, so the test stops here
    // if that menu did not come up.
    ASSERT_TRUE(menu->current.mask & menu_mask::kTemporary);
    menu->PressKey(3);   // All
    menu->PressKey(4);   // Cut
    EXPECT_TRUE(line->IsEmpty());
    EXPECT_EQ(menu->Depth(), 0) << "the selection menu is popped";
}

TEST_F(EntryLineTreeTest, BorrowedLineGrowsUpwardWithATextbookEntry)
{
    static const TMenuDef kEditMenu = {{}, 0, nullptr};
    const int oneLine = line->height;
    // The bottom edge stays put: the line gains height by moving y up, and the view is cut to
    // bottom - line->height, which equals the line's new y.
    const int bottom = line->y + line->height;
    EditInCommandLine(view.get(), &kEditMenu, nullptr, nullptr, false, 60, nullptr, false, false);
    line->SetText(u"\u221A(2)+1/3");
    EXPECT_GT(line->height, oneLine) << "a fraction needs more than one line";
    EXPECT_EQ(line->y + line->height, bottom);
    EXPECT_EQ(view->height, bottom - line->height);
    SavePng("entry_line_tree.png");
    CloseCommandLineEdit(view.get());
    EXPECT_EQ(view->height, 219);
}

} // namespace
