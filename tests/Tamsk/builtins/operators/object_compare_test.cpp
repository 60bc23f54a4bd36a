// Equality by value across types, the search of a value in a tree, and the
// zero and one tests, including trees far deeper than the machine stack.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include "Tamsk/builtins/operators/arithmetic_operators.h"
#include "Tamsk/builtins/operators/comparison_operators.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/operators/object_compare.h"
#include "Tamsk/language/objects/objects.h"

#include <gtest/gtest.h>

namespace {

using ObjectCompare = BuiltinFixture;

// Compares values and expression trees through ObjectsDiffer, TreeContainsValue and the zero and
// one tests. ObjectsDiffer answers 0 for equal, −1 for different and a positive error code for a
// pair that cannot be compared. THeld keeps one reference for the length of a scope, so failed
// checks leave nothing behind. It must not be copied, as both copies would release the same
// reference.
struct THeld {
    TVexaObj *obj;
    // Holds a new object, or takes over the hold of EvalValue.
    explicit THeld(TVexaObj *o) : obj(o)
    {
        // A new object starts with a count of 0 and gets its first reference here; a second one on
        // a result of EvalValue would never be released.
        if (obj->refCount == 0)
            RetainObject(obj);
    }
    ~THeld() { ReleaseObjectRef(obj); }
};

// A result of −1 means different, not smaller: it is also the answer for 'X+1' against 'X-1'.
// Lists show how the two functions part: ObjectsDiffer goes into them, CompareObjects refuses them
// with 47.
TEST_F(ObjectCompare, ValuesCompareAcrossTypes)
{
    struct TCase {
        const char16_t *a, *b;
        int expected;
    };
    const TCase cases[] = {
        {u"15", u"#Fh", 0},
        {u"#Fh", u"#15:8d", 0},
        {u"2", u"3", -1},
        {u"\"ab\"", u"\"ab\"", 0},
        {u"\"ab\"", u"\"abc\"", -1},
        {u"[[1,2]]", u"[[1,2]]", 0},
        {u"'X+1'", u"'X+1'", 0},
        {u"'X+1'", u"'X-1'", -1},
        {u"'X+1'", u"'X+2'", -1},
        {u"1_m", u"100_cm", 0},
        {u"1_m", u"1_s", 65},
        {u"\"1\"", u"1", 47},
        {u"{1,2}", u"{1,2}", 0},
        {u"{1,2}", u"{1,3}", -1},
    };
    for (const TCase &c : cases) {
        THeld a(EvalValue(c.a)), b(EvalValue(c.b));
        EXPECT_EQ(ObjectsDiffer(a.obj, b.obj), c.expected) << Shown(a.obj) << " / " << Shown(b.obj);
    }
    THeld list(EvalValue(u"{1,2}"));
    EXPECT_EQ(CompareObjects(list.obj, list.obj), 47);   // lists are not among ==' s pairs
    EXPECT_EQ(ObjectsDiffer(nullptr, nullptr), 0);
    // Null equals only null; against an object it counts as different, not as an error.
    EXPECT_EQ(ObjectsDiffer(nullptr, StaticZero()), -1);
}

TEST_F(ObjectCompare, TreesAreSearchedForValues)
{
    THeld tree(EvalValue(u"'SIN(X)+2*Y'"));
    THeld two(EvalValue(u"2"));
    THeld y(EvalValue(u"'Y'"));
    THeld three(EvalValue(u"3"));
    THeld pattern(EvalValue(u"{3,'Y'}"));
    EXPECT_TRUE(TreeContainsValue(tree.obj, two.obj, false));
    EXPECT_TRUE(TreeContainsValue(tree.obj, y.obj, false));
    EXPECT_FALSE(TreeContainsValue(tree.obj, three.obj, false));
    // With the last argument true, a list is a set of alternatives: 3 is not in the tree, but 'Y'
    // is, and one hit is enough. With false the list itself is looked for.
    EXPECT_TRUE(TreeContainsValue(tree.obj, pattern.obj, true));
    EXPECT_FALSE(TreeContainsValue(tree.obj, pattern.obj, false));
}

TEST_F(ObjectCompare, DeepTreesNeedNoMachineStack)
{
    const TBuiltinDesc *neg = RecordNamed(u"NEG");
    const auto chain = [&](int depth, int leaf) {
        TVexaObj *node = StaticReal(leaf);
        // Wraps the previous node as the single argument of the next one, so the tree is a chain
        // with its leaf at the very bottom.
        for (int i = 0; i < depth; ++i)
            node = NewCallNode(neg, &node, 1);
        return node;
    };
    // Two separate chains with the same leaf force a walk to the bottom instead of a match by
    // pointer. Their release at the end of the scope has to cope with the same depth.
    THeld a(chain(100000, 1)), b(chain(100000, 1)), c(chain(100000, 2)), d(chain(99999, 1));
    EXPECT_EQ(ObjectsDiffer(a.obj, b.obj), 0);
    EXPECT_EQ(ObjectsDiffer(a.obj, c.obj), -1);
    EXPECT_EQ(ObjectsDiffer(a.obj, d.obj), 47);   // NEG(1) against 1: no such pair
    EXPECT_TRUE(TreeContainsValue(a.obj, StaticReal(1), false));
    EXPECT_FALSE(TreeContainsValue(a.obj, StaticReal(2), false));
}

TEST_F(ObjectCompare, ZeroAndOne)
{
    THeld integerZero(NewInteger(0, 8, 4)), complexOne(EvalValue(u"1.0"));
    EXPECT_TRUE(IsZeroObject(StaticZero()));
    EXPECT_TRUE(IsZeroObject(integerZero.obj));
    EXPECT_FALSE(IsZeroObject(StaticReal(1)));
    // Written as 1.0, the value is still one; below, the string holding the digit 0 is not zero.
    EXPECT_TRUE(IsOneObject(complexOne.obj));
    EXPECT_FALSE(IsOneObject(StaticReal(-1)));
    THeld text(EvalValue(u"\"0\""));
    EXPECT_FALSE(IsZeroObject(text.obj));
}

} // namespace
