#include "source/desktop/screens/screen_image.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <lodepng.h>
#include <memory>

namespace {

constexpr int kHalfWidth = ScreenImageWidth / 2;
constexpr int kHalfHeight = ScreenImageHeight / 2;
constexpr std::size_t kHalfPixels = std::size_t{kHalfWidth} * kHalfHeight;
constexpr std::size_t kPositionBytes = 5; // mode, x and y little-endian

bool IsHalfMode(int mode) { return mode == 2 || mode == 3 || (mode >= 4 && (mode & 2)); }
bool IsIndexMode(int mode) { return mode == 1 || mode == 3; }
bool IsPaletteMode(int mode) { return mode & 1; }

// Reads bit fields least significant bit first; bits past the end read 0.
class TBitReader {
public:
    TBitReader(const std::uint8_t *bytes, std::size_t size) : m_bytes(bytes), m_size(size), m_bits(size * 8) {}
    std::size_t Left() const { return m_bits - std::min(m_bit, m_bits); }
    // count is at most 15; takes the bits byte by byte.
    std::uint32_t Get(int count)
    {
        std::uint32_t value = 0;
        for (int got = 0; got < count;) {
            const std::size_t byte = m_bit >> 3;
            const int offset = static_cast<int>(m_bit & 7);
            const int take = std::min(8 - offset, count - got);
            const std::uint32_t bits = byte < m_size ? (m_bytes[byte] >> offset) & ((1u << take) - 1) : 0;
            value |= bits << got;
            got += take;
            m_bit += static_cast<std::size_t>(take);
        }
        return value;
    }

private:
    const std::uint8_t *m_bytes;
    std::size_t m_size;
    std::size_t m_bits;
    std::size_t m_bit = 0;
};

// The run-length stream into out (capacity values); answers how many
// values were written. Values past the capacity are dropped.
std::size_t DecodeRuns(const std::uint8_t *bytes, std::size_t size, int width, bool indices, std::uint16_t *out,
                       std::size_t capacity)
{
    constexpr std::size_t kShortestToken = 6;
    TBitReader in(bytes, size);
    std::size_t written = 0;
    auto put = [&](std::uint32_t value, int times) {
        const auto word = static_cast<std::uint16_t>(indices ? ScreenIndexColours[value & 3] : value & 0x7FFF);
        for (int k = 0; k < times && written < capacity; ++k)
            out[written++] = word;
    };
    while (in.Left() >= kShortestToken) {
        if (in.Get(1)) {
            const int count = static_cast<int>(in.Get(5)) + 1;
            put(in.Get(width), count);
        } else {
            const int count = static_cast<int>(in.Get(3)) + 1;
            for (int k = 0; k < count; ++k)
                put(in.Get(width), 1);
        }
    }
    return written;
}

// Half picture pixel i (rows of 160) fills its 2 x 2 block of the buffer.
void WidenHalf(std::uint16_t *pixels, const std::uint16_t *half, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t x = 2 * (i % kHalfWidth), y = 2 * (i / kHalfWidth);
        std::uint16_t *at = pixels + y * ScreenImageWidth + x;
        at[0] = at[1] = at[ScreenImageWidth] = at[ScreenImageWidth + 1] = half[i];
    }
}

void DecodeRunImage(std::uint16_t *pixels, int mode, const std::uint8_t *bytes, std::size_t size)
{
    const int width = IsIndexMode(mode) ? 2 : 15;
    if (!IsHalfMode(mode)) {
        DecodeRuns(bytes, size, width, IsIndexMode(mode), pixels, ScreenImagePixels);
        return;
    }
    std::array<std::uint16_t, kHalfPixels> half;
    WidenHalf(pixels, half.data(), DecodeRuns(bytes, size, width, IsIndexMode(mode), half.data(), half.size()));
}

struct TFree {
    void operator()(unsigned char *p) const { std::free(p); }
};

// The decoded PNG: words, or RGBA quadruples of the palette modes.
struct TDecodedPng {
    std::unique_ptr<unsigned char, TFree> bytes;
    unsigned width = 0, height = 0;
    bool words = true;
    // Samples of fewer than 16 bits came out as 8-bit grey.
    bool narrow = false;

    std::uint16_t Word(std::size_t i) const
    {
        const unsigned char *p = bytes.get();
        if (words && narrow)
            return static_cast<std::uint16_t>(p[i] * 0x0101u);
        if (words)
            return static_cast<std::uint16_t>(p[2 * i] | p[2 * i + 1] << 8);
        const unsigned char *q = p + 4 * i;
        return static_cast<std::uint16_t>((q[2] >> 3) << 10 | (q[1] >> 3) << 5 | (q[0] >> 3));
    }
};

// The header is read first: a picture larger than the mode allows (or
// empty) is refused before anything is inflated. The encoder may store
// words whose two bytes are equal as a smaller grey or palette PNG, which
// the decoder cannot widen to 16-bit grey itself: those are decoded as
// 8-bit grey, and sample v stands for the 16-bit sample v * 257.
bool DecodePng(const std::uint8_t *png, std::size_t size, bool words, unsigned maxWidth, unsigned maxHeight,
               TDecodedPng &out)
{
    unsigned width = 0, height = 0;
    LodePNGState state;
    lodepng_state_init(&state);
    const unsigned headerError = lodepng_inspect(&width, &height, &state, png, size);
    const bool sixteen = state.info_png.color.bitdepth == 16;
    lodepng_state_cleanup(&state);
    if (headerError || width == 0 || height == 0 || width > maxWidth || height > maxHeight)
        return false;
    const bool narrow = words && !sixteen;
    unsigned char *decoded = nullptr;
    const unsigned error = lodepng_decode_memory(&decoded, &width, &height, png, size, words ? LCT_GREY : LCT_RGBA,
                                                 words && !narrow ? 16 : 8);
    out.bytes.reset(decoded);
    if (error || !decoded || width > maxWidth || height > maxHeight)
        return false;
    out.width = width;
    out.height = height;
    out.words = words;
    out.narrow = narrow;
    return true;
}

void PastePng(std::uint16_t *pixels, int mode, unsigned x, unsigned y, const TDecodedPng &png)
{
    const bool half = IsHalfMode(mode);
    if (x == ScreenImageWholePosition && y == ScreenImageWholePosition)
        x = y = 0;
    const unsigned scale = half ? 2 : 1;
    for (unsigned j = 0; j < png.height; ++j) {
        const unsigned row = (y + j) * scale;
        if (row >= ScreenImageHeight)
            break;
        for (unsigned i = 0; i < png.width; ++i) {
            const unsigned column = (x + i) * scale;
            if (column >= ScreenImageWidth)
                break;
            const std::uint16_t word = png.Word(std::size_t{j} * png.width + i);
            std::uint16_t *at = pixels + std::size_t{row} * ScreenImageWidth + column;
            at[0] = word;
            if (half)
                at[1] = at[ScreenImageWidth] = at[ScreenImageWidth + 1] = word;
        }
    }
}

bool DecodePngImage(std::uint16_t *pixels, int mode, const std::uint8_t *image, std::size_t size)
{
    if (size < kPositionBytes)
        return false;
    const unsigned x = image[1] | image[2] << 8;
    const unsigned y = image[3] | image[4] << 8;
    const bool half = IsHalfMode(mode);
    TDecodedPng png;
    if (!DecodePng(image + kPositionBytes, size - kPositionBytes, !IsPaletteMode(mode),
                   half ? kHalfWidth : ScreenImageWidth, half ? kHalfHeight : ScreenImageHeight, png))
        return false;
    PastePng(pixels, mode, x, y, png);
    return true;
}

} // namespace

bool DecodeScreenImage(std::uint16_t *pixels, const std::uint8_t *image, std::size_t size)
{
    if (!pixels || !image || size == 0)
        return false;
    const int mode = image[0];
    if (mode >= ScreenImageModeCount)
        return false;
    if (mode < 4) {
        DecodeRunImage(pixels, mode, image + 1, size - 1);
        return true;
    }
    return DecodePngImage(pixels, mode, image, size);
}
