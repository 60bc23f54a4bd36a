// Decoding of calculator screen images: the run-length and PNG modes, the
// pasting of rectangles onto the kept picture, the refusal of pictures and
// positions that do not fit, and the round trip through the calculator
// side's own encoders.
#include "source/desktop/screens/screen_image.h"

#include "Tamsk/link/screen_answer.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint16_t>;

constexpr int W = ScreenImageWidth;
constexpr int H = ScreenImageHeight;

Words Buffer(std::uint16_t fill) { return Words(ScreenImageBufferWords, fill); }

std::uint16_t At(const Words &pixels, int x, int y) { return pixels[static_cast<std::size_t>(y) * W + x]; }

Bytes Take(unsigned char *png, std::size_t size)
{
    Bytes out(png, png + size);
    std::free(png);
    return out;
}

// A PNG of 16-bit grey samples holding the words as the calculator writes
// them: low byte first, so each sample is the word with its bytes swapped.
Bytes WordsPng(const Words &words, unsigned width, unsigned height)
{
    Bytes raw;
    for (std::uint16_t w : words) {
        raw.push_back(static_cast<std::uint8_t>(w));
        raw.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    unsigned char *png = nullptr;
    std::size_t size = 0;
    EXPECT_EQ(lodepng_encode_memory(&png, &size, raw.data(), width, height, LCT_GREY, 16), 0u);
    return Take(png, size);
}

Bytes RgbaPng(const Bytes &rgba, unsigned width, unsigned height)
{
    unsigned char *png = nullptr;
    std::size_t size = 0;
    EXPECT_EQ(lodepng_encode32(&png, &size, rgba.data(), width, height), 0u);
    return Take(png, size);
}

Bytes Image(int mode, unsigned x, unsigned y, const Bytes &png)
{
    Bytes image = {static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8),
                   static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(y >> 8)};
    image.insert(image.end(), png.begin(), png.end());
    return image;
}

bool Decode(Words &pixels, const Bytes &image) { return DecodeScreenImage(pixels.data(), image.data(), image.size()); }

// Every pixel outside [x0, x1) x [y0, y1) still holds fill.
void ExpectOnlyChanged(const Words &pixels, std::uint16_t fill, int x0, int x1, int y0, int y1)
{
    int changed = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            if (At(pixels, x, y) != fill) {
                ++changed;
                EXPECT_TRUE(inside) << x << "," << y;
            }
        }
    EXPECT_EQ(changed, (x1 - x0) * (y1 - y0));
}

TEST(ScreenImage, WholePictureThenRectangleChangesOnlyTheRectangle)
{
    Words pixels = Buffer(0);
    ASSERT_TRUE(Decode(pixels, Image(8, 0xFFFF, 0xFFFF, WordsPng(Words(ScreenImagePixels, 0x1234), W, H))));
    ExpectOnlyChanged(pixels, 0x1234, 0, 0, 0, 0);
    EXPECT_EQ(pixels[ScreenImagePixels], 0) << "the slack is never written";
    Words rectangle(10 * 20);
    for (std::size_t i = 0; i < rectangle.size(); ++i)
        rectangle[i] = static_cast<std::uint16_t>(0x4000 + i);
    ASSERT_TRUE(Decode(pixels, Image(4, 100, 50, WordsPng(rectangle, 10, 20))));
    ExpectOnlyChanged(pixels, 0x1234, 100, 110, 50, 70);
    EXPECT_EQ(At(pixels, 100, 50), 0x4000);
    EXPECT_EQ(At(pixels, 109, 50), 0x4009);
    EXPECT_EQ(At(pixels, 100, 51), 0x400A);
    EXPECT_EQ(At(pixels, 109, 69), 0x4000 + 199);
}

TEST(ScreenImage, HalfModesFillTwoByTwoBlocks)
{
    Words half(160 * 120);
    for (std::size_t i = 0; i < half.size(); ++i)
        half[i] = static_cast<std::uint16_t>(i & 0x7FFF);
    Words pixels = Buffer(0x7FFF);
    ASSERT_TRUE(Decode(pixels, Image(10, 0xFFFF, 0xFFFF, WordsPng(half, 160, 120))));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(At(pixels, x, y), half[static_cast<std::size_t>(y / 2) * 160 + x / 2]) << x << "," << y;

    Words before = Buffer(0x0001);
    ASSERT_TRUE(Decode(before, Image(6, 10, 5, WordsPng(Words(16, 0x2222), 4, 4))));
    ExpectOnlyChanged(before, 0x0001, 20, 28, 10, 18);
}

TEST(ScreenImage, ColourCodingsOfThePngModes)
{
    // The palette PNG carries the screen's blue in its red channel.
    Words pixels = Buffer(0);
    ASSERT_TRUE(Decode(pixels, Image(9, 0xFFFF, 0xFFFF, RgbaPng(Bytes{255, 0, 0, 255}, 1, 1))));
    EXPECT_EQ(At(pixels, 0, 0), 0x001F);
    // Alpha plays no part.
    ASSERT_TRUE(Decode(pixels, Image(5, 1, 0, RgbaPng(Bytes{0, 255, 8, 0}, 1, 1))));
    EXPECT_EQ(At(pixels, 1, 0), 1 << 10 | 31 << 5);
    // A 16-bit grey sample 0x1F00 (big-endian in the PNG) is the word 0x001F.
    const Bytes sample = {0x1F, 0x00};
    unsigned char *png = nullptr;
    std::size_t size = 0;
    ASSERT_EQ(lodepng_encode_memory(&png, &size, sample.data(), 1, 1, LCT_GREY, 16), 0u);
    ASSERT_TRUE(Decode(pixels, Image(4, 2, 0, Take(png, size))));
    EXPECT_EQ(At(pixels, 2, 0), 0x001F);
}

TEST(ScreenImage, RunTokenOfThirtyTwoWhitePixels)
{
    // Bit 0 set: a run; bits 1-5 = 31: 32 pixels; then the 15-bit value.
    const std::uint32_t stream = 0x3F | 0x7FFFu << 6;
    const Bytes image = {0, static_cast<std::uint8_t>(stream), static_cast<std::uint8_t>(stream >> 8),
                         static_cast<std::uint8_t>(stream >> 16)};
    Words pixels = Buffer(0x1111);
    ASSERT_TRUE(Decode(pixels, image));
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(At(pixels, x, 0), 0x7FFF) << x;
    // The stream ended early: the rest of the picture stays.
    EXPECT_EQ(At(pixels, 32, 0), 0x1111);
    EXPECT_EQ(At(pixels, 0, 1), 0x1111);
}

TEST(ScreenImage, ModesAboveElevenAndBrokenImagesChangeNothing)
{
    const Bytes png = WordsPng(Words(4, 0x7C00), 2, 2);
    Bytes corrupt = Image(4, 0, 0, png);
    corrupt[corrupt.size() / 2] ^= 0xFF;
    const struct {
        const char *what;
        Bytes image;
    } cases[] = {
        {"mode 12", Image(12, 0, 0, png)},
        {"mode 255", Image(255, 0, 0, png)},
        {"empty", Bytes{}},
        {"position cut short", Bytes{4, 0, 0}},
        {"no PNG", Bytes{8, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"corrupt PNG", corrupt},
    };
    for (const auto &c : cases) {
        Words pixels = Buffer(0x0155);
        EXPECT_FALSE(Decode(pixels, c.image)) << c.what;
        EXPECT_EQ(pixels, Buffer(0x0155)) << c.what;
    }
}

// A 1 x 1 PNG whose header claims another size (CRC kept valid).
Bytes PngDeclaring(unsigned width, unsigned height)
{
    Bytes png = WordsPng(Words(1, 0x7C00), 1, 1);
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    const unsigned crc = lodepng_crc32(png.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

TEST(ScreenImage, PicturesLargerThanTheModeAllowsAreRefused)
{
    const struct {
        int mode;
        unsigned width, height;
    } cases[] = {{8, 100000, 100000}, {4, 321, 240}, {4, 320, 241}, {10, 161, 120}, {6, 160, 121}, {9, 0, 1}};
    for (const auto &c : cases) {
        Words pixels = Buffer(0x0155);
        EXPECT_FALSE(Decode(pixels, Image(c.mode, 0, 0, PngDeclaring(c.width, c.height)))) << c.width;
        EXPECT_EQ(pixels, Buffer(0x0155));
    }
    // The largest pictures each mode allows are taken.
    Words pixels = Buffer(0);
    EXPECT_TRUE(Decode(pixels, Image(6, 0, 0, WordsPng(Words(160 * 120, 1), 160, 120))));
    EXPECT_EQ(At(pixels, W - 1, H - 1), 1);
}

TEST(ScreenImage, RectanglesThatDoNotFitAreClipped)
{
    const Bytes block = WordsPng(Words(10 * 10, 0x7C00), 10, 10);
    const struct {
        int mode;
        unsigned x, y;
        int x0, x1, y0, y1; // the part that lands on the picture
    } cases[] = {
        {4, 0xFFFE, 0xFFFE, 0, 0, 0, 0},  {4, 0xFFFF, 5, 0, 0, 0, 0},   {4, 5, 0xFFFF, 0, 0, 0, 0},
        {4, 315, 235, 315, 320, 235, 240}, {6, 155, 115, 310, 320, 230, 240}, {6, 0xFFFF, 3, 0, 0, 0, 0},
        {6, 0x8000, 0x8000, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        Words pixels = Buffer(0);
        Decode(pixels, Image(c.mode, c.x, c.y, block));
        SCOPED_TRACE(testing::Message() << c.mode << " at " << c.x << "," << c.y);
        ExpectOnlyChanged(pixels, 0, c.x0, c.x1, c.y0, c.y1);
        for (std::size_t i = ScreenImagePixels; i < pixels.size(); ++i)
            EXPECT_EQ(pixels[i], 0) << "slack word " << i;
    }
}

TEST(ScreenImage, WordsShowWidenedToEightBits)
{
    EXPECT_EQ(ScreenWordToRgb(0x7FFF), 0xFFFFFFu);
    EXPECT_EQ(ScreenWordToRgb(0xFFFF), 0xFFFFFFu);
    EXPECT_EQ(ScreenWordToRgb(0x0000), 0u);
    EXPECT_EQ(ScreenWordToRgb(0x001F), 0x0000FFu);
    EXPECT_EQ(ScreenWordToRgb(0x0010 << 10 | 0x01 << 5), 0x840800u);
}

// --- Round trip through the calculator side's encoders ---

bool IsHalf(int mode) { return mode == 2 || mode == 3 || (mode >= 4 && (mode & 2)); }

// A screen each mode can carry exactly: 2 x 2 blocks for the half modes;
// at most 16 colours with channels the palette keeps for the palette modes;
// black, white, grey and the frame colour for the 2-bit modes. Runs and
// single pixels alternate so both kinds of token occur.
Words ScreenFor(int mode, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint16_t> colours;
    if (mode == 1 || mode == 3) {
        colours.assign(std::begin(ScreenIndexColours), std::end(ScreenIndexColours));
    } else if (mode >= 4 && (mode & 1)) {
        const unsigned levels[] = {0, 8, 20, 31};
        for (int i = 0; i < 16; ++i)
            colours.push_back(static_cast<std::uint16_t>(levels[i & 3] << 10 | levels[(i >> 2) & 3] << 5 |
                                                         levels[(i + (i >> 2)) & 3]));
    }
    auto pick = [&]() -> std::uint16_t {
        if (!colours.empty())
            return colours[random() % colours.size()];
        return static_cast<std::uint16_t>(random() & 0x7FFF);
    };
    Words screen(ScreenImagePixels);
    std::uint16_t value = pick();
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (random() % 7 == 0)
            value = pick();
        screen[i] = (i / 64) % 3 == 0 ? pick() : value;
    }
    return screen;
}

// The half modes carry every other pixel of every other row: a screen of
// 2 x 2 blocks comes back whole.
void MakeBlocks(Words &screen)
{
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            screen[static_cast<std::size_t>(y) * W + x] = screen[static_cast<std::size_t>(y & ~1) * W + (x & ~1)];
}

// Screens of one or two colours whose words have equal bytes: the PNG
// encoder stores those as smaller grey or palette images.
Words FlatScreen(std::uint16_t colour, std::uint16_t other)
{
    Words screen(ScreenImagePixels, colour);
    for (int y = 40; y < 100; ++y)
        for (int x = 60; x < 200; x += 3)
            screen[static_cast<std::size_t>(y) * W + x] = other;
    return screen;
}

TEST(ScreenImage, EveryEncodedImageDecodesToItsScreen)
{
    const std::uint16_t reference[3] = {ScreenIndexColours[0], ScreenIndexColours[1], ScreenIndexColours[2]};
    for (int mode = 0; mode < ScreenImageModeCount; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        TScreenEncoder encoder;
        Words pixels = Buffer(0);
        // The second screen differs in a rectangle only: modes 4-7 send
        // just that rectangle and paste it onto the first picture.
        Words first = ScreenFor(mode, 1);
        Words second = first;
        const Words other = ScreenFor(mode, 2);
        for (int y = 40; y < 100; ++y)
            for (int x = 60; x < 200; ++x)
                second[static_cast<std::size_t>(y) * W + x] = other[static_cast<std::size_t>(y) * W + x];
        Words screens[] = {first, second, FlatScreen(0x0000, 0x0000), FlatScreen(0x0000, 0x7FFF),
                           FlatScreen(0x2222, 0x0000)};
        if ((mode >= 4 && (mode & 1)) || mode == 1 || mode == 3)
            screens[4] = FlatScreen(0x0000, 0x7FFF); // colours those modes carry exactly
        for (Words *screen = std::begin(screens); screen != std::end(screens); ++screen) {
            if (IsHalf(mode))
                MakeBlocks(*screen);
            const std::size_t size = LinkBuildScreenAnswer(encoder, mode, screen->data(), W, H, reference);
            ASSERT_GT(size, ScreenAnswerHeadSize);
            const std::uint8_t *image = encoder.output.data() + ScreenAnswerHeadSize - 1;
            ASSERT_EQ(image[0], mode);
            ASSERT_TRUE(DecodeScreenImage(pixels.data(), image, size - (ScreenAnswerHeadSize - 1)));
            for (std::size_t i = 0; i < ScreenImagePixels; ++i)
                ASSERT_EQ(pixels[i], (*screen)[i]) << "pixel " << i;
        }
    }
}

} // namespace
