// The chunks the Sequence app's state exports, in order, each copied out
// (and freed when the writer asks): shared by the state tests and the
// import fuzzer.
#pragma once

#include "Tamsk/apps/sequence/sequence_state.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/system/apps/app_table.h"
#include "tests/Tamsk/apps/graphing_chunks.h"

#include <cstdint>
#include <vector>

namespace sequenceapp {

inline graphing_test::TChunks ExportChunks(TAppDescriptor &descriptor)
{
    // The writer ends after the numeric list (chunk 31); 40 only bounds the loop.
    return graphing_test::CollectChunks(40, [&](std::uint32_t *length, void **data, int index) {
        return WriteStateChunk(length, data, index, &descriptor);
    });
}

} // namespace sequenceapp
