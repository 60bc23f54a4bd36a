// The Sequence app's terms from entered lines: the dependency analysis
// (initial terms needed, invalid chains), terms computed upwards into the
// cache, the getter and setter forms of U1 .. U0, a term that needs itself,
// and CHECK.
#include "tests/Tamsk/apps/sequence/sequence_test_support.h"

#include <gtest/gtest.h>

namespace sequence_terms_test {

using namespace sequenceapp;

// Each test enters lines through the fixture as a user would, then reads back what they left
// behind: status bytes, cached terms, check bits, stored text or an error code. Defining a
// sequence sets its status, which decides whether CHECK accepts it; evaluating a term fills the
// cache that the second test inspects. Helper calls take a zero-based row, so U1 is 0, U3 is 2 and
// U0 is 9. Table rows run in order on one app state, so an earlier row's assignment can affect a
// later one.
class SequenceTermsTest : public SequenceTest {};

TEST_F(SequenceTermsTest, TheAnalysisCountsInitialTermsAndInvalidatesOverlongChains)
{
    // In the single-sequence cases bit 0 of the status means computable and bits 2 and 3 hold the
    // number of initial terms needed. One lag with its first term gives 0x07; without that term
    // bit 0 drops out and leaves 0x06. Two lags with both terms give 0x0B, and a plain expression
    // needing none gives 0x03.
    struct Case {
        const char *what;
        std::vector<const char16_t *> lines;
        // Status bytes of U1 .. U4 afterwards.
        std::uint8_t status[4];
    } cases[] = {
        {"one lag, first term given", {u"U1(N):=\"U1(N-1)+1\"", u"U1(1):=1"}, {0x07, 0x08, 0x08, 0x08}},
        {"one lag, first term missing", {u"U1(N):=\"U1(N-1)+1\""}, {0x06, 0x08, 0x08, 0x08}},
        {"two lags", {u"U1:={\"U1(N-1)+U1(N-2)\",1,1}"}, {0x0B, 0x08, 0x08, 0x08}},
        {"lag 0 on itself", {u"U1(N):=\"U1(N)+1\""}, {0x03, 0x08, 0x08, 0x08}},
        {"a loop of two lags", {u"U1(N):=\"U2(N-1)\"", u"U2(N):=\"U1(N-1)\""}, {0x0A, 0x03, 0x08, 0x08}},
        {"a chain of three lags",
         {u"U1(N):=\"U2(N-1)\"", u"U2(N):=\"U3(N-1)\"", u"U3(N):=\"U4(N-1)\"", u"U4(N):=\"N\""},
         {0x08, 0x03, 0x08, 0x08}},
        {"a lag beyond two", {u"U1(N):=\"U1(N-3)\""}, {0x08, 0x08, 0x08, 0x08}},
        {"an index not of N", {u"U1(N):=\"U1(2*N)\""}, {0x08, 0x08, 0x08, 0x08}},
        {"a reference without index", {u"U1(N):=\"U1+1\""}, {0x08, 0x08, 0x08, 0x08}},
        {"a plain expression", {u"U1(N):=\"N^2\""}, {0x03, 0x08, 0x08, 0x08}},
    };
    for (const Case &c : cases) {
        // The app outlives a single case, so all three fields of U1 to U4 are overwritten first; a
        // definition left from the previous case would change the dependencies found in this one.
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(ErrorOf((u"U" + std::u16string(1, char16_t(u'1' + k)) + u":={\"\",\"\",\"\"}").c_str()), 0);
        for (const char16_t *line : c.lines)
            Define(line);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Status(k), c.status[k]) << c.what << " U" << k + 1;
    }
}

TEST_F(SequenceTermsTest, TermsAreComputedUpwardsIntoTheCache)
{
    Define(u"U1(N):=\"U1(N-1)+1\"");
    Define(u"U1(1):=1");
    EXPECT_DOUBLE_EQ(Eval(u"U1(5)"), 5.0);
    TSequenceCache &cache = TermCache();
    TBcdReal term{};
    // The initial term is answered from its own definition, so computing U1(5) caches only the
    // terms 2 to 5 that the recurrence produced.
    EXPECT_FALSE(cache.Lookup(0, 1, &term));
    for (int n = 2; n <= 5; ++n) {
        ASSERT_TRUE(cache.Lookup(0, n, &term)) << n;
        EXPECT_DOUBLE_EQ(RealToDouble(&term), n);
    }
    EXPECT_FALSE(cache.Lookup(0, 6, &term));
    EXPECT_EQ(cache.LargestIndex(0), 5);

    Define(u"U2:={\"U2(N-1)+U2(N-2)\",1,1}");
    // U2(3) comes after U2(10) to ask for a term below ones already computed, and the last row
    // mixes two sequences in one line: 5 + 2 = 7.
    struct Case {
        const char16_t *line;
        double value;
    } cases[] = {
        {u"U2(1)", 1}, {u"U2(2)", 1}, {u"U2(10)", 55}, {u"U2(3)", 2}, {u"U2(50)", 12586269025.0},
        {u"U1(3)", 3}, {u"U2(5)+U1(2)", 7},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Eval(c.line), c.value) << app_test::Narrow(c.line);
}

TEST_F(SequenceTermsTest, GetterAndSetterForms)
{
    Define(u"U3(N):=\"2*N\"");
    Define(u"U3(1):=7");
    Define(u"U3(2):=9");
    // An index has to evaluate to a whole number from 1 to 32767: 2+2 is accepted as 4, while 0,
    // 1.5 and 32768 are refused. A value of 0 here means that only the error code is compared.
    struct Case {
        const char16_t *line;
        int error;
        double value;
    } cases[] = {
        {u"U3(4)", 0, 8},
        {u"U3(0)", ErrInvalidInput, 0},
        {u"U3(1.5)", ErrInvalidInput, 0},
        {u"U3(32767)", 0, 65534},
        {u"U3(32768)", ErrInvalidInput, 0},
        {u"U3(2+2)", 0, 8},
        {u"U4(1)", ErrNoDefinition, 0},
        {u"U3(N+1):=5", ErrInvalidInput, 0},
        {u"U3(COLOR):=#FF00h", 0, 0},
    };
    for (const Case &c : cases) {
        // Getting the error code runs the line, so the colour assigned in the last row is still in
        // force for the checks after the loop.
        EXPECT_EQ(ErrorOf(c.line), c.error) << app_test::Narrow(c.line);
        if (!c.error && c.value != 0) {
            EXPECT_DOUBLE_EQ(Eval(c.line), c.value) << app_test::Narrow(c.line);
        }
    }
    // U3(1) and U3(2) were stored but a sequence without lags needs neither.
    EXPECT_EQ(InitialTermsNeeded(2), 0);
    EXPECT_EQ(RowColour(2), 0xFF00u);
    EXPECT_DOUBLE_EQ(Eval(u"U3(COLOR)"), double(0xFF00));
    // A first term that is not a number stores nothing.
    EXPECT_EQ(ErrorOf(u"U3(1):={1,2}"), ErrInvalidInput);
    EXPECT_EQ(ErrorOf(u"U3(1):=\"\"\"a\"\"\""), ErrInvalidInput);
    // The 7 entered at the start must survive both refused assignments.
    EXPECT_EQ(std::u16string(DefinitionText(2, RowFirst)), u"7");
    // Without an argument the getter answers the general term.
    EXPECT_EQ(ErrorOf(u"U3"), 0);
    EXPECT_DOUBLE_EQ(Eval(u"U3"), 0.0);   // 2*N with N = 0
}

TEST_F(SequenceTermsTest, ATermThatNeedsItselfIsRefusedWithoutGrowingTheStack)
{
    Define(u"U1(N):=\"U1(N)+1\"");
    // The analysis lets a lag of 0 through as computable, so the refusal has to come while the
    // term is being evaluated.
    EXPECT_TRUE(IsComputable(0));
    const std::uint32_t limit = EvalStackLimit();
    // A small ceiling: were the loop to recurse, it would meet this first.
    SetEvalStackLimit(4096);
    EXPECT_EQ(ErrorOf(u"U1(3)"), ErrInvalidInput);
    // The same loop through two sequences: U2(1) needs U3(1), which needs U2(1) again at an
    // unchanged index.
    Define(u"U2(N):=\"U3(N)\"");
    Define(u"U3(N):=\"U2(N)*2\"");
    EXPECT_EQ(ErrorOf(u"U2(1)"), ErrInvalidInput);
    // The checks above are EXPECTs, which carry on after a failure, so the saved limit is put back
    // even then.
    SetEvalStackLimit(limit);
}

TEST_F(SequenceTermsTest, CheckNamesTheSequencesZeroToTenAndAcceptsOnlyComputableOnes)
{
    Define(u"U0(N):=\"N\"");
    Define(u"U1(N):=\"U1(N-1)\"");   // no first term: not computable
    ASSERT_EQ(ErrorOf(u"UNCHECK(0)"), 0);
    // Both 0 and 10 select U0, whose bit is 9, hence 0x200. Refused rows must leave the mask as
    // the row before them left it.
    struct Case {
        const char16_t *line;
        int error;
        std::uint32_t checked;
    } cases[] = {
        {u"CHECK(10)", 0, 0x200},
        {u"UNCHECK(10)", 0, 0x000},
        {u"CHECK(0)", 0, 0x200},
        {u"CHECK(11)", ErrOutOfBounds, 0x200},
        {u"CHECK(-1)", ErrOutOfBounds, 0x200},
        {u"CHECK(1)", ErrNoDefinition, 0x200},
        {u"CHECK(2)", ErrNoDefinition, 0x200},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ErrorOf(c.line), c.error) << app_test::Narrow(c.line);
        EXPECT_EQ(CheckedRows(), c.checked) << app_test::Narrow(c.line);
    }
    // The missing first term makes U1 computable, so its bit 0 joins U0's bit 9: 0x001 + 0x200 =
    // 0x201.
    Define(u"U1(1):=4");
    EXPECT_EQ(ErrorOf(u"CHECK(1)"), 0);
    EXPECT_EQ(CheckedRows(), 0x201u);
}

TEST_F(SequenceTermsTest, NRangeVariablesTakePositiveIntegersOnly)
{
    struct Case {
        const char16_t *line;
        int error;
    } cases[] = {
        {u"Nmin:=3", 0}, {u"Nmax:=40", 0}, {u"Nmin:=0", ErrOutOfBounds}, {u"Nmax:=2.5", ErrOutOfBounds},
        {u"Nmin:=-1", ErrOutOfBounds}, {u"Xtick:=0", ErrOutOfBounds},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ErrorOf(c.line), c.error) << app_test::Narrow(c.line);
    // The refused 0, -1 and 2.5 must not have replaced the values accepted before them.
    EXPECT_DOUBLE_EQ(Eval(u"Nmin"), 3.0);
    EXPECT_DOUBLE_EQ(Eval(u"Nmax"), 40.0);
}

} // namespace sequence_terms_test
