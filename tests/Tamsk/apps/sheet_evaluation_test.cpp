// Evaluation on read: formulas follow the cells they name, cycles end in
// error 64 with the evaluation stack back where it was, row and column
// formulas cover the cells without content, ranges come out column-major,
// stores into references spread values, and random sheets agree with a
// plain recursive evaluator.
#include "tests/Tamsk/apps/sheet_test_support.h"

#include "Tamsk/apps/spreadsheet/sheet_references.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/parser/parser.h"
#include "tests/Tamsk/system/core/short_eval_limit.h"
#include "tests/support/utf16_text.h"

#include <map>
#include <optional>
#include <random>
#include <set>

namespace {

using spreadsheet::EvaluateRangeText;

std::u16string RangeText(int row1, int column1, int row2, int column2)
{
    char16_t *text = EvaluateRangeText(row1, column1, row2, column2);
    std::u16string out = text ? text : u"<null>";
    std::free(text);
    return out;
}

TEST_F(SheetTest, FormulaFollowsTheCellItNames)
{
    ASSERT_TRUE(Enter(u"5", 1, 1));
    ASSERT_TRUE(Enter(u"=A1*2", 1, 2));
    EXPECT_EQ(Value(1, 2), u"10");
    ASSERT_TRUE(Enter(u"6", 1, 1));
    EXPECT_EQ(Value(1, 2), u"12");
    EXPECT_EQ(Text(1, 2), u"=A1*2");
    EXPECT_EQ(sheet->evaluationDepth, 0);
}

TEST_F(SheetTest, LongChainsEvaluateWithoutRecursion)
{
    // Each cell one more than the cell above: every read nests one
    // evaluation deeper, on the interpreter's frames, not the machine stack.
    constexpr int kRows = 3000;
    ASSERT_TRUE(Enter(u"1", 1, 1));
    for (int row = 2; row <= kRows; ++row) {
        const std::u16string text = u"=A" + Latin1ToUtf16(std::to_string(row - 1)) + u"+1";
        ASSERT_TRUE(Enter(text.c_str(), row, 1));
    }
    sheet->ClearValueCache();
    EXPECT_EQ(Value(kRows, 1), u"3000");
    EXPECT_EQ(sheet->evaluationDepth, 0);
    // The cache holds the last values: a change clears it.
    ASSERT_TRUE(Enter(u"11", 1, 1));
    EXPECT_EQ(Value(kRows, 1), u"3010");
}

TEST_F(SheetTest, CycleGivesError64AndLeavesTheStackEmpty)
{
    ASSERT_TRUE(Enter(u"=B1", 1, 1));
    ASSERT_TRUE(Enter(u"=A1", 1, 2));
    ASSERT_TRUE(Enter(u"=A1+1", 1, 3));
    for (int column : {1, 2, 3, 1}) {
        EXPECT_EQ(Value(1, column), u"Error 64") << column;
        EXPECT_EQ(sheet->evaluationDepth, 0) << column;
    }
    // Once the cycle is broken the cells read again: nothing stale is left.
    ASSERT_TRUE(Enter(u"7", 1, 2));
    EXPECT_EQ(Value(1, 1), u"7");
    EXPECT_EQ(Value(1, 3), u"8");
    // A cell naming itself.
    ASSERT_TRUE(Enter(u"=D1+1", 1, 4));
    EXPECT_EQ(Value(1, 4), u"Error 64");
    EXPECT_EQ(sheet->evaluationDepth, 0);
}

TEST_F(SheetTest, ErrorsInsideFormulasUnwindTheStack)
{
    ASSERT_TRUE(Enter(u"=1/0", 1, 1));
    ASSERT_TRUE(Enter(u"=A1+1", 2, 1));
    ASSERT_TRUE(Enter(u"=A2+1", 3, 1));
    EXPECT_EQ(Value(3, 1).substr(0, 5), u"Error");
    EXPECT_EQ(sheet->evaluationDepth, 0);
    // A later read of the same cells is no cycle.
    ASSERT_TRUE(Enter(u"1", 1, 1));
    EXPECT_EQ(Value(3, 1), u"3");
}

// The tests of the system's time limit: a short one.
class SheetStopped : public SheetTest {
    ShortEvalLimit m_limit;
};

TEST_F(SheetStopped, LoopingFormulaEndsWithinTheBudget)
{
    ASSERT_TRUE(Enter(u"=WHILE 1 DO END", 1, 1));
    ASSERT_TRUE(Enter(u"=A1+1", 2, 1));
    EXPECT_EQ(Value(2, 1), u"Error 66");
    EXPECT_EQ(sheet->evaluationDepth, 0);
    EXPECT_EQ(Value(2, 1), u"Error 66");
}

TEST_F(SheetTest, ColumnFormulaCoversCellsWithoutContent)
{
    // Column A is named price: the name is a whole-column reference.
    TSheetCell *columnA = sheet->GetRecord(0, 1, true);
    TVexaObj *name = NewStringFromText(u"price", -1, false);
    ASSERT_TRUE(columnA->SetAttribute(name, SheetAttrName, sheet));
    ReleaseObject(name);
    for (int row = 1; row <= 6; ++row)
        ASSERT_TRUE(Enter(std::u16string(1, static_cast<char16_t>(u'0' + row)).c_str(), row, 1));
    // The column formula of C is entered with the whole column selected.
    sheet->selectionActive = 0;
    sheet->cursorRow = 0;
    sheet->cursorColumn = 3;
    ASSERT_EQ(spreadsheet::StoreCursorCellText(u"=price*2", false), SheetStoredOne);
    ASSERT_TRUE(Enter(u"100", 2, 3));
    EXPECT_EQ(Value(5, 3), u"10");
    EXPECT_EQ(Value(1, 3), u"2");
    EXPECT_EQ(Value(2, 3), u"100");
    // Row names the cell being computed; the same values through Cell.
    sheet->cursorRow = 0;
    sheet->cursorColumn = 4;
    ASSERT_EQ(spreadsheet::StoreCursorCellText(u"=Cell(Row,1)*2", false), SheetStoredOne);
    EXPECT_EQ(Value(5, 4), u"10");
    EXPECT_EQ(Value(3, 4), u"6");
    // Outside any cell evaluation Row and Col are 0.
    TVexaObj *row = ParseAndEval(u"Row+Col");
    EXPECT_EQ(Show(row), u"0");
    ReleaseObject(row);
}

TEST_F(SheetTest, ColumnFormulaWinsOverRowAndSheetFormulas)
{
    sheet->selectionActive = 0;
    const struct {
        int row, column;
        const char16_t *text;
    } formulas[] = {{0, 2, u"=1"}, {3, 0, u"=2"}, {0, 0, u"=3"}};
    for (const auto &f : formulas) {
        sheet->cursorRow = f.row;
        sheet->cursorColumn = f.column;
        ASSERT_EQ(spreadsheet::StoreCursorCellText(f.text, false), SheetStoredOne) << f.row << f.column;
    }
    EXPECT_EQ(Value(3, 2), u"1");   // column and row: the column's
    EXPECT_EQ(Value(3, 5), u"2");   // row only
    EXPECT_EQ(Value(7, 5), u"3");   // neither: the sheet's
}

TEST_F(SheetTest, RangesComeOutColumnMajor)
{
    const char16_t *values[3][2] = {{u"1", u"4"}, {u"2", u"5"}, {u"3", u"6"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            ASSERT_TRUE(Enter(values[r][c], r + 1, c + 1));
    EXPECT_EQ(RangeText(1, 1, 3, 2), u"{{1, 2, 3}, {4, 5, 6}}");
    EXPECT_EQ(RangeText(1, 1, 3, 1), u"{1, 2, 3}");
    EXPECT_EQ(RangeText(2, 2, 2, 2), u"5");
    // Whole rows run along the used columns; a whole column down the used rows.
    EXPECT_EQ(RangeText(2, 0, 2, 0), u"{2, 5}");
    EXPECT_EQ(RangeText(1, 0, 2, 0), u"{{1, 4}, {2, 5}}");
    EXPECT_EQ(RangeText(0, 2, 0, 2), u"{4, 5, 6}");
}

TEST_F(SheetTest, RangeThroughTheNameHookInAFormula)
{
    for (int r = 1; r <= 3; ++r)
        ASSERT_TRUE(Enter(std::u16string(1, static_cast<char16_t>(u'0' + r)).c_str(), r, 1));
    // A qualified range, as a program builds it: ΣLIST(A1:A3).
    const TBuiltinDesc *sum = FindBuiltinByName(u"ΣLIST", 0);
    ASSERT_NE(sum, nullptr);
    TVexaObj *id = NewIdentifier(u"Spreadsheet.A1:A3", -1, u'.');
    TVexaObj *ref = NewFunctionNode(id, nullptr, 0);
    TVexaObj *node = NewCallNode(sum, &ref, 1);
    ASSERT_FALSE(IsErrorObject(node));
    HoldObject(node);
    TSheetCell *b1 = sheet->GetRecord(1, 2, true);
    b1->SetContent(node);
    DropObjectRef(node);
    EXPECT_EQ(Value(1, 2), u"6");
    EXPECT_EQ(Text(1, 2), u"=ΣLIST(Spreadsheet.A1:A3)");
}

TEST_F(SheetTest, FormulaTextReadsRangesThroughTheNameHook)
{
    for (int r = 1; r <= 3; ++r)
        ASSERT_TRUE(Enter(std::u16string(1, static_cast<char16_t>(u'0' + r)).c_str(), r, 1));
    // The range is one name for the parser, not A1 divided by A3 or a syntax error.
    ASSERT_TRUE(Enter(u"=ΣLIST(A1:A3)", 1, 2));
    EXPECT_EQ(Value(1, 2), u"6");
    ASSERT_TRUE(Enter(u"=A1:A2*2", 2, 2));
    EXPECT_EQ(Value(2, 2), u"{2,4}");
    // Names the sheet does not know are read as the parser always does.
    ASSERT_TRUE(Enter(u"=SIN(0)+A3", 3, 2));
    EXPECT_EQ(Value(3, 2), u"3");
}

TEST_F(SheetTest, StoresIntoReferences)
{
    auto store = [](const char16_t *valueText, int row1, int column1, int row2, int column2) {
        TVexaObj *value = ParseAndEval(valueText);
        HoldObject(value);
        TBuiltinDesc *desc = spreadsheet::NewReferenceDescriptor(u"X", 1, row1, column1, row2, column2, nullptr);
        TVexaObj *result = spreadsheet::StoreReference(desc, value, nullptr, 0);
        const bool ok = result == value;
        FreeDescriptor(desc);
        DropObjectRef(value);
        return ok;
    };
    ASSERT_TRUE(store(u"{1,2,3}", 1, 1, 3, 1));
    EXPECT_EQ(RangeText(1, 1, 3, 1), u"{1, 2, 3}");
    ASSERT_TRUE(store(u"5", 1, 2, 2, 3));
    EXPECT_EQ(RangeText(1, 2, 2, 3), u"{{5, 5}, {5, 5}}");
    // One row of two columns takes one item each.
    ASSERT_TRUE(store(u"{8,9}", 5, 1, 5, 2));
    EXPECT_EQ(RangeText(5, 1, 5, 2), u"{{8}, {9}}");
    // A formula with a relative reference is moved for the later cells.
    TVexaObj *formula = ParseText(u"A1*10", nullptr);
    HoldObject(formula);
    TBuiltinDesc *desc = spreadsheet::NewReferenceDescriptor(u"X", 1, 1, 4, 3, 4, nullptr);
    spreadsheet::StoreReference(desc, formula, nullptr, 0);
    FreeDescriptor(desc);
    DropObjectRef(formula);
    EXPECT_EQ(Text(3, 4), u"=A3*10");
    EXPECT_EQ(RangeText(1, 4, 3, 4), u"{10, 20, 30}");
}

TEST_F(SheetTest, CellVariableReadsAndWritesAttributes)
{
    ExpectValues(Eval, {
        {u"Cell(3,2,8):=2", u"2"},
        {u"Cell(3,2,8)", u"2"},
        {u"Cell(3,2,-1)", u"{0,\"\",-1,-1,-1,32768,32768,2,-1,-1,-1}"},
        {u"Cell(0,2)", u"<empty>"},
        {u"Cell(3,2,4):=12", u"0"},
        {u"Cell(1.5,2)", u"Error 24"},
        {u"Cell(3,2,1.5)", u"Error 47"},
        {u"Cell(3,2,13)", u"Error 24"},
        {u"Cell(4,4)", u"<empty>"},
        {u"Cell(4,4,3)", u"-1"},
    });
    const TSheetCell *b3 = sheet->GetRecord(3, 2, false);
    ASSERT_NE(b3, nullptr);
    EXPECT_EQ(b3->FlagField(SheetHorizontalShift), 3);
}

// --- Random sheets against a plain recursive evaluator ---

// A cell of the model: a number, a sum of other cells plus a constant, or
// nothing.
struct TModelCell {
    enum { Empty, Number, Sum } kind = Empty;
    int number = 0;
    std::vector<std::pair<int, int>> terms;
};

using TModel = std::map<std::pair<int, int>, TModelCell>;

// The value of a cell, nullopt for a cycle (or a cell that reaches one).
std::optional<long long> NaiveValue(const TModel &model, std::pair<int, int> at, std::set<std::pair<int, int>> &open)
{
    const auto found = model.find(at);
    if (found == model.end() || found->second.kind == TModelCell::Empty)
        return 0;
    const TModelCell &cell = found->second;
    if (cell.kind == TModelCell::Number)
        return cell.number;
    if (!open.insert(at).second)
        return std::nullopt;
    long long sum = cell.number;
    for (const auto &term : cell.terms) {
        const auto value = NaiveValue(model, term, open);
        if (!value) {
            open.erase(at);
            return std::nullopt;
        }
        sum += *value;
    }
    open.erase(at);
    return sum;
}

std::u16string CellName(std::pair<int, int> at)
{
    char16_t letters[4];
    spreadsheet::ColumnLetters(at.second, letters);
    return letters + Latin1ToUtf16(std::to_string(at.first));
}

TEST_F(SheetTest, RandomSheetsAgreeWithANaiveEvaluator)
{
    std::mt19937 random(20261214);
    constexpr int kRows = 7, kColumns = 6;
    for (int round = 0; round < 12; ++round) {
        sheet->ClearSheet();
        // Smaller caches in some rounds make the ring replace values.
        sheet->SetCacheCapacity(round % 3 == 0 ? 4 : SheetDefaultCacheCapacity);
        TModel model;
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kColumns; ++c) {
                TModelCell cell;
                const int pick = static_cast<int>(random() % 10);
                std::u16string text;
                if (pick < 2)
                    continue;
                if (pick < 5) {
                    cell.kind = TModelCell::Number;
                    cell.number = static_cast<int>(random() % 19) - 9;
                    text = Latin1ToUtf16(std::to_string(cell.number));
                } else {
                    cell.kind = TModelCell::Sum;
                    cell.number = static_cast<int>(random() % 5);
                    text = u"=" + Latin1ToUtf16(std::to_string(cell.number));
                    const int terms = 1 + static_cast<int>(random() % 3);
                    for (int t = 0; t < terms; ++t) {
                        // Mostly backwards, sometimes anywhere: some rounds cycle.
                        const bool anywhere = random() % 12 == 0;
                        const int tr = anywhere ? 1 + static_cast<int>(random() % kRows)
                                                : 1 + static_cast<int>(random() % r);
                        const int tc = anywhere ? 1 + static_cast<int>(random() % kColumns)
                                                : 1 + static_cast<int>(random() % kColumns);
                        if (!anywhere && tr == r && tc >= c)
                            continue;
                        cell.terms.emplace_back(tr, tc);
                        text += u"+" + CellName({tr, tc});
                    }
                }
                model[{r, c}] = cell;
                ASSERT_TRUE(Enter(text.c_str(), r, c));
            }
        // Read in a random order, twice: the second round comes from the cache.
        std::vector<std::pair<int, int>> order;
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kColumns; ++c)
                order.emplace_back(r, c);
        for (int pass = 0; pass < 2; ++pass) {
            std::shuffle(order.begin(), order.end(), random);
            for (const auto &at : order) {
                std::set<std::pair<int, int>> open;
                const auto expected = NaiveValue(model, at, open);
                std::u16string want = u"Error 64";
                if (expected)
                    want = Latin1ToUtf16(std::to_string(*expected));
                const auto found = model.find(at);
                if (found == model.end())
                    want = u"<empty>";
                EXPECT_EQ(Value(at.first, at.second), want) << "round " << round << " cell " << at.first << ","
                                                            << at.second;
                ASSERT_EQ(sheet->evaluationDepth, 0);
            }
        }
    }
}

} // namespace
