// The Inference state through its variables: the choice fields, the input
// reals with their checks, the data lists, the results-valid flag and the
// reset.
#include "Tamsk/apps/inference/inference_compute.h"
#include "Tamsk/numbers/real/real_literal.h"
#include "Tamsk/system/apps/app_vars.h"
#include "tests/Tamsk/apps/app_test_common.h"
#include "tests/Tamsk/apps/inference/inference_test_support.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <string>

namespace inference_state_test {

using namespace inference;

using InferenceStateTest = InferenceTest;

namespace {

// One table row drives two program runs: the assignment itself, then a read of a variable. Rows
// share the state of their test, so their order matters.
struct Assignment {
    const char16_t *program;
    // Compared as printed text, so an expected failure is written as "Error 24" like any other
    // answer.
    const char16_t *answer;     // the assignment's answer
    // Usually the variable just assigned, but it may be a neighbour or a single list item, to show
    // what the assignment left alone.
    const char16_t *readBack;   // the variable afterwards
    const char16_t *expected;
};

using app_test::Narrow;

} // namespace

TEST_F(InferenceStateTest, AResetAppReadsTheDefaults)
{
    const std::pair<const char16_t *, const char16_t *> defaults[] = {
        {u"Mean\u2081", u"0.461368"}, {u"Mean\u2082", u"0.522851"}, {u"n\u2081", u"50"},  {u"n\u2082", u"50"},
        {u"\u03C3\u2081", u"0.2887"},  {u"\u03C3\u2082", u"0.2887"},  {u"s\u2081", u"0.2776"}, {u"s\u2082", u"0.2943"},
        {u"x\u2081", u"21"},          {u"x\u2082", u"26"},          {u"\u00B5\u2080", u"0.5"},
        {u"Conf", u"0.99"},           {u"Alpha", u"0.05"},          {u"Method", u"0"},        {u"InfType", u"0"},
        {u"AltHyp", u"0"},            {u"DataType", u"0"},          {u"Pooled", u"0"},        {u"ObsList", u"{}"},
        {u"TestScore", u"0"},         {u"Xval", u"0"},              {u"ObsMat", u"[[0]]"},
    };
    for (const auto &[name, value] : defaults)
        EXPECT_EQ(Run(name), value) << Narrow(name);
    // π₀ cannot be typed (π reads as the constant); its entry is there all the same.
    const TBuiltinDesc *pi0 = nullptr;
    // Must stop the test on failure, because pi0 would still be null and is dereferenced next.
    ASSERT_TRUE(FindAppVar(app->Class(), u"\u03C0\u2080", &pi0));
    TVexaObj *value = pi0->handler(pi0, nullptr, 0);
    EXPECT_EQ(stat2_test::Show(value), u"0.5");
    // The handler's result is released here by its caller once its text has been compared.
    ReleaseObject(value);
    TVexaObj *refused = pi0->store(pi0, StaticReal(2), nullptr, 0);
    EXPECT_EQ(stat2_test::Show(refused), u"2");   // no check on π₀
    // The answer alone would not prove that anything was stored, so the slot is read directly as
    // well.
    EXPECT_EQ(Slot(Data(), SlotPi0), 2.0);
    // The default block keeps the plot head and the reserved words as stored.
    const auto *block = DefaultStateBlock();
    // Joins four bytes, lowest first: 0D 01 00 00 at offset 128 gives 0x0000010D. The top byte is
    // widened to unsigned before its shift, since a value of 0x80 or more shifted by 24 would not
    // fit a signed int.
    const auto word = [block](std::size_t at) {
        return block[at] | block[at + 1] << 8 | block[at + 2] << 16 | std::uint32_t(block[at + 3]) << 24;
    };
    EXPECT_EQ(word(128), 0x0000010Du);
    EXPECT_EQ(word(132), 1u);
    EXPECT_EQ(word(140), 0x00FF0000u);
    EXPECT_EQ(word(152), 0x01000000u);
    EXPECT_EQ(word(188), 1u);
    EXPECT_EQ(word(196), 0x02400000u);
    EXPECT_EQ(word(512), 0u);
}

TEST_F(InferenceStateTest, AssignmentsCheckTheirValues)
{
    // A refused row must read back what the last accepted row left: Method stays 3 through four
    // bad values, and σ₁ stays 0 after -1 is refused. The Mean₁ row reads Mean₂ to show that the
    // other sample is untouched. Pooled answers the 5 it was given but keeps only 1, as any
    // nonzero number is reduced to a flag.
    const Assignment cases[] = {
        {u"Method:=3", u"1", u"Method", u"3"},
        {u"Method:=4", u"Error 24", u"Method", u"3"},
        {u"Method:=-1", u"Error 24", u"Method", u"3"},
        {u"Method:=1.5", u"Error 24", u"Method", u"3"},
        {u"Method:=\"1\"", u"Error 24", u"Method", u"3"},
        {u"InfType:=5", u"1", u"InfType", u"5"},
        {u"InfType:=6", u"Error 24", u"InfType", u"5"},
        {u"AltHyp:=2", u"1", u"AltHyp", u"2"},
        {u"AltHyp:=3", u"Error 24", u"AltHyp", u"2"},
        {u"DataType:=1", u"1", u"DataType", u"1"},
        {u"DataType:=2", u"Error 24", u"DataType", u"1"},
        {u"Alpha:=1", u"Error 18", u"Alpha", u"0.05"},
        {u"Alpha:=0", u"Error 18", u"Alpha", u"0.05"},
        {u"Alpha:=0.1", u"0.1", u"Alpha", u"0.1"},
        {u"Conf:=\"x\"", u"Error 47", u"Conf", u"0.99"},
        {u"\u03C3\u2081:=0", u"0", u"\u03C3\u2081", u"0"},
        {u"\u03C3\u2081:=-1", u"Error 18", u"\u03C3\u2081", u"0"},
        {u"n\u2081:=2.5", u"Error 18", u"n\u2081", u"50"},
        {u"n\u2081:=-1", u"Error 18", u"n\u2081", u"50"},
        {u"n\u2081:=7", u"7", u"n\u2081", u"7"},
        {u"Mean\u2081:=0.5", u"0.5", u"Mean\u2082", u"0.522851"},
        {u"\u00B5\u2080:=-3", u"-3", u"\u00B5\u2080", u"-3"},
        {u"Pooled:=5", u"5", u"Pooled", u"1"},
        {u"Pooled:=0", u"0", u"Pooled", u"0"},
        {u"Pooled:={1}", u"Error 24", u"Pooled", u"0"},
    };
    for (const Assignment &c : cases) {
        EXPECT_EQ(Run(c.program), c.answer) << Narrow(c.program);
        EXPECT_EQ(Run(c.readBack), c.expected) << Narrow(c.program);
    }
}

TEST_F(InferenceStateTest, OnlyChoicesAndListsClearTheResults)
{
    struct Case {
        const char16_t *program;
        bool stillValid;
    };
    // Method:=0 clears the flag although Method is already 0, so storing an equal choice counts
    // too. The last two rows are refused assignments, which must leave the flag set.
    const Case cases[] = {
        {u"Alpha:=0.2", true},       {u"n\u2081:=12", true},   {u"Pooled:=1", true},
        {u"AltHyp:=1", false},       {u"Method:=0", false},    {u"ObsList:={1,2}", false},
        {u"Xlist(0):=4", false},     {u"Method:=9", true},     {u"ObsList:=7", true},
    };
    for (const Case &c : cases) {
        // Set again for each row, because an earlier row may have cleared it.
        Data().SetResultsValid(true);
        Run(c.program);
        EXPECT_EQ(Data().ResultsValid(), c.stillValid) << Narrow(c.program);
    }
}

TEST_F(InferenceStateTest, ListsAreEditedWholeOrByItem)
{
    // Index 0 appends, and an index from 1 to the count replaces that item. With one item stored,
    // index 3 is refused rather than filling a gap. A list with one bad item is refused whole, so
    // ProbList keeps both old values. Index 0 is for storing only: reading Ylist(0) is an error
    // even after an append through it.
    const Assignment cases[] = {
        {u"ObsList(0):=7", u"7", u"ObsList", u"{7}"},
        {u"ObsList(3):=8", u"Error 24", u"ObsList", u"{7}"},
        {u"ObsList(-1):=8", u"Error 24", u"ObsList", u"{7}"},
        {u"ObsList(1.5):=8", u"Error 47", u"ObsList", u"{7}"},
        {u"ObsList(1):=\"a\"", u"Error 24", u"ObsList", u"{7}"},
        {u"ObsList(1):=9", u"9", u"ObsList", u"{9}"},
        {u"ProbList:={0.25,0.75}", u"{0.25,0.75}", u"ProbList(2)", u"0.75"},
        {u"ProbList:={1,\"a\"}", u"Error 24", u"ProbList", u"{0.25,0.75}"},
        {u"ProbList:=5", u"Error 24", u"ProbList(1)", u"0.25"},
        {u"ProbList:={}", u"{}", u"ProbList", u"{}"},
        {u"Ylist:={1,2}", u"{1,2}", u"Ylist(3)", u"Error 24"},
        {u"Ylist(0):=3", u"3", u"Ylist(0)", u"Error 24"},
        {u"Ylist(1):=6", u"6", u"Ylist(\"a\")", u"Error 47"},
    };
    for (const Assignment &c : cases) {
        EXPECT_EQ(Run(c.program), c.answer) << Narrow(c.program);
        EXPECT_EQ(Run(c.readBack), c.expected) << Narrow(c.program);
    }
}

TEST_F(InferenceStateTest, ListsHoldAtMost999ItemsInBlocksOf16)
{
    // Fills the list exactly to its limit; the assignment answers the same list it stored.
    EXPECT_EQ(Run(u"Xlist:=MAKELIST(I,I,1,999)"), Run(u"MAKELIST(I,I,1,999)"));
    EXPECT_EQ(Data().List(ListX).count, 999u);
    // Both ways past the limit are tried, an append and a whole list of 1000, and neither may
    // disturb the 999 items already there.
    EXPECT_EQ(Run(u"Xlist(0):=1000"), u"Error 24");
    EXPECT_EQ(Run(u"Xlist:=MAKELIST(I,I,1,1000)"), u"Error 24");
    EXPECT_EQ(Data().List(ListX).count, 999u);
    EXPECT_EQ(Number(u"Xlist(999)"), 999.0);

    for (int i = 1; i <= 16; ++i)
        Run(u"Ylist(0):=1");
    // The allocator may round a request up, so the test bounds the size instead of expecting
    // exactly 16 items: 16 appends must not yet have taken a second block.
    EXPECT_LT(malloc_usable_size(Data().List(ListY).elements), 32 * sizeof(TCompactReal));
    // The 17th item no longer fits the first block, so the storage must grow to at least 32 items.
    Run(u"Ylist(0):=2");
    EXPECT_EQ(Data().List(ListY).count, 17u);
    EXPECT_GE(malloc_usable_size(Data().List(ListY).elements), 32 * sizeof(TCompactReal));
}

TEST_F(InferenceStateTest, ResetFreesTheDataAndBringsBackTheDefaults)
{
    // Each value set here differs from its default; otherwise the checks after the reset would
    // pass without one.
    Run(u"ObsList:={1,2,3}");
    Run(u"Method:=2");
    Run(u"Mean\u2081:=9");
    TVexaObj *m = AdoptMatrix(NewMatrix(2, 2, 2, MatrixFillZero, false));
    // The matrix is handed to the state and the test does not release it; after the reset the slot
    // must be null, not a pointer to the old object.
    Data().SetMatrix(MatrixObs, m);
    app->Reset();
    EXPECT_EQ(Run(u"ObsList"), u"{}");
    EXPECT_EQ(Run(u"Method"), u"0");
    EXPECT_EQ(Run(u"Mean\u2081"), u"0.461368");
    EXPECT_EQ(Data().matrices[MatrixObs], nullptr);
}

} // namespace inference_state_test
