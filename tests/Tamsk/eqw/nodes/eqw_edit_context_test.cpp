// Edits keep positions valid: merging neighbouring runs moves the positions
// of the absorbed runs into the run that stays, and the edit context's
// notifications move, replace and release the positions it holds.
#include "Tamsk/eqw/nodes/eqw_edit_context.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"
#include "tests/Tamsk/eqw/editing/eqw_tree_shape.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Owned = std::unique_ptr<CEqw5Node>;

// The cast is unchecked: the caller must know that the node is a text run, plain or formatted.
CEqw5NodeText *AsRun(CEqw5Node *node) { return static_cast<CEqw5NodeText *>(node); }

} // namespace

TEST(EqwMerge, NeighbouringRunsBecomeOne)
{
    Owned line(new CEqw5NodeLine);
    line->AppendChild(NewEqwText(u"ab"));
    line->AppendChild(NewEqwText(u"cd"));
    TEqwPosition cursor;
    // The cursor stands behind the "c" of the run that is about to be absorbed. After the merge
    // the same place is 2 units of "ab" plus 1, which is offset 3.
    cursor.Set(AsRun(line->ChildAt(1)), 1);
    TEqwEditContext context;
    context.Init(&cursor);
    // The run asked to update takes in its neighbour and answers true. The old second run must not
    // be used after this, which is why the checks go through the line and the cursor.
    EXPECT_TRUE(AsRun(line->firstChild)->UpdateAfterEdit(context));
    EXPECT_EQ(line->ChildCount(), 1);
    EXPECT_EQ(Shape(line.get()), "abcd");
    EXPECT_EQ(cursor.node, line->firstChild);
    EXPECT_EQ(cursor.offset, 3);
    EXPECT_EQ(cursor.freeze, 0);
}

TEST(EqwMerge, RunsOnBothSidesAndNodesBetween)
{
    Owned line(new CEqw5NodeLine);
    for (const char16_t *text : {u"x", u"ab", u"cd", u"ef"})
        line->AppendChild(NewEqwText(text));
    // The bracket keeps "x" out of the merge, although it is a run like the others.
    CEqw5Node::Attach(NewEqwBracket(EqwOpenParen), line.get(), 1);  // x ( ab cd ef
    TEqwPosition cursor;
    cursor.Set(AsRun(line->ChildAt(2)), 2);  // end of "ab"
    TEqwEditContext context;
    context.Init(&cursor);
    // The call goes to the middle run "cd", so the merge has to reach both back to "ab" and on to
    // "ef". The cursor keeps offset 2 because the absorbed text is added behind it.
    EXPECT_TRUE(AsRun(line->ChildAt(3))->UpdateAfterEdit(context));
    EXPECT_EQ(Shape(line.get()), "x#(abcdef");
    EXPECT_EQ(line->ChildCount(), 3);
    EXPECT_EQ(cursor.node, line->ChildAt(2));
    EXPECT_EQ(cursor.offset, 2);
    EXPECT_FALSE(AsRun(line->firstChild)->UpdateAfterEdit(context));  // a bracket stands beside it
}

TEST(EqwMerge, FormattedRunsOfOneWordAndFormat)
{
    Owned paragraph(new CEqw5NodeParagraph);
    CEqw5Node *first = new CEqw5NodeParagraphLine, *second = new CEqw5NodeParagraphLine;
    paragraph->AppendChild(first);
    paragraph->AppendChild(second);
    TEqwFormat bold;
    bold.style = 1u << 10;
    first->AppendChild(NewEqwFormattedText(TEqwFormat{}, 0, u"ab"));
    first->AppendChild(NewEqwFormattedText(TEqwFormat{}, 0, u"cd"));
    // The second argument is the space after the run. It is 1 here, so the word that began with
    // "ab" ends with "ef" and "gh" starts another.
    second->AppendChild(NewEqwFormattedText(TEqwFormat{}, 1, u"ef"));
    second->AppendChild(NewEqwFormattedText(TEqwFormat{}, 0, u"gh"));
    // No space stands between "gh" and "ij", so their formats alone keep them apart.
    second->AppendChild(NewEqwFormattedText(bold, 0, u"ij"));
    TEqwPosition cursor;
    cursor.Set(AsRun(second->firstChild), 1);
    TEqwEditContext context;
    context.Init(&cursor);
    EXPECT_TRUE(AsRun(first->ChildAt(1))->UpdateAfterEdit(context));
    // "ab" and "cd" join, then "ef" from the next line, whose space ends the
    // word; its line keeps "gh" and the bold "ij".
    EXPECT_EQ(paragraph->ChildCount(), 2);
    EXPECT_EQ(Shape(first), "abcdef");
    EXPECT_EQ(static_cast<CEqw5NodeFormattedText *>(first->firstChild)->spaceAfter, 1);
    EXPECT_EQ(Shape(second), "ghij");
    EXPECT_EQ(cursor.node, first->firstChild);
    // The cursor was at offset 1 of "ef", behind the four units of "abcd": 4 + 1 = 5.
    EXPECT_EQ(cursor.offset, 5);
    EXPECT_EQ(LinearText(paragraph.get()), "abcdef ghij");
}

TEST(EqwEditContext, TextChangedMovesPositionsPastAPlace)
{
    Owned line(new CEqw5NodeLine);
    line->AppendChild(NewEqwText(u"abcdef"));
    line->AppendChild(NewEqwText(u"xyz"));
    CEqw5NodeText *a = AsRun(line->firstChild), *b = AsRun(line->LastChild());
    struct Case {
        int offset;
        bool strict;
        int expected;
    };
    // The change is at offset 2 and moves by 2. A position exactly there goes to 4, or stays at 2
    // when strict; offset 3 goes to 5 either way, and offset 1 lies before the change.
    for (const Case &c : {Case{2, false, 4}, Case{2, true, 2}, Case{3, true, 5}, Case{1, false, 1}}) {
        TEqwPosition p;
        p.Set(a, c.offset);
        TEqwEditContext context;
        context.Init(&p);
        context.TextChanged(a, 2, c.strict, 2, nullptr);
        EXPECT_EQ(p.offset, c.expected > 6 ? 6 : c.expected) << "offset " << c.offset << " strict " << c.strict;
    }
    TEqwPosition p, second;
    p.Set(a, 4);
    second.Set(a, 1);
    TEqwEditContext context;
    context.Init(&p);
    EXPECT_TRUE(context.Add(&second));
    EXPECT_FALSE(context.Add(&second));  // room for two
    context.Begin();
    // The position at 4 is past place 3, so it moves by -3 and lands at offset 1 of b. The second
    // one, at offset 1, lies before the place and stays in a.
    context.TextChanged(a, 3, false, -3, b);  // frozen: moved, not clamped
    EXPECT_EQ(p.node, b);
    EXPECT_EQ(p.offset, 1);
    EXPECT_EQ(second.node, a);
    context.End();
    EXPECT_EQ(p.freeze, 0);
}

TEST(EqwEditContext, RemovalsAndReplacements)
{
    Owned line(ParseExpressionToNodes(u"x+1/2+y", 0));
    ASSERT_EQ(Shape(line.get()), "x+frac{1}{2}+y");
    CEqw5Node *fraction = line->ChildAt(1);
    CEqw5NodeText *before = AsRun(line->firstChild), *after = AsRun(line->LastChild());
    // The numerator slot is a line, and its first child is the run "1", two levels below the
    // fraction.
    CEqw5NodeText *numerator = AsRun(fraction->firstChild->firstChild);
    TEqwPosition target;
    target.Set(before, 2);

    TEqwPosition p;
    p.Set(numerator, 1);
    TEqwEditContext context;
    context.Init(&p);
    // The position sits deep inside the fraction, so the notification has to cover the whole
    // subtree. The numerator run is used again in the cases below and must stay alive.
    context.NodeRemoved(fraction, target);
    EXPECT_EQ(p.node, before);
    EXPECT_EQ(p.offset, 2);

    TEqwPosition q;
    q.Set(after, 1);
    context.Init(&q);
    // The run "+y" is not empty, so the place to be replaced is q itself.
    context.PositionReplaced(after->text.length ? q : target, target);
    EXPECT_EQ(q.node, before);

    // A range across sibling runs takes what lies between, a structure too.
    struct Case {
        CEqw5NodeText *node;
        int offset;
        bool exclusive;
        bool moved;
    };
    TEqwPosition a, b;
    a.Set(before, 1);
    b.Set(after, 1);
    // The range goes from offset 1 of "x+" to offset 1 of "+y". Its bounds count as inside unless
    // exclusive is set; the numerator lies strictly between them and moves even then. The last two
    // cases lie just outside the range.
    for (const Case &c : {Case{before, 1, false, true}, Case{before, 1, true, false}, Case{numerator, 0, true, true},
                          Case{after, 1, false, true}, Case{after, 2, false, false}, Case{before, 0, false, false}}) {
        TEqwPosition r;
        r.Set(c.node, c.offset);
        context.Init(&r);
        context.RangeReplaced(b, a, c.exclusive, target);  // bounds in either order
        // A moved position is known by its arrival at the target, offset 2 of "x+". No case starts
        // there, so one left alone cannot be mistaken for it.
        EXPECT_EQ(r.node == before && r.offset == 2, c.moved)
            << Shape(c.node) << " offset " << c.offset << " exclusive " << c.exclusive;
    }
}
