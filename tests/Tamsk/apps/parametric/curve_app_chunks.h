// The chunks a parameter app's state exports (Parametric, Polar), in order,
// each copied out (and freed when the writer asks), and a block of its own
// with the defaults: shared by the state tests and the import fuzzers.
#pragma once

#include "Tamsk/apps/graphing/graphing_curve_state.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/system/apps/app_table.h"
#include "tests/Tamsk/apps/graphing_chunks.h"

#include <cstdint>
#include <vector>

namespace curve_app_test {

using graphing_test::TChunks;

inline TChunks ExportChunks(const graphing::TCurveAppLayout &layout, TAppDescriptor &descriptor)
{
    // The writer ends after the numeric list; 40 only bounds the loop.
    return graphing_test::CollectChunks(40, [&](std::uint32_t *length, void **data, int index) {
        return graphing::WriteCurveChunk(layout, length, data, index, &descriptor);
    });
}

// A block of its own with the defaults; its heap goes with it.
struct TScratchState : graphing_test::TScratchBlock {
    explicit TScratchState(const graphing::TCurveAppLayout &l)
        : TScratchBlock(l.stateBytes, graphing::DefaultCurveBlock(l), graphing::FreeCurveHeap, NumberedEntry(l)),
          layout(l)
    {
    }
    bool Read(int index, const std::vector<std::uint8_t> &bytes)
    {
        return graphing::ReadCurveChunk(layout, index, bytes.data(), std::uint32_t(bytes.size()), &descriptor);
    }
    TChunks Export() { return ExportChunks(layout, descriptor); }

    const graphing::TCurveAppLayout &layout;

private:
    static TAppDescriptor NumberedEntry(const graphing::TCurveAppLayout &l)
    {
        TAppDescriptor entry;
        entry.number = l.appNumber;
        return entry;
    }
};

} // namespace curve_app_test
