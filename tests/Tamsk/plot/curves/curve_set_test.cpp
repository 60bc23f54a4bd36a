/*
 * Checks how a set of curves is loaded, compiled, replaced and evaluated, and how evaluation
 * behaves after a failure. Define puts parsed trees into a table that stands in for the app, and
 * the ops structs let TCurveSet read and store definitions there. A loaded set compiles the
 * selected curves into slots; a test then sets the variable's value and evaluates a slot through a
 * TLazyEvalContext. That context carries failure from one evaluation to the next, so a test that
 * wants a clean start takes a new one.
 */
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/plot/curves/curve_eval.h"
#include "Tamsk/plot/curves/curve_set.h"
#include "Tamsk/plot/curves/lazy_context.h"
#include "tests/Tamsk/plot/curves/curve_test_fixture.h"
#include "tests/support/eval_time_limit_scope.h"
#include "tests/support/tree_text.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

// The app of these tests: up to ten curves (or pairs), each definition an
// expression of T held here; null where a curve is not defined.
TVexaObj *g_heldDefinitions[10][2];
// Counts calls of StoreDefinition. Define resets it, so a test sees just the stores made by the
// set.
int g_definitionStores = 0;

TVexaObj *HeldDefinition(int curve, int second) { return g_heldDefinitions[curve][second]; }
bool StoreDefinition(int curve, int second, TVexaObj *object)
{
    ++g_definitionStores;
    // The new object is retained before the old one is released, so storing the object already
    // held cannot free it in between.
    RetainObject(object);
    if (g_heldDefinitions[curve][second])
        ReleaseObjectRef(g_heldDefinitions[curve][second]);
    g_heldDefinitions[curve][second] = object;
    return true;
}

// Names, texts and colours come from the default ops; just reading and storing a definition go to
// the table above.
const TCurveSetOps kHeldSingleOps = {0, DefaultCurveSetOps.curveName, DefaultCurveSetOps.definitionText,
                                     HeldDefinition, StoreDefinition, DefaultCurveSetOps.colour,
                                     DefaultCurveSetOps.setColour};
const TCurveSetOps kHeldPairOps = {CurveSetPairs, DefaultCurveSetOps.curveName, DefaultCurveSetOps.definitionText,
                                   HeldDefinition, StoreDefinition, DefaultCurveSetOps.colour,
                                   DefaultCurveSetOps.setColour};

class CurveSet : public CurveFixture {
protected:
    void TearDown() override
    {
        // The references held by the table go before the base TearDown, whose leak check would
        // otherwise count these trees as not freed.
        for (auto &pair : g_heldDefinitions)
            for (TVexaObj *&d : pair)
                if (d) {
                    ReleaseObjectRef(d);
                    d = nullptr;
                }
        g_definitionStores = 0;
        CurveFixture::TearDown();
    }
    static void Define(int curve, int second, const char16_t *text)
    {
        TObjRef parsed = Parse(text);
        // The table takes its own reference, so the tree outlives the local handle.
        StoreDefinition(curve, second, parsed.Get());
        g_definitionStores = 0;
    }
    // The value of a slot at t.
    static double At(TCurveSet &set, int slot, double t)
    {
        // The value is set before the run because the compiled slots read the variable from it.
        // The context is new for each call, so a failure in one slot cannot affect the next.
        set.SetFirstValue(Real(t));
        TLazyEvalContext lazy;
        return Double(EvalToReal(set.Slot(slot), lazy));
    }
};

TEST_F(CurveSet, PairsLoadInCurveOrder)
{
    Define(0, 0, u"T+1");
    Define(0, 1, u"T^2");
    Define(1, 0, u"100");
    Define(1, 1, u"200");
    Define(2, 0, u"T*3");
    Define(2, 1, u"T-4");
    TObjRef t;
    t.FromChar(u'T');
    TCurveSet set;
    // Bits 0 and 2 are set, so curve 1 stays out although it is defined. Slots 0 and 1 are the two
    // halves of curve 0, slots 2 and 3 those of curve 2.
    EXPECT_TRUE(set.LoadFrom(&kHeldPairOps, t, 0b101));
    EXPECT_EQ(set.slotCount, 4);
    EXPECT_EQ(set.loaded, 4);
    EXPECT_EQ(set.CurveIndex(0), 0);
    EXPECT_EQ(set.CurveIndex(1), 2);
    const double expected[4] = {3, 4, 6, -2};   // X1, Y1, X3, Y3 at T = 2
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(At(set, slot, 2), expected[slot]) << slot;
}

TEST_F(CurveSet, CurvesWithoutDefinitionAreSkipped)
{
    Define(0, 0, u"X");
    Define(3, 0, u"X*10");
    Define(9, 0, u"X+9");
    TObjRef x;
    x.FromChar(u'X');
    TCurveSet set;
    // Bit 12 has no place among the ten curves: it is not loaded.
    EXPECT_FALSE(set.LoadFrom(&kHeldSingleOps, x, 0b1001011 | 1u << 12 | 1u << 9));
    // The valid bits are 0, 1, 3, 6 and 9, which makes five slots. Curves 1 and 6 have no
    // definition, so three are loaded, packed at the front: slot 1 is curve 3 and slot 2 is curve
    // 9. Slot 4 is left over and holds the static zero instead of null.
    EXPECT_EQ(set.slotCount, 5);
    EXPECT_EQ(set.loaded, 3);
    EXPECT_EQ(set.CurveIndex(0), 0);
    EXPECT_EQ(set.CurveIndex(1), 3);
    EXPECT_EQ(set.CurveIndex(2), 9);
    EXPECT_EQ(At(set, 1, 4), 40);
    EXPECT_EQ(At(set, 2, 4), 13);
    EXPECT_TRUE(set.Slot(4) && set.Slot(4) == StaticZero());

    // An empty mask is a success that drops the earlier slots; asking for a slot then gives null.
    EXPECT_TRUE(set.Load(&kHeldSingleOps, 0));
    EXPECT_EQ(set.slotCount, 0);
    EXPECT_EQ(set.Slot(0), nullptr);
}

TEST_F(CurveSet, SetCurveStoresThroughTheOpsAndRecompiles)
{
    Define(0, 0, u"X");
    Define(4, 0, u"X+1");
    TObjRef x;
    x.FromChar(u'X');
    TCurveSet set;
    // Bits 0 and 4 are set, so slot 1 belongs to curve 4, and that is where SetCurve has to store.
    ASSERT_TRUE(set.LoadFrom(&kHeldSingleOps, x, 0b10001));
    TObjRef replacement = Parse(u"X^3");
    set.SetCurve(1, replacement.Get());
    EXPECT_EQ(g_definitionStores, 1);
    // The table holds the very object passed in, not a copy.
    EXPECT_EQ(g_heldDefinitions[4][0], replacement.Get());
    // 2^3 is 8; the former definition X+1 would still give 3.
    EXPECT_EQ(At(set, 1, 2), 8);
    set.SetCurve(7, replacement.Get());   // no such slot
    EXPECT_EQ(g_definitionStores, 1);
}

TEST_F(CurveSet, NamesResolveAndTheVariableStays)
{
    SetHomeReal('A', 5);
    SetHomeReal('X', 100);
    SetHomeReal('Y', 200);
    TObjRef x;
    x.FromChar(u'X');
    TCurveEval curve(u"X", Parse(u"X^2+A").Get());
    // Unbind turns the compiled form back into a plain tree for comparison. A has become its value
    // 5, while X is still a name although the home variable X holds 100.
    EXPECT_EQ(TreeText(curve.Unbind(curve.expr.Get()).Get()), TreeText(Parse(u"X^2+5").Get()));

    // A set without variables keeps X and Y as names.
    TCurveSet relations;
    TObjRef relation = relations.Compile(Parse(u"Y<X+A").Get());
    EXPECT_EQ(TreeText(relation.Get()), TreeText(Parse(u"Y<X+5").Get()));

    // A curve that does not mention its variable is a constant.
    TCurveEval constant(u"X", Parse(u"A*2").Get());
    constant.SetFirstValue(Real(3));
    TLazyEvalContext lazy;
    // A*2 is 10 with A = 5, whatever value the variable was given.
    EXPECT_EQ(Double(EvalToReal(constant.expr.Get(), lazy)), 10);
}

TEST_F(CurveSet, ExpandedFunctionsFollowTheValueSlot)
{
    DefineFunction(u"h", u"n", u"n^2+1");
    DefineFunction(u"k", u"n", u"LOCAL m:=n; m*3");
    TCurveEval curve(u"X", Parse(u"h(X)*2+k(X)").Get());
    TLazyEvalContext lazy;
    // One compiled tree and one context serve the three values, so an argument fixed at the first
    // value would show on the second pass. At 3 the sum is 10*2+9 = 29, at -2 it is 5*2-6 = 4.
    for (double x : {3.0, 1.0, -2.0}) {
        curve.SetFirstValue(Real(x));
        EXPECT_EQ(Double(EvalToReal(curve.expr.Get(), lazy)), (x * x + 1) * 2 + 3 * x) << x;
    }
}

TEST_F(CurveSet, UndefinedWhereTheCurveIsNoReal)
{
    TCurveEval curve(u"X", Parse(u"LN(X)").Get());
    TLazyEvalContext lazy;
    curve.SetFirstValue(Real(-1));
    const TBcdReal value = EvalToReal(curve.expr.Get(), lazy);
    EXPECT_EQ(value.kind, KindUndefined);
    // The exponent and mantissa are cleared as well, so an undefined value carries no leftover
    // digits.
    EXPECT_EQ(value.exponent, 0);
    EXPECT_EQ(value.mantissa, 0u);
    // A value that is not real does not fail the context, which is why the same one can be used
    // again at X = 1.
    EXPECT_FALSE(lazy.failed);
    curve.SetFirstValue(Real(1));
    EXPECT_EQ(Double(EvalToReal(curve.expr.Get(), lazy)), 0);
}

TEST_F(CurveSet, AfterAnInterruptNothingRuns)
{
    TCurveEval curve(u"X", Parse(u"X^2+1").Get());
    TLazyEvalContext lazy;
    curve.SetFirstValue(Real(3));
    EXPECT_EQ(Double(EvalToReal(curve.expr.Get(), lazy)), 10);
    EXPECT_EQ(lazy.context.flags & (EvalFlagNoInteraction | EvalFlagForPlot), 0u);   // cleared after the run
    // The first evaluation ran in this same context with the key up, so the key now counts as
    // newly pressed.
    HoldBreakKey(true);
    EXPECT_EQ(EvalToReal(curve.expr.Get(), lazy).kind, KindUndefined);
    EXPECT_TRUE(lazy.failed);
    // With the key up again, the next undefined result can come only from the failed context. The
    // poll and step counts are noted first to show that no code ran.
    HoldBreakKey(false);
    const int polls = BreakKeyPolls();
    const std::uint64_t stepsLeft = lazy.context.stepsLeft;
    EXPECT_EQ(EvalToReal(curve.expr.Get(), lazy).kind, KindUndefined);
    EXPECT_EQ(BreakKeyPolls(), polls);   // the interpreter did not run
    EXPECT_EQ(lazy.context.stepsLeft, stepsLeft);
    lazy.Close();
    TLazyEvalContext fresh;
    // The failure belonged to the context and not to the curve: a new context gives 3^2+1 = 10
    // again.
    EXPECT_EQ(Double(EvalToReal(curve.expr.Get(), fresh)), 10);
}

TEST_F(CurveSet, AnEndlessFunctionIsUndefinedWithinTheBudget)
{
    // Shortens the time an evaluation may take, so the endless loop below ends soon.
    const TEvalTimeLimitScope limit(TEvalTimeLimitScope::Short);
    DefineFunction(u"f", u"n", u"WHILE 1 DO n:=n+1; END; n");
    TCurveEval curve(u"X", Parse(u"f(X)+1").Get());
    TLazyEvalContext lazy;
    curve.SetFirstValue(Real(1));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(EvalToReal(curve.expr.Get(), lazy).kind, KindUndefined);
    EXPECT_TRUE(lazy.failed);
    EXPECT_TRUE(lazy.stopped);
    const auto first = std::chrono::steady_clock::now() - start;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(EvalToReal(curve.expr.Get(), lazy).kind, KindUndefined);
    const auto later = std::chrono::steady_clock::now() - start - first;
    // The hundred later evaluations together must take less than a tenth of the first, which fails
    // if even one of them runs the loop again.
    EXPECT_LT(later, first / 10);
}

} // namespace
