// Objects shown as nodes and typing into large trees: a 141 x 141 matrix
// and a 2,000-line program set into a tree from their objects, and one
// character typed (then taken back) in the middle of a sum of 2,000
// fractions, laid out each time as the window does.
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/event.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Prepares an object or a long expression outside the loop and then times a large tree taking it
// in or being edited. Two benchmarks hand the same object to SetFormatted again and again on one
// tree, so each pass after the first also replaces the earlier content. The third types a digit,
// deletes it and lays the tree out, which leaves the expression as it was for the next pass.
// Objects stay referenced through THeldObject for the whole run.
TEqwTreeSettings TwoDimensional()
{
    TEqwTreeSettings s = EqwEditingWindowSettings();
    s.entryMode = 0;
    return s;
}

// Takes one reference on construction and gives it back on destruction, so early returns release
// the object too. It must outlive the loop that uses the object.
struct THeldObject {
    TVexaObj *object;
    explicit THeldObject(TVexaObj *o) : object(o) { RetainObject(object); }
    ~THeldObject() { ReleaseObjectRef(object); }
};

void BM_SetFormattedMatrix141(benchmark::State &state)
{
    TVexaMatrice *m = NewMatrix(2, 141, 141, MatrixFillNone, false);
    for (std::uint32_t i = 0; m && i < MatrixItemCount(m); ++i) {
        TBcdReal x;
        // The values cycle through -10 to 10: item 0 gives -10, item 20 gives 10 and item 21 is
        // -10 again. That fills all 141 * 141 = 19,881 items with small integers of both signs.
        RealObjectValue(StaticReal(static_cast<int>(i % 21) - 10), &x);
        SetRealMatrixItem(m, i, &x);
    }
    const THeldObject matrix(AdoptMatrix(m));
    CEqw5Tree tree(TwoDimensional(), u"");
    for (auto _ : state) {
        tree.SetFormatted(matrix.object, nullptr, 0);
        benchmark::DoNotOptimize(tree.root);
    }
}

void BM_SetFormattedProgram2000(benchmark::State &state)
{
    std::u16string text;
    for (int i = 0; i < 2000; ++i) {
        const std::string line = "A:=A+" + std::to_string(i) + "/(B+1);\n";
        text.append(line.begin(), line.end());
    }
    const THeldObject program(ParseText(text.c_str(), nullptr));
    // A failed parse comes back as an error object, not as a program; without this check the loop
    // would time the display of the error.
    if (IsErrorObject(program.object)) {
        state.SkipWithError("the program does not parse");
        return;
    }
    CEqw5Tree tree(TwoDimensional(), u"");
    for (auto _ : state) {
        tree.SetFormatted(program.object, nullptr, 0);
        benchmark::DoNotOptimize(tree.root);
    }
}

void BM_TypeIntoALargeExpression(benchmark::State &state)
{
    std::u16string text;
    for (int i = 0; i < 2000; ++i) {
        // No plus before the first term: the text begins 0/(x+0)+1/(x+1)+2/(x+2).
        std::string term = i ? "+" : "";
        term += std::to_string(i);
        term += "/(x+";
        term += std::to_string(i);
        term += ")";
        text.append(term.begin(), term.end());
    }
    CEqw5Tree tree(TwoDimensional(), text.c_str());
    Cbitmap screen(320, 240);
    tree.SetViewSize(320, 240);
    tree.Layout(&screen);
    // The middle is counted in characters of the linear text. Later terms have longer numbers, so
    // this falls somewhat past the 1,000th term.
    tree.SetCursorOffset(static_cast<int>(text.size() / 2));
    TEvent typed;
    typed.type = kEventText;
    typed.text = u"7";
    TEvent backspace;
    backspace.type = kEventKey;
    backspace.key = kKeyBackspace;
    for (auto _ : state) {
        tree.TextEvent(typed, nullptr);
        tree.KeyEvent(backspace, nullptr);
        // One layout for the pair of edits, after the digit has gone again.
        tree.Layout(&screen);
        benchmark::DoNotOptimize(tree.cursor.offset);
    }
}

} // namespace

BENCHMARK(BM_SetFormattedMatrix141)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetFormattedProgram2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeIntoALargeExpression)->Unit(benchmark::kMillisecond);
