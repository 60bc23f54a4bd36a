/*
 * Turns a name and a PNG written in hexadecimal into one string object, and finds the parts of
 * such an object again. The parser collects the digits as bytes, has the image decoded to four
 * bytes per pixel and passes it on to be packed. The packed text holds the name, its 0, a header
 * on a 4-byte boundary and one 16-bit word per pixel. Packing and reading both place the header
 * with HeaderOffset, so a change to the layout has to be made on both sides.
 */
#include "Tamsk/language/programs/program_icon.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser_rules.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <lodepng.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kNameOffset = 6;
constexpr std::size_t kWidthAt = 12, kHeightAt = 16, kStrideAt = 40;
constexpr std::uint16_t kTransparent = 0x8000;
constexpr int kIconNameLimit = 255;

int HexValue(char16_t c)
{
    if (IsDecimalDigit(c))
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// Byte offset of the header from the start of the object: the name and its 0, rounded up to a
// multiple of 4. A name of 3 units ends at 6 + 6 + 2 = 14, so the header starts at 16.
std::size_t HeaderOffset(int nameLength)
{
    const std::size_t afterName = kNameOffset + 2 * static_cast<std::size_t>(nameLength) + 2;
    return (afterName + 3) & ~std::size_t{3};
}

// Keeps the upper five bits of each colour, red highest: 255, 0, 0 gives 31 << 10 = 0x7C00. Bit 15
// stays clear in a colour, so no colour equals the transparent key.
std::uint16_t Rgb555(const std::uint8_t *px)
{
    if (px[3] & 0x80)
        return kTransparent;
    return static_cast<std::uint16_t>(((px[0] >> 3) << 10) | ((px[1] >> 3) << 5) | (px[2] >> 3));
}

} // namespace

TVexaObj *NewProgramIcon(const char16_t *name, int nameLength, const std::uint8_t *rgba, std::uint32_t width,
                         std::uint32_t height)
{
    const std::uint64_t pixels = std::uint64_t{width} * height;
    // The string's 16-bit length must hold the pixels, the name and the header.
    if (nameLength < 0 || nameLength > kIconNameLimit || pixels > ProgramIconPixelLimit ||
        pixels + static_cast<std::uint64_t>(nameLength) + 28 > StringUnitLimit)
        return ErrorObject(ErrInvalidObject);
    // The 28 extra units are 26 for the 52 header bytes, one for the name's 0 and one for the 2
    // bytes that the alignment may add.
    const int length = static_cast<int>(pixels) + nameLength + 28;
    TVexaObj *icon = NewString(length);
    if (!icon || IsErrorObject(icon))
        return icon;
    std::uint8_t *bytes = reinterpret_cast<std::uint8_t *>(icon);
    const std::size_t textBytes = 2 * static_cast<std::size_t>(length) + 2;
    std::memset(bytes + kNameOffset, 0, textBytes);
    std::memcpy(bytes + kNameOffset, name, 2 * static_cast<std::size_t>(nameLength));
    const std::size_t header = HeaderOffset(nameLength);
    tamsk::TByteWriter out(bytes + header, kNameOffset + textBytes - header);
    out.WritePointerSlot();
    // The pointer slot counts as 4 bytes here, so 8 zeros bring the writer to the width at offset
    // 12. The later gaps are worked out the same way.
    out.Zeros(kWidthAt - 4);
    out.U32LE(width);
    out.U32LE(height);
    out.Zeros(kStrideAt - kHeightAt - 4);
    out.U32LE(2 * width);
    out.Zeros(ProgramIconHeaderBytes - kStrideAt - 4);
    for (std::uint64_t i = 0; i < pixels; ++i)
        out.U16LE(Rgb555(rgba + 4 * i));
    if (!out.Ok()) {
        ReleaseObject(icon);
        return ErrorObject(ErrInvalidObject);
    }
    return icon;
}

bool ReadProgramIcon(const TVexaObj *icon, TProgramIconView *view)
{
    if (!IsObjectOfType(icon, ObjString))
        return false;
    const int length = StringLength(icon);
    const char16_t *text = StringText(icon);
    // The name ends at its first 0; its length is not stored, but it is needed to find the header.
    int nameLength = 0;
    while (nameLength < length && text[nameLength])
        ++nameLength;
    const std::size_t header = HeaderOffset(nameLength);
    const std::size_t end = kNameOffset + 2 * static_cast<std::size_t>(length);
    if (header + ProgramIconHeaderBytes > end)
        return false;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(icon);
    tamsk::TByteReader in(bytes + header, end - header);
    in.Skip(kWidthAt);
    const std::uint32_t width = in.U32LE();
    const std::uint32_t height = in.U32LE();
    in.Skip(kStrideAt - kHeightAt - 4);
    const std::uint32_t stride = in.U32LE();
    if (!in.Ok() || stride != 2 * width ||
        header + ProgramIconHeaderBytes + 2 * std::uint64_t{width} * height > end)
        return false;
    *view = {nameLength, width, height,
             reinterpret_cast<const std::uint16_t *>(bytes + header + ProgramIconHeaderBytes)};
    return true;
}

TErrorCode ParseProgramIcon(TParser *parser)
{
    SkipBlanks(parser);
    const char16_t *name = parser->cursor;
    const int nameLength = LetterRun(name);
    if (nameLength == 0 || nameLength > kIconNameLimit)
        return ErrSyntax;
    parser->cursor += nameLength;
    SkipBlanks(parser);
    std::vector<std::uint8_t> png;
    while (*parser->cursor != parser->statementSeparator) {
        const int high = HexValue(parser->cursor[0]);
        // The second digit is read only after a valid first one, so the loop does not look past
        // the text's 0. For "4G" the cursor is moved on to the G before the error is answered; for
        // "1F" the byte is 1 * 16 + 15 = 31.
        const int low = high < 0 ? -1 : HexValue(parser->cursor[1]);
        if (low < 0) {
            if (high >= 0)
                ++parser->cursor;
            return ErrSyntax;
        }
        png.push_back(static_cast<std::uint8_t>(high * 16 + low));
        parser->cursor += 2;
    }
    ++parser->cursor;

    // The size is checked before anything is decoded.
    unsigned width = 0, height = 0;
    LodePNGState state;
    lodepng_state_init(&state);
    const unsigned inspected = lodepng_inspect(&width, &height, &state, png.data(), png.size());
    lodepng_state_cleanup(&state);
    if (inspected != 0 || std::uint64_t{width} * height > ProgramIconPixelLimit)
        return ErrInvalidObject;
    unsigned char *rgba = nullptr;
    if (lodepng_decode32(&rgba, &width, &height, png.data(), png.size()) != 0) {
        std::free(rgba);
        return ErrInvalidObject;
    }
    // The name still points into the parser's text and the pixels into the decoder's block, so
    // that block is freed only after the icon is made.
    TVexaObj *icon = NewProgramIcon(name, nameLength, rgba, width, height);
    std::free(rgba);
    return parser->PushObject(icon);
}
