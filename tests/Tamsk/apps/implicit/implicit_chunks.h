// The chunks the Vezuzuza Varuzede app's state exports, in order, each
// copied out (and freed when the writer asks), and a scratch block of
// defaults: shared by the state tests and the import fuzzer.
#pragma once

#include "Tamsk/apps/implicit/implicit_state.h"
#include "Tamsk/language/calc_file.h"
#include "Tamsk/system/app_table.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace implicit_test {

using TChunks = std::vector<std::vector<std::uint8_t>>;

inline TChunks ExportChunks(TAppDescriptor &descriptor)
{
    TChunks chunks;
    // The writer ends after the entries (chunk 11); 20 only bounds the loop.
    for (int index = 0; index < 20; ++index) {
        std::uint32_t length = 0;
        void *data = nullptr;
        const int got = implicitapp::WriteStateChunk(&length, &data, index, &descriptor);
        if (got == ChunkEnd)
            break;
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        chunks.emplace_back(bytes, bytes + length);
        if (got == ChunkWriteAndFree)
            std::free(data);
    }
    return chunks;
}

// A block of its own with the defaults; its heap freed at the end.
struct TScratchState {
    explicit TScratchState(const TAppDescriptor &entry) : descriptor(entry)
    {
        descriptor.state = std::malloc(implicitapp::StateBytes);
        std::memcpy(descriptor.state, implicitapp::DefaultState(), implicitapp::StateBytes);
    }
    ~TScratchState()
    {
        implicitapp::FreeHeap(descriptor.state);
        std::free(descriptor.state);
    }
    TScratchState(const TScratchState &) = delete;
    TScratchState &operator=(const TScratchState &) = delete;
    std::vector<std::uint8_t> Bytes() const
    {
        const auto *b = static_cast<const std::uint8_t *>(descriptor.state);
        return {b, b + implicitapp::StateBytes};
    }
    TAppDescriptor descriptor;
};

} // namespace implicit_test
