// Helpers over the packed text options of Cbitmap::DrawText: the font field
// (size index in bits 15-17, the alternate bank in bit 18) read in the forms
// other windows keep it in, and the compact option word of the equation
// writer and the plot captions (MakeTextFlags).
#pragma once

#include <cstdint>

// Bits 15-18: the size index, plus 8 for the alternate bank.
int GetTextFlagsFontIndex(std::uint64_t options);
// The regular bank's line height of that size.
int GetTextFlagsFontHeight(std::uint64_t options);
// The font field moved to bits 8 and up.
int GetTextFlagsFontShifted(std::uint64_t options);
// From an item word: bits 23-31 to bits 8-16 and the size (bits 15-17) to
// bits 0-2; the colour goes to bit 17 and up.
std::uint64_t MakeTextFlags(std::uint32_t itemWord, std::uint16_t colour);
