// The equation-writer window driven as a user drives it: queued keys,
// touches turned into presses, long presses (the clock moved 750 ms) and
// drags, the selection soft keys and a styled note; the screens are saved.
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "Tamsk/eqw/notes/eqw_style.h"
#include "Tamsk/eqw/tree/eqw_window.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/native/host_timers.h"
#include "Tamsk/system/core/clipboard.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/eqw/editing/eqw_edit_support.h"
#include "tests/Tamsk/ui/fake_host.h"
#include "tests/Tamsk/ui/ui_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace eqw_test;

class EqwWindowEvents : public FakeHostTest {
protected:
    void SetUp() override
    {
        FakeHostTest::SetUp();
        FillRoot(*desktop, 0x7FFF);
        system = std::make_unique<CSystem>();
        previousSystem = g_system;
        g_system = system.get();
    }
    void TearDown() override
    {
        g_system = previousSystem;
        system.reset();
        FakeHostTest::TearDown();
    }
    void Key(int code)
    {
        ASSERT_TRUE(queue->Post(nullptr, kEventKey, code));
        Dispatch();
    }
    void Dispatch()
    {
        while (queue->Count() > 0)
            queue->DispatchPending(nullptr);
    }
    // One touch sample in screen coordinates; INT32_MAX lifts the finger.
    void Touch(int x, int y)
    {
        PostTouchInput({x, y, 0, time});
        Dispatch();
    }
    void Wait(std::uint32_t ms)
    {
        time += ms;
        Advance(ms);
        RunHostTimers();
        Dispatch();
    }
    void Save(const std::string &name)
    {
        const std::string path = test_support::OutputPath(LINKDESK_TEST_OUTPUT_DIR, name + ".png");
        EXPECT_TRUE(test_support::WriteRgb555Png(path, desktop->pixels, desktop->width, desktop->height,
                                                 desktop->stride));
    }
    // Where a caret of a run is on the screen.
    static void CaretOnScreen(const CEqw5 &window, const CEqw5NodeText *run, int offset, int *x, int *y)
    {
        int ax = 0, ay = 0;
        run->GetAbsolutePosition(&ax, &ay);
        *x = window.x + 1 + window.tree->GetRootX() + ax + EqwCaretXOf(run, offset);
        *y = window.y + (window.title ? CEqw5::kTitleHeight : 0) + window.tree->GetRootY() + ay + run->baseline;
    }
    static int EqwCaretXOf(const CEqw5NodeText *run, int offset)
    {
        int x = 0;
        for (int i = 0; run->advances && i < offset; ++i)
            x += run->advances[i];
        return x;
    }
    static int InvertedPixels(const CDesktop &d)
    {
        int n = 0;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x)
                n += d.Row(y)[x] == static_cast<std::uint16_t>(~ThemeColour(kThemeBackground) & 0x7FFF);
        return n;
    }

    std::unique_ptr<CSystem> system;
    CSystem *previousSystem = nullptr;
    std::uint32_t time = 5000;
};

std::u16string Selected(const CEqw5Tree &tree)
{
    char16_t *text = tree.GetSelectionText();
    std::u16string out = text ? text : u"<none>";
    delete[] text;
    return out;
}

TEST_F(EqwWindowEvents, LongPressAndDragSelectInAnExpression)
{
    CEqw5 editor(desktop.get(), 0, 0, kScreenWidth, 120, false, u"a+12/34+bcdef");
    editor.Paint();
    CEqw5NodeText *tail = RunWith(editor.tree->root, u"+bcdef");
    CEqw5NodeText *numerator = RunWith(editor.tree->root, u"12");
    ASSERT_TRUE(tail && numerator);
    // Keys move the cursor: from the end, three to the left.
    for (int i = 0; i < 3; ++i)
        Key(kKeyLeft);
    EXPECT_EQ(editor.tree->cursor.node, tail);
    EXPECT_EQ(editor.tree->cursor.offset, 3);
    // Press in the numerator, hold it, drag into the text after the fraction.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    CaretOnScreen(editor, numerator, 1, &x0, &y0);
    CaretOnScreen(editor, tail, 4, &x1, &y1);
    Touch(x0, y0);
    EXPECT_EQ(editor.tree->cursor.node, numerator);
    Wait(750);
    EXPECT_EQ(editor.tree->pointerState, 3);
    Touch((x0 + x1) / 2, y1);
    Touch(x1, y1);
    Touch(INT32_MAX, 0);
    EXPECT_EQ(editor.tree->pointerState, 0);
    ASSERT_FALSE(editor.tree->IsSelectionEmpty());
    EXPECT_EQ(Selected(*editor.tree), u"(12/34)+bcd");
    editor.Paint();
    Save("eqw_selection_in_expression");
    EXPECT_GT(InvertedPixels(*desktop), 100);
    // Esc drops the selection first, then clears.
    Key(kKeyEsc);
    EXPECT_EQ(editor.tree->selection, nullptr);
    EXPECT_FALSE(editor.tree->IsEmpty());
}

TEST_F(EqwWindowEvents, SelectionKeysCopyAMatrixBlock)
{
    CEqw5 editor(desktop.get(), 0, 0, kScreenWidth, 120, false, u"[[1,2,3],[4,5,6],[7,8,9]]");
    editor.Paint();
    editor.tree->cursor.Set(RunWith(editor.tree->root, u"2"), 0);
    Key(60);  // shifted View: selection mode
    ASSERT_EQ(EqwSelectionWindow(), &editor);
    EqwSelectionKey(0);  // Begin
    Key(kKeyDown);
    Key(kKeyRight);
    Key(kKeyRight);  // to the start of 6
    EXPECT_EQ(RunText(editor.tree->cursor.node), u"6");
    EqwSelectionKey(1);  // End
    EXPECT_EQ(Selected(*editor.tree), u"[[2,3],[5,6]]");
    editor.Paint();
    Save("eqw_matrix_block");
    EXPECT_GT(InvertedPixels(*desktop), 100);
    EqwSelectionKey(5);  // Copy, and selection mode ends
    EXPECT_EQ(EqwSelectionWindow(), nullptr);
    EXPECT_EQ(editor.tree->selection, nullptr);
    bool owned = false;
    const char16_t *copied = ClipboardRecordText(system->clipboard, &owned);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(std::u16string(copied), u"[[2,3],[5,6]]");
    if (owned)
        std::free(const_cast<char16_t *>(copied));
    // Cut without a selection is refused; an empty tree refuses every key.
    Key(60);
    EqwSelectionKey(4);
    EXPECT_EQ(EqwSelectionWindow(), &editor);
    EXPECT_EQ(TextOf(*editor.tree), u"[[1,2,3],[4,5,6],[7,8,9]]");
    EqwSelectionKey(3);  // All
    EqwSelectionKey(4);  // Cut
    EXPECT_TRUE(editor.tree->IsEmpty());
}

TEST_F(EqwWindowEvents, AStyledNote)
{
    TEqwEditState state;
    state.settings = EqwEditingWindowSettings();
    state.settings.mode = 2;
    state.settings.fontSize = 3;
    state.wrapWidth = kScreenWidth - 2;
    CEqw5 editor(desktop.get(), 0, 0, kScreenWidth, 200, state,
                 u"Plain words, some bold and one red\nA second paragraph", u"Styles", 0);
    editor.Paint();
    CEqw5Tree &tree = *editor.tree;
    // "some bold" bold, by a selection from the keyboard.
    tree.cursor.Set(RunWith(tree.root, u"some"), 0);
    tree.SetSelectionAnchor();
    tree.cursor.Set(RunWith(tree.root, u"bold"), 4);
    tree.ExtendSelection();
    TEqwFormat format = EqwDefaultNoteFormat();
    format.style |= 1u << 10;
    tree.ApplyStyle(format, EqwStateBold);
    tree.ClearSelection();
    // "red" in red, as the word at the cursor.
    tree.cursor.Set(RunWith(tree.root, u"red"), 1);
    format = EqwDefaultNoteFormat();
    format.useSystemTextColour = 0;
    format.colours = 0x7C00;
    tree.ApplyStyle(format, EqwStateTextColour);
    // The second paragraph bulleted, larger.
    tree.cursor.Set(RunWith(tree.root, u"second"), 2);
    TEqwEditState bullet = tree.GetEditState();
    bullet.listLevel = 1;
    tree.ApplyEditState(bullet, EqwStateListLevel);
    tree.SelectAll();
    format = EqwDefaultNoteFormat();
    format.useSystemSize = 0;
    format.style = (format.style & ~(7u << 15)) | (4u << 15);
    tree.cursor.Set(RunWith(tree.root, u"A"), 0);
    tree.SetSelectionAnchor();
    tree.cursor.Set(RunWith(tree.root, u"paragraph"), 9);
    tree.ExtendSelection();
    tree.ApplyStyle(format, EqwStateSize);
    tree.ClearSelection();
    editor.Paint();
    Save("eqw_styled_note");
    EXPECT_EQ(TextOf(tree), u"Plain words, some bold and one red\nA second paragraph");
    bool red = false;
    for (int y = 20; y < 60 && !red; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            red |= desktop->Row(y)[x] == 0x7C00;
    EXPECT_TRUE(red);
    const auto *bold = static_cast<const CEqw5NodeFormattedText *>(RunWith(tree.root, u"bold"));
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->format.style & (1u << 10));
    // Enter in the note starts a paragraph with the bullet of its own;
    // Backspace at its start takes the bullet off, then joins.
    tree.cursor.Set(RunWith(tree.root, u"paragraph"), 9);
    Key(kKeyEnter);
    ASSERT_EQ(tree.root->ChildCount(), 3);
    const auto *fresh = static_cast<const CEqw5NodeParagraph *>(tree.root->LastChild());
    EXPECT_EQ(fresh->listLevel, 1);
    Key(kKeyBackspace);
    EXPECT_EQ(fresh->listLevel, 0);
    EXPECT_EQ(tree.root->ChildCount(), 3);
    Key(kKeyBackspace);
    EXPECT_EQ(tree.root->ChildCount(), 2);
}

// The based-integer editor stand-in: it chooses #1Ah at once.
void ChooseAnInteger(Cwindow *owner, void (*done)(Cwindow *, std::uint32_t, TVexaObj *))
{
    TVexaObj *integer = NewInteger(26, 32, 4);
    done(owner, 0, integer);
    ReleaseObject(integer);
}

TEST_F(EqwWindowEvents, ShiftedMinusTypesTheChosenIntegerAndCopyTakesTheSelection)
{
    CEqw5 editor(desktop.get(), 0, 0, kScreenWidth, 120, false, u"x+");
    // The integer as the current number settings print it.
    TVexaObj *integer = NewInteger(26, 32, 4);
    char16_t *printed = ObjectToNewText(integer, nullptr, 0);
    ReleaseObject(integer);
    ASSERT_NE(printed, nullptr);
    const std::u16string expected = u"x+" + std::u16string(printed);
    std::free(printed);
    EXPECT_EQ(expected.substr(0, 5), u"x+#1A");
    const auto popup = UiServices().openIntegerEditor;
    UiServices().openIntegerEditor = ChooseAnInteger;
    Key(96);
    UiServices().openIntegerEditor = nullptr;
    EXPECT_EQ(TextOf(*editor.tree), expected);
    // Without the popup the key is still taken.
    Key(96);
    UiServices().openIntegerEditor = popup;
    EXPECT_EQ(TextOf(*editor.tree), expected);
    TTextBuffer all;
    ASSERT_TRUE(editor.Copy(all));
    EXPECT_EQ(std::u16string(all.text), expected);
    editor.tree->cursor.Set(editor.tree->cursor.node, 0);
    editor.tree->SetSelectionAnchor();
    editor.tree->cursor.Set(editor.tree->cursor.node, 2);
    editor.tree->ExtendSelection();
    TTextBuffer part;
    ASSERT_TRUE(editor.Copy(part));
    EXPECT_EQ(std::u16string(part.text), u"x+");
}

} // namespace
