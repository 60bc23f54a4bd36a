// Styling a note through its selection: the common style of a stretch,
// runs split where a style starts or stops inside them, the word at the
// cursor styled whole, and nothing split when nothing changes.
#include "Tamsk/eqw/editing/eqw_selection.h"
#include "Tamsk/eqw/notes/eqw_style.h"
#include "tests/Tamsk/eqw/editing/eqw_edit_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace eqw_test;

// A single bit of the style word. The size code that a later test writes fills bits 15 to 17, so
// setting one leaves the other alone.
constexpr std::uint32_t kBold = 1u << 10;

std::unique_ptr<CEqw5Tree> NoteOf(const char16_t *text)
{
    auto note = std::make_unique<CEqw5Tree>(Note(), text);
    note->Layout(&Screen());
    return note;
}

// The anchor is taken from wherever the cursor stands, so the start has to be set first. The
// cursor ends up at the second place, and the offset checks after styling rely on that.
void Select(CEqw5Tree &tree, CEqw5NodeText *a, int ao, CEqw5NodeText *b, int bo)
{
    tree.cursor.Set(a, ao);
    tree.SetSelectionAnchor();
    tree.cursor.Set(b, bo);
    tree.ExtendSelection();
}

std::u16string SelectedText(const CEqw5Tree &tree)
{
    char16_t *text = tree.GetSelectionText();
    std::u16string out = text ? text : u"<none>";
    delete[] text;
    return out;
}

// The runs of the note with a "*" after each bold one.
std::u16string RunsOf(const CEqw5Tree &tree)
{
    std::u16string out;
    for (CEqw5NodeText *t : Runs(tree.root)) {
        const auto *run = static_cast<const CEqw5NodeFormattedText *>(t);
        // The space after a word is kept in spaceAfter and not in the run's text, so it is shown
        // as "_": "one " reads "[one_]", and a bold run with a space would read "*_".
        out += u"[" + RunText(t) + ((run->format.style & kBold) ? u"*" : u"") + (run->spaceAfter > 0 ? u"_" : u"") +
               u"]";
    }
    return out;
}

TEST(EqwStyle, DescribingTwoRunsThatDifferInTextColour)
{
    auto note = NoteOf(u"ab cd");
    auto *cd = static_cast<CEqw5NodeFormattedText *>(RunWith(note->root, u"cd"));
    cd->format.useSystemTextColour = 0;
    cd->format.colours = 0x7C00;
    Select(*note, RunWith(note->root, u"ab"), 0, cd, 2);
    const TEqwEditState state = note->selection->actual->DescribeStyle();
    // Bits stay in the mask where both runs agree. Only the text colour differs, so 0x10000 drops
    // out and 0x6FF00 is left.
    EXPECT_EQ(state.mask, 0x7FF00u & ~0x10000u);
    EXPECT_EQ(state.format.colours & 0xFFFFu, 0x7C00u);  // the end run's
    // Line and matrix selections describe no style.
    auto line = std::make_unique<CEqw5Tree>(Expression(), u"abc");
    Select(*line, line->cursor.node, 0, line->cursor.node, 2);
    EXPECT_EQ(line->selection->actual->DescribeStyle().mask, 0u);
}

TEST(EqwStyle, BoldInTheMiddleOfARunSplitsItInThree)
{
    auto note = NoteOf(u"abcdefg");
    CEqw5NodeText *run = RunWith(note->root, u"abcdefg");
    Select(*note, run, 2, run, 5);
    ASSERT_EQ(SelectedText(*note), u"cde");
    TEqwFormat bold = EqwDefaultNoteFormat();
    bold.style |= kBold;
    note->ApplyStyle(bold, EqwStateBold);
    EXPECT_EQ(RunsOf(*note), u"[ab][cde*][fg]");
    EXPECT_EQ(SelectedText(*note), u"cde");
    EXPECT_EQ(TextOf(*note), u"abcdefg");
    // The offset counts from the start of the note. No run is five characters long after the
    // split, yet the cursor still stands behind "cde".
    EXPECT_EQ(note->GetCursorOffset(), 5);
    // The same style again splits nothing.
    note->ApplyStyle(bold, EqwStateBold);
    EXPECT_EQ(RunsOf(*note), u"[ab][cde*][fg]");
    // Taking it off joins the runs again.
    note->ApplyStyle(EqwDefaultNoteFormat(), EqwStateBold);
    EXPECT_EQ(RunsOf(*note), u"[abcdefg]");
}

TEST(EqwStyle, WithoutASelectionTheWordAtTheCursorIsStyled)
{
    auto note = NoteOf(u"one two three");
    // "two" made of two runs of one word: bold on "tw".
    CEqw5NodeText *two = RunWith(note->root, u"two");
    Select(*note, two, 0, two, 2);
    TEqwFormat bold = EqwDefaultNoteFormat();
    bold.style |= kBold;
    note->ApplyStyle(bold, EqwStateBold);
    // With the selection still there, the next style would go to "tw" alone.
    note->ClearSelection();
    ASSERT_EQ(RunsOf(*note), u"[one_][tw*][o_][three]");
    // The cursor stands in the second piece, so styling the word has to reach back over the run
    // boundary to "tw".
    note->cursor.Set(RunWith(note->root, u"o"), 1);
    TEqwFormat size = EqwDefaultNoteFormat();
    size.useSystemSize = 0;
    size.style = (size.style & ~(7u << 15)) | (5u << 15);
    note->ApplyStyle(size, EqwStateSize);
    for (CEqw5NodeText *t : Runs(note->root)) {
        const auto *run = static_cast<const CEqw5NodeFormattedText *>(t);
        // If setting the size also reset bold, the two pieces could join into "two", which matches
        // neither name and so fails the check below.
        const bool inWord = RunText(t) == u"tw" || RunText(t) == u"o";
        EXPECT_EQ(run->format.useSystemSize == 0, inWord) << std::string(RunText(t).begin(), RunText(t).end());
    }
}

TEST(EqwStyle, RunRulesAndBullets)
{
    TEqwFormat a = EqwDefaultNoteFormat(), b = EqwDefaultNoteFormat();
    // Only the flag differs here; the size bits of a and b are equal.
    b.useSystemSize = 0;
    EXPECT_TRUE(EqwStyleDiffers(a, b, EqwStateSize));  // default size against a set one
    EXPECT_FALSE(EqwStyleDiffers(a, b, EqwStateBold));
    b.script = 2;
    EXPECT_TRUE(EqwStyleDiffers(a, b, EqwStateScript));
    struct Case {
        int level;
        const char16_t *glyph;
    } cases[] = {{0, u"\u2717"}, {1, u"\u25CF"}, {2, u"\u25CB"}, {3, u"\u25B7"}, {4, nullptr}};
    for (const Case &c : cases) {
        const char16_t *glyph = EqwBulletGlyph(c.level);
        // The expected null is compared as a pointer because a std::u16string can't be built from
        // it.
        if (!c.glyph) {
            EXPECT_EQ(glyph, nullptr);
        } else {
            EXPECT_EQ(std::u16string(glyph), c.glyph);
        }
    }
}

TEST(EqwStyle, ParagraphAttributesOfEveryCoveredParagraph)
{
    auto note = NoteOf(u"a\nb\nc");
    // The selection ends in the second paragraph, so "c" is the control: its level and alignment
    // must stay 0.
    Select(*note, RunWith(note->root, u"a"), 0, RunWith(note->root, u"b"), 1);
    note->selection->actual->SetParagraphAttributes(2, 1, EqwStateListLevel | EqwStateParagraphAlignment);
    std::vector<int> levels, alignments;
    for (CEqw5Node *p = note->root->firstChild; p; p = p->next) {
        levels.push_back(static_cast<CEqw5NodeParagraph *>(p)->listLevel);
        alignments.push_back(static_cast<CEqw5NodeParagraph *>(p)->alignment);
    }
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0], 2);
    EXPECT_EQ(levels[1], 2);
    EXPECT_EQ(levels[2], 0);
    EXPECT_EQ(alignments[1], 1);
    EXPECT_EQ(alignments[2], 0);
}

} // namespace
