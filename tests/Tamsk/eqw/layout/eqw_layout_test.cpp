// Layout of equation-writer nodes: fraction geometry, brackets that span
// their line, matrix margins and brackets, placeholders of empty slots and
// the word wrapping of notes.
#include "Tamsk/eqw/layout/eqw_layout.h"
#include "Tamsk/eqw/layout/eqw_metrics.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "tests/Tamsk/eqw/editing/eqw_edit_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Owned = std::unique_ptr<CEqw5Node>;

// The font size is fixed here, so tests that build their own TEqwMetrics from these settings get
// the same font as the layout.
TEqwTreeSettings Reading()
{
    TEqwTreeSettings s = EqwDisplaySettings();
    s.fontSize = 3;
    return s;
}

// Differs from Reading only in these three flags, so a difference between the two in a test comes
// from editing and not from the font.
TEqwTreeSettings Editing()
{
    TEqwTreeSettings s = Reading();
    s.editable = s.selectionAllowed = s.editView = 1;
    return s;
}

// Parses and measures in one step. The sizes and places are stored in the nodes, so they can still
// be read after the small bitmap is gone.
Owned Measured(const char16_t *text, const TEqwTreeSettings &settings)
{
    Owned root(ParseExpressionToNodes(text, settings.editView));
    Cbitmap screen(32, 32);
    EqwMeasureTree(root.get(), &screen, settings);
    return root;
}

TEST(EqwLayout, FractionBarSpansTheWiderLinePlusThree)
{
    for (const char16_t *text : {u"1/2", u"12345/6", u"x/(a+b+c)"}) {
        Owned root = Measured(text, Reading());
        CEqw5Node *f = eqw_test::FirstOfKind(root.get(), EqwKindFraction);
        ASSERT_NE(f, nullptr);
        CEqw5Node *n = f->firstChild, *d = n->next;
        // Both lines are centred over a bar three wider than the wider one, with halves dropped.
        // For widths 10 and 6 the bar is 13, the numerator starts at (10 - 10 + 3) / 2 = 1 and the
        // denominator at (13 - 6) / 2 = 3. Three pixel rows lie between the two lines, which the
        // height, the baseline and the denominator's y all count.
        const int e = std::max(n->width, d->width);
        EXPECT_EQ(f->width, e + 3);
        EXPECT_EQ(f->height, n->height + d->height + 3);
        EXPECT_EQ(f->baseline, n->height + 2);
        EXPECT_EQ(n->x, (e - n->width + 3) / 2);
        EXPECT_EQ(d->y, n->height + 3);
        EXPECT_EQ(d->x, (f->width - d->width) / 2);
    }
}

TEST(EqwLayout, NestedFractionFirstInItsLineWidensTheOuterBarByAZero)
{
    // numerator: "", fraction 1/2, ""; denominator: "3".
    Owned outer(NewEqwStructure(EqwKindFraction, 2));
    CEqw5Node *numerator = outer->firstChild;
    Owned inner(NewEqwStructure(EqwKindFraction, 2));
    static_cast<CEqw5NodeText *>(inner->firstChild->firstChild)->text.AppendText(u"1");
    static_cast<CEqw5NodeText *>(inner->firstChild->next->firstChild)->text.AppendText(u"2");
    // The inner fraction goes behind the empty first run of the numerator, and the next statement
    // adds the run that closes the line. Release hands the node over to the tree, so that it is
    // not deleted twice.
    inner.release()->InsertAfter(numerator->firstChild);
    numerator->AppendChild(NewEqwText());
    static_cast<CEqw5NodeText *>(numerator->next->firstChild)->text.AppendText(u"3");
    Owned line(NewEqwLine());
    line->AppendChild(outer.release());
    line->AppendChild(NewEqwText());
    Cbitmap screen(8, 8);
    const TEqwTreeSettings s = Reading();
    EqwMeasureTree(line.get(), &screen, s);
    CEqw5Node *f = line->firstChild->next;
    ASSERT_EQ(f->GetKind(), EqwKindFraction);
    // The extra zero is measured with the same settings as the tree. The numerator is the wider
    // line here, so a plain fraction would be its width plus 3, and this one has the zero on top
    // of that.
    const int zero = TEqwMetrics(s).Advance(u'0');
    EXPECT_EQ(f->width, f->firstChild->width + zero + 3);
}

TEST(EqwLayout, UnmatchedBracketsSpanTheRestOfTheirLine)
{
    const TEqwTreeSettings s = Reading();
    Cbitmap screen(8, 8);
    // "(" x/y "z": an opening bracket without a closing one.
    Owned open(NewEqwLine(u""));
    open->AppendChild(NewEqwBracket(EqwOpenParen));
    open->AppendChild(NewEqwText(u"a"));
    Owned frac(NewEqwStructure(EqwKindFraction, 2));
    open->AppendChild(frac.release());
    open->AppendChild(NewEqwText(u"z"));
    EqwMeasureTree(open.get(), &screen, s);
    CEqw5Node *bracket = open->firstChild->next;
    // The run "a" stands between the bracket and the fraction, hence the two steps.
    CEqw5Node *fraction = bracket->next->next;
    // This is the part of the fraction below its baseline. The bracket spans the fraction with one
    // pixel more above and one more below: with a baseline of 12 and a depth of 10 it has baseline
    // 13 and height 12 + 10 + 2 = 24.
    const int depth = fraction->height - fraction->baseline;
    EXPECT_EQ(bracket->baseline, fraction->baseline + 1);
    EXPECT_EQ(bracket->height, fraction->baseline + depth + 2);
    EXPECT_EQ(bracket->width, 5);
    // A closing one without an opening one spans what comes before it.
    Owned close(NewEqwLine(u"b"));
    close->AppendChild(NewEqwBracket(EqwCloseParen));
    close->AppendChild(NewEqwText(u"c"));
    EqwMeasureTree(close.get(), &screen, s);
    // Only the text "b" comes before this bracket, so it spans one text line plus the same two
    // pixels.
    EXPECT_EQ(close->firstChild->next->height, TEqwMetrics(s).lineHeight + 2);
    // A matched pair gets one height.
    Owned both = Measured(u"(1/2)", s);
    CEqw5Node *first = eqw_test::FirstOfKind(both.get(), EqwKindBracket);
    ASSERT_NE(first, nullptr);
    CEqw5Node *other = first->next;
    // Steps over the runs and the fraction between the brackets, as siblings of one line, to reach
    // the closing one.
    while (other && other->GetKind() != EqwKindBracket)
        other = other->next;
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(first->height, other->height);
    EXPECT_EQ(first->baseline, other->baseline);
}

TEST(EqwLayout, MatrixAndVectorMarginsAndGaps)
{
    const TEqwTreeSettings s = Reading();
    Cbitmap screen(8, 8);
    struct Case {
        int columns, rows, margin;
    };
    // Zero rows ask for a vector, whose margin is 4 where a matrix has 6, even a matrix of a
    // single row.
    for (const Case c : {Case{2, 2, 6}, Case{3, 1, 6}, Case{3, 0, 4}}) {
        Owned m(NewEqwMatrix(false, c.columns, c.rows));
        int i = 0;
        // The matrix is made without edit controls, so every child is a cell and its index modulo
        // the columns is its column. The texts alternate between two digits and one, so
        // neighbouring columns can differ in width.
        for (CEqw5Node *cell = m->firstChild; cell; cell = cell->next, ++i)
            static_cast<CEqw5NodeText *>(cell->firstChild)->text.AppendText(i % 2 ? u"1" : u"22");
        EqwMeasureTree(m.get(), &screen, s);
        std::vector<int> widths(static_cast<std::size_t>(c.columns), 0);
        i = 0;
        for (CEqw5Node *cell = m->firstChild; cell; cell = cell->next, ++i)
            widths[static_cast<std::size_t>(i % c.columns)] =
                std::max(widths[static_cast<std::size_t>(i % c.columns)], cell->width);
        int sum = 0;
        for (int w : widths)
            sum += w;
        // Each column is as wide as its widest cell, with 8 between columns. A vector of three
        // columns is 2 * 4 + 8 * 2 = 24 wider than its cells.
        EXPECT_EQ(m->width, 2 * c.margin + sum + 8 * (c.columns - 1)) << c.columns << "x" << c.rows;
        // A cell narrower than its column is centred in it, again with halves dropped.
        EXPECT_EQ(m->firstChild->x, c.margin + (widths[0] - m->firstChild->width) / 2);
    }
}

TEST(EqwLayout, EmptySlotsShowPlaceholdersOnlyInTheEditView)
{
    for (bool edit : {false, true}) {
        const TEqwTreeSettings s = edit ? Editing() : Reading();
        Owned line(NewEqwLine(u"x"));
        line->AppendChild(NewEqwStructure(EqwKindPower, 1));
        line->AppendChild(NewEqwText());
        Owned root(NewEqwStructure(EqwKindRoot, 2));
        // Only the second slot is filled, which leaves the first slot of the root as the empty one
        // to look at.
        static_cast<CEqw5NodeText *>(root->firstChild->next->firstChild)->text.AppendText(u"2");
        line->AppendChild(root.release());
        line->AppendChild(NewEqwText());
        Cbitmap screen(8, 8);
        EqwMeasureTree(line.get(), &screen, s);
        // The line holds the run x, the power, a run, the root and a last run. The power is
        // therefore the second child and the root the last but one, and in both the first run of
        // the first slot is wanted.
        auto *exponent = static_cast<CEqw5NodeText *>(line->firstChild->next->firstChild->firstChild);
        auto *index = static_cast<CEqw5NodeText *>(line->LastChild()->prev->firstChild->firstChild);
        // The two empty slots get different marks, 1 for the exponent and 2 for the root's first
        // slot, and each is as wide as its own glyph. Outside the edit view they have no mark and
        // take no width.
        EXPECT_EQ(exponent->mark, edit ? 1 : 0);
        EXPECT_EQ(index->mark, edit ? 2 : 0);
        EXPECT_EQ(exponent->width, edit ? TEqwMetrics(s).Width(u"\u25A3") : 0);
        EXPECT_EQ(index->width, edit ? TEqwMetrics(s).Width(u"\u25A1") : 0);
    }
}

TEST(EqwLayout, LimitDirectionMarks)
{
    struct Case {
        const char16_t *direction;
        bool edit;
        int mark;
    };
    // The last slot of a limit holds the direction. Read only, 1, 0 and -1 become marks 5, 7 and
    // 6, and the minus may be the hyphen or U+2212. In the edit view the mark stays 0.
    for (const Case c : {Case{u"1", false, 5}, Case{u"0", false, 7}, Case{u"-1", false, 6},
                         Case{u"\u22121", false, 6}, Case{u"1", true, 0}}) {
        Owned limit(NewEqwStructure(EqwKindLimit, 4));
        static_cast<CEqw5NodeText *>(limit->LastChild()->firstChild)->text.AppendText(c.direction);
        Cbitmap screen(8, 8);
        EqwMeasureTree(limit.get(), &screen, c.edit ? Editing() : Reading());
        EXPECT_EQ(static_cast<CEqw5NodeText *>(limit->LastChild()->firstChild)->mark, c.mark);
    }
}

// A note of one paragraph whose runs are the given words.
Owned WordsNote(int wrap, int level, std::initializer_list<const char16_t *> words)
{
    // All words start out in a single line. Breaking it into several is left to the measuring,
    // which is what the tests look at.
    auto *document = new CEqw5NodeDocument;
    document->wrapWidth = wrap;
    auto *paragraph = new CEqw5NodeParagraph;
    paragraph->listLevel = level;
    auto *line = new CEqw5NodeParagraphLine;
    for (const char16_t *w : words)
        line->AppendChild(NewEqwFormattedText(EqwDefaultNoteFormat(), 1, w));
    paragraph->AppendChild(line);
    document->AppendChild(paragraph);
    return Owned(document);
}

// Reads the lines of the first paragraph only, so it suits notes from WordsNote, which have just
// one.
std::vector<int> LineWidths(const CEqw5Node *document)
{
    std::vector<int> out;
    for (const CEqw5Node *l = document->firstChild->firstChild; l; l = l->next)
        out.push_back(l->width);
    return out;
}

TEST(EqwLayout, NoteParagraphWrapsAtItsIndentedWidth)
{
    TEqwTreeSettings s = Reading();
    s.mode = 2;
    Cbitmap screen(8, 8);
    Owned note = WordsNote(100, 2, {u"aaaa", u"bbbb", u"cccc", u"dddd", u"eeee", u"ffff", u"gggg"});
    EqwMeasureTree(note.get(), &screen, s);
    const CEqw5Node *paragraph = note->firstChild;
    // The paragraph must really have been broken, or the check of the next line's first word would
    // never run.
    ASSERT_GT(paragraph->ChildCount(), 1);
    for (const CEqw5Node *l = paragraph->firstChild; l; l = l->next) {
        // Level 2 indents by 32, which leaves 100 - 32 = 68 for the words of a line.
        EXPECT_EQ(l->x, 32);
        int sum = 0;
        for (const CEqw5Node *r = l->firstChild; r; r = r->next)
            sum += r->width;
        EXPECT_LE(sum, 68);
        // The next line's first word did not fit behind this line.
        if (l->next) {
            // The next word would need the gap behind the last run as well, so that gap counts
            // here but not in the line's own limit. With 50 used, a gap of 4 and a word of 16, the
            // sum of 70 exceeds 68 and the break is right. The cast holds because WordsNote puts
            // only formatted runs in a line.
            const int space = static_cast<const CEqw5NodeFormattedText *>(l->LastChild())->spaceAfter;
            EXPECT_GT(sum + space + l->next->firstChild->width, 68);
        }
    }
}

TEST(EqwLayout, ReadOnlyNotesSplitLongWordsEditableOnesDoNot)
{
    // The word has 36 letters and no place to break, so a width of 60 can be kept only by
    // splitting it.
    const char16_t *word = u"abcdefghijklmnopqrstuvwxyzabcdefghij";
    for (bool editable : {false, true}) {
        TEqwTreeSettings s = editable ? Editing() : Reading();
        s.mode = 2;
        Cbitmap screen(8, 8);
        Owned note = WordsNote(60, 0, {word});
        EqwMeasureTree(note.get(), &screen, s);
        const std::vector<int> widths = LineWidths(note.get());
        if (editable) {
            EXPECT_EQ(widths.size(), 1u);
            // In an editable note the word stays whole and sticks out past the wrap width.
            EXPECT_GT(widths[0], 60);
        } else {
            EXPECT_GT(widths.size(), 1u);
            for (int w : widths)
                EXPECT_LE(w, 60);
            std::u16string joined;
            for (const CEqw5Node *l = note->firstChild->firstChild; l; l = l->next)
                for (const CEqw5Node *r = l->firstChild; r; r = r->next)
                    joined += static_cast<const CEqw5NodeText *>(r)->text.Text();
            // The pieces joined again must give the word, so no letter is lost or doubled and no
            // hyphen is put in at a split.
            EXPECT_EQ(joined, std::u16string(word));
        }
    }
}

TEST(EqwLayout, WrapNarrowerThanOneCharacterKeepsOneCharacterPerLine)
{
    TEqwTreeSettings s = Reading();
    s.mode = 2;
    Cbitmap screen(8, 8);
    Owned note = WordsNote(40, 3, {u"abc"});  // 40 - 48 leaves no room at all
    EqwMeasureTree(note.get(), &screen, s);
    // Each line takes at least one character even without room for it, so the three letters give
    // three lines and the wrapping comes to an end.
    EXPECT_EQ(LineWidths(note.get()).size(), 3u);
}

TEST(EqwLayout, TreeLayoutPlacesTheCursorAndWidensTheRoot)
{
    TEqwTreeSettings s = Editing();
    s.entryMode = 0;
    CEqw5Tree tree(s, u"12+3");
    Cbitmap screen(8, 8);
    tree.Layout(&screen);
    const TEqwMetrics m(s);
    // The root is two wider than its text. The cursor behind the last character starts at the
    // text's width and is 1 wide, so it still lies inside the root.
    EXPECT_EQ(tree.GetWidth(), m.Width(u"12+3") + 2);
    EXPECT_EQ(tree.cursorX, m.Width(u"12+3"));
    EXPECT_EQ(tree.cursorWidth, 1);
    EXPECT_EQ(tree.cursorHeight, m.lineHeight);
    // The cursor's place is worked out by the layout, so the tree is laid out again before the
    // zeros are expected.
    tree.SetEditable(false);
    tree.Layout(&screen);
    EXPECT_EQ(tree.cursorWidth, 0);
    EXPECT_EQ(tree.cursorX, 0);
}

TEST(EqwLayout, DeepTreesAreMeasuredWithoutRecursion)
{
    Owned root(NewEqwLine());
    CEqw5Node *line = root.get();
    // Each abs goes into the innermost line so far, and its own line becomes the next one. The
    // nodes are linked by hand, which gives three times kEqwMaxDepth levels without the parser.
    for (int i = 0; i < 3 * kEqwMaxDepth; ++i) {
        CEqw5Node *abs = NewEqwStructure(EqwKindAbs, 1);
        line->AppendChild(abs);
        line = abs->firstChild;
    }
    Cbitmap screen(8, 8);
    EqwMeasureTree(root.get(), &screen, Reading());
    // Getting here means the measuring came through that depth. The tree is also destroyed at the
    // same depth when the test ends.
    EXPECT_GT(root->width, 0);
}

} // namespace
