// The chunks a parameter app's state exports (Parametric, Polar), in order,
// each copied out (and freed when the writer asks), and a block of its own
// with the defaults: shared by the state tests and the import fuzzers.
#pragma once

#include "Tamsk/apps/graphing/graphing_curve_state.h"
#include "Tamsk/language/calc_file.h"
#include "Tamsk/system/app_table.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace curve_app_test {

using TChunks = std::vector<std::vector<std::uint8_t>>;

inline TChunks ExportChunks(const graphing::TCurveAppLayout &layout, TAppDescriptor &descriptor)
{
    TChunks chunks;
    // The writer ends after the numeric list; 40 only bounds the loop.
    for (int index = 0; index < 40; ++index) {
        std::uint32_t length = 0;
        void *data = nullptr;
        const int got = graphing::WriteCurveChunk(layout, &length, &data, index, &descriptor);
        if (got == ChunkEnd)
            break;
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        chunks.emplace_back(bytes, bytes + length);
        if (got == ChunkWriteAndFree)
            std::free(data);
    }
    return chunks;
}

// A block of its own with the defaults; its heap goes with it.
struct TScratchState {
    explicit TScratchState(const graphing::TCurveAppLayout &l) : layout(l)
    {
        descriptor.number = l.appNumber;
        descriptor.state = std::malloc(l.stateBytes);
        std::memcpy(descriptor.state, graphing::DefaultCurveBlock(l), l.stateBytes);
    }
    ~TScratchState()
    {
        graphing::FreeCurveHeap(descriptor.state);
        std::free(descriptor.state);
    }
    TScratchState(const TScratchState &) = delete;
    TScratchState &operator=(const TScratchState &) = delete;
    std::vector<std::uint8_t> Bytes() const
    {
        const auto *b = static_cast<const std::uint8_t *>(descriptor.state);
        return {b, b + layout.stateBytes};
    }
    bool Read(int index, const std::vector<std::uint8_t> &bytes)
    {
        return graphing::ReadCurveChunk(layout, index, bytes.data(), std::uint32_t(bytes.size()), &descriptor);
    }
    TChunks Export() { return ExportChunks(layout, descriptor); }

    const graphing::TCurveAppLayout &layout;
    TAppDescriptor descriptor;
};

} // namespace curve_app_test
