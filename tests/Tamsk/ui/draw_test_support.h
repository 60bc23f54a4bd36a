// What the drawing and text tests draw on and with: a screen-sized root,
// white paper, a blue ink for shapes and a black one for text (RGB555),
// the character no font face has (it draws the missing-glyph box), and a
// visible span of a window as ForEachVisibleSpan reports it.
#pragma once

#include <cstdint>

inline constexpr int kScreenW = 320, kScreenH = 240;
inline constexpr std::uint16_t kPaper = 0x7FFF;
inline constexpr std::uint16_t kBlueInk = 0x001F;
inline constexpr std::uint16_t kBlackInk = 0x0000;
inline constexpr char16_t kNoFaceHasIt = 0xE0FF;  // private use, unassigned

struct TSpan {
    int x0, y0, x1, y1;
};
