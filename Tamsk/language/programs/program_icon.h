// The ICON directive of a program file: a name and a PNG image written as
// hexadecimal digits, kept as one string object that holds the name, a
// bitmap header and the 16-bit pixels (the layout is part of the program
// file format).
#pragma once

#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

class TParser;

// Largest icon: the string's 16-bit length holds pixels, name and header.
inline constexpr std::uint32_t ProgramIconPixelLimit = 65535 - 28 - 64;
inline constexpr int ProgramIconHeaderBytes = 52;

// After "ICON": name, hex digits, ";". Pushes the icon object.
TErrorCode ParseProgramIcon(TParser *parser);

// An icon object from an image of 8-bit RGBA pixels (null when it cannot be
// made). Pixels whose alpha has its top bit set take the transparent key.
TVexaObj *NewProgramIcon(const char16_t *name, int nameLength, const std::uint8_t *rgba, std::uint32_t width,
                         std::uint32_t height);

// Reads an icon object back: name length, width, height and the pixel words.
struct TProgramIconView {
    int nameLength;
    std::uint32_t width;
    std::uint32_t height;
    const std::uint16_t *pixels;
};
bool ReadProgramIcon(const TVexaObj *icon, TProgramIconView *view);
