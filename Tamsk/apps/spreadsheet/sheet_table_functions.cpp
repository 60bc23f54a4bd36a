// The statistics table functions. The data argument is not evaluated with
// the others: the handler first looks whether it names a range of the
// sheet (whose column names head the table), then has the interpreter
// evaluate it and is called again with its value.
#include "Tamsk/apps/spreadsheet/sheet_table_functions.h"

#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/apps/spreadsheet/sheet_functions.h"
#include "Tamsk/apps/spreadsheet/sheet_references.h"
#include "Tamsk/apps/spreadsheet/sheet_table_output.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/statistics/inference_tests.h"
#include "Tamsk/numbers/statistics/one_var_stats.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/statistics/regressions.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spreadsheet {

namespace {

// Bounds a selection and also sizes the label lists and the result buffers. No word list may hold
// more result words than this, as the word's position indexes all of them.
constexpr int kMostSelected = 16;
// A column with more values than this makes the call fail; it is not cut short.
constexpr std::size_t kMostColumnValues = 65520;

// A function's word list ("H h" and its result words) and the UI string of
// each result word's label (0: none).
struct TTableKind {
    const char16_t *name;
    const char16_t *words;
    // Entry i belongs to result word i, counted after H and h, and to entry i of the result array.
    // Words, labels and the order in which results are stored must be changed together.
    std::uint16_t labels[kMostSelected];
};

// U+E000 is the font's mean character, Σ and ² as written.
const TTableKind kStat1 = {u"STAT1",
                           u"H h \uE000 \u03A3 \u03A3\u00B2 s s\u00B2 \u03C3 \u03C3\u00B2 serr sqd n min q1 med q3 max",
                           {771, 773, 775, 795, 1761, 799, 1762, 803, 1773, 793, 807, 809, 811, 813, 815}};

// RegrsFunction picks the entry: 0 for the models up to ModelInverse, 1 for the logistic fit, 2 to
// 4 for polynomials of that degree and 5 for the trigonometric fit.
const TTableKind kRegressions[] = {
    {u"REGRS", u"H h sl int cor cd sCov pCov", {1775, 1776, 1777, 1779, 1778, 1780}},
    {u"REGRS", u"H h L a b", {1788, 1783, 1784}},
    {u"REGRS", u"H h a b c cd", {1783, 1784, 1785, 1779}},
    {u"REGRS", u"H h a b c d cd", {1783, 1784, 1785, 1786, 1779}},
    {u"REGRS", u"H h a b c d e cd", {1783, 1784, 1785, 1786, 1787, 1779}},
    {u"REGRS", u"H h a b c d", {1783, 1784, 1785, 1786}},
};

// Indexed by the descriptor's parameter, in the same order as kTestInputs and the switch in
// InferenceSet.
const TTableKind kTests[6] = {
    {u"HypZ1mean", u"H h acc tZ tM prob cZ cx1 cx2 std", {1910, 347, 344, 354, 352, 1911, 1912, 1909}},
    {u"HypZ2mean", u"H h acc tZ tM prob cZ cx1 cx2 std", {1910, 347, 344, 354, 352, 1911, 1912, 1909}},
    {u"HypZ1prop", u"H h acc tZ tP prob cZ cp1 cp2 std", {1910, 347, 338, 354, 352, 1913, 1914, 1909}},
    {u"HypZ2prop", u"H h acc tZ tdP prob cZ cp1 cp2 std", {1910, 347, 344, 385, 352, 1913, 1914, 1909}},
    {u"HypT1mean", u"H h acc tT tM prob df cT cX1 cX2", {1910, 341, 344, 354, 631, 1911, 1912, 0}},
    {u"HypT2mean", u"H h acc tT tM prob df cT cX1 cX2 stD", {1910, 341, 344, 354, 631, 1915, 1916, 1909, 0}},
};
// The count includes the number of the alternative, which comes last. The sixth test also has a
// zero or nonzero flag just before it, at index 7.
constexpr int kTestInputs[6] = {6, 8, 5, 6, 6, 9};

const TTableKind kIntervals[6] = {
    {u"ConfZ1mean", u"H h Z  zXl zXh std", {362, 1906, 1907, 1909}},
    {u"ConfZ2mean", u"H h Z  zXl zXh zXm std", {362, 1906, 1907, 1908, 1909}},
    {u"ConfZ1prop", u"H h Z  zXl zXh zXm std", {362, 1906, 1907, 1908, 1909}},
    {u"ConfZ2prop", u"H h Z  zXl zXh zXm std", {362, 1906, 1907, 1908, 1909}},
    {u"ConfT1mean", u"H h DF T   tXl tXh", {631, 320, 182, 184}},
    {u"ConfT2mean", u"H h DF T   tXl tXh", {631, 320, 182, 184}},
};
constexpr int kIntervalInputs[6] = {4, 7, 3, 5, 4, 8};

// Words are separated by any run of characters at or below the space.
std::u16string_view NextWord(std::u16string_view text, std::size_t *at)
{
    // The caller keeps *at between calls. At the end of the text the result is an empty view,
    // which the loops take as their stop sign.
    std::size_t i = *at;
    while (i < text.size() && text[i] <= u' ')
        ++i;
    std::size_t end = i;
    while (end < text.size() && text[end] > u' ')
        ++end;
    *at = end;
    return text.substr(i, end - i);
}

struct TSelection {
    bool name = false;
    bool labels = false;
    int count = 0;
    std::uint8_t index[kMostSelected] = {};
};

// The order of the words in the text becomes the order of the rows in the table: "max n" gives the
// maximum first, then n. Words match exactly, so H and h stay distinct. H and h may repeat, but an
// unknown or repeated result word fails the whole selection.
bool ParseSelection(std::u16string_view text, const TTableKind &kind, TSelection *out)
{
    const std::u16string_view words = kind.words;
    std::size_t at = 0;
    for (std::u16string_view word = NextWord(text, &at); !word.empty(); word = NextWord(text, &at)) {
        if (word == u"H") {
            out->name = true;
            continue;
        }
        if (word == u"h") {
            out->labels = true;
            continue;
        }
        std::size_t w = 0;
        // In "H h sl int cor" the count runs -2, -1, 0, 1, 2, so cor is found at 2, which is its
        // index in the labels and the results.
        int position = -2;   // H and h come first
        int found = -1;
        for (std::u16string_view known = NextWord(words, &w); !known.empty(); known = NextWord(words, &w), ++position)
            if (position >= 0 && known == word)
                found = position;
        if (found < 0 || out->count >= kMostSelected ||
            std::find(out->index, out->index + out->count, found) != out->index + out->count)
            return false;
        out->index[out->count++] = static_cast<std::uint8_t>(found);
    }
    return true;
}

// Where the data argument came from.
struct TSource {
    // row1 and column1 mean something only when this is 1; otherwise headers are numbered from the
    // start of the data.
    std::uint8_t reference;   // a direct reference to a range of the sheet
    std::uint16_t row1;
    std::uint16_t column1;
};

struct TData {
    // Each entry is one data column. With alongRow set there is a single column, gathered from
    // one-element lists, and its header names a row.
    std::vector<std::vector<TBcdReal>> columns;
    bool alongRow = false;
};

// The values of one list into a column: reals rounded to 12 digits, empty
// values skipped.
bool ReadColumn(TVexaObj *const *items, int n, std::vector<TBcdReal> &out)
{
    for (int i = 0; i < n; ++i) {
        // Skipping moves later values up, so two columns of equal length in the sheet can differ
        // here. Stat1Set and RegressionSet compare the sizes for that reason.
        if (IsEmptyValue(items[i]))
            continue;
        TBcdReal x{}, rounded{};
        if (!GetRealValue(items[i], &x) || out.size() >= kMostColumnValues)
            return false;
        RoundRealCopy(&x, &rounded);
        out.push_back(rounded);
    }
    return true;
}

// The first item decides between three shapes. {1, 2, 3} is one column, {{1}, {2}, {3}} is also
// one column but taken along a row, and {{1, 2}, {3, 4}} is two columns. In the last shape the
// columns may differ in length. A later item that does not fit the chosen shape fails the read,
// and an empty outer list fails at once.
bool ReadDataColumns(const TVexaObj *list, TData *out)
{
    if (!IsObjectOfType(list, ObjList) || ListCount(list) == 0)
        return false;
    TVexaObj *const *items = ListItems(list);
    const int n = ListCount(list);
    if (!IsObjectOfType(items[0], ObjList)) {
        out->columns.emplace_back();
        return ReadColumn(items, n, out->columns.back());
    }
    if (ListCount(items[0]) == 1) {
        out->alongRow = true;
        out->columns.emplace_back();
        for (int i = 0; i < n; ++i)
            if (!IsObjectOfType(items[i], ObjList) || ListCount(items[i]) != 1 ||
                !ReadColumn(ListItems(items[i]), 1, out->columns.back()))
                return false;
        return true;
    }
    for (int i = 0; i < n; ++i) {
        if (!IsObjectOfType(items[i], ObjList))
            return false;
        out->columns.emplace_back();
        if (!ReadColumn(ListItems(items[i]), ListCount(items[i]), out->columns.back()))
            return false;
    }
    return true;
}

// The header of data column k.
std::u16string ColumnName(const TSource &source, const TData &data, TSheetAppData &sheet, int k)
{
    char16_t letters[4] = {};
    if (data.alongRow) {
        // A reference starting in row 5 is headed by that row's own name if it has one, else by
        // "5". The null sheet passed to Find keeps the lookup from inserting a record.
        const int row = source.reference ? source.row1 : k + 1;
        const TSheetCell *record = source.reference ? sheet.rowRecords.Find(row, 0, nullptr) : nullptr;
        if (record && record->name[0])
            return record->name;
        const std::string digits = std::to_string(row);
        return std::u16string(digits.begin(), digits.end());
    }
    // k counts from 0: for a reference starting at column 3, k = 1 gives column 4. Without a
    // reference the same k gives column 2.
    const int column = source.reference ? source.column1 + k : k + 1;
    const TSheetCell *record = source.reference ? sheet.columnRecords.Find(0, column, nullptr) : nullptr;
    if (record && record->name[0])
        return record->name;
    ColumnLetters(column, letters);
    return letters;
}

// Fills the table: name, headers, labels and results, from the calling
// cell; the first thing produced is the function's answer.
class CTableWriter {
public:
    // Only a reference to kind is kept, so it must outlive the writer; the static tables do. The
    // selection is copied.
    CTableWriter(TSheetAppData &sheet, int row, int column, const TTableKind &kind, const TSelection &selection)
        : m_sheet(sheet), m_row(row), m_column(column), m_kind(kind), m_sel(selection)
    {
    }
    // Answer hands the object over and clears the pointer, so this releases only an answer that
    // was never asked for.
    ~CTableWriter() { ReleaseObject(m_result); }

    // For a call in row 5, column 2 with both H and h, the name belongs at (5, 2), set headers
    // start at (5, 3), labels at (6, 2) and results at (6, 3). With neither, results start at the
    // calling cell itself.
    int FirstResultRow() const { return m_row + (m_sel.name ? 1 : 0); }
    int ResultColumn(int set) const { return m_column + (m_sel.labels ? 1 : 0) + set; }
    // Whether a cell the table would fill is being computed.
    bool Blocked(int sets) const
    {
        // The block is clipped to the sheet, and a table without sets or selected results is still
        // checked as one row and one column. Ask before calling Headers, because Put writes cells
        // at once and nothing takes them back.
        const int lastRow = std::min(FirstResultRow() + std::max(m_sel.count, 1) - 1, SheetRowCount);
        const int lastColumn = std::min(ResultColumn(std::max(sets, 1) - 1), SheetColumnCount);
        return BlockBeingEvaluated(m_sheet, m_row, m_column, lastRow, lastColumn, m_row, m_column);
    }

    // Must run before Results: the first value put becomes the function's answer whatever position
    // it was given, so the top left item has to come first.
    void Headers(const std::vector<std::u16string> &names)
    {
        if (m_sel.name && m_sel.labels)
            Put(m_row, m_column, TextObject(m_kind.name));
        if (m_sel.name)
            for (std::size_t k = 0; k < names.size(); ++k)
                Put(m_row, ResultColumn(static_cast<int>(k)), TextObject(names[k].c_str()));
        if (m_sel.labels)
            for (int i = 0; i < m_sel.count; ++i) {
                // A word without a label still puts an empty text, so that labels and results stay
                // on the same rows.
                const std::uint16_t id = m_kind.labels[m_sel.index[i]];
                Put(FirstResultRow() + i, m_column, TextObject(id ? GetStringById(id) : u""));
            }
    }
    // The selected results of set k, or the error of its status in each.
    void Results(int set, TErrorCode status, const TBcdReal *values)
    {
        // A failed set shows its error in each of its selected rows, while the other sets keep
        // their numbers. On failure the values are not read.
        for (int i = 0; i < m_sel.count; ++i) {
            TVexaObj *value = ErrorObject(status);
            if (RoutineSucceeded(status)) {
                TBcdReal rounded{};
                RoundRealCopy(&values[m_sel.index[i]], &rounded);
                value = NewRealObject(&rounded, 0, false);
            }
            Put(FirstResultRow() + i, ResultColumn(set), value);
        }
    }
    TVexaObj *Answer()
    {
        // Ownership passes to the caller. If nothing was put, as with no data sets and no labels,
        // the function's name is the answer.
        TVexaObj *answer = m_result ? m_result : TextObject(m_kind.name);
        m_result = nullptr;
        return answer;
    }

private:
    // Takes ownership of value in each case: it is kept as the answer, handed to WriteCell, or
    // released. Cells beyond the edge of the sheet are dropped without an error. The calling cell
    // is not written here, as it receives its value through the function's answer.
    void Put(int row, int column, TVexaObj *value)
    {
        if (!m_result) {
            m_result = value;
            return;
        }
        if (row > SheetRowCount || column > SheetColumnCount || (row == m_row && column == m_column) ||
            !WriteCell(m_sheet, row, column, value))
            ReleaseObject(value);
    }

    TSheetAppData &m_sheet;
    int m_row, m_column;
    const TTableKind &m_kind;
    TSelection m_sel;
    TVexaObj *m_result = nullptr;
};

// Pairs of columns (first, second) as the statistics routines read them.
struct TPairs {
    std::vector<StatPair> pairs;
    std::vector<std::int32_t> times;   // whole repetitions of each pair (order statistics)
    // GetExpanded returns a pointer to this copy, so its result holds only until the next call.
    StatPair item{};

    static const StatPair *Get(void *ctx, void *, std::int32_t, std::int32_t i)
    {
        return &static_cast<TPairs *>(ctx)->pairs[static_cast<std::size_t>(i)];
    }
    // Value and frequency move together. Pointers obtained from Get refer to positions in the
    // vector, so after a swap they show the other pair.
    static void Swap(void *ctx, std::int32_t, std::int32_t i, std::int32_t j)
    {
        auto &p = static_cast<TPairs *>(ctx)->pairs;
        std::swap(p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(j)]);
    }
    // Entry i of the values repeated by their whole frequencies.
    static const StatPair *GetExpanded(void *ctx, void *, std::int64_t, std::int64_t i)
    {
        auto &d = *static_cast<TPairs *>(ctx);
        // With frequencies 2 and 3, entry 3 passes the first pair, leaving i = 1, and falls in the
        // second. Negative frequencies count as 0. An index past the end gives the last pair, or
        // an empty one when there are no pairs. Each call walks the pairs from the start in their
        // present order.
        for (const StatPair &p : d.pairs) {
            const std::int64_t f = std::max<std::int64_t>(RealToInt64(&p.second), 0);
            if (i < f) {
                d.item = p;
                return &d.item;
            }
            i -= f;
        }
        d.item = d.pairs.empty() ? StatPair{} : d.pairs.back();
        return &d.item;
    }
};

// Without a second column each value gets the weight 1. A second column must be at least as long
// as the first; callers compare the sizes beforehand.
TPairs MakePairs(const std::vector<TBcdReal> &first, const std::vector<TBcdReal> *second)
{
    TPairs d;
    d.pairs.reserve(first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        d.pairs.push_back({first[i], second ? (*second)[i] : RealOne});
    return d;
}

// The fifteen STAT1 results of one data set, in word order.
TErrorCode Stat1Set(const std::vector<TBcdReal> &values, const std::vector<TBcdReal> *frequencies, int mode,
                    TBcdReal *r)
{
    if (frequencies && frequencies->size() != values.size())
        return ErrInvalidInput;
    TPairs d = MakePairs(values, frequencies);
    const auto count = static_cast<std::int32_t>(d.pairs.size());
    // The routine's output order is not the word order. Its third output goes to r[0], and its
    // eighth and ninth go to r[8] and r[7]; the others follow the words.
    const TErrorCode status = OneVarStats(&d, nullptr, count, TPairs::Get, mode, &r[1], &r[2], &r[0], &r[3], &r[4],
                                          &r[5], &r[6], &r[8], &r[7], &r[9]);
    if (!RoutineSucceeded(status))
        return status;
    // The order statistics walk the values repeated by their whole
    // frequencies; more than 1E18 of them is out of bounds.
    constexpr std::int64_t kMostValues = 1'000'000'000'000'000'000;
    std::int64_t n = 0;
    for (const StatPair &p : d.pairs) {
        const std::int64_t times = frequencies ? std::max<std::int64_t>(RealToInt64(&p.second), 0) : 1;
        // Comparing with the room that is left avoids overflow in the sum. With n at 9E17, a
        // frequency of 2E17 exceeds the remaining 1E17 and is refused.
        if (times > kMostValues - n)
            return ErrOutOfBounds;
        n += times;
    }
    // n must be the total that GetExpanded walks through, which is why both treat negative
    // frequencies as 0. The routine may reorder the pairs through Swap; d is a local copy, so the
    // caller's columns keep their order.
    const TErrorCode order = OneVarQuantiles(&d, nullptr, count, TPairs::Get, TPairs::Swap, n, TPairs::GetExpanded,
                                             &r[10], &r[11], &r[12], &r[13], &r[14]);
    // The status of the first routine is passed on when both succeed, so a successful status other
    // than plain ErrNone is not lost.
    return RoutineSucceeded(order) ? status : order;
}

// The results of one (x, y) pair of columns for a fit model, in the word
// order of its kind.
TErrorCode RegressionSet(const std::vector<TBcdReal> &x, const std::vector<TBcdReal> &y, int model, TBcdReal *r)
{
    if (x.size() != y.size())
        return ErrInvalidInput;
    TPairs d = MakePairs(x, &y);
    const auto count = static_cast<std::int32_t>(d.pairs.size());
    // This test relies on the order of the model constants: all those up to ModelInverse share one
    // routine and the six words of kRegressions[0].
    if (model <= ModelInverse)
        return RegressionFit(&d, nullptr, count, TPairs::Get, model, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5]);
    if (model == ModelLogistic) {
        TBcdReal out[3]{};
        const TErrorCode status = LogisticRegressionFit(&d, nullptr, count, TPairs::Get, out);
        // The routine gives a, k, L; the table shows L, a, b = k.
        r[0] = out[2];
        r[1] = out[0];
        r[2] = out[1];
        return status;
    }
    if (model == ModelTrigonometric) {
        // Angles are taken as radians when there is no system object to ask.
        const auto angle = static_cast<TAngleMode>(g_system ? g_system->GetAngleMode() : AngleRadians);
        return SineRegressionFit(&d, nullptr, count, TPairs::Get, TPairs::Swap, r, angle);
    }
    // The degree, from the same subtraction that selects the word list in RegrsFunction. The
    // arrays below have room for degree 4, that is five coefficients.
    const int wanted = model - 5;
    // Passed by address: the routine may return a lower degree than was asked for.
    int degree = wanted;
    TBcdReal coef[5]{}, work[5 * 6]{}, r2{};
    const TErrorCode status = PolyRegressionFit(&d, nullptr, count, TPairs::Get, coef, &degree, work, &r2);
    // Highest power first; powers a lowered fit left out are 0.
    for (int i = 0; i <= wanted; ++i)
        r[i] = wanted - i <= degree ? coef[wanted - i] : RealZero;
    // The quality value follows the coefficients. For a cubic lowered to degree 2, r holds 0,
    // coef[2], coef[1], coef[0] and then r2, matching "a b c d cd".
    r[wanted + 1] = r2;
    return status;
}

// The test or interval of one set of inputs; r receives the routine's record.
TErrorCode InferenceSet(bool test, int type, const std::vector<TBcdReal> &in, TBcdReal *r)
{
    const int wanted = test ? kTestInputs[type] : kIntervalInputs[type];
    // The calls below index v by fixed positions, so a count that is too small or too large is
    // refused before any of them is read.
    if (static_cast<int>(in.size()) != wanted)
        return ErrInvalidInput;
    const TBcdReal *v = in.data();
    if (!test) {
        switch (type) {
        case 0: return ZInt1Mean(&v[0], &v[1], &v[2], &v[3], r);
        case 1: return ZInt2Means(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], r);
        case 2: return ZInt1Prop(&v[0], &v[1], &v[2], r);
        case 3: return ZInt2Props(&v[0], &v[1], &v[2], &v[3], &v[4], r);
        case 4: return TInt1Mean(&v[0], &v[1], &v[2], &v[3], r);
        default: return TInt2Means(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], realv::IsZero(v[7]) ? 0 : 1, r);
        }
    }
    TBcdReal whole{};
    std::int32_t alternative = 0;
    const TBcdReal &last = v[wanted - 1];
    // The alternative must be a whole number: 2.5 is refused here and not converted to an integer.
    // The check on the range 1 to 3 follows the conversion.
    if (FloorReal(&last, &whole) != ErrNone || !EqualReal(&whole, &last))
        return ErrInvalidInput;
    alternative = RealToInt32(&last);
    if (alternative < 1 || alternative > 3)
        return ErrInvalidInput;
    // Users count the alternatives from 1, the routines from 0, so 1, 2, 3 become 0, 1, 2.
    const InferenceAlternative h = alternative - 1;
    switch (type) {
    case 0: return ZTest1Mean(&v[0], &v[1], &v[2], &v[3], &v[4], h, r);
    case 1: return ZTest2Means(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], h, r);
    case 2: return ZTest1Prop(&v[0], &v[1], &v[2], &v[3], h, r);
    case 3: return ZTest2Props(&v[0], &v[1], &v[2], &v[3], &v[4], h, r);
    case 4: return TTest1Mean(&v[0], &v[1], &v[2], &v[3], &v[4], h, r);
    default:
        return TTest2Means(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], realv::IsZero(v[7]) ? 0 : 1, h, r);
    }
}

// The first call notes where the data comes from and hands the data
// argument to the interpreter; the second takes its value. Null on the
// second call with *data set, else the handler's answer.
TVexaObj *EvaluateData(EvalTellerT<TSource> &teller, TVexaObj **args, TVexaObj **data)
{
    // The teller keeps this record between the two calls, so what phase 0 notes about the
    // reference is still there when the table is filled.
    TSource *source = teller.Value();
    if (!source)
        return ErrorObject(ErrInsufficientMemory);
    if (teller.Phase() == 0) {
        *source = {};
        TSheetAppData *sheet = nullptr;
        int row = 0, column = 0;
        // These values serve only as a check: outside a cell the function fails before its data is
        // evaluated.
        if (!GetCallingCell(&sheet, &row, &column))
            return ErrorObject(ErrInvalidInput);
        TVexaObj *arg = args[0];
        // The argument is still an unevaluated expression here. Only a call without arguments can
        // be a plain reference; anything else leaves source zeroed, and the headers count from 1.
        if (IsObjectOfType(arg, ObjCall) && CallArgCount(arg) == 0) {
            const auto *call = reinterpret_cast<const TCallObj *>(arg);
            const TBuiltinDesc *desc = call->desc;
            const TBuiltinDesc *resolved = nullptr;
            // A call not yet bound to a descriptor is looked up by name. The result is kept in
            // resolved, apart from desc, because only a descriptor obtained here may have to be
            // freed below.
            if (!desc && call->leading && ResolveName(teller.Context(), call->leading, &resolved, false, false))
                desc = resolved;
            if (desc && desc->handler == EvaluateReference && (desc->flags & BuiltinDynamic)) {
                source->reference = 1;
                // The parameter packs the row in the low 16 bits and the column above them:
                // 0x00030005 is row 5, column 3. A zero half is read as 1.
                source->row1 = static_cast<std::uint16_t>(std::max<std::intptr_t>(desc->parameter & 0xFFFF, 1));
                source->column1 = static_cast<std::uint16_t>(std::max<std::intptr_t>(desc->parameter >> 16, 1));
            }
            // Must come after the parameter has been read. A descriptor that was already in the
            // call belongs to the call and is left alone.
            if (resolved && (resolved->flags & BuiltinDynamic))
                FreeDescriptor(resolved);
        }
        // The phase is advanced before the interpreter is given the argument, so that the next
        // call takes the evaluated value and does not start over.
        teller.SetPhase(1);
        return teller.ClearSlot(arg);
    }
    // The value is moved out of the slot and a static zero takes its place, so the caller of this
    // function now owns it. WithData releases it.
    TVexaObj **slot = teller.TakeSlot();
    *data = *slot;
    *slot = StaticZero();
    return nullptr;
}

// The arguments after the data without the selection text, the selection
// and the calling cell; error 24 when one of them is wrong.
struct TCall {
    TSheetAppData *sheet = nullptr;
    int row = 0, column = 0;
    int rest = 0;   // arguments, the data included
    TSelection selection;
};

// The selection is a nonempty text in the last position. A single argument is always the data, and
// an empty text at the end stays counted in rest.
bool BeginTable(TVexaObj **args, int argc, const TTableKind &kind, TCall *call)
{
    call->rest = argc;
    // Without a selection text the kind's whole word list is parsed, which gives the name, the
    // labels and all results.
    std::u16string_view text = kind.words;
    if (argc > 1 && IsObjectOfType(args[argc - 1], ObjString) && StringLength(args[argc - 1]) > 0) {
        text = std::u16string_view(StringText(args[argc - 1]), static_cast<std::size_t>(StringLength(args[argc - 1])));
        --call->rest;
    }
    return GetCallingCell(&call->sheet, &call->row, &call->column) && ParseSelection(text, kind, &call->selection);
}

// The header of each data set of width columns.
std::vector<std::u16string> SetNames(const TSource &source, const TData &data, TSheetAppData &sheet, int width)
{
    std::vector<std::u16string> names;
    // Columns that do not fill a whole set get no header. With width 2, columns named A to D give
    // "A:B" and "C:D".
    const int sets = static_cast<int>(data.columns.size()) / width;
    for (int k = 0; k < sets; ++k) {
        std::u16string name = ColumnName(source, data, sheet, k * width);
        for (int j = 1; j < width; ++j) {
            name += u':';
            name += ColumnName(source, data, sheet, k * width + j);
        }
        names.push_back(name);
    }
    return names;
}

// Data from the evaluated argument, the call's checks, then the table.
template <typename Compute>
TVexaObj *FillTable(const TTableKind &kind, const TSource &source, const TData &data, const TCall &call, int width,
                    Compute compute)
{
    const int sets = static_cast<int>(data.columns.size()) / width;
    CTableWriter table(*call.sheet, call.row, call.column, kind, call.selection);
    // Checked before the first write, so a refused table leaves the sheet untouched.
    if (table.Blocked(sets))
        return ErrorObject(ErrInvalidInput);
    table.Headers(SetNames(source, data, *call.sheet, width));
    for (int k = 0; k < sets; ++k) {
        // Fresh zeros for each set, so a value that compute leaves unset does not show the number
        // of the set before.
        TBcdReal results[kMostSelected]{};
        table.Results(k, compute(k, results), results);
    }
    return table.Answer();
}

// Takes the data argument through EvaluateData, answers with
// answer(teller, value) and releases the value.
template <class TAnswer>
TVexaObj *WithData(TVexaObj **args, int argc, TAnswer answer)
{
    EvalTellerT<TSource> teller(args, argc);
    TVexaObj *value = nullptr;
    if (TVexaObj *early = EvaluateData(teller, args, &value))
        return early;
    TVexaObj *result = answer(teller, value);
    // Released after the table is filled. This works because ReadDataColumns copies the numbers,
    // so nothing in TData points into the value.
    ReleaseObject(value);
    return result;
}

} // namespace

TVexaObj *Stat1Function(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return WithData(args, argc, [&](EvalTellerT<TSource> &teller, TVexaObj *value) {
        TCall call;
        TData data;
        std::int32_t mode = 0;
        TBcdReal positive{};
        bool valid =
            BeginTable(args, teller.Count(), kStat1, &call) && call.rest <= 3 && ReadDataColumns(value, &data);
        // Without a mode, exactly two columns are read as values and their frequencies; for any
        // other number each column is a data set of its own. Two columns give one result set, five
        // give five. With an explicit mode of 1, two columns give two sets.
        if (valid && call.rest > 1)
            valid = GetIntValue(args[1], nullptr, false) && GetIntValue(args[1], &mode, false) && mode >= 1 &&
                    mode <= 4;
        else
            mode = data.columns.size() == 2 ? 2 : 1;
        if (valid && call.rest > 2)
            valid = GetRealValue(args[2], &positive) && !realv::IsZero(positive) && !realv::IsNegative(positive);
        const int width = mode >= 2 ? 2 : 1;
        // Modes 2 to 4 use the columns in pairs, so four columns make two sets and three are
        // refused.
        valid = valid && data.columns.size() % static_cast<std::size_t>(width) == 0;
        TVexaObj *answer = ErrorObject(ErrInvalidInput);
        if (valid)
            answer = FillTable(kStat1, *teller.Value(), data, call, width, [&](int k, TBcdReal *r) {
                const auto &columns = data.columns;
                return Stat1Set(columns[k * width], width == 2 ? &columns[k * width + 1] : nullptr, mode, r);
            });
        return answer;
    });
}

TVexaObj *RegrsFunction(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return WithData(args, argc, [&](EvalTellerT<TSource> &teller, TVexaObj *value) {
        TCall call;
        TData data;
        int model = ModelLinear;
        // The model decides the word list, so it is read first.
        int rest = teller.Count();
        // Must stay the same test as in BeginTable, which cannot run yet because it needs the
        // kind. Otherwise a selection text could be taken for a model.
        if (rest > 1 && IsObjectOfType(args[rest - 1], ObjString) && StringLength(args[rest - 1]) > 0)
            --rest;
        if (rest > 1)
            model = FitModelOfArgument(args[1]);
        // A negative model stands for an argument that names no fit. It maps to entry 0 only to
        // keep the index in range; the check on model below rejects it before any parsing.
        const int kind = model < 0 ? 0 : model <= ModelInverse ? 0 : model == ModelLogistic ? 1
                                                                    : model == ModelTrigonometric ? 5 : model - 5;
        const bool valid = model >= 0 && BeginTable(args, teller.Count(), kRegressions[kind], &call) &&
                           call.rest <= 2 && ReadDataColumns(value, &data);
        TVexaObj *answer = ErrorObject(ErrInvalidInput);
        if (valid) {
            // An odd column leaves no whole pair: only the headers are written.
            if (data.columns.size() % 2 != 0)
                data.columns.clear();
            // compute receives the set number, so set k reads column 2k as x and 2k + 1 as y: set
            // 1 uses the third and fourth columns.
            answer = FillTable(kRegressions[kind], *teller.Value(), data, call, 2, [&](int k, TBcdReal *r) {
                return RegressionSet(data.columns[2 * k], data.columns[2 * k + 1], model, r);
            });
        }
        return answer;
    });
}

namespace {

TVexaObj *InferenceTable(bool test, const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    // Clamped because the value indexes the kind and input count tables, which have six entries
    // each.
    const int type = std::clamp(static_cast<int>(desc->parameter), 0, 5);
    const TTableKind &kind = test ? kTests[type] : kIntervals[type];
    return WithData(args, argc, [&](EvalTellerT<TSource> &teller, TVexaObj *value) {
        TCall call;
        TData data;
        bool valid = BeginTable(args, teller.Count(), kind, &call);
        const TSource source = *teller.Value();
        // A list holds one complete set of inputs per column, so two columns of five numbers give
        // two HypZ1prop tests. Plain arguments together form a single set.
        if (valid && IsObjectOfType(value, ObjList)) {
            valid = ReadDataColumns(value, &data);
        } else if (valid) {
            data.columns.emplace_back();
            for (int i = 0; valid && i < call.rest; ++i) {
                TBcdReal x{};
                // The first number comes from value, because the data argument is evaluated apart
                // from the others. The selection text is not read as a number, since rest leaves
                // it out.
                valid = GetRealValue(i == 0 ? value : args[i], &x);
                data.columns.back().push_back(x);
            }
        }
        TVexaObj *answer = ErrorObject(ErrInvalidInput);
        if (valid && IsObjectOfType(value, ObjList)) {
            answer = FillTable(kind, source, data, call, 1, [&](int k, TBcdReal *r) {
                return InferenceSet(test, type, data.columns[static_cast<std::size_t>(k)], r);
            });
        } else if (valid) {
            // The single test of plain values has no header; its column
            // follows the labels.
            CTableWriter table(*call.sheet, call.row, call.column, kind, call.selection);
            // The same order as in FillTable: test the block, then headers, then results. A
            // blocked table leaves the prepared error as the answer.
            if (!table.Blocked(1)) {
                table.Headers({});
                TBcdReal record[kMostSelected]{};
                // A wrong number of inputs is not an error of the whole call here: InferenceSet
                // returns its status, and the labels are still written beside the error values.
                table.Results(0, InferenceSet(test, type, data.columns[0], record), record);
                answer = table.Answer();
            }
        }
        return answer;
    });
}

} // namespace

TVexaObj *HypothesisFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return InferenceTable(true, desc, args, argc);
}

TVexaObj *IntervalFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc)
{
    return InferenceTable(false, desc, args, argc);
}

} // namespace spreadsheet
