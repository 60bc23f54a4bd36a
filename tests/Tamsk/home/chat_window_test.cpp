/*
 * Drives the class chat window of a started calculator from both ends: messages arrive through
 * AddChatMessage(), while replies and help requests leave through the fixture's fake link. The
 * system holds the messages newest first, with one flag bit each for those sent here, and the
 * window is opened by the first message. Tests steer the link with cableIn and linkTakes, then
 * compare what was sent, the refusals counted, the stored list, the soft-key labels and the
 * painted pixels.
 */
#include "Tamsk/home/messages/chat_window.h"

#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/text/fonts.h"
#include "tests/Tamsk/home/class_screens_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returns a malloc'd copy with its terminator. Receive() hands it to the message list and nothing
// in these tests frees it.
char16_t *Copy(const std::u16string &text)
{
    auto *out = static_cast<char16_t *>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return out;
}

class ChatTest : public ClassScreensTest {
protected:
    // A pixel of the screen as last painted.
    static std::uint16_t Screen(int x, int y) { return g_desktop->Row(y)[x]; }
    void SetUp() override
    {
        ClassScreensTest::SetUp();
        // Has to follow the base SetUp(), which saves the view hooks that the base TearDown() puts
        // back.
        InstallChatHooks();
    }
    void TearDown() override
    {
        // A test may have closed the window already; deleting a null pointer does nothing. The
        // window goes before the base class takes the system down.
        delete CChat::Current();
        ClassScreensTest::TearDown();
    }
    void Receive(const std::u16string &text, bool mine = false) { system->AddChatMessage(Copy(text), mine); }
    // The text typed into the reply line and sent with Enter.
    void Reply(const char16_t *text)
    {
        CChat::StartReply(nullptr);
        SystemCommandLine()->SetText(text);
        Key(kKeyEnter);
    }
};

TEST_F(ChatTest, AMessageOpensTheWindowAndTheThirtyThirdFreesTheOldest)
{
    EXPECT_FALSE(CChat::IsOpen());
    // One message more than the list holds. The last is "m" plus 'A' + 32, which is 'a', and every
    // third one counts as sent from here.
    for (int i = 0; i < 33; ++i)
        Receive(u"m" + std::u16string(1, char16_t(u'A' + i)), i % 3 == 0);
    ASSERT_TRUE(CChat::IsOpen());
    EXPECT_EQ(g_desktop->Focus(), CChat::Current());
    EXPECT_EQ(system->chatCount, ChatCapacity);
    EXPECT_EQ(std::u16string(system->chatMessages[0]), u"m" + std::u16string(1, char16_t(u'A' + 32)));
    EXPECT_EQ(std::u16string(system->chatMessages[31]), u"mB");   // "mA" went
    // Bit i: message i (newest first) was sent here; only the 32 newest count.
    std::uint32_t expected = 0;
    // Starts at 1 because message 0 was dropped. Each shift moves older messages up, so message 1
    // ends in bit 31 and message 32 in bit 0; message 30, a multiple of 3, sets bit 2.
    for (int i = 1; i < 33; ++i)
        expected = (expected << 1) | (i % 3 == 0 ? 1u : 0u);
    EXPECT_EQ(system->chatFlags, expected);
}

TEST_F(ChatTest, AnEmptyMessageIsNotListedAndAnswersTheHelpRequest)
{
    Receive(u"hello");
    EXPECT_EQ(KeyLabel(2), u"Help");
    CChat::RequestHelp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].back(), 0);   // only the terminator
    EXPECT_EQ(KeyLabel(2), u"Help\u2022");
    // The empty message settles the pending request: the mark leaves the label, and the count
    // stays at 1.
    Receive(u"");
    EXPECT_EQ(system->chatCount, 1);
    EXPECT_EQ(KeyLabel(2), u"Help");
}

TEST_F(ChatTest, HelpWithoutCableOrAcceptedSendIsRefusedOrNotPending)
{
    Receive(u"hello");
    cableIn = false;
    CChat::RequestHelp();
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(sent.empty());
    cableIn = true;
    // The cable is in but the link takes nothing, so the request never went out and the label must
    // not show it as pending.
    linkTakes = false;
    CChat::RequestHelp();
    EXPECT_EQ(KeyLabel(2), u"Help");
}

TEST_F(ChatTest, OneScreenfulDoesNotScrollAndOneLineMoreDoes)
{
    CChat *chat = nullptr;
    // The division rounds down, giving the number of one-line messages that fit whole.
    const int rows = (kScreenHeight - 21 - CChat::kTitleHeight) / GetFontHeight(SystemTextSize());
    for (int i = 0; i < rows; ++i)
        Receive(u"line");
    chat = CChat::Current();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->ScrollLimit(), 0);
    Key(kKeyUp);
    EXPECT_EQ(chat->ScrollOffset(), 0);

    for (int i = 0; i < 10; ++i)
        Receive(u"one more");
    // More than two lines of room, so the single Up step below cannot run into the limit.
    ASSERT_GT(chat->ScrollLimit(), 2 * chat->LineHeight());
    Key(kKeyUp);
    EXPECT_GE(chat->ScrollOffset(), chat->LineHeight());
    // Scroll() clamps the offset to 0..ScrollLimit() and returns false when the step was cut
    // short, even if the view moved: -10000 goes back to 0 yet gives false, while one line fits
    // and gives true. Offset 0 shows the newest message.
    EXPECT_FALSE(chat->Scroll(-10000));
    EXPECT_EQ(chat->ScrollOffset(), 0);
    EXPECT_TRUE(chat->Scroll(chat->LineHeight()));
    EXPECT_FALSE(chat->Scroll(10000));
    EXPECT_EQ(chat->ScrollOffset(), chat->ScrollLimit());
    Key(104);   // the oldest
    EXPECT_EQ(chat->ScrollOffset(), chat->ScrollLimit());
    Key(114);   // the newest
    EXPECT_EQ(chat->ScrollOffset(), 0);
}

TEST_F(ChatTest, ALongWrappedLineDrawsOnlyItsOwnUnits)
{
    // Combining marks take no room, so one wrapped line holds many units.
    std::u16string text;
    for (int i = 0; i < 200; ++i)
        text += u"i\u0301\u0301\u0301\u0301\u0301\u0301";
    Receive(text);
    CChat *chat = CChat::Current();
    ASSERT_NE(chat, nullptr);
    const auto &lines = chat->Lines(0);
    ASSERT_GE(lines.size(), 2u);
    ASSERT_GE(lines[0].length, 127);
    SavePng("chat_long_line.png");
    int lineWidth = 0;
    const std::u16string first = text.substr(std::size_t(lines[0].start), std::size_t(lines[0].length));
    MeasureText(first.c_str(), &lineWidth, nullptr, chat->FontSize(), 1 << 20, 1 << 20, false, false, false);
    const int h = chat->LineHeight();
    // The text is the only message and its last line ends at the window's bottom edge, so counting
    // all its lines up from there gives the top of the first.
    const int top = chat->height - int(lines.size()) * h;
    const std::uint16_t paper = ThemeColour(kThemeBackground);
    // Right of the first line's own text lies nothing but the background.
    for (int y = top; y < top + h; ++y)
        for (int x = 2 + lineWidth + 2; x < chat->width - 2; ++x)
            ASSERT_EQ(Screen(x, y), paper) << "at " << x << "," << y;
}

TEST_F(ChatTest, AReplyIsListedAsSentOnlyWhenTheLinkTookIt)
{
    Receive(u"What is 6 x 7?");
    linkTakes = false;
    Reply(u"41");
    EXPECT_EQ(system->chatCount, 1);
    // The entry line is hidden again even though the link refused the reply.
    EXPECT_TRUE(SystemCommandLine()->IsHidden());
    linkTakes = true;
    Reply(u"42");
    ASSERT_EQ(system->chatCount, 2);
    EXPECT_EQ(std::u16string(system->chatMessages[0]), u"42");
    EXPECT_EQ(system->chatFlags & 1u, 1u);
    // The fake link records only what it takes, so the refused "41" is not among the sent
    // messages.
    ASSERT_EQ(sent.size(), 1u);
}

TEST_F(ChatTest, ExamModeRefusesTheReply)
{
    Receive(u"hi");
    system->examState.active = 1;
    Reply(u"no");
    EXPECT_EQ(system->chatCount, 1);
    EXPECT_TRUE(sent.empty());
    EXPECT_GE(refusals, 1);
    // The checks above are EXPECTs, which do not end the test, so exam mode is switched off before
    // TearDown() even when one fails.
    system->examState.active = 0;
}

TEST_F(ChatTest, KeysCloseTheWindowOrDeleteEveryMessage)
{
    Receive(u"one");
    Receive(u"two");
    // Backspace empties the list but leaves the window open; closing takes Esc or OK, and a later
    // message opens it again.
    Key(kKeyBackspace);
    EXPECT_EQ(system->chatCount, 0);
    ASSERT_TRUE(CChat::IsOpen());
    Key(kKeyEsc);
    EXPECT_FALSE(CChat::IsOpen());
    Receive(u"three");
    PressKey(5);   // OK
    EXPECT_FALSE(CChat::IsOpen());
}

TEST_F(ChatTest, MessagesOfBothSidesPng)
{
    Receive(u"Welcome to the class. Please reply when you are ready to start the quiz.");
    Receive(u"Ready!", true);
    Receive(u"Good. The quiz opens in a minute.");
    Receive(u"Thanks!", true);
    CChat *chat = CChat::Current();
    ASSERT_NE(chat, nullptr);
    SavePng("chat_window.png");
    // The newest row is this calculator's (right), the one above it not (left).
    const int h = chat->LineHeight();
    const std::uint16_t paper = ThemeColour(kThemeBackground);
    // Finds the leftmost and rightmost columns that differ from the background. A row without ink
    // gives left = width and right = -1, so the pairs of checks below fail on a blank row: its
    // left would pass the first one, but its right would not pass the second.
    auto inkSpan = [&](int top, int &left, int &right) {
        left = chat->width;
        right = -1;
        // The middle of the row: descenders of the row above reach into it.
        for (int y = top + h / 3; y < top + 2 * h / 3; ++y)
            for (int x = 0; x < chat->width; ++x)
                if (Screen(x, y) != paper) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
    };
    int left = 0, right = 0;
    inkSpan(chat->height - h, left, right);
    EXPECT_GT(left, chat->width / 2);
    EXPECT_GE(right, chat->width - 8);
    // One row up is the last line of the other side's message: it begins at the left edge and
    // stops well short of the right one.
    inkSpan(chat->height - 2 * h, left, right);
    EXPECT_LE(left, 4);
    EXPECT_LT(right, chat->width - 20);
}

} // namespace
