// The chunks the Solve app's state exports, in order, each copied out (and
// freed when the writer asks): shared by the state tests and the import
// fuzzer.
#pragma once

#include "Tamsk/apps/solve/solve_state.h"
#include "Tamsk/language/calc_file.h"
#include "Tamsk/system/app_table.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace solveapp {

inline std::vector<std::vector<std::uint8_t>> ExportChunks(TAppDescriptor &descriptor)
{
    std::vector<std::vector<std::uint8_t>> chunks;
    // The writer ends after the selection array (chunk 12); 20 only bounds the loop.
    for (int index = 0; index < 20; ++index) {
        std::uint32_t length = 0;
        void *data = nullptr;
        const int got = WriteStateChunk(&length, &data, index, &descriptor);
        if (got == ChunkEnd)
            break;
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        chunks.emplace_back(bytes, bytes + length);
        if (got == ChunkWriteAndFree)
            std::free(data);
    }
    return chunks;
}

} // namespace solveapp
