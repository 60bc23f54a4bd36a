// Encoding of firmware UTF-16 texts as UTF-8 (file names, CAS texts).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What CodePointAt answers for half of a surrogate pair standing alone.
inline constexpr char32_t LoneSurrogate = 0xFFFFFFFF;

// The code point that starts at text[i]: a surrogate pair is joined and i is
// moved onto its low half; an unpaired half gives LoneSurrogate.
char32_t CodePointAt(std::u16string_view text, std::size_t &i);
// The UTF-8 bytes of one code point below 0x110000 into out: their count,
// 1 to 4. Values below 0x10000 take at most three bytes as they are.
int EncodeUtf8(char32_t c, char out[4]);
void AppendUtf8(std::string &out, char32_t c);
