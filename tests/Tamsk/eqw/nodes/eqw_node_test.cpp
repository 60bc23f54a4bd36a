// The node tree: linking children by index, destruction that keeps siblings
// linked, copies of whole subtrees, builders that make all or nothing, the
// placeholders of empty slots and the position record.
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/nodes/eqw_position.h"
#include "Tamsk/eqw/nodes/eqw_string.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"
#include "tests/Tamsk/eqw/editing/eqw_tree_shape.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Owned = std::unique_ptr<CEqw5Node>;

// A line holding runs "a", "b", "c".
Owned ThreeRuns()
{
    // Appending does not merge, so the line keeps three separate runs for the tests to index.
    Owned line(new CEqw5NodeLine);
    for (const char16_t *text : {u"a", u"b", u"c"})
        line->AppendChild(NewEqwText(text));
    return line;
}

// Walks along next and checks prev and parent on the way. A broken link comes back as text, so one
// comparison with the expected letters tests both the order and the links.
std::string Links(const CEqw5Node *parent)
{
    std::string out;
    const CEqw5Node *before = nullptr;
    for (const CEqw5Node *child = parent->firstChild; child; child = child->next) {
        if (child->prev != before || child->parent != parent)
            return "broken at " + Shape(child);
        out += Shape(child);
        before = child;
    }
    return out;
}

} // namespace

TEST(EqwNode, AttachCountsFromEitherEnd)
{
    struct Case {
        int index;
        const char *expected;
    };
    // An index from 0 up is the place the node takes, and a negative one counts from the end, so
    // -1 appends and -2 lands before the last child. Indexes past either end are clamped: 5
    // appends and -9 puts the node first.
    for (const Case &c : {Case{0, "xabc"}, Case{1, "axbc"}, Case{5, "abcx"}, Case{-1, "abcx"}, Case{-2, "abxc"},
                          Case{-9, "xabc"}}) {
        Owned line = ThreeRuns();
        CEqw5Node *x = NewEqwText(u"x");
        // The new node had no siblings before, so there is no former next to answer.
        EXPECT_EQ(CEqw5Node::Attach(x, line.get(), c.index), nullptr);
        EXPECT_EQ(Links(line.get()), c.expected) << "index " << c.index;
    }
}

TEST(EqwNode, AttachMovesANodeAndAnswersItsFormerNext)
{
    Owned from = ThreeRuns(), to(new CEqw5NodeLine);
    CEqw5Node *b = from->ChildAt(1), *c = from->ChildAt(2);
    // The answer is the sibling that followed b in its old line, which lets a loop over that line
    // go on after the move.
    EXPECT_EQ(CEqw5Node::Attach(b, to.get(), 0), c);
    EXPECT_EQ(Links(from.get()), "ac");
    EXPECT_EQ(Links(to.get()), "b");
    EXPECT_EQ(CEqw5Node::Attach(b, nullptr, 0), nullptr);  // unlinked only
    EXPECT_EQ(Links(to.get()), "");
    // Once unlinked, b belongs to no tree, and neither line would free it.
    delete b;
}

TEST(EqwNode, DestroyingAChildKeepsTheOthersLinked)
{
    Owned line = ThreeRuns();
    CEqw5Node *first = line->firstChild;
    // A node takes itself out of its parent when it is destroyed, so its neighbours must be joined
    // again. Deleting the first child, further down, also has to move firstChild on.
    delete line->ChildAt(1);
    EXPECT_EQ(line->firstChild, first);
    EXPECT_EQ(Links(line.get()), "ac");
    delete line->firstChild;
    EXPECT_EQ(Links(line.get()), "c");
    EXPECT_EQ(line->firstChild->prev, nullptr);
}

TEST(EqwNode, ChildAtInsertAndCounts)
{
    Owned line = ThreeRuns();
    // Negative indexes count back from the last child. Unlike Attach, ChildAt does not clamp: 3
    // and -4 are one past either end of three children and give null.
    EXPECT_EQ(Shape(line->ChildAt(-1)), "c");
    EXPECT_EQ(Shape(line->ChildAt(-3)), "a");
    EXPECT_EQ(line->ChildAt(3), nullptr);
    EXPECT_EQ(line->ChildAt(-4), nullptr);
    // Inserting before the first child must also change the firstChild of the parent, which the
    // walk in Links starts from.
    NewEqwText(u"x")->InsertBefore(line->firstChild);
    NewEqwText(u"y")->InsertAfter(line->LastChild());
    EXPECT_EQ(Links(line.get()), "xabcy");
    EXPECT_EQ(line->ChildCount(), 5);
    EXPECT_EQ(line->LastChild()->SiblingIndex(), 4);
}

TEST(EqwNode, CloneOfAFractionCopiesBothLinesInOrder)
{
    Owned fraction(EqwWithChildren(new CEqw5NodeFraction, {NewEqwLine(u"1"), NewEqwLine(u"2")}));
    // These values are set by hand to show that a clone starts with its geometry at 0 and takes
    // over the structure alone.
    fraction->x = 4;
    fraction->width = 9;
    Owned copy(fraction->CloneTree());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKind(), EqwKindFraction);
    EXPECT_EQ(Shape(copy.get()), "frac{1}{2}");
    EXPECT_NE(copy->firstChild, fraction->firstChild);
    EXPECT_EQ(copy->x, 0);
    EXPECT_EQ(copy->width, 0);
}

TEST(EqwNode, CopyWithoutChildrenKeepsOwnFields)
{
    Owned text(NewEqwText(u"abc"));
    Owned textCopy(text->CopyWithoutChildren());
    EXPECT_EQ(Shape(textCopy.get()), "abc");

    // The columns come before the rows in the arguments: this matrix is 3 wide and 2 high. It is
    // built with cells and controls, and the copy must have none of them.
    Owned matrix(NewEqwMatrix(true, 3, 2));
    Owned matrixCopy(matrix->CopyWithoutChildren());
    const auto *m = static_cast<const CEqw5NodeMatrix *>(matrixCopy.get());
    EXPECT_TRUE(m->controls);
    EXPECT_EQ(m->columns, 3);
    EXPECT_EQ(m->rows, 2);
    EXPECT_EQ(m->firstChild, nullptr);
}

TEST(EqwNode, MatrixHasItsCellsAndControls)
{
    Owned plain(NewEqwMatrix(false, 3, 2));
    EXPECT_EQ(plain->ChildCount(), 6);
    Owned edited(NewEqwMatrix(true, 2, 2));
    // With controls, each row ends in one and a further row of controls closes the matrix. Two by
    // two cells thus give 3 * 3 = 9 children.
    EXPECT_EQ(Shape(edited.get()), "mat2x2{}{}{ctl}{}{}{ctl}{ctl}{ctl}{ctl}");
    // A row count of 0 stands for a vector, whereas 0 columns below are refused. The limit is
    // tested with 201 * 100 = 20100 cells.
    Owned vector(NewEqwMatrix(false, 4, 0));
    EXPECT_EQ(Shape(vector.get()), "vec4{}{}{}{}");
    EXPECT_EQ(NewEqwMatrix(false, 201, 100), nullptr);  // past the cell limit
    EXPECT_EQ(NewEqwMatrix(false, 0, 2), nullptr);
}

TEST(EqwNode, BuildersMakeAllOrNothing)
{
    // The test keeps no pointer to the fraction or to the line "1", so the builder has to free
    // both when one child is null.
    EXPECT_EQ(EqwWithChildren(new CEqw5NodeFraction, {NewEqwLine(u"1"), nullptr}), nullptr);
    EXPECT_EQ(EqwWithChildren(nullptr, {NewEqwLine(u"1")}), nullptr);  // the child is destroyed (no leak)
}

TEST(EqwNode, CloneRefusesTreesDeeperThanTheBound)
{
    Owned root(NewEqwLine());
    CEqw5Node *at = root.get();
    // Each round adds two levels, an abs node and its line, so the tree ends up well past the
    // bound.
    for (int i = 0; i < kEqwMaxDepth; ++i) {
        CEqw5Node *abs = new CEqw5NodeAbs;
        at->AppendChild(abs);
        CEqw5Node *line = new CEqw5NodeLine;
        abs->AppendChild(line);
        at = line;
    }
    // The depth is measured with the bound as a limit, so the result need only exceed it and is
    // not compared with an exact depth.
    EXPECT_GT(EqwTreeDepth(root.get(), kEqwMaxDepth), kEqwMaxDepth);
    EXPECT_EQ(root->CloneTree(), nullptr);
    Owned shallow(root->firstChild->CloneTree());  // the run: a leaf
    EXPECT_NE(shallow, nullptr);
}

TEST(EqwNode, DestroyingAVeryDeepTreeDoesNotRecurse)
{
    CEqw5Node *root = new CEqw5NodeLine;
    CEqw5Node *at = root;
    // A destructor that called itself once per level would need 200000 nested calls here and could
    // exhaust the stack.
    for (int i = 0; i < 200000; ++i) {
        CEqw5Node *child = new CEqw5NodeLine;
        at->AppendChild(child);
        at = child;
    }
    delete root;
}

TEST(EqwNode, PlaceholdersOfEmptySlots)
{
    struct Case {
        TEqwKind kind;
        int slots;
        const char *marks;  // per slot: R required, O optional
    };
    for (const Case &c : {Case{EqwKindRoot, 1, "R"}, Case{EqwKindRoot, 2, "OR"}, Case{EqwKindPiecewise, 4, "RRRO"},
                          Case{EqwKindLimit, 4, "RRRO"}, Case{EqwKindIntegral, 4, "RROO"},
                          Case{EqwKindFraction, 2, "RR"}, Case{EqwKindSigma, 4, "RRRR"}}) {
        Owned node(NewEqwStructure(c.kind, c.slots));
        std::string marks;
        // The parent answers for each of its slots. An answer other than EqwSlotOptional counts as
        // R.
        for (const CEqw5Node *slot = node->firstChild; slot; slot = slot->next)
            marks += node->GetEmptySlotMark(slot) == EqwSlotOptional ? 'O' : 'R';
        EXPECT_EQ(marks, c.marks) << "kind " << c.kind;
    }
    // An integral bound is required once the slot after it has content.
    Owned integral(NewEqwStructure(EqwKindIntegral, 4));
    // The text goes straight into the run of the last slot without telling the integral, so the
    // mark has to follow from what the slots hold when it is asked.
    static_cast<CEqw5NodeText *>(integral->ChildAt(3)->firstChild)->text.AppendText(u"1");
    EXPECT_EQ(integral->GetEmptySlotMark(integral->ChildAt(2)), EqwSlotRequired);
    EXPECT_EQ(integral->GetEmptySlotMark(integral->ChildAt(3)), EqwSlotRequired);
}

TEST(EqwString, NewCopyHoldsTheTextAndItsTerminator)
{
    // An empty string has no buffer of its own: its copy is still a text.
    for (const std::u16string text : {u"", u"x\u00B2+1", u"\"a;b\""}) {
        TEqwString s;
        ASSERT_TRUE(s.AppendText(text.c_str()));
        // The copy is an array from new[], so its owner must release it with delete[], as this
        // pointer type does.
        const std::unique_ptr<char16_t[]> copy(s.NewCopy());
        ASSERT_NE(copy, nullptr) << Narrow(text.c_str());
        EXPECT_EQ(std::u16string(copy.get()), text);
        EXPECT_EQ(copy[text.size()], u'\0');
        EXPECT_NE(copy.get(), s.chars) << "a copy, not the buffer";
    }
}

TEST(EqwPosition, NormalizesUnlessFrozen)
{
    Owned run(NewEqwText(u"abc"));
    auto *text = static_cast<CEqw5NodeText *>(run.get());
    TEqwPosition p;
    // An offset past the end is clamped to the length, 3. Negative offsets count from behind the
    // last unit: -1 is the end, and -2 gives 3 + 1 - 2 = 2.
    p.Set(text, 7);
    EXPECT_EQ(p.offset, 3);
    p.Set(text, -1);
    EXPECT_EQ(p.offset, 3);
    p.SetOffset(-2);  // one before the end
    EXPECT_EQ(p.offset, 2);
    // While frozen, a position may hold an offset that does not fit its text, as during an edit in
    // several steps. Release brings the 9 back to 3.
    p.Freeze();
    p.offset = 9;
    p.Normalize();
    EXPECT_EQ(p.offset, 9);
    p.Release();
    EXPECT_EQ(p.offset, 3);
    TEqwPosition none;
    // Without a node there is no text to measure, so the offset falls to 0.
    none.offset = 4;
    none.Normalize();
    EXPECT_EQ(none.offset, 0);
}

TEST(EqwPosition, StartOfARunThatContinuesAWordMovesBack)
{
    Owned line(new CEqw5NodeParagraphLine);
    auto *first = NewEqwFormattedText(TEqwFormat{}, 0, u"ab");
    auto *second = NewEqwFormattedText(TEqwFormat{}, 0, u"cd");
    line->AppendChild(first);
    line->AppendChild(second);
    TEqwPosition p;
    // With no space between the runs, the end of "ab" and the start of "cd" are the same place in
    // one word, and the position settles on the earlier run.
    p.Set(second, 0);
    EXPECT_EQ(p.node, first);
    EXPECT_EQ(p.offset, 2);
    first->spaceAfter = 1;  // a space ends the word: the position stays
    p.Set(second, 0);
    EXPECT_EQ(p.node, second);
}

TEST(EqwPosition, ComparesInDocumentOrder)
{
    Owned line(ParseExpressionToNodes(u"a/b+c", 0));
    ASSERT_EQ(Shape(line.get()), "frac{a}{b}+c");
    // The cast is unchecked, so the lambda must be given text runs.
    auto run = [](CEqw5Node *node) { return static_cast<CEqw5NodeText *>(node); };
    CEqw5Node *fraction = line->ChildAt(1);
    TEqwPosition start, numerator, denominator, after, elsewhere;
    // The line starts with an empty run before the fraction, which is why the fraction has index 1
    // although the shape shows nothing ahead of it.
    start.Set(run(line->firstChild), 0);
    numerator.Set(run(fraction->firstChild->firstChild), 1);
    denominator.Set(run(fraction->LastChild()->firstChild), 0);
    after.Set(run(line->LastChild()), 1);
    Owned other(NewEqwText(u"z"));
    elsewhere.Set(run(other.get()), 0);
    // The result is -1 or 1 for the order in one tree. A position without a node comes before one
    // that has a node, and positions in different trees give 2, for which there is no order.
    EXPECT_EQ(TEqwPosition::Compare(start, numerator), -1);
    EXPECT_EQ(TEqwPosition::Compare(denominator, numerator), 1);
    EXPECT_EQ(TEqwPosition::Compare(numerator, after), -1);
    EXPECT_EQ(TEqwPosition::Compare(after, after.Shifted(-1)), 1);
    EXPECT_EQ(TEqwPosition::Compare(TEqwPosition{}, start), -1);
    EXPECT_EQ(TEqwPosition::Compare(after, elsewhere), 2);
}
