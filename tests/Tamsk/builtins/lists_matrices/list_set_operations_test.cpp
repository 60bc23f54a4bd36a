// INTERSECT's and DIFFERENCE's keyed matching against the pairwise
// reference on random arguments: the same items, the same objects, in the
// same order, with duplicates, numbers that are equal in other forms (an
// integer, a complex with a zero imaginary part, a marked real), undefined
// values, integers that only compare equal to a real, and items of kinds
// that never compare.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include "Tamsk/builtins/lists_matrices/list_set_operations.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/bcd_real.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

class ListSetOperations : public BuiltinFixture {
protected:
    static std::string Describe(const std::vector<std::vector<TVexaObj *>> &arguments)
    {
        std::string out;
        for (const auto &argument : arguments) {
            out += "{";
            for (const TVexaObj *item : argument)
                out += Shown(item) + ",";
            out += "} ";
        }
        return out;
    }
};

// Values that the random arguments draw from; several are equal to each
// other without being the same object or the same type.
const char16_t *const kPoolTexts[] = {
    u"1", u"1.0", u"#1h", u"#1:8d", u"(1,0)", u"→HMS(1)", u"2", u"2.5", u"5/2", u"(2.5,0)",
    u"0", u"−0", u"(0,0)", u"(1,2)", u"(1,−2)", u"(2,1)", u"−1", u"#FFFFFFFFFFFFFFFFh",
    u"#1000000000000000h", u"#1000000000000001h", u"1152921504606846976", u"1E−3", u".001",
    u"123456789012", u"#123456789012d", u"\"a\"", u"\"ab\"", u"\"a\"", u"{1}", u"{}",
    u"'X'", u"'X+1'", u"'X+1'", u"1_m", u"100_cm", u"1_s", u"[[1,2]]", u"[[1,2]]",
    u"9.99999999999E499", u"−9.99999999999E499",
};

class CPool {
public:
    // Takes over the values (held, or new with count 0).
    explicit CPool(const std::vector<TVexaObj *> &values)
    {
        for (TVexaObj *value : values) {
            if (value->refCount == 0)
                RetainObject(value);
            m_values.push_back(value);
        }
        // Undefined reals: the canonical one and one with other bits.
        TBcdReal odd = RealUndefined;
        odd.exponent = 7;
        for (const TBcdReal *x : {&RealUndefined, &RealUndefined, static_cast<const TBcdReal *>(&odd)}) {
            TVexaObj *value = NewRealObject(x, 0, false);
            RetainObject(value);
            m_values.push_back(value);
        }
    }
    ~CPool()
    {
        for (TVexaObj *value : m_values)
            ReleaseObjectRef(value);
    }
    CPool(const CPool &) = delete;
    CPool &operator=(const CPool &) = delete;

    TVexaObj *Pick(std::mt19937 &random, std::size_t narrow) const
    {
        const std::size_t n = narrow ? std::min(narrow, m_values.size()) : m_values.size();
        return m_values[std::uniform_int_distribution<std::size_t>(0, n - 1)(random)];
    }

private:
    std::vector<TVexaObj *> m_values;
};

TEST_F(ListSetOperations, KeyedMatchingAnswersAsThePairwiseReference)
{
    std::vector<TVexaObj *> values;
    for (const char16_t *text : kPoolTexts)
        values.push_back(EvalValue(text));
    const CPool pool(values);
    std::mt19937 random(20261215);
    for (int round = 0; round < 3000; ++round) {
        // A narrow draw makes many equal items; a wide one many kinds.
        const std::size_t narrow = round % 3 == 0 ? 6 : 0;
        const int argumentCount = std::uniform_int_distribution<int>(1, 4)(random);
        std::vector<std::vector<TVexaObj *>> arguments(static_cast<std::size_t>(argumentCount));
        for (auto &argument : arguments) {
            const int n = std::uniform_int_distribution<int>(0, 24)(random);
            for (int i = 0; i < n; ++i)
                argument.push_back(pool.Pick(random, narrow));
        }
        std::vector<TItemSpan> spans;
        for (const auto &argument : arguments)
            spans.push_back({argument.data(), static_cast<int>(argument.size())});
        ASSERT_EQ(IntersectSpans(spans.data(), argumentCount), IntersectSpansPairwise(spans.data(), argumentCount))
            << "INTERSECT of " << Describe(arguments);
        ASSERT_EQ(DifferenceSpans(spans.data(), argumentCount), DifferenceSpansPairwise(spans.data(), argumentCount))
            << "DIFFERENCE of " << Describe(arguments);
    }
}

// Long lists of reals with many repeats, where the keyed matching takes
// the sorted path for every item.
TEST_F(ListSetOperations, LongListsOfRepeatedRealsMatchTheReference)
{
    std::mt19937 random(7);
    std::vector<TVexaObj *> made;
    const auto list = [&](int n, int distinct) {
        std::vector<TVexaObj *> items;
        for (int i = 0; i < n; ++i) {
            TBcdReal x;
            x = *SmallIntegerReals[10 + std::uniform_int_distribution<int>(-distinct, distinct)(random) % 10];
            TVexaObj *value = NewRealObject(&x, 0, false);
            RetainObject(value);
            made.push_back(value);
            items.push_back(value);
        }
        return items;
    };
    for (const int distinct : {1, 3, 9}) {
        const std::vector<TVexaObj *> a = list(1500, distinct), b = list(1200, distinct), c = list(900, distinct);
        const TItemSpan spans[3] = {{a.data(), 1500}, {b.data(), 1200}, {c.data(), 900}};
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(IntersectSpans(spans, n), IntersectSpansPairwise(spans, n)) << distinct << " " << n;
            EXPECT_EQ(DifferenceSpans(spans, n), DifferenceSpansPairwise(spans, n)) << distinct << " " << n;
        }
    }
    for (TVexaObj *value : made)
        ReleaseObjectRef(value);
}

} // namespace
