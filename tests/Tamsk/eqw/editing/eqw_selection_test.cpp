// Selections of a tree: a stretch of a line (a template met on the way is
// covered whole), a block of matrix cells, a stretch of note runs; what
// they delete and what they put on the calculator's clipboard.
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "Tamsk/eqw/notes/eqw_structured_text.h"
#include "Tamsk/system/core/clipboard.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/eqw/editing/eqw_edit_support.h"
#include "tests/Tamsk/eqw/editing/eqw_tree_shape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace eqw_test;

// Gives each test its own desktop and system behind the g_desktop and g_system globals, so what
// one test puts on the clipboard is not there for the next. The helpers build laid-out trees,
// drive the selection through the cursor and turn results into strings that can be compared.
class EqwSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        previousDesktop = g_desktop;
        // The new desktop is installed before the CSystem is constructed, so that constructor
        // already runs with it in place.
        g_desktop = desktop.get();
        system = std::make_unique<CSystem>();
        previousSystem = g_system;
        g_system = system.get();
    }
    void TearDown() override
    {
        // The globals go back first because the fixture's members are destroyed only after
        // TearDown. Otherwise they would be left pointing at freed objects.
        g_system = previousSystem;
        g_desktop = previousDesktop;
    }
    std::unique_ptr<CEqw5Tree> Tree(const TEqwTreeSettings &settings, const char16_t *text)
    {
        auto tree = std::make_unique<CEqw5Tree>(settings, text);
        tree->Layout(&Screen());
        return tree;
    }
    // Both ends are taken from the cursor: it is put at the first position, anchored, moved to the
    // second and extended. The cursor is therefore left where b and bo put it. The runs may be
    // given in either document order.
    static void Select(CEqw5Tree &tree, CEqw5NodeText *a, int ao, CEqw5NodeText *b, int bo)
    {
        ASSERT_TRUE(a && b);
        tree.cursor.Set(a, ao);
        tree.SetSelectionAnchor();
        tree.cursor.Set(b, bo);
        tree.ExtendSelection();
    }
    std::u16string SelectionText(const CEqw5Tree &tree)
    {
        char16_t *text = tree.GetSelectionText();
        // The marker keeps a null result apart from an empty text.
        std::u16string out = text ? text : u"<none>";
        delete[] text;
        return out;
    }
    std::u16string ClipboardContent()
    {
        bool owned = false;
        const char16_t *text = ClipboardRecordText(system->clipboard, &owned);
        std::u16string out = text ? text : u"<none>";
        // ClipboardRecordText reports through owned whether the caller must release the text. It
        // is released with free here, unlike the tree's own texts, which take delete[].
        if (owned)
            std::free(const_cast<char16_t *>(text));
        return out;
    }

    std::unique_ptr<CDesktop> desktop;
    std::unique_ptr<CSystem> system;
    CDesktop *previousDesktop = nullptr;
    CSystem *previousSystem = nullptr;
};

TEST_F(EqwSelection, EqualEndsSelectNothing)
{
    auto tree = Tree(Expression(), u"abc");
    tree->BeginSelection();
    ASSERT_NE(tree->selection, nullptr);
    // With both ends at the cursor the selection object exists but has no actual selection, which
    // is why it counts as empty and has no text. DropEmptySelection then removes the object
    // itself.
    EXPECT_EQ(tree->selection->actual, nullptr);
    EXPECT_TRUE(tree->IsSelectionEmpty());
    EXPECT_EQ(tree->GetSelectionText(), nullptr);
    // The ones make sure that the zero width checked below was written by the call.
    int rect[4] = {1, 1, 1, 1};
    tree->GetSelectionRect(rect);
    EXPECT_EQ(rect[2], 0);
    tree->DropEmptySelection();
    EXPECT_EQ(tree->selection, nullptr);
}

TEST_F(EqwSelection, EndsAreKeptInDocumentOrder)
{
    auto tree = Tree(Expression(), u"abcdefg");
    ASSERT_TRUE(tree->SetCursorOffset(5));
    tree->SetSelectionAnchor();  // Begin at 5
    ASSERT_TRUE(tree->SetCursorOffset(2));
    tree->ExtendSelection();  // End at 2
    // Anchored at 5 and extended back to 2, the ends are stored swapped. The anchor is thus the
    // earlier end, not the place where selecting began, and the text between 2 and 5 of abcdefg is
    // cde.
    EXPECT_EQ(tree->selection->anchor.offset, 2);
    EXPECT_EQ(tree->selection->end.offset, 5);
    EXPECT_EQ(SelectionText(*tree), u"cde");
}

TEST_F(EqwSelection, FromInsideAFractionCoversItWholeAndDeleteJoinsTheTexts)
{
    auto tree = Tree(Expression(), u"a+12/34+bc");
    CEqw5NodeText *numerator = RunWith(tree->root, u"12");
    CEqw5NodeText *after = RunWith(tree->root, u"+bc");
    // The start lies between the 1 and the 2 of the numerator, the end after the b of +bc. As the
    // two lie in different lines, the start widens to the whole fraction.
    Select(*tree, numerator, 1, after, 2);
    // The copy is a line of its own: the fraction there is followed by
    // more, so its text is bracketed.
    EXPECT_EQ(SelectionText(*tree), u"(12/34)+b");
    tree->Layout(&Screen());
    int rect[4];
    tree->GetSelectionRect(rect);
    const CEqw5Node *fraction = FirstOfKind(tree->root, EqwKindFraction);
    // A node's x counts from its parent, so the root's x is added before comparing with the
    // selection's rectangle.
    EXPECT_LE(rect[0], tree->root->x + fraction->x);
    EXPECT_GE(rect[0] + rect[2], tree->root->x + fraction->x + fraction->width);
    ASSERT_TRUE(tree->DeleteSelection());
    EXPECT_EQ(tree->selection, nullptr);
    // What is left is a+ before the fraction and c after the b. They become one text, with the
    // cursor at the join, offset 2.
    EXPECT_EQ(Shape(tree->root), "a+c");
    EXPECT_EQ(tree->cursor.offset, 2);
    EXPECT_EQ(tree->GetCursorOffset(), 2);
}

TEST_F(EqwSelection, MatrixBlockFromCornerToCornerKeepsTheShapeOnDelete)
{
    auto tree = Tree(Expression(), u"[[1,2,3],[4,5,6],[7,8,9]]");
    // The 3 is the top right cell and the 7 the bottom left, so the columns run backwards while
    // the rows run forwards. The block must still span all nine cells.
    Select(*tree, RunWith(tree->root, u"3"), 1, RunWith(tree->root, u"7"), 0);
    EXPECT_EQ(SelectionText(*tree), u"[[1,2,3],[4,5,6],[7,8,9]]");
    tree->CopySelection();
    EXPECT_EQ(ClipboardContent(), u"[[1,2,3],[4,5,6],[7,8,9]]");
    EXPECT_EQ(system->clipboard->kind, ::ClipboardText);
    // A two-by-two block of the middle.
    Select(*tree, RunWith(tree->root, u"5"), 0, RunWith(tree->root, u"9"), 1);
    EXPECT_EQ(SelectionText(*tree), u"[[5,6],[8,9]]");
    Select(*tree, RunWith(tree->root, u"3"), 1, RunWith(tree->root, u"7"), 0);
    ASSERT_TRUE(tree->DeleteSelection());
    // Deleting the block empties the cells but leaves rows and columns alone, so the commas
    // remain.
    EXPECT_EQ(TextOf(*tree), u"[[,,],[,,],[,,]]");
    const auto *matrix = static_cast<const CEqw5NodeMatrix *>(FirstOfKind(tree->root, EqwKindMatrix));
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->rows, 3);
    EXPECT_EQ(matrix->columns, 3);
    // The cursor's run sits in a cell's line, and that line's parent is the matrix: the cursor
    // stayed inside a cell.
    EXPECT_EQ(tree->cursor.node->parent->parent, matrix);
    // Within one cell the selection is a stretch of the cell's line.
    auto cell = Tree(Expression(), u"[[12,3]]");
    Select(*cell, RunWith(cell->root, u"12"), 0, RunWith(cell->root, u"12"), 1);
    EXPECT_EQ(SelectionText(*cell), u"1");
}

// Lays a record out as a flat block: three little-endian 32-bit fields (the kind, a zero and the
// data length in bytes), then the data from byte 12. The full length goes out through size.
std::unique_ptr<std::uint8_t[]> RecordBytes(const TClipboardRecord &record, std::size_t *size)
{
    *size = 12 + record.length;
    auto bytes = std::make_unique<std::uint8_t[]>(*size);
    tamsk::TByteWriter w(bytes.get(), *size);
    w.U32(record.kind, tamsk::TByteOrder::Little);
    w.U32(0, tamsk::TByteOrder::Little);
    w.U32(record.length, tamsk::TByteOrder::Little);
    std::memcpy(bytes.get() + 12, record.data, record.length);
    return bytes;
}

TEST_F(EqwSelection, ANoteCopiesItsStructureOnlyInDocumentMode)
{
    // Both modes give the same plain text. Only the kind of record differs, and with it whether
    // the structure is carried along.
    for (int mode : {2, 1}) {
        auto note = Tree(Note(mode), u"one two\nthree four");
        Select(*note, RunWith(note->root, u"two"), 1, RunWith(note->root, u"three"), 3);
        const std::u16string text = SelectionText(*note);
        EXPECT_EQ(text, u"wo\nthr");
        note->CopySelection();
        ASSERT_NE(system->clipboard, nullptr);
        EXPECT_EQ(ClipboardContent(), u"wo\nthr");
        if (mode == 1) {
            EXPECT_EQ(system->clipboard->kind, ::ClipboardText);
            continue;
        }
        ASSERT_EQ(system->clipboard->kind, ClipboardWriterSelection);
        // Both texts with their terminators.
        const TClipboardRecord &record = *system->clipboard;
        const auto *units = reinterpret_cast<const std::uint8_t *>(record.data);
        std::size_t textUnits = 0;
        // Counts 16-bit units up to the first zero one, reading byte pairs so that the data needs
        // no particular alignment. For wo, the line break and thr that is 6 units, which puts the
        // stream at byte 14.
        while (units[2 * textUnits] | units[2 * textUnits + 1])
            ++textUnits;
        EXPECT_EQ(textUnits, text.size());
        // The stream follows the text's terminator and ends the record with
        // its own; reading the record back below finds it exactly there.
        ASSERT_GT(record.length, 2 * (textUnits + 1) + 2);
        EXPECT_EQ(record.length % 2, 0u);
        EXPECT_EQ(units[record.length - 2] | units[record.length - 1], 0);
        EXPECT_EQ(units[2 * (textUnits + 1)], EqwKindDocument);
        // The record goes back into a note as the same fragment.
        auto other = Tree(Note(2), u"x");
        std::size_t size = 0;
        auto bytes = RecordBytes(record, &size);
        ASSERT_TRUE(EqwInsertClipboardRecord(*other, bytes.get(), size));
        EXPECT_EQ(TextOf(*other), u"xwo\nthr");
    }
}

TEST_F(EqwSelection, CutAndDeleteAcrossParagraphsJoinThem)
{
    auto note = Tree(Note(), u"one two\nmid\nthree four");
    Select(*note, RunWith(note->root, u"two"), 1, RunWith(note->root, u"three"), 3);
    note->CutSelection();
    // The cut leaves "one t" from the first paragraph and "ee four" from the third. These merge
    // into a single paragraph, with the cursor at offset 5, where they meet.
    EXPECT_EQ(TextOf(*note), u"one tee four");
    EXPECT_EQ(ClipboardContent(), u"wo\nmid\nthr");
    EXPECT_EQ(note->root->ChildCount(), 1);
    EXPECT_EQ(note->GetCursorOffset(), 5);
    // Within one run.
    auto one = Tree(Note(), u"abcdef");
    Select(*one, RunWith(one->root, u"abcdef"), 1, RunWith(one->root, u"abcdef"), 4);
    EXPECT_EQ(SelectionText(*one), u"bcd");
    ASSERT_TRUE(one->DeleteSelection());
    EXPECT_EQ(TextOf(*one), u"aef");
}

TEST_F(EqwSelection, TypingThatMovesTextKeepsTheEndsInTheirTexts)
{
    auto note = Tree(Note(), u"abcdef");
    CEqw5NodeText *run = RunWith(note->root, u"abcdef");
    Select(*note, run, 1, run, 5);
    note->cursor.Set(run, 3);
    note->InsertPlainText(u"\n", 1);  // "def" goes to a new paragraph
    EXPECT_EQ(TextOf(*note), u"abc\ndef");
    // The selection ended at offset 5 of abcdef, but the split leaves that run only abc. The end
    // has to come back within the run's 3 characters, so the selected text shrinks from bcde to
    // bc.
    EXPECT_LE(note->selection->end.offset, note->selection->end.node->text.length);
    EXPECT_EQ(SelectionText(*note), u"bc");
    // The split changed the tree, so it is laid out again before the rectangle is asked for.
    note->Layout(&Screen());
    int rect[4];
    note->GetSelectionRect(rect);
    EXPECT_GT(rect[2], 0);
}

TEST_F(EqwSelection, SelectAllCoversEverythingAndAnEmptyTreeHasNone)
{
    auto tree = Tree(Expression(), u"1/2+x");
    tree->SelectAll();
    EXPECT_EQ(SelectionText(*tree), TextOf(*tree));
    EXPECT_EQ(tree->selection->anchor.offset, 0);
    EXPECT_EQ(tree->selection->end.node, RunWith(tree->root, u"+x"));
    auto empty = Tree(Expression(), u"");
    empty->BeginSelection();
    empty->SelectAll();
    // BeginSelection had made a selection object. SelectAll on a tree without text removes it
    // instead of leaving an empty one.
    EXPECT_EQ(empty->selection, nullptr);
}

} // namespace
