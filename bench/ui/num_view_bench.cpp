// Numeric view speed: a whole repaint of a table with four function columns
// (every visible cell computed and formatted), and sorting 999 list rows by
// the x column and by a function column.
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/ui/tables/num_view.h"

#include "bench/ui/bench_screen.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Column c at x: x x (c + 1) + 1/3, so that every cell has twelve digits.
struct TArithmeticColumns : TNumColumnSet {
    // Number of columns, taken from the bits set in the last mask: 0xF gives four. Which bits are
    // set makes no difference, as column c always stands for curve c.
    int loaded = 0;
    bool LoadFrom(const void *, char16_t, std::uint32_t mask) override
    {
        loaded = __builtin_popcount(mask);
        return true;
    }
    int ColumnCount() const override { return loaded; }
    int CurveOfColumn(int column) const override { return column; }
    bool Pairs() const override { return false; }
    void HeaderText(int column, char16_t *buffer, int room) const override
    {
        // The name takes three units with its terminator, as in F4 for column 3. A smaller buffer
        // is left untouched.
        if (room >= 3) {
            buffer[0] = u'F';
            buffer[1] = char16_t(u'1' + column);
            buffer[2] = 0;
        }
    }
    void NameText(int column, char16_t *buffer, int room) const override { HeaderText(column, buffer, room); }
    TBcdReal Evaluate(int column, const TBcdReal &x, TNumEvalContext &) override
    {
        // Column 3 at x = 2 gives 2 x 4 + 1/3 = 8.333..., with each step rounded.
        TBcdReal k{}, third{}, out{};
        IntToReal(column + 1, &k);
        DivRealRounded(&RealOne, SmallIntegerReals[13], &third);
        MulRealRounded(&x, &k, &out);
        AddRealRounded(&out, &third, &out);
        return out;
    }
};

TCompactReal Packed(std::int32_t n)
{
    TBcdReal r{};
    IntToReal(n, &r);
    return PackCompactReal(&r);
}

// A numeric view with four columns on its own screen. The view keeps to the range it is given by
// address, so range is declared before it and must outlive it.
struct TNumBench {
    TBenchScreen screen;
    TNumViewRange range{};
    Cbitmap *parent = &screen.desktop;
    std::unique_ptr<CNumView> view;
    explicit TNumBench(bool list)
    {
        // Set before the view is built, so that the columns it loads are the arithmetic ones.
        SetNumColumnSetFactory([]() -> TNumColumnSet * { return new TArithmeticColumns; });
        range.Init(4, RealUndefined);
        if (list)
            range.mode = kNumModeList;
        view = std::make_unique<CNumView>(TLayout{&parent, 0, 0, 320, 219}, &range, u"X", 0, 0);
        view->LoadColumns(4);
        DivRealRounded(&RealOne, SmallIntegerReals[13], &range.step);
    }
    ~TNumBench()
    {
        // The view is destroyed before the list values of its range are freed, and the factory is
        // cleared last.
        view.reset();
        range.FreeList();
        SetNumColumnSetFactory(nullptr);
    }
    // 999 rows in a scrambled order.
    void Scramble()
    {
        // 619 and 999 share no factor, so i * 619 % 999 takes each value from 0 to 998 once: the
        // rows run from -500 to 498 without duplicates, starting -500, 119, -261.
        range.ResizeList(999);
        for (int i = 0; i < 999; ++i)
            range.listValues[i] = Packed((i * 619) % 999 - 500);
    }
};

void BM_NumViewRepaintFourColumns(benchmark::State &state)
{
    TNumBench bench(false);
    for (auto _ : state) {
        bench.view->flags |= kFlagNeedsRepaint;
        bench.view->Paint();
    }
}
BENCHMARK(BM_NumViewRepaintFourColumns);

void BM_NumViewSortByX(benchmark::State &state)
{
    TNumBench bench(true);
    for (auto _ : state) {
        // A sort leaves the list in order, so each pass scrambles it again, outside the timing.
        state.PauseTiming();
        bench.Scramble();
        state.ResumeTiming();
        bench.view->Sort(true);
    }
}
BENCHMARK(BM_NumViewSortByX);

void BM_NumViewSortByFunction(benchmark::State &state)
{
    TNumBench bench(true);
    // Sort(false) goes by the selected column instead of x. Selecting once is enough, since
    // Scramble() only refills the range.
    bench.view->SetSelectedColumn(3);
    for (auto _ : state) {
        state.PauseTiming();
        bench.Scramble();
        state.ResumeTiming();
        bench.view->Sort(false);
    }
}
BENCHMARK(BM_NumViewSortByFunction);

} // namespace
