// The entry line in its plain text form: typed text and "Ans", the cursor
// keys, the selection menu, Esc, borrowing with an owner minimum height,
// contexts, the state slot, the state stream and its picture.
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "tests/Tamsk/ui/entry_line_fixture.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <cstdlib>
#include <vector>

namespace {

// An operator typed first on an empty line continues from the last answer, so "Ans" goes in before
// it. A line that already holds text takes the operator as it is.
TEST_F(EntryLineTest, LeadingOperatorGetsAnsOnlyOnAnEmptyLine)
{
    struct TCase {
        const char16_t *before;
        const char16_t *typed;
        const char16_t *after;
    };
    // What counts is the whole typed text: "^2" gets "Ans" in front, but "++" does not, although
    // it also begins with an operator. A digit such as "7" stays alone.
    const TCase cases[] = {
        {u"", u"+", u"Ans+"},          {u"2", u"+", u"2+"},        {u"", u"-", u"Ans-"},
        {u"", u"*", u"Ans*"},          {u"", u"/", u"Ans/"},       {u"", u"^", u"Ans^"},
        {u"", u"^2", u"Ans^2"},        {u"", u"\u00B2", u"Ans\u00B2"}, {u"", u"\u25B6", u"Ans\u25B6"},
        {u"", u"\uE004", u"Ans\uE004"}, {u"", u"7", u"7"},          {u"", u"++", u"++"},
        {u"x", u"\u00B2", u"x\u00B2"},
    };
    for (const TCase &c : cases) {
        line->SetText(c.before);
        Text(c.typed);
        EXPECT_EQ(LineText(), c.after) << "typed " << Utf8(c.typed) << " after \"" << Utf8(c.before) << '"';
        // The cursor has to count the inserted "Ans" too: after "+" on an empty line it stands at
        // 4, not at 1.
        EXPECT_EQ(line->GetCursor(), line->Length());
    }
}

TEST_F(EntryLineTest, TypedControlCharactersBecomeBlanksAndTheBufferGrows)
{
    std::u16string longText(100, u'9');
    Text(longText.c_str());
    // Tab, line feed and carriage return each turn into one blank, while \x0E passes through
    // unchanged. With the 100 nines before them, these seven characters make a text of 107.
    Text(u"a\tb\nc\r\x0E");
    EXPECT_EQ(LineText(), longText + u"a b c \x0E");
    // The one unit beyond the length is for the terminating zero, so 107 characters need a
    // capacity of at least 108.
    EXPECT_GE(line->capacity, line->Length() + 1);
}

TEST_F(EntryLineTest, CursorIsClampedToTheText)
{
    line->SetText(u"12345");
    struct TCase {
        int asked, got;
    };
    for (const TCase c : {TCase{-5, 0}, TCase{0, 0}, TCase{3, 3}, TCase{5, 5}, TCase{6, 5}, TCase{1000, 5}}) {
        // Clearing the flag before each call proves that SetCursor itself shows the cursor, even
        // when clamping leaves it where it was, as when 6 is asked right after 5.
        line->flags &= ~kEntryCursorShown;
        line->SetCursor(c.asked);
        EXPECT_EQ(line->GetCursor(), c.got) << "asked " << c.asked;
        EXPECT_TRUE(line->flags & kEntryCursorShown);
    }
}

TEST_F(EntryLineTest, CursorKeysMoveWithinTheText)
{
    std::u16string text;
    for (int i = 0; i < 60; ++i)
        text += char16_t(u'a' + i % 26);
    line->SetText(text.c_str());
    struct TCase {
        int start, key, cursor;
    };
    // Key 58 goes to the start and 59 to the end. Key 110 moves 22 characters on, 30 to 52, and
    // stops at the end when 50 + 22 would pass 60. Key 109 is not its mirror image: from 30 and
    // from 40 it lands on 1, and only from 1 does it reach 0.
    const TCase cases[] = {
        {3, kKeyLeft, 2},   {0, kKeyLeft, 0},  {3, kKeyRight, 4},  {60, kKeyRight, 60}, {30, 58, 0},
        {30, 59, 60},       {30, 110, 52},     {50, 110, 60},      {30, 109, 1},        {1, 109, 0},
        {40, 109, 1},
    };
    for (const TCase &c : cases) {
        line->SetCursor(c.start);
        // Reset after SetCursor, so that each key starts from an unscrolled line whatever the case
        // before it left behind.
        line->firstShown = 0;
        Key(c.key);
        EXPECT_EQ(line->GetCursor(), c.cursor) << "key " << c.key << " from " << c.start;
        EXPECT_EQ(LineText(), text) << "key " << c.key;
    }
}

TEST_F(EntryLineTest, BackspaceDeletesBeforeTheCursorAndTellsTheChangeHook)
{
    line->SetText(u"abc");
    line->SetCursor(1);
    // The count starts here, so that changes reported while the text was being set are not
    // mistaken for the Backspace.
    s_changes = 0;
    Key(kKeyBackspace);
    EXPECT_EQ(LineText(), u"bc");
    EXPECT_EQ(line->GetCursor(), 0);
    EXPECT_EQ(s_changes, 1);
    Key(kKeyBackspace);   // at the start: nothing
    EXPECT_EQ(LineText(), u"bc");
    EXPECT_EQ(s_changes, 1);
    line->SetCursor(2);
    // Both calls delete a character: "bc" becomes "b", then nothing. The second returns false
    // although it did its work, so false here means that the line is now empty, not that nothing
    // was deleted.
    EXPECT_TRUE(line->Backspace());
    EXPECT_FALSE(line->Backspace());
    EXPECT_TRUE(line->IsEmpty());
    EXPECT_EQ(line->CharBeforeCursor(), 0);
}

// The end position belongs to the selection. Begin at 2 and End at 4 in "abcdefg" cover c, d and
// e, so Cut takes three characters, and the cursor goes back to where they began.
TEST_F(EntryLineTest, PlainCutOfTwoToFourRemovesThreeCharactersToTheClipboard)
{
    line->SetText(u"abcdefg");
    line->SetCursor(2);
    Key(60);   // shifted View: selecting, begin marked
    // The key is compared by address to make sure that the selection menu is up. The PressKey
    // calls below go by index and would otherwise run the commands of another menu.
    ASSERT_EQ(menu->current.keys[4], EntrySelectionMenu().keys[4]);
    EXPECT_TRUE(line->selecting && line->beginMarked);
    Key(kKeyRight);
    Key(kKeyRight);
    menu->PressKey(1);   // End
    EXPECT_EQ(line->selectionStart, 2);
    EXPECT_EQ(line->selectionEnd, 4);
    menu->PressKey(4);   // Cut
    EXPECT_EQ(LineText(), u"abfg");
    EXPECT_EQ(s_clipboard, u"cde");
    EXPECT_EQ(line->GetCursor(), 2);
    EXPECT_FALSE(line->HasSelection());
}

// Begin, End and All work as marks that later keys act on. Only a selection with both ends marked
// changes what Backspace does.
TEST_F(EntryLineTest, CopyAllAndBackspaceOnASelection)
{
    line->SetText(u"12345");
    Key(60);
    menu->PressKey(3);   // All
    EXPECT_TRUE(line->selectedAll);
    EXPECT_EQ(line->GetCursor(), 5);
    menu->PressKey(5);   // Copy
    EXPECT_EQ(s_clipboard, u"12345");
    EXPECT_EQ(LineText(), u"12345");
    menu->PressKey(3);   // a second All drops the selection
    EXPECT_FALSE(line->HasSelection());

    // With only the beginning marked, Backspace deletes before the cursor.
    line->SetCursor(3);
    // Only Begin is marked, at 3, so Backspace removes the "3" before the cursor and leaves
    // "1245".
    menu->PressKey(0);
    Key(kKeyBackspace);
    EXPECT_EQ(LineText(), u"1245");
    line->ResetInputState();

    // The Copy above left "12345" here. Without clearing it, the check that Backspace copies
    // nothing could not hold.
    s_clipboard.clear();
    line->SetText(u"12345");
    line->SetCursor(1);
    menu->PressKey(0);   // Begin at 1
    line->SetCursor(3);
    menu->PressKey(1);   // End at 3
    // Begin 1 and End 3 include both ends, so "2", "3" and "4" go and "15" remains.
    Key(kKeyBackspace);  // cuts without copying
    EXPECT_EQ(LineText(), u"15");
    EXPECT_EQ(s_clipboard, u"");
    EXPECT_FALSE(line->HasSelection());
}

TEST_F(EntryLineTest, SelectionCommandsOnAnEmptyLineAreRefused)
{
    line->SetText(u"");
    Key(60);
    for (int key : {0, 1, 3, 4, 5}) {
        // A refusal shows as exactly one flash per key, so the count restarts for each key and
        // leaves out any flash from opening the menu.
        s_flashes = 0;
        menu->PressKey(key);
        EXPECT_EQ(s_flashes, 1) << "key " << key;
    }
    EXPECT_EQ(s_clipboard, u"");
}

// Esc works in two stages: the first press only closes the temporary menu and drops the marks, and
// the next one empties the line and hides the cursor.
TEST_F(EntryLineTest, EscUnderTheSelectionMenuClosesTheMenuAndKeepsTheText)
{
    line->SetText(u"1+2");
    Key(60);
    ASSERT_TRUE(menu->current.mask & menu_mask::kTemporary);
    Key(kKeyEsc);
    EXPECT_EQ(LineText(), u"1+2");
    EXPECT_FALSE(menu->current.mask & menu_mask::kTemporary);
    EXPECT_EQ(menu->Depth(), 0);
    EXPECT_FALSE(line->selecting);
    EXPECT_FALSE(line->HasSelection());

    // Without the menu, Esc empties the line.
    Key(kKeyEsc);
    EXPECT_EQ(LineText(), u"");
    EXPECT_FALSE(line->flags & kEntryCursorShown);
}

TEST_F(EntryLineTest, ShiftedEscEmptiesTheLine)
{
    line->SetText(u"99");
    // With no selection menu open, one press of key 55 is enough.
    Key(55);
    EXPECT_EQ(LineText(), u"");
}

// GetText returns a buffer that the caller owns and must release with std::free. With false the
// line keeps its text; with true it is left empty, with a buffer of the fresh capacity.
TEST_F(EntryLineTest, GetTextTakesTheTextAndClearsTheAlphaStates)
{
    line->SetText(u"sin(x)");
    // All three states are switched on first, so that finding them off after the two calls means
    // something.
    SetKeyboardModifiers({true, true, true});
    char16_t *kept = line->GetText(false);
    EXPECT_EQ(std::u16string(kept), u"sin(x)");
    EXPECT_EQ(LineText(), u"sin(x)");
    std::free(kept);
    char16_t *taken = line->GetText(true);
    EXPECT_EQ(std::u16string(taken), u"sin(x)");
    std::free(taken);
    EXPECT_TRUE(line->IsEmpty());
    EXPECT_EQ(line->GetCursor(), 0);
    EXPECT_EQ(line->capacity, CCommandLine::kFreshCapacity);
    const TKeyboardModifiers modifiers = KeyboardModifiers();
    EXPECT_FALSE(modifiers.alpha || modifiers.alphaLock || modifiers.lowerCase);
}

TEST_F(EntryLineTest, HeightFollowsTheSizeMode)
{
    struct TCase {
        int mode, size;
    };
    for (const TCase c : {TCase{kEntrySizeSmall, 3}, TCase{kEntrySizeLarge, 4}, TCase{0, SystemTextSize()}}) {
        line->SetSizeMode(c.mode);
        EXPECT_EQ(line->FontSize(), c.size) << "mode " << c.mode;
        EXPECT_EQ(line->height, GetFontHeight(c.size) + 1);
        // The bottom edge stays 22 pixels above the end of the screen in every mode, so a larger
        // font makes the line grow upwards.
        EXPECT_EQ(line->y, kScreenHeight - line->height - 22);
    }
}

// ---- borrowing ---------------------------------------------------------------------

const TMenuKey kOkKey = {nullptr, 6, {}, nullptr, nullptr};
// A single key at index 5 is enough to recognise the owner's menu by its address once the edit has
// opened.
const TMenuDef kEditMenu = {{nullptr, nullptr, nullptr, nullptr, nullptr, &kOkKey}, 0, nullptr};

TEST_F(EntryLineTest, BorrowedLineLeavesTheOwnerSixtyPixelsAndGivesItsHeightBack)
{
    // Hidden first, so that the edit has to bring the line back by itself, and closing has to hide
    // it again.
    line->Hide();
    TEvent typed;
    typed.type = kEventText;
    typed.text = u"42";
    // The event that started the edit is passed along, so its "42" is already in the line on
    // return. The 60 is the height the owner must keep.
    EditInCommandLine(view.get(), &kEditMenu, nullptr, &typed, false, 60, nullptr, false, false);
    EXPECT_FALSE(line->IsHidden());
    EXPECT_EQ(Focus(), line.get());
    EXPECT_EQ(line->previousFocus, view.get());
    EXPECT_EQ(menu->current.keys[5], &kOkKey);
    EXPECT_EQ(LineText(), u"42");
    EXPECT_EQ(desktop->ChildIndex(line.get()), desktop->childCount - 1) << "on top of its siblings";

    // Taken before any resizing, because each size request must move the top edge of the line and
    // leave this edge alone.
    const int bottom = line->y + line->height;
    struct TCase {
        int asked, lineHeight;
    };
    // Heights of 30 and 150 are granted as asked. For 500 and for the full height the line stops
    // at bottom - 60, which leaves the owner its 60 pixels. The width of 100 asked for below is
    // ignored.
    for (const TCase c : {TCase{30, 30}, TCase{150, 150}, TCase{500, bottom - 60}, TCase{bottom, bottom - 60}}) {
        line->sizeCallback(line.get(), 100, c.asked);
        EXPECT_EQ(line->height, c.lineHeight) << "asked " << c.asked;
        EXPECT_EQ(line->y + line->height, bottom) << "the bottom stays";
        EXPECT_EQ(line->width, kScreenWidth);
        EXPECT_EQ(view->height, bottom - c.lineHeight) << "the owner ends where the line begins";
        EXPECT_GE(view->height, 60);
    }

    // Closing undoes the whole loan: the owner's height, the focus, the menu, the size callback
    // and the minimum height. The typed text is discarded as well.
    CloseCommandLineEdit(view.get());
    EXPECT_EQ(view->height, 219);
    EXPECT_TRUE(line->IsHidden());
    EXPECT_EQ(Focus(), view.get());
    EXPECT_EQ(menu->Depth(), 0);
    EXPECT_EQ(line->sizeCallback, nullptr);
    EXPECT_EQ(line->ownerMinimumHeight, 0);
    EXPECT_TRUE(line->IsEmpty());
}

TEST_F(EntryLineTest, EscapeWithoutHookClosesTheBorrowedEdit)
{
    EditInCommandLine(view.get(), &kEditMenu, nullptr, nullptr, false, 0, nullptr, true, false);
    EXPECT_TRUE(line->flags & kEntryStaysShown);
    // No escape hook was given, so Esc itself ends the edit and hands the focus back. The line
    // remains visible because the edit was opened with kEntryStaysShown in force.
    line->OnEscape(line.get());
    EXPECT_EQ(Focus(), view.get());
    EXPECT_FALSE(line->IsHidden()) << "stays shown";
    EXPECT_EQ(menu->Depth(), 0);
}

// ---- contexts and states -----------------------------------------------------------

bool KeyHookA(Cwindow *, TEvent *, bool) { return false; }
// The hooks here serve mainly as distinct addresses to compare after a restore. Returning false
// does not hold typing up: text still enters the line while KeyHookA is set.
bool KeyHookB(Cwindow *, TEvent *, bool) { return false; }
bool CopyHookA(Cwindow *, TTextBuffer &) { return true; }
bool EscapeA(Cwindow *) { return true; }
void SizeA(CCommandLine *, int, int) {}

// Each field gets a value of its own before the push, so one that is not saved, or is restored
// from the wrong place, shows up. The second round reuses what the first pop brought back, this
// time with the line hidden.
TEST_F(EntryLineTest, PushThenPopContextLeavesEverythingAsItWas)
{
    Cwindow owner(desktop.get(), 0, 0, 5, 5);
    Cwindow above(desktop.get(), 0, 0, 10, 10);
    desktop->MoveChild(&above, 0);   // the line is below it
    line->SetText(u"12+34");
    line->SetCursor(2);
    line->keyHook = KeyHookA;
    line->copyHook = CopyHookA;
    line->escapeHook = EscapeA;
    line->sizeCallback = SizeA;
    line->SetHelpTopic(77);
    line->previousFocus = view.get();
    line->ownerHeight = 123;
    line->ownerMinimumHeight = 45;
    for (bool shown : {true, false}) {
        if (shown)
            line->flags &= ~kFlagHidden;
        else
            line->flags |= kFlagHidden;
        const int position = desktop->ChildIndex(line.get());
        // The pop is expected to leave the cursor shown, whether or not it was before. The repaint
        // flag is masked out of the comparison below, since it only tells that drawing is due.
        const std::uint32_t flagsBefore = line->flags | kEntryCursorShown;

        ASSERT_TRUE(line->PushContext(&owner, kHelpInherit, KeyHookB, nullptr, nullptr));
        EXPECT_EQ(line->ContextDepth(), 1);
        EXPECT_TRUE(line->IsEmpty());
        EXPECT_EQ(line->keyHook, KeyHookB);
        EXPECT_EQ(line->copyHook, nullptr);
        EXPECT_EQ(line->escapeHook, nullptr);
        EXPECT_EQ(line->helpTopic, -1);
        EXPECT_EQ(line->previousFocus, &owner);
        Text(u"9*9");
        desktop->MoveChild(line.get(), 0);
        // The line must really have moved; otherwise the position check after the pop would pass
        // without anything being restored.
        ASSERT_NE(desktop->ChildIndex(line.get()), position);
        // Made visible inside the context, so that in the hidden round the pop has to hide the
        // line again.
        line->flags &= ~kFlagHidden;

        ASSERT_TRUE(line->PopContext());
        EXPECT_EQ(line->ContextDepth(), 0);
        EXPECT_EQ(LineText(), u"12+34");
        EXPECT_EQ(line->GetCursor(), 2);
        EXPECT_EQ(line->keyHook, KeyHookA);
        EXPECT_EQ(line->copyHook, CopyHookA);
        EXPECT_EQ(line->escapeHook, EscapeA);
        EXPECT_EQ(line->sizeCallback, SizeA);
        EXPECT_EQ(line->helpTopic, 77);
        EXPECT_EQ(line->previousFocus, view.get());
        EXPECT_EQ(line->ownerHeight, 123);
        EXPECT_EQ(line->ownerMinimumHeight, 45);
        EXPECT_EQ(line->IsHidden(), !shown);
        EXPECT_EQ(desktop->ChildIndex(line.get()), position);
        EXPECT_EQ(line->flags & ~kFlagNeedsRepaint, flagsBefore & ~kFlagNeedsRepaint);
    }
    EXPECT_FALSE(line->PopContext()) << "nothing left to pop";
}

TEST_F(EntryLineTest, ContextsNestAndStopAtTheirLimit)
{
    line->SetText(u"outer");
    int pushed = 0;
    // The loop ends only because PushContext refuses at its limit. The refused push must leave the
    // innermost text alone, which the first check below confirms.
    while (line->PushContext(view.get(), 5, nullptr, nullptr, nullptr)) {
        Text(u"x");
        ++pushed;
    }
    EXPECT_EQ(pushed, CCommandLine::kMaxContexts);
    for (int i = 0; i < pushed; ++i) {
        EXPECT_EQ(LineText(), u"x") << "level " << i;
        ASSERT_TRUE(line->PopContext());
    }
    EXPECT_EQ(LineText(), u"outer");
}

// There is one state slot, not a stack: a push saves the text, cursor, hooks and previous focus
// and leaves the line blank, and a pop puts them back and marks the slot unused.
TEST_F(EntryLineTest, PushStateStartsAfreshAndPopStateBringsAllBack)
{
    line->SetText(u"old");
    line->SetCursor(1);
    line->keyHook = KeyHookA;
    line->previousFocus = view.get();
    line->PushState();
    EXPECT_TRUE(line->IsEmpty());
    EXPECT_EQ(line->keyHook, nullptr);
    EXPECT_EQ(line->previousFocus, nullptr);
    Text(u"cell");
    EXPECT_EQ(LineText(), u"cell");
    line->PopState();
    EXPECT_EQ(LineText(), u"old");
    EXPECT_EQ(line->GetCursor(), 1);
    EXPECT_EQ(line->keyHook, KeyHookA);
    EXPECT_EQ(line->previousFocus, view.get());
    EXPECT_FALSE(line->stateSlot.used);

    // A second push without a pop frees what the first one kept.
    line->PushState();
    Text(u"a");
    // This push replaces the saved "old" with "a", so the pop brings back "a" and "old" is gone.
    // Work that has to nest belongs in contexts.
    line->PushState();
    line->PopState();
    EXPECT_EQ(LineText(), u"a");
    line->PushState();   // left in the slot: the destructor frees it
}

TEST_F(EntryLineTest, SavedStateKeepsItsOwnCopyWhileTheLineGoesOn)
{
    line->SetText(u"abc");
    line->SetCursor(1);
    line->keyHook = KeyHookA;
    TCommandLineState record;
    line->SaveState(record);
    line->keyHook = nullptr;
    // A hundred more characters outgrow the buffer. A record that merely pointed into it would be
    // left dangling, so the restore below proves that the record holds its own copy.
    for (int i = 0; i < 10; ++i)
        Text(u"0123456789");   // the buffer moves
    line->RestoreState(record, false);
    EXPECT_EQ(LineText(), u"abc");
    EXPECT_EQ(line->GetCursor(), 1);
    EXPECT_EQ(line->keyHook, KeyHookA);
    // Restoring uses the record up. One that is never restored must go through
    // DropCommandLineState, as below, or its copy of the text leaks.
    EXPECT_FALSE(record.used);
    Text(u"d");
    EXPECT_EQ(LineText(), u"adbc");

    TCommandLineState dropped;
    line->SaveState(dropped);
    DropCommandLineState(dropped);   // frees the copy
    EXPECT_EQ(dropped.text, nullptr);
}

TEST_F(EntryLineTest, InsertTextMovesTheCursorByTheAdvance)
{
    struct TCase {
        bool ans;
        const char16_t *text;
        int advance;
        const char16_t *after;
        int cursor;
    };
    // The cursor ends at the old position plus the inserted length plus the advance, kept within
    // the text. From 1, "sin()" with -1 gives 1 + 5 - 1 = 5, between the brackets; "()" with -10
    // gives -7, held at 0; "x" with 10 gives 12, held at 3. A requested "Ans" adds three, even on
    // a line that is not empty.
    const TCase cases[] = {
        {false, u"sin()", -1, u"1sin()2", 5}, {true, u"*2", 0, u"1Ans*22", 6},
        {false, u"", 0, u"12", 1},            {false, u"()", -10, u"1()2", 0},
        {false, u"x", 10, u"1x2", 3},
    };
    for (const TCase &c : cases) {
        line->SetText(u"12");
        line->SetCursor(1);
        ASSERT_TRUE(line->InsertText(c.ans, c.text, c.advance));
        EXPECT_EQ(LineText(), c.after) << Utf8(c.text);
        EXPECT_EQ(line->GetCursor(), c.cursor) << Utf8(c.text);
    }
}

TEST_F(EntryLineTest, HelpOpensTheTopicOfTheWordAtTheCursor)
{
    // Static, so that the lambda below can set it without a capture. It is reset separately
    // because a static keeps its value if the test runs again in the same process.
    static int opened = 0;
    opened = 0;
    UiServices().openHelp = [](int topic) { opened = topic; };
    UiServices().helpTopicForWord = [](const char16_t *text, int position) {
        return std::u16string(text).substr(0, std::size_t(position)) == u"SIN" ? 321 : 0;
    };
    line->SetText(u"SIN(1)");
    line->SetCursor(3);
    Key(kKeyHelp);
    EXPECT_EQ(opened, 321);
    // The text before the cursor is now the whole "SIN(1)", for which the lookup returns 0, and 0
    // makes the line fall back on its own topic.
    line->SetCursor(6);   // no word: the line's own help
    Key(kKeyHelp);
    EXPECT_EQ(opened, line->GetHelpTopic());
}

// ---- the state stream --------------------------------------------------------------

struct TEditingOwner : Cwindow {
    using Cwindow::Cwindow;
    int starts = 0;
    bool StartEditing(const char16_t *) override
    {
        // The owner only counts the call and accepts it. It ignores the text, so what appears in
        // the line afterwards was put there by TransferState.
        ++starts;
        return true;
    }
};

// One function measures, writes and reads, so the three passes must go through the same fields in
// the same order. The measuring pass gives the size of the block for the other two.
TEST_F(EntryLineTest, TransferStateWritesAndReadsTheShownText)
{
    line->SetText(u"3+4");
    line->SetCursor(1);
    TStateSerializer measure = TStateSerializer::Measure();
    line->TransferState(measure, view.get());
    std::vector<std::uint8_t> block(measure.Size());
    TStateSerializer writer = TStateSerializer::Writer(block.data(), std::uint32_t(block.size()));
    line->TransferState(writer, view.get());
    // For a writer, Size is the room still left. Zero means that the block was filled exactly as
    // measured.
    EXPECT_EQ(writer.Size(), 0u);
    EXPECT_FALSE(writer.Failed());

    line->SetText(u"");
    TEditingOwner owner(desktop.get(), 0, 0, 10, 10);
    TStateSerializer reader = TStateSerializer::Reader(block.data(), std::uint32_t(block.size()));
    line->TransferState(reader, &owner);
    EXPECT_EQ(owner.starts, 1);
    EXPECT_EQ(LineText(), u"3+4");
    EXPECT_EQ(line->GetCursor(), 1);

    // A cut block inserts nothing.
    line->SetText(u"");
    // Seven bytes are less than the whole block. The owner must not be asked to start editing on
    // such a block, so its count stays at 1.
    TStateSerializer cut = TStateSerializer::Reader(block.data(), 7);
    line->TransferState(cut, &owner);
    EXPECT_EQ(owner.starts, 1);
    EXPECT_EQ(LineText(), u"");
}

// ---- picture -----------------------------------------------------------------------

TEST_F(EntryLineTest, PictureOfTheLineWithASelectionAndAScrolledLongText)
{
    line->SetText(u"2*sin(45)+\u221A(16)-Ans");
    line->SetCursor(2);
    Key(60);
    line->SetCursor(8);
    // Begin was marked at 2 and End falls on 8, both included, so the selection is exactly
    // "sin(45)".
    menu->PressKey(1);
    SavePng("entry_line_selection.png");
    const std::vector<TPoint> selected = PixelsOf(*desktop, ThemeColour(kThemeSelection));
    // The loop below would pass on an empty list, so some selection colour has to be found first.
    // The saved pictures are for looking at; nothing here compares them.
    ASSERT_FALSE(selected.empty());
    for (const TPoint &p : selected)
        ASSERT_TRUE(p.y >= line->y && p.y < line->y + line->height) << p.y;

    Key(kKeyEsc);
    std::u16string longText;
    for (int i = 0; i < 12; ++i)
        longText += u"123456789+";
    // 120 characters in the large font are wider than the line, so its start has to scroll out of
    // view.
    line->SetText(longText.c_str());
    line->SetSizeMode(kEntrySizeLarge);
    SavePng("entry_line_scrolled.png");
    EXPECT_GT(line->firstShown, 0) << "the start scrolls out to keep the cursor shown";
}

} // namespace
