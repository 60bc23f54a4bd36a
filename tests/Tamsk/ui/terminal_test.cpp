/*
 * Checks the text terminal: which part of the printed text it keeps, when it shows itself and
 * takes the focus, and how keys and drags scroll it. Each test prints into a fresh terminal on a
 * fake desktop, then calls its key and pointer handlers directly and reads its state. The expected
 * text is worked out separately, by wrapping everything printed and cutting it at a display line.
 * Time moves only when a test advances it, so key repeat can be followed step by step.
 */
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/terminal.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/ui/fake_host.h"
#include "tests/Tamsk/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Read by the flashSuppressed callback; SetUp clears it so that one test's setting doesn't reach
// the next.
bool g_suppressed = false;

class Terminal : public FakeHostTest {
protected:
    void SetUp() override
    {
        FakeHostTest::SetUp();
        ASSERT_TRUE(InitFonts());
        g_suppressed = false;
        UiServices().flashSuppressed = [] { return g_suppressed; };
        view = std::make_unique<Cwindow>(desktop.get(), 0, 0, 320, 240);
        terminal = std::make_unique<CTerminal>(desktop.get(), 0, 0, 320, 240);
        desktop->SetFocus(view.get());
    }
    void TearDown() override
    {
        // Both windows were built on the desktop, so they are destroyed before the base class
        // takes its fixture down.
        terminal.reset();
        view.reset();
        UiServices() = TUiServices();
        FakeHostTest::TearDown();
    }
    // Goes straight to the terminal's handler, past the queue and the focus, so it works while the
    // terminal is hidden, and returns whether the key was handled.
    bool Key(int code)
    {
        TEvent key;
        key.type = kEventKey;
        key.key = code;
        return terminal->OnKey(&key);
    }
    // Display lines of a text wrapped as the terminal wraps it.
    std::vector<TTextLine> LinesOf(const std::u16string &text)
    {
        std::vector<TTextLine> lines;
        // The 5 columns taken off the width are the ones the scroll bar uses. Wrapping at another
        // width would move the line starts that LastThatFits relies on.
        WrapTextLines(text.c_str(), lines, terminal->width - 5, SystemTextSize(), false, false, false);
        return lines;
    }
    // The text the terminal should keep of all that was printed: the suffix
    // from the first display line start after which at most 2,047 remain.
    std::u16string LastThatFits(const std::u16string &all)
    {
        // Lines come in order, so the first match is the longest suffix allowed. Of 3,000 units,
        // the kept text starts at the first line start at or after 953.
        for (const TTextLine &line : LinesOf(all))
            if (all.size() - std::size_t(line.start) <= 2047)
                return all.substr(std::size_t(line.start));
        return u"";
    }
    // Prints without asking for the terminal to be shown, and adds to `all` exactly what the
    // terminal received, newlines included.
    void PrintLines(int count, std::u16string &all)
    {
        for (int i = 0; i < count; ++i) {
            std::u16string line = u"line " + std::u16string(1, char16_t(u'A' + i % 26)) + u" of output";
            terminal->Print(line.c_str(), true, false);
            all += line + u"\n";
        }
    }

    std::unique_ptr<Cwindow> view;
    std::unique_ptr<CTerminal> terminal;
};

std::u16string Words(int units)
{
    std::u16string text;
    for (int i = 0; int(text.size()) < units; ++i)
        text += u"word" + std::u16string(1, char16_t(u'a' + i % 26)) + u" ";
    // Words are 6 units long and may overshoot: 342 of them make 2,052 units, cut here to 2,047.
    text.resize(std::size_t(units));
    return text;
}

} // namespace

TEST_F(Terminal, KeepsTheLastTextThatFitsAtLineBoundaries)
{
    // The unbroken word has no spaces to wrap at, so its lines end where the width runs out. The
    // exactly full case must lose nothing.
    const struct {
        const char *name;
        std::vector<std::u16string> prints;
        bool newline;
    } cases[] = {
        {"one print of 3000", {Words(3000)}, false},
        {"one print of 3000 with newline", {Words(3000)}, true},
        {"one word of 3000", {std::u16string(3000, u'x')}, false},
        {"1500 then 1500", {Words(1499) + u"\n", Words(1500)}, false},
        {"exactly full", {Words(2047)}, false},
    };
    for (const auto &c : cases) {
        // The cases share one terminal; without this, text from the case before would be counted.
        terminal->Clear();
        std::u16string all;
        for (const std::u16string &text : c.prints) {
            terminal->Print(text.c_str(), c.newline, false);
            all += text + (c.newline ? u"\n" : u"");
        }
        std::u16string kept(terminal->Text());
        EXPECT_EQ(int(kept.size()), terminal->Length()) << c.name;
        EXPECT_LE(kept.size(), 2047u) << c.name;
        EXPECT_EQ(kept, LastThatFits(all)) << c.name;
    }
}

TEST_F(Terminal, ManyPrintsKeepWholeLines)
{
    std::u16string all;
    // Each line is 17 units with its newline. If none wraps, 120 lines (2,040 units) are kept, and
    // the 7 units left over are not filled with part of a line.
    PrintLines(400, all);
    std::u16string kept(terminal->Text());
    EXPECT_EQ(kept, LastThatFits(all));
    EXPECT_EQ(kept.substr(0, 5), u"line ") << "starts at a line";
}

TEST_F(Terminal, ShowingDropsQueuedInputAndTakesTheFocusOnTop)
{
    EXPECT_TRUE(terminal->IsHidden()) << "hidden when built";
    // Keys typed before the terminal appears must not reach it, since one of them could close it
    // before it is read.
    queue->Post(nullptr, kEventKey, 30);
    queue->Post(nullptr, kEventKey, 31);
    terminal->Print(u"hello", true, true);
    EXPECT_FALSE(terminal->IsHidden());
    EXPECT_EQ(queue->Count(), 0);
    EXPECT_EQ(desktop->Focus(), terminal.get());
    EXPECT_EQ(terminal->previousFocus, view.get());
    EXPECT_EQ(desktop->ChildIndex(terminal.get()), desktop->childCount - 1) << "on top";

    EXPECT_TRUE(Key(kKeyEnter)) << "any other key closes it";
    EXPECT_TRUE(terminal->IsHidden());
    EXPECT_EQ(desktop->Focus(), view.get());
    EXPECT_EQ(std::u16string(terminal->Text()), u"hello\n") << "the text stays";
}

TEST_F(Terminal, SuppressedOutputIsKeptButNotShown)
{
    // Suppression wins over the request to show in the third argument, but the text is stored all
    // the same.
    g_suppressed = true;
    terminal->Print(u"quiet", false, true);
    EXPECT_TRUE(terminal->IsHidden());
    EXPECT_EQ(desktop->Focus(), view.get());
    EXPECT_EQ(std::u16string(terminal->Text()), u"quiet");
    terminal->Print(nullptr, true, true);
    EXPECT_EQ(std::u16string(terminal->Text()), u"quiet\n") << "no text: just the newline";
}

TEST_F(Terminal, UpRepeatsUntilTheTopAndStopsThereAtOnce)
{
    std::u16string all;
    PrintLines(40, all);
    terminal->firstShown = 3;
    terminal->Paint();
    // The key is marked as held, because the repeat is meant to go on only while it is down.
    SetKeysDown(std::uint64_t(1) << kKeyUp);
    EXPECT_TRUE(Key(kKeyUp));
    EXPECT_EQ(terminal->firstShown, 2) << "the first step inside the key";
    ASSERT_NE(desktop->RepeatTimer(), 0);
    // The repeat takes its first step after 500 and the next after 200 more, so firstShown goes 2,
    // 1, 0. The timer must be gone as soon as 0 is reached, not one tick later.
    Advance(500);
    timers->RunDue();
    EXPECT_EQ(terminal->firstShown, 1);
    Advance(200);
    timers->RunDue();
    EXPECT_EQ(terminal->firstShown, 0);
    EXPECT_EQ(desktop->RepeatTimer(), 0) << "stopped on reaching the top";
    EXPECT_TRUE(Key(kKeyUp));
    EXPECT_EQ(terminal->firstShown, 0);
    EXPECT_EQ(desktop->RepeatTimer(), 0) << "at the top the repeat stops at once";
    // The held-key state lives outside the fixture, so it is put back for the tests that follow.
    SetKeysDown(0);
}

TEST_F(Terminal, DownScrollsUntilTheEndAndThenDoesNothing)
{
    terminal->Print(u"short", true, true);
    ASSERT_TRUE(terminal->atEnd);
    EXPECT_TRUE(Key(kKeyDown));
    EXPECT_EQ(terminal->firstShown, 0);
    EXPECT_EQ(desktop->RepeatTimer(), 0);

    std::u16string all;
    PrintLines(40, all);
    // PrintLines doesn't ask for a show, so the terminal is painted before atEnd is read for the
    // longer text.
    terminal->Paint();
    ASSERT_FALSE(terminal->atEnd);
    EXPECT_TRUE(Key(kKeyDown));
    EXPECT_EQ(terminal->firstShown, 1);
}

TEST_F(Terminal, ShiftedKeysJumpAndBackspaceClears)
{
    std::u16string all;
    PrintLines(40, all);
    // The division drops a partly visible line, so lines - rows puts the last line on the last
    // full row.
    int lines = terminal->CountLines(), rows = 240 / terminal->LineHeight();
    EXPECT_TRUE(Key(63));   // shifted Down
    EXPECT_EQ(terminal->firstShown, lines - rows);
    EXPECT_TRUE(terminal->atEnd);
    EXPECT_TRUE(Key(53));   // shifted Up
    EXPECT_EQ(terminal->firstShown, 0);
    EXPECT_TRUE(Key(kKeyBackspace));
    EXPECT_EQ(terminal->Length(), 0);
    EXPECT_FALSE(terminal->IsHidden()) << "clearing keeps it open";
}

TEST_F(Terminal, DragScrollsByWholeLinesFromTheMark)
{
    std::u16string all;
    PrintLines(40, all);
    int h = terminal->LineHeight(), lines = terminal->CountLines();
    terminal->firstShown = 10;
    TEvent down;
    down.type = kEventFingerDown;
    ASSERT_TRUE(terminal->OnPointer(&down, false));
    const struct {
        int dy, first;
    } cases[] = {
        {-3 * h, 13},              // finger up: later lines
        {-(3 * h + h / 2), 14},    // rounded to the nearest line
        {2 * h, 8},                // finger down: earlier lines
        {h / 3, 10},
        {100 * h, 0},
        {-100 * h, lines - 2},     // past the end: the second-to-last line
    };
    for (const auto &c : cases) {
        TEvent drag;
        drag.type = kEventDrag;
        // b carries the vertical distance, negative when the finger moves up.
        drag.b = std::int16_t(c.dy);
        EXPECT_TRUE(terminal->OnPointer(&drag, false));
        EXPECT_EQ(terminal->firstShown, c.first) << c.dy;
    }
}

TEST_F(Terminal, ScrollBarOnlyWhenTheTextDoesNotFit)
{
    // Looks only at columns 315 to 319, the strip that wrapping leaves free, so text can't be
    // counted as thumb.
    auto barPixels = [&] {
        int count = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 315; x < 320; ++x)
                count += desktop->Row(y)[x] == ThemeColour(kThemeGrey);
        return count;
    };
    terminal->Print(u"fits", true, true);
    EXPECT_EQ(barPixels(), 0);
    std::u16string all;
    PrintLines(40, all);
    terminal->Paint();
    // A thumb is at least 15 rows long in its middle column, which makes 15 a lower bound that
    // holds for any longer text.
    EXPECT_GE(barPixels(), 15);
}
