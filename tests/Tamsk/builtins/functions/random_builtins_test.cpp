// The random-number built-ins: ranges and argument checks of each form,
// repeatable seeded sequences of RANDOM and RANDNORM, RANDSEED without an
// argument, and generators that belong to each calculator.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include "Tamsk/builtins/functions/random_builtins.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// Each test starts from the generator state that RANDSEED(0) leaves, so the many draws below are
// the same on each run and a failure can be repeated. The helpers evaluate a text through the base
// fixture: Draws collects the shown results, Within compares the value itself.
class RandomBuiltins : public BuiltinFixture {
protected:
    void SetUp() override
    {
        BuiltinFixture::SetUp();
        Eval(u"RANDSEED(0)");
    }
    void TearDown() override
    {
        // The clock is set through a free function and not held by the fixture, so a stub
        // installed by one test would otherwise stay in place for the next.
        SetRandomSeedClock(nullptr);
        BuiltinFixture::TearDown();
    }
    // The values of n evaluations of text.
    std::multiset<std::string> Draws(const char16_t *text, int n)
    {
        // A multiset keeps repeated draws; the callers copy it into a set when only the distinct
        // values matter.
        std::multiset<std::string> values;
        for (int i = 0; i < n; ++i)
            values.insert(Eval(text));
        return values;
    }
    // Whether text evaluates to a real within [low, high) (or [low, high]).
    bool Within(const char16_t *text, int low, int high, bool closed)
    {
        TVexaObj *value = EvalValue(text);
        TBcdReal x, lo, hi;
        // The number is copied into x, so the object can be released before the comparisons. When
        // the value is not real, inside is false and the return below never reads x.
        bool inside = GetRealValue(value, &x);
        ReleaseObjectRef(value);
        IntToReal(low, &lo);
        IntToReal(high, &hi);
        return inside && LessEqualReal(&lo, &x) && (closed ? LessEqualReal(&x, &hi) : LessReal(&x, &hi));
    }
};

TEST_F(RandomBuiltins, ValuesStayInTheirRanges)
{
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(Within(u"RANDOM()", 0, 1, false));
        ASSERT_TRUE(Within(u"RANDOM(5)", 0, 5, false));
        ASSERT_TRUE(Within(u"RANDOM(3,1)", 1, 3, false));
    }
}

TEST_F(RandomBuiltins, WholeNumbersCoverBothBounds)
{
    // With five equally likely values, the chance that 300 draws miss one is about 4E-29, so a
    // missing value means a bound is not reached. The shown minus is U+2212, not the ASCII hyphen.
    std::set<std::string> seen;
    for (const std::string &v : Draws(u"RANDINT(-5,-1)", 300))
        seen.insert(v);
    EXPECT_EQ(seen, (std::set<std::string>{"\u22125", "\u22124", "\u22123", "\u22122", "\u22121"}));
    seen.clear();
    for (const std::string &v : Draws(u"RANDINT(6)", 300))
        seen.insert(v);
    EXPECT_EQ(seen, (std::set<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
    seen.clear();
    for (const std::string &v : Draws(u"RANDINT(-1,-5)", 300))
        seen.insert(v);
    EXPECT_EQ(seen.size(), 5u);
    seen.clear();
    for (const std::string &v : Draws(u"RANDINT()", 100))
        seen.insert(v);
    EXPECT_EQ(seen, (std::set<std::string>{"0", "1"}));
    for (int i = 0; i < 50; ++i) {
        const std::string list = Eval(u"RANDINT(3,3,2)");
        // Three one-digit numbers show as {2,3,2}: seven characters with the digits at 1, 3 and 5.
        // The length is asserted first so that the indexing below stays inside the text.
        ASSERT_EQ(list.size(), 7u) << list;
        for (int k : {1, 3, 5})
            ASSERT_TRUE(list[k] == '2' || list[k] == '3') << list;
    }
}

TEST_F(RandomBuiltins, ArgumentsAreChecked)
{
    // With three arguments the first is a count. RANDOM refuses 0, 10001 and 2.5 with error 24 but
    // a string with error 47, while RANDNORM has these two the other way round. A deviation of 0
    // is refused for a single RANDNORM value but accepted in the list form, where each element is
    // then the mean.
    CheckTable({
        {u"RANDOM(#5h)", "error 47"},
        {u"RANDOM(\"x\",1)", "error 47"},
        {u"RANDOM(0,1,2)", "error 24"},
        {u"RANDOM(10001,1,2)", "error 24"},
        {u"RANDOM(2.5,1,2)", "error 24"},
        {u"RANDOM(\"x\",1,2)", "error 47"},
        {u"RANDINT(2.5,1,2)", "error 47"},
        {u"RANDINT(2,1.5,2)", "error 47"},
        {u"RANDINT(1.5)", "error 47"},
        {u"RANDNORM(\"x\",0,1)", "error 24"},
        {u"RANDNORM(2.5,0,1)", "error 47"},
        {u"RANDNORM(0,0)", "error 24"},
        {u"RANDNORM(0,-1)", "error 24"},
        {u"RANDNORM(\"x\")", "error 24"},
        {u"RANDNORM(3,0,0)", "{0,0,0}"},
        {u"RANDSEED(\"x\")", "error 47"},
        {u"RANDSEED(5)", "1"},
    });
    // 10000 is the longest list accepted; the table above refuses 10001.
    TVexaObj *longest = EvalValue(u"RANDOM(10000,0,1)");
    ASSERT_TRUE(IsObjectOfType(longest, ObjList));
    EXPECT_EQ(ListCount(longest), 10000);
    ReleaseObjectRef(longest);
    EXPECT_EQ(Eval(u"RANDOM(3,5,5)"), "{5,5,5}");
}

TEST_F(RandomBuiltins, SeededSequencesRepeat)
{
    // Deviates come in pairs, so three single ones use up one pair and half of the next. The
    // sequence therefore covers a kept deviate as well as uniform draws.
    const char16_t *sequence = u"{RANDOM(),RANDNORM(),RANDNORM(),RANDNORM(),RANDINT(9),RANDNORM(2,0,1)}";
    Eval(u"RANDSEED(1.25)");
    const std::string first = Eval(sequence);
    Eval(u"RANDSEED(1.25)");
    EXPECT_EQ(Eval(sequence), first);
    Eval(u"RANDSEED(0)");
    const std::string fixed = Eval(sequence);
    EXPECT_NE(fixed, first);
    Eval(u"RANDSEED(0)");
    EXPECT_EQ(Eval(sequence), fixed);
    // A deviate kept from the last pair does not outlive a new seed.
    Eval(u"RANDSEED(7)");
    const std::string deviate = Eval(u"RANDNORM()");
    Eval(u"RANDSEED(7)");
    EXPECT_EQ(Eval(u"RANDNORM()"), deviate);
}

TEST_F(RandomBuiltins, SeedWithoutArgumentReadsTheClock)
{
    // A clock that stands still gives both RANDSEED() calls the same seed, which is what makes the
    // two sequences comparable.
    SetRandomSeedClock([] { return std::uint64_t{0x123456789ABCull}; });
    EXPECT_EQ(Eval(u"RANDSEED()"), "1");
    const std::string first = Eval(u"{RANDOM(),RANDOM()}");
    EXPECT_EQ(Eval(u"RANDSEED()"), "1");
    EXPECT_EQ(Eval(u"{RANDOM(),RANDOM()}"), first);
    SetRandomSeedClock([] { return std::uint64_t{0x987654321ull}; });
    Eval(u"RANDSEED()");
    EXPECT_NE(Eval(u"{RANDOM(),RANDOM()}"), first);
}

TEST_F(RandomBuiltins, EachCalculatorHasItsOwnGenerator)
{
    CDesktop desktop(kScreenWidth, kScreenHeight);
    CDesktop *const previousDesktop = g_desktop;
    g_desktop = &desktop;
    auto a = std::make_unique<CSystem>();
    auto b = std::make_unique<CSystem>();
    CSystem *const previous = g_system;

    // Eval works on whichever calculator g_system points to, so switching the pointer selects
    // whose generator is seeded or drawn from.
    g_system = a.get();
    Eval(u"RANDSEED(3)");
    const std::uint64_t seeded = a->settings.randomSeed;
    EXPECT_NE(seeded, 0u);
    const std::string a1 = Eval(u"RANDNORM()");  // a keeps the pair's second deviate
    g_system = b.get();
    Eval(u"RANDSEED(3)");
    EXPECT_EQ(b->settings.randomSeed, seeded);
    EXPECT_EQ(Eval(u"RANDNORM()"), a1);
    const std::string b2 = Eval(u"RANDNORM()");
    g_system = a.get();
    // Calculator a has drawn once and b twice. If the kept deviate were shared, b's seeding or
    // drawing would have used it up, and a could not continue with the second of its own pair.
    EXPECT_EQ(Eval(u"RANDNORM()"), b2);

    // g_system is put back before the calculators it pointed to are destroyed, and g_desktop
    // before the local desktop goes out of scope.
    g_system = previous;
    b.reset();
    a.reset();
    g_desktop = previousDesktop;
}

} // namespace
