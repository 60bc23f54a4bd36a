/*
 * Pins down the cursor and byte order rules of Serialiser on small buffers. Steps that would pass
 * the end must throw and leave the cursor alone, while steps that end exactly on it succeed. Typed
 * 16 and 32 bit values follow the byte order set in the stream, and the expected bytes are spelled
 * out by hand.
 */
#include "source/device/payloads.h"
#include "source/device/serialiser.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Returns an empty string when nothing is thrown, so a step that wrongly succeeds fails the text
// comparison; exceptions other than runtime_error pass through.
std::string error_of(const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::runtime_error &e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(Serialiser, OverrunsCarryTheirTextAndKeepTheCursor)
{
    struct Case {
        const char *name;
        std::size_t start;
        std::function<void(Serialiser &)> step;
        const char *text;
    };
    std::uint8_t out[8];
    const std::uint8_t in[8] = {};
    // Each case runs on 4 bytes, so 2 more from position 3 would need 5. The records must fail as
    // a whole: a first field handled on its own would move the cursor.
    const std::vector<Case> cases = {
        {"read one past", 4, [&](Serialiser &s) { s.read(out, 1); }, "Serialiser read underrun"},
        {"read 16 at 3", 3, [&](Serialiser &s) { std::uint16_t v; s >> v; }, "Serialiser read underrun"},
        {"read 32 at 1", 1, [&](Serialiser &s) { std::uint32_t v; s >> v; }, "Serialiser read underrun"},
        {"write 3 at 2", 2, [&](Serialiser &s) { s.write(in, 3); }, "Serialiser write overrun"},
        {"write 32 at 1", 1, [&](Serialiser &s) { s << std::uint32_t{7}; }, "Serialiser write overrun"},
        {"skip 2 at 3", 3, [&](Serialiser &s) { s.skip(2); }, "Serialiser skip overrun"},
        {"reset size+1", 2, [&](Serialiser &s) { s.reset(5); }, "Serialiser reset overrun"},
        {"object record at 1", 1,
         [&](Serialiser &s) { s << Link_object_record{1, 2, 0x0304}; }, "Serialiser write overrun"},
        {"command record at 3", 3,
         [&](Serialiser &s) { Link_command_record r; s >> r; }, "Serialiser read underrun"},
    };
    for (const Case &c : cases) {
        Serialiser s(4);
        s.reset(c.start);
        EXPECT_EQ(error_of([&] { c.step(s); }), c.text) << c.name;
        EXPECT_EQ(s.position(), c.start) << c.name;
    }
}

TEST(Serialiser, ExactFitsAtTheEndSucceed)
{
    std::uint8_t bytes[4] = {1, 2, 3, 4}, out[4] = {};
    Serialiser s(bytes, 4);
    s.read(out, 4);
    EXPECT_EQ(s.remaining(), 0u);
    EXPECT_NO_THROW(s.skip(0));
    EXPECT_NO_THROW(s.reset(4));
    EXPECT_EQ(s.position(), 4u);
    EXPECT_EQ(out[3], 4);
}

TEST(Serialiser, ByteOrderAppliesOnlyToTyped16And32BitValues)
{
    Serialiser s(12);
    const std::uint8_t block[2] = {0xA1, 0xA2};
    s << Serialiser::big_endian << std::uint8_t{0x01} << std::uint16_t{0x0203}
      << std::uint32_t{0x04050607};
    s.write(block, 2);
    // The order can change in mid-stream: 0x0809 now goes out as 09 08, where 0x0203 went out as
    // 02 03.
    s << Serialiser::little_endian << std::uint16_t{0x0809} << std::uint8_t{0x0A};
    const std::vector<std::uint8_t> want = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                            0x07, 0xA1, 0xA2, 0x09, 0x08, 0x0A};
    EXPECT_EQ(std::vector<std::uint8_t>(s.data(), s.data() + 12), want);

    s.reset(0);
    std::uint8_t b;
    std::uint16_t h;
    std::uint32_t w;
    // The order last set was little-endian, so it is switched back before the big-endian values
    // are read.
    s >> Serialiser::big_endian >> b >> h >> w;
    EXPECT_EQ(b, 0x01);
    EXPECT_EQ(h, 0x0203);
    EXPECT_EQ(w, 0x04050607u);
}

TEST(Serialiser, ObjectRecordCrcFollowsTheFilter)
{
    Serialiser s(8);
    // The first record goes out in the starting order, its 0x1234 as 34 12; the second gives 12
    // 34.
    s << Link_object_record{6, 8, 0x1234} << Serialiser::big_endian
      << Link_object_record{6, 8, 0x1234};
    const std::vector<std::uint8_t> want = {6, 8, 0x34, 0x12, 6, 8, 0x12, 0x34};
    EXPECT_EQ(std::vector<std::uint8_t>(s.data(), s.data() + 8), want);
}

TEST(Serialiser, NewSerialisersStartLittleEndian)
{
    // This one stays alive in big-endian order, so an order shared between serialisers would show
    // up in the two made next.
    Serialiser big(4);
    big << Serialiser::big_endian;
    ASSERT_TRUE(big.is_big_endian());
    Serialiser fresh(4);
    Device_data data(4);
    EXPECT_FALSE(fresh.is_big_endian());
    EXPECT_FALSE(data.serialiser().is_big_endian());
    EXPECT_EQ(data.serialiser().position(), 0u);
}

TEST(Serialiser, ResizeShortensAndClampsTheCursorButNeverGrows)
{
    Serialiser s(10);
    s.reset(8);
    s.resize(6);
    EXPECT_EQ(s.size(), 6u);
    EXPECT_EQ(s.position(), 6u);
    // The limit is the 10 bytes allocated, not the 6 in force, so asking for 100 brings the window
    // back to 10.
    s.resize(100);
    EXPECT_EQ(s.size(), 10u) << "the window cannot grow past its allocation";
}
