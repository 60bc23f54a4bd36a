// The chunks the Vezuzuza Varuzede app's state exports, in order, each
// copied out (and freed when the writer asks), and a scratch block of
// defaults: shared by the state tests and the import fuzzer.
#pragma once

#include "Tamsk/apps/implicit/implicit_state.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/system/apps/app_table.h"
#include "tests/Tamsk/apps/graphing_chunks.h"

#include <cstdint>
#include <vector>

namespace implicit_test {

using graphing_test::TChunks;

inline TChunks ExportChunks(TAppDescriptor &descriptor)
{
    // The writer ends after the entries (chunk 11); 20 only bounds the loop.
    return graphing_test::CollectChunks(20, [&](std::uint32_t *length, void **data, int index) {
        return implicitapp::WriteStateChunk(length, data, index, &descriptor);
    });
}

// A block of its own with the defaults; its heap freed at the end.
struct TScratchState : graphing_test::TScratchBlock {
    explicit TScratchState(const TAppDescriptor &entry)
        : TScratchBlock(implicitapp::StateBytes, implicitapp::DefaultState(), implicitapp::FreeHeap, entry)
    {
    }
};

} // namespace implicit_test
