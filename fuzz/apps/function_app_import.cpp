// Feeds the Function app's import hook with arbitrary items: the leading
// byte picks the item (0 the state block, 1-10 a definition, 11 the numeric
// list, others nothing), the rest is its data. A refused item leaves the
// state as it was; an accepted block writes back to the same bytes with its
// heap slots as zero; whatever was accepted exports again and reads back.
#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/system/apps/app_table.h"
#include "fuzz/fuzz_checks.h"
#include "tests/Tamsk/apps/function/function_chunks.h"

#include <cstring>
#include <vector>

using fuzz::Check;
using namespace functionapp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int item = data[0] % 13;
    const std::uint8_t *payload = data + 1;
    const auto length = static_cast<std::uint32_t>(size - 1);

    graphing_test::TScratchBlock block(StateBytes, DefaultState(), FreeHeap);
    TAppDescriptor &descriptor = block.descriptor;
    std::uint8_t *state = block.Data();
    const std::vector<std::uint8_t> before = block.Bytes();
    const auto exportedBefore = ExportChunks(descriptor);

    const bool accepted = ReadStateChunk(item, payload, length, &descriptor);
    if (!accepted) {
        Check(std::memcmp(state, before.data(), StateBytes) == 0, "a refused item leaves the block");
        Check(ExportChunks(descriptor) == exportedBefore, "a refused item leaves the heap");
    } else {
        Check(item <= 11, "only items 0-11 are read");
        if (item == 0) {
            std::vector<std::uint8_t> expected(payload, payload + length);
            std::memset(expected.data() + OffsetOwnFormat, 0, 4);
            std::memset(expected.data() + OffsetDefinitions, 0, OffsetReserved - OffsetDefinitions);
            std::memset(expected.data() + OffsetNumListCount, 0, 8);
            Check(ExportChunks(descriptor)[0] == expected, "an accepted block writes back");
        }
        const auto chunks = ExportChunks(descriptor);
        Check(chunks.size() == 12, "twelve chunks");
        Check(chunks[0].size() == SavedBytes, "chunk 0 is 448 bytes");
        Check(chunks[11].size() % 8 == 0, "the list is whole values");
        graphing_test::TScratchBlock copy(StateBytes, DefaultState(), FreeHeap);
        for (std::size_t i = 0; i < chunks.size(); ++i)
            Check(ReadStateChunk(int(i), chunks[i].data(), std::uint32_t(chunks[i].size()), &copy.descriptor),
                  "an export reads back");
    }
    return 0;
}
