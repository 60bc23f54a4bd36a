// The low-level insertion of text at the cursor: the cases that change
// nothing, the cursor shift, a selection left alone and the runs and
// paragraphs of notes.
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "tests/Tamsk/eqw/editing/eqw_edit_support.h"
#include "tests/Tamsk/eqw/editing/eqw_tree_shape.h"

#include <gtest/gtest.h>

namespace {

using namespace eqw_test;

// Calls InsertText with a text, a maximum length and a cursor shift, then checks the text, the
// cursor and any selection. A length of -1 means no limit, and the shift counts from the end of
// what was inserted. Expressions here keep their characters in one run, while notes break the text
// into runs and paragraphs.
TEST(EqwInsertText, NothingHappensWithoutTextLengthOrCursor)
{
    struct Case {
        const char16_t *text;
        int maxLength;
        bool cursor;
    } cases[] = {{nullptr, -1, true}, {u"", -1, true}, {u"xy", 0, true}, {u"xy", -1, false}};
    for (const Case &c : cases) {
        CEqw5Tree tree(Expression(), u"ab");
        if (!c.cursor)
            tree.cursor.Set(nullptr, 0);
        tree.InsertText(c.text, c.maxLength, 0);
        EXPECT_EQ(TextOf(tree), u"ab");
    }
    CEqw5Tree tree(Expression(), u"ab");
    tree.InsertChar(0);
    EXPECT_EQ(TextOf(tree), u"ab");
    tree.InsertChar(u'c');
    EXPECT_EQ(TextOf(tree), u"abc");
}

TEST(EqwInsertText, TheShiftLeavesTheCursorInsideAndTheLengthCuts)
{
    CEqw5Tree tree(Expression(), u"f");
    // From offset 1 the two brackets take the cursor to 3, and the shift of -1 puts it at 2,
    // between them, where the next insertion lands.
    tree.InsertText(u"()", -1, -1);
    EXPECT_EQ(TextOf(tree), u"f()");
    EXPECT_EQ(tree.cursor.offset, 2);
    tree.InsertText(u"xyz", 2, 0);
    EXPECT_EQ(TextOf(tree), u"f(xy)");
    tree.InsertText(u"q", -1, -99);  // clamped to the start
    EXPECT_EQ(tree.cursor.offset, 0);
}

TEST(EqwInsertText, ASelectionIsLeftUnchanged)
{
    CEqw5Tree tree(Expression(), u"abcd");
    CEqw5NodeText *run = tree.cursor.node;
    tree.cursor.Set(run, 1);
    tree.BeginSelection();
    tree.cursor.Set(run, 3);
    tree.ExtendSelection();
    ASSERT_FALSE(tree.IsSelectionEmpty());
    // The caller owns the returned array and frees it with delete[]. The texts are compared as
    // std::u16string because comparing the pointers would compare addresses.
    char16_t *before = tree.GetSelectionText();
    tree.cursor.Set(run, 4);
    tree.InsertText(u"xy", -1, 0);
    EXPECT_EQ(TextOf(tree), u"abcdxy");
    char16_t *after = tree.GetSelectionText();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(std::u16string(after), std::u16string(before));
    delete[] before;
    delete[] after;
    // Characters typed in front of the selection push it along.
    tree.cursor.Set(run, 0);
    // The selection covers offsets 1 to 3 and must move to 3 to 5 in "--abcdxy" to read "bc"
    // still; unmoved it would read "-a".
    tree.InsertText(u"--", -1, 0);
    after = tree.GetSelectionText();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(std::u16string(after), u"bc");
    delete[] after;
}

TEST(EqwInsertText, NotesSplitRunsAtSpacesAndParagraphsAtLineBreaks)
{
    CEqw5Tree note(Note(), u"");
    note.InsertText(u"a b", -1, 0);
    // The blank gets no run of its own; it is kept as spaceAfter of the run before it.
    const auto runs = Runs(note.root);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(RunText(runs[0]), u"a");
    EXPECT_EQ(RunText(runs[1]), u"b");
    const auto *first = static_cast<CEqw5NodeFormattedText *>(runs[0]);
    const auto *second = static_cast<CEqw5NodeFormattedText *>(runs[1]);
    EXPECT_GT(first->spaceAfter, 0);
    EXPECT_EQ(second->spaceAfter, 0);
    EXPECT_TRUE(EqwSameFormat(first->format, second->format));

    auto *paragraph = static_cast<CEqw5NodeParagraph *>(FirstOfKind(note.root, EqwKindParagraph));
    // Set before the break is inserted, so that the new paragraph can be seen to take both values
    // over.
    paragraph->listLevel = 1;
    paragraph->alignment = 2;
    note.cursor.Set(runs[1], 0);
    // The cursor stands before "b", so "y" joins it as "yb" in the new paragraph. The shift of -2
    // steps back over "y" and over the paragraph break, which counts as one position.
    note.InsertText(u"x\ny", -1, -2);  // the cursor stays after "x"
    auto *next = static_cast<CEqw5NodeParagraph *>(FirstOfKind(note.root, EqwKindParagraph, 1));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->listLevel, 1);
    EXPECT_EQ(next->alignment, 2);
    EXPECT_EQ(RunText(note.cursor.node), u"x");
    EXPECT_EQ(note.cursor.offset, 1);
    EXPECT_EQ(TextOf(note).find(u"yb") != std::u16string::npos, true);
}

} // namespace
