/*
 * Checks what the relation compiler refuses and which opcodes, constants and registers it produces
 * for what it accepts. Most tests compile through CompileText and then read the program's code and
 * constants directly, with CountOpcode walking the instructions. Some go on to set intervals and
 * run the program, so the emitted code is judged by its verdict too. One test replaces the global
 * language settings source and has to put it back.
 */
#include "relation_test_support.h"

#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/plot/implicit/interval_constants.h"
#include "Tamsk/plot/implicit/interval_opcodes.h"
#include "Tamsk/plot/implicit/relation_terms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

// Advances by whole instructions, so an operand word that happens to equal op is not counted. The
// comparison comes before the OpEnd check, so OpEnd itself can be counted. It lies outside the
// unnamed namespace because relation_test_support.h declares it.
int CountOpcode(const TIntervalProgram &program, int op)
{
    int count = 0;
    for (int pc = 0; pc < program.codeLength;) {
        const int code = program.code[pc];
        if (code == op)
            count++;
        if (code == OpEnd)
            break;
        pc += OpInstructionWords(code);
    }
    return count;
}

namespace {

// Compares exactly, without a tolerance: a neighbouring double does not match.
bool HasConstant(const TIntervalProgram &p, double v)
{
    return std::find(p.constants, p.constants + p.constantCount, v) != p.constants + p.constantCount;
}

} // namespace

TEST(RelationCompiler, ReportsUnsupportedTermsByMessage)
{
    // X<A has no unsupported term and so expects 0 here, yet
    // FailedCompilationsLeaveTheProgramEmpty expects its compilation to fail. A null result from
    // FindUnsupportedTerm is therefore no promise that Compile succeeds.
    struct TCase {
        const char16_t *text;
        int message;   // 0: supported
    } cases[] = {
        {u"X^2+Y^2<4", 0},
        {u"X^2+Y^2", MessageNotOpenSentence},
        {u"3", MessageNotOpenSentence},
        {u"X", MessageNotOpenSentence},
        {u"X<1<2", MessageNotOpenSentence},
        {u"X+{1,2}<3", MessageListsUnsupported},
        {u"X+i<3", MessageComplexUnsupported},
        {u"X<[[1,2]]", MessageMatricesUnsupported},
        {u"X<2_m", MessageUnsupportedNamedTerm},
        {u"X<\"a\"", MessageUnsupportedTerm},
        {u"COMB(X,2)<1", MessageUnsupportedNamedOperation},
        {u"IFTE(X>0,X,-X)=Y", 0},
        {u"PIECEWISE(X<0,1,X<1,2,3)>Y", 0},
        {u"MAX(X,Y,1)<MIN(2,X)", 0},
        {u"NOT(X<0) AND Y≥1 OR X≠Y", 0},
        {u"X<A", 0},
    };
    for (const TCase &c : cases) {
        TObjectHandle relation = ParseRelation(c.text);
        ASSERT_FALSE(IsErrorObject(relation.get())) << "case " << (&c - cases);
        const TVexaObj *term = FindUnsupportedTerm(relation.get());
        const int message = term ? UnsupportedTermMessage(term) : 0;
        EXPECT_EQ(message, c.message) << "case " << (&c - cases);
    }
}

TEST(RelationCompiler, FailedCompilationsLeaveTheProgramEmpty)
{
    const char16_t *failing[] = {u"X^2+Y^2", u"X+i<3", u"X<A", u"X<1/0*{1}"};
    for (const char16_t *text : failing) {
        TIntervalProgram program;
        // X<1 fills the program first, so the failing Compile has to clear an earlier result. The
        // failing texts must still parse: on a parse error CompileText returns before Compile and
        // the X<1 program would remain.
        EXPECT_FALSE(CompileText(program, u"X<1") && CompileText(program, text));
        EXPECT_TRUE(program.IsEmpty());
        EXPECT_EQ(program.code, nullptr);
        EXPECT_EQ(program.xRegister, NoRegister);
    }
}

TEST(RelationCompiler, ConstantExponentsChooseThePowerOpcode)
{
    // The opcode follows the parity of numerator and denominator in lowest terms: 2/3 is even over
    // odd, 0.1 = 1/10 is odd over even, and 2 = 2/1 is even over odd. The sign plays no part, as
    // -3/5 shows, and 3 NTHROOT X counts as the power 1/3. An exponent or root index containing a
    // variable gets the general opcode.
    struct TCase {
        const char16_t *text;
        int opcode;
    } cases[] = {
        {u"Y=X^(1/3)", OpPowerOddOdd},   {u"Y=X^(1/2)", OpPowerOddEven}, {u"Y=X^(2/3)", OpPowerEvenOdd},
        {u"Y=3 NTHROOT X", OpPowerOddOdd}, {u"Y=X^0.1", OpPowerOddEven}, {u"Y=X^(-3/5)", OpPowerOddOdd},
        {u"Y=X^2", OpPowerEvenOdd},        {u"Y=X^Y", OpPower},            {u"Y=X^(1/3+X)", OpPower},
        {u"Y=Y NTHROOT X", OpNthRoot},
    };
    for (const TCase &c : cases) {
        TIntervalProgram program;
        ASSERT_TRUE(CompileText(program, c.text)) << "case " << (&c - cases);
        EXPECT_EQ(CountOpcode(program, c.opcode), 1) << "case " << (&c - cases);
    }
}

TEST(RelationCompiler, ShortDecimalsBecomeExactFractions)
{
    // No double equals 0.1, so storing it as a single constant would put the interval slightly
    // off. Dividing 1 by 10 at run time keeps the true value enclosed.
    TIntervalProgram program;
    ASSERT_TRUE(CompileText(program, u"Y<0.1*X"));
    EXPECT_TRUE(HasConstant(program, 1.0));
    EXPECT_TRUE(HasConstant(program, 10.0));
    EXPECT_FALSE(HasConstant(program, 0.1));
    EXPECT_EQ(CountOpcode(program, OpDiv), 1);
}

TEST(RelationCompiler, DegreesScaleTheSineOperand)
{
    SetLanguageSettingsSource([] { return TLanguageSettings{0, 2, 32, 1}; });
    TIntervalProgram degrees;
    const bool compiled = CompileText(degrees, u"SIN(X)>0.5", true);
    TIntervalProgram ignored;
    CompileText(ignored, u"SIN(X)>0.5", false);
    // The source is reset before the first ASSERT, which would leave the test on failure with the
    // setting still in place. The runs below come after the reset, so the conversion has to be
    // part of the compiled code.
    SetLanguageSettingsSource(nullptr);
    ASSERT_TRUE(compiled);
    EXPECT_TRUE(HasConstant(degrees, NI_Pi_d180_lower));
    EXPECT_TRUE(HasConstant(degrees, NI_Pi_d180_upper));
    EXPECT_FALSE(HasConstant(ignored, NI_Pi_d180_lower));
    // Verdict 2 is true, 1 undecided and 0 false. The sine passes 0.5 at 30 degrees: [31, 32] lies
    // above it, [28, 29] below, and [29, 31] across. At 151 degrees it equals the sine of 29
    // degrees, about 0.485.
    struct TCase {
        double lo, hi;
        int verdict;
    } boxes[] = {{31, 32, 2}, {28, 29, 0}, {29, 31, 1}, {151, 152, 0}};
    for (const TCase &b : boxes) {
        degrees.SetXInterval(b.lo, b.hi);
        EXPECT_EQ(degrees.Run(), b.verdict) << b.lo;
    }
}

TEST(RelationCompiler, IfteGuardsEachBranchWithItsCondition)
{
    TIntervalProgram program;
    ASSERT_TRUE(CompileText(program, u"IFTE(X>0,X,-X)=Y"));
    // One guard for each branch, the second under the negated condition.
    EXPECT_EQ(CountOpcode(program, OpGuard), 2);
    EXPECT_EQ(CountOpcode(program, OpNot), 1);
    EXPECT_EQ(CountOpcode(program, OpLess), 1) << "the copied condition is shared";
    // In the third box X itself would match Y in [-2, -1], but X>0 is false there and only -X, in
    // [1, 2], counts. Verdict 0 shows that the guard removes the first branch.
    struct TCase {
        double xlo, xhi, ylo, yhi;
        int verdict;
    } boxes[] = {{1, 2, 5, 6, 0}, {-2, -1, 1, 2, 1}, {-2, -1, -2, -1, 0}, {1, 2, 1, 2, 1}};
    for (const TCase &b : boxes) {
        program.SetXInterval(b.xlo, b.xhi);
        program.SetYInterval(b.ylo, b.yhi);
        EXPECT_EQ(program.Run(), b.verdict) << b.xlo << " " << b.ylo;
    }
}

TEST(RelationCompiler, SharesCommonSubexpressions)
{
    TIntervalProgram same;
    ASSERT_TRUE(CompileText(same, u"X<1 AND X<1"));
    EXPECT_EQ(CountOpcode(same, OpLess), 1);
    TIntervalProgram ring;
    // Y^2+X^2 must be recognised as the X^2+Y^2 already compiled, despite the order of its terms.
    // The +0 is not folded away and costs the second addition.
    ASSERT_TRUE(CompileText(ring, u"X^2+Y^2<4 AND 1<Y^2+X^2+0"));
    EXPECT_EQ(CountOpcode(ring, OpPowerEvenOdd), 2) << "X^2 and Y^2 once each";
    EXPECT_EQ(CountOpcode(ring, OpAdd), 2) << "X^2+Y^2 once, then +0";
}

TEST(RelationCompiler, RefusesExplodingAndDeepRelationsAtOnce)
{
    // ASINH written as LN(X+√(X^2+1)) uses its operand twice, so 20 levels written out would hold
    // 2^20 = 1048576 copies of X. The second text is a chain of 400 additions instead.
    std::u16string nested;
    for (int i = 0; i < 20; i++)
        nested += u"ASINH(";
    nested += u"X";
    for (int i = 0; i < 20; i++)
        nested += u")";
    nested += u"<1";
    std::u16string deep = u"X";
    for (int i = 0; i < 400; i++)
        deep += u"+1";
    deep += u"<2";
    for (const std::u16string &text : {nested, deep}) {
        const auto start = std::chrono::steady_clock::now();
        TIntervalProgram program;
        EXPECT_FALSE(CompileText(program, text.c_str()));
        EXPECT_TRUE(program.IsEmpty());
        // A generous limit, meant to catch runaway expansion rather than to measure speed.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    }
}

TEST(RelationCompiler, UnusedVariableKeepsNoRegister)
{
    TIntervalProgram program;
    ASSERT_TRUE(CompileText(program, u"X<1"));
    EXPECT_EQ(program.yRegister, NoRegister);
    EXPECT_NE(program.xRegister, NoRegister);
    program.SetYInterval(5, 6);   // does nothing
    ASSERT_NE(program.SetXInterval(0, 0.5), nullptr);
    EXPECT_EQ(program.Run(), VerdictTrue);
}

TEST(RelationCompiler, BranchBitsStopAtEight)
{
    // The ten operands X+0 to X+9 differ, so no two FLOOR terms are merged as a common
    // subexpression.
    std::u16string text = u"0";
    for (int i = 0; i < 10; i++)
        text += u"+FLOOR(X+" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u")";
    text += u"<Y";
    TIntervalProgram program;
    ASSERT_TRUE(CompileText(program, text.c_str()));
    std::vector<int> bits;
    for (int pc = 0; pc < program.codeLength && program.code[pc] != OpEnd; pc += OpInstructionWords(program.code[pc]))
        if (program.code[pc] == OpFloor)
            bits.push_back(program.code[pc + 1]);
    // The word after each OpFloor is its branch bit. The first eight terms get 0 to 7 of their
    // own; the ninth and tenth share 8.
    EXPECT_EQ(bits, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 8}));
}
