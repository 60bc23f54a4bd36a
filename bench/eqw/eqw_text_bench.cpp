// The equation writer on text of everyday size: a program of 2,000 lines
// with fractions, powers, roots, calls and blocks, and a 20 x 20 matrix,
// each turned into nodes and the nodes written back as linear text.
#include "Tamsk/eqw/text/eqw_linear_text.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Measures the two directions between linear text and nodes, each on a program and on a matrix.
// ToNodes parses the whole text anew in each pass and destroys the nodes at the end of it, so the
// time includes freeing them. LinearText parses once before its loop and then writes the same
// nodes out again and again. The texts are built as arguments to these two, before any timing
// starts.
std::u16string Program()
{
    static const char16_t *const kLines[] = {
        u"LOCAL a:=(X+1)/(Y-2), b:=\u221A(Z)^2;\n",
        u"IF a>b THEN RETURN 3 NTHROOT (a*b); END;\n",
        u"FOR I FROM 1 TO 10 DO A:=A+I^2/(I+1); END;\n",
        u"B:=integrate(X^2,X,0,1)+limit(1/X,X,0);\n",
        u"C:=MAX(ABS(a-b),[[1,2],[3,4]]);\n",
    };
    std::u16string text = u"EXPORT P()\nBEGIN\n";
    for (int i = 0; i < 2000; ++i)
        text += kLines[i % 5];
    return text + u"END;";
}

// Rows and columns in brackets, each cell a fraction 1/d with d a single digit.
std::u16string Matrix()
{
    std::u16string text = u"[";
    for (int r = 0; r < 20; ++r) {
        text += r ? u",[" : u"[";
        for (int c = 0; c < 20; ++c) {
            if (c)
                text.push_back(u',');
            text.append(u"1/");
            // The remainder is 0 to 8, so the digit is 1 to 9 and never zero: row 0, column 9
            // gives 1, and row 19, column 19 gives 38 % 9 = 2, so 3.
            text.push_back(static_cast<char16_t>(u'1' + (r + c) % 9));
        }
        text += u"]";
    }
    return text + u"]";
}

void ToNodes(benchmark::State &state, const std::u16string &text)
{
    for (auto _ : state) {
        std::unique_ptr<CEqw5Node> root(ParseExpressionToNodes(text.c_str(), 0));
        benchmark::DoNotOptimize(root.get());
        // A null root means the text gave no nodes; the run is then marked as failed instead of
        // reporting the speed of a failed parse.
        if (!root)
            state.SkipWithError("no nodes");
    }
    // Two bytes for each UTF-16 unit of the input.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}

void LinearText(benchmark::State &state, const std::u16string &text)
{
    std::unique_ptr<CEqw5Node> root(ParseExpressionToNodes(text.c_str(), 0));
    // Checked before the loop, so the writer below is not handed a null root.
    if (!root) {
        state.SkipWithError("no nodes");
        return;
    }
    for (auto _ : state) {
        // A new string each pass, so no pass adds to the text of the one before.
        TEqwString out;
        EqwLinearText(root.get(), out);
        benchmark::DoNotOptimize(out.chars);
    }
}

void BM_ProgramToNodes(benchmark::State &state) { ToNodes(state, Program()); }
void BM_ProgramLinearText(benchmark::State &state) { LinearText(state, Program()); }
void BM_MatrixToNodes(benchmark::State &state) { ToNodes(state, Matrix()); }
void BM_MatrixLinearText(benchmark::State &state) { LinearText(state, Matrix()); }

} // namespace

BENCHMARK(BM_ProgramToNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramLinearText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixToNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatrixLinearText)->Unit(benchmark::kMicrosecond);
