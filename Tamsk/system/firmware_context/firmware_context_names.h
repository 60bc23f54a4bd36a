// The names the firmware context passes to the system: a 0-ended copy in a
// 32-unit buffer (at most 31 characters, no NUL inside), and the plain
// identifiers it pastes into the texts it evaluates for colours and check
// marks, so that a name can never add code of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TContextName {
    static constexpr int kUnits = 32;

    // False (buffer empty) for a longer name or one holding a NUL.
    bool Take(std::u16string_view name);

    char16_t text[kUnits] = {};
};

// A letter (ASCII, Latin-1 and Latin Extended letters, Greek) first, then
// letters, digits and underscores; 1-31 characters.
bool IsPlainIdentifier(std::u16string_view name);
// A plain identifier, or an app's plain name, "." and a plain identifier
// (Function.F1): the name of an app's variable.
bool IsPlainVariableName(std::u16string_view name);

// "name(COLOR):=#RRGGBB:24h", the colour's low 24 bits in upper-case
// hexadecimal without leading zeros.
std::u16string ColourAssignmentText(std::u16string_view name, std::uint32_t colour);
// A colour text ("#FF:24h", or with "0x" for "#") as a number; 0 when the
// rest is not hexadecimal.
std::uint32_t ReadColourText(std::u16string text);
