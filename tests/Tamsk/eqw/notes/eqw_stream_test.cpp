// The structure stream, the structured text of a tree, the clipboard record
// of documents and the note record: exact units and bytes, round trips,
// and damaged input that must give no node.
#include "Tamsk/eqw/text/eqw_linear_text.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/notes/eqw_note_record.h"
#include "Tamsk/eqw/notes/eqw_stream.h"
#include "Tamsk/eqw/notes/eqw_structured_text.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/eqw/editing/eqw_tree_shape.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Owned = std::unique_ptr<CEqw5Node>;
using Units = std::vector<char16_t>;

// The units are taken by length and not up to a terminator, because zeros occur inside a stream.
// The check is not fatal since a function that returns a value cannot use a fatal assertion.
Units Stream(const CEqw5Node *node)
{
    TEqwString out;
    EXPECT_TRUE(WriteStructure(node, out));
    return Units(out.Text(), out.Text() + out.length);
}

// On request, end gets the offset where the reader stopped, so a test can tell whether the whole
// input was used.
Owned ReadNode(const Units &units, int *end = nullptr)
{
    TEqwReadPosition position{units.data(), static_cast<std::int32_t>(units.size()), 0};
    Owned node(EqwReadNode(&position));
    if (end)
        *end = position.offset;
    return node;
}

TEST(EqwStream, LineOfTextWritesItsUnits)
{
    Owned line(NewEqwLine(u"ab"));
    // Unit 1 opens the line and 2 the run, whose length follows as a low and a high unit. After
    // the two letters, a 0 closes the child list of the line.
    EXPECT_EQ(Stream(line.get()), (Units{1, 2, 2, 0, u'a', u'b', 0}));
}

TEST(EqwStream, BracketsAreTwoUnitsAndAnUnknownMarkGivesNoNode)
{
    Owned bracket(NewEqwBracket(EqwOpenParen));
    // A bracket is its kind and its mark. It has no child list, so no 0 follows.
    EXPECT_EQ(Stream(bracket.get()), (Units{6, u'('}));
    Owned back = ReadNode({6, u'('});
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<CEqw5NodeBracket *>(back.get())->type, EqwOpenParen);
    EXPECT_EQ(ReadNode({6, u'x'}), nullptr);
}

TEST(EqwStream, PictureUnitsAndReadBack)
{
    // The bitmap is handed over to the picture node and is not freed here.
    auto *image = new Cbitmap(2, 1);
    image->Row(0)[0] = 0x0000;
    image->Row(0)[1] = ThemeColour(kThemeBackground);
    Owned picture(NewEqwBitmapNode(image, u"p"));
    const Units units = Stream(picture.get());
    // After the kind come width 2 and height 1, low unit first. The pixel 0x0000 is written as @
    // and the background colour as a dot, with a 10 before and after the row. The text "p" follows
    // behind its length.
    EXPECT_EQ(units, (Units{20, 2, 0, 1, 0, 10, u'@', u'.', 10, 1, 0, u'p'}));
    Owned back = ReadNode(units);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Stream(back.get()), units);
    // A row without its line end, or rows past the end, give no node.
    EXPECT_EQ(ReadNode({20, 2, 0, 1, 0, 10, u'@', u'.', u'.', 1, 0, u'p'}), nullptr);
    // The two height units join to 0x7FFFFFFF rows, while the input holds a single pixel.
    EXPECT_EQ(ReadNode({20, 2, 0, 0xFFFF, 0x7FFF, 10, u'@'}), nullptr);
}

TEST(EqwStream, StructuresRoundTrip)
{
    TEqwTreeSettings s = EqwEditingWindowSettings();
    // Entry mode 0 turns the text into structures. With mode 1 the text 1/2 would stay a plain run
    // and test little of the stream.
    s.entryMode = 0;
    for (const char16_t *text : {u"1/2+x^2", u"\u221A(2)*ABS(x)", u"[[1,2],[3,4]]", u"[1,2,3]",
                                 u"\u222B(x,x,0,1)", u"limit(1/x,x,0)", u"PIECEWISE(x>0,x,-x)", u"\"s\"+5_m",
                                 u"(a+b)*{1,2}"}) {
        CEqw5Tree tree(s, text);
        const Units units = Stream(tree.root);
        int end = 0;
        Owned back = ReadNode(units, &end);
        ASSERT_NE(back, nullptr);
        // The reader must stop exactly behind the node, with no unit left over.
        EXPECT_EQ(end, static_cast<int>(units.size()));
        EXPECT_EQ(Shape(back.get()), Shape(tree.root));
        EXPECT_EQ(LinearText(back.get()), LinearText(tree.root));
    }
}

TEST(EqwStream, LimitWithThreeChildrenGetsItsDirectionSlot)
{
    // limit{line x}{line y}{line z}
    const Units units{19, 1, 2, 1, 0, u'x', 0, 1, 2, 1, 0, u'y', 0, 1, 2, 1, 0, u'z', 0, 0};
    Owned limit = ReadNode(units);
    ASSERT_NE(limit, nullptr);
    // The stream holds three slots, and the reader adds an empty line as the fourth, so a limit
    // read back has the same number of slots as one built here.
    ASSERT_EQ(limit->ChildCount(), 4);
    EXPECT_EQ(limit->LastChild()->GetKind(), EqwKindLine);
    EXPECT_TRUE(limit->LastChild()->IsEmptyText());
}

TEST(EqwStream, DamagedStreamsGiveNoNode)
{
    // Lengths are two units joined to a signed 32-bit number, so 0xFFFF twice is -1. A length of 5
    // with one letter behind it runs past the end. The matrix with missing cells declares 2 by 1
    // and brings one cell.
    const struct {
        const char *name;
        Units units;
    } cases[] = {
        {"text past the end", {2, 5, 0, u'a'}},
        {"negative text length", {2, 0xFFFF, 0xFFFF}},
        {"fraction with one slot", {9, 1, 2, 0, 0, 0, 0}},
        {"fraction slot that is not a line", {9, 2, 0, 0, 2, 0, 0, 0}},
        {"kind past the table", {28}},
        {"child list without its end", {1, 2, 1, 0, u'a'}},
        {"matrix with missing cells", {16, u'R', 2, 0, 1, 0, 1, 2, 0, 0, 0, 0}},
        {"matrix larger than allowed", {16, u'R', 0xFFFF, 0x7FFF, 0xFFFF, 0x7FFF, 0}},
        {"document holding a line", {21, 0, 0, 1, 0, 0}},
        {"control outside a matrix", {1, 17, u'R', 0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadNode(c.units), nullptr) << c.name;
    // A 0 unit or the end consume nothing.
    const Units zero{0, 1};
    int end = -1;
    EXPECT_EQ(ReadNode(zero, &end), nullptr);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(ReadNode({}), nullptr);
}

TEST(EqwStream, NestingPastTheLimitGivesNoNode)
{
    Units units;
    // Each round opens a node of kind 14 and a line inside it, two levels at a time.
    for (int i = 0; i < kEqwMaxDepth + 2; ++i)
        units.insert(units.end(), {14, 1});
    units.insert(units.end(), {2, 0, 0});
    // One closing 0 for each of the opened nodes makes the stream complete, so its depth is the
    // one reason left to refuse it.
    units.insert(units.end(), static_cast<std::size_t>(2 * (kEqwMaxDepth + 2)), 0);
    EXPECT_EQ(ReadNode(units), nullptr);
}

TEST(EqwStream, EscapingAndUnescaping)
{
    // Units below 32 become a backslash and one base-32 digit, 0 to 9 and then a to v, so 31 is
    // written as v. A backslash is doubled.
    const char16_t units[] = {1, 92, u'a', 31};
    TEqwString escaped;
    ASSERT_TRUE(EqwEscapeText(units, 4, escaped));
    EXPECT_EQ(std::u16string(escaped.Text()), u"\\1\\\\a\\v");
    // The digit a gives back unit 10. The letter z is past the last digit and a backslash at the
    // end has none, and both turn into a question mark.
    const struct {
        const char16_t *text;
        std::u16string units;
    } cases[] = {{u"\\z", u"?"}, {u"\\\\", u"\\"}, {u"\\a", std::u16string(1, char16_t(10))}, {u"x\\", u"x?"}};
    for (const auto &c : cases) {
        TEqwString out;
        ASSERT_TRUE(EqwUnescapeText(c.text, static_cast<int>(std::u16string(c.text).size()), out));
        EXPECT_EQ(std::u16string(out.Text(), static_cast<std::size_t>(out.length)), c.units);
    }
}

// Takes over a text made with new[], frees it and returns a copy. A null becomes a visible text,
// so a comparison fails with a message instead of reading through null.
std::u16string Owns(char16_t *text)
{
    std::u16string out = text ? text : u"(null)";
    delete[] text;
    return out;
}

TEST(EqwStructuredText, RoundTripKeepsSettingsContentAndCursor)
{
    TEqwTreeSettings s = EqwEditingWindowSettings();
    s.entryMode = 0;
    s.alignment = 13;
    s.fontSize = 2;
    CEqw5Tree tree(s, u"1/2+3");
    std::unique_ptr<char16_t[]> text(EqwGetStructuredText(tree));
    ASSERT_NE(text, nullptr);
    // The d is the alignment 13 as one base-32 digit. The two digits before it hold the entry mode
    // and the effective entry mode.
    EXPECT_EQ(std::u16string(text.get()).substr(0, 7), u"CSWE22d");
    std::unique_ptr<CEqw5Tree> back(EqwTreeFromStructuredText(text.get()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->settings.alignment, 13);
    EXPECT_EQ(back->settings.fontSize, 2);
    EXPECT_EQ(Shape(back->root), Shape(tree.root));
    // The two trees have different nodes, so the cursors are compared by the length of their run
    // and by their offset.
    EXPECT_EQ(back->cursor.node->text.length, tree.cursor.node->text.length);
    EXPECT_EQ(back->cursor.offset, tree.cursor.offset);
    // Writing the tree once more must give the same text, which also covers what the checks above
    // do not name.
    EXPECT_EQ(Owns(EqwGetStructuredText(*back)), std::u16string(text.get()));
}

TEST(EqwStructuredText, MalformedTextsGiveNoTree)
{
    TEqwTreeSettings s = EqwEditingWindowSettings();
    s.entryMode = 0;
    CEqw5Tree tree(s, u"1/2");
    std::u16string good = Owns(EqwGetStructuredText(tree));
    // The cursor path: 1 level (the root's last child), offset 0. Point it at
    // the fraction (index 1) instead: no tree.
    const std::u16string tail = u"\\1\\0\\2\\0\\0\\0";
    // The cursor path is the end of the text: 1 level, child 2, offset 0, each number as a low and
    // a high unit. This check ensures that the replacements below hit the path and nothing else.
    ASSERT_EQ(good.substr(good.size() - tail.size()), tail);
    std::u16string toFraction = good.substr(0, good.size() - tail.size()) + u"\\1\\0\\1\\0\\0\\0";
    EXPECT_EQ(EqwTreeFromStructuredText(toFraction.c_str()), nullptr);
    // The path still leads to the last run, which is empty, so offset 5 lies past its text.
    std::u16string pastText = good.substr(0, good.size() - tail.size()) + u"\\1\\0\\2\\0\\5\\0";
    EXPECT_EQ(EqwTreeFromStructuredText(pastText.c_str()), nullptr);
    for (const char16_t *bad : {u"", u"X", u"CSWE2", u"CSWEZ2d\\0\\0", u"CSWE2X0\\0\\0\\1\\0"}) {
        EXPECT_EQ(EqwTreeFromStructuredText(bad), nullptr);
    }
    EXPECT_EQ(EqwTreeFromStructuredText(nullptr), nullptr);
    // The unchanged text must still read, which shows that the refusals above come from the
    // changes made to it.
    std::unique_ptr<CEqw5Tree> ok(EqwTreeFromStructuredText(good.c_str()));
    EXPECT_NE(ok, nullptr);
}

TEST(EqwStructuredText, ChangedEffectiveEntryModeRebuildsTheContent)
{
    TEqwTreeSettings s = EqwEditingWindowSettings();
    s.entryMode = 1;
    CEqw5Tree tree(s, u"1/2");
    EXPECT_EQ(Shape(tree.root), "1/2");
    std::u16string text = Owns(EqwGetStructuredText(tree));
    // Written with entry mode 1 ("1"), effective "1"; now claim effective "2".
    ASSERT_EQ(text.substr(4, 2), u"11");
    text[5] = u'2';
    std::unique_ptr<CEqw5Tree> back(EqwTreeFromStructuredText(text.c_str()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Shape(back->root), "1/2");  // still linear: its own mode is 1
    // Now the mode of the tree and the recorded effective mode differ the other way round. The
    // content was written as linear text, so it is built again from that text and becomes a
    // fraction.
    text[4] = u'2';
    text[5] = u'1';
    back.reset(EqwTreeFromStructuredText(text.c_str()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Shape(back->root), "frac{1}{2}");
}

TEST(EqwTree, EntryModeOneToZeroRebuildsAsAFraction)
{
    TEqwTreeSettings s = EqwEditingWindowSettings();
    s.entryMode = 1;
    CEqw5Tree tree(s, u"1/2");
    EXPECT_EQ(Shape(tree.root), "1/2");
    tree.SetEntryMode(0);
    EXPECT_EQ(Shape(tree.root), "frac{1}{2}");
    // With no content there is nothing to rebuild, and the root must stay the same node.
    CEqw5Tree empty(s, u"");
    const CEqw5Node *before = empty.root;
    empty.SetEntryMode(0);
    EXPECT_EQ(empty.root, before);
}

TEST(EqwTree, InsertNodeSplitsTheCursorRun)
{
    TEqwTreeSettings s = EqwEditingWindowSettings();
    s.entryMode = 0;
    CEqw5Tree tree(s, u"ab");
    tree.cursor.Set(tree.cursor.node, 1);
    // The run is split at the cursor, and the cursor goes on behind the new node, in front of "b".
    // The text inserted next lands there, and offset 2 is the end of "xy".
    tree.InsertNode(NewEqwStructure(EqwKindAbs, 1));
    EXPECT_EQ(Shape(tree.root), "aabs{}b");
    tree.InsertNode(NewEqwText(u"xy"));
    EXPECT_EQ(Shape(tree.root), "aabs{}xyb");
    EXPECT_EQ(tree.cursor.offset, 2);
}

// A document of the given paragraphs, each one run.
CEqw5Node *Document(std::initializer_list<const char16_t *> paragraphs)
{
    auto *document = new CEqw5NodeDocument;
    for (const char16_t *text : paragraphs) {
        auto *paragraph = new CEqw5NodeParagraph;
        auto *line = new CEqw5NodeParagraphLine;
        line->AppendChild(NewEqwFormattedText(EqwDefaultNoteFormat(), 0, text));
        paragraph->AppendChild(line);
        document->AppendChild(paragraph);
    }
    return document;
}

// Brackets mark the paragraphs, while lines and runs are joined without a sign. The units are cut
// down to char, so the texts must be plain ASCII.
std::string NoteText(const CEqw5Tree &tree)
{
    std::string out;
    for (const CEqw5Node *p = tree.root->firstChild; p; p = p->next) {
        out += "[";
        for (const CEqw5Node *l = p->firstChild; l; l = l->next)
            for (const CEqw5Node *r = l->firstChild; r; r = r->next)
                for (const char16_t *c = static_cast<const CEqw5NodeText *>(r)->text.Text(); *c; ++c)
                    out += static_cast<char>(*c);
        out += "]";
    }
    return out;
}

TEST(EqwClipboard, StructuredRecordIsInsertedOnlyWhenItEndsAtItsTerminator)
{
    TEqwTreeSettings s = EqwEditingWindowSettings();
    // Mode 2 makes the tree a document of paragraphs, the kind of tree that takes the record.
    s.mode = 2;
    CEqw5Tree tree(s, u"abcd");
    tree.cursor.Set(tree.cursor.node, 2);
    Owned copied(Document({u"X", u"Y"}));
    const Units stream = Stream(copied.get());
    std::uint8_t *record = nullptr;
    std::size_t size = 0;
    ASSERT_TRUE(EqwMakeClipboardRecord(u"X\nY", stream.data(), static_cast<int>(stream.size()), &record, &size));
    // A header of 12 bytes is followed by the text "X\nY" with its terminator, 4 units, and by the
    // stream with a terminator of its own.
    EXPECT_EQ(size, 12 + 2 * (4 + stream.size() + 1));
    // A byte count past the record, a truncated record and another kind are refused.
    std::vector<std::uint8_t> bytes(record, record + size);
    std::free(record);
    auto bad = bytes;
    bad[8] += 2;
    EXPECT_FALSE(EqwInsertClipboardRecord(tree, bad.data(), bad.size()));
    EXPECT_FALSE(EqwInsertClipboardRecord(tree, bytes.data(), bytes.size() - 2));
    bad = bytes;
    bad[0] = 2;
    EXPECT_FALSE(EqwInsertClipboardRecord(tree, bad.data(), bad.size()));
    // A stream with something after the node is refused.
    Units longer = stream;
    // The record is well formed this time, but the extra unit stands between the end of the node
    // and the terminator.
    longer.push_back(2);
    std::uint8_t *extra = nullptr;
    std::size_t extraSize = 0;
    ASSERT_TRUE(EqwMakeClipboardRecord(u"X", longer.data(), static_cast<int>(longer.size()), &extra, &extraSize));
    EXPECT_FALSE(EqwInsertClipboardRecord(tree, extra, extraSize));
    std::free(extra);
    // None of the refused records may have touched the note, so this is checked before the good
    // one goes in.
    EXPECT_EQ(NoteText(tree), "[abcd]");
    ASSERT_TRUE(EqwInsertClipboardRecord(tree, bytes.data(), bytes.size()));
    // The first paragraph joins the text before the cursor and the last one the text behind it, so
    // "ab" gets X and "cd" follows Y.
    EXPECT_EQ(NoteText(tree), "[abX][Ycd]");
    // Only in the edit view of a document.
    TEqwTreeSettings expression = EqwEditingWindowSettings();
    expression.entryMode = 0;
    CEqw5Tree other(expression, u"1");
    EXPECT_FALSE(EqwInsertClipboardRecord(other, bytes.data(), bytes.size()));
}

TEST(EqwNoteRecord, HeaderViewValuesAndText)
{
    std::size_t size = 0;
    std::uint8_t *record = EqwMakeNoteRecord(u"ab", 0x1234, 7, &size);
    ASSERT_NE(record, nullptr);
    // A header of 16 bytes plus two units of 2 bytes makes 20.
    EXPECT_EQ(size, 20u);
    EXPECT_EQ(EqwNoteRecordSize(2), 20u);
    // The terminator is there but not counted in the size, hence the two bytes read past it.
    const std::vector<std::uint8_t> bytes(record, record + size + 2);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0x34, 0x12, 7, 0, 2, 0, 0, 0, 'a', 0, 'b', 0,
                                                0, 0}));
    std::uint16_t v1 = 0, v2 = 0;
    EXPECT_TRUE(EqwReadNoteView(record, size, &v1, &v2));
    EXPECT_EQ(v1, 0x1234);
    EXPECT_EQ(v2, 7);
    // One byte less than the header must be refused, even though both values lie before that
    // point.
    EXPECT_FALSE(EqwReadNoteView(record, 15, &v1, &v2));
    std::free(record);
}

TEST(EqwNoteRecord, NoteDataKeepsBothTextsAndIsCheckedAgainstItsSize)
{
    TEqwEditState s;
    s.settings = EqwEditingWindowSettings();
    s.settings.mode = 2;
    CEqw5Tree tree(s.settings, u"note");
    TNoteData data;
    ASSERT_TRUE(EqwUpdateNoteData(data, tree));
    EXPECT_EQ(data.changed, 1);
    // The flag is cleared by hand, since the second update with the same content has to leave it
    // as it is.
    data.changed = 0;
    ASSERT_TRUE(EqwUpdateNoteData(data, tree));
    EXPECT_EQ(data.changed, 0);  // unchanged note
    std::unique_ptr<CEqw5Tree> back(EqwTreeFromNoteData(&data, s));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Owns(back->GetText()), u"note");
    EXPECT_EQ(back->root->GetKind(), EqwKindDocument);
    // The first terminator past the stored size: no texts at all.
    TNoteData cut;
    // The texts are borrowed from data and must not be freed through cut. The single release is at
    // the end of the test, after the last use.
    cut.texts = data.texts;
    cut.size = 6;  // "not" without its terminator
    const char16_t *linear, *structured;
    int ln, sn;
    EXPECT_FALSE(EqwSplitNoteData(cut, &linear, &ln, &structured, &sn));
    // Unreadable note data still gives a tree, an empty one, and not null.
    std::unique_ptr<CEqw5Tree> empty(EqwTreeFromNoteData(&cut, s));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->IsEmpty());
    // Only the linear text: the tree is made from it.
    cut.size = 10;
    std::unique_ptr<CEqw5Tree> linearOnly(EqwTreeFromNoteData(&cut, s));
    ASSERT_NE(linearOnly, nullptr);
    EXPECT_EQ(Owns(linearOnly->GetText()), u"note");
    std::free(data.texts);
}

} // namespace
