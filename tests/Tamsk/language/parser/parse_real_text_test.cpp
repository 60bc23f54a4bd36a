/*
 * Runs the real-number reader over tables of literals and checks the error code, the value, how
 * far reading went and the low type bits. Check parses into a TBcdReal, turns it into text through
 * Show and compares strings, so a table row states its expected number in readable form. A flag
 * picks the plain reader, which cuts after 15 digits, or the rounding one, which gives 12 digits
 * and a narrower exponent range. Tests that need generated text, other number marks or a null end
 * pointer call the reader directly.
 */
#include "Tamsk/language/parser/parse_real_text.h"

#include "Tamsk/language/objects/object_records.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "-1.2E-3" from the stored digits (trailing zeros dropped), "undef", "inf",
// "-inf"; a sexagesimal value ends in "dms".
std::string Show(const TBcdReal &x)
{
    if (x.kind == KindUndefined)
        return "undef";
    if (x.kind == KindPlusInfinity)
        return "inf";
    if (x.kind == KindMinusInfinity)
        return "-inf";
    std::string digits;
    // Digit 1 is the most significant one, and the point goes right after it: digits 1, 2 with
    // exponent -3 show as "1.2E-3".
    for (int i = 1; i <= RealDigits; ++i)
        digits += static_cast<char>('0' + RealDigit(&x, i));
    // One digit is kept, so that a zero shows as "0E0" and not with an empty mantissa.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string text = x.kind == KindNegative ? "-" : "";
    text += digits.substr(0, 1);
    if (digits.size() > 1)
        text.append(".").append(digits, 1);
    text.append("E").append(std::to_string(x.exponent));
    if (x.type & RealSexagesimalFlag)
        text += "dms";
    return text;
}

// The table cases share these marks, so their decimal mark is ".".
const TNumberMarks kDot = LanguageNumberMarks(u'.');

struct Case {
    const char16_t *text;
    // When set, units left after the number are a syntax error; when clear, reading stops in front
    // of them and succeeds.
    bool strict;
    TErrorCode code;
    const char *value;   // as Show prints it
    int end;             // units consumed, -1: end not written
};

void Check(const Case &c, bool rounded)
{
    TBcdReal out{};
    out.type = 0x0F;   // the type nibble survives, the heap bit is set
    // Null at the start, so that an end that was not written can be told from one that points at
    // offset 0.
    const char16_t *end = nullptr;
    const TErrorCode code = rounded ? ParseRealTextRounded(c.text, &out, &end, c.strict, &kDot)
                                    : ParseRealText(c.text, &out, &end, c.strict, &kDot);
    const std::u16string text(c.text);
    const std::string name(text.begin(), text.end());   // cases keep to Latin-1 in messages
    EXPECT_EQ(code, c.code) << name;
    EXPECT_EQ(Show(out), c.value) << name;
    // Holds for failed reads as well: 0x0F goes in and 0x1F must come out. The sexagesimal flag
    // lies outside this mask.
    EXPECT_EQ(out.type & 0x1F, 0x1F) << name;
    if (c.end < 0)
        EXPECT_EQ(end, nullptr) << name;
    else
        EXPECT_EQ(end, c.text + c.end) << name;
}

} // namespace

TEST(ParseRealText, ReadsAsWritten)
{
    const Case cases[] = {
        {u"NaN", false, ErrNone, "undef", 3},
        {u"Inf", false, ErrNone, "inf", 3},
        {u"+Inf", false, ErrNone, "inf", 4},
        {u"-Inf", false, ErrNone, "-inf", 4},
        {u"NaNx", false, ErrNone, "undef", 3},
        {u"007.50", false, ErrNone, "7.5E0", 6},
        {u"0.0012", false, ErrNone, "1.2E-3", 6},
        {u"\u22120", false, ErrNone, "0E0", 2},
        {u"\u22123.5", false, ErrNone, "-3.5E0", 4},
        {u"120", false, ErrNone, "1.2E2", 3},
        {u".5", false, ErrNone, "5E-1", 2},
        {u"5.", false, ErrNone, "5E0", 2},
        {u"1E\u22125", false, ErrNone, "1E-5", 4},
        {u"1e-5", false, ErrNone, "1E-5", 4},
        {u"1\u1D0712", false, ErrNone, "1E12", 4},
        {u"2.5E00003", false, ErrNone, "2.5E3", 9},
        {u".E5", false, ErrNone, "0E0", 3},
        {u"0", false, ErrNone, "0E0", 1},
        {u"12+3", false, ErrNone, "1.2E1", 2},
        {u"4 5", false, ErrNone, "4E0", 1},
        {u"1E5E5", false, ErrNone, "1E5", 3},
        // The reader keeps 15 digits and drops the rest without rounding.
        {u"12345678901234567890", false, ErrNone, "1.23456789012345E19", 20},
        {u"0.99999999999999999999", false, ErrNone, "9.99999999999999E-1", 22},
        {u"1E49999", false, ErrNone, "1E49999", 7},
        {u"0.001E\u221249999", false, ErrNone, "1E-50002", 12},
        // Sexagesimal: degrees + (60 m + s + f) / 3600, flagged.
        {u"12\u00B030", false, ErrNone, "1.25E1dms", 5},
        {u"12\u00B030\u203236\u2033", false, ErrNone, "1.251E1dms", 9},
        {u"\u221212\u00B030\u2032", false, ErrNone, "-1.25E1dms", 7},
        {u"0\u00B0", false, ErrNone, "0E0dms", 2},
        {u"\u22120\u00B030", false, ErrNone, "-5E-1dms", 5},
        {u"1\u00B090", false, ErrNone, "2.5E0dms", 4},
        {u"0\u00B00\u20321.8", false, ErrNone, "5E-4dms", 7},
        {u"0\u00B00\u20320.1234567890123456", false, ErrNone, "3.42935525034291E-5dms", 21},
    };
    for (const Case &c : cases)
        Check(c, false);
}

TEST(ParseRealText, Failures)
{
    // An ASCII minus does not start a number, so "-5" fails at 0, though "1e-5" and "-Inf" are
    // read. For an exponent that is too large the end points at the digit that passes 49999, which
    // is offset 7 in "1E49999999999". For a second decimal mark it lies just past that mark.
    const Case cases[] = {
        {u"inf", false, ErrNoSignificantDigits, "undef", 0},
        {u"", false, ErrNoSignificantDigits, "undef", 0},
        {u".", false, ErrNoSignificantDigits, "undef", 1},
        {u"\u2212x", false, ErrNoSignificantDigits, "undef", 1},
        {u"-5", false, ErrNoSignificantDigits, "undef", 0},
        {u"1.2.3", false, ErrTwoDecimalSeparators, "undef", 4},
        {u"1E", false, ErrInvalidExponent, "undef", 2},
        {u"1E+5", false, ErrInvalidExponent, "undef", 2},
        {u"1E-", false, ErrInvalidExponent, "undef", 3},
        {u"1E50000", false, ErrInvalidExponent, "undef", 6},
        {u"1E49999999999", false, ErrInvalidExponent, "undef", 7},
        {u"1.5\u00B030", false, ErrSyntax, "undef", 4},
        // Minutes or seconds beyond a million: the degrees stay, no end.
        {u"3\u00B01000001", false, ErrSyntax, "3E0", -1},
        {u"3\u00B01\u203299999999", false, ErrSyntax, "3E0", -1},
        // Strict: the value read stays and the end points at the rest.
        {u"12x", true, ErrSyntax, "1.2E1", 2},
        {u"Inf ", true, ErrSyntax, "inf", 3},
        {u"12\u00B030x", true, ErrSyntax, "1.25E1dms", 5},
        {u"12", true, ErrNone, "1.2E1", 2},
    };
    for (const Case &c : cases)
        Check(c, false);
}

TEST(ParseRealText, RoundedToTwelveDigits)
{
    // Rounding works on the 15 digits already kept. 1234567890125 is a tie between ...012 and
    // ...013 and goes to the even ...012, while ...0135 goes to ...014. Results above
    // 9.99999999999E499 are held at that value with their sign, which also catches a mantissa that
    // rounds up to 1E500; 1E-500 becomes zero.
    const Case cases[] = {
        {u"12345678901234567890", false, ErrNone, "1.23456789012E19", 20},
        {u"1234567890125", false, ErrNone, "1.23456789012E12", 13},     // tie to even
        {u"1234567890135", false, ErrNone, "1.23456789014E12", 13},
        {u"1234567890125000001", false, ErrNone, "1.23456789012E18", 19}, // digits past 15 never count
        {u"0.99999999999999999999", false, ErrNone, "1E0", 22},
        {u"9.9999999999999E499", false, ErrNone, "9.99999999999E499", 19},
        {u"1E500", false, ErrNone, "9.99999999999E499", 5},
        {u"1E\u2212500", false, ErrNone, "0E0", 6},
        {u"\u22121E49999", false, ErrNone, "-9.99999999999E499", 8},
        {u"12\u00B020", false, ErrNone, "1.23333333333E1dms", 5},
        {u"Inf", false, ErrNone, "inf", 3},
        {u"1.2.3", false, ErrTwoDecimalSeparators, "undef", 4},
    };
    for (const Case &c : cases)
        Check(c, true);
}

TEST(ParseRealText, DigitsBeyondTheExponentRange)
{
    // 50001 integer digits: the digit that finds the exponent above 49999 fails.
    std::u16string many(50002, u'1');
    TBcdReal out{};
    const char16_t *end = nullptr;
    EXPECT_EQ(ParseRealText(many.c_str(), &out, &end, false, &kDot), ErrInvalidExponent);
    // The 50001st digit would make the exponent 50000. The end lies just past it, and the one
    // spare digit shows that reading stopped there and not at the end of the text.
    EXPECT_EQ(end - many.c_str(), 50001);
    EXPECT_EQ(out.kind, KindUndefined);

    // 50000 digits reach exponent 49999 and read; degrees that large still
    // give a defined value.
    many.assign(50000, u'9');
    // Strict mode also proves that all 50000 digits were consumed. The exponent 49999 is legal for
    // the reader, and rounding then brings the value down to the largest one.
    EXPECT_EQ(ParseRealTextRounded(many.c_str(), &out, &end, true, &kDot), ErrNone);
    EXPECT_EQ(Show(out), "9.99999999999E499");
    many += u"\u00B030";
    EXPECT_EQ(ParseRealTextRounded(many.c_str(), &out, &end, true, &kDot), ErrNone);
    EXPECT_NE(out.kind, KindUndefined);

    // A long run of zeros after the mark only moves the exponent down.
    std::u16string tiny = u"0." + std::u16string(200000, u'0') + u"7E49999";
    // The first nonzero digit stands at 10^-200001, and the written exponent lifts that to
    // 10^-150002, still far too small, so rounding gives zero.
    EXPECT_EQ(ParseRealTextRounded(tiny.c_str(), &out, &end, true, &kDot), ErrNone);
    EXPECT_EQ(Show(out), "0E0");
}

TEST(ParseRealText, MarksComeFromTheSettings)
{
    // A comma as decimal mark; "." then ends the number. No decimal mark at all.
    const TNumberMarks comma = LanguageNumberMarks(u',');
    // A zero in the first place means that no unit can match as decimal mark; the other two are
    // the exponent letter and minus sign used in the tables above.
    const TNumberMarks none{0, u'\u1D07', u'\u2212'};
    TBcdReal out{};
    const char16_t *end = nullptr;
    const char16_t *text = u"2,5.1";
    EXPECT_EQ(ParseRealText(text, &out, &end, false, &comma), ErrNone);
    EXPECT_EQ(Show(out), "2.5E0");
    // "2,5" is consumed and the "." stays unread, which is no error without strict.
    EXPECT_EQ(end, text + 3);
    EXPECT_EQ(ParseRealText(text, &out, &end, false, &none), ErrNone);
    EXPECT_EQ(Show(out), "2E0");
    // The end pointer is optional, even in strict mode, where the reader must still notice
    // leftovers.
    EXPECT_EQ(ParseRealText(u"12", &out, nullptr, true, &none), ErrNone);
}
