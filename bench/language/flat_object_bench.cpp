// Throughput of the flat byte format: flattening and reading back a list of
// about 1 MB (10,000 items: strings and reals) and a 141 x 141 real matrix.
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Nine items in ten are strings of 46 UTF-16 units, 92 bytes each, so the characters alone come to
// 9,000 x 92 = 828,000 bytes; the reals and the bytes around each item add to that.
TVexaObj *MegabyteList()
{
    TVexaObj *list = NewList(10000);
    const std::u16string text(46, u'x');
    for (int i = 0; i < 10000; ++i) {
        TBcdReal r;
        DoubleToReal(i + 0.25, &r);
        // Every tenth item is a real: i = 20 stores 20.25, while i = 21 stores a new string
        // object.
        ListReplaceItem(list, i, i % 10 ? NewStringFromText(text.c_str(), -1, false) : NewRealObject(&r, 0, true));
    }
    return list;
}

TVexaObj *Matrix141() { return AdoptMatrix(NewMatrix(2, 141, 141, MatrixFillIdentity, false)); }

void Flatten(benchmark::State &state, TVexaObj *(*make)())
{
    TVexaObj *obj = make();
    // Sized once, before the loop, so that neither measuring nor allocating the buffer is timed;
    // each pass overwrites the same bytes.
    std::vector<std::uint8_t> out(ObjectFlatSize(obj));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FlattenObject(obj, out.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
    ReleaseObject(obj);
}

void Unflatten(benchmark::State &state, TVexaObj *(*make)())
{
    TVexaObj *obj = make();
    std::vector<std::uint8_t> bytes(ObjectFlatSize(obj));
    FlattenObject(obj, bytes.data());
    ReleaseObject(obj);
    for (auto _ : state) {
        // UnflattenObject gets both variables by address, so each pass starts again from the full
        // size and the first byte.
        std::int32_t remaining = static_cast<std::int32_t>(bytes.size());
        const std::uint8_t *cursor = bytes.data();
        TVexaObj *back = UnflattenObject(&remaining, &cursor);
        benchmark::DoNotOptimize(back);
        // Each pass makes an object of its own; the time therefore includes releasing it.
        ReleaseObject(back);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK_CAPTURE(Flatten, list_1MB, MegabyteList)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Unflatten, list_1MB, MegabyteList)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Flatten, matrix_141x141, Matrix141)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Unflatten, matrix_141x141, Matrix141)->Unit(benchmark::kMicrosecond);

} // namespace
