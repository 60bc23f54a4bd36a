// The chunks the Solve app's state exports, in order, each copied out (and
// freed when the writer asks): shared by the state tests and the import
// fuzzer.
#pragma once

#include "Tamsk/apps/solve/solve_state.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/system/apps/app_table.h"
#include "tests/Tamsk/apps/graphing_chunks.h"

#include <cstdint>
#include <vector>

namespace solveapp {

inline graphing_test::TChunks ExportChunks(TAppDescriptor &descriptor)
{
    // The writer ends after the selection array (chunk 12); 20 only bounds the loop.
    return graphing_test::CollectChunks(20, [&](std::uint32_t *length, void **data, int index) {
        return WriteStateChunk(length, data, index, &descriptor);
    });
}

} // namespace solveapp
