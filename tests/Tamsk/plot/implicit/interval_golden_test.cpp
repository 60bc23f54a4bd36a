/*
 * Replays a text file of interval operations and checks that each reference value lies inside one
 * result entry. The first word of a line picks the function, and the number of bounds before the
 * bar decides between the unary and the binary table. Small adapters give operations with an extra
 * argument the same signature as the rest. The rounding mode is shared state that an operation may
 * leave changed, so it is set to nearest before and after each call.
 */
#include "Tamsk/plot/implicit/interval_ops.h"
#include "Tamsk/plot/implicit/interval_rounding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Enclosure against mpmath: every reference value of a case must lie in one
// of the operation's result entries (see data/make_interval_golden.py).

namespace {

using TUnary = void (*)(const TIntervalEntry &, TIntervalResults &);
using TBinary = void (*)(const TIntervalEntry &, const TIntervalEntry &, TIntervalResults &);

// The branch bit is fixed at 0 in these adapters. Each case runs a single operation on fresh
// arguments, so no other split can claim the same bit.
void Floor(const TIntervalEntry &a, TIntervalResults &o) { IntervalFloor(a, o, 0); }
void Ceil(const TIntervalEntry &a, TIntervalResults &o) { IntervalCeil(a, o, 0); }
void IntPart(const TIntervalEntry &a, TIntervalResults &o) { IntervalIntPart(a, o, 0); }
void Sign(const TIntervalEntry &a, TIntervalResults &o) { IntervalSign(a, o, 0); }
void Div(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &o) { IntervalDiv(a, b, o, 0); }
void Mod(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &o) { IntervalMod(a, b, o, 0); }
void Gcd(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &o) { IntervalGcd(a, b, o, 0); }
void Pow(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &o) { IntervalPower(a, b, o, PowerGeneral); }
// An interval around 1/3 does not reveal whether the exact exponent has an odd denominator, so the
// kind has to say what a negative base may do.
void Pow61(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &o) { IntervalPower(a, b, o, PowerOddOdd); }
void Pow62(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &o) { IntervalPower(a, b, o, PowerEvenOdd); }
void Pow63(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &o) { IntervalPower(a, b, o, PowerOddEven); }

// The keys must match the operation words of the data file exactly, and an unknown word ends the
// test with its name.
const std::map<std::string, TUnary> kUnary = {
    {"neg", IntervalNeg}, {"abs", IntervalAbs}, {"sqr", IntervalSqr}, {"sqrt", IntervalSqrt},
    {"ln", IntervalLn}, {"log10", IntervalLog10}, {"exp", IntervalExp}, {"atan", IntervalAtan},
    {"sin", IntervalSin}, {"cos", IntervalCos}, {"floor", Floor}, {"ceil", Ceil}, {"ip", IntPart},
    {"sign", Sign},
};

const std::map<std::string, TBinary> kBinary = {
    {"add", IntervalAdd}, {"sub", IntervalSub}, {"mul", IntervalMul}, {"div", Div},
    {"min", IntervalMin}, {"max", IntervalMax}, {"logbase", IntervalLogBase}, {"pow", Pow},
    {"mod", Mod}, {"gcd", Gcd}, {"nthroot", IntervalNthRoot}, {"pow61", Pow61}, {"pow62", Pow62},
    {"pow63", Pow63},
};

// strtod reads hexadecimal floats, which name a double exactly, so no decimal rounding blurs the
// comparison. Text it cannot parse gives 0 without an error.
double Hex(const std::string &text) { return std::strtod(text.c_str(), nullptr); }

} // namespace

TEST(IntervalGolden, EveryOperationEnclosesMpmathValues)
{
    std::ifstream file(LINKDESK_TEST_DATA_DIR "/interval_golden.txt");
    ASSERT_TRUE(file.good());
    std::string line;
    int cases = 0, values = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::string op, token;
        in >> op;
        std::vector<double> bounds;
        // Consumes the bar as well, so the loop further down starts at the first reference value.
        while (in >> token && token != "|")
            bounds.push_back(Hex(token));
        TIntervalResults out;
        // at() throws on a line with too few bounds instead of reading past the end.
        const TIntervalEntry a{bounds.at(0), bounds.at(1), 0, 0, 0};
        SetRoundNearest();
        if (bounds.size() == 2) {
            ASSERT_TRUE(kUnary.count(op)) << op;
            kUnary.at(op)(a, out);
        } else {
            ASSERT_TRUE(kBinary.count(op)) << op;
            const TIntervalEntry b{bounds.at(2), bounds.at(3), 0, 0, 0};
            kBinary.at(op)(a, b, out);
        }
        SetRoundNearest();
        cases++;
        while (in >> token) {
            const std::size_t colon = token.find(':');
            // The pair holds a lower and an upper double for one reference value. Without a colon,
            // npos + 1 wraps to 0 and both halves are the whole token, an exact value.
            const double down = Hex(token.substr(0, colon)), up = Hex(token.substr(colon + 1));
            bool enclosed = false;
            // Both halves must lie in the same entry; a value that is covered only by two entries
            // together counts as missed.
            for (int i = 0; i < out.count && !enclosed; i++)
                enclosed = out.entries[i].lo <= down && up <= out.entries[i].hi;
            values++;
            EXPECT_TRUE(enclosed) << line.substr(0, line.find('|')) << " misses " << down << " (" << out.count
                                  << " entries, first [" << (out.count ? out.entries[0].lo : 0) << ", "
                                  << (out.count ? out.entries[0].hi : 0) << "])";
        }
    }
    // An empty or shortened data file would otherwise pass with nothing compared.
    EXPECT_GT(cases, 1500);
    EXPECT_GT(values, 10000);
}
