/*
 * Checks FactorialReal and CombPermReal against known answers. The factorial reference is built
 * here by integer arithmetic on decimal digits, then rounded half-even to 12 digits and passed
 * through R and Text, so it takes the same text form as the result. Tables of edge arguments and
 * of k-of-n cases cover limits, poles, overflow and refusals. Because results are compared as
 * text, a difference in the last kept digit is enough to fail.
 */
#include "Tamsk/numbers/statistics/combinatorics.h"

#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// n! for n = 0..253 as decimal digit strings, by schoolbook multiplication.
std::vector<std::string> ExactFactorials()
{
    // The index is the argument: result[n] holds n!. From 4! to 5!, digits {4, 2} give 0 carry 2,
    // then 2 carry 1, and the carry left over appends 1, so {0, 2, 1} reads backwards as 120.
    std::vector<std::string> result;
    std::vector<int> digits{1};  // least significant first
    result.push_back("1");
    for (int n = 1; n <= 253; ++n) {
        int carry = 0;
        for (int &d : digits) {
            const int v = d * n + carry;
            d = v % 10;
            carry = v / 10;
        }
        for (; carry; carry /= 10)
            digits.push_back(carry % 10);
        std::string text;
        for (auto d = digits.rbegin(); d != digits.rend(); ++d)
            text += static_cast<char>('0' + *d);
        result.push_back(text);
    }
    return result;
}

// An integer's digits rounded half-even to 12 significant digits, as text.
std::string Rounded12(const std::string &n)
{
    if (n.size() <= 12)
        return Text(R(n));
    std::string head = n.substr(0, 12);
    const std::string tail = n.substr(12);
    // A 5 followed by nothing but zeros is a tie, and a nonzero digit after it puts the value
    // above the half. A lone 5 is a tie too, since the search from position 1 then finds nothing.
    const bool above = tail[0] > '5' || (tail[0] == '5' && tail.find_first_not_of('0', 1) != std::string::npos);
    const bool tie = tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string::npos;
    int exponent = static_cast<int>(n.size()) - 1;
    if (above || (tie && (head.back() - '0') % 2 == 1)) {
        int i = 11;
        while (i >= 0 && head[i] == '9')
            head[i--] = '0';
        // All twelve digits were 9: 999999999999 with tail 7 becomes 1 and eleven zeros, and the
        // exponent goes from 12 to 13.
        if (i < 0) {
            head = std::string("1").append(head, 0, 11);
            ++exponent;
        } else {
            ++head[i];
        }
    }
    return Text(R(head.substr(0, 1) + "." + head.substr(1) + "E" + std::to_string(exponent)));
}

} // namespace

TEST(Factorial, IntegersOneTo253MatchExactProductsRounded)
{
    const std::vector<std::string> exact = ExactFactorials();
    for (int n = 0; n <= 253; ++n) {
        const TBcdReal x = R(std::to_string(n));
        TBcdReal out = RealUndefined;
        EXPECT_TRUE(IsMathOk(FactorialReal(&x, &out)));
        EXPECT_EQ(Text(out), Rounded12(exact[n])) << n << "!";
    }
    // Literal values check the two helpers themselves, which the loop above takes as its
    // reference.
    EXPECT_EQ(Rounded12(exact[137]), Text(R("5.01288874827E234")));
    EXPECT_EQ(Rounded12(exact[167]), Text(R("1.50361651486E300")));
    EXPECT_EQ(Rounded12(exact[253]), Text(R("5.17346099264E499")));
}

TEST(Factorial, EdgeArguments)
{
    struct Case {
        const char *x, *expected;
    } cases[] = {
        {"253.2", "9.99999999999E499"}, {"inf", "9.99999999999E499"}, {"-1", "-inf"}, {"-3", "-inf"},
        {"-2", "inf"},                  {"-inf", "-inf"},             {"-253.5", "-9.99999999999E499"},
        {"0.5", "0.886226925453"},      {"-0.5", "1.77245385091"},    {"6.5", "1871.2543058"},
        {"10.25", "6552134.13749"},     {"100.5", "9.3675679196E158"}, {"undef", "undef"},
    };
    for (const Case &c : cases) {
        const TBcdReal x = R(c.x);
        TBcdReal out = RealZero;
        EXPECT_TRUE(IsMathOk(FactorialReal(&x, &out))) << c.x;
        EXPECT_EQ(Text(out), Text(R(c.expected))) << c.x << "!";
    }
}

TEST(CombPerm, CountsAndRefusals)
{
    struct Case {
        const char *k, *n;
        bool perm;
        const char *expected;
        TErrorCode code;
    } cases[] = {
        {"2", "5", false, "10", ErrNone},          {"2", "5", true, "20", ErrNone},
        {"5", "5", true, "120", ErrNone},          {"4", "5", true, "120", ErrNone},
        {"5", "2", false, "0", ErrNone},           {"2.5", "5", false, "undef", ErrInvalidInput},
        {"1", "1E12", false, "undef", ErrInvalidInput}, {"3", "inf", false, "inf", ErrNone},
        {"-1", "5", false, "undef", ErrInvalidInput}, {"inf", "inf", false, "undef", ErrNone},
        {"20", "52", false, "125994627894135", ErrNone}, {"500", "1000", false, "2.70288240945E299", ErrNone},
        {"300", "999999", true, "9.99999999999E499", ErrNone},
    };
    for (const Case &c : cases) {
        const TBcdReal k = R(c.k), n = R(c.n);
        TBcdReal out = RealZero;
        const TErrorCode code = CombPermReal(&k, &n, &out, c.perm);
        EXPECT_EQ(code == ErrInexact ? ErrNone : code, c.code) << c.k << " of " << c.n;
        // Only the expected side goes through Text12: 20 of 52 is written with all 15 digits,
        // while the result is compared as returned.
        EXPECT_EQ(Text(out), Text12(R(c.expected))) << c.k << " of " << c.n << (c.perm ? " perm" : " comb");
    }
}
