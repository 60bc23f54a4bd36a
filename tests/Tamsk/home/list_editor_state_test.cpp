// The editors' view-state blocks: their byte layout, round trips, blocks
// that are short, of another view or with a text that runs off the end, and
// restoring into editors with indexes clamped to what they show.
#include "tests/Tamsk/home/list_matrix_test_support.h"

#include "Tamsk/home/lists_matrices/list_editor_state.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/ui/entry_line/entry_line.h"

#include <cstring>

using namespace list_matrix_test;
using namespace listview;

namespace {

using Block = std::vector<std::uint8_t>;

// Takes over a block from one of the state writers: copies it and frees the original with
// std::free, so the caller must not touch data afterwards.
Block Take(void *data, std::uint32_t length)
{
    Block out(static_cast<std::uint8_t *>(data), static_cast<std::uint8_t *>(data) + length);
    std::free(data);
    return out;
}

// Reads the signed little-endian 32-bit word at byte 4 * i, so word 2 is bytes 8 to 11. It suits
// the fixed fields only; the text behind them is in 16-bit units.
std::int32_t Word(const Block &block, std::size_t i)
{
    tamsk::TByteReader in(block.data(), block.size());
    in.Skip(4 * i);
    return in.I32LE();
}

// The first row and column, the cursor's row and column and the visible rows are 3, 4, 5, 1 and 9,
// all different, so that two of them written in the wrong order show up in the word tables of the
// tests. The entry cursor, 2, lies inside the three characters of the text.
TEditorViewState Sample()
{
    TEditorViewState s;
    s.entry = 2;
    s.firstRow = 3;
    s.firstColumn = 4;
    s.cursorRow = 5;
    s.cursorColumn = 1;
    s.visibleRows = 9;
    s.columnCountIndex = 2;
    s.goMode = 1;
    s.fontSize = 2;
    s.editing = 1;
    s.entryCursor = 2;
    s.text = u"1+2";
    return s;
}

TEST(EditorViewStateBlock, ListBlocksHoldTheFieldsInOrderThenTheText)
{
    std::uint32_t length = 0;
    void *data = WriteListViewState(Sample(), &length);
    const Block block = Take(data, length);
    // The fields take 48 bytes; "1+2" and its NUL are four 16-bit units, which makes 56 bytes in
    // all.
    ASSERT_EQ(length, 48u + 2 * 4);
    // After -1 and the view's number, 8, the first column comes before the first row; the matrix
    // block has these two the other way round.
    const std::int32_t want[] = {-1, 8, 4, 3, 5, 1, 9, 2, 2, 1, 2};
    for (std::size_t i = 0; i < std::size(want); ++i)
        EXPECT_EQ(Word(block, i), want[i]) << "word " << i;
    // With two bytes to a character, '1' is at 48, '+' at 50, '2' at 52 and the NUL at 54 and 55.
    EXPECT_EQ(block[48], '1');
    EXPECT_EQ(block[52], '2');
    EXPECT_EQ(block[54] | block[55], 0);
    TEditorViewState back;
    ASSERT_TRUE(ReadListViewState(block.data(), length, back));
    EXPECT_EQ(back.firstColumn, 4);
    EXPECT_EQ(back.cursorRow, 5);
    EXPECT_EQ(back.entryCursor, 2);
    EXPECT_TRUE(back.textInBlock);
    EXPECT_EQ(back.text, u"1+2");
}

TEST(EditorViewStateBlock, MatrixBlocksHoldTheFieldsInOrderThenTheText)
{
    std::uint32_t length = 0;
    void *data = WriteMatrixViewState(Sample(), &length);
    const Block block = Take(data, length);
    // Fourteen words here, two more than in a list block, then the same eight bytes of text: 64
    // bytes.
    ASSERT_EQ(length, 56u + 2 * 4);
    const std::int32_t want[] = {-1, 6, 2, 3, 4, 5, 1, 9, 2, 1, 2, 1, 2, 0};
    for (std::size_t i = 0; i < std::size(want); ++i)
        EXPECT_EQ(Word(block, i), want[i]) << "word " << i;
    TEditorViewState back;
    ASSERT_TRUE(ReadMatrixViewState(block.data(), length, back));
    EXPECT_EQ(back.entry, 2);
    EXPECT_EQ(back.goMode, 1);
    EXPECT_EQ(back.text, u"1+2");
    // At 64 bytes the block is long enough for a list's 48 bytes of fields, so it is refused for
    // what it holds and not for its length.
    EXPECT_FALSE(ReadListViewState(block.data(), length, back)) << "another view's block";
}

// Two degrees of damage are told apart: a block too short for its fields is refused whole, while
// one whose text is missing or lacks its NUL is still read, with textInBlock false and the text
// empty.
TEST(EditorViewStateBlock, BadBlocksAreRefusedOrGiveNoText)
{
    std::uint32_t length = 0;
    void *data = WriteListViewState(Sample(), &length);
    const Block block = Take(data, length);
    TEditorViewState back;
    EXPECT_FALSE(ReadListViewState(block.data(), 47, back)) << "shorter than the fields";
    EXPECT_FALSE(ReadListViewState(nullptr, length, back));
    ASSERT_TRUE(ReadListViewState(block.data(), length - 2, back)) << "the NUL cut off";
    EXPECT_FALSE(back.textInBlock);
    EXPECT_TRUE(back.text.empty());
    ASSERT_TRUE(ReadListViewState(block.data(), 48, back)) << "no text at all";
    EXPECT_FALSE(back.textInBlock);
}

class EditorStateRestore : public ListMatrixTest {};

TEST_F(EditorStateRestore, RestoredIndexesAreClampedToTheListsShown)
{
    Put(system->ListVarSlot(1), Range(5));
    auto *editor = new CListEdit(0, nullptr);
    const TAppViewEntry *view = SystemViewEntry(8);
    struct Case {
        std::int32_t firstColumn, firstRow, cursorRow, cursorColumn, count, font;
    };
    // The first two cases are out of range in every field. In the last two the sums are what goes
    // too far: column 9 + 3 = 12 with ten home lists, and row 4 + 3 = 7 in a list of five items.
    for (const Case c : {Case{1000, 1000, 1000, 1000, 1000, 1000}, Case{-5, -5, -5, -5, -5, -5},
                         Case{9, 0, 0, 3, 3, 0}, Case{0, 4, 3, 0, 0, 1}}) {
        TEditorViewState s;
        s.firstColumn = c.firstColumn;
        s.firstRow = c.firstRow;
        s.cursorRow = c.cursorRow;
        s.cursorColumn = c.cursorColumn;
        s.columnCountIndex = c.count;
        s.fontSize = c.font;
        std::uint32_t length = 0;
        void *data = WriteListViewState(s, &length);
        // setState is handed no editor; it works on the one open now, so the editor has to be
        // constructed first.
        view->setState(view, length, data);
        std::free(data);
        EXPECT_LT(editor->CursorEntry(), editor->EntryCount()) << c.firstColumn;
        EXPECT_GE(editor->cursorColumn, 0);
        EXPECT_GE(editor->cursorRow, 0);
        // Equality is allowed because the row after the last item is a valid place for the cursor:
        // a value typed there is appended.
        EXPECT_LE(editor->CursorItem(), editor->GetColumnLength(editor->CursorEntry()));
        EXPECT_LE(editor->columnCountIndex, 3);
        EXPECT_LE(editor->fontSize, 2);
        editor->Paint();
    }
}

TEST_F(EditorStateRestore, ACellEditIsRestartedOnlyWithItsTextInTheBlock)
{
    auto *editor = new CListEdit(0, nullptr);
    const TAppViewEntry *view = SystemViewEntry(8);
    TEditorViewState s;
    s.editing = 1;
    s.entryCursor = 1;
    s.text = u"42";
    std::uint32_t length = 0;
    void *data = WriteListViewState(s, &length);
    // Two bytes less cut off the NUL. The block still says that a cell is being edited, but
    // without its text no edit may start.
    view->setState(view, length - 2, data);
    EXPECT_FALSE(editor->Editing());
    view->setState(view, length, data);
    std::free(data);
    ASSERT_TRUE(editor->Editing());
    EXPECT_EQ(std::u16string(system->commandLine.Text()), u"42");
    EXPECT_EQ(system->commandLine.GetCursor(), 1);

    void *saved = nullptr;
    // getState sets length anew and hands over a block of its own, which the caller frees.
    view->getState(view, &length, &saved);
    TEditorViewState back;
    ASSERT_TRUE(ReadListViewState(saved, length, back));
    std::free(saved);
    EXPECT_EQ(back.editing, 1);
    EXPECT_EQ(back.text, u"42");
}

TEST_F(EditorStateRestore, TheMatrixEditorRoundTripsItsState)
{
    Put(system->MatrixVarSlot(1), MakeMatrix(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    auto *editor = new matedit::CMatrixEdit(0, nullptr);
    const TAppViewEntry *view = SystemViewEntry(6);
    editor->SetColumnCount(1);
    editor->CycleGoMode();
    Key(kKeyDown);
    Key(kKeyRight);
    std::uint32_t length = 0;
    void *data = nullptr;
    view->getState(view, &length, &data);
    // No cell is being edited, so the text is empty and only its NUL follows the 56 bytes of
    // fields.
    ASSERT_EQ(length, 56u + 2);
    // The position and go mode are wiped first, so the values checked below can only have come
    // from the block.
    editor->firstRow = editor->cursorRow = editor->cursorColumn = 0;
    editor->goMode = 0;
    view->setState(view, length, data);
    std::free(data);
    EXPECT_EQ(editor->CursorRowIndex(), 1);
    EXPECT_EQ(editor->CursorColumnIndex(), 1);
    EXPECT_EQ(editor->columnCountIndex, 1);
    EXPECT_EQ(editor->goMode, matedit::GoDown);

    TEditorViewState wild = Sample();
    wild.entry = 5000;
    wild.firstRow = wild.firstColumn = wild.cursorRow = wild.cursorColumn = 100000;
    wild.goMode = 9;
    data = WriteMatrixViewState(wild, &length);
    view->setState(view, length, data);
    std::free(data);
    // An entry out of range falls back to the first matrix; it is not clamped to the last one.
    EXPECT_EQ(editor->entry, 0);
    // As in the list editor, the cursor may stand one past the last row or column.
    EXPECT_LE(editor->CursorRowIndex(), editor->rows);
    EXPECT_LE(editor->CursorColumnIndex(), editor->columns);
    EXPECT_LE(editor->goMode, 2);
    editor->Paint();
}

} // namespace
