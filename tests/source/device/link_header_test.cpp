/*
 * Exercises TLinkHeader, which works in place on a message buffer owned by the caller: it sets and
 * checks the CRC, compresses, and reads sizes, while Decompress returns a new buffer. The tests
 * build a plain message with a zero CRC field, let the header object change it, and look at the
 * raw bytes. Compressing does not shorten the caller's vector, so a test must cut it to the
 * returned length plus 6 before treating it as a message. The CRC is set before compression,
 * because it belongs to the plain form that inflating brings back.
 */
#include "Tamsk/link/link_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// [247][version][len BE][type][name length][crc 0 0][name][data]
Bytes object_message_crc_unset(std::uint8_t version, const Bytes &name, const Bytes &data,
                               std::uint8_t command = 247)
{
    // The length counts what follows the first six bytes: four more header bytes, the name and the
    // data. With the 4-byte name and 8 bytes of data it is 16, and the whole message is 22 bytes
    // long.
    const auto length = static_cast<std::uint32_t>(4 + name.size() + data.size());
    Bytes m = {command, version, 0, 0, 0, 0, 6, static_cast<std::uint8_t>(name.size()), 0, 0};
    WriteBigEndian32(m.data() + 2, length);
    m.insert(m.end(), name.begin(), name.end());
    m.insert(m.end(), data.begin(), data.end());
    return m;
}

const Bytes kNameAB = {'A', 0, 'B', 0};

// Repeats a 33-character line, leaving out the string's closing zero, so the result compresses
// very well at any larger size.
Bytes text_data(std::size_t n)
{
    Bytes d(n);
    for (std::size_t i = 0; i < n; ++i)
        d[i] = static_cast<std::uint8_t>("EXPORT f(x) BEGIN RETURN x; END;\n"[i % 33]);
    return d;
}

Bytes noise_data(std::size_t n)
{
    // The fixed seed yields the same bytes on every run, so whether they compress does not change
    // from run to run.
    std::mt19937 rng(7);
    Bytes d(n);
    for (auto &b : d)
        b = static_cast<std::uint8_t>(rng());
    return d;
}

} // namespace

TEST(LinkHeader, CrcMatchesTheReferenceForEachVersion)
{
    // Reference values from data/make_link_crc.py (an independent CRC).
    const struct {
        std::uint8_t version;
        std::uint16_t crc;
    } cases[] = {{0, 0xE80C}, {1, 0x227E}, {2, 0x53C1}};
    for (const auto &c : cases) {
        Bytes m = object_message_crc_unset(c.version, kNameAB, {1, 2, 3, 4, 5, 6, 7, 8});
        m[8] = 0xAA; // whatever the field held is counted as zero
        m[9] = 0x55;
        std::uint16_t crc = 0;
        ASSERT_TRUE(TLinkHeader(m.data(), m.size()).SetCrc(crc));
        EXPECT_EQ(crc, c.crc) << "version " << int(c.version);
        EXPECT_EQ(m[8], c.crc & 0xFF) << "stored little-endian";
        EXPECT_EQ(m[9], c.crc >> 8);
        EXPECT_TRUE(TLinkHeader(m.data(), m.size()).CheckCrc());
    }
}

TEST(LinkHeader, VersionOneCrcLeavesOutTheLastSixBytes)
{
    for (std::uint8_t version : {0, 1, 2}) {
        Bytes m = object_message_crc_unset(version, kNameAB, text_data(20));
        std::uint16_t before = 0, after = 0;
        TLinkHeader(m.data(), m.size()).SetCrc(before);
        // The flipped byte is the very last one, within the part that version 1 skips, so only
        // there do the two CRCs agree. The CRC stored by the first call cannot disturb the second,
        // since the field counts as zero.
        m.back() ^= 0xFF;
        TLinkHeader(m.data(), m.size()).SetCrc(after);
        EXPECT_EQ(before == after, version == 1) << "version " << int(version);
    }
}

TEST(LinkHeader, ShortMessagesAreRefusedNotOverread)
{
    Bytes m = object_message_crc_unset(2, kNameAB, text_data(10));
    std::uint16_t crc;
    // One byte less than the length field promises must be refused, and so must 9 bytes, which do
    // not even hold the ten-byte header. With 3 bytes the length field, at offsets 2 to 5, is
    // itself incomplete and reads as 0.
    EXPECT_FALSE(TLinkHeader(m.data(), m.size() - 1).SetCrc(crc));
    EXPECT_FALSE(TLinkHeader(m.data(), 9).SetCrc(crc));
    EXPECT_FALSE(TLinkHeader(m.data(), m.size() - 1).CheckCrc());
    EXPECT_EQ(TLinkHeader(m.data(), 3).Length(), 0u);
}

TEST(LinkHeader, CompressesOnlyWhereAllowedAndWorthwhile)
{
    const struct {
        const char *name;
        std::uint8_t version;
        Bytes data;
        bool compressed;
    } cases[] = {
        {"length 127", 2, text_data(127 - 8), false},
        {"length 128, version 2", 2, text_data(128 - 8), true},
        {"length 128, version 1", 1, text_data(128 - 8), false},
        {"version 0", 0, text_data(4000), false},
        {"incompressible", 2, noise_data(4000), false},
    };
    for (const auto &c : cases) {
        Bytes m = object_message_crc_unset(c.version, kNameAB, c.data);
        const Bytes original = m;
        TLinkHeader header(m.data(), m.size());
        const std::uint32_t length = header.Compress();
        // Compress returns the length after the first six bytes. When it leaves the message alone
        // that is still the original size minus 6, and the buffer must then be untouched byte for
        // byte.
        EXPECT_EQ(length != original.size() - 6, c.compressed) << c.name;
        EXPECT_EQ(header.IsCompressed(), c.compressed) << c.name;
        if (!c.compressed) {
            EXPECT_EQ(m, original) << c.name;
        }
    }
}

TEST(LinkHeader, CompressedStreamBeginsWith7801AndInflatesBackToTheSameBytes)
{
    Bytes m = object_message_crc_unset(2, kNameAB, text_data(64 * 1024));
    std::uint16_t crc;
    ASSERT_TRUE(TLinkHeader(m.data(), m.size()).SetCrc(crc));
    // Taken after SetCrc, so the comparison at the end also covers the CRC bytes, which
    // compression overwrites with the announced length.
    const Bytes original = m;
    TLinkHeader header(m.data(), m.size());
    const std::uint32_t length = header.Compress();
    ASSERT_LT(length + 6, original.size());
    EXPECT_EQ(m[10], 0x78);
    EXPECT_EQ(m[11], 0x01) << "a default-level zlib header (0x78 0x9C) goes unrecognised";
    // The last byte is widened first because shifting an int left by 24 could reach its sign bit.
    // For 64 KiB of text the value is 65536 + 8 = 65544.
    std::uint32_t announced = m[6] | m[7] << 8 | m[8] << 16 | std::uint32_t{m[9]} << 24;
    EXPECT_EQ(announced, original.size() - 6) << "uncompressed length, little-endian";

    m.resize(length + 6);
    m[1] = 2;
    const Bytes copy = TLinkHeader(m.data(), m.size()).Decompress();
    EXPECT_EQ(copy, original);
    Bytes check = copy;
    EXPECT_TRUE(TLinkHeader(check.data(), check.size()).CheckCrc());
}

TEST(LinkHeader, DecompressRefusesBadInput)
{
    Bytes good = object_message_crc_unset(2, kNameAB, text_data(1000));
    good.resize(TLinkHeader(good.data(), good.size()).Compress() + 6);
    // Shows that the unchanged message does inflate, so a refusal below is due to the one change
    // its case makes.
    ASSERT_FALSE(TLinkHeader(good.data(), good.size()).Decompress().empty());

    auto with = [&](auto change) {
        Bytes m = good;
        change(m);
        return m;
    };
    // Overwrites the announced uncompressed length at offsets 6 to 9, lowest byte first. The true
    // value for this message is 1000 + 8 = 1008, so the cases below announce one byte too many
    // (1009) and far too few (100).
    auto set_unpacked = [](Bytes &m, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m[6 + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    const struct {
        const char *name;
        Bytes message;
    } cases[] = {
        {"version 1", with([](Bytes &m) { m[1] = 1; })},
        {"version 0", with([](Bytes &m) { m[1] = 0; })},
        {"no zlib header", with([](Bytes &m) { m[11] = 0x9C; })},
        {"announced length above the limit",
         with([&](Bytes &m) { set_unpacked(m, LINK_MAX_MESSAGE_LENGTH + 1); })},
        {"stream inflates short of the announced length",
         with([&](Bytes &m) { set_unpacked(m, 1000 + 8 + 1); })},
        {"stream longer than announced", with([&](Bytes &m) { set_unpacked(m, 100); })},
        {"truncated stream", with([](Bytes &m) {
             m.resize(m.size() - 10);
             // The length field is brought into line with the cut, so the refusal has to come from
             // the incomplete stream. The next case leaves the field as it was and tests that
             // mismatch instead.
             WriteBigEndian32(m.data() + 2, static_cast<std::uint32_t>(m.size() - 6));
         })},
        {"length field beyond the bytes", with([](Bytes &m) { m.resize(m.size() - 1); })},
        {"corrupted stream", with([](Bytes &m) { m[20] ^= 0xFF; })},
    };
    for (const auto &c : cases) {
        Bytes m = c.message;
        EXPECT_TRUE(TLinkHeader(m.data(), m.size()).Decompress().empty()) << c.name;
    }
}

TEST(LinkHeader, NameStartingWithU0178CountsAsCompressedButDoesNotInflate)
{
    // A plain message has its name at offset 10, just where a compressed one has its zlib header.
    // A name whose first 16-bit character is U+0178 is stored as 0x78 0x01 and looks the same, so
    // IsCompressed alone does not prove compression; a caller must also expect an empty result
    // from Decompress.
    Bytes m = object_message_crc_unset(2, {0x78, 0x01, 'x', 0}, text_data(10));
    TLinkHeader header(m.data(), m.size());
    EXPECT_TRUE(header.IsCompressed());
    EXPECT_TRUE(header.Decompress().empty());
}

TEST(LinkHeader, DataSizeIsWhatFollowsTheName)
{
    Bytes m = object_message_crc_unset(2, kNameAB, text_data(17));
    EXPECT_EQ(TLinkHeader(m.data(), m.size()).DataSize(), 17u);
    // The length field says 2 but the name length says 200. Taking the header rest and the name
    // from 2 would go below zero and, unsigned, turn into a huge size, so the answer must be 0.
    Bytes bad = {247, 2, 0, 0, 0, 2, 6, 200, 0, 0};
    EXPECT_EQ(TLinkHeader(bad.data(), bad.size()).DataSize(), 0u) << "no wrap-around";
}
