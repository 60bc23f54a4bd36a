/*
 * Checks the columns that a numeric table shows for a set of curves: which curves get a column,
 * their header and name texts, and the values in the cells. Define fills two tables, one of parsed
 * trees and one of source texts, which the ops functions read for the column set. A test loads a
 * set with a mask of checked curves and then evaluates cells through a TNumEvalContext. Once a
 * cell fails that context, later cells in it are not computed.
 */
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/curves/num_columns.h"
#include "tests/Tamsk/plot/curves/curve_test_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Curves F0..F9 (pairs: X0/Y0..) in X or T, held here; null where a curve
// is not defined.
TVexaObj *g_columnDefs[10][2];
// These pointers are not owned. They refer to the text given to Define, which must outlive the
// test; string literals do.
const char16_t *g_columnTexts[10][2];

void ColumnCurveName(int curve, int second, TTextBuilder &out)
{
    // The label has room for one digit, so the curve must be 0 to 9: curve 4 gives F4, and the
    // second half of pair 2 gives Y2.
    const char16_t label[3] = {second ? u'Y' : u'F', char16_t(u'0' + curve), 0};
    out.AppendText(label);
}
const char16_t *ColumnCurveText(int curve, int second) { return g_columnTexts[curve][second]; }
TVexaObj *ColumnCurveDef(int curve, int second) { return g_columnDefs[curve][second]; }

const TCurveSetOps kColumnOps = {0,
                                 ColumnCurveName,
                                 ColumnCurveText,
                                 ColumnCurveDef,
                                 DefaultCurveSetOps.storeDefinition,
                                 DefaultCurveSetOps.colour,
                                 DefaultCurveSetOps.setColour};
const TCurveSetOps kColumnPairOps = {CurveSetPairs,
                                     ColumnCurveName,
                                     ColumnCurveText,
                                     ColumnCurveDef,
                                     DefaultCurveSetOps.storeDefinition,
                                     DefaultCurveSetOps.colour,
                                     DefaultCurveSetOps.setColour};

class NumColumns : public CurveFixture {
protected:
    void SetUp() override
    {
        CurveFixture::SetUp();
        // Installed after the base SetUp and taken out again in TearDown, so no later test finds
        // this factory by accident.
        SetNumColumnSetFactory(NewCurveColumnSet);
    }
    void TearDown() override
    {
        SetNumColumnSetFactory(nullptr);
        for (int c = 0; c < 10; ++c)
            for (int s = 0; s < 2; ++s) {
                // The table's references are given up before the base TearDown checks for objects
                // that were not freed.
                if (g_columnDefs[c][s])
                    ReleaseObjectRef(g_columnDefs[c][s]);
                g_columnDefs[c][s] = nullptr;
                g_columnTexts[c][s] = nullptr;
            }
        CurveFixture::TearDown();
    }
    static void Define(int curve, int second, const char16_t *text)
    {
        TObjRef parsed = Parse(text);
        // The local handle gives up its reference on return, so the table needs one of its own.
        RetainObject(parsed.Get());
        g_columnDefs[curve][second] = parsed.Get();
        g_columnTexts[curve][second] = text;
    }
    static std::u16string Header(const TNumColumnSet &set, int column, int room = 16)
    {
        // The question mark shows whether HeaderText wrote anything: an untouched buffer would
        // read "?" and not the empty text that a bad column gives. The room passed in must not
        // exceed the 16 units of the buffer.
        char16_t buffer[16] = {u'?'};
        set.HeaderText(column, buffer, room);
        return buffer;
    }
    static std::u16string Name(const TNumColumnSet &set, int column, int room = 32)
    {
        char16_t buffer[32] = {u'?'};
        set.NameText(column, buffer, room);
        return buffer;
    }
};

TEST_F(NumColumns, TheInstalledFactoryGivesColumnsOfTheCheckedCurves)
{
    Define(1, 0, u"X^2");
    Define(4, 0, u"2*X+1");
    Define(6, 0, u"X-3");   // defined but not checked
    std::unique_ptr<TNumColumnSet> set(NewNumColumnSet());
    ASSERT_NE(set, nullptr);
    // 0x12 has bits 1 and 4 set, so column 0 is curve 1 and column 1 is curve 4.
    EXPECT_TRUE(set->LoadFrom(&kColumnOps, u'X', 0x12));
    ASSERT_EQ(set->ColumnCount(), 2);
    EXPECT_FALSE(set->Pairs());
    EXPECT_EQ(set->CurveOfColumn(0), 1);
    EXPECT_EQ(set->CurveOfColumn(1), 4);
    // A column past the end belongs to no curve and gives -1.
    EXPECT_EQ(set->CurveOfColumn(2), -1);
    EXPECT_EQ(Header(*set, 1), u"F4");
    // The name is the header label, an equals sign and the source text.
    EXPECT_EQ(Name(*set, 0), u"F1=X^2");
    TNumEvalContext context;
    // At X = 3 the columns give 3^2 = 9 and 2*3+1 = 7. One context serves both, as neither fails.
    EXPECT_DOUBLE_EQ(Double(set->Evaluate(0, Real(3), context)), 9);
    EXPECT_DOUBLE_EQ(Double(set->Evaluate(1, Real(3), context)), 7);
}

TEST_F(NumColumns, PairsGiveTwoColumnsPerCurveInTheirOwnVariable)
{
    Define(2, 0, u"T+1");
    Define(2, 1, u"T*T");
    TCurveColumnSet set;
    // 0x4 selects curve 2 alone, but a pair takes two columns, and both of them lead back to curve
    // 2.
    EXPECT_TRUE(set.LoadFrom(&kColumnPairOps, u'T', 0x4));
    ASSERT_EQ(set.ColumnCount(), 2);
    EXPECT_TRUE(set.Pairs());
    EXPECT_EQ(set.CurveOfColumn(0), 2);
    EXPECT_EQ(set.CurveOfColumn(1), 2);
    EXPECT_EQ(Header(set, 0), u"F2");
    EXPECT_EQ(Header(set, 1), u"Y2");
    TNumEvalContext context;
    // At T = 4 the two halves give 4+1 = 5 and 4*4 = 16.
    EXPECT_DOUBLE_EQ(Double(set.Evaluate(0, Real(4), context)), 5);
    EXPECT_DOUBLE_EQ(Double(set.Evaluate(1, Real(4), context)), 16);
}

TEST_F(NumColumns, AnUndefinedValueFailsTheContextAndLaterCellsAreZeroWithoutRunning)
{
    Define(0, 0, u"√(X)");
    Define(1, 0, u"X+1");
    TCurveColumnSet set;
    set.LoadFrom(&kColumnOps, u'X', 0x3);
    TNumEvalContext context;
    // The root of -4 is not real. Here such a value does fail the context, unlike in a plain curve
    // evaluation with TLazyEvalContext.
    EXPECT_EQ(set.Evaluate(0, Real(-4), context).kind, KindUndefined);
    EXPECT_TRUE(context.failed);
    const TBcdReal skipped = set.Evaluate(1, Real(2), context);
    // X+1 at 2 would be 3. The zero shows that the cell was skipped, and it is a real zero and not
    // another undefined value.
    EXPECT_TRUE(IsRealZero(&skipped));
    // A fresh context evaluates again.
    TNumEvalContext fresh;
    EXPECT_DOUBLE_EQ(Double(set.Evaluate(1, Real(2), fresh)), 3);
    EXPECT_FALSE(fresh.failed);
}

TEST_F(NumColumns, TextsAreBoundedAndBadColumnsGiveNothing)
{
    Define(3, 0, u"X^3-2*X^2+7*X-11");
    TCurveColumnSet set;
    // With an empty mask the set loads without any ops and has no columns; the same set can be
    // loaded again afterwards.
    set.LoadFrom(nullptr, u'X', 0);
    EXPECT_EQ(set.ColumnCount(), 0);
    set.LoadFrom(&kColumnOps, u'X', 0x8);
    // The room includes the terminator, so 6 leaves five characters of "F3=X^3...".
    EXPECT_EQ(Name(set, 0, 6), u"F3=X^");
    // A room of 1 holds the terminator and nothing else.
    EXPECT_EQ(Header(set, 0, 1), u"");
    // A column that does not exist, above or below the range, still writes an empty text.
    EXPECT_EQ(Header(set, 5), u"");
    EXPECT_EQ(Header(set, -1), u"");
    TNumEvalContext context;
    // The set has just column 0, so this cell is undefined even though the context is new and has
    // not failed.
    EXPECT_EQ(set.Evaluate(4, Real(1), context).kind, KindUndefined);
    set.HeaderText(0, nullptr, 8);   // no buffer: nothing written, no crash
}

TEST_F(NumColumns, NoFactoryGivesNoSet)
{
    SetNumColumnSetFactory(nullptr);
    // The caller gets null and has to check for it before loading.
    EXPECT_EQ(NewNumColumnSet(), nullptr);
}

} // namespace
