// The scaled drawing of a framebuffer sketch's picture while the user
// pinches: TStretchMap maps picture coordinates to window coordinates (a
// picture point P lands on a window point Q, the picture scaled by 1 / r)
// in 4.28 fixed point, and back. DrawStretchedFramebuffer draws straight
// into the screen under the window, over its visible spans: nearest pixel
// when enlarging, and when shrinking the darkest (light background) or
// brightest (dark background) pixel of each footprint so curves survive.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

class Cbitmap;
struct TBitmap;

inline constexpr int StretchFractionBits = 28;
inline constexpr std::uint32_t StretchOne = 1u << StretchFractionBits;
// The frame drawn when the sketch has no picture to stretch.
inline constexpr std::uint16_t StretchFrameColour = 0x7C00;

struct TStretchMap {
    std::uint32_t slope = StretchOne;         // 2^28 / r, picture to window
    std::int64_t xOffset = 0, yOffset = 0;
    std::uint32_t inverseSlope = StretchOne;  // 2^28 x r, window to picture
    std::int64_t inverseXOffset = 0, inverseYOffset = 0;

    // r > 1 shrinks, r < 1 enlarges; P (picture) and Q (window) coincide.
    static TStretchMap Make(const TBcdReal &r, int px, int py, int qx, int qy);

    std::int64_t MapX(std::int64_t a) const { return Apply(slope, xOffset, a); }
    std::int64_t MapY(std::int64_t a) const { return Apply(slope, yOffset, a); }
    std::int64_t InverseX(std::int64_t b) const { return Apply(inverseSlope, inverseXOffset, b); }
    std::int64_t InverseY(std::int64_t b) const { return Apply(inverseSlope, inverseYOffset, b); }

    // (slope x a + offset) >> 28 with the sign kept.
    static std::int64_t Apply(std::uint32_t slope, std::int64_t offset, std::int64_t a);
};

// A decimal real as a 4.28 slope: undefined or minus infinity 0, plus
// infinity (or beyond 32 bits) all ones, else truncated.
std::uint32_t StretchSlopeFromReal(const TBcdReal &v);

// Draws picture (null: none, a red frame of the window's size) mapped by
// map into the screen under window; background fills what the picture
// does not cover.
void DrawStretchedFramebuffer(Cbitmap *window, const TBitmap *picture, const TStretchMap &map,
                              std::uint16_t background);
