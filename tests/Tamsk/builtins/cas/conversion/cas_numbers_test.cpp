// The CAS's numbers in the calculator's conventions: reading and printing
// with the separator setting's decimal mark, U+2212 and the exponent marks,
// the conversion to a machine integer, and the UTF-8 helpers.
#include "Tamsk/builtins/cas/conversion/cas_numbers.h"

#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "tests/support/language_settings_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// File-level because the settings lambda below captures nothing: a test changes the decimal mark
// by assigning here before it calls the code.
int g_separator = 0;

class CasNumbers : public ::testing::Test {
protected:
    // The variable outlives the test object and PrintFloat leaves it at 9, so it is set back
    // before each test.
    void SetUp() override
    {
        g_separator = 0;
    }

    // The lambda reads g_separator when it is called. Cases that switch separators within one test
    // depend on the scope calling it again after the switch.
    const TLanguageSettingsScope languageSettings{[] {
        TLanguageSettings settings = DefaultLanguageSettings;
        settings.decimalMarkSetting = static_cast<std::uint8_t>(g_separator);
        return settings;
    }};

    static double ToDouble(const TBcdReal &x) { return RealToDouble(&x); }
};

struct TReadCase {
    int separator;
    const char *text;
    double value;       // NaN: the undefined value
    // Counted in bytes, not characters: U+2212 takes three, so "2e", the minus and "3" end at 2 +
    // 3 + 1 = 6.
    int endByte;
};

TEST_F(CasNumbers, ReadFloat)
{
    const double undefined = std::numeric_limits<double>::quiet_NaN();
    // Literals are split after an escape because a hex escape takes in every hex digit that
    // follows it. With separator 0 a comma ends the number after 1 byte, while a second point
    // makes the value undefined and is itself consumed, giving 4.
    const TReadCase cases[] = {
        {4, "1,5", 1.5, 3},
        {0, "1,5", 1, 1},
        {0, "2\xE1\xB4\x87" "3", 2000, 5},
        {0, "2e\xE2\x88\x92" "3", 0.002, 6},
        {0, "2e-3", 0.002, 4},
        {0, "2E3", 2000, 3},
        {0, "\xE2\x88\x92" "0.5", -0.5, 6},
        {0, "1.2.3", undefined, 4},
        {0, "1.23456789012345678", 1.23456789012, 19},
        {0, "NaN", undefined, 3},
    };
    for (const auto &c : cases) {
        g_separator = c.separator;
        const char *end = nullptr;
        TBcdReal value;
        CasFloatToReal(CasReadFloat(c.text, &end), &value);
        // NaN compares unequal even to itself, so the undefined value is recognised by its kind.
        if (std::isnan(c.value))
            EXPECT_EQ(value.kind, KindUndefined) << c.text;
        else
            EXPECT_DOUBLE_EQ(ToDouble(value), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.endByte) << c.text;
    }
}

struct TPrintCase {
    int separator;
    double value;
    const char *text;
};

TEST_F(CasNumbers, PrintFloat)
{
    const TPrintCase cases[] = {
        {0, -0.5, "\xE2\x88\x92" "0.5"},
        {4, -0.5, "\xE2\x88\x92" "0,5"},
        {0, 0.25, "0.25"},
        {0, 1.0 / 3, "0.333333333333"},
        {0, 1.5e20, "1.5e20"},
        {0, -2.5e-30, "\xE2\x88\x92" "2.5e\xE2\x88\x92" "30"},
        {9, 1234.5, "1234.5"},
    };
    for (const auto &c : cases) {
        g_separator = c.separator;
        TBcdReal x;
        DoubleToReal(c.value, &x);
        char out[CasFloatTextSize];
        char *end = CasPrintFloat(RealToCasFloat(&x), out);
        EXPECT_EQ(std::string(out), c.text) << c.value;
        EXPECT_EQ(*end, 0);
        // The returned pointer stands on the terminating NUL, so the difference is the length
        // without it.
        EXPECT_EQ(end - out, static_cast<long>(std::strlen(c.text)));
    }
}

TEST_F(CasNumbers, FloatToInt)
{
    // Fractions are cut toward zero, so -3.99 gives -3, and finite values out of range stop at the
    // nearest limit. The lowest integer is written as a subtraction because 2147483648 does not
    // fit a 32-bit int.
    const struct {
        double value;
        std::int32_t expected;
    } cases[] = {{3.99, 3}, {-3.99, -3}, {1e12, 2147483647}, {-1e12, -2147483647 - 1}, {0, 0}};
    for (const auto &c : cases) {
        TBcdReal x;
        DoubleToReal(c.value, &x);
        EXPECT_EQ(CasFloatToInt(RealToCasFloat(&x)), c.expected) << c.value;
    }
    // Values that are not finite all give the largest integer, even minus infinity, unlike -1e12
    // above.
    EXPECT_EQ(CasFloatToInt(CasFloatUndefined), 2147483647);
    EXPECT_EQ(CasFloatToInt(CasFloatPlusInfinity), 2147483647);
    EXPECT_EQ(CasFloatToInt(CasFloatMinusInfinity), 2147483647);
}

TEST_F(CasNumbers, Utf8PutUnit)
{
    // A surrogate is encoded by itself as three bytes, without waiting for its pair.
    const struct {
        char16_t unit;
        const char *bytes;
    } cases[] = {
        {u'\u2212', "\xE2\x88\x92"}, {u'\u00B0', "\xC2\xB0"}, {u'e', "e"}, {static_cast<char16_t>(0xD83D), "\xED\xA0\xBD"},
    };
    for (const auto &c : cases) {
        // Filled with ones so that a stray NUL would show; the longest unit here takes three
        // bytes, which leaves the fourth to check.
        char out[4] = {1, 1, 1, 1};
        char *end = Utf8PutUnit(out, c.unit);
        EXPECT_EQ(std::string(out, end), c.bytes) << static_cast<int>(c.unit);
        EXPECT_EQ(*end, 1) << "no NUL is written";
    }
}

TEST_F(CasNumbers, Utf8MatchUnit)
{
    // A failed match must leave the cursor where it was, hence an advance of 0.
    const struct {
        const char *text;
        char16_t unit;
        bool matches;
        int advance;
    } cases[] = {
        {"\xE2\x88\x92" "5", u'\u2212', true, 3},
        {"\xC2\xB0", u'\u00B0', true, 2},
        {"-", u'\u2212', false, 0},
        {"\xE2\x88", u'\u2212', false, 0},  // cut short by the NUL
        {"", u'a', false, 0},
        {"a", u'a', true, 1},
    };
    for (const auto &c : cases) {
        const char *cursor = c.text;
        EXPECT_EQ(Utf8MatchUnit(&cursor, c.unit), c.matches) << c.text;
        EXPECT_EQ(cursor - c.text, c.advance) << c.text;
    }
}

} // namespace
