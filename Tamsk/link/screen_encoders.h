// The screen encoders of the calculator side of the link: the run-length
// stream of the raw screen modes and the PNG images (16-bit words, or a
// median-cut palette of 16 colours) of the image modes, whole or only the
// rectangle that changed since the previous image. They read pixels only
// through a CPixelReader and write into the encoder's growing output
// buffer from a start offset; the bytes before it are the caller's.
#pragma once

#include "Tamsk/link/screen_readers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int ScreenDepthWords = 16;
inline constexpr int ScreenDepthPalette = 4;
inline constexpr int ScreenPaletteSize = 16;
// A full refresh goes out every this many partial answers in a row.
inline constexpr std::uint32_t ScreenFullRefreshPeriod = 160;
inline constexpr std::uint16_t ScreenWholePosition = 0xFFFF;

// What the encoder keeps between answers: the previous image, and the one
// output buffer that grows to the largest message built.
struct TScreenEncoder {
    std::vector<std::uint16_t> previous;
    int width = 0, height = 0, depth = 0;
    std::uint32_t partialCount = 0;
    std::vector<std::uint8_t> output;
};

struct TPaletteEntry {
    std::uint8_t red, green, blue, alpha;
};

// The run-length stream of the reader's pixels from the start offset;
// answers the message size (start + the stream's whole bytes).
std::size_t LinkEncodeRuns(TScreenEncoder &encoder, std::size_t start, CPixelReader &reader);

// The two position words and the PNG from the start offset; answers the
// message size, 0 when the PNG could not be made.
std::size_t LinkEncodeImage(TScreenEncoder &encoder, int depth, std::size_t start, CPixelReader &reader,
                            bool whole);

// Median cut of width x height pixels to at most 16 colours: the palette
// (PNG red is the pixel's field C, bits 1-4; green field B; blue field A,
// bits 11-14), the indices packed most significant bits first without row
// padding, and the bits per index (1, 2 or 4).
int LinkQuantizeScreen(const std::uint16_t *pixels, int width, int height,
                       TPaletteEntry (&palette)[ScreenPaletteSize], std::vector<std::uint8_t> &packed);
