// Feeds the Solve app's import hook with a run of arbitrary items: each
// record is an item byte (0 the state block, 1-10 a definition, 11 the
// count, 12 the selection array, others nothing), a 16-bit little-endian
// length and that many bytes. After every item the block's count word is
// the size of the array it keeps (a count never stands without its array),
// a refused block leaves the state as it was, and whatever was accepted
// exports again and reads back to the same chunks.
#include "Tamsk/apps/solve/solve_state.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "fuzz/fuzz_checks.h"
#include "tests/Tamsk/apps/solve/solve_chunks.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using fuzz::Check;
using namespace solveapp;

namespace {

std::uint8_t *NewBlock(TAppDescriptor &descriptor)
{
    auto *state = static_cast<std::uint8_t *>(std::malloc(StateBytes));
    std::memcpy(state, DefaultState(), StateBytes);
    descriptor.state = state;
    return state;
}

void FreeBlock(std::uint8_t *state)
{
    FreeHeap(state);
    std::free(state);
}

std::uint32_t CountWord(const std::uint8_t *state)
{
    tamsk::TByteReader in(state + OffsetCount, 4);
    return in.U32LE();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TAppDescriptor descriptor;
    std::uint8_t *state = NewBlock(descriptor);
    tamsk::TByteReader in(data, size);
    while (in.Has(3)) {
        const int item = in.U8() % 14;
        const std::size_t length = std::min<std::size_t>(in.U16LE(), in.Remaining());
        std::vector<std::uint8_t> payload(length);
        in.Bytes(payload.data(), length);
        const std::vector<std::uint8_t> before(state, state + SavedBytes);
        const bool accepted =
            ReadStateChunk(item, payload.data(), static_cast<std::uint32_t>(length), &descriptor);
        if (item == 0 && !accepted)
            Check(std::memcmp(state, before.data(), SavedBytes) == 0, "a refused block leaves the state");
        if (item > ChunkArray)
            Check(!accepted, "only items 0-12 are read");
        Check(CountWord(state) == SelectionOf(state).size(), "the count is the array's size");
    }
    const auto chunks = ExportChunks(descriptor);
    Check(chunks.size() == 13, "thirteen chunks");
    Check(chunks[0].size() == SavedBytes, "chunk 0 is 408 bytes");
    Check(chunks[11].size() == 4, "the count is 4 bytes");
    TAppDescriptor copy;
    std::uint8_t *second = NewBlock(copy);
    for (std::size_t i = 0; i < chunks.size(); ++i)
        Check(ReadStateChunk(int(i), chunks[i].data(), std::uint32_t(chunks[i].size()), &copy),
              "an export reads back");
    Check(ExportChunks(copy) == chunks, "an export reads back to itself");
    FreeBlock(second);
    FreeBlock(state);
    return 0;
}
