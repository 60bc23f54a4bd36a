/*
 * Compiles program texts that open with an ICON statement and checks the icon object or the error
 * that results. Images are encoded with lodepng, written as hex digits and placed in the text,
 * which Compile parses in program mode. Its answer is a string, so a table can hold successes and
 * errors alike. On success the caller owns the program and must release it.
 */
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/programs/program_icon.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"
#include "tests/Tamsk/language/printer/printer_test_support.h"
#include "tests/support/tree_text.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The high half of each byte comes first, so 0x89 is written as 89.
std::u16string Hex(const std::vector<unsigned char> &bytes)
{
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text;
    for (unsigned char b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

std::vector<unsigned char> Png(const std::vector<unsigned char> &rgba, unsigned width, unsigned height)
{
    unsigned char *png = nullptr;
    std::size_t size = 0;
    EXPECT_EQ(lodepng_encode32(&png, &size, rgba.data(), width, height), 0u);
    std::vector<unsigned char> bytes(png, png + size);
    // lodepng allocates its output with malloc by default, so it goes back through free once the
    // bytes are copied.
    std::free(png);
    return bytes;
}

class ProgramIcon : public ObjectLeakGuard {
protected:
    // The program object, or "error N@position".
    std::string Compile(const std::u16string &text, TVexaObj **program)
    {
        const char16_t *position = nullptr;
        *program = ParseText(text.c_str(), &position, ProgramContext());
        if (IsErrorObject(*program)) {
            // The position is an offset in UTF-16 units from the start of text.
            const std::string shown =
                "error " + std::to_string(ErrorObjectCode(*program)) + "@" + std::to_string(position - text.c_str());
            // Clearing the pointer after the release lets callers test it to see whether there is
            // something to release.
            ReleaseObject(*program);
            *program = nullptr;
            return shown;
        }
        return "ok";
    }
};

} // namespace

TEST_F(ProgramIcon, DecodesThePngIntoTheIconObject)
{
    // Red, green, blue and a transparent pixel.
    const std::vector<unsigned char> rgba = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 9, 9, 9, 255};
    const std::u16string text = u"ICON ab " + Hex(Png(rgba, 2, 2)) + u"; F1() BEGIN RETURN 1; END;";
    TVexaObj *program = nullptr;
    ASSERT_EQ(Compile(text, &program), "ok");
    ASSERT_EQ(ListCount(program), 2);
    const TVexaObj *icon = ListItems(program)[0];
    ASSERT_TRUE(IsObjectOfType(icon, ObjString));
    EXPECT_EQ(icon->type, 0x12);
    // The length is in bytes: 4 for the two letters of the name, 2 for the terminator and 28 for
    // the rest, 34 in all.
    EXPECT_EQ(StringLength(icon), 2 * 2 + 2 + 28);
    EXPECT_EQ(Narrow(StringText(icon)), "ab");

    TProgramIconView view{};
    ASSERT_TRUE(ReadProgramIcon(icon, &view));
    EXPECT_EQ(view.nameLength, 2);
    EXPECT_EQ(view.width, 2u);
    EXPECT_EQ(view.height, 2u);
    // Each colour shrinks to 5 bits, red highest: 255 becomes 31, and 31 shifted up by 10 is
    // 0x7C00. Alpha 0 is drawn here, while alpha 255 gives 0x8000 and loses its colour.
    EXPECT_EQ(view.pixels[0], 0x7C00);
    EXPECT_EQ(view.pixels[1], 0x03E0);
    EXPECT_EQ(view.pixels[2], 0x001F);
    EXPECT_EQ(view.pixels[3], 0x8000);
    ReleaseObject(program);
}

TEST_F(ProgramIcon, BadDigitsBadImagesAndOversizedIconsAreRefused)
{
    const std::vector<unsigned char> pixel = {1, 2, 3, 0};
    const std::u16string good = Hex(Png(pixel, 1, 1));

    // A PNG whose header announces 1000 x 1000 pixels: refused from the
    // header alone, before anything is decoded.
    std::vector<unsigned char> big = Png(std::vector<unsigned char>(4 * 300 * 300, 7), 300, 300);
    // Width and height stand big-endian at bytes 16-23; the header's CRC follows.
    big[18] = 0x03, big[19] = 0xE8, big[22] = 0x03, big[23] = 0xE8;
    // The checksum covers the 4 bytes of the chunk type and the 13 bytes of header data. Left
    // stale, it could get the image refused for its checksum instead of its size.
    const unsigned crc = lodepng_crc32(&big[12], 17);
    big[29] = static_cast<unsigned char>(crc >> 24), big[30] = static_cast<unsigned char>(crc >> 16);
    big[31] = static_cast<unsigned char>(crc >> 8), big[32] = static_cast<unsigned char>(crc);

    // Pixels that fit alone but not with a long name in the 16-bit length.
    const unsigned tall = ProgramIconPixelLimit;
    // With its terminator this name takes 402 bytes, against 4 for the name n, so the same pixels
    // pass with one and fail with the other.
    const std::u16string longName(200, u'n');
    const std::u16string tallPng = Hex(Png(std::vector<unsigned char>(4 * tall, 0), 1, tall));

    // Error 22 points at the character that cannot be accepted: in "ICON ab 0;" the semicolon at 9
    // stands where a second digit is due. Error 55 points just past the semicolon, as in 19 for
    // ten digits that start at 8.
    struct Case {
        std::u16string text;
        std::string expected;
    } cases[] = {
        {u"ICON ab " + good + u";", "ok"},
        {u"ICON " + good + u";", "error 22@5"},
        {u"ICON ab 0G;", "error 22@9"},
        {u"ICON ab 0;", "error 22@9"},
        {u"ICON ab " + good, "error 22@" + std::to_string(8 + good.size())},
        {u"ICON ab 0102030405;", "error 55@19"},
        {u"ICON ab " + Hex(big) + u";", "error 55@" + std::to_string(9 + 2 * big.size())},
        {u"ICON n " + tallPng + u";", "ok"},
        {u"ICON " + longName + u" " + tallPng + u";", "error 55@" + std::to_string(207 + tallPng.size())},
    };
    for (const Case &c : cases) {
        TVexaObj *program = nullptr;
        EXPECT_EQ(Compile(c.text, &program), c.expected) << Narrow(c.text.substr(0, 40).c_str());
        if (program)
            ReleaseObject(program);
    }
}
