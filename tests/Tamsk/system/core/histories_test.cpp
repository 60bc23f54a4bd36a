/*
 * Checks the bounded histories of a started system, namely results, entry texts, clipboard entries
 * and chat messages, by which entries stay and in what order. The newest entry sits at index 0 and
 * the oldest falls off the far end. The tests call Start before they add anything, and hand texts
 * over as heap copies. Clipboard entry texts come back as heap blocks that the caller must free.
 */
#include "Tamsk/system/core/clipboard.h"
#include "tests/Tamsk/system/core/system_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class SystemHistories : public SystemTest {};

// Copies the text before freeing it, so a failed comparison leaks nothing. Null turns into a
// visible marker, and freeing null does nothing.
std::u16string Take(char16_t *text)
{
    std::u16string out = text ? std::u16string(text) : u"<null>";
    std::free(text);
    return out;
}

TEST_F(SystemHistories, TheOldestEntryLeavesAFullHistory)
{
    system->Start(false);
    // Each history gets 129 entries, 0 to 128, for 128 places, so 128 ends at index 0 and 1 at
    // index 127.
    for (bool rpn : {false, true}) {
        for (int i = 0; i < HistoryCapacity + 1; ++i)
            ASSERT_TRUE(system->AddHistoryEntry(NewRealFromInt(i, true), static_cast<std::uint32_t>(i), rpn));
        TVexaObj **slots = rpn ? system->rpnStack : system->history;
        const std::uint32_t *flags = rpn ? system->settings.rpnFlags : system->settings.historyFlags;
        EXPECT_EQ(rpn ? system->settings.rpnCount : system->settings.historyCount, 128u);
        EXPECT_EQ(RealOf(slots[0]), 128.0);
        EXPECT_EQ(RealOf(slots[127]), 1.0) << "entry 0 was dropped";
        // The mask drops bits 3 to 18. 128 is bit 7 alone, so the expected flags are 0.
        EXPECT_EQ(flags[0], 128u & 0xFFF80007u);
        // The test holds no reference of its own, so the single count is the history's.
        EXPECT_EQ(slots[0]->refCount, 1);
    }
    system->ClearHistory(false);
    EXPECT_EQ(system->settings.historyCount, 0u);
    EXPECT_EQ(system->history[0], nullptr);
    EXPECT_EQ(system->settings.rpnCount, 128u);
}

TEST_F(SystemHistories, EntryFlagsKeepOnlyTheirOwnBits)
{
    system->Start(false);
    system->AddHistoryEntry(StaticZero(), 0xFFFFFFFFu, false);
    EXPECT_EQ(system->settings.historyFlags[0], 0xFFF80007u);
}

TEST_F(SystemHistories, EntryTextsKeepTheNewestFour)
{
    system->Start(false);
    for (const char16_t *t : {u"a", u"b", u"c", u"d", u"e"})
        system->PushEntryText(DupText(t));
    EXPECT_EQ(std::u16string(system->entryHistory[0]), u"e");
    EXPECT_EQ(std::u16string(system->entryHistory[3]), u"b");
}

TEST_F(SystemHistories, ClipboardEntries)
{
    system->Start(false);
    system->PushEntryText(DupText(u"old"));
    system->PushEntryText(DupText(u""));
    system->PushEntryText(DupText(u"new"));
    system->SetClipboardText(DupText(u"clip"), true, true);
    ASSERT_NE(system->clipboard, nullptr);
    EXPECT_EQ(system->clipboard->kind, ClipboardText);
    // The length is in bytes and includes the end mark: (4 + 1) * 2 = 10.
    EXPECT_EQ(system->clipboard->length, 10u);
    // The empty text pushed between the other two is not counted.
    EXPECT_EQ(ClipboardEntryCount(), 3);
    EXPECT_EQ(Take(ClipboardEntryText(0)), u"clip");
    EXPECT_EQ(Take(ClipboardEntryText(1)), u"new");
    EXPECT_EQ(Take(ClipboardEntryText(2)), u"old");
    EXPECT_EQ(Take(ClipboardEntryText(3)), u"<null>");

    system->SetClipboardText(DupText(u""), true, true);
    EXPECT_EQ(system->clipboard, nullptr) << "an empty text clears the clipboard";
    EXPECT_EQ(ClipboardEntryCount(), 2);
    EXPECT_EQ(Take(ClipboardEntryText(0)), u"new");
}

TEST_F(SystemHistories, RecordTextEndsWithinTheData)
{
    // Kind 3 whose text has no end within its six bytes: a copy of them.
    std::uint8_t data[6] = {'a', 0, 'b', 0, 'c', 0};
    TClipboardRecord record{ClipboardWriterSelection, 0, sizeof data, data};
    bool owned = false;
    const char16_t *text = ClipboardRecordText(&record, &owned);
    // An added end mark needs a new block, which the caller then owns and must free.
    ASSERT_TRUE(owned);
    EXPECT_EQ(std::u16string(text), u"abc");
    std::free(const_cast<char16_t *>(text));

    // Taken by copy; the copy survives the caller's buffer.
    std::uint8_t withEnd[4] = {'z', 0, 0, 0};
    TClipboardRecord kind2{ClipboardCells, 0, sizeof withEnd, withEnd};
    system->Start(false);
    system->SetClipboardObject(&kind2, false, true);
    ASSERT_NE(system->clipboard, nullptr);
    EXPECT_NE(system->clipboard->data, withEnd);
    EXPECT_EQ(Take(ClipboardEntryText(0)), u"z");

    // A list of cells without the spreadsheet's hook has no text: cleared.
    TClipboardRecord list{ClipboardCells, ClipboardCellsList, sizeof withEnd, withEnd};
    system->SetClipboardObject(&list, false, true);
    EXPECT_EQ(system->clipboard, nullptr);
}

TEST_F(SystemHistories, ChatKeepsThirtyTwoMessagesAndTheirFlags)
{
    system->Start(false);
    system->unreadMessage = 1;
    // An empty text is not stored, yet it still resets unreadMessage.
    system->AddChatMessage(DupText(u""), true);
    EXPECT_EQ(system->unreadMessage, 0);
    EXPECT_EQ(system->chatCount, 0);
    for (int i = 0; i < ChatCapacity + 2; ++i)
        system->AddChatMessage(DupText(std::u16string(1, static_cast<char16_t>(u'A' + i))), i % 2 == 0);
    EXPECT_EQ(system->chatCount, 32);
    // The last of the 34 messages is 'A' + 33 = 98, which is 'b'.
    EXPECT_EQ(std::u16string(system->chatMessages[0]), u"b");
    EXPECT_EQ(std::u16string(system->chatMessages[31]), u"C") << "the two oldest were dropped";
    // Message 33 was added with false and message 32 with true, so the low two bits are binary 10.
    EXPECT_EQ(system->chatFlags & 3u, 2u) << "bit 0 is the newest message's flag";
}

} // namespace
