// RGB555 colours of the firmware screen: bits 10-14 red, 5-9 green, 0-4 blue.
// 0x8000 is "no colour". The blending helpers below are the only places that
// mix colours; every drawing primitive and the plot helpers go through them.
#pragma once

#include <cstdint>

constexpr std::uint16_t kColourWhite = 0x7FFF;
constexpr std::uint16_t kColourBlack = 0x0000;
constexpr std::uint16_t kNoColour = 0x8000;

// The three channels in separate 16-bit lanes of a 64-bit word.
inline std::uint64_t SpreadRGB555(std::uint16_t c)
{
    return std::uint64_t(c & 31) | std::uint64_t((c >> 5) & 31) << 16 |
           std::uint64_t((c >> 10) & 31) << 32;
}

// Each channel: (old x (256 - alpha) + new x alpha) >> 8, alpha 0..256.
// Each lane holds at most 31 x 256, so lanes never carry into each other.
inline std::uint16_t AlphaBlendRGB555(std::uint16_t oldColour, std::uint16_t newColour, int alpha)
{
    std::uint64_t sum = SpreadRGB555(oldColour) * std::uint64_t(256 - alpha) +
                        SpreadRGB555(newColour) * std::uint64_t(alpha);
    std::uint64_t v = (sum >> 8) & 0x0000001F001F001Full;
    return static_cast<std::uint16_t>(v | (v >> 11) | (v >> 22));
}
// Each channel: (a x weight + b x (2^shift - weight)) >> shift.
std::uint16_t MixRGB555(std::uint16_t a, std::uint16_t b, int weight, int shift);
// Colour at step n of d from a to b.
std::uint16_t BlendRGB555(std::uint16_t a, std::uint16_t b, int n, int d);
// The same with a precomputed 16.16 reciprocal of steps.
std::uint16_t InterpolateRGB555(std::uint16_t a, std::uint16_t b, int t, int steps, int reciprocal);
int InterpolateInt(int a, int b, int t, int steps, int reciprocal);
