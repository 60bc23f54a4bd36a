// The chunks the Sequence app's state exports, in order, each copied out
// (and freed when the writer asks): shared by the state tests and the
// import fuzzer.
#pragma once

#include "Tamsk/apps/sequence/sequence_state.h"
#include "Tamsk/language/calc_file.h"
#include "Tamsk/system/app_table.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace sequenceapp {

inline std::vector<std::vector<std::uint8_t>> ExportChunks(TAppDescriptor &descriptor)
{
    std::vector<std::vector<std::uint8_t>> chunks;
    // The writer ends after the numeric list (chunk 31); 40 only bounds the loop.
    for (int index = 0; index < 40; ++index) {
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

} // namespace sequenceapp
