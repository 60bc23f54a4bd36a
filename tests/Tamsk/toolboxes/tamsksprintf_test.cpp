/*
 * Compares the formatter's text and returned length with expected strings. Format passes its
 * arguments to VFormatInto and keeps both results; ROW calls it while a table is being built, and
 * CheckRows compares afterwards. The returned length counts the whole result even where the buffer
 * cuts the text, so tests with huge widths check the two separately. The growing accumulator is
 * driven directly, without that fixed buffer.
 */
#include "Tamsk/toolboxes/tamsksprintf.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/data_lines.h"

namespace {

// The length is the formatter's own answer and can exceed text.size() when the text was cut.
struct TFormatted {
    std::string text;
    int length;
};

// Formats into a heap buffer of exactly the documented size, so that a
// write past it is caught.
TFormatted Format(const char *format, ...)
{
    auto buffer = std::make_unique<char[]>(kFormatBufferSize);
    va_list args;
    va_start(args, format);
    const int length = VFormatInto(buffer.get(), format, args);
    va_end(args);
    // The text is copied into a string here, before the buffer is released on return.
    return {buffer.get(), length};
}

struct TRow {
    const char *format;
    TFormatted got;
    std::string want;
};

// The format is expanded twice, so it should be an expression without side effects. At least one
// argument must follow it, which is why rows that need none pass a dummy 0.
#define ROW(want, format, ...) TRow{format, Format(format, __VA_ARGS__), want}

// Suits results that fit the buffer; for a cut text the length would not equal the size of the
// wanted string.
void CheckRows(const TRow *rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const TRow &r = rows[i];
        EXPECT_EQ(r.got.text, r.want) << "format " << r.format;
        EXPECT_EQ(r.got.length, static_cast<int>(r.want.size())) << "format " << r.format;
    }
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.141592653589793;

} // namespace

TEST(FormatPrint, Integers)
{
    // Some rows differ from the C library or rest on details. Zero with precision 0 still prints
    // 0, where C prints nothing. A negative star width means left alignment, %c keeps the low byte
    // (0x161 gives 'a'), and zero padding with # counts digits without the prefix, so %#09p gives
    // 0x and nine digits. The %ld row needs a 64-bit long.
    const TRow rows[] = {
        ROW("42|   42|42   |00042|+42| 42", "%d|%5d|%-5d|%05d|%+d|% d", 42, 42, 42, 42, 42, 42),
        ROW("-7|-7|4294967289", "%d|%i|%u", -7, -7, -7),
        ROW("ff|FF|0xff|0XFF|10|010", "%x|%X|%#x|%#X|%o|%#o", 255, 255, 255, 255, 8, 8),
        ROW("     7|7     |abc", "%*d|%-*d|%.*s", 6, 7, -6, 7, 3, "abcdef"),
        ROW("  007|+7   |-0007", "%5.3d|%-+5d|%+05d", 7, 7, -7),
        ROW("4600387192", "%lld", 4600387192LL),
        ROW("-9223372036854775808|18446744073709551615", "%lld|%llu", LLONG_MIN,
            ULLONG_MAX),
        ROW("-2147483648|2147483647", "%d|%d", INT_MIN, INT_MAX),
        ROW("5000000000|-5000000000", "%ld|%li", 5000000000L, -5000000000L),
        ROW("0|0|0x0|00000", "%.0d|%#o|%#x|%05x", 0, 0, 0, 0),
        ROW("0|1f|0x1f|0x00000001f", "%p|%p|%#p|%#09p", nullptr,
            reinterpret_cast<void *>(0x1f), reinterpret_cast<void *>(0x1f),
            reinterpret_cast<void *>(0x1f)),
        ROW("0000000000000000000000000000000000000000000000000000000000000000000000042",
            "%.73d", 42),
        ROW("-12   |   -12", "%-*d|%6d", 6, -12, -12),
        ROW("A|  B|C  |a", "%c|%3c|%-3c|%c", 65, 'B', 'C', 0x161),
    };
    CheckRows(rows, std::size(rows));
}

TEST(FormatPrint, Texts)
{
    // %q doubles single quotes, %Q also encloses the text in them and writes a bare NULL for a
    // null pointer, and %w doubles double quotes. Precision counts source characters before
    // doubling: %.3q of it's takes three and writes four. A null %s is empty.
    const TRow rows[] = {
        ROW("A|hello|he|        hi|hi    |", "%c|%s|%.2s|%10s|%-6s|", 65, "hello", "hello", "hi",
            "hi"),
        ROW("it''s|'it''s'|NULL", "%q|%Q|%Q", "it's", "it's", nullptr),
        ROW("it''|(NULL)|(NULL)", "%.3q|%q|%w", "it's", nullptr, nullptr),
        ROW("a\"\"b\"\"|it's", "%w|%w", "a\"b\"", "it's"),
        ROW("  'a''b'|''''  |", "%8Q|%-6q|", "a'b", "''"),
        ROW("[]|[   ]", "[%s]|[%3s]", nullptr, nullptr),
        ROW("%|    %|%  ", "%%|%5%|%-3%", 0),
    };
    CheckRows(rows, std::size(rows));
}

TEST(FormatPrint, Floats)
{
    // Ties go away from zero, so 0.5 gives 1 and 2.5 gives 3, where C libraries commonly give 0
    // and 2. 2.675 still gives 2.67 because the stored double lies just below it. Rounding may
    // carry into the exponent, as 9.96 becomes 1.0e+01. Negative zero loses its sign, and zero
    // padding turns to spaces for nan.
    const TRow rows[] = {
        ROW("1|2|3", "%.0f|%.0f|%.0f", 0.5, 1.5, 2.5),
        ROW("2.67", "%.2f", 2.675),
        ROW("3.142", "%.4g", 3.14159265),
        ROW("1.23457e+06|123456", "%g|%g", 1234567.0, 123456.0),
        ROW("1.234568e+04", "%e", 12345.678),
        ROW("1.235E-04", "%.3E", 0.000123456),
        ROW("0.10000000000000000000", "%.20f", 0.1),
        ROW("0.1", "%.17g", 0.1),
        ROW("0|1.00000|    -3.142", "%g|%#g|%10.3f", -0.0, 1.0, -3.14159),
        ROW("inf|-inf|INF|nan", "%f|%f|%E|%g", kInf, -kInf, kInf, kNan),
        ROW("+inf|inf|-INF|NAN|  nan", "%+f|% e|%G|%F|%05g", kInf, kInf, -kInf, kNan, kNan),
        ROW("0.000000|0.000000e+00|0|+0.00e+00", "%f|%e|%g|%+.2e", 0.0, 0.0, 0.0, 0.0),
        ROW("0.0001|1e-05|100000|1e+06|1E-10", "%g|%g|%g|%g|%G", 1e-4, 1e-5, 1e5, 1e6, 1e-10),
        ROW("+1.0e+01|1e+01|10", "%+.1e|%.0e|%.0f", 9.96, 9.6, 9.6),
        ROW("-0003.14|-3.14   |  -3.14| 003.14", "%08.2f|%-08.2f|%7.2f|% 07.2f", -3.14159,
            -3.14159, -3.14159, 3.14159),
        ROW("1.000e+300|4.940656e-324|1.797693e+308", "%.3e|%e|%e", 1e300, 5e-324,
            1.7976931348623157e308),
        ROW("0.00|0.001|1.", "%.2f|%.3f|%#.0f", 0.001, 0.001, 1.0),
        ROW("100|1e+02|100.000", "%g|%.1g|%#g", 100.0, 100.0, 100.0),
    };
    CheckRows(rows, std::size(rows));
}

// Hexadecimal floats as the C library writes them: giac's format asks for
// them ("a10" is "%.10a"), and they once wrote nothing.
TEST(FormatPrint, HexadecimalFloats)
{
    // Unlike %g above, %a keeps the sign of negative zero. In the tie rows 0x1.18 and 0x1.28 both
    // give 0x1.2, since the odd digit 1 rounds up and the even 2 stays.
    const TRow rows[] = {
        ROW("0x1.921fb54443p+1|0X1.922P+1|0x1.921fb54442d18p+1", "%.10a|%.3A|%a", kPi, kPi, kPi),
        ROW("0x1p+0|0x1.8p+0|-0x1p-1|0x0p+0|-0x0.00p+0", "%a|%a|%a|%a|%.2a", 1.0, 1.5, -0.5, 0.0, -0.0),
        // Ties to even; a carry out of the fraction makes the leading digit 2.
        ROW("0x2p+0|0x1p+0|0x1.2p+0|0x1.2p+0|0x2p+1", "%.0a|%.0a|%.1a|%.1a|%.0a", 1.5, 0x1.7fp0, 0x1.18p0,
            0x1.28p0, kPi),
        // Subnormals keep the leading 0 and the smallest exponent.
        ROW("0x0.0000000000001p-1022|0x0.000p-1022|0x1.000p-1022", "%a|%.3a|%.3a", 5e-324, 5e-320,
            0x0.fffffffffffffp-1022),
        ROW("0x1.fffffffffffffp+1023|0x1.0000000000000000p+0", "%a|%.16a", 1.7976931348623157e308, 1.0),
        ROW("+0x1p+0| 0x1p+0|0x1.p+0|0x001.8p+0|0x1.8p+0  |  0x1.8p+0", "%+a|% a|%#a|%010a|%-10a|%10a", 1.0, 1.0,
            1.0, 1.5, 1.5, 1.5),
        ROW("inf|-INF|+inf|nan|  NAN", "%a|%A|%+a|%a|%5A", kInf, -kInf, kInf, kNan, kNan),
    };
    CheckRows(rows, std::size(rows));
    // Four characters for "0x1.", 1000000000 digits and three for "p+0" make 1000000007.
    EXPECT_EQ(Format("%.1000000000a", 1.0).length, 1000000007) << "a huge precision needs no memory";
}

TEST(FormatPrint, AtMostSixteenSignificantDigitsUnlessBang)
{
    // 2^60 = 1152921504606846976: digits after the sixteenth are written as 0.
    const TFormatted plain = Format("%.0f", 1152921504606846976.0);
    EXPECT_EQ(plain.text.size(), 19u);
    EXPECT_EQ(plain.text.substr(0, 15), "115292150460684");
    // Index 15, the sixteenth digit, is left unchecked because rounding may change it: here it is
    // a 6 followed by 976.
    EXPECT_EQ(plain.text.substr(16), "000");
    const TFormatted bang = Format("%!.0f", 1152921504606846976.0);
    EXPECT_EQ(bang.text.size(), 19u);
    EXPECT_EQ(bang.text.substr(0, 15), "115292150460684");
    EXPECT_NE(bang.text.substr(16), "000") << "the ! flag writes up to 26 digits";

    const TFormatted large = Format("%f", 1e300);
    EXPECT_EQ(large.text, "1" + std::string(300, '0') + ".000000");
}

TEST(FormatPrint, AgreesWithExactRoundingAwayFromTies)
{
    // Both files are made by make_float_formats.py: values far from a tie,
    // and values a hair from one, where only exact digits round right.
    for (const char *file : {"float_formats.txt", "float_formats_near_ties.txt"}) {
        const std::vector<std::string> lines = ReadDataLines(file);
        // Without a minimum count, an empty data file would let the loop pass with nothing
        // compared.
        ASSERT_GE(lines.size(), 100u) << file;
        for (const std::string &line : lines) {
            std::istringstream fields(line);
            std::string format, hex, want;
            // Fields are split at tabs because formats and padded results may contain spaces.
            std::getline(fields, format, '\t');
            std::getline(fields, hex, '\t');
            std::getline(fields, want);
            // The value is stored as hexadecimal text, which strtod reads exactly, so no decimal
            // conversion disturbs the near-tie cases.
            const double value = std::strtod(hex.c_str(), nullptr);
            EXPECT_EQ(Format(format.c_str(), value).text, want) << format << " of " << hex << " in " << file;
        }
    }
    // On a tie of the exact value, half away from zero.
    const TRow ties[] = {
        ROW("0.38|-0.38|0.13|3|-3|1.3e+00|0.63", "%.2f|%.2f|%.2f|%.0f|%.0f|%.1e|%.2g", 0.375, -0.375, 0.125, 2.5, -2.5,
            1.25, 0.625),
    };
    // These values are short sums of powers of two, so the doubles sit exactly on the tie.
    CheckRows(ties, std::size(ties));
}

TEST(FormatPrint, UnknownDirectiveOrTrailingPercentEndsTheText)
{
    // Output stops at the first directive that is not understood, keeping what came before: %y
    // drops "ef" and the second number. h is no known modifier, and three l's are one too many.
    const TRow rows[] = {
        ROW("ab5cd", "ab%dcd%yef%d", 5, 6),
        ROW("x", "x%hd", 5),
        ROW("x", "x%lllu", 5ULL),
        ROW("tail ", "tail %", 0),
    };
    CheckRows(rows, std::size(rows));
}

TEST(FormatPrint, CountStoresTheBytesSoFar)
{
    int before = -1, after = -1;
    // The counts are 3 for "abc" and 3 + 5 = 8 after the padded number; the last %n has a null
    // pointer and stores nothing.
    const TFormatted got = Format("abc%n%5d%n|%n", &before, 1, &after, nullptr);
    EXPECT_EQ(got.text, "abc    1|");
    EXPECT_EQ(before, 3);
    EXPECT_EQ(after, 8);
}

TEST(FormatPrint, FreedStringIsWrittenThenReleased)
{
    // %z releases its argument, so the text must come from malloc and must not be used after the
    // call. The precision limits what is written, not what is released.
    char *text = static_cast<char *>(std::malloc(6));
    std::memcpy(text, "hello", 6);
    // Leak checking proves the release; a null pointer writes nothing.
    EXPECT_EQ(Format("<%.3z|%z>", text, nullptr).text, "<hel|>");
}

TEST(FormatPrint, LongTextIsCutAtTheBufferButCountedWhole)
{
    const std::string long_text(40000, 'x');
    auto buffer = std::make_unique<char[]>(kFormatBufferSize);
    const int length = [&](const char *format, ...) {
        va_list args;
        va_start(args, format);
        const int n = VFormatInto(buffer.get(), format, args);
        va_end(args);
        return n;
    }("%s", long_text.c_str());
    EXPECT_EQ(length, 40000);
    // The buffer keeps the first 32766 characters and a terminator, while the returned length goes
    // on counting.
    EXPECT_EQ(std::strlen(buffer.get()), 32766u);
    EXPECT_EQ(std::string(buffer.get()), long_text.substr(0, 32766));
}

TEST(FormatPrint, HugeWidthsAndPrecisionsNeedNoMemory)
{
    const TRow rows[] = {
        ROW(std::string(32766, ' '), "%1000000000d", 1),
        ROW(std::string(32766, '0'), "%.1000000000d", 1),
        ROW("1." + std::string(32764, '0'), "%.1000000000f", 1.0),
        ROW("left" + std::string(32762, ' '), "%*s", INT_MIN, "left"),
    };
    // CheckRows would not do here, because the wanted strings are cut at 32766 characters while
    // the lengths are not.
    for (const TRow &r : rows)
        EXPECT_EQ(r.got.text, r.want) << r.format;
    EXPECT_EQ(rows[0].got.length, 1000000000);
    EXPECT_EQ(rows[1].got.length, 1000000000);
    EXPECT_EQ(rows[2].got.length, 1000000002);
    // INT_MIN has no positive counterpart in an int, so the width is limited to 0x3FFFFFFF and the
    // text is left-aligned.
    EXPECT_EQ(rows[3].got.length, 0x3FFFFFFF) << "widths saturate";
    EXPECT_EQ(Format("%99999999999999d", 1).length, 0x3FFFFFFF);
    // Three fields of 1073741823 add up to 3221225469, more than an int holds, so the length stays
    // at INT_MAX.
    EXPECT_EQ(Format("%1073741823d%1073741823d%1073741823d", 1, 2, 3).length, INT_MAX);
}

TEST(FormatPrint, GrowingAccumulatorHoldsTheWholeText)
{
    char start[8];
    TTextAccum acc;
    // The first append fits the 8 bytes on the stack with its terminator; the second forces the
    // accumulator to grow, well within the limit of 100000.
    TextAccumInit(&acc, start, sizeof start, 100000);
    const auto append = [&](const char *format, ...) {
        va_list args;
        va_start(args, format);
        FormatToAccum(&acc, format, args);
        va_end(args);
    };
    append("%s=", "value");
    append("%040000.3f", -2.5);
    char *text = TextAccumFinish(&acc);
    ASSERT_NE(text, nullptr);
    // Six characters of "value=" and a field of 40000 make 40006. The sign comes before the zeros,
    // and the field ends in 2.500.
    EXPECT_EQ(acc.length, 40006);
    EXPECT_EQ(std::string(text, 7), "value=-");
    EXPECT_EQ(std::string(text + 40000, 6), "02.500");
    EXPECT_EQ(std::strlen(text), 40006u);
    // Comes after the last use of text, which belongs to the accumulator.
    TextAccumReset(&acc);
}

TEST(StrLen30, CountsAndMasks)
{
    // A null pointer counts as an empty string.
    EXPECT_EQ(StrLen30(nullptr), 0);
    EXPECT_EQ(StrLen30(""), 0);
    EXPECT_EQ(StrLen30("abc"), 3);
}

#undef ROW
