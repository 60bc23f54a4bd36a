// The list editor driven as a user would: typed values, cursor keys over
// the home lists, the modal run of EDITLIST, gestures that must stay on the
// lists present, and the screen it paints.
#include "tests/Tamsk/home/list_matrix_test_support.h"

#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/windows/touch_input.h"

using namespace list_matrix_test;
using listview::CListEdit;

namespace {

// Runs the list editor in two ways and checks the stored lists, the cursor and the painting. An
// editor from Open is driven step by step with Type, Key and Pointer, so its state can be checked
// between events. The modal calls return only when their editor has closed, so their events must
// be posted to the queue beforehand. L reads the variable's slot afresh at each call, because a
// store can put a different object there; a pointer kept from before may still show the old list.
class ListEditor : public ListMatrixTest {
protected:
    CListEdit *Open(int column, TVariableList *lists = nullptr)
    {
        auto *editor = new CListEdit(column, lists);
        editor->Paint();
        return editor;
    }
    TVexaObj *L(int n) { return *system->ListVarSlot(n); }
};

TEST_F(ListEditor, AValueTypedIntoAnEmptyListBecomesItsFirstItem)
{
    CListEdit *editor = Open(0);
    ASSERT_EQ(ListCount(L(1)), 0);
    Type(u"7");
    EXPECT_TRUE(editor->Editing());
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"7");
    Key(kKeyEnter);
    EXPECT_FALSE(editor->Editing());
    ASSERT_EQ(ListCount(L(1)), 1);
    EXPECT_EQ(Shown(L(1)), u"{7}");
    // Items count from 0. Enter stored the value as item 0 and moved on to the empty row below,
    // ready for the next append.
    EXPECT_EQ(editor->CursorItem(), 1) << "the cursor is on row 2";
    EXPECT_EQ(g_desktop->Focus(), editor);
}

TEST_F(ListEditor, AnErrorKeepsTheCellEditOpen)
{
    CListEdit *editor = Open(0);
    Type(u"1+");
    Key(kKeyEnter);
    EXPECT_NE(CloseMessage(), u"<none>");
    EXPECT_EQ(ListCount(L(1)), 0);
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"1+");
    (void)editor;
}

TEST_F(ListEditor, ShiftDownShowsTheLastItemWithUpToThreeAbove)
{
    struct Case {
        int items, firstRow, cursorRow;
    };
    // With ten items the last is item 9 = first row 6 + cursor row 3. Two items fit without
    // scrolling, so the cursor goes to row 1; an empty list stays at 0, 0.
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{2, 0, 1}, Case{10, 6, 3}}) {
        Put(system->ListVarSlot(1), Range(c.items));
        CListEdit *editor = Open(0);
        Key(KSDown);
        EXPECT_EQ(editor->firstRow, c.firstRow) << c.items;
        EXPECT_EQ(editor->cursorRow, c.cursorRow) << c.items;
        // Each case needs a fresh editor, with no scroll position or open editor left from the
        // case before.
        delete editor;
    }
}

TEST_F(ListEditor, ShiftRightOverFourColumnsShowsTheLastFourHomeLists)
{
    CListEdit *editor = Open(0);
    // The argument is an index: 3 means four columns, which is why the loop below runs up to and
    // including columnCountIndex.
    editor->SetColumnCount(3);
    Key(KSRight);
    const TVariableList *lists = editor->lists;
    std::u16string shown;
    for (int k = 0; k <= editor->columnCountIndex; ++k)
        shown += std::u16string(lists->entries[editor->firstColumn + k].name) + u" ";
    EXPECT_EQ(shown, u"L7 L8 L9 L0 ");
    EXPECT_EQ(std::u16string(lists->entries[editor->CursorEntry()].name), u"L0");
}

TEST_F(ListEditor, InsertDeleteAndClear)
{
    Put(system->ListVarSlot(1), ListOf({4, 5}));
    CListEdit *editor = Open(0);
    Key(kKeyDown);
    // The new 0 goes in before the cursor's item, 5, and the cursor stays on it, so the Backspace
    // that follows removes just this item.
    EXPECT_TRUE(editor->InsertItem());
    EXPECT_EQ(Shown(L(1)), u"{4,0,5}");
    Key(kKeyBackspace);
    EXPECT_EQ(Shown(L(1)), u"{4,5}");
    // Shift+Down stops on the last item, item 1; one more Down reaches the append row, item 2,
    // where there is nothing to delete.
    Key(KSDown);
    Key(kKeyDown);
    ASSERT_EQ(editor->CursorItem(), 2);
    Key(kKeyBackspace);
    EXPECT_EQ(Shown(L(1)), u"{4,5}") << "the row after the last item deletes nothing";
    Key(KSEsc);
    EXPECT_EQ(CloseMessage(), u"Are you sure you want to delete this list?");
    EXPECT_EQ(ListCount(L(1)), 0);
    EXPECT_EQ(editor->CursorItem(), 0);
}

TEST_F(ListEditor, AFullListRefusesTheAppendAndKeepsTheEditOpen)
{
    Put(system->ListVarSlot(1), Range(listview::ListItemLimit));
    CListEdit *editor = Open(0);
    Key(KSDown);
    Key(kKeyDown);
    // Only on the row after the last item does Enter append; one row higher it would replace an
    // item, and the limit would not come into play.
    ASSERT_EQ(editor->CursorItem(), listview::ListItemLimit);
    Type(u"5");
    Key(kKeyEnter);
    EXPECT_EQ(ListCount(L(1)), listview::ListItemLimit);
    EXPECT_TRUE(editor->Editing()) << "the refused append leaves the typed value in the line";
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"5");
}

TEST_F(ListEditor, AStoreDoesNotChangeAnotherHolderOfTheList)
{
    Put(system->ListVarSlot(1), ListOf({1, 2}));
    TVexaObj *other = L(1);
    // The extra reference makes the list shared, so the store must work on a copy. Writing in
    // place would turn the other holder's {1,2} into {9,2} as well.
    RetainObject(other);
    Open(0);
    Type(u"9");
    Key(kKeyEnter);
    EXPECT_EQ(Shown(L(1)), u"{9,2}");
    EXPECT_EQ(Shown(other), u"{1,2}");
    ReleaseObjectRef(other);
}

TEST_F(ListEditor, TheModalRunOnOneListAnswersTheListOnEnterAndNothingOnEsc)
{
    ASSERT_EQ(EditorHooks().editListObject, &listview::EditListObject);
    TVexaObj *value = nullptr;
    Put(&value, ListOf({1, 2}));
    TVariableList caller;
    // The entry points at the local variable value, so the editor's store lands there and in none
    // of the home lists.
    TVariableEntry entry{u"", 0, &value, nullptr, 0, 0};
    caller.count = caller.capacity = 1;
    caller.entries = &entry;

    for (int code : {kKeyLeft, kKeyRight, kKeyRight})
        queue.Post(nullptr, kEventKey, code);
    queue.Post(nullptr, kEventKey, kKeyDown);
    TEvent typed;
    typed.type = kEventText;
    typed.text = u"8";
    queue.PostEvent(nullptr, typed);
    // The first Enter stores the typed 8 over item 1, reached with Down; the second, with no edit
    // open, ends the run and makes it answer true.
    queue.Post(nullptr, kEventKey, kKeyEnter);
    queue.Post(nullptr, kEventKey, kKeyEnter);
    EXPECT_TRUE(listview::EditListObject(&caller));
    EXPECT_EQ(Shown(value), u"{1,8}") << "Left and Right were ignored, the store went to the one list";
    EXPECT_EQ(listview::CurrentListEditor(), nullptr);

    // Esc with no cell edit open ends the run with false, and the list keeps the value from the
    // run before.
    queue.Post(nullptr, kEventKey, kKeyEsc);
    EXPECT_FALSE(listview::EditListObject(&caller));
    EXPECT_EQ(Shown(value), u"{1,8}");
    ReleaseObjectRef(value);
}

TEST_F(ListEditor, EditlistOpensTheEditorOnAHomeListOrAValue)
{
    struct Case {
        const char16_t *program;
        const char16_t *result;
        const char16_t *l1;
    };
    // Given L1, the editor changes the variable itself. Given a value, the typed 3 replaces its
    // first item, {5,6} becoming {3,6} as the result, and L1 keeps its {1}.
    for (const Case c : {Case{u"EDITLIST(L1)", u"{3}", u"{3}"}, Case{u"EDITLIST({5,6})", u"{3,6}", u"{1}"}}) {
        Put(system->ListVarSlot(1), ListOf({1}));
        TEvent typed;
        typed.type = kEventText;
        typed.text = u"3";
        // Evaluating the program blocks in the editor until it closes, so the text and both
        // Enters, one to store and one to leave, are queued first.
        queue.PostEvent(nullptr, typed);
        queue.Post(nullptr, kEventKey, kKeyEnter);
        queue.Post(nullptr, kEventKey, kKeyEnter);
        const char16_t *position = nullptr;
        TVexaObj *tree = ParseText(c.program, &position);
        RetainObject(tree);
        TVexaObj *value = EvalObjectWith(tree, 0, 100000);
        RetainObject(value);
        EXPECT_EQ(Shown(value), c.result);
        EXPECT_EQ(Shown(L(1)), c.l1);
        EXPECT_EQ(listview::CurrentListEditor(), nullptr);
        ReleaseObjectRef(value);
        ReleaseObjectRef(tree);
    }
}

TEST_F(ListEditor, WithoutInteractionTheModalEntriesOpenNothing)
{
    // With no input source nothing could ever end a modal run, so both calls must return at once
    // and leave the menu depth and the focus as they were.
    queue.SetInputSource(false);
    const int depth = g_system->menu.Depth();
    Cwindow *focus = g_desktop->Focus();
    EXPECT_EQ(listview::EditListModal(1), nullptr);
    EXPECT_FALSE(listview::EditListVariable(2));
    EXPECT_EQ(listview::CurrentListEditor(), nullptr);
    EXPECT_EQ(g_system->menu.Depth(), depth);
    EXPECT_EQ(g_desktop->Focus(), focus);
}

TEST_F(ListEditor, NoGestureOrKeyLeavesASingleList)
{
    TVexaObj *value = nullptr;
    Put(&value, ListOf({1, 2, 3}));
    CListEdit *editor = Open(0, OneEntry(&value));
    // Four columns for a single list leave three blank ones, which the taps at k = 1 to 3 hit.
    editor->SetColumnCount(3);
    const int width = listview::ColumnWidth(3);
    auto check = [&](const char *what) {
        EXPECT_EQ(editor->CursorEntry(), 0) << what;
        // Three items and the append row make 3 the highest row allowed.
        EXPECT_LE(editor->CursorItem(), 3) << what;
        editor->Paint();
    };
    for (int k = 0; k < 4; ++k) {
        Pointer(editor, kEventTap, listview::RowNumberWidth + 2 + k * width, 60);
        check("tap");
    }
    Pointer(editor, kEventTap, 5, 5);
    check("tap on the title");
    for (int dx : {-400, -70, 70, 400}) {
        // Each drag or pinch starts with its own finger-down, so that no gesture carries on from
        // the one before.
        Pointer(editor, kEventFingerDown, 100, 100);
        Pointer(editor, kEventDrag, 0, 0, dx, -200);
        check("drag");
    }
    for (int dx : {-100, 100}) {
        Pointer(editor, kEventFingerDown, 100, 100);
        Pointer(editor, kEventPinch, 0, 0, dx, 40);
        check("two fingers");
    }
    // The casts give the braced list a single element type, without which it could not be deduced.
    for (int code : {int(KSRight), int(kKeyRight), int(kKeyRight), int(KSRight), int(KADown), int(KSDown), int(kKeyDown)})
        Key(code);
    check("keys");
    ReleaseObjectRef(value);
}

TEST_F(ListEditor, FourColumnsWithACutItemAndTheInputBox)
{
    Put(system->ListVarSlot(1), ListOf({1, 2, 3}));
    // The second number is the long item for the narrow column; Right and Down below put the
    // cursor on it.
    Put(system->ListVarSlot(2), ListOf({123456789, -987654321}));
    Put(system->ListVarSlot(3), Range(12));
    CListEdit *editor = Open(0);
    editor->SetColumnCount(3);
    Key(kKeyRight);
    Key(kKeyDown);
    SavePng("list_editor_four_columns.png");
    EXPECT_EQ(editor->CellText(1, 2), nullptr) << "the row after the last item has no text";
    // CellText gives the caller a string to free, or null where the column has no item.
    char16_t *text = editor->CellText(1, 1);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::u16string(text).find(u"987"), std::u16string::npos);
    std::free(text);
}

} // namespace
