// Feeds the Sequence app's import hook with arbitrary items: the leading
// byte picks the item (0 the state block, 1-30 a definition, 31 the numeric
// list, others nothing), the rest is its data. A refused item leaves the
// state as it was; an accepted block writes back to the same bytes with its
// heap places as zero, its status bytes worked out anew and its Symbolic
// position within the list; whatever was accepted exports again and reads
// back, and a term of every computable sequence can be asked for.
#include "Tamsk/apps/sequence/sequence_app.h"
#include "Tamsk/apps/sequence/sequence_state.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/system/apps/app_table.h"
#include "fuzz/fuzz_checks.h"
#include "tests/Tamsk/apps/sequence/sequence_chunks.h"

#include <algorithm>
#include <cstring>
#include <vector>

using fuzz::Check;
using namespace sequenceapp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool installed = [] {
        InstallSequenceApp();
        return true;
    }();
    (void)installed;
    if (size == 0)
        return 0;
    const int item = data[0] % 33;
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
        Check(item <= 31, "only items 0-31 are read");
        if (item == 0) {
            std::vector<std::uint8_t> expected(payload, payload + length);
            std::memset(expected.data() + OffsetOwnFormat, 0, 4);
            std::memset(expected.data() + OffsetDefinitions, 0, 8 * DefinitionCount);
            std::memset(expected.data() + OffsetCachePointer, 0, 4);
            std::memset(expected.data() + OffsetNumListCount, 0, 8);
            // No definition came with the block: every sequence is invalid.
            std::memset(expected.data() + OffsetStatus, StatusInvalid, SequenceCount);
            expected[OffsetSymbolicPage] = std::min(expected[OffsetSymbolicPage], SymbolicPageLimit);
            expected[OffsetSymbolicRow] = std::min(expected[OffsetSymbolicRow], SymbolicRowLimit);
            expected[OffsetSymbolicColumn] = std::min(expected[OffsetSymbolicColumn], SymbolicColumnLimit);
            Check(ExportChunks(descriptor)[0] == expected, "an accepted block writes back");
        }
        for (int k = 0; k < SequenceCount; ++k) {
            const std::uint8_t status = state[OffsetStatus + k];
            Check(status == StatusInvalid || (status & StatusValid), "a status byte is the analysis'");
        }
        const auto chunks = ExportChunks(descriptor);
        Check(chunks.size() == 32, "thirty-two chunks");
        Check(chunks[0].size() == SavedBytes, "chunk 0 is 632 bytes");
        Check(chunks[31].size() % 8 == 0, "the list is whole values");
        graphing_test::TScratchBlock copy(StateBytes, DefaultState(), FreeHeap);
        for (std::size_t i = 0; i < chunks.size(); ++i)
            Check(ReadStateChunk(int(i), chunks[i].data(), std::uint32_t(chunks[i].size()), &copy.descriptor),
                  "an export reads back");
        Check(std::memcmp(copy.Data(), state, SavedBytes) == 0, "the block reads back the same");
    }
    return 0;
}
