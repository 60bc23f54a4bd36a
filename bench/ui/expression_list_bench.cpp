// Expression list speed with textbook display: laying out and painting ten
// rows whose equations come from the tree cache (hits after the first pass).
#include "Tamsk/eqw/tree/eqw_list_hooks.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/windows/ui_services.h"

#include "bench/ui/bench_screen.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// One expression for each of the list's ten rows. Expression() indexes this array with the row
// unchecked, so description.rows must not exceed 10.
const char16_t *const kExpressions[10] = {
    u"X^2+1",         u"(X+1)/(X-1)", u"\u221A(X^2+4)", u"SIN(X)/X", u"3*X^3-2*X+7",
    u"e^(-X^2/2)",    u"ABS(X-2)",    u"(X^2-1)/(X+3)", u"LN(X+1)",  u"1/(1+X^2)",
};

const char16_t *Label(int, int)
{
    return u"F\u25C7(X)=";
}
const char16_t *Expression(int row, int, int)
{
    return kExpressions[row];
}

const TEQListCell kLabel{.kind = kCellLabel, .order = 0, .text = Label};
const TEQListCell kExpression{.kind = kCellExpression, .selectable = 1, .widthShare = 100, .order = 1,
                              .getText = Expression};
const TEQListCell *const kCells[2] = {&kLabel, &kExpression};

// A ten-row list of label and expression cells on its own screen. The screen is declared first, so
// it exists before the list and is destroyed after it.
struct TTextbookList {
    TBenchScreen screen;
    // Copied before the constructor body installs the hooks and replaces homeFlags, so the
    // destructor can put back the services as they were.
    TUiServices saved = UiServices();
    TEQListDesc description;
    CEQList *list = nullptr;
    TTextbookList()
    {
        InstallEquationListHooks();
        UiServices().homeFlags = [] { return 0x4u; };
        description.rows = 10;
        // Must match the number of entries in kCells: the label, then the expression.
        description.cellsPerLine = 2;
        description.linesPerRow = 1;
        description.cells = kCells;
        list = description.CreateList(false);
    }
    ~TTextbookList()
    {
        // Deleted by hand here, while the bench's services are still in place and the screen
        // member is still alive.
        delete list;
        UiServices() = saved;
    }
};

void BM_ExpressionListTextbookLayout(benchmark::State &state)
{
    TTextbookList bench;
    for (auto _ : state)
        bench.list->Relayout();
}
BENCHMARK(BM_ExpressionListTextbookLayout);

void BM_ExpressionListTextbookPaint(benchmark::State &state)
{
    TTextbookList bench;
    for (auto _ : state)
        bench.list->Paint();
}
BENCHMARK(BM_ExpressionListTextbookPaint);

} // namespace
