// Quantiles of each distribution over a grid of probabilities, and a linear
// fit over 100,000 points.
#include "Tamsk/numbers/statistics/distributions.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/statistics/regressions.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<TBcdReal> ProbabilityGrid()
{
    std::vector<TBcdReal> grid;
    // Reaches far into both tails as well as the middle, so a quantile routine is timed on extreme
    // and ordinary probabilities alike.
    for (double p : {1e-6, 0.001, 0.02, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99, 0.999999}) {
        TBcdReal r;
        DoubleToReal(p, &r);
        grid.push_back(r);
    }
    return grid;
}

// One iteration walks the whole grid, so the reported time covers ten evaluations, not one.
template <typename Icdf>
void RunGrid(benchmark::State &state, Icdf icdf)
{
    const std::vector<TBcdReal> grid = ProbabilityGrid();
    for (auto _ : state)
        for (const TBcdReal &p : grid) {
            TBcdReal out;
            icdf(&p, &out);
            benchmark::DoNotOptimize(out);
        }
    // Counts single evaluations: 1000 iterations over the ten probabilities make 10,000 items, and
    // the item rate is per evaluation.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grid.size()));
}

TBcdReal Real(double d)
{
    TBcdReal r;
    DoubleToReal(d, &r);
    return r;
}

void NormalIcdf(benchmark::State &s)
{
    RunGrid(s, [](const TBcdReal *p, TBcdReal *o) { return NormalIcdfReal(&RealZero, &RealOne, p, o); });
}
void StudentIcdf(benchmark::State &s)
{
    // A static can be used in the lambda without a capture, and its conversion from double happens
    // once, outside the timed loop.
    static const TBcdReal n = Real(12);
    RunGrid(s, [](const TBcdReal *p, TBcdReal *o) { return StudentIcdfReal(&n, p, o); });
}
void ChiSquareIcdf(benchmark::State &s)
{
    static const TBcdReal n = Real(7);
    RunGrid(s, [](const TBcdReal *p, TBcdReal *o) { return ChiSquareIcdfReal(&n, p, o); });
}
void FisherIcdf(benchmark::State &s)
{
    static const TBcdReal d1 = Real(5), d2 = Real(9);
    RunGrid(s, [](const TBcdReal *p, TBcdReal *o) { return FisherIcdfReal(&d1, &d2, p, o); });
}
// The binomial and Poisson quantiles belong to the CAS; their cumulative
// functions are what the library offers (the grid serves as p and as
// lambda).
void BinomialCdf(benchmark::State &s)
{
    // Trials and count stay fixed at 60 and 25 while the grid supplies p.
    static const TBcdReal n = Real(60), k = Real(25);
    RunGrid(s, [](const TBcdReal *p, TBcdReal *o) { return BinomialCdfReal(&n, p, &k, o); });
}
void PoissonCdf(benchmark::State &s)
{
    // With the grid as lambda, each mean is below 1 and the count 12 lies far above it, so the
    // results are all close to 1.
    static const TBcdReal k = Real(12);
    RunGrid(s, [](const TBcdReal *p, TBcdReal *o) { return PoissonCdfReal(p, &k, o); });
}

struct TPoints {
    std::vector<StatPair> pairs;
    // Hands out a pointer into the vector, so pairs must not grow or move while a fit is running.
    // The unnamed parameters are ignored.
    static const StatPair *Get(void *ctx, void *, std::int32_t, std::int32_t i)
    {
        return &static_cast<TPoints *>(ctx)->pairs[static_cast<std::size_t>(i)];
    }
};

void LinearFit100k(benchmark::State &state)
{
    TPoints pts;
    // The points lie on y = 3.5x - 2 plus a ripple of 0 to 0.006, so the fit is close but not
    // exact. For i = 10, x is 0.1 and y is 0.35 - 2 + 0.003 = -1.647.
    for (int i = 0; i < 100000; ++i)
        pts.pairs.push_back({Real(i * 0.01), Real(3.5 * i * 0.01 - 2 + (i % 7) * 0.001)});
    for (auto _ : state) {
        TBcdReal m, b, r;
        // The count must match the number of points built above, because Get does not check its
        // index.
        RegressionFit(&pts, nullptr, 100000, TPoints::Get, ModelLinear, &m, &b, &r, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

} // namespace

BENCHMARK(NormalIcdf);
BENCHMARK(StudentIcdf);
BENCHMARK(ChiSquareIcdf);
BENCHMARK(FisherIcdf);
BENCHMARK(BinomialCdf);
BENCHMARK(PoissonCdf);
BENCHMARK(LinearFit100k)->Unit(benchmark::kMillisecond);
