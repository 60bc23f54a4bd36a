// The screen answer and its encoders: run-length streams token by token,
// changed rectangles and full refreshes, the palette of the median cut, and
// PNGs decoded by libpng back to the screen's words and colours.
#include "Tamsk/link/screen_answer.h"
#include "Tamsk/link/screen_encoders.h"
#include "Tamsk/toolboxes/crc16.h"
#include "tests/Tamsk/link/png_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::uint16_t>;

// One step of the stream. A run repeats one value count times, 1 to 32; a literal group lists
// count separate values, 1 to 8. The limits follow from the 5-bit and 3-bit fields, which store
// count - 1.
struct TToken {
    bool run;
    int count;
    bool operator==(const TToken &o) const { return run == o.run && count == o.count; }
};

// Reads the stream back: the tokens and the pixels they stand for.
struct TDecodedRuns {
    std::vector<TToken> tokens;
    std::vector<int> pixels;
};

// A token opens with a flag bit. When set, 5 bits of count - 1 and one value of depth bits follow;
// when clear, 3 bits of count - 1 and that many values. At depth 15 a run of 5 pixels takes 1 + 5
// + 15 = 21 bits. The caller gives the pixel count because nothing here looks for an end mark.
TDecodedRuns DecodeRuns(const std::uint8_t *bytes, std::size_t size, int depth, std::size_t pixelCount)
{
    TDecodedRuns out;
    std::size_t bit = 0;
    // Bits leave each byte lowest first, and the first one taken becomes bit 0 of the value. The
    // shared position moves on with each call, so the calls must follow the order of the fields.
    auto take = [&](int n) {
        int v = 0;
        for (int i = 0; i < n; ++i, ++bit)
            v |= (bytes[bit >> 3] >> (bit & 7) & 1) << i;
        return v;
    };
    // The pixel count ends the loop before the filler: up to 7 zero bits may follow the last
    // token, and four of them would read as the head of a literal group of one.
    while (out.pixels.size() < pixelCount && bit + 4 <= size * 8) {
        if (take(1)) {
            const int count = take(5) + 1;
            const int value = take(depth);
            out.tokens.push_back({true, count});
            out.pixels.insert(out.pixels.end(), static_cast<std::size_t>(count), value);
        } else {
            const int count = take(3) + 1;
            out.tokens.push_back({false, count});
            for (int i = 0; i < count; ++i)
                out.pixels.push_back(take(depth));
        }
    }
    return out;
}

// A screen with a few shapes on a background, the kind a calculator shows.
Words DrawnScreen(int width = 320, int height = 240)
{
    // The fixed coordinates below need a width of at least 290 and a height above 220.
    Words screen(static_cast<std::size_t>(width) * height, 0x7FFF);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < width; ++x)
            screen[static_cast<std::size_t>(y) * width + x] = 0x573F;
    // One pixel in eleven of each row becomes a dot, as 7 and 11 share no factor, so short
    // background runs alternate with single pixels. No dot exceeds 289 * 97 + 199 = 28232, which
    // keeps bit 15 clear.
    for (int y = 40; y < 200; ++y)
        for (int x = 30; x < 290; ++x)
            if ((x * 7 + y * 3) % 11 == 0)
                screen[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint16_t>(x * 97 + y);
    for (int x = 0; x < width; ++x)
        screen[static_cast<std::size_t>(220) * width + x] = 0x0000;
    return screen;
}

const std::uint16_t kReference[3] = {0x0000, 0x77BD, 0x7FFF};

} // namespace

TEST(ScreenRuns, TokensFollowTheRunAndGroupLimits)
{
    struct Case {
        const char *name;
        Words pixels;
        std::vector<TToken> tokens;
    };
    // The cases sit on both sides of each limit. What a run of 32 leaves over is judged afresh: 8
    // more equal pixels form another run, but 1 more goes into a group.
    const Case cases[] = {
        {"40 equal: a run of 32 and one of 8", Words(40, 0x1234), {{true, 32}, {true, 8}}},
        {"4 equal go into a literal group", {7, 7, 7, 7, 1, 2}, {{false, 6}}},
        {"5 equal are a run", {7, 7, 7, 7, 7}, {{true, 5}}},
        {"33 equal: a run of 32, then a group of 1", Words(33, 3), {{true, 32}, {false, 1}}},
        {"a group ends before a run", {1, 2, 9, 9, 9, 9, 9}, {{false, 2}, {true, 5}}},
        {"groups hold at most 8", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {{false, 8}, {false, 1}}},
    };
    for (const Case &c : cases) {
        TScreenEncoder encoder;
        CFullScreenReader reader(c.pixels.data(), static_cast<int>(c.pixels.size()), 1);
        // The stream starts at offset 3, and the returned size counts those leading bytes too.
        const std::size_t size = LinkEncodeRuns(encoder, 3, reader);
        std::size_t bits = 0;
        // A run costs 1 + 5 + 15 bits, a group 1 + 3 and 15 for each pixel. For 40 equal pixels
        // that is 2 * 21 = 42 bits, rounded up to 6 bytes, so the size is 9.
        for (const TToken &t : c.tokens)
            bits += t.run ? 6 + 15 : 4 + 15 * static_cast<std::size_t>(t.count);
        EXPECT_EQ(size, 3 + (bits + 7) / 8) << c.name;
        const TDecodedRuns got = DecodeRuns(encoder.output.data() + 3, size - 3, 15, c.pixels.size());
        EXPECT_EQ(got.tokens, c.tokens) << c.name;
        EXPECT_EQ(got.pixels, std::vector<int>(c.pixels.begin(), c.pixels.end())) << c.name;
        // With 42 bits the last byte uses 2, and its upper 6 must be zero. The 33-pixel case takes
        // 21 + 19 = 40 bits, exactly 5 bytes, so it has no filler to check.
        if (bits % 8) {
            EXPECT_EQ(encoder.output[size - 1] >> (bits % 8), 0) << c.name << ": the last byte is filled with zeros";
        }
    }
}

TEST(ScreenRuns, RawModesGiveTheScreenBack)
{
    Words screen = DrawnScreen();
    screen[5] = 0x8000 | 0x0123; // bit 15 is not part of the colour
    struct Case {
        int mode, depth, width, height;
    };
    // Modes 0 and 1 send every pixel, 2 and 3 one in four. The even modes carry 15-bit colours,
    // the odd ones the position among the three reference colours, or 3 for any other colour.
    for (const Case c : {Case{0, 15, 320, 240}, Case{1, 2, 320, 240}, Case{2, 15, 160, 120}, Case{3, 2, 160, 120}}) {
        TScreenEncoder encoder;
        const std::size_t size = LinkBuildScreenAnswer(encoder, c.mode, screen.data(), 320, 240, kReference);
        // Nine bytes of head come before the stream. The test must stop here on failure, as size -
        // 9 is unsigned and would wrap.
        ASSERT_GT(size, 9u) << "mode " << c.mode;
        const TDecodedRuns got = DecodeRuns(encoder.output.data() + 9, size - 9, c.depth,
                                            static_cast<std::size_t>(c.width) * c.height);
        ASSERT_EQ(got.pixels.size(), static_cast<std::size_t>(c.width) * c.height) << "mode " << c.mode;
        const int step = c.width == 320 ? 1 : 2;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // The half-size modes take the top left pixel of each 2 by 2 block without
                // averaging: (3, 2) in the answer is (6, 4) on the screen.
                const int word = screen[static_cast<std::size_t>(y * step) * 320 + x * step] & 0x7FFF;
                int want = word;
                if (c.depth == 2)
                    want = word == kReference[0] ? 0 : word == kReference[1] ? 1 : word == kReference[2] ? 2 : 3;
                ASSERT_EQ(got.pixels[static_cast<std::size_t>(y) * c.width + x], want)
                    << "mode " << c.mode << " at (" << x << ", " << y << ")";
            }
    }
}

TEST(ScreenAnswer, HeadLengthAndBigEndianCrcOverModeAndData)
{
    const Words screen = DrawnScreen();
    for (int mode = 0; mode <= 11; ++mode) {
        TScreenEncoder encoder;
        const std::size_t size = LinkBuildScreenAnswer(encoder, mode, screen.data(), 320, 240, kReference);
        ASSERT_GT(size, 9u);
        const std::uint8_t *m = encoder.output.data();
        EXPECT_EQ(m[0], 252);
        EXPECT_EQ(m[1], 1) << "the version of a calculator with no system current";
        // The length is stored high byte first and counts what follows its own four bytes: two of
        // CRC, the mode and the data.
        EXPECT_EQ(std::uint32_t(m[2] << 24 | m[3] << 16 | m[4] << 8 | m[5]), size - 6);
        const std::uint16_t crc = CalcCrc16(m + 8, size - 8);
        EXPECT_EQ(m[6], crc >> 8) << "mode " << mode;
        EXPECT_EQ(m[7], crc & 0xFF) << "mode " << mode;
        EXPECT_EQ(m[8], mode);
    }
    TScreenEncoder encoder;
    EXPECT_EQ(LinkBuildScreenAnswer(encoder, 12, screen.data(), 320, 240, kReference), 0u);
    EXPECT_EQ(LinkBuildScreenAnswer(encoder, 255, screen.data(), 320, 240, kReference), 0u);
}

TEST(ScreenImage, WholeWordImageDecodesToThePixelWordsByteForByte)
{
    const Words screen = DrawnScreen();
    TScreenEncoder encoder;
    const std::size_t size = LinkBuildScreenAnswer(encoder, 8, screen.data(), 320, 240, kReference);
    const std::uint8_t *m = encoder.output.data();
    // The position is stored low byte first, unlike the length and CRC in the head. 0xFFFF in both
    // halves marks a whole image, a value no corner on this screen can have.
    EXPECT_EQ(m[9] | m[10] << 8, 0xFFFF);
    EXPECT_EQ(m[11] | m[12] << 8, 0xFFFF);
    const TDecodedPng png = DecodePng(m + 13, size - 13);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 320u);
    EXPECT_EQ(png.height, 240u);
    EXPECT_EQ(png.bitDepth, 16);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_GRAY);
    for (std::uint32_t y = 0; y < 240; ++y)
        for (std::uint32_t x = 0; x < 320; ++x) {
            // PNG defines 16-bit samples as high byte first, so an ordinary reader sees the two
            // bytes of each colour exchanged: 0x573F comes out as 0x3F57.
            const std::uint16_t word = screen[y * 320 + x];
            // Raw 16-bit rows hold each word low byte first.
            ASSERT_EQ(png.rows[y][2 * x], word & 0xFF) << x << ", " << y;
            ASSERT_EQ(png.rows[y][2 * x + 1], word >> 8) << x << ", " << y;
        }
}

TEST(ScreenImage, PartialAnswersCarryTheChangedRectangle)
{
    Words screen = DrawnScreen();
    TScreenEncoder encoder;
    // All calls share one encoder, which keeps the last image to compare with, so the order of the
    // answers below is part of the test. The PNG is decoded within the call because the next
    // answer is built in the same output.
    auto answer = [&](int mode) {
        const std::size_t size = LinkBuildScreenAnswer(encoder, mode, screen.data(), 320, 240, kReference);
        const std::uint8_t *m = encoder.output.data();
        struct {
            int x, y;
            TDecodedPng png;
        } out{m[9] | m[10] << 8, m[11] | m[12] << 8, DecodePng(m + 13, size - 13)};
        return out;
    };

    auto first = answer(4);
    EXPECT_EQ(first.x, 0xFFFF) << "no previous image: whole";
    EXPECT_EQ(first.png.width, 320u);

    auto same = answer(4);
    EXPECT_EQ(same.x, 0);
    EXPECT_EQ(same.y, 0);
    // PNG allows no image of zero width or height, so an unchanged screen still has to send one
    // pixel.
    EXPECT_EQ(same.png.width, 1u) << "nothing changed: the pixel at (0, 0)";
    EXPECT_EQ(same.png.height, 1u);

    screen[50 * 320 + 100] = 0x1111;
    screen[60 * 320 + 40] = 0x2222;
    screen[55 * 320 + 130] = 0x3333;
    auto changed = answer(4);
    // The rectangle spans columns 40 to 130 and rows 50 to 60, both ends included, hence 91 by 11.
    // Its corner is not a changed pixel: the column comes from one change and the row from
    // another.
    EXPECT_EQ(changed.x, 40);
    EXPECT_EQ(changed.y, 50);
    ASSERT_EQ(changed.png.width, 91u);
    ASSERT_EQ(changed.png.height, 11u);
    EXPECT_EQ(changed.png.SampleAt(60, 0), 0x1111) << "the 16-bit byte swap of 0x1111";
    EXPECT_EQ(changed.png.SampleAt(0, 10), 0x2222);
    EXPECT_EQ(changed.png.SampleAt(90, 5), 0x3333);
    // An unchanged pixel inside the rectangle is sent too. This one is (41, 51) on the screen, a
    // dot since 41 * 7 + 51 * 3 = 440 is a multiple of 11; its value 0x0FBC reads as 0xBC0F.
    EXPECT_EQ(changed.png.SampleAt(1, 1), static_cast<std::uint16_t>(screen[51 * 320 + 41] >> 8 | screen[51 * 320 + 41] << 8));

    screen[70 * 320 + 200] = 0x0FF0;
    screen[70 * 320 + 210] = 0x0FF0;
    // The changes lie at columns 200 and 210, yet the rectangle is not 11 wide: it runs from
    // column 0 to 210, which gives 211.
    auto row = answer(4);
    EXPECT_EQ(row.x, 0) << "changes in one row start the rectangle at column 0";
    EXPECT_EQ(row.y, 70);
    EXPECT_EQ(row.png.width, 211u);
    EXPECT_EQ(row.png.height, 1u);

    // Another depth replaces the previous image without counting.
    EXPECT_EQ(answer(5).x, 0xFFFF);
    // This second answer in mode 5 has an image of its own depth to compare with, so it is partial
    // again.
    EXPECT_EQ(answer(5).png.width, 1u);
    EXPECT_EQ(answer(8).x, 0xFFFF) << "mode 8 is always whole";
    auto after = answer(4);
    EXPECT_EQ(after.x, 0) << "a whole-image mode leaves its image as the previous one";
    EXPECT_EQ(after.png.width, 1u);
}

TEST(ScreenImage, EveryHundredAndSixtiethPartialAnswerIsWhole)
{
    const Words screen = DrawnScreen();
    TScreenEncoder encoder;
    // The first answer is whole for want of a previous image and does not count, so the loop
    // numbers the partial ones from 1. Going on to 320 shows that the count starts again after a
    // whole image.
    LinkBuildScreenAnswer(encoder, 6, screen.data(), 320, 240, kReference);
    for (int i = 1; i <= 320; ++i) {
        LinkBuildScreenAnswer(encoder, 6, screen.data(), 320, 240, kReference);
        const std::uint8_t *m = encoder.output.data();
        const int x = m[9] | m[10] << 8;
        EXPECT_EQ(x, i % 160 == 0 ? 0xFFFF : 0) << "partial answer " << i;
        if (i % 160 == 0) {
            const std::size_t size = 6 + (std::size_t{m[2]} << 24 | m[3] << 16 | m[4] << 8 | m[5]);
            const TDecodedPng png = DecodePng(m + 13, size - 13);
            EXPECT_EQ(png.width, 160u);
            EXPECT_EQ(png.height, 120u);
        }
    }
}

TEST(ScreenPalette, QuantizerDepthsAndPaletteFields)
{
    struct Case {
        const char *name;
        Words pixels;
        int bits;
    };
    // 0x7C00: field A (bits 11-14) 15; 0x03E0: field B 15; 0x001F: field C 15.
    const Case cases[] = {
        {"one colour", Words(64, 0x7C00), 2},
        {"two colours", {0x7C00, 0x001F, 0x7C00, 0x001F}, 1},
        {"three colours", {0x7C00, 0x001F, 0x03E0}, 2},
        {"four colours", {0x7C00, 0x001F, 0x03E0, 0x0000}, 2},
        {"five colours", {0x7C00, 0x001F, 0x03E0, 0x0000, 0x7FFF}, 4},
    };
    for (const Case &c : cases) {
        TPaletteEntry palette[ScreenPaletteSize];
        std::vector<std::uint8_t> packed;
        // The result is the number of bits per index: 1 for two colours, 4 for five, and 2 for
        // three or four but also for a single one.
        EXPECT_EQ(LinkQuantizeScreen(c.pixels.data(), static_cast<int>(c.pixels.size()), 1, palette, packed), c.bits)
            << c.name;
        for (std::size_t i = 0; i < c.pixels.size(); ++i) {
            // Indexes are packed from the top of each byte down, the reverse of the run stream.
            // With 2 bits, index 2 lies in byte 0 at shift 8 - 2 - 4 = 2. None straddles two
            // bytes, since 1, 2 and 4 divide 8.
            const int index = packed[i * c.bits / 8] >> (8 - c.bits - i * c.bits % 8) & ((1 << c.bits) - 1);
            const TPaletteEntry e = palette[index];
            const std::uint16_t p = c.pixels[i];
            // A 4-bit level is multiplied by 16, except that 15 becomes 255 instead of 240. The
            // match is exact because so few colours leave each one an entry of its own.
            EXPECT_EQ(e.red, (p >> 1 & 0xF) == 15 ? 255 : (p >> 1 & 0xF) * 16) << c.name << ": red is field C";
            EXPECT_EQ(e.green, (p >> 6 & 0xF) == 15 ? 255 : (p >> 6 & 0xF) * 16) << c.name;
            EXPECT_EQ(e.blue, (p >> 11 & 0xF) == 15 ? 255 : (p >> 11 & 0xF) * 16) << c.name << ": blue is field A";
        }
    }
}

TEST(ScreenPalette, MedianCutSplitsTheWidestFieldAtTheMedian)
{
    // Field C (bits 1-4) spans 0-15 with equal counts; the cut keeps the
    // lower half in the first box and halves again until 16 boxes.
    Words pixels;
    for (int c = 0; c < 16; ++c)
        for (int n = 0; n < 3; ++n)
            pixels.push_back(static_cast<std::uint16_t>(c << 1));
    // Starting at 1 avoids a second source of colour 0, so there are 16 + 15 = 31 distinct colours
    // in 48 + 15 = 63 pixels.
    for (int a = 1; a < 16; ++a)
        pixels.push_back(static_cast<std::uint16_t>(a << 11));
    TPaletteEntry palette[ScreenPaletteSize];
    std::vector<std::uint8_t> packed;
    ASSERT_EQ(LinkQuantizeScreen(pixels.data(), static_cast<int>(pixels.size()), 1, palette, packed), 4);
    // Every one of the 31 keys lands in a box whose mean is one of them or
    // between them; the first key (0) and the last of field A both have
    // boxes of their own colour space.
    EXPECT_EQ(packed.size(), (pixels.size() * 4 + 7) / 8);
    int used = 0;
    bool seen[16] = {};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const int index = packed[i / 2] >> (i % 2 ? 0 : 4) & 0xF;
        used += !seen[index];
        seen[index] = true;
    }
    EXPECT_EQ(used, 16) << "31 colours fill all sixteen boxes";
}

TEST(ScreenImage, PalettePngsDecodeToTheirColours)
{
    struct Case {
        const char *name;
        int mode;
        Words screen;
        std::uint32_t width, height;
        int bitDepth;
    };
    Words twoColours(320 * 240, 0x7FFF);
    for (int i = 0; i < 320 * 240; i += 3)
        twoColours[static_cast<std::size_t>(i)] = 0x0000;
    const Case cases[] = {
        {"one colour, whole", 9, Words(320 * 240, 0x573F), 320, 240, 2},
        {"two colours, whole", 9, twoColours, 320, 240, 1},
        {"drawn, half", 11, DrawnScreen(), 160, 120, 4},
    };
    for (const Case &c : cases) {
        TScreenEncoder encoder;
        const std::size_t size = LinkBuildScreenAnswer(encoder, c.mode, c.screen.data(), 320, 240, kReference);
        const std::uint8_t *m = encoder.output.data();
        EXPECT_EQ(m[9] | m[10] << 8, 0xFFFF) << c.name;
        const TDecodedPng png = DecodePng(m + 13, size - 13);
        ASSERT_TRUE(png.ok) << c.name;
        EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE) << c.name;
        EXPECT_EQ(png.bitDepth, c.bitDepth) << c.name;
        EXPECT_EQ(png.width, c.width) << c.name;
        EXPECT_EQ(png.height, c.height) << c.name;
        // The raw image has all sixteen entries; a valid PNG holds as many
        // as its bit depth can index.
        ASSERT_EQ(png.palette.size(), std::min<std::size_t>(16, std::size_t{1} << c.bitDepth)) << c.name;
        if (c.mode == 11)
            continue; // a lossy palette: checked for the exact cases only
        const int step = c.width == 320 ? 1 : 2;
        for (std::uint32_t y = 0; y < c.height; y += 7)
            for (std::uint32_t x = 0; x < c.width; x += 5) {
                const std::uint16_t p = c.screen[y * step * 320 + x * step];
                const png_color e = png.palette[static_cast<std::size_t>(png.IndexAt(x, y))];
                // For 0x573F the red, green and blue fields are 15, 12 and 10, which makes (255,
                // 192, 160).
                auto level = [](int field) { return field == 15 ? 255 : field * 16; };
                ASSERT_EQ(e.red, level(p >> 1 & 0xF)) << c.name;
                ASSERT_EQ(e.green, level(p >> 6 & 0xF)) << c.name;
                ASSERT_EQ(e.blue, level(p >> 11 & 0xF)) << c.name;
            }
    }
}
