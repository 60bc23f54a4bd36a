/*
 * Checks the byte layout of a command block and the rule by which a reply counts as taken.
 */
#include "updater/command_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(CommandBlock, EncodesMagicTagSizeCommandAndArgumentLittleEndian)
{
    const CommandBlockBytes bytes = encodeCommandBlock({UPD_CMD_PROGRESS, 81});
    // Five 4-byte fields fill 20 bytes, low byte first: the size 0x200 is stored as 00 02 00 00.
    // The rest of the block has to be zero.
    const std::vector<std::uint8_t> head = {0xAA, 0x55, 0x55, 0xAA, 'D', 'R', 'Q', 'D',
                                            0x00, 0x02, 0x00, 0x00, 0xDC, 0xBE, 0x00, 0x00,
                                            81, 0, 0, 0};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    EXPECT_TRUE(std::all_of(bytes.begin() + 20, bytes.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(CommandBlock, OnlyTheCalculatorsStatusCountsAsTaken)
{
    // A taken command comes back with its top bit set: 0xBEDC becomes 0x8000BEDC.
    struct Case {
        std::uint32_t status;
        bool taken;
    } cases[] = {
        {0x8000BEDC, true},
        {0x0000BEDC, false},  // our own block read back
        {0x8000BEC1, false},  // another command
        {0x00000000, false},
    };
    for (const Case &c : cases) {
        CommandBlockBytes bytes = encodeCommandBlock({c.status, 7});
        const UpdateCommandBlock reply = decodeCommandReply(bytes);
        EXPECT_EQ(reply.argument, 7u);
        EXPECT_EQ(commandTaken(reply, UPD_CMD_PROGRESS), c.taken) << std::hex << c.status;
    }
}

TEST(CommandBlock, AShortReplyIsNotTaken)
{
    const CommandBlockBytes bytes = encodeCommandBlock({0x8000BEDC, 1});
    // The argument ends at byte 20, so 19 bytes cut it short. It then reads as 0, not as the 1
    // that was encoded.
    const UpdateCommandBlock reply = decodeCommandReply({bytes.data(), 19});
    EXPECT_FALSE(commandTaken(reply, UPD_CMD_PROGRESS));
    EXPECT_EQ(reply.argument, 0u);
}

} // namespace
