// The cursor of a tree: its place in the linear text and back, moves from
// node to node in four directions with the motion memory, hit testing by
// box distance and the cursor context.
#include "Tamsk/eqw/editing/eqw_cursor.h"
#include "Tamsk/eqw/text/eqw_linear_text.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"
#include "tests/Tamsk/eqw/editing/eqw_edit_support.h"
#include "tests/Tamsk/eqw/editing/eqw_tree_shape.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

using namespace eqw_test;

// Samples of every kind: nested structures, matrices, where, powers.
const char16_t *const kSamples[] = {
    u"a+1/2+b",
    u"(x+1)/(y-2)*3",
    u"√(x+1)+ABS(y)",
    u"∫(x^2,x,0,1)",
    u"Σ(k,k,1,n)+1",
    u"limit(1/x,x,0)",
    u"[[1,2],[3,4]]+[5,6,7]",
    u"logb(8,2)",
    u"PIECEWISE(x<0,-x,x)",
    u"(a+b)^2!",
    u"\"text\"+'q'",
    u"3_(m)",
    u"2^(1/2)/(3+4^5)",
};

// Every cursor position of a tree, normalized, in document order.
std::vector<TEqwPosition> Positions(CEqw5Tree &tree)
{
    std::vector<TEqwPosition> out;
    for (CEqw5NodeText *t : Runs(tree.root))
        for (int i = 0; i <= t->text.length; ++i) {
            TEqwPosition p;
            p.Set(t, i);
            if (p.node == t && p.offset == i)
                out.push_back(p);
        }
    return out;
}

int OffsetOf(CEqw5Tree &tree, const TEqwPosition &p)
{
    tree.cursor.Set(p.node, p.offset);
    return tree.GetCursorOffset();
}

void CheckOffsetsRoundTrip(CEqw5Tree &tree, const std::string &name)
{
    const std::u16string linear = TextOf(tree);
    const std::vector<TEqwPosition> positions = Positions(tree);
    std::vector<int> offsets;
    for (const TEqwPosition &p : positions)
        offsets.push_back(OffsetOf(tree, p));
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const TEqwPosition &p = positions[i];
        if (p.node->GetKind() == EqwKindMatrixEditing)
            continue;  // controls write nothing
        const int o = offsets[i];
        if (o < 0) {
            // Only an empty slot that writes nothing (an empty limit
            // direction) is not in the text.
            EXPECT_EQ(p.node->text.length, 0) << name;
            continue;
        }
        // The walk counts what the nodes write: a run's text stands at its
        // offset in the linear text.
        if (p.offset == 0) {
            EXPECT_EQ(linear.substr(static_cast<std::size_t>(o), static_cast<std::size_t>(p.node->text.length)),
                      RunText(p.node))
                << name;
        }
        // Back to the first position with that offset (a boundary belongs
        // to the end of the first text).
        std::size_t first = 0;
        while (offsets[first] != o || positions[first].node->GetKind() == EqwKindMatrixEditing)
            ++first;
        ASSERT_TRUE(tree.SetCursorOffset(o)) << name;
        EXPECT_TRUE(tree.cursor.SameAs(positions[first])) << name << " offset " << o;
        EXPECT_EQ(tree.GetCursorOffset(), o) << name;
    }
    // Every offset of the text is found, none past it.
    for (int k = 0; k <= static_cast<int>(linear.size()); ++k) {
        ASSERT_TRUE(tree.SetCursorOffset(k)) << name << " " << k;
        EXPECT_GE(tree.GetCursorOffset(), k) << name;
    }
    const TEqwPosition before = tree.cursor;
    EXPECT_FALSE(tree.SetCursorOffset(static_cast<int>(linear.size()) + 1)) << name;
    EXPECT_TRUE(tree.cursor.SameAs(before));
}

TEST(EqwCursorOffset, EveryPositionComesBackFromItsOffset)
{
    for (const char16_t *text : kSamples) {
        auto tree = LaidOut(Expression(), text);
        ASSERT_EQ(LineFault(tree->root), "") << LinearText(tree->root);
        CheckOffsetsRoundTrip(*tree, LinearText(tree->root));
    }
    // A matrix with its edit controls, and a note of runs and paragraphs.
    auto matrix = LaidOut(Expression(), u"x");
    CEqw5NodeText *x = RunWith(matrix->root, u"x");
    matrix->cursor.Set(x, 1);
    matrix->InsertNode(NewEqwMatrix(true, 2, 2));
    matrix->Layout(&Screen());
    CheckOffsetsRoundTrip(*matrix, "matrix with controls");
    auto note = LaidOut(Note(), u"one two three\nfour\n\nfive six");
    CheckOffsetsRoundTrip(*note, "note");
}

TEST(EqwCursorOffset, OneTextCountsItsCharacters)
{
    CEqw5Tree tree(Expression(), u"abc");
    struct Case {
        int offset;
        bool found;
        int at;
    } cases[] = {{3, true, 3}, {4, false, 3}, {0, true, 0}, {2, true, 2}, {-1, false, 2}};
    for (const Case &c : cases) {
        EXPECT_EQ(tree.SetCursorOffset(c.offset), c.found) << c.offset;
        EXPECT_EQ(tree.cursor.offset, c.at) << c.offset;
    }
}

TEST(EqwBoxDistance, EdgesAreInsideAndFarPointsSaturate)
{
    struct Case {
        int px, py;
        int expected;
    } cases[] = {
        {10, 10, 0},                 // on the top-left corner
        {30, 20, 0},                 // on the bottom-right corner (x0 + w, y0 + h)
        {7, 14, 9},                  // 3 to the left
        {34, 24, 32},                // 4 right, 4 below
        {10 - 46340, 15, 46340 * 46340},
        {10 - 46341, 15, INT_MAX},   // one axis too far
        {10 - 40000, 10 - 40000, INT_MAX},  // the sum overflows
    };
    for (const Case &c : cases)
        EXPECT_EQ(EqwBoxDistance(c.px, c.py, 10, 10, 20, 10), c.expected) << c.px << "," << c.py;
}

// Moves ---------------------------------------------------------------------

struct TMoveFixture {
    std::unique_ptr<CEqw5Tree> tree;
    explicit TMoveFixture(const char16_t *text) : tree(LaidOut(Expression(), text)) {}
    void Put(const std::u16string &run, int offset, int skip = 0)
    {
        CEqw5NodeText *t = nullptr;
        for (CEqw5NodeText *r : Runs(tree->root))
            if (RunText(r) == run && skip-- == 0) {
                t = r;
                break;
            }
        ASSERT_NE(t, nullptr);
        tree->cursor.Set(t, offset);
        tree->motionKind = 0;
    }
    std::u16string Where() const { return RunText(tree->cursor.node) + u"@" + char16_t(u'0' + tree->cursor.offset); }
    CEqw5Node *Parent() const { return tree->cursor.node->parent->parent; }
};

TEST(EqwCursorMoves, RightIntoAFractionTakesThePartNearerTheRememberedHeight)
{
    TMoveFixture f(u"a+12/34");
    const CEqw5Node *fraction = FirstOfKind(f.tree->root, EqwKindFraction);
    ASSERT_NE(fraction, nullptr);
    int fx = 0, fy = 0;
    fraction->GetAbsolutePosition(&fx, &fy);
    for (bool upper : {true, false}) {
        f.Put(u"a+", 2);
        f.tree->motionKind = 1;
        f.tree->motionCoordinate = upper ? fy : fy + fraction->height;
        ASSERT_TRUE(f.tree->MoveCursor(EqwRight));
        EXPECT_EQ(f.Where(), upper ? u"12@0" : u"34@0");
        // Left from the text after it does the same from the right.
        f.Put(u"", 0);
        f.tree->motionKind = 1;
        f.tree->motionCoordinate = upper ? fy : fy + fraction->height;
        ASSERT_TRUE(f.tree->MoveCursor(EqwLeft));
        EXPECT_EQ(f.Where(), upper ? u"12@2" : u"34@2");
    }
    f.Put(u"12", 2);
    EXPECT_TRUE(f.tree->MoveCursor(EqwRight));  // leaves the fraction to the text after it
    EXPECT_EQ(f.tree->cursor.node->parent, f.tree->root);
}

TEST(EqwCursorMoves, EnteringAFractionFromEachSide)
{
    TMoveFixture f(u"a+12/34");
    CEqw5Node *fraction = FirstOfKind(f.tree->root, EqwKindFraction);
    ASSERT_NE(fraction, nullptr);
    const int w = fraction->width, h = fraction->height;
    using TEnter = bool (*)(CEqw5Node *, int, int, TEqwPosition &);
    const struct {
        TEnter enter;
        int x, y;
        const char16_t *where;
    } cases[] = {
        {EnterFromLeft, 0, 0, u"12@0"},  {EnterFromLeft, 0, h, u"34@0"},  {EnterFromRight, w, 0, u"12@2"},
        {EnterFromRight, w, h, u"34@2"}, {EnterFromAbove, 0, 0, u"12@0"}, {EnterFromAbove, w, 0, u"12@2"},
        {EnterFromBelow, 0, h, u"34@0"}, {EnterFromBelow, w, h, u"34@2"},
    };
    for (const auto &c : cases) {
        f.Put(u"a+", 0);
        ASSERT_TRUE(c.enter(fraction, c.x, c.y, f.tree->cursor)) << c.x << "," << c.y;
        EXPECT_EQ(f.Where(), c.where) << c.x << "," << c.y;
    }
}

TEST(EqwCursorMoves, DownAndUpKeepTheColumn)
{
    struct Case {
        const char16_t *text;
        const char16_t *from;
        int offset;
        int direction;
        const char16_t *to;
    } cases[] = {
        {u"ab/ab", u"ab", 1, EqwDown, u"ab@1"},      // the same column below
        {u"a/abcde", u"abcde", 4, EqwUp, u"a@1"},   // the nearest column above
    };
    for (const Case &c : cases) {
        TMoveFixture f(c.text);
        f.Put(c.from, c.offset);  // the first of two equal runs is the numerator
        ASSERT_TRUE(f.tree->MoveCursor(c.direction)) << LinearText(f.tree->root);
        EXPECT_EQ(f.Where(), std::u16string(c.to));
        if (c.direction == EqwDown) {
            EXPECT_EQ(f.tree->cursor.node->parent, FirstOfKind(f.tree->root, EqwKindFraction)->LastChild());
        }
    }
    // Up then Down comes back to the column the move started from, though
    // the numerator is narrower.
    TMoveFixture f(u"a/abcde");
    f.Put(u"abcde", 4);
    const TEqwPosition start = f.tree->cursor;
    ASSERT_TRUE(f.tree->MoveCursor(EqwUp));
    ASSERT_TRUE(f.tree->MoveCursor(EqwDown));
    EXPECT_TRUE(f.tree->cursor.SameAs(start));
    // Down from the denominator leaves the fraction: nothing below the root.
    EXPECT_FALSE(f.tree->MoveCursor(EqwDown));
    EXPECT_TRUE(f.tree->cursor.SameAs(start));
}

TEST(EqwCursorMoves, BracketsAndChildlessNodesArePassedOver)
{
    // x ( y ) z, built with bracket nodes, and a childless unit between runs.
    auto *line = static_cast<CEqw5NodeLine *>(EqwWithChildren(
        new CEqw5NodeLine, {NewEqwText(u"x"), NewEqwBracket(EqwOpenParen), NewEqwText(u"y"),
                            NewEqwBracket(EqwCloseParen), NewEqwText(u"z"), new CEqw5NodeUnit, NewEqwText(u"w")}));
    CEqw5Tree tree(Expression(), u"");
    ASSERT_TRUE(tree.TakeRoot(line));
    tree.Layout(&Screen());
    const std::u16string rightwards[] = {u"x@1", u"y@0", u"y@1", u"z@0", u"z@1", u"w@0", u"w@1"};
    tree.cursor.Set(RunWith(tree.root, u"x"), 0);
    for (const std::u16string &expected : rightwards) {
        ASSERT_TRUE(tree.MoveCursor(EqwRight));
        EXPECT_EQ(RunText(tree.cursor.node) + u"@" + char16_t(u'0' + tree.cursor.offset), expected);
    }
    EXPECT_FALSE(tree.MoveCursor(EqwRight));  // the end of the content
    tree.cursor.Set(RunWith(tree.root, u"z"), 0);
    ASSERT_TRUE(tree.MoveCursor(EqwLeft));
    EXPECT_EQ(tree.cursor.node, RunWith(tree.root, u"y"));
    EXPECT_EQ(tree.cursor.offset, 1);
    tree.cursor.Set(RunWith(tree.root, u"x"), 0);
    EXPECT_FALSE(tree.MoveCursor(EqwLeft));  // the start of the content
}

TEST(EqwCursorMoves, VectorsAreOneRowMatricesMoveByRows)
{
    // Read as a value: no edit controls in the matrices.
    TEqwTreeSettings reading = Expression();
    reading.editView = 0;
    TMoveFixture vector(u"");
    vector.tree = LaidOut(reading, u"[1,2,3]");
    vector.Put(u"2", 1);
    EXPECT_FALSE(vector.tree->MoveCursor(EqwDown));
    EXPECT_FALSE(vector.tree->MoveCursor(EqwUp));
    EXPECT_EQ(vector.Where(), u"2@1");
    TMoveFixture matrix(u"");
    matrix.tree = LaidOut(reading, u"[[1,2],[3,4]]");
    matrix.Put(u"2", 1);
    ASSERT_TRUE(matrix.tree->MoveCursor(EqwDown));
    EXPECT_EQ(matrix.Where(), u"4@1");
    ASSERT_TRUE(matrix.tree->MoveCursor(EqwUp));
    EXPECT_EQ(matrix.Where(), u"2@1");
    ASSERT_TRUE(matrix.tree->MoveCursor(EqwRight));  // from the end of a row's last cell: out
    EXPECT_EQ(matrix.tree->cursor.node->parent, matrix.tree->root);
    // In the edit form the control row counts: Down from the last row
    // reaches a column control.
    TMoveFixture editing(u"[[1,2],[3,4]]");
    editing.Put(u"3", 0);
    ASSERT_TRUE(editing.tree->MoveCursor(EqwDown));
    EXPECT_EQ(editing.tree->cursor.node->GetKind(), EqwKindMatrixEditing);
}

TEST(EqwCursorMoves, NotesMoveAcrossRunsLinesAndParagraphs)
{
    auto note = LaidOut(Note(), u"ab cd\nef");
    note->cursor.Set(RunWith(note->root, u"ab"), 2);
    ASSERT_TRUE(note->MoveCursor(EqwRight));  // over the space
    EXPECT_EQ(RunText(note->cursor.node), u"cd");
    EXPECT_EQ(note->cursor.offset, 0);
    note->cursor.Set(RunWith(note->root, u"cd"), 2);
    ASSERT_TRUE(note->MoveCursor(EqwRight));  // into the next paragraph
    EXPECT_EQ(RunText(note->cursor.node), u"ef");
    EXPECT_EQ(note->cursor.offset, 0);
    ASSERT_TRUE(note->MoveCursor(EqwUp));
    EXPECT_EQ(RunText(note->cursor.node), u"ab");
    note->cursor.Set(RunWith(note->root, u"ef"), 2);
    EXPECT_FALSE(note->MoveCursor(EqwRight));  // the document is the boundary
    EXPECT_FALSE(note->MoveCursor(EqwDown));
}

// Hit testing -----------------------------------------------------------------

TEST(EqwHitTest, ThePointTakesTheNearestCaret)
{
    auto tree = LaidOut(Expression(), u"abc+12/34");
    CEqw5NodeText *abc = RunWith(tree->root, u"abc+");
    CEqw5NodeText *den = RunWith(tree->root, u"34");
    ASSERT_TRUE(abc && den);
    int dx = 0, dy = 0;
    den->GetAbsolutePosition(&dx, &dy);
    struct Case {
        int x, y;
        CEqw5NodeText *node;
        int offset;
    } cases[] = {
        {tree->root->x + 0, tree->root->y + abc->baseline, abc, 0},
        {tree->root->x + EqwCaretX(abc, 2), tree->root->y + abc->baseline, abc, 2},
        {tree->root->x + EqwCaretX(abc, 2) + 1, tree->root->y + abc->baseline, abc, 2},
        {tree->root->x + dx + EqwCaretX(den, 1), tree->root->y + dy + den->height + 30, den, 1},
        {-500, -500, abc, 0},
    };
    for (const Case &c : cases) {
        const TEqwPosition p = PositionAt(tree->root, c.x, c.y);
        EXPECT_EQ(p.node, c.node) << c.x << "," << c.y;
        EXPECT_EQ(p.offset, c.offset) << c.x << "," << c.y;
    }
    // No run, no position.
    std::unique_ptr<CEqw5Node> bare(EqwWithChildren(new CEqw5NodeLine, {NewEqwBracket(EqwOpenParen)}));
    EXPECT_EQ(PositionAt(bare.get(), 0, 0).node, nullptr);
}

// Context -----------------------------------------------------------------------

TEST(EqwCursorContext, KindsPlacesAndDepth)
{
    // Lines nested n deep: the innermost text has n ancestors.
    auto nested = [](int n) {
        CEqw5Node *line = NewEqwLine(u"x");
        for (int i = 1; i < n; ++i)
            line = EqwWithChildren(new CEqw5NodeLine, {line});
        return line;
    };
    struct Case {
        const char *name;
        TEqwTreeSettings settings;
        CEqw5Node *root;
        unsigned expected;
    } cases[] = {
        {"17 ancestors", Expression(), nested(17), 0},
        {"18 ancestors", Expression(), nested(18), 1},
        {"top line, two-dimensional", Expression(), NewEqwLine(u"x"), 0},
        {"top line, one line", EqwEntryLineSettings(), NewEqwLine(u"x"), 4},
        {"string", Expression(), EqwWithChildren(new CEqw5NodeLine, {NewEqwText(), NewEqwStringNode(u"x"),
                                                                      NewEqwText()}), 2},
    };
    for (Case &c : cases) {
        CEqw5Tree tree(c.settings, u"");
        ASSERT_TRUE(tree.TakeRoot(c.root));
        tree.cursor.Set(RunWith(tree.root, u"x"), 0);
        EXPECT_EQ(tree.GetCursorContext(), c.expected) << c.name;
    }
    auto note = LaidOut(Note(), u"x");
    EXPECT_EQ(note->GetCursorContext(), 5u);
    CEqw5Tree matrix(Expression(), u"");
    matrix.InsertNode(NewEqwMatrix(true, 1, 1));
    matrix.cursor.Set(static_cast<CEqw5NodeText *>(FirstOfKind(matrix.root, EqwKindMatrixEditing)), 0);
    EXPECT_EQ(matrix.GetCursorContext(), 3u);
}

} // namespace
