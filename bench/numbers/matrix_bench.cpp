// 50 x 50 matrix work in the calculator's decimal arithmetic: the product,
// the determinant (by elimination, and the exact path of an integer matrix),
// the inverse and the reduction of a 50-unknown system.
#include "Tamsk/numbers/complex_matrix/matrix_product.h"
#include "Tamsk/numbers/complex_matrix/matrix_solve.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

namespace {

constexpr std::uint32_t kSize = 50;

// Random elements with 12 significant digits in (-1, 1), or integers -9..9.
TVexaMatrice *RandomMatrix(std::uint32_t rows, std::uint32_t columns, bool integers, unsigned seed)
{
    // The seed alone decides the sequence, so a run can be repeated on the same elements; the
    // callers pass different seeds to get different matrices.
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> real(-1.0, 1.0);
    std::uniform_int_distribution<int> whole(-9, 9);
    TVexaMatrice *m = NewMatrix(2, rows, columns, MatrixFillNone, false);
    // Elements are addressed by one running index over the whole matrix: 50 x 51 gives indexes 0
    // to 2,549.
    for (std::uint32_t i = 0; i < rows * columns; ++i) {
        TBcdReal x = RealZero;
        if (integers)
            IntToReal(whole(rng), &x);
        else
            DoubleToReal(real(rng), &x);
        SetRealMatrixItem(m, i, &x);
    }
    return m;
}

void BM_Product50(benchmark::State &state)
{
    TVexaMatrice *a = RandomMatrix(kSize, kSize, false, 1), *b = RandomMatrix(kSize, kSize, false, 2);
    // The result matrix is made in its final shape before the loop and handed over by address on
    // each pass. What the pointer holds after the last pass is freed below.
    TVexaMatrice *out = NewMatrix(2, kSize, kSize, MatrixFillNone, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(MulMatrices(a, b, &out, true));
    std::free(a);
    std::free(b);
    std::free(out);
}
BENCHMARK(BM_Product50)->Unit(benchmark::kMillisecond);

void BM_Determinant50(benchmark::State &state)
{
    // Argument 0 times the real matrix and 1 the integer one; the label set after the loop tells
    // the two rows apart in the report.
    const bool integers = state.range(0) != 0;
    TVexaMatrice *m = RandomMatrix(kSize, kSize, integers, 3);
    TBcdReal det = RealZero;
    for (auto _ : state)
        benchmark::DoNotOptimize(RealDeterminant(m, &det, true));
    state.SetLabel(integers ? "integers -9..9" : "reals");
    std::free(m);
}
BENCHMARK(BM_Determinant50)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Inverse50(benchmark::State &state)
{
    TVexaMatrice *m = RandomMatrix(kSize, kSize, false, 4);
    // The inverse has the shape of its input, so the result is made 50 x 50 ahead of the timing.
    TVexaMatrice *out = NewMatrix(2, kSize, kSize, MatrixFillNone, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(InvertMatrix(m, &out, true));
    std::free(m);
    std::free(out);
}
BENCHMARK(BM_Inverse50)->Unit(benchmark::kMillisecond);

void BM_RowReduce50(benchmark::State &state)
{
    // The extra column holds the right-hand sides: 50 equations with 50 coefficients each and one
    // constant make 50 x 51. The result needs the same shape.
    TVexaMatrice *m = RandomMatrix(kSize, kSize + 1, false, 5);
    TVexaMatrice *out = NewMatrix(2, kSize, kSize + 1, MatrixFillNone, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(RowReduceSystem(m, &out, true, true));
    std::free(m);
    std::free(out);
}
BENCHMARK(BM_RowReduce50)->Unit(benchmark::kMillisecond);

} // namespace
