/*
 * Compiles relation texts into interval programs, limits X and Y to a box and checks the verdict
 * that Run gives for the whole box. The tests compile first, then set the intervals, then run.
 * Besides a table of fixed boxes, they check that the rounding mode survives a run, that
 * many-valued sums stay enclosed, and that boxes listed in a data file are not ruled out.
 */
#include "relation_test_support.h"

#include "Tamsk/plot/implicit/interval_opcodes.h"
#include "Tamsk/plot/implicit/interval_rounding.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct TBoxCase {
    const char16_t *text;
    double xlo, xhi, ylo, yhi;
    int verdict;
};

} // namespace

TEST(IntervalProgram, VerdictsOverBoxes)
{
    // X^2+Y^2 spans [0, 2] over the first box, wholly below 4, and [2, 8] over the third, which
    // straddles 4. Undecided is also expected where no point can hold: X<1 AND X>2 over [0, 3] has
    // two undecided halves. √X over [-4, -1] has no real value, so that relation is false.
    const TBoxCase cases[] = {
        {u"X^2+Y^2<4", 0, 1, 0, 1, VerdictTrue},
        {u"X^2+Y^2<4", 3, 4, 3, 4, VerdictFalse},
        {u"X^2+Y^2<4", 1, 2, 1, 2, VerdictUndecided},
        {u"1/X>0", -1, 1, 0, 0, VerdictUndecided},
        {u"1/X>0", -2, -1, 0, 0, VerdictFalse},
        {u"NOT(X<0)", 1, 2, 0, 0, VerdictTrue},
        {u"NOT(X<0)", -2, -1, 0, 0, VerdictFalse},
        {u"√X<1", -4, -1, 0, 0, VerdictFalse},
        {u"√X<1", -4, 0.25, 0, 0, VerdictUndecided},
        {u"X=Y", 1, 1, 1, 1, VerdictTrue},
        {u"X=Y", 1, 2, 3, 4, VerdictFalse},
        {u"X<1 OR X>2", 0, 0.5, 0, 0, VerdictTrue},
        {u"X<1 AND X>2", 0, 3, 0, 0, VerdictUndecided},
        {u"FLOOR(X)=1", 0.5, 1.5, 0, 0, VerdictUndecided},
        {u"SIGN(X)*SIGN(X)≥0", -1, 1, 0, 0, VerdictUndecided},
        {u"(X MOD 3)<3.5", -10, 10, 0, 0, VerdictTrue},
        {u"SIN(X)≤1", -1e300, 1e300, 0, 0, VerdictTrue},
        {u"LN(X)>5", 0, 1, 0, 0, VerdictFalse},
        {u"e<X", 2.7, 2.72, 0, 0, VerdictUndecided},
        {u"π<X", 3.15, 4, 0, 0, VerdictTrue},
    };
    for (const TBoxCase &c : cases) {
        TIntervalProgram program;
        ASSERT_TRUE(CompileText(program, c.text)) << "case " << (&c - cases);
        program.SetXInterval(c.xlo, c.xhi);
        program.SetYInterval(c.ylo, c.yhi);
        EXPECT_EQ(program.Run(), c.verdict) << "case " << (&c - cases);
    }
}

TEST(IntervalProgram, RunRestoresTheCallersRoundingMode)
{
    TIntervalProgram program;
    ASSERT_TRUE(CompileText(program, u"SIN(X)/Y>X^(1/3)"));
    for (TRoundingMode mode : {RoundNearest, RoundDown, RoundUp, RoundTowardZero}) {
        SetRoundingMode(mode);
        program.SetXInterval(-1, 1);
        program.SetYInterval(-1, 1);
        program.Run();
        // The mode is set before the interval setters, so this covers them as well as Run.
        EXPECT_EQ(GetRoundingMode(), mode);
    }
    // The loop ends in RoundTowardZero, which would otherwise carry over into later tests.
    SetRoundNearest();
}

TEST(IntervalProgram, RegistersMergePastTheirCap)
{
    // Eleven SIGN terms would multiply to 3^11 entries; merged, the sum
    // stays enclosed in [-11, 11].
    std::u16string sum = u"0";
    // The digit is i % 10 so that it stays one character; the eleventh term is SIGN(X-0) again.
    for (int i = 0; i < 11; i++)
        sum += u"+SIGN(X-" + std::u16string(1, static_cast<char16_t>(u'0' + (i % 10))) + u")";
    const struct {
        std::u16string text;
        int verdict;
    } cases[] = {{sum + u"<100", VerdictUndecided}, {sum + u">100", VerdictFalse}, {sum + u"<-100", VerdictFalse}};
    for (const auto &c : cases) {
        TIntervalProgram program;
        ASSERT_TRUE(CompileText(program, c.text.c_str()));
        program.SetXInterval(-20, 20);
        EXPECT_EQ(program.Run(), c.verdict) << (&c - cases);
    }
}

TEST(IntervalProgram, RandomRelationsNeverMissAPointThatHolds)
{
    std::ifstream file(LINKDESK_TEST_DATA_DIR "/relation_witnesses.txt");
    ASSERT_TRUE(file.good());
    std::string line;
    int checked = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The last bar separates the relation from its four bounds, so the relation may contain "
        // | " itself. Each data line needs the separator.
        const std::size_t bar = line.rfind(" | ");
        const std::u16string text = Utf8ToUtf16(line.substr(0, bar));
        std::istringstream bounds(line.substr(bar + 3));
        std::string b[4];
        bounds >> b[0] >> b[1] >> b[2] >> b[3];
        TIntervalProgram program;
        ASSERT_TRUE(CompileText(program, text.c_str())) << line;
        // strtod also reads hexadecimal and infinite bounds.
        program.SetXInterval(std::strtod(b[0].c_str(), nullptr), std::strtod(b[1].c_str(), nullptr));
        program.SetYInterval(std::strtod(b[2].c_str(), nullptr), std::strtod(b[3].c_str(), nullptr));
        // True and undecided both pass; false would discard a box that contains a solution.
        EXPECT_NE(program.Run(), VerdictFalse) << line;
        checked++;
    }
    // Catches a shortened file; adding or removing data lines means changing this number.
    EXPECT_EQ(checked, 400);
}
