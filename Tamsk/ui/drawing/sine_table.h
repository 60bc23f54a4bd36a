// The firmware's only source of angles: a 256-entry sine table. Angles are
// unsigned units of 1/4096 turn growing clockwise on screen (towards +y);
// no interpolation between entries.
#pragma once

#include <cstdint>

// Table entry for an angle: 4096 x sine.
int SineEntry(std::uint32_t angle);
// Sine and cosine in 16.16 fixed point.
int SineQ16(std::uint32_t angle);
int CosineQ16(std::uint32_t angle);
// A radius scaled by the sine (or cosine), truncated to a signed 16-bit value.
int ScaleBySine(int radius, std::uint32_t angle);
int ScaleByCosine(int radius, std::uint32_t angle);
