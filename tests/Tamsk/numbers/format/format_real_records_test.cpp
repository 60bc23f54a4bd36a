// The formatter given records that no routine of the library produces (a
// file or a link can hold any 16 bytes): a zero with an exponent, digits not
// normalised, a carry digit, digits that are no decimal digits, exponents
// past the library's and unknown kinds. In every format, with fractions,
// degrees and a width to fit, the text stays within the buffer, and a record
// whose value is clear prints as that value written the usual way.
#include "Tamsk/numbers/format/format_real.h"

#include "Tamsk/toolboxes/object_header.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct TRecordCase {
    const char *name;
    TBcdReal record;
    TBcdReal same;   // the value it stands for; kind 0: no number ("NaN")
};

constexpr std::uint8_t kPlain = 0x10;
constexpr std::uint8_t kDegrees = 0x10 | RealSexagesimalFlag;

constexpr TBcdReal Rec(std::uint8_t type, std::int8_t kind, std::int32_t exponent, std::uint64_t mantissa)
{
    return TBcdReal{0, type, kind, exponent, mantissa};
}

const TRecordCase kRecords[] = {
    {"zero, exponent 70", Rec(kPlain, 1, 70, 0), Rec(kPlain, 1, 0, 0)},
    {"zero, exponent 499", Rec(kPlain, 1, 499, 0), Rec(kPlain, 1, 0, 0)},
    {"zero, exponent -70", Rec(kPlain, 1, -70, 0), Rec(kPlain, 1, 0, 0)},
    {"zero, exponent -1000", Rec(kPlain, 1, -1000, 0), Rec(kPlain, 1, 0, 0)},
    {"zero, largest exponent", Rec(kPlain, 1, INT_MAX, 0), Rec(kPlain, 1, 0, 0)},
    {"zero, smallest exponent", Rec(kPlain, 1, INT_MIN, 0), Rec(kPlain, 1, 0, 0)},
    {"negative zero, exponent 70", Rec(kPlain, -1, 70, 0), Rec(kPlain, -1, 0, 0)},
    {"date zero, exponent 70", Rec(kPlain, 3, 70, 0), Rec(kPlain, 3, 0, 0)},
    {"degrees zero, exponent 70", Rec(kDegrees, 1, 70, 0), Rec(kDegrees, 1, 0, 0)},
    {"degrees zero, exponent -9", Rec(kDegrees, 1, -9, 0), Rec(kDegrees, 1, 0, 0)},
    {"leading zero digits", Rec(kPlain, 1, 5, 0x0001234500000000), Rec(kPlain, 1, 3, 0x0123450000000000)},
    {"leading zeros, exponent 70", Rec(kPlain, -1, 70, 0x0000000000000007), Rec(kPlain, -1, 56, 0x0700000000000000)},
    {"carry digit", Rec(kPlain, 1, 3, 0x1234567890123456), Rec(kPlain, 1, 4, 0x0123456789012345)},
    {"digits past 9", Rec(kPlain, 1, 0, 0x01A0000000000000), Rec(kPlain, 0, 0, 0)},
    {"all bits set", Rec(0xFF, -1, -1, 0xFFFFFFFFFFFFFFFF), Rec(kPlain, 0, 0, 0)},
    {"exponent past the library's", Rec(kPlain, 1, 50000, MantissaOne), Rec(kPlain, 0, 0, 0)},
    {"largest exponent", Rec(kPlain, -1, INT_MAX, MantissaOne), Rec(kPlain, 0, 0, 0)},
    {"smallest exponent", Rec(kPlain, 1, INT_MIN, MantissaOne), Rec(kPlain, 0, 0, 0)},
    {"unknown kind", Rec(kPlain, 5, 0, MantissaOne), Rec(kPlain, 0, 0, 0)},
    {"unknown negative kind", Rec(kPlain, -7, 2, MantissaOne), Rec(kPlain, 0, 0, 0)},
};

struct TSettings {
    int format;
    int digits;
    std::uint32_t bits;
    std::int32_t width;
};

std::vector<TSettings> AllSettings()
{
    std::vector<TSettings> all;
    for (int format = FormatStandard; format <= FormatRounded; ++format)
        for (int digits : {0, 4, 11})
            for (std::uint32_t bits : {0u, std::uint32_t{PrintFraction}, std::uint32_t{PrintFraction | PrintMixed | PrintBracket},
                                           std::uint32_t{PrintTrailingMark}})
                for (std::int32_t width : {UnlimitedWidth, 4})
                    all.push_back({format, digits, bits, width});
    return all;
}

// The text in a buffer of exactly the documented size (the sanitizer
// watches its end), with the NUL where the formatter says.
std::string FormatInExactBuffer(const TBcdReal &x, const TSettings &s, const char16_t *groups)
{
    CVexaPrintData pd;
    pd.format = PrintLeadingZero | s.bits;
    pd.SetFormat(s.format);
    pd.SetDigits(s.digits);
    pd.maxWidth = s.width;
    pd.groupPattern = groups;
    char16_t out[FormatRealBufferSize];
    const char16_t *end = FormatReal(&x, out, &pd);
    EXPECT_TRUE(end >= out && end < out + FormatRealBufferSize);
    EXPECT_EQ(*end, 0);
    return Narrow(out);
}

} // namespace

TEST(FormatRealRecords, AnyRecordPrintsWithinTheBufferAsTheValueItStandsFor)
{
    for (const TRecordCase &c : kRecords)
        for (const TSettings &s : AllSettings())
            for (const char16_t *groups : {static_cast<const char16_t *>(nullptr), DecimalMarkStyle(1).groupPattern}) {
                const std::string text = FormatInExactBuffer(c.record, s, groups);
                const std::string want = c.same.kind == 0 ? std::string("NaN") : FormatInExactBuffer(c.same, s, groups);
                EXPECT_EQ(text, want) << c.name << ", format " << s.format << " digits " << s.digits << " bits "
                                      << s.bits << " width " << s.width;
            }
}

TEST(FormatRealRecords, AZeroWithAnExponentReadsZero)
{
    const TBcdReal zero = Rec(kPlain, 1, 70, 0);
    EXPECT_EQ(FormatInExactBuffer(zero, {FormatStandard, 11, 0, UnlimitedWidth}, nullptr), "0");
    EXPECT_EQ(FormatInExactBuffer(zero, {FormatFixed, 2, 0, UnlimitedWidth}, nullptr), "0.00");
    EXPECT_EQ(FormatInExactBuffer(zero, {FormatScientific, 2, 0, UnlimitedWidth}, nullptr), "0.00ᴇ0");
}
