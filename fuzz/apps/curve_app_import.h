// The import check of the apps whose curves have a parameter of their own
// (Parametric, Polar): the leading byte picks the item (0 the state block,
// 1 .. slots a definition, then the numeric list, beyond that nothing), the
// rest is its data. A refused item leaves the state as it was; an accepted
// block writes back to the same bytes with its heap slots as zero; whatever
// was accepted exports again and reads back.
#pragma once

#include "Tamsk/apps/graphing/graphing_curve_state.h"
#include "fuzz/fuzz_checks.h"
#include "tests/Tamsk/apps/parametric/curve_app_chunks.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace fuzz {

inline void CheckCurveAppImport(const graphing::TCurveAppLayout &layout, const std::uint8_t *data, std::size_t size)
{
    using namespace graphing;
    if (size == 0)
        return;
    const int item = data[0] % (layout.ListChunk() + 2);
    const std::vector<std::uint8_t> payload(data + 1, data + size);

    curve_app_test::TScratchState state(layout);
    const std::vector<std::uint8_t> before = state.Bytes();
    const auto exportedBefore = state.Export();

    if (!state.Read(item, payload)) {
        Check(state.Bytes() == before, "a refused item leaves the block");
        Check(state.Export() == exportedBefore, "a refused item leaves the heap");
        return;
    }
    Check(item <= layout.ListChunk(), "only the block, the slots and the list are read");
    const auto chunks = state.Export();
    if (item == 0) {
        std::vector<std::uint8_t> expected = payload;
        std::memset(expected.data() + OffsetOwnFormat, 0, 4);
        std::memset(expected.data() + OffsetSlots, 0, layout.ReservedOffset() - OffsetSlots);
        std::memset(expected.data() + layout.RangeOffset() + RangeListCount, 0, 8);
        Check(chunks[0] == expected, "an accepted block writes back");
    }
    Check(chunks.size() == std::size_t(layout.ListChunk() + 1), "every chunk is written");
    Check(chunks[0].size() == layout.SavedBytes(), "chunk 0 is the saved block");
    Check(chunks.back().size() % 8 == 0, "the list is whole values");
    curve_app_test::TScratchState copy(layout);
    for (std::size_t i = 0; i < chunks.size(); ++i)
        Check(copy.Read(int(i), chunks[i]), "an export reads back");
}

} // namespace fuzz
