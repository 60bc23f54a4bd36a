// The view input-state block: a form on its third page with an open edit
// comes back with its text and cursor; the column editor's cursor, font and
// edit and its Sort form come back; a numeric view comes back through its
// rebuilder; a block of another kind, or a damaged one, changes nothing, and
// a block of no kind restores only the entry cursor.
#include "Tamsk/ui/windows/view_input_state.h"

#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/tables/column_editor.h"
#include "Tamsk/ui/tables/num_view.h"
#include "tests/Tamsk/ui/table_views_fixture.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Three pages linked both ways that share the same two edits. The pages point into the object
// itself, so a copy would still refer to the original, and the object must outlive each form
// opened on it.
struct TThreePages {
    TDialogEdit edits[2] = {
        {.x = 100, .y = 30, .width = 100, .initialText = u"a"},
        {.x = 100, .y = 60, .width = 100, .initialText = u"b"},
    };
    TDialogPage pages[3];
    TThreePages()
    {
        for (int i = 0; i < 3; ++i) {
            pages[i].flags = dialog_page::kModal;
            pages[i].editCount = 2;
            pages[i].edits = edits;
            pages[i].initialKind = kDialogEdit;
            pages[i].previous = i > 0 ? &pages[i - 1] : nullptr;
            pages[i].next = i < 2 ? &pages[i + 1] : nullptr;
        }
    }
};

// A captured block, freed with the test.
struct TBlock {
    // Owned here once a capture has filled it in, and released with free, so it has to come from
    // malloc. Copying a TBlock would free the block twice.
    TViewInputState *block = nullptr;
    std::uint32_t length = 0;
    ~TBlock() { std::free(block); }
    // A copy to damage.
    std::vector<std::uint8_t> Bytes() const
    {
        const auto *p = reinterpret_cast<const std::uint8_t *>(block);
        return std::vector<std::uint8_t>(p, p + length);
    }
};

class ViewInputStateTest : public TableViewsTest {
protected:
    void TearDown() override
    {
        while (auto *form = dynamic_cast<Cdialog *>(Focus()))
            delete form;
        delete form;
        form = nullptr;
        // The editor's record points to columns and the numeric view points to range, so both
        // views go before the data they use is released.
        editor.reset();
        num.reset();
        range.FreeList();
        for (TStatColumn &column : columns)
            StatColumnClear(column);
        TableViewsTest::TearDown();
    }

    CStatEditor *OpenEditor(int column, int row)
    {
        // The fixture never deletes the record; it is handed to the editor. The columns are shared
        // by every editor a test opens, so their data survives when a second one replaces the
        // first.
        auto *record = new TStatColumns;
        record->columns = columns;
        record->currentColumn = column;
        record->currentRow = row;
        editor = std::make_unique<CStatEditor>(record, 10, 4);
        desktop->SetFocus(editor.get());
        return editor.get();
    }
    void FillCount(int column, int n)
    {
        // Each value is inserted at the current count, that is, at the end, so the column holds 0
        // to n - 1 in order.
        for (int i = 0; i < n; ++i) {
            const TBcdReal r = Real(i);
            StatColumnInsert(columns[column], columns[column].count, PackCompactReal(&r));
        }
    }

    // RebuildNumView is passed as a plain function and has no object of its own. A test must set
    // this pointer before the first rebuild.
    static inline ViewInputStateTest *s_test = nullptr;
    static void RebuildNumView()
    {
        s_test->num = std::make_unique<CNumView>(FullLayout(), &s_test->range, u"X", 0, 0);
        s_test->desktop->SetFocus(s_test->num.get());
    }

    TStatColumn columns[10];
    std::unique_ptr<CStatEditor> editor;
    std::unique_ptr<CNumView> num;
    TNumViewRange range{};
    Cdialog *form = nullptr;
};

TEST_F(ViewInputStateTest, AFormOnItsThirdPageWithAnOpenEditComesBackWithTextAndCursor)
{
    TThreePages chain;
    form = OpenDialog(&chain.pages[0], 0);
    ASSERT_TRUE(form);
    form->GoToPage(2);
    form->SetCurrentField(kDialogEdit, 1);
    // Typing opens the entry line for the field chosen above, so there is an open edit to capture.
    Text(u"12+34");
    ASSERT_FALSE(line->IsHidden());
    line->SetCursor(2);
    const std::int32_t words[2] = {5, 1};
    TBlock saved;
    ASSERT_TRUE(CaptureFormInputState(words, saved.length, saved.block));
    EXPECT_EQ(saved.block->kind, kViewInputForm);
    EXPECT_EQ(saved.block->view[0], 5);
    // Page 2 has two pages before it.
    EXPECT_EQ(saved.block->pagesBefore, 2);
    // Five characters and the closing zero make 6, at two bytes each: the 12 bytes beyond the
    // fixed part of the block.
    EXPECT_EQ(saved.block->entryLength, 6);
    EXPECT_EQ(saved.length, sizeof(TViewInputState) + 12);
    delete form;
    form = nullptr;
    EXPECT_TRUE(line->IsHidden());

    // The new form starts on page 0 with the entry line hidden, so the page, field, text and
    // cursor checked below can only come from the block.
    form = OpenDialog(&chain.pages[0], 0);
    ASSERT_TRUE(form);
    ApplyFormInputState(saved.block, saved.length);
    EXPECT_EQ(form->PageIndex(), 2);
    EXPECT_EQ(form->state->currentKind, std::uint32_t(kDialogEdit));
    EXPECT_EQ(form->state->currentIndex, 1u);
    EXPECT_FALSE(line->IsHidden());
    EXPECT_EQ(LineText(), u"12+34");
    EXPECT_EQ(line->GetCursor(), 2);
}

TEST_F(ViewInputStateTest, TheColumnEditorComesBackWithItsCursorFontAndEdit)
{
    // Rows 0 to 19 exist, so the cursor row 12 used here is a valid one.
    FillCount(2, 20);
    OpenEditor(2, 12);
    editor->SetFontSize(2);
    Text(u"45");
    line->SetCursor(1);
    TBlock saved;
    ASSERT_TRUE(CaptureEditorState(nullptr, saved.length, saved.block));
    EXPECT_EQ(saved.block->kind, kViewInputStatEditor);
    EXPECT_EQ(saved.block->editorFlags, kStatLargeFont);
    // The edit is closed first, so that the open line found at the end is the work of
    // ApplyEditorState.
    CloseCommandLineEdit(editor.get());

    // A fresh editor at column 0 and row 0, unlike the captured 2 and 12.
    OpenEditor(0, 0);
    ApplyEditorState(editor.get(), saved.block, saved.length, nullptr);
    EXPECT_EQ(editor->record->currentColumn, 2);
    EXPECT_EQ(editor->record->currentRow, 12);
    // The size chosen with SetFontSize(2) reads back as 4.
    EXPECT_EQ(editor->FontSize(), 4);
    EXPECT_FALSE(line->IsHidden());
    EXPECT_EQ(LineText(), u"45");
    EXPECT_EQ(line->GetCursor(), 1);
}

TEST_F(ViewInputStateTest, TheSortFormOfTheEditorIsOpenedAgain)
{
    FillCount(0, 3);
    OpenEditor(0, 0);
    ASSERT_TRUE(editor->OpenSortForm());
    TBlock saved;
    ASSERT_TRUE(CaptureEditorState(nullptr, saved.length, saved.block));
    // With the Sort form in focus the block describes the form, not the editor below it. The
    // reopener says which form has to be opened again.
    EXPECT_EQ(saved.block->kind, kViewInputForm);
    EXPECT_EQ(saved.block->reopener, kReopenSort);
    // Deleting the form gives the focus back to the editor, which is where ApplyEditorState starts
    // from.
    delete dynamic_cast<Cdialog *>(Focus());
    ASSERT_EQ(Focus(), editor.get());

    ApplyEditorState(editor.get(), saved.block, saved.length, nullptr);
    auto *reopened = dynamic_cast<Cdialog *>(Focus());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(StatEditorOfForm(reopened), editor.get());
    EXPECT_EQ(editor->openForm, kReopenSort);
}

TEST_F(ViewInputStateTest, ANumericViewComesBackThroughTheRebuilder)
{
    // Needed before RebuildNumView, which the test also calls directly to open the first view.
    s_test = this;
    range.Init(2, RealUndefined);
    RebuildNumView();
    num->Zoom(kZoomOut);
    num->ScrollRows(3);
    num->flags |= num_view_flag::kDefinitions;
    Text(u"7");
    TBlock saved;
    ASSERT_TRUE(CaptureEditorState(nullptr, saved.length, saved.block));
    EXPECT_EQ(saved.block->kind, kViewInputNumView);
    CloseCommandLineEdit(num.get());
    // The view is gone and range is set up anew with one column, so the two columns found later
    // come from the block.
    num.reset();
    range.Init(1, RealUndefined);

    // There is no window to pass. The rebuilder creates the view and gives it the focus, and the
    // captured state is then put into it.
    ApplyEditorState(nullptr, saved.block, saved.length, RebuildNumView);
    ASSERT_TRUE(num);
    EXPECT_EQ(num->selectedRow, 3);
    EXPECT_DOUBLE_EQ(Double(range.step), 4.0);
    EXPECT_EQ(range.columnCount, 2);
    EXPECT_TRUE(num->flags & num_view_flag::kDefinitions);
    EXPECT_FALSE(line->IsHidden());
    EXPECT_EQ(LineText(), u"7");
}

TEST_F(ViewInputStateTest, OtherKindsAndDamagedBlocksChangeNothingAndNoKindRestoresOnlyTheCursor)
{
    FillCount(1, 5);
    OpenEditor(1, 3);
    TBlock saved;
    ASSERT_TRUE(CaptureEditorState(nullptr, saved.length, saved.block));

    // A column-editor block given to something else.
    s_test = this;
    range.Init(1, RealUndefined);
    RebuildNumView();
    // The window is a numeric view and no rebuilder is given, so a block from the column editor
    // has nowhere to go.
    ApplyEditorState(num.get(), saved.block, saved.length, nullptr);
    EXPECT_EQ(num->selectedColumn, 0);
    EXPECT_EQ(Focus(), num.get());
    num.reset();

    // Starts at column 0 and row 0, while the block holds column 1 and row 3: a damaged block that
    // was accepted would move the cursor.
    OpenEditor(0, 0);
    // Each case overwrites one byte at the offset and then changes the length. Column 0x20 is 32,
    // while the fixture has only ten columns.
    struct TDamage {
        std::size_t offset;
        std::uint8_t value;
        int lengthChange;
    } const damages[] = {
        {0, 0x00, 0},                                            // the tag
        {offsetof(TViewInputState, size), 0x01, 0},              // the size
        {offsetof(TViewInputState, kind), 0x09, 0},              // no such kind
        {offsetof(TViewInputState, entryLength), 0x05, 0},       // text beyond the block
        {offsetof(TViewInputState, currentColumn), 0x20, 0},     // a column the editor lacks
        {0, 0x31, -4},                                           // a cut block
    };
    for (const TDamage &d : damages) {
        // A new copy for each case, so that damage does not add up.
        std::vector<std::uint8_t> bytes = saved.Bytes();
        bytes[d.offset] = d.value;
        bytes.resize(std::size_t(int(bytes.size()) + d.lengthChange));
        ApplyEditorState(editor.get(), reinterpret_cast<const TViewInputState *>(bytes.data()),
                         std::uint32_t(bytes.size()), nullptr);
        EXPECT_EQ(editor->record->currentColumn, 0) << d.offset;
        EXPECT_EQ(editor->record->currentRow, 0) << d.offset;
    }
    // A null block of length 0 is ignored too; the column check at the end of the test covers this
    // call.
    ApplyEditorState(editor.get(), nullptr, 0, nullptr);

    // No editor had the focus: the block only knows the entry cursor.
    desktop->SetFocus(view.get());
    line->SetText(u"abcdef");
    line->SetCursor(4);
    TBlock none;
    ASSERT_TRUE(CaptureEditorState(nullptr, none.length, none.block));
    EXPECT_EQ(none.block->kind, kViewInputNone);
    // Moved away from 4, so that the value read back must come from the block.
    line->SetCursor(0);
    ApplyEditorState(editor.get(), none.block, none.length, nullptr);
    EXPECT_EQ(line->GetCursor(), 4);
    EXPECT_EQ(editor->record->currentColumn, 0);
}

} // namespace
