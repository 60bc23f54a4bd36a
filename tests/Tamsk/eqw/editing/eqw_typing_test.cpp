// Typing into trees: the operand the fraction bar takes, the element-wise
// marks, the degree marks, units, the separator in matrices, edit controls,
// pasted matrices, the containers of one-line RPN entry, notes, and a tree
// that takes no typing.
#include "Tamsk/eqw/editing/eqw_cursor.h"
#include "Tamsk/eqw/editing/eqw_typing.h"
#include "Tamsk/ui/windows/event.h"
#include "tests/Tamsk/eqw/editing/eqw_edit_support.h"
#include "tests/Tamsk/eqw/editing/eqw_tree_shape.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace eqw_test;

// Sends the text as a single event, so a whole string arrives as one paste and one character as a
// keystroke. The tree is laid out before the event and again after it, handled or not, so the next
// call starts from a measured tree. The result is what TextEvent answered, and a refusal shows as
// false.
bool Type(CEqw5Tree &tree, const char16_t *text, int shift = 0, std::uint32_t options = 0)
{
    TEvent event;
    event.type = kEventText;
    event.text = text;
    // The shift is narrowed to 16 bits, so it must stay within -32768 to 32767.
    event.cursor = static_cast<std::int16_t>(shift);
    event.options = options;
    tree.Layout(&Screen());
    const bool handled = tree.TextEvent(event, nullptr);
    tree.Layout(&Screen());
    return handled;
}

// Each text is an event of its own, which is not the same as one joined string. The answers are
// dropped, so a refused text shows only in the shape or text compared later.
void TypeAll(CEqw5Tree &tree, std::initializer_list<const char16_t *> texts)
{
    for (const char16_t *t : texts)
        Type(tree, t);
}

// The structure that holds the cursor's line, and the line's index in it.
std::string CursorSlot(const CEqw5Tree &tree)
{
    // The cursor's node is a run and its parent is the line. A line without a parent is the root,
    // and a cursor without a node counts as "top" too.
    const CEqw5Node *line = tree.cursor.node ? tree.cursor.node->parent : nullptr;
    if (!line || !line->parent)
        return "top";
    return Shape(line->parent) + "#" + std::to_string(line->SiblingIndex());
}

TEST(EqwTyping, TheFractionBarTakesTheOperandBeforeTheCursor)
{
    // The operand reaches back until something ends it. In "a+2x" the plus ends it and only 2x
    // moves into the numerator. In b-1ᴇ-3 the second minus belongs to the exponent, so the operand
    // is 1ᴇ-3 and stops at the first minus. A product is taken whole, as in 2*(a+b), while a comma
    // ends it.
    struct Case {
        const char16_t *before;
        const char *shape;
    } cases[] = {
        {u"2x", "frac{2x}{}"},
        {u"a+2x", "a+frac{2x}{}"},
        {u"b-1\u1D07-3", "b-frac{1\u1D07-3}{}"},
        {u"a=1E-3", "a=frac{1E-3}{}"},
        {u"2*(a+b)", "frac{2*#(a+b#)}{}"},
        {u"c,(a+b)", "c,frac{#(a+b#)}{}"},
        {u"A.", "A./"},   // element-wise division
        {u"2.", "frac{2.}{}"},
        {u"", "frac{}{}"},
    };
    for (const Case &c : cases) {
        CEqw5Tree tree(Expression(), c.before);
        ASSERT_TRUE(Type(tree, u"/"));
        EXPECT_EQ(Shape(tree.root), c.shape) << Narrow(c.before);
        EXPECT_EQ(LineFault(tree.root), "") << Narrow(c.before);
        if (Shape(tree.root).find("frac") != std::string::npos) {
            // The cursor waits in the denominator, or in an empty numerator.
            const bool empty = Narrow(c.before).empty();
            // The fraction comes last in every shape, so the tail from "frac" on is the
            // structure's own shape: "a+frac{2x}{}" expects the slot "frac{2x}{}#1".
            EXPECT_EQ(CursorSlot(tree), std::string(c.shape).substr(std::string(c.shape).find("frac")) +
                                            (empty ? "#0" : "#1"))
                << Narrow(c.before);
        }
    }
    // Flag 4 asks for an empty fraction whatever precedes.
    CEqw5Tree tree(Expression(), u"2x");
    Type(tree, u"/", 0, 4);
    EXPECT_EQ(Shape(tree.root), "2xfrac{}{}");
}

TEST(EqwTyping, TemplatesBuildTheirStructureWithTheCursorInTheRightSlot)
{
    // The template text sets the size. "[[,],[,]]" gives two rows of two cells, each row followed
    // by its control, and then a last row of three controls, nine children in all. An underscore
    // opens a unit behind the number 5 but stays a character behind x.
    struct Case {
        const char16_t *before;
        const char16_t *typed;
        const char *shape;
        int slot;  // index of the cursor's line in its structure, -1 top level
    } cases[] = {
        {u"x", u"^", "xpow{}", 0},
        {u"x.", u"^", "x.^", -1},
        {u"5", u"_", "5unit{}", 0},
        {u"x", u"_", "x_", -1},
        {u"", u"e^()", "epow{}", 0},
        {u"", u" NTHROOT ", "root{}{}", 0},
        {u"", u"∫()", "int{}{}{}{}", 2},
        {u"", u"Σ(", "sum{}{}{}{}", 1},
        {u"", u"limit()", "lim{}{}{}{}", 1},
        {u"", u"logb(,)", "logb{}{}", 1},
        {u"", u"PIECEWISE()", "pw{}{}{}{}", 0},
        {u"", u"ABS(", "abs{}", 0},
        {u"a", u" | ", "awhere{}", 0},
        {u"", u"[[,],[,]]", "mat2x2{}{}{ctl}{}{}{ctl}{ctl}{ctl}{ctl}", 0},
        {u"", u"[[,]]", "mat1x2{}{}{ctl}{ctl}{ctl}{ctl}", 0},
        {u"", u"[]", "vec1{}{ctl}{ctl}{ctl}", 0},
    };
    for (const Case &c : cases) {
        CEqw5Tree tree(Expression(), c.before);
        ASSERT_TRUE(Type(tree, c.typed)) << Narrow(c.typed);
        EXPECT_EQ(Shape(tree.root), c.shape) << Narrow(c.typed);
        EXPECT_EQ(LineFault(tree.root), "") << Narrow(c.typed);
        const CEqw5Node *line = tree.cursor.node->parent;
        // A line at the top level has no structure to be indexed in, so -1 stands for it and
        // SiblingIndex is asked only of lines inside a structure.
        EXPECT_EQ(line->parent ? line->SiblingIndex() : -1, c.slot) << Narrow(c.typed);
    }
}

TEST(EqwTyping, BracketsQuotesAndDegreeMarks)
{
    CEqw5Tree pair(Expression(), u"f");
    Type(pair, u"()");
    EXPECT_EQ(Shape(pair.root), "f#(#)");
    EXPECT_EQ(pair.cursor.node->next->GetKind(), EqwKindBracket);

    CEqw5Tree quotes(Expression(), u"");
    // The shift of -1 counts back from the end of the two quotes, 2 - 1 = 1, so the cursor lands
    // between them.
    Type(quotes, u"''", -1);
    EXPECT_EQ(Shape(quotes.root), "''");
    EXPECT_EQ(quotes.cursor.offset, 1);

    CEqw5Tree angle(Expression(), u"");
    // The same key gives a different mark each time, going by the marks already in the number: °
    // after 12, ′ after 30 and ″ after 45.
    TypeAll(angle, {u"12", u"°", u"30", u"°", u"45", u"°"});
    EXPECT_EQ(TextOf(angle), u"12°30′45″");

    CEqw5Tree marks(Expression(), u"");
    // Three marks sent together leave the cursor in front of them, at offset 0, although the shift
    // is 0.
    Type(marks, u"°′″");
    EXPECT_EQ(marks.cursor.offset, 0);
}

TEST(EqwTyping, TheSeparatorMovesAddsOrIsText)
{
    CEqw5Tree tree(Expression(), u"");
    Type(tree, u"[[,]]");
    Type(tree, u"1");
    Type(tree, u",");  // end of an inner cell: the next cell
    Type(tree, u"2");
    EXPECT_EQ(Shape(tree.root), "mat1x2{1}{2}{ctl}{ctl}{ctl}{ctl}");
    Type(tree, u",");  // last column: a new column
    Type(tree, u"3");
    EXPECT_EQ(Shape(tree.root), "mat1x3{1}{2}{3}{ctl}{ctl}{ctl}{ctl}{ctl}");
    Type(tree, u"f(a");
    Type(tree, u",");  // an open argument list takes it
    EXPECT_EQ(Shape(tree.root), "mat1x3{1}{2}{3f#(a,}{ctl}{ctl}{ctl}{ctl}{ctl}");

    // Behind the cursor in a cell: a column is inserted and takes the rest.
    CEqw5Tree split(Expression(), u"[[12,5]]");
    CEqw5Node *cell = EqwMatrixCell(static_cast<CEqw5NodeMatrix *>(FirstOfKind(split.root, EqwKindMatrix)), 0, 0);
    // Offset 1 lies between the digits of 12. The 1 stays, the 2 moves into the new column, and
    // the 5 is pushed on to the third.
    split.cursor.Set(FirstTextNode(cell), 1);
    Type(split, u",");
    EXPECT_EQ(Shape(split.root), "mat1x3{1}{2}{5}{ctl}{ctl}{ctl}{ctl}{ctl}");

    // Outside a matrix the separator is a character.
    CEqw5Tree plain(Expression(), u"a");
    Type(plain, u",");
    EXPECT_EQ(TextOf(plain), u"a,");
}

TEST(EqwTyping, ThePiecewiseSeparatorAddsARow)
{
    CEqw5Tree tree(Expression(), u"");
    Type(tree, u"PIECEWISE()");
    TypeAll(tree, {u"1"});
    // The first slot holds only "1" and the cursor is at its end, so one step to the right enters
    // the second slot of the same row.
    ASSERT_TRUE(tree.MoveCursor(EqwRight));
    TypeAll(tree, {u"x", u","});
    EXPECT_EQ(Shape(tree.root), "pw{1}{x}{}{}{}{}");  // a row after the first
    // Slots go two to a row, so index 2 is the first slot of the row just added.
    EXPECT_EQ(tree.cursor.node->parent->SiblingIndex(), 2);
}

TEST(EqwTyping, EditControlsTakeRowsColumnsAndDigits)
{
    CEqw5Tree tree(Expression(), u"[[1,2]]");
    // The pointer is kept through all the edits below, which relies on rows and columns being
    // changed in this node and not in a replacement for it.
    auto *matrix = static_cast<CEqw5NodeMatrix *>(FirstOfKind(tree.root, EqwKindMatrix));
    ASSERT_NE(matrix, nullptr);
    ASSERT_TRUE(matrix->controls);
    // The control stands behind the cells of its row. With two columns a row takes three children,
    // so the control of row 1 is child 1 * 3 + 2 = 5. Stride and columns are read at each call
    // because a typed digit adds a column.
    auto rowControl = [&](int row) {
        return static_cast<CEqw5NodeText *>(matrix->ChildAt(row * EqwMatrixStride(matrix) + matrix->columns));
    };
    tree.cursor.Set(rowControl(0), 0);
    ASSERT_TRUE(Type(tree, u"+"));  // a row below
    EXPECT_EQ(matrix->rows, 2);
    // The cursor goes to the first cell of the new row, which is why the 9 typed next lands there.
    EXPECT_EQ(tree.cursor.node->parent, EqwMatrixCell(matrix, 1, 0));
    Type(tree, u"9");
    tree.cursor.Set(rowControl(0), 0);
    Type(tree, u"*");  // a row above
    EXPECT_EQ(TextOf(tree), u"[[,],[1,2],[9,]]");
    tree.cursor.Set(rowControl(1), 0);
    Type(tree, u"7");  // a column, and the digit in its cell of that row
    EXPECT_EQ(matrix->columns, 3);
    EXPECT_EQ(TextOf(tree), u"[[,,],[1,2,7],[9,,]]");
    tree.cursor.Set(rowControl(0), 0);
    EXPECT_FALSE(Type(tree, u","));  // refused
    tree.cursor.Set(rowControl(0), 0);
    EXPECT_TRUE(Type(tree, u"-"));  // deletes the row
    EXPECT_EQ(matrix->rows, 2);
    // Nothing is inserted on a control.
    const std::u16string before = TextOf(tree);
    tree.cursor.Set(rowControl(0), 0);
    tree.InsertNode(NewEqwBracket(EqwOpenParen));
    tree.InsertText(u"x", -1, 0);
    EXPECT_EQ(TextOf(tree), before);
    // Two rows of three cells and a control make eight children, and the last row of controls adds
    // four.
    EXPECT_EQ(matrix->ChildCount(), 2 * 4 + 4);
}

TEST(EqwTyping, APastedMatrixGrowsTheMatrixAtTheCursor)
{
    CEqw5Tree tree(Expression(), u"[[5]]");
    auto *matrix = static_cast<CEqw5NodeMatrix *>(FirstOfKind(tree.root, EqwKindMatrix));
    tree.cursor.Set(LastTextNode(EqwMatrixCell(matrix, 0, 0)), -1);
    ASSERT_TRUE(Type(tree, u"[[1,2],[3,4]]"));
    // The 5 is gone: the first pasted cell replaces what the cursor's cell held, although the
    // cursor stood behind it.
    EXPECT_EQ(TextOf(tree), u"[[1,2],[3,4]]");
    // The pasted cells are spread over the existing matrix, so there must be no second matrix
    // nested in a cell.
    EXPECT_EQ(FirstOfKind(tree.root, EqwKindMatrix, 1), nullptr);
    // The cursor ends in the last pasted cell, ready to go on typing.
    EXPECT_EQ(tree.cursor.node->parent, EqwMatrixCell(matrix, 1, 1));
    EXPECT_EQ(LineFault(tree.root), "");
}

TEST(EqwTyping, AMatrixPastePastTheCellLimitGoesInAsText)
{
    std::u16string big = u"[[";
    for (int c = 0; c < 150; ++c)
        big += c ? u",1" : u"1";
    big += u"]";
    // The first row is already written above without a comma before it, so this loop adds the
    // other 139. The text then names 140 * 150 = 21000 cells.
    for (int r = 1; r < 140; ++r) {
        big += u",[";
        for (int c = 0; c < 150; ++c)
            big += c ? u",1" : u"1";
        big += u"]";
    }
    big += u"]";
    CEqw5Tree tree(Expression(), u"[[5,6]]");
    auto *matrix = static_cast<CEqw5NodeMatrix *>(FirstOfKind(tree.root, EqwKindMatrix));
    tree.cursor.Set(LastTextNode(EqwMatrixCell(matrix, 0, 1)), -1);
    ASSERT_TRUE(Type(tree, big.c_str()));
    EXPECT_EQ(matrix->columns, 2);
    // The whole paste follows the 6 in the same run, and the matrix keeps its two columns.
    EXPECT_EQ(RunText(tree.cursor.node), u"6" + big);
    EXPECT_EQ(LineFault(tree.root), "");
}

TEST(EqwTyping, OneLineEntryTypesPlainlyOrBuildsContainers)
{
    for (int mode : {1, 2}) {
        TEqwTreeSettings s = Expression();
        s.entryMode = mode;
        CEqw5Tree tree(s, u"");
        Type(tree, u"(");
        // In mode 1 the bracket is a plain character of the run, hence "(" and not "#(". In mode 2
        // it opens a box with the cursor inside, so the x and the bar typed next go into the box.
        EXPECT_EQ(Shape(tree.root), mode == 1 ? "(" : "box{}") << mode;
        Type(tree, u"x");
        Type(tree, u"/");
        // Inside a container the two-dimensional rules apply.
        EXPECT_EQ(Shape(tree.root), mode == 1 ? "(x/" : "box{frac{x}{}}") << mode;
    }
}

TEST(EqwTyping, NotesOpenFormulasAndParagraphs)
{
    CEqw5Tree note(Note(), u"hello");
    note.cursor.Set(Runs(note.root).front(), 2);
    ASSERT_TRUE(Type(note, u"``"));
    std::vector<std::u16string> runs;
    for (CEqw5NodeText *t : Runs(note.root))
        runs.push_back(RunText(t));
    // The two backquotes split the run at offset 2. The empty run in the middle belongs to the
    // formula opened there.
    EXPECT_EQ(runs, (std::vector<std::u16string>{u"he", u"", u"llo"}));
    EXPECT_EQ(note.cursor.node->GetKind(), EqwKindText);

    CEqw5Tree paragraphs(Note(), u"ab");
    auto *first = static_cast<CEqw5NodeParagraph *>(FirstOfKind(paragraphs.root, EqwKindParagraph));
    // These values are set by hand on the first paragraph, so that the checks below can tell
    // whether the split carries them over to the second.
    first->listLevel = 2;
    first->alignment = 1;
    paragraphs.cursor.Set(Runs(paragraphs.root).front(), 1);
    TEvent enter;
    enter.type = kEventKey;
    enter.key = kKeyEnter;
    // Enter goes through KeyEvent and not through Type. It splits "ab" behind the a and leaves the
    // cursor in the run that holds b.
    ASSERT_TRUE(paragraphs.KeyEvent(enter, nullptr));
    auto *second = static_cast<CEqw5NodeParagraph *>(FirstOfKind(paragraphs.root, EqwKindParagraph, 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->listLevel, 2);
    EXPECT_EQ(second->alignment, 1);
    EXPECT_EQ(RunText(paragraphs.cursor.node), u"b");
}

TEST(EqwTyping, ATreeWithoutStructuredInputRefusesAndEmptyTextChangesNothing)
{
    TEqwTreeSettings s = Expression();
    s.editView = 0;
    CEqw5Tree refusing(s, u"a");
    EXPECT_FALSE(Type(refusing, u"b"));
    EXPECT_EQ(TextOf(refusing), u"a");
    CEqw5Tree tree(Expression(), u"a");
    // Empty text counts as handled although nothing changes, unlike the refusals around it.
    EXPECT_TRUE(Type(tree, u""));
    EXPECT_EQ(TextOf(tree), u"a");
    // "]" outside a matrix and whole-matrix templates inside one are refused.
    EXPECT_FALSE(Type(tree, u"]"));
    // The vector template leaves the cursor in its cell, so the matrix template that follows is
    // typed inside a matrix.
    Type(tree, u"[]");
    EXPECT_FALSE(Type(tree, u"[[,]]"));
}

TEST(EqwTyping, OtherTextIsLaidOutAndAPastedCallOpensItsBrackets)
{
    CEqw5Tree tree(Expression(), u"");
    Type(tree, u"SIN()");
    EXPECT_EQ(Shape(tree.root), "SIN#(#)");
    // The cursor went between the new brackets.
    ASSERT_NE(tree.cursor.node->prev, nullptr);
    EXPECT_EQ(tree.cursor.node->prev->GetKind(), EqwKindBracket);
    // Sent as one event, 1/2 is parsed and arrives with both slots filled, while the bar typed
    // alone leaves an empty denominator.
    Type(tree, u"1/2");
    EXPECT_EQ(Shape(tree.root), "SIN#(frac{1}{2}#)");
}

} // namespace
