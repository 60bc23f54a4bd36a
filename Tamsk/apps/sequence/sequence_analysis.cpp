/*
 * Decides from the definitions alone, without computing a term, which sequences can be worked out
 * and how many starting terms each needs. Scanning turns a definition into a row of references and
 * lags, reducing each index to the form aN + b on the way. Solving then follows the references
 * from row to row and raises counts or drops rows, and the status byte sums up the result. The
 * rows are shared and changed in place, so they must all be scanned before solving starts.
 */
#include "Tamsk/apps/sequence/sequence_analysis.h"

#include "Tamsk/apps/sequence/sequence_state.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/substitute.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <vector>

namespace sequenceapp {

namespace {

// With both operands held to this limit, the sums and products in Combine fit in 64 bits, so a
// result can be computed first and checked afterwards.
constexpr std::int64_t kFormLimit = 0x7FFFFFFF;
// Nodes a scan visits at most.
constexpr std::size_t kScanLimit = 100000;
constexpr int kNone = -1;
constexpr int kInvalidReference = -2;
constexpr int kSearchDepth = 3;

bool Fits(const TLinearForm &f)
{
    return f.a >= -kFormLimit && f.a <= kFormLimit && f.b >= -kFormLimit && f.b <= kFormLimit;
}

bool IntegerConstant(const TVexaObj *obj, std::int64_t *out)
{
    const TObjType type = ObjectType(obj);
    if (type != ObjReal && type != ObjInteger)
        return false;
    TBcdReal r{};
    if (!GetRealValue(obj, &r) || !IsIntegerReal(&r) || r.kind == 2 || r.kind == -2)
        return false;
    const std::int64_t v = RealToInt64(&r);
    if (v < -kFormLimit || v > kFormLimit)
        return false;
    *out = v;
    return true;
}

bool IsRow(const TBuiltinDesc *desc, TBuiltinRow row) { return desc == BuiltinAt(row); }

// The form of a node from its operands' forms; false when not linear.
bool Combine(const TBuiltinDesc *desc, int n, const TLinearForm *f, TLinearForm *out)
{
    if (n == 1 && (IsRow(desc, RowNeg) || IsRow(desc, RowSubtract))) {
        *out = {-f[0].a, -f[0].b};
        return true;
    }
    if (n == 1 && (IsRow(desc, RowParenthesis) || IsRow(desc, RowAdd))) {
        *out = f[0];
        return true;
    }
    if (n != 2)
        return false;
    if (IsRow(desc, RowAdd)) {
        *out = {f[0].a + f[1].a, f[0].b + f[1].b};
        return true;
    }
    if (IsRow(desc, RowSubtract)) {
        *out = {f[0].a - f[1].a, f[0].b - f[1].b};
        return true;
    }
    if (IsRow(desc, RowMultiply)) {
        // Two factors that both hold N would give N², which is not linear. Otherwise one product
        // is zero: 2 * (N - 1) combines {0, 2} and {1, -1} into {2, -2}.
        if (f[0].a != 0 && f[1].a != 0)
            return false;
        *out = {f[0].a * f[1].b + f[1].a * f[0].b, f[0].b * f[1].b};
        return true;
    }
    return false;
}

// Bounded: an index deeper than this is no form of ours.
bool FormAt(const TVexaObj *node, const TVexaObj *variable, int depth, TLinearForm *out)
{
    if (depth <= 0 || !node)
        return false;
    std::int64_t c = 0;
    if (IntegerConstant(node, &c)) {
        *out = {0, c};
        return true;
    }
    if (ObjectType(node) != ObjCall)
        return false;
    const int n = CallArgCount(node);
    // A call without arguments is a variable, and N is the one variable allowed in an index.
    if (n == 0) {
        if (!SameVariable(node, variable))
            return false;
        *out = {1, 0};
        return true;
    }
    if (n > 2)
        return false;
    TLinearForm f[2];
    for (int i = 0; i < n; ++i)
        if (!FormAt(CallArgs(node)[i], variable, depth - 1, &f[i]) || !Fits(f[i]))
            return false;
    return Combine(As<TCallObj>(node)->desc, n, f, out) && Fits(*out);
}

// Follows references from sequence a with depth as the lag still to use up. The answer is the
// sequence that needs one more term, kNone when the chains are covered, or kInvalidReference.
struct TSearch {
    TDependencyRow *rows;

    int Run(int a, int depth)
    {
        TDependencyRow &row = rows[a];
        if (depth <= 0)
            return a;
        if (row.mark != 0) {
            // A loop through a whose lags exceed the terms a has.
            return row.count < row.mark - depth ? a : kNone;
        }
        // The terms a already has cover the lag that is left, so there is no need to look further
        // along this chain.
        if (row.count >= depth)
            return kNone;
        // The mark is the depth at which a was entered, and it is how a loop back to a is noticed.
        // It is cleared on each way out, because a later chain may pass through a again.
        row.mark = static_cast<std::int8_t>(depth);
        for (int j = 0; j < AnalysisSequences; ++j) {
            if (!row.refers[j])
                continue;
            if (!rows[j].valid) {
                row.valid = false;
                row.mark = 0;
                return kInvalidReference;
            }
            int answer = kNone;
            switch (row.lag[j]) {
            case 0:
                answer = Run(j, depth);
                break;
            case 1:
                answer = Run(j, depth - 1);
                break;
            // A lag of 2 is tried as 1 first, then as 2. For U1 defined by U1(N-2), the first
            // round finds a loop of lag 1 and the second one of lag 2, so U1 ends with a count of
            // 2.
            default:
                answer = Run(j, depth - 1);
                if (answer == kNone)
                    answer = Run(j, depth - 2);
                break;
            }
            if (answer != kNone) {
                row.mark = 0;
                return answer;
            }
        }
        row.mark = 0;
        return kNone;
    }
};

} // namespace

bool LinearFormOf(const TVexaObj *index, const TVexaObj *variable, TLinearForm *out)
{
    // Deep enough for any index a user types; the walk never recurses more.
    constexpr int kDepth = 64;
    return FormAt(index, variable, kDepth, out);
}

bool ScanDefinition(const TVexaObj *definition, const TVexaObj *variable, TSequenceOfCall sequenceOf,
                    TDependencyRow *row)
{
    *row = TDependencyRow{};
    // An explicit stack instead of recursion, so a deeply nested definition cannot exhaust the
    // call stack. A failed scan leaves valid false from the reset above.
    std::vector<const TVexaObj *> stack{definition};
    std::size_t visited = 0;
    while (!stack.empty()) {
        const TVexaObj *node = stack.back();
        stack.pop_back();
        if (!node || ++visited > kScanLimit)
            return false;
        switch (ObjectType(node)) {
        case ObjReal:
        case ObjInteger:
        case ObjString:
        case ObjComplex:
        case ObjMatrix:
        case ObjIdentifier:
            break;
        case ObjList:
            for (int i = 0; i < ListCount(node); ++i)
                stack.push_back(ListItems(node)[i]);
            break;
        case ObjCall: {
            const int j = sequenceOf ? sequenceOf(node) : -1;
            if (j >= 0) {
                TLinearForm f;
                // N-2 gives {1, -2} and a lag of 2; N+1, 2*N and a plain number are refused. The
                // index is fully checked here, so it is not pushed for scanning.
                if (CallArgCount(node) != 1 || !LinearFormOf(CallArgs(node)[0], variable, &f) || f.a != 1 ||
                    f.b > 0 || f.b < -2)
                    return false;
                row->refers[j] = true;
                const auto lag = static_cast<std::uint8_t>(-f.b);
                // A definition may use the same sequence at several lags, and the largest one is
                // kept.
                if (lag > row->lag[j])
                    row->lag[j] = lag;
                break;
            }
            for (int i = 0; i < CallArgCount(node); ++i)
                stack.push_back(CallArgs(node)[i]);
            break;
        }
        default:
            return false;
        }
    }
    row->valid = true;
    return true;
}

// Rows are taken in order, and the order decides who is charged. If U1 uses U2(N-1) and U2 uses
// U1(N-1), the search from U1 charges both terms to U1, and U2 then needs none.
void SolveDependencies(TDependencyRow rows[AnalysisSequences])
{
    TSearch search{rows};
    for (int n = 0; n < AnalysisSequences; ++n) {
        // Each round either stops or raises a count (at most 2 x 10 times).
        while (rows[n].valid) {
            const int r = search.Run(n, kSearchDepth);
            if (r < 0)
                break;
            // The sequence to charge may be another one than n; when it would need a third term,
            // both are dropped.
            if (rows[r].count >= 2) {
                rows[r].valid = false;
                rows[n].valid = false;
                break;
            }
            ++rows[r].count;
        }
    }
}

std::uint8_t StatusOf(const TDependencyRow &row, bool hasFirst, bool hasSecond)
{
    if (!row.valid)
        return StatusInvalid;
    const bool termsDefined =
        row.count == 0 || (row.count == 1 && hasFirst) || (row.count == 2 && hasFirst && hasSecond);
    // One needed term that is defined gives 2 + 4 + 1 = 7, and the same row without it gives 6.
    const int computable = termsDefined ? StatusComputable : 0;
    return static_cast<std::uint8_t>(StatusValid | (row.count << StatusCountShift) | computable);
}

} // namespace sequenceapp
