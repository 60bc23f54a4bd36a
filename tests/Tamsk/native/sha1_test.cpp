/*
 * Checks CSha1 from raw message to digest in its hex, byte and Base64 forms. A message goes
 * through Update, in one or several pieces, then Final, and only then is a digest form asked for.
 * The expected values come from fixed vectors and from a table of lengths, while split messages
 * are compared with the same message hashed in one piece.
 */
#include "Tamsk/native/sha1.h"

#include "tests/Tamsk/native/buffer_views.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using tamsk::CSha1;
using tamsk::CWideString;

namespace {

// Hashes the whole message with a single Update, which makes it the reference for the split test.
std::u16string HexDigestOf(const std::string &message)
{
    CSha1 sha;
    sha.Update(message.data(), message.size());
    sha.Final();
    CWideString hex;
    sha.DigestHexString(hex);
    return TextOf(hex);
}

} // namespace

TEST(Sha1, StandardVectors)
{
    EXPECT_EQ(HexDigestOf("abc"), u"A9993E364706816ABA3E25717850C26C9CD0D89D");
    // This message is 56 bytes: with the 0x80 byte and the 8-byte length it needs 65, so the
    // padding spills into a second 64-byte block.
    EXPECT_EQ(HexDigestOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              u"84983E441C3BD26EBAAE4AA1F95129E5E54670F1");
    EXPECT_EQ(HexDigestOf(std::string(1000000, 'a')), u"34AA973CD4C4DAA4F61EEB2BDBAD27316534016F");
    EXPECT_EQ(HexDigestOf(""), u"DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
}

// Lengths around the block and padding boundaries, against Python's hashlib.
TEST(Sha1, LengthsAcrossBlockBoundaries)
{
    std::ifstream table(LINKDESK_TEST_DATA_DIR "/sha1_lengths.txt");
    ASSERT_TRUE(table) << "sha1_lengths.txt";
    std::string line;
    int checked = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::size_t length;
        std::string digest;
        fields >> length >> digest;
        std::string message(length, '\0');
        // Must match the pattern behind the table's digests: bytes run 3, 10, 17, reach 255 at i =
        // 36 and wrap to 6 at i = 37.
        for (std::size_t i = 0; i < length; ++i)
            message[i] = static_cast<char>((7 * i + 3) % 256);
        EXPECT_EQ(HexDigestOf(message), Latin1ToUtf16(digest)) << "length " << length;
        ++checked;
    }
    // A table that opens but holds hardly any rows would otherwise pass without testing much.
    EXPECT_GT(checked, 100);
}

TEST(Sha1, SplitUpdatesGiveTheSameDigest)
{
    const std::string message(200, 'q');
    // Cuts just before, on and after the 64-byte block edge, plus two full blocks (128) and a last
    // piece of one byte (199).
    for (std::size_t cut : {1u, 55u, 63u, 64u, 65u, 128u, 199u}) {
        CSha1 sha;
        sha.Update(message.data(), cut);
        sha.Update(message.data() + cut, message.size() - cut);
        sha.Final();
        CWideString hex;
        sha.DigestHexString(hex);
        EXPECT_EQ(TextOf(hex), HexDigestOf(message)) << "cut at " << cut;
    }
}

TEST(Sha1, DigestForms)
{
    CSha1 sha;
    sha.Update("abc", 3);
    sha.Final();

    char16_t hex[CSha1::kDigestHexSize];
    ASSERT_TRUE(sha.DigestHex(hex));
    EXPECT_EQ(std::u16string(hex), u"A9993E364706816ABA3E25717850C26C9CD0D89D");
    // The digest is 40 hex digits, so 40 units leave no room for the terminator.
    char16_t shortBuffer[40];
    EXPECT_FALSE(sha.DigestHex(shortBuffer));
    EXPECT_FALSE(sha.DigestHex({}));

    std::uint8_t bytes[CSha1::kDigestSize];
    ASSERT_TRUE(sha.DigestBytes(bytes));
    EXPECT_EQ(bytes[0], 0xA9);
    EXPECT_EQ(bytes[19], 0x9D);
    // One byte short of the 20 is refused.
    EXPECT_FALSE(sha.DigestBytes(std::span<std::uint8_t>(bytes, 19)));

    CWideString base64;
    ASSERT_TRUE(sha.DigestBase64(base64));
    EXPECT_EQ(TextOf(base64), u"qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");

    // Init after Final starts a new message.
    sha.Init();
    sha.Update("abc", 3);
    sha.Final();
    CWideString again;
    sha.DigestHexString(again);
    EXPECT_EQ(TextOf(again), u"A9993E364706816ABA3E25717850C26C9CD0D89D");
}
