// Feeds the Spreadsheet's app file reader with arbitrary chunk sequences
// (each a u32 little-endian length and its bytes, as the file holds them
// after its header). A sequence is refused or restores a sheet; what a
// restore keeps must save chunks that restore to a sheet saving the same
// chunks again, and nothing may leak.
#include "Tamsk/apps/spreadsheet/sheet_state_file.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "fuzz/fuzz_checks.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using fuzz::Check;

namespace {

using Chunk = std::vector<std::uint8_t>;

// Restores the chunks into a new state block; false when nothing is kept.
bool Restore(const std::vector<Chunk> &chunks, TAppDescriptor &descriptor)
{
    descriptor.state = std::malloc(spreadsheet::SheetStateBytes);
    Check(descriptor.state != nullptr);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        // The library keeps chunk 0 only at the state's exact size.
        if (i == 0 && chunks[0].size() != spreadsheet::SheetStateBytes)
            return false;
        const void *data = chunks[i].empty() ? nullptr : chunks[i].data();
        if (!spreadsheet::RestoreChunk(static_cast<int>(i), data, static_cast<std::uint32_t>(chunks[i].size()),
                                       &descriptor))
            break;
    }
    return !chunks.empty();
}

std::vector<Chunk> Save(TAppDescriptor &descriptor)
{
    std::vector<Chunk> out;
    for (int index = 0;; ++index) {
        std::uint32_t length = 0;
        void *data = nullptr;
        const int how = spreadsheet::SaveChunk(&length, &data, index, &descriptor);
        if (how <= 0)
            break;
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        out.emplace_back(bytes, bytes + length);
        if (how == ChunkWriteAndFree)
            std::free(data);
        Check(out.size() <= 5 + 3u * SheetTableLimit + 1 + SheetChartLimit, "the chunks end");
    }
    return out;
}

void Release(TAppDescriptor &descriptor)
{
    spreadsheet::DropRestoredSheet(descriptor.state);
    std::free(descriptor.state);
    descriptor.state = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<Chunk> chunks;
    tamsk::TByteReader in(data, size);
    while (in.Has(4)) {
        const std::uint32_t n = in.U32LE();
        if (!in.Has(n))
            break;
        const auto bytes = in.Take(n);
        chunks.emplace_back(bytes.begin(), bytes.end());
    }
    TAppDescriptor first;
    if (Restore(chunks, first)) {
        const std::vector<Chunk> saved = Save(first);
        Check(saved.size() >= 6 && saved[0].size() == spreadsheet::SheetStateBytes, "a sheet saves its chunks");
        TAppDescriptor second;
        Check(Restore(saved, second), "saved chunks restore");
        Check(Save(second) == saved, "a restored sheet saves the same chunks");
        Release(second);
    }
    Release(first);
    return 0;
}
