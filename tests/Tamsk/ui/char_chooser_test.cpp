// The character chooser: the pages of drawable characters, moving and
// wrapping, collecting and inserting text, pinyin input through the
// syllable grid and a tone, taps and drags, and its pictures.
#include "Tamsk/ui/popups/char_chooser.h"

#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/pinyin_table.h"
#include "Tamsk/ui/text/unicode_blocks.h"
#include "tests/Tamsk/ui/screen_hash.h"
#include "tests/Tamsk/ui/standard_windows_fixture.h"

#include <cstring>
#include <string>

namespace {

// Screens as first looked at.
constexpr std::uint64_t kGoldenPinyin = 0xe095922f05932a93ull;
// These values cover the whole desktop, so a change in any window on it changes them. The tests
// save the picture first and print the new value in hex when it differs.
constexpr std::uint64_t kGoldenCjk = 0x9530889233e07811ull;

// Receives what the chooser copies. It outlives each test, so SetUp clears it.
std::u16string g_clipboard;

// Opens the chooser on the standard windows before each test and takes it down afterwards,
// whatever state the test left it in.
class CharChooserTest : public StandardWindowsTest {
protected:
    void SetUp() override
    {
        StandardWindowsTest::SetUp();
        g_clipboard.clear();
        UiServices().setClipboardText = [](const char16_t *text) { g_clipboard = text; };
        chooser = OpenCharChooser();
        ASSERT_NE(chooser, nullptr);
    }
    void TearDown() override
    {
        // A failed test can leave choose boxes open over the chooser. They are closed first, then
        // the chooser, and only then the windows below them. g_charChooser is null if the chooser
        // has already closed, and deleting null does nothing.
        while (auto *box = dynamic_cast<CChoose2 *>(Focus()))
            box->CloseWithParents();
        delete g_charChooser;
        StandardWindowsTest::TearDown();
    }
    // Gives the focused choose box, which may be the syllable grid or the list of pages, or null
    // when something else has the focus.
    CChoose2 *Grid() const { return dynamic_cast<CChoose2 *>(desktop->Focus()); }
    // Entry texts are a syllable followed by one tone digit, such as "bai2". Requiring exactly one
    // more character keeps "ba" from matching "bai2". The index found is also the selection in the
    // syllable grid; -1 means that no syllable has this name.
    static int Syllable(const char *name)
    {
        for (int i = 0; i < kPinyinSyllableCount; ++i) {
            const char *text = kPinyinEntries[kPinyinSyllables[i].firstEntry].text;
            if (std::strlen(text) == std::strlen(name) + 1 && std::strncmp(text, name, std::strlen(name)) == 0)
                return i;
        }
        return -1;
    }
    // Goes straight to the chooser's handler. dy is the movement, not a position: a negative one
    // scrolls further down the content.
    void Drag(int dy)
    {
        TEvent drag;
        drag.type = kEventDrag;
        drag.y = std::int16_t(dy);
        chooser->OnPointer(&drag, false);
    }

    // Not valid once the chooser has closed itself, so a test that goes on after that must open a
    // new one.
    CCharChooser *chooser = nullptr;
};

TEST_F(CharChooserTest, PagesCoverEveryDrawableCharacter)
{
    int drawable = 0;
    for (int c = 0x20; c <= 0xFFFE; ++c)
        drawable += HasGlyph(char16_t(c));
    EXPECT_EQ(chooser->DrawableCount(), drawable);
    EXPECT_EQ(chooser->FirstCharacter(), 0x20);
    EXPECT_EQ(chooser->Selected(), 0x20) << "the first cell of the first page";
    EXPECT_EQ(chooser->height, 219);
    // Rows hold 16 characters and are 24 pixels high, and a begun row counts in full: 17
    // characters take 48 pixels. A page mark stands at every 160 characters, which is 10 rows or
    // 240 pixels.
    EXPECT_EQ(chooser->ContentHeight(), (drawable + 15) / 16 * 24);
    ASSERT_EQ(chooser->PageMarkCount(), (drawable + 159) / 160);
    EXPECT_EQ(chooser->PageMark(0).first, 0x20);
    EXPECT_EQ(chooser->PageMark(0).y, 0);
    int last = chooser->PageMarkCount() - 1;
    EXPECT_EQ(chooser->PageMark(last).y, last * 240);
    EXPECT_GT(chooser->PageMark(last).y, 32767) << "marks keep their y past 16 bits";
    EXPECT_EQ(chooser->DrawableAtOrAfter(chooser->PageMark(last).first), chooser->PageMark(last).first);
    EXPECT_EQ(menu->Depth(), 1);
    EXPECT_EQ(desktop->ChildIndex(menu.get()), desktop->childCount - 1) << "the soft keys stay on top";
}

TEST_F(CharChooserTest, MovesWrapAtBothEnds)
{
    int first = chooser->FirstCharacter(), last = chooser->LastCharacter();
    struct TCase {
        int from;
        int key;
        int to;
    };
    // Left and right wrap by one character. Up from the first row goes to the last character
    // whatever the column, and down from the last goes to the first. Key 53 selects the first
    // character and 63 the last; 58 and 59 go to the ends of the row, from 0x45 to 0x40 and 0x4F.
    const TCase cases[] = {
        {first, kKeyLeft, last},  {last, kKeyRight, first}, {0x41, kKeyRight, 0x42},
        {0x41, kKeyDown, 0x51},   {0x51, kKeyUp, 0x41},     {0x25, kKeyUp, last},
        {last, kKeyDown, 0x20},   {0x41, 53, first},        {0x41, 63, last},
        {0x45, 58, 0x40},         {0x45, 59, 0x4F},
    };
    for (const TCase &c : cases) {
        chooser->SelectCharacter(c.from);
        ASSERT_EQ(chooser->Selected(), c.from);
        Key(c.key);
        EXPECT_EQ(chooser->Selected(), c.to) << std::hex << c.from << " key " << std::dec << c.key;
        // RowBottomOf counts from the top of the whole content, so it is compared with the scroll
        // position and not with the screen.
        int bottom = chooser->RowBottomOf(chooser->Selected());
        EXPECT_GE(bottom - 24, chooser->Scroll()) << "the selection is scrolled into view";
        EXPECT_LE(bottom, chooser->Scroll() + chooser->GridHeight());
    }
}

TEST_F(CharChooserTest, EchoTwiceThenOkInsertsBoth)
{
    chooser->SelectCharacter(0x3A9);   // Omega
    // Soft key 0 adds the selected character to the text. Nothing reaches the view until Enter or
    // OK, which also closes the chooser.
    menu->PressKey(0);
    menu->PressKey(0);
    EXPECT_EQ(std::u16string(chooser->Text()), u"\u03A9\u03A9");
    Key(kKeyEnter);
    EXPECT_EQ(g_charChooser, nullptr);
    EXPECT_EQ(view->typed, u"\u03A9\u03A9");
    EXPECT_EQ(Focus(), view.get());
    EXPECT_EQ(menu->Depth(), 0);

    // The old pointer is dead after the Enter above. The view keeps its earlier text, so the new A
    // follows the two Omegas.
    chooser = OpenCharChooser();
    chooser->SelectCharacter(0x41);
    menu->PressKey(5);
    EXPECT_EQ(view->typed, u"\u03A9\u03A9A") << "OK with no text inserts the selected character";
}

TEST_F(CharChooserTest, TextKeepsAtMost127AndBackspaceRemoves)
{
    for (int i = 0; i < 130; ++i)
        chooser->Echo();
    EXPECT_EQ(std::u16string(chooser->Text()).size(), 127u);
    Key(kKeyBackspace);
    EXPECT_EQ(std::u16string(chooser->Text()).size(), 126u);
    for (int i = 0; i < 126; ++i)
        Key(70);
    EXPECT_EQ(std::u16string(chooser->Text()), u"");
    // A flash is the sign of a refused key, so the tests compare the count before and after.
    int flashes = s_flashes;
    Key(kKeyBackspace);
    EXPECT_EQ(s_flashes, flashes + 1) << "nothing to remove";
    Key(9);   // View: nobody handles it
    EXPECT_EQ(s_flashes, flashes + 2);
}

TEST_F(CharChooserTest, ShiftedViewCopiesTheTextOrTheSelection)
{
    chooser->SelectCharacter(0x42);
    Key(60);
    EXPECT_EQ(g_clipboard, u"B");
    chooser->Echo();
    chooser->SelectCharacter(0x43);
    chooser->Echo();
    // Once there is collected text, all of it is copied and the selected character no longer
    // matters.
    Key(60);
    EXPECT_EQ(g_clipboard, u"BC");
}

TEST_F(CharChooserTest, PinyinLettersAndToneShowTheSet)
{
    Key(15);   // b, typed in lower case without Alpha
    CChoose2 *grid = Grid();
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid, static_cast<Cwindow *>(chooser));
    Text(u"a");
    Text(u"i");
    // Further letters narrow the choice in the same grid; they must not open a second one.
    ASSERT_EQ(Grid(), grid);
    EXPECT_EQ(grid->Selection(), Syllable("bai"));
    // Label is given this space to write a text in. Tone n sits on soft key n - 1, and a tone the
    // syllable lacks has no label.
    char16_t scratch[11];
    EXPECT_EQ(std::u16string(menu->current.keys[1]->Label(scratch)), u"2");
    EXPECT_EQ(menu->current.keys[4]->Label(scratch), nullptr) << "bai has no fifth tone";
    SavePng("std_char_chooser_pinyin.png");
    EXPECT_EQ(ScreenFingerprint(*desktop), kGoldenPinyin) << std::hex << ScreenFingerprint(*desktop);

    int flashes = s_flashes;
    menu->PressKey(4);
    EXPECT_EQ(s_flashes, flashes + 1);
    EXPECT_EQ(Focus(), grid);
    menu->PressKey(1);   // tone 2
    EXPECT_EQ(Focus(), chooser);
    // While a set is shown, Mode is an index into kPinyinEntries; otherwise it is kAllCharacters.
    EXPECT_EQ(std::string(kPinyinEntries[chooser->Mode()].text), "bai2");
    EXPECT_EQ(std::u16string(chooser->SetCharacters()), u"\u767D");
    EXPECT_EQ(chooser->SetIndex(), 0);
    EXPECT_EQ(menu->Depth(), 2);
    // OK in a set only collects the character and returns to all characters, taking one menu level
    // away. The Enter below does the inserting.
    menu->PressKey(5);   // OK of the set
    EXPECT_EQ(chooser->Mode(), CCharChooser::kAllCharacters);
    EXPECT_EQ(std::u16string(chooser->Text()), u"\u767D");
    EXPECT_EQ(menu->Depth(), 1);
    Key(kKeyEnter);
    EXPECT_EQ(view->typed, u"\u767D");
}

TEST_F(CharChooserTest, SetKeysEnterAndEscapeTwice)
{
    Text(u"shi");
    ASSERT_NE(Grid(), nullptr);
    EXPECT_EQ(Grid()->Selection(), Syllable("shi"));
    menu->PressKey(3);   // tone 4: a long set
    ASSERT_NE(chooser->Mode(), CCharChooser::kAllCharacters);
    int length = chooser->SetLength();
    // The moves below need a full first row of 16 and a second row under it.
    ASSERT_GT(length, 32);
    struct TCase {
        int key;
        int index;
    };
    // The cases form a chain, each starting where the one before ended: from 0, left wraps to the
    // last, right returns to 0, down gives 16.
    const TCase cases[] = {{kKeyLeft, length - 1}, {kKeyRight, 0}, {kKeyDown, 16},
                           {kKeyUp, 0},            {kKeyUp, length - 1}, {53, 0},
                           {59, 15},               {58, 0},          {63, length - 1}};
    for (const TCase &c : cases) {
        Key(c.key);
        EXPECT_EQ(chooser->SetIndex(), c.index) << "key " << c.key;
    }
    Key(kKeyEnter);
    Key(kKeyEnter);
    EXPECT_EQ(std::u16string(chooser->Text()).size(), 2u) << "Enter in a set collects";
    // The first Esc leaves only the set and the second closes the chooser, dropping the two
    // collected characters.
    Key(kKeyEsc);
    EXPECT_EQ(chooser->Mode(), CCharChooser::kAllCharacters);
    EXPECT_EQ(g_charChooser, chooser);
    Key(kKeyEsc);
    EXPECT_EQ(g_charChooser, nullptr);
    EXPECT_EQ(view->typed, u"") << "Esc inserts nothing";
    EXPECT_EQ(menu->Depth(), 0);
    EXPECT_EQ(Focus(), view.get());
}

TEST_F(CharChooserTest, TapsSelectThenEchoAndDragsStopAtTheEnds)
{
    // Cells are 20 wide and 24 high, and the grid starts 20 below the top. Row 1, column 2 is 0x20
    // + 16 + 2 = 0x32, the digit 2. A second tap on the selected cell collects it.
    Tap(chooser, 2 * 20 + 5, 20 + 24 + 5);   // row 1, column 2
    EXPECT_EQ(chooser->Selected(), 0x32);
    EXPECT_EQ(std::u16string(chooser->Text()), u"");
    Tap(chooser, 2 * 20 + 5, 20 + 24 + 5);
    EXPECT_EQ(std::u16string(chooser->Text()), u"2");
    Tap(chooser, 5, 219 - 5);   // the information bar
    EXPECT_EQ(chooser->Selected(), 0x32);

    Drag(30);
    EXPECT_EQ(chooser->Scroll(), 0) << "a drag down at the top";
    Drag(-30);
    EXPECT_EQ(chooser->Scroll(), 30);
    Key(63);
    int end = chooser->ContentHeight() - chooser->GridHeight();
    EXPECT_EQ(chooser->Scroll(), end);
    Drag(-30);
    EXPECT_EQ(chooser->Scroll(), end) << "a drag up at the end";
    // Soft keys 2 and 3 scroll back and forward by one grid height. The second press forward finds
    // the end already reached and must stay there.
    menu->PressKey(2);
    EXPECT_EQ(chooser->Scroll(), end - chooser->GridHeight());
    menu->PressKey(3);
    menu->PressKey(3);
    EXPECT_EQ(chooser->Scroll(), end);
}

TEST_F(CharChooserTest, CharacterPagesJumpToABlock)
{
    menu->PressKey(1);
    auto *box = Grid();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Count(), CharChooserBlockCount());
    int greek = -1;
    // The rows of the box follow the order of Blocks(), so the index found here can be used as its
    // selection.
    for (int i = 0; i < int(chooser->Blocks().size()); ++i)
        if (chooser->Blocks()[std::size_t(i)]->first == 0x370)
            greek = i;
    ASSERT_GE(greek, 0);
    box->SetSelection(greek);
    Key(kKeyEnter);
    EXPECT_EQ(Focus(), chooser);
    // The first code of a block need not have a glyph, so the next drawable one is expected.
    EXPECT_EQ(chooser->Selected(), chooser->DrawableAtOrAfter(0x370));
    EXPECT_EQ(view->typed, u"") << "choosing a page types nothing";
}

TEST_F(CharChooserTest, CjkPagePng)
{
    chooser->SelectCharacter(0x767D);
    chooser->Echo();
    SavePng("std_char_chooser_cjk.png");
    EXPECT_EQ(ScreenFingerprint(*desktop), kGoldenCjk) << std::hex << ScreenFingerprint(*desktop);
    chooser->SelectCharacter(0x41);
    SavePng("std_char_chooser_latin.png");
    // The selected cell is filled with the highlight colour.
    int bottom = chooser->RowBottomOf(0x41) - chooser->Scroll() + 20;
    // 0x41 is in column 1 of its row, and the pixel tested is 2 from the left of that cell and 2
    // above its bottom.
    EXPECT_EQ(desktop->Row(bottom - 2)[1 * 20 + 2], ThemeColour(kThemeSelection));
}

} // namespace
