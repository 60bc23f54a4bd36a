#include "Tamsk/builtins/lists_matrices/list_set_operations.h"

#include "Tamsk/builtins/operators/comparison_operators.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/bcd_complex.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>

namespace {

bool SetEqual(const TVexaObj *a, const TVexaObj *b) { return CompareObjects(a, b) == 0; }

// The stored digits of a real or complex item read as a complex (a real
// has the imaginary part +0). Two such items are equal exactly when their
// keys are: the object comparison compares kind, exponent and mantissa of
// both parts, and an undefined part is never equal to anything that is
// keyed, which is why such items are left out.
struct TNumberKey {
    std::int32_t reExponent;
    std::int32_t imExponent;
    std::uint64_t reMantissa;
    std::uint64_t imMantissa;
    std::int8_t reKind;
    std::int8_t imKind;

    auto Tie() const { return std::tie(reKind, reExponent, reMantissa, imKind, imExponent, imMantissa); }
    bool operator<(const TNumberKey &other) const { return Tie() < other.Tie(); }
    bool operator==(const TNumberKey &other) const { return Tie() == other.Tie(); }
};

bool KeyOf(const TVexaObj *item, TNumberKey *key)
{
    if (!item)
        return false;
    const TObjType type = ObjectType(item);
    if (type != ObjReal && type != ObjComplex)
        return false;
    TBcdComplex z;
    if (!GetComplexValue(item, &z) || z.re.kind == KindUndefined || z.im.kind == KindUndefined)
        return false;
    *key = {z.re.exponent, z.im.exponent, z.re.mantissa, z.im.mantissa, z.re.kind, z.im.kind};
    return true;
}

struct TKeyed {
    TNumberKey key;
    int index;
    bool operator<(const TKeyed &other) const
    {
        return key < other.key || (key == other.key && index < other.index);
    }
};

constexpr int kNone = std::numeric_limits<int>::max();

// The items [0, count) of a sequence: the keyed ones sorted by key, then
// index; the others by index. For each key the first entry not yet taken is
// found in O(log n), skipping taken entries once.
class CItemIndex {
public:
    CItemIndex(TVexaObj *const *items, int count, const std::vector<bool> *taken) : m_taken(taken)
    {
        for (int i = 0; i < count; ++i) {
            if (taken && (*taken)[static_cast<std::size_t>(i)])
                continue;
            TNumberKey key;
            if (KeyOf(items[i], &key))
                m_keyed.push_back({key, i});
            else
                m_others.push_back(i);
        }
        std::sort(m_keyed.begin(), m_keyed.end());
        m_next.resize(m_keyed.size());
        for (std::size_t p = 0; p < m_next.size(); ++p)
            m_next[p] = static_cast<int>(p);
    }

    // The smallest index not taken whose item has this key, or kNone.
    int FirstWithKey(const TNumberKey &key)
    {
        const auto start = std::lower_bound(m_keyed.begin(), m_keyed.end(), TKeyed{key, -1});
        if (start == m_keyed.end() || !(start->key == key))
            return kNone;
        const auto group = static_cast<std::size_t>(start - m_keyed.begin());
        auto p = static_cast<std::size_t>(m_next[group]);
        while (p < m_keyed.size() && m_keyed[p].key == key && IsTaken(m_keyed[p].index))
            ++p;
        m_next[group] = static_cast<int>(p);
        return p < m_keyed.size() && m_keyed[p].key == key ? m_keyed[p].index : kNone;
    }

    // The smallest index below limit, not taken, of an item that is not
    // keyed and equal to x (compared as item, x), or kNone.
    int FirstOtherEqual(TVexaObj *const *items, const TVexaObj *x, int limit) const
    {
        for (int i : m_others) {
            if (i >= limit)
                break;
            if (!IsTaken(i) && SetEqual(items[i], x))
                return i;
        }
        return kNone;
    }

private:
    bool IsTaken(int i) const { return m_taken && (*m_taken)[static_cast<std::size_t>(i)]; }

    const std::vector<bool> *m_taken;
    std::vector<TKeyed> m_keyed;
    std::vector<int> m_next;  // per group start: the first entry that may be free
    std::vector<int> m_others;
};

// The first index below limit, not taken, whose item equals x.
int FirstEqualPairwise(TVexaObj *const *items, int limit, const std::vector<bool> *taken, const TVexaObj *x)
{
    for (int i = 0; i < limit; ++i)
        if (!(taken && (*taken)[static_cast<std::size_t>(i)]) && SetEqual(items[i], x))
            return i;
    return kNone;
}

// The first free index whose item equals x: keyed items through the index,
// the others pair by pair.
int FirstEqual(CItemIndex &index, TVexaObj *const *items, int limit, const std::vector<bool> *taken,
               const TVexaObj *x)
{
    TNumberKey key;
    if (!KeyOf(x, &key))
        return FirstEqualPairwise(items, limit, taken, x);
    const int keyed = index.FirstWithKey(key);
    return std::min(keyed, index.FirstOtherEqual(items, x, keyed));
}

std::vector<TVexaObj *> Difference(const TItemSpan *spans, int n, bool keyed)
{
    std::vector<TVexaObj *> result;
    std::vector<bool> removed;
    for (int a = 0; a < n; ++a) {
        // Only the entries that earlier spans left are candidates.
        const int earlier = static_cast<int>(result.size());
        CItemIndex index(result.data(), keyed ? earlier : 0, &removed);
        for (int i = 0; i < spans[a].count; ++i) {
            TVexaObj *x = spans[a].items[i];
            const int match = keyed ? FirstEqual(index, result.data(), earlier, &removed, x)
                                    : FirstEqualPairwise(result.data(), earlier, &removed, x);
            if (match != kNone) {
                removed[static_cast<std::size_t>(match)] = true;
            } else {
                result.push_back(x);
                removed.push_back(false);
            }
        }
    }
    std::vector<TVexaObj *> kept;
    for (std::size_t e = 0; e < result.size(); ++e)
        if (!removed[e])
            kept.push_back(result[e]);
    return kept;
}

std::vector<TVexaObj *> Intersect(const TItemSpan *spans, int n, bool keyed)
{
    std::vector<TVexaObj *> current(spans[0].items, spans[0].items + spans[0].count);
    for (int a = 1; a < n; ++a) {
        const TItemSpan &other = spans[a];
        CItemIndex index(other.items, keyed ? other.count : 0, nullptr);
        std::size_t kept = 0;
        for (TVexaObj *item : current) {
            const int match = keyed ? FirstEqual(index, other.items, other.count, nullptr, item)
                                    : FirstEqualPairwise(other.items, other.count, nullptr, item);
            if (match != kNone)
                current[kept++] = other.items[match];
        }
        current.resize(kept);
    }
    return current;
}

} // namespace

std::vector<TVexaObj *> IntersectSpans(const TItemSpan *spans, int n) { return Intersect(spans, n, true); }

std::vector<TVexaObj *> IntersectSpansPairwise(const TItemSpan *spans, int n) { return Intersect(spans, n, false); }

std::vector<TVexaObj *> DifferenceSpans(const TItemSpan *spans, int n) { return Difference(spans, n, true); }

std::vector<TVexaObj *> DifferenceSpansPairwise(const TItemSpan *spans, int n) { return Difference(spans, n, false); }
