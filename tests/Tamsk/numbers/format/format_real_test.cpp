/*
 * Feeds decimal records to the real formatter and compares the text, the status bits and the
 * fraction positions it leaves behind. Settings fills a print-data object, FormatWith prints one
 * value through it into a local buffer, and the tests then read the same object again, because the
 * formatter both takes its orders from it and writes its findings into it. Separate tests take up
 * digit grouping, fitting to a width, degrees and the fraction search on its own. The last one
 * replays a data file of expected fixed and scientific texts.
 */
#include "Tamsk/numbers/format/format_real.h"

#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/numbers/format/real_to_fraction.h"
#include "tests/Tamsk/numbers/real/real_text.h"
#include "tests/support/data_lines.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// One row of the plain formatting table. The expected text holds the default marks, − for minus
// and ᴇ for the exponent, not their ASCII look-alikes.
struct TFormatCase {
    const char *x;
    int format;
    int digits;
    std::uint32_t bits;  // extra format-word bits (fraction, mixed, bracket, trailing mark)
    const char *text;
};

// Takes the settings by reference because callers look at the status bits, the fraction layout and
// the restored format after the call. The returned pointer must stand on the terminating NUL, not
// past it.
std::string FormatWith(const TBcdReal &x, CVexaPrintData &pd)
{
    char16_t out[FormatRealBufferSize];
    char16_t *end = FormatReal(&x, out, &pd);
    EXPECT_EQ(*end, 0);
    return Narrow(out);
}

CVexaPrintData Settings(int format, int digits, std::uint32_t bits = 0)
{
    CVexaPrintData pd;
    // Assigning the whole word drops any bits the constructor set, so it has to come before the
    // two setters.
    pd.format = PrintLeadingZero | bits;
    pd.SetFormat(format);
    pd.SetDigits(digits);
    return pd;
}

} // namespace

TEST(FormatReal, FormatsWithoutFitting)
{
    // Standard with 11 digits shows up to 12 significant digits: 999999999999 stays plain and 1E12
    // takes an exponent. 1.5E-12 would need 13 decimals, so it takes one too. Fixed rounds halves
    // away from zero (0.125 gives 0.13) and turns to an exponent for 0.05 at one digit.
    // Engineering 3 keeps four digits, 10.00 or 123.5; when 999.999999999ᴇ9 rounds up to 1.00ᴇ12,
    // the two decimals of 999.99 remain. A fraction in scientific form splits the mantissa: 0.75
    // is 7.5ᴇ−1, hence 15/2*1ᴇ−1.
    const TFormatCase cases[] = {
        {"0.000123", FormatStandard, 11, 0, "0.000123"},
        {"1E-12", FormatStandard, 11, 0, "0.000000000001"},
        {"1.5E-12", FormatStandard, 11, 0, "1.5ᴇ−12"},
        {"1E12", FormatStandard, 11, 0, "1ᴇ12"},
        {"999999999999", FormatStandard, 11, 0, "999999999999"},
        {"123456789012345", FormatStandard, 11, 0, "1.23456789012ᴇ14"},
        {"-3.25", FormatStandard, 11, 0, "−3.25"},
        {"0", FormatStandard, 11, 0, "0"},
        {"5", FormatStandard, 11, PrintTrailingMark, "5."},
        {"0.125", FormatFixed, 2, 0, "0.13"},
        {"-0.125", FormatFixed, 2, 0, "−0.13"},
        {"0.05", FormatFixed, 1, 0, "5.0ᴇ−2"},
        {"99999.5", FormatFixed, 0, 0, "100000"},
        {"0", FormatFixed, 2, 0, "0.00"},
        {"2E12", FormatFixed, 2, 0, "2.00ᴇ12"},
        {"5", FormatScientific, 2, 0, "5.00ᴇ0"},
        {"0", FormatScientific, 2, 0, "0.00ᴇ0"},
        {"-123.456", FormatScientific, 4, 0, "−1.2346ᴇ2"},
        {"0.01", FormatEngineering, 3, 0, "10.00ᴇ−3"},
        {"0.001", FormatEngineering, 3, 0, "1.000ᴇ−3"},
        {"999999999999", FormatEngineering, 4, 0, "1.00ᴇ12"},
        {"123456", FormatEngineering, 3, 0, "123.5ᴇ3"},
        {"0.96", FormatRounded, 1, 0, "1"},
        {"0.000123", FormatFloating, 4, 0, "0.00012"},
        {"0.000123", FormatRounded, 4, 0, "0.0001"},
        {"123.456", FormatFloating, 4, 0, "123.46"},
        {"123456.7", FormatFloating, 4, 0, "1.2346ᴇ5"},
        {"2.5", FormatRounded, 3, 0, "2.5"},
        {"0.75", FormatStandard, 11, PrintFraction, "3/4"},
        {"2.75", FormatStandard, 11, PrintFraction | PrintMixed | PrintBracket, "(2+3/4)"},
        {"-2.75", FormatStandard, 11, PrintFraction | PrintMixed | PrintBracket, "(−2−3/4)"},
        {"2.75", FormatStandard, 11, PrintFraction | PrintMixed, "2+3/4"},
        {"0.75", FormatScientific, 4, PrintFraction | PrintBracket, "(15/2*1ᴇ−1)"},
        {"0.75", FormatScientific, 4, PrintFraction | PrintMixed | PrintBracket, "((7+1/2)*1ᴇ−1)"},
        {"0.001", FormatEngineering, 4, PrintFraction | PrintBracket, "(1*1ᴇ−3)"},
        {"0.001", FormatEngineering, 4, PrintFraction, "1*1ᴇ−3"},
        {"1.5E-5", FormatEngineering, 4, PrintFraction | PrintBracket, "(15*1ᴇ−6)"},
        {"0.001", FormatFixed, 4, PrintFraction, "1/910"},
        {"3", FormatStandard, 11, PrintFraction, "3"},
    };
    for (const TFormatCase &c : cases) {
        CVexaPrintData pd = Settings(c.format, c.digits, c.bits);
        EXPECT_EQ(FormatWith(R(c.x), pd), c.text) << c.x << " format " << c.format << " digits " << c.digits;
        // A row such as 2E12 in Fixed prints with an exponent, yet the caller's format and digit
        // count must read as before, or the next number printed with the same settings would
        // change its look.
        EXPECT_EQ(pd.Format(), c.format) << "format restored";
        EXPECT_EQ(pd.Digits(), c.digits) << "digits restored";
    }
    CVexaPrintData noLeadingZero = Settings(FormatStandard, 11);
    noLeadingZero.format &= ~PrintLeadingZero;
    EXPECT_EQ(FormatWith(R("0.5"), noLeadingZero), ".5");
    CVexaPrintData pd = Settings(FormatStandard, 11);
    // Infinities and undefined values bypass the number layout: the minus here is the ASCII one,
    // and positive infinity carries a sign.
    EXPECT_EQ(FormatWith(R("inf"), pd), "+Inf");
    EXPECT_EQ(FormatWith(R("-inf"), pd), "-Inf");
    EXPECT_EQ(FormatWith(R("undef"), pd), "NaN");
}

TEST(FormatReal, FractionLayoutPositions)
{
    // The positions count UTF-16 units in the output buffer, so − takes one place. In (−2−3/4) the
    // bracket is at 0, the whole part fills 1 to 2, the numerator 3 to 4 and the denominator 6.
    // Each end is one past the last unit, and the slash at 5 belongs to no part.
    CVexaPrintData pd = Settings(FormatStandard, 11, PrintFraction | PrintMixed | PrintBracket);
    EXPECT_EQ(FormatWith(R("-2.75"), pd), "(−2−3/4)");
    // A reference, not a copy: it shows this layout only until the next call with the same
    // settings.
    const TFractionLayout &f = pd.fraction;
    EXPECT_EQ(f.flags, TFractionLayout::IsFraction | TFractionLayout::InnerBracket |
                           TFractionLayout::HasWhole | TFractionLayout::HasNumerator |
                           TFractionLayout::HasDenominator);
    EXPECT_EQ(f.wholeStart, 1);
    EXPECT_EQ(f.wholeEnd, 3);
    EXPECT_EQ(f.numeratorStart, 3);
    EXPECT_EQ(f.numeratorEnd, 5);
    EXPECT_EQ(f.denominatorStart, 6);
    EXPECT_EQ(f.denominatorEnd, 7);
    // Prints a fraction and then an integer with the same object, so a flag left over from 1/2
    // would show up after 4.
    EXPECT_EQ(FormatWith(R("0.5"), pd), "1/2");
    EXPECT_EQ(FormatWith(R("4"), pd), "4");
    EXPECT_FALSE(pd.fraction.flags & TFractionLayout::IsFraction) << "cleared by a plain layout";
}

TEST(FormatReal, GroupingAndDecimalMarks)
{
    // The pattern decides the group sizes as well as the mark: style 10 has a group of three and
    // then twos, style 9 groups by four, and styles 3 and 8 print no separators.
    struct Group {
        int style;
        const char *text;
    } groups[] = {
        {0, "1﹐234﹐567.891"}, {10, "12,34,567.891"}, {9, "123,4567.891"},
        {4, "1﹒234﹒567,891"}, {3, "1234567.891"},   {8, "1234567,891"},
    };
    for (const Group &g : groups) {
        CVexaPrintData pd = Settings(FormatStandard, 11);
        pd.decimalMark = DecimalMarkStyle(g.style).decimalMark;
        pd.groupPattern = DecimalMarkStyle(g.style).groupPattern;
        EXPECT_EQ(FormatWith(R("1234567.891"), pd), g.text) << "style " << g.style;
    }
    // One table is rebuilt in place. A null pattern is valid input for Build and means no
    // separator after any tested position, just like a pattern without separators.
    TDigitGroups table;
    table.Build(DecimalMarkStyle(3).groupPattern);
    EXPECT_FALSE(table.hasSeparators);
    table.Build(nullptr);
    EXPECT_EQ(table.After(3), nullptr);
}

TEST(FormatReal, FittingSetsTheStatusBits)
{
    // The width counts characters here. 1234567.891 at width 10 rounds to 1'234'568, nine
    // characters; at 8 the separators go as well, leaving seven. At 6 not even the integer fits,
    // so the full ungrouped text comes back with the overflow bit alone. Rounding that the format
    // itself asks for is no shortening: 1.2346ᴇ2 has exactly eight characters and sets no bit at
    // width 8.
    struct Fit {
        const char *x;
        int format, digits, width;
        const char *text;
        std::uint32_t status;
    } fits[] = {
        {"3.14159265359", FormatStandard, 11, 6, "3.1416", PrintShortened},
        {"3.14159265359", FormatStandard, 11, 2, "3", PrintShortened},
        {"1234567.891", FormatStandard, 11, 10, "1'234'568", PrintShortened},
        {"1234567.891", FormatStandard, 11, 8, "1234568", PrintShortened},
        {"1234567.891", FormatStandard, 11, 7, "1234568", PrintShortened},
        {"1234567.891", FormatStandard, 11, 6, "1234567.891", PrintOverflowed},
        {"123.456", FormatScientific, 4, 7, "1.235ᴇ2", PrintShortened},
        {"123.456", FormatScientific, 4, 8, "1.2346ᴇ2", 0},
        {"5", FormatScientific, 0, 2, "5ᴇ0", PrintOverflowed},
        {"42", FormatStandard, 11, 2, "42", 0},
    };
    for (const Fit &f : fits) {
        CVexaPrintData pd = Settings(f.format, f.digits);
        pd.groupPattern = DecimalMarkStyle(1).groupPattern;
        pd.maxWidth = f.width;
        EXPECT_EQ(FormatWith(R(f.x), pd), f.text) << f.x << " at width " << f.width;
        EXPECT_EQ(pd.format & (PrintShortened | PrintOverflowed), f.status) << f.x << " at width " << f.width;
    }
    CVexaPrintData pd = Settings(FormatStandard, 11);
    pd.maxWidth = 6;
    char16_t out[FormatRealBufferSize];
    char16_t *end = nullptr;
    const TBcdReal x = R("1.5E20");
    // This variant succeeds only if no digit is lost. 1.5ᴇ20 has six characters, so width 6 takes
    // it and width 5 is refused; the refusal shows in the return value and leaves both status bits
    // clear.
    EXPECT_TRUE(FormatRealAllDigits(&x, out, &pd, &end));
    EXPECT_EQ(Narrow(out), "1.5ᴇ20");
    EXPECT_EQ(pd.Format(), FormatStandard);
    pd.maxWidth = 5;
    EXPECT_FALSE(FormatRealAllDigits(&x, out, &pd, &end)) << "2ᴇ20 fits only by dropping the 5";
    EXPECT_EQ(pd.format & (PrintShortened | PrintOverflowed), 0u);
}

TEST(FormatReal, PixelWidthsComeFromTheGlyphMeasure)
{
    CCalcPrintData pd(FormatStandard, 11, false);
    EXPECT_EQ(pd.decimalMark, u'.');
    EXPECT_EQ(pd.exponentMark, DefaultExponentMark);
    EXPECT_TRUE(pd.format & PrintLeadingZero);
    // The limit is now in the units of CharWidth. 3.1416 has five digits and a point, while
    // 3.14159 already needs six digits plus the point and cannot fit. A zero digit width would
    // make the limit meaningless, hence the check that follows.
    pd.maxWidth = 6 * pd.CharWidth(u'0');
    EXPECT_GT(pd.CharWidth(u'0'), 0);
    EXPECT_EQ(FormatWith(R("3.14159265359"), pd), "3.1416");
    CCalcPrintData plain(true);
    EXPECT_EQ(plain.groupPattern, nullptr);
    EXPECT_EQ(plain.Digits(), 11);
}

TEST(FormatReal, Sexagesimal)
{
    // The fraction of a degree times 3600 gives the seconds: 0.0001 becomes 0.36″. 59.99999999999
    // lies 0.000000036″ below 60°, so rounding has to carry through seconds and minutes into the
    // degrees instead of printing 60″.
    struct Dms {
        const char *x;
        const char *text;
    } cases[] = {
        {"1.5", "1°30′00″"}, {"0.0001", "0°00′00.36″"}, {"59.99999999999", "60°00′00″"},
        {"-0.5", "−0°30′00″"}, {"10.123456789", "10°07′24.44444″"}, {"-2.75", "−2°45′00″"},
    };
    for (const Dms &c : cases) {
        CVexaPrintData pd = Settings(FormatStandard, 11);
        TBcdReal x = R(c.x);
        // The request for degrees travels in the record's type, not in the print settings, so it
        // is set after parsing.
        x.type = ObjHeapBit | RealSexagesimalFlag;
        EXPECT_EQ(FormatWith(x, pd), c.text) << c.x;
    }
    CVexaPrintData pd = Settings(FormatStandard, 11);
    TBcdReal tiny = R("1E-9");
    tiny.type = ObjHeapBit | RealSexagesimalFlag;
    EXPECT_EQ(FormatWith(tiny, pd), "0.000000001") << "outside the sexagesimal range";
}

TEST(RealToFraction, ContinuedFractions)
{
    // With a whole part, both parts carry the sign, so −2 and −3/4 add up to −2.75. Tolerance 1E-4
    // turns 0.001 into 1/910, because 1/909 is already off by 0.0001001. A tolerance of 4 gives
    // the same result as 1E-3: 201/64 is off by 0.00097, where 22/7 would be off by 0.00126. Zero
    // does not ask for an exact fraction: 0.7 gives 0/1.
    struct TFormatCase {
        const char *x;
        const char *tolerance;
        bool withWhole;
        const char *whole, *numerator, *denominator;
    } cases[] = {
        {"0.75", "1E-12", false, "-", "3", "4"},
        {"3.14159265359", "1E-12", false, "-", "1146408", "364913"},
        {"2.75", "1E-12", true, "2", "3", "4"},
        {"-2.75", "1E-12", true, "-2", "-3", "4"},
        {"123456789.123", "1E-12", false, "-", "7037036980", "57"},
        {"0.001", "1E-4", false, "-", "1", "910"},
        {"3.14159265359", "4", false, "-", "201", "64"},
        {"3.14159265359", "2", false, "-", "16", "5"},
        {"3.14159265359", "1E-3", false, "-", "201", "64"},
        {"0.7", "0.5", false, "-", "1", "1"},
        {"0.7", "0", false, "-", "0", "1"},
        {"5", "1E-12", true, "untouched", "5", "1"},
        {"1E-12", "1E-12", true, "0", "1E-12", "1"},
        {"undef", "1E-12", true, "undef", "undef", "undef"},
        {"inf", "1E-12", false, "-", "1", "0"},
        {"-inf", "1E-12", true, "-inf", "-inf", "1"},
    };
    for (const auto &c : cases) {
        const TBcdReal x = R(c.x), t = R(c.tolerance);
        // The 123 is a marker: for an integer such as 5 the whole part must not be written, and
        // the check below expects to find the marker still there.
        TBcdReal whole = R("123"), n, d;
        EXPECT_EQ(RealToFraction(&x, &t, c.withWhole ? &whole : nullptr, &n, &d), ErrNone);
        EXPECT_EQ(Text(n), Text(R(c.numerator))) << c.x << " tolerance " << c.tolerance;
        EXPECT_EQ(Text(d), Text(R(c.denominator))) << c.x << " tolerance " << c.tolerance;
        if (c.withWhole) {
            const std::string expected = std::string(c.whole) == "untouched" ? Text(R("123")) : Text(R(c.whole));
            EXPECT_EQ(Text(whole), expected) << c.x;
        }
    }
}

TEST(FormatReal, FixedAndScientificAgreeWithDecimalFormatting)
{
    const std::vector<std::string> goldenLines = ReadDataLines("format_golden.txt");
    ASSERT_FALSE(goldenLines.empty()) << "missing format_golden.txt";
    int checked = 0, failures = 0;
    for (const std::string &line : goldenLines) {
        std::istringstream fields(line);
        std::string kind, xs, expected;
        int digits = 0;
        fields >> kind >> digits >> xs >> expected;
        CVexaPrintData pd = Settings(kind == "fixed" ? FormatFixed : FormatScientific, digits);
        // The data file is written with ASCII marks, so the default ᴇ and − are replaced before
        // comparing.
        pd.exponentMark = u'E';
        pd.minusSign = u'-';
        ++checked;
        const std::string text = FormatWith(R(xs), pd);
        // Each mismatch raises the count, but only the first ten are printed, so a broad failure
        // does not flood the log.
        if (text != expected && ++failures <= 10)
            ADD_FAILURE() << line << "\n  got " << text;
    }
    EXPECT_EQ(failures, 0);
    // Guards against a truncated data file, which would otherwise pass with few lines compared.
    EXPECT_GE(checked, 5000);
}
