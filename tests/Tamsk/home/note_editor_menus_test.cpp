// The note form's Format, Style and Insert choosers: each font size, colour
// and alignment applied through the menus to a selection and to the word at
// the cursor, the current value marked when a sub-list opens (the nearest
// swatch for a colour), the style toggles, the formula, the keys blanked by
// an exam, and the formats kept across saving and a restart.
#include "Tamsk/eqw/notes/eqw_note_menus.h"
#include "Tamsk/eqw/notes/eqw_note_record.h"
#include "Tamsk/eqw/notes/eqw_style.h"
#include "Tamsk/home/notes/note_catalog.h"
#include "Tamsk/home/notes/note_editor.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "tests/Tamsk/eqw/editing/eqw_edit_support.h"
#include "tests/Tamsk/home/catalog_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using namespace menus_test;

namespace {

constexpr int kFormatKey = 0, kStyleKey = 1, kInsertKey = 5;
constexpr std::uint32_t kSizeBits = 7u << 15;

class NoteMenus : public CatalogTest {
protected:
    void TearDown() override
    {
        CloseForms();
        system->SetView(nullptr);
        CatalogTest::TearDown();
    }
    // A new note holding text, open in the editor, the cursor at the end.
    void OpenNote(const char16_t *name, const std::u16string &text)
    {
        ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewNotes)));
        notes::NewNote();
        Answer(name);
        RunPending();
        ASSERT_NE(notes::NoteEditor(), nullptr);
        TEvent typed;
        typed.type = kEventText;
        typed.text = text.c_str();
        Editor()->OnText(&typed);
    }
    // The editor's tree of note `name` as a newly started system reads it
    // from its file; null when it has no such note.
    std::unique_ptr<CEqw5Tree> TreeReadByARestartedSystem(const char16_t *name)
    {
        std::unique_ptr<CSystem> next = NewSystem();
        SelectSystem(next.get());
        next->Start(false);
        std::unique_ptr<CEqw5Tree> tree;
        const int i = next->FindNoteIndex(name);
        if (const TNote *note = i >= 0 ? next->GetNote(i) : nullptr) {
            TNoteData data;
            data.size = note->size;
            data.texts = note->text;
            TEqwEditState state;
            state.settings = EqwEditingWindowSettings();
            state.settings.mode = 2;
            state.settings.editable = 1;
            tree.reset(EqwTreeFromNoteData(&data, state));
        }
        SelectSystem(system.get());
        next.reset();
        SelectSystem(system.get());
        return tree;
    }
    static notes::CNoteEditor *Editor() { return notes::NoteEditor(); }
    static CEqw5Tree &Tree() { return *Editor()->tree; }
    static void Press(int key) { SystemMenu()->PressKey(key); }
    static void Select(int from, int to)
    {
        Tree().ClearSelection();
        ASSERT_TRUE(Tree().SetCursorOffset(from));
        Tree().SetSelectionAnchor();
        ASSERT_TRUE(Tree().SetCursorOffset(to));
        Tree().ExtendSelection();
    }
    static void CursorAt(int offset)
    {
        Tree().ClearSelection();
        ASSERT_TRUE(Tree().SetCursorOffset(offset));
    }
    // The letters of the runs whose format passes (spaces are not in runs).
    static std::u16string LettersWhere(const CEqw5Tree &tree, const std::function<bool(const TEqwFormat &)> &test)
    {
        std::u16string out;
        for (CEqw5NodeText *t : eqw_test::Runs(tree.root))
            if (t->GetKind() == EqwKindFormattedText && test(static_cast<CEqw5NodeFormattedText *>(t)->format))
                out += eqw_test::RunText(t);
        return out;
    }
    static std::u16string LettersWhere(const std::function<bool(const TEqwFormat &)> &test)
    {
        return LettersWhere(Tree(), test);
    }
    // Opens a key's chooser, then the sub-list of that row when given.
    static CChoose2 *Open(int key, const char16_t *subList = nullptr)
    {
        Press(key);
        if (subList && !Choose(subList))
            return nullptr;
        return Focused();
    }
};

const char16_t *const kSizes[] = {u"8 px", u"10 px", u"12 px", u"14 px", u"16 px", u"18 px", u"20 px", u"22 px"};

TEST_F(NoteMenus, TheKeysOpenTheirChoosers)
{
    OpenNote(u"Rows", u"text");
    ASSERT_NE(Open(kFormatKey), nullptr);
    EXPECT_EQ(Rows(), u"Font Size,Background Color,Foreground Color,Align");
    ASSERT_TRUE(Choose(u"Font Size"));
    EXPECT_EQ(Rows(), u"8 px,10 px,12 px,14 px,16 px,18 px,20 px,22 px");
    Focused()->CloseWithParents();
    ASSERT_NE(Open(kStyleKey), nullptr);
    EXPECT_EQ(Rows(), u"B,I,U,ABC,A\u00B2,A\u2082");
    Focused()->CloseWithParents();
    ASSERT_NE(Open(kInsertKey), nullptr);
    EXPECT_EQ(Rows(), u"Formula");
    Focused()->CloseWithParents();
    EXPECT_EQ(Focused(), nullptr);
}

// Every size on the selected letters "ne tw", then on the word at the
// cursor; the sub-list then opens on that size.
TEST_F(NoteMenus, EachFontSizeOnASelectionAndOnTheWordAtTheCursor)
{
    OpenNote(u"Sizes", u"one two three");
    for (int size = 0; size < 8; ++size) {
        SCOPED_TRACE(size);
        const auto sized = [size](const TEqwFormat &f) {
            return !f.useSystemSize && (f.style & kSizeBits) == std::uint32_t(size) << 15;
        };
        Select(1, 6);
        ASSERT_NE(Open(kFormatKey, u"Font Size"), nullptr);
        ASSERT_TRUE(Choose(kSizes[size]));
        EXPECT_EQ(Focused(), nullptr);
        EXPECT_EQ(LettersWhere(sized), u"netw");
        EXPECT_EQ(LettersWhere([](const TEqwFormat &f) { return f.useSystemSize != 0; }),
                  size == 0 ? u"oothree" : u"oo");

        CursorAt(10);  // inside "three"
        ASSERT_NE(Open(kFormatKey, u"Font Size"), nullptr);
        ASSERT_TRUE(Choose(kSizes[size]));
        EXPECT_EQ(LettersWhere(sized), u"netwthree");
        ASSERT_NE(Open(kFormatKey, u"Font Size"), nullptr);
        EXPECT_EQ(Focused()->Selection(), size);
        Focused()->CloseWithParents();
    }
    EXPECT_EQ(eqw_test::TextOf(Tree()), u"one two three");
}

TEST_F(NoteMenus, TheCurrentColourIsShownAsTheNearestSwatch)
{
    struct Case {
        std::uint16_t colour;
        int swatch;
    } cases[] = {
        {0x7C00, 5},   // exactly a swatch
        {0x7BDE, 1},   // almost white
        {0x0008, 17},  // as near black (0) as 0x0010 (17): the later wins
        {0x0211, 16},  // next to 0x0210
        {0x4212, 3},   // next to 0x4210
    };
    for (const Case &c : cases)
        EXPECT_EQ(EqwNearestNoteSwatch(c.colour), c.swatch) << std::hex << c.colour;

    OpenNote(u"Colours", u"one two");
    for (bool background : {false, true}) {
        const char16_t *list = background ? u"Background Color" : u"Foreground Color";
        for (const Case &c : cases) {
            SCOPED_TRACE(c.swatch);
            TEqwFormat format = EqwDefaultNoteFormat();
            format.useSystemBackground = format.useSystemTextColour = 0;
            format.colours = std::uint32_t(c.colour) | std::uint32_t(c.colour) << 16;
            CursorAt(1);
            Tree().ApplyStyle(format, background ? EqwStateBackColour : EqwStateTextColour);
            ASSERT_NE(Open(kFormatKey, list), nullptr);
            EXPECT_EQ(Focused()->Selection(), c.swatch);
            Focused()->CloseWithParents();
        }
    }
}

// Each swatch given as text and background colour, on the selection and on
// the word at the cursor; the other colour and the other word stay.
TEST_F(NoteMenus, ChoosingASwatchColoursTheSelectionOrTheWord)
{
    OpenNote(u"Swatches", u"one two");
    for (int swatch = 0; swatch < EqwNoteSwatchCount; ++swatch) {
        SCOPED_TRACE(swatch);
        const std::uint16_t colour = EqwNoteSwatches[swatch];
        Select(0, 2);
        ASSERT_NE(Open(kFormatKey, u"Foreground Color"), nullptr);
        ASSERT_TRUE(Focused()->ChooseRow(swatch));
        EXPECT_EQ(LettersWhere([&](const TEqwFormat &f) {
                      return !f.useSystemTextColour && (f.colours & 0xFFFF) == colour && f.useSystemBackground;
                  }),
                  u"on");
        CursorAt(5);
        ASSERT_NE(Open(kFormatKey, u"Background Color"), nullptr);
        ASSERT_TRUE(Focused()->ChooseRow(swatch));
        EXPECT_EQ(LettersWhere([&](const TEqwFormat &f) {
                      return !f.useSystemBackground && (f.colours >> 16) == colour && f.useSystemTextColour;
                  }),
                  u"two");
        EXPECT_EQ(LettersWhere([](const TEqwFormat &f) { return f.useSystemTextColour && f.useSystemBackground; }),
                  u"e");
    }
}

TEST_F(NoteMenus, AlignmentSetsTheParagraphsOfTheSelectionOrOfTheCursor)
{
    OpenNote(u"Align", u"first\nsecond\nthird");
    const auto alignments = [] {
        std::string out;
        for (CEqw5Node *n : eqw_test::Nodes(Tree().root))
            if (n->GetKind() == EqwKindParagraph)
                out += char('0' + static_cast<CEqw5NodeParagraph *>(n)->alignment);
        return out;
    };
    ASSERT_EQ(alignments(), "000");
    struct Case {
        const char16_t *row;
        int from, to;  // to < 0: no selection
        const char *expected;
    } cases[] = {
        {u"Center", 8, -1, "010"},
        {u"Right", 2, 9, "220"},
        {u"Left", 8, 15, "200"},
        {u"Right", 15, -1, "202"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.to < 0)
            CursorAt(c.from);
        else
            Select(c.from, c.to);
        ASSERT_NE(Open(kFormatKey, u"Align"), nullptr);
        ASSERT_TRUE(Choose(c.row));
        EXPECT_EQ(alignments(), c.expected);
    }
    CursorAt(2);
    ASSERT_NE(Open(kFormatKey, u"Align"), nullptr);
    EXPECT_EQ(Focused()->Selection(), 2);
}

// Each toggle on and off on the word at the cursor, the check mark state
// following; the two scripts exclude each other.
TEST_F(NoteMenus, EachStyleToggleGoesOnAndOff)
{
    OpenNote(u"Styles", u"one two");
    struct Case {
        const char16_t *row;
        std::function<bool(const TEqwFormat &)> on;
    } cases[] = {
        {u"B", [](const TEqwFormat &f) { return (f.style & (1u << 10)) != 0; }},
        {u"I", [](const TEqwFormat &f) { return (f.style & (1u << 11)) != 0; }},
        {u"U", [](const TEqwFormat &f) { return (f.style & (1u << 12)) != 0; }},
        {u"ABC", [](const TEqwFormat &f) { return (f.style & (1u << 14)) != 0; }},
        {u"A\u00B2", [](const TEqwFormat &f) { return f.script == 1; }},
        {u"A\u2082", [](const TEqwFormat &f) { return f.script == 2; }},
    };
    for (int i = 0; i < EqwNoteStyleCount; ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(i);
        CursorAt(5);
        for (bool on : {true, false}) {
            EXPECT_EQ(EqwNoteStyleOn(Tree().GetEditState(), i), !on);
            ASSERT_NE(Open(kStyleKey), nullptr);
            ASSERT_TRUE(Choose(c.row));
            EXPECT_EQ(LettersWhere(c.on), on ? u"two" : u"");
            EXPECT_EQ(EqwNoteStyleOn(Tree().GetEditState(), i), on);
        }
        // Only this toggle changed anything.
        EXPECT_EQ(LettersWhere([](const TEqwFormat &f) { return EqwSameFormat(f, EqwDefaultNoteFormat()); }),
                  u"onetwo");
    }
    CursorAt(1);
    Open(kStyleKey);
    ASSERT_TRUE(Choose(u"A\u00B2"));
    Open(kStyleKey);
    ASSERT_TRUE(Choose(u"A\u2082"));
    EXPECT_FALSE(EqwNoteStyleOn(Tree().GetEditState(), EqwNoteSuperscript));
    EXPECT_TRUE(EqwNoteStyleOn(Tree().GetEditState(), EqwNoteSubscript));
    EXPECT_EQ(LettersWhere([](const TEqwFormat &f) { return f.script == 2; }), u"one");
}

TEST_F(NoteMenus, InsertFormulaPutsTheCursorInsideTheBackQuotes)
{
    OpenNote(u"Formula", u"ab");
    CursorAt(1);
    ASSERT_NE(Open(kInsertKey), nullptr);
    ASSERT_TRUE(Choose(u"Formula"));
    EXPECT_EQ(Focused(), nullptr);
    // The cursor is in a formula line placed between "a" and "b".
    CEqw5Node *formula = Tree().cursor.node->parent;
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula->GetKind(), EqwKindLine);
    ASSERT_NE(formula->prev, nullptr);
    ASSERT_NE(formula->next, nullptr);
    EXPECT_EQ(eqw_test::RunText(static_cast<CEqw5NodeText *>(formula->prev)), u"a");
    EXPECT_EQ(eqw_test::RunText(static_cast<CEqw5NodeText *>(formula->next)), u"b");
    TEvent typed;
    typed.type = kEventText;
    typed.text = u"1+2";
    Editor()->OnText(&typed);
    EXPECT_EQ(eqw_test::RunText(Tree().cursor.node->parent == formula ? Tree().cursor.node : nullptr), u"1+2");
    EXPECT_EQ(eqw_test::TextOf(Tree()), u"a1+2b");
}

TEST_F(NoteMenus, AnExamWithoutNoteEditsBlanksFormatStyleBulletAndInsert)
{
    OpenNote(u"Exam", u"text");
    ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewNotes)));
    ExamConfig config;
    config.Init(u"t");
    config.SetDisabled(10, true);
    system->examState.active = 1;
    std::copy(std::begin(config.features), std::end(config.features), system->examState.features);
    notes::OpenSelectedNote();
    ASSERT_NE(Editor(), nullptr);
    for (int key : {0, 1, 4, 5}) {
        EXPECT_EQ(SoftKey(key), u"") << key;
        Press(key);
        EXPECT_EQ(Focused(), nullptr) << key;
    }
    EXPECT_EQ(SoftKey(2), u"Page");
    EXPECT_EQ(SoftKey(3), u"Page");
    system->examState.active = 0;
}

// The page keys carry an arrow only toward more of the note.
TEST_F(NoteMenus, ThePageKeysShowAnArrowWhereThereIsMore)
{
    OpenNote(u"Short", u"one line");
    Editor()->Paint();
    EXPECT_EQ(SoftKey(2), u"Page");
    EXPECT_EQ(SoftKey(3), u"Page");

    std::u16string lines;
    for (int i = 0; i < 40; ++i)
        lines += u"line\n";
    OpenNote(u"Long", lines + u"end");
    Editor()->Paint();  // lays out with the cursor, at the end, in view
    EXPECT_EQ(SoftKey(2), u"Page\u25B2");
    g_desktop->SetFocus(Editor());
    for (int guard = 0; guard < 20 && SoftKey(2) != u"Page"; ++guard) {
        Press(2);
        Editor()->Paint();
    }
    EXPECT_EQ(SoftKey(2), u"Page");
    EXPECT_EQ(SoftKey(3), u"Page\u25BC");
}

// Formats chosen in the menus are in the note's stored texts: saved, read
// by a restarted system, they make the same runs again.
TEST_F(NoteMenus, FormatsChosenInTheMenusSurviveSavingAndARestart)
{
    OpenNote(u"Kept", u"one two\nthree");
    CursorAt(1);
    Open(kStyleKey);
    ASSERT_TRUE(Choose(u"B"));
    CursorAt(5);
    ASSERT_NE(Open(kFormatKey, u"Font Size"), nullptr);
    ASSERT_TRUE(Choose(u"22 px"));
    ASSERT_NE(Open(kFormatKey, u"Foreground Color"), nullptr);
    ASSERT_TRUE(Focused()->ChooseRow(11));
    CursorAt(10);
    ASSERT_NE(Open(kFormatKey, u"Align"), nullptr);
    ASSERT_TRUE(Choose(u"Center"));
    ASSERT_TRUE(system->SetView(SystemViewEntry(SystemViewNotes)));
    system->SaveAll();
    system->SetView(nullptr);

    const std::unique_ptr<CEqw5Tree> tree = TreeReadByARestartedSystem(u"Kept");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(eqw_test::TextOf(*tree), u"one two\nthree");
    EXPECT_EQ(LettersWhere(*tree, [](const TEqwFormat &f) { return (f.style & (1u << 10)) != 0; }), u"one");
    EXPECT_EQ(LettersWhere(*tree,
                           [](const TEqwFormat &f) {
                               return !f.useSystemSize && (f.style & kSizeBits) == 7u << 15 &&
                                      !f.useSystemTextColour && (f.colours & 0xFFFF) == 0x001F;
                           }),
              u"two");
    std::string alignments;
    for (CEqw5Node *n : eqw_test::Nodes(tree->root))
        if (n->GetKind() == EqwKindParagraph)
            alignments += char('0' + static_cast<CEqw5NodeParagraph *>(n)->alignment);
    EXPECT_EQ(alignments, "01");
}

// Earlier versions saved a note as its linear text alone, without a
// terminator: such a file opens with its text rather than empty.
TEST_F(NoteMenus, ANoteSavedAsItsLinearTextAloneOpensWithThatText)
{
    const std::u16string text = u"kept line\nsecond";
    ASSERT_GE(WriteCalcFile(FileKindNote, u"Old", text.data(), static_cast<std::int32_t>(2 * text.size()), nullptr,
                            nullptr),
              0);
    const std::unique_ptr<CEqw5Tree> tree = TreeReadByARestartedSystem(u"Old");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(eqw_test::TextOf(*tree), text);
}

TEST_F(NoteMenus, PicturesOfTheOpenMenus)
{
    OpenNote(u"Shown", u"Plain bold and colours");
    CursorAt(8);
    Open(kStyleKey);
    ASSERT_TRUE(Choose(u"B"));
    ASSERT_NE(Open(kStyleKey), nullptr);
    SavePng("note_style_menu.png");
    Focused()->CloseWithParents();
    ASSERT_NE(Open(kFormatKey, u"Background Color"), nullptr);
    SavePng("note_format_menu.png");
    Focused()->CloseWithParents();
    ASSERT_NE(Open(kInsertKey), nullptr);
    SavePng("note_insert_menu.png");
    Focused()->CloseWithParents();
}

} // namespace
