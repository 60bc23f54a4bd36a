// The CAS's packed decimal float: the words of known values, the values it
// cannot hold (rounded or saturated as the calculator finishes a result,
// never cut or wrapped), and words made elsewhere unpacked to sound reals.
#include "Tamsk/numbers/real/cas_float.h"

#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct TPackCase {
    const char *value;     // R() text
    TCasFloat word;        // 0: not checked
    const char *unpacked;  // Text() of the word unpacked
};

TEST(CasFloat, PacksAndUnpacks)
{
    const TPackCase cases[] = {
        {"0", CasFloatZero, "0.00000000000000E0"},
        {"-1.5", 0x4003C00000000015ull, "-1.50000000000000E0"},
        {"1.23456789012", 0xC003113878901215ull, "1.23456789012000E0"},
        {"-1.23456789012E-7", 0, "-1.23456789012000E-7"},
        {"9.99999999999E499", 0xFE78F1E399999915ull, "9.99999999999000E499"},
        {"-1E-499", 0x01A2800000000015ull, "-1.00000000000000E-499"},
        {"1E-499", 0, "1.00000000000000E-499"},
        {"5.00000000001E-3", 0, "5.00000000001000E-3"},
        // The 13th digit rounds the 12th; a tie goes to an even 12th.
        {"1.234567890126", 0xC003113878901315ull, "1.23456789013000E0"},
        {"1.234567890125", 0, "1.23456789012000E0"},
        {"1.234567890135", 0, "1.23456789014000E0"},
        {"9.99999999999999E2", 0xC062800000000015ull, "1.00000000000000E3"},
        {"-9.999999999995", 0, "-1.00000000000000E1"},
        // Past the record's exponents: saturated or flushed, not wrapped.
        {"1E500", 0xFE78F1E399999915ull, "9.99999999999000E499"},
        {"-1.5E600", 0, "-9.99999999999000E499"},
        {"1E-500", CasFloatZero, "0.00000000000000E0"},
        {"-3E-40000", CasFloatZero, "0.00000000000000E0"},
        {"inf", CasFloatPlusInfinity, "inf"},
        {"-inf", CasFloatMinusInfinity, "-inf"},
        {"undef", CasFloatUndefined, "undef"},
    };
    for (const auto &c : cases) {
        const TBcdReal x = R(c.value);
        const TCasFloat word = RealToCasFloat(&x);
        EXPECT_EQ(word & 0xFF, CasFloatTag) << c.value;
        if (c.word) {
            EXPECT_EQ(word, c.word) << c.value << std::hex << " gave 0x" << word;
        }
        TBcdReal back;
        CasFloatToReal(word, &back);
        EXPECT_EQ(Text(back), c.unpacked) << c.value;
        EXPECT_EQ(back.type, 0x10) << c.value;
    }
}

TEST(CasFloat, DatesAndEmptyMarkersPack)
{
    TBcdReal date = R("12.252013");
    date.kind = KindDate;
    TBcdReal back;
    CasFloatToReal(RealToCasFloat(&date), &back);
    EXPECT_EQ(Text(back), "1.22520130000000E1") << "a date packs as its positive value";
    EXPECT_EQ(RealToCasFloat(&RealEmptyMarker), CasFloatUndefined);
}

// Every value of 12 digits comes back unchanged: digits that exercise each
// field with every digit, at exponents across the range.
TEST(CasFloat, TwelveDigitValuesRoundTrip)
{
    const char *const mantissas[] = {"1", "9.87654321098", "1.00000000001", "5.55555555555",
                                     "9.99999999999", "1.02030405060", "2.46813579024"};
    const int exponents[] = {-499, -498, -100, -1, 0, 1, 11, 12, 300, 498, 499};
    for (const char *m : mantissas) {
        for (int e : exponents) {
            for (const char *sign : {"", "-"}) {
                const std::string text = std::string(sign) + m + "E" + std::to_string(e);
                const TBcdReal x = R(text);
                TBcdReal back;
                CasFloatToReal(RealToCasFloat(&x), &back);
                EXPECT_EQ(Text(back), Text(x)) << text;
            }
        }
    }
}

struct TUnpackCase {
    TCasFloat word;
    const char *unpacked;
};

// Words the packing never makes: the special words are known by their high
// half, the tag byte is not read, and fields that are not decimal digits or
// pairs above 99 give the undefined value rather than a corrupt mantissa.
TEST(CasFloat, WordsMadeElsewhere)
{
    const TUnpackCase cases[] = {
        {0x0000000012345615ull, "undef"},
        {0xFFE0000000000000ull, "inf"},
        {0x7FE0000000000099ull, "-inf"},
        {0x8000000000000000ull, "0.00000000000000E0"},
        {0x4003C00000000000ull, "-1.50000000000000E0"},
        // d1d2 = 5: the leading zero digit is normalised away.
        {0xC001400000000015ull, "5.00000000000000E-1"},
        // No digits, sign bit clear: zero, not a negative zero.
        {0x4000000000000015ull, "0.00000000000000E0"},
        // Exponent field 1023: 511, for the next rounding to saturate.
        {0xFFE3C00000000015ull, "1.50000000000000E511"},
        // d1d2 field 100, d7 nibble 0xA, a d12 nibble 0xF.
        {0xC019000000000015ull, "undef"},
        {0xC003C000A0000015ull, "undef"},
        {0xC003C00000000F15ull, "undef"},
    };
    for (const auto &c : cases) {
        TBcdReal back{7, 0, 0, 0, 0};
        CasFloatToReal(c.word, &back);
        EXPECT_EQ(Text(back), c.unpacked) << std::hex << c.word;
        EXPECT_EQ(back.spare, 7) << "the spare bytes are left alone";
    }
}

TEST(CasFloat, BigIntegersPack)
{
    const std::uint32_t twoTo56Minus1[2] = {0xFFFFFFF, 0xFFFFFFF};  // 72057594037927935
    const TBigIntDigits big{2, 1, twoTo56Minus1};
    TBcdReal back;
    CasFloatToReal(BigIntToCasFloat(&big), &back);
    EXPECT_EQ(Text(back), "-7.20575940379000E16");
}

} // namespace
