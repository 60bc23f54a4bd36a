// Decoding of the screen images a calculator sends: one mode byte, then the
// pixels in the coding the mode names. The picture is 320 x 240 RGB555
// words kept by the caller between images; an image that carries only a
// changed rectangle is pasted onto the previous picture. Nothing is ever
// written outside the picture: rectangles that do not fit are clipped, and
// a PNG larger than its mode's picture is refused before it is inflated.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int ScreenImageWidth = 320;
inline constexpr int ScreenImageHeight = 240;
inline constexpr std::size_t ScreenImagePixels = std::size_t{ScreenImageWidth} * ScreenImageHeight;
// The buffer's words past the picture; never shown.
inline constexpr std::size_t ScreenImageSlack = 16;
inline constexpr std::size_t ScreenImageBufferWords = ScreenImagePixels + ScreenImageSlack;
// Modes 12 and above carry nothing.
inline constexpr int ScreenImageModeCount = 12;
inline constexpr std::uint16_t ScreenImageWholePosition = 0xFFFF;

// The colours of the 2-bit modes' indices 0-3: black, white, grey and the
// frame colour (every colour the calculator did not name).
inline constexpr std::uint16_t ScreenIndexColours[4] = {0x0000, 0x7FFF, 0x4210, 0x0010};

// Decodes one image (mode byte included) into pixels, a buffer of
// ScreenImageBufferWords words. Answers whether anything was decoded: false
// for an empty image, a mode of 12 or more, or a PNG that failed.
bool DecodeScreenImage(std::uint16_t *pixels, const std::uint8_t *image, std::size_t size);

// The 8-bit channels of a pixel word: each 5-bit field v widened to
// (v << 3) | (v >> 2); bit 15 is ignored.
inline std::uint32_t ScreenWordToRgb(std::uint16_t word)
{
    const auto widen = [](unsigned v) { return (v << 3) | (v >> 2); };
    return widen(word >> 10 & 0x1F) << 16 | widen(word >> 5 & 0x1F) << 8 | widen(word & 0x1F);
}
