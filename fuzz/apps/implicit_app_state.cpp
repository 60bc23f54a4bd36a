// Feeds the Vezuzuza Varuzede app's import hook with arbitrary items: the
// leading byte picks the item (0 the state block, 1-10 a relation, 11 the
// BuildYourOwn pairs, others nothing), the rest is its data. A refused
// item leaves the state as it was; an accepted block writes back to the
// same bytes with its heap words as zero; whatever was accepted exports
// again and reads back to the same chunks.
#include "Tamsk/apps/implicit/implicit_gallery_strip.h"
#include "Tamsk/apps/implicit/implicit_num_view.h"
#include "Tamsk/apps/implicit/implicit_state.h"
#include "fuzz/fuzz_checks.h"
#include "tests/Tamsk/apps/implicit/implicit_chunks.h"

#include <cstring>
#include <vector>

using fuzz::Check;
using namespace implicitapp;
using implicit_test::ExportChunks;
using implicit_test::TScratchState;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Leading bytes 0xF0 and up: the saved view states of the gallery and
    // of the Num views; an accepted one is within range and writes back the
    // same.
    if (data[0] >= 0xF0) {
        const auto *bytes = data + 1;
        const auto length = static_cast<std::uint32_t>(size - 1);
        TGalleryViewState gallery;
        if (ReadGalleryViewState(bytes, length, &gallery)) {
            Check(gallery.entry < 28 && gallery.offset < GalleryStripPixels, "an accepted gallery state is in range");
            std::uint8_t back[GalleryViewStateRoom];
            const std::uint32_t written = WriteGalleryViewState(gallery, back);
            Check(written == length && std::memcmp(back, bytes, length) == 0, "a gallery state writes back");
        }
        if (length >= 13) {
            TImpNumExtraState extra;
            std::memcpy(&extra.row, bytes, 4);
            std::memcpy(&extra.firstColumn, bytes + 4, 4);
            std::memcpy(&extra.columnCount, bytes + 8, 4);
            const auto kind = static_cast<TNumTableKind>(bytes[12] % 6);
            const int columns = 1 + bytes[12] / 6 % 20;
            if (CheckImpNumExtraState(extra, kind, columns))
                Check(extra.columnCount >= 1 && extra.columnCount <= 4 && extra.firstColumn < std::uint32_t(columns),
                      "accepted Num view words fit the grid");
        }
        return 0;
    }
    const int item = data[0] % 13;
    const std::vector<std::uint8_t> payload(data + 1, data + size);
    const auto length = static_cast<std::uint32_t>(payload.size());
    const TAppDescriptor *entry = AppTableEntry(AppVezuzuzaVaruzede);
    if (!entry)
        return 0;

    TScratchState state(*entry);
    const std::vector<std::uint8_t> before = state.Bytes();
    const auto exportedBefore = ExportChunks(state.descriptor);
    if (!ReadStateChunk(item, payload.data(), length, &state.descriptor)) {
        Check(state.Bytes() == before, "a refused item leaves the block");
        Check(ExportChunks(state.descriptor) == exportedBefore, "a refused item leaves the heap");
        return 0;
    }
    Check(item <= EntryChunk, "only items 0-11 are read");
    const auto chunks = ExportChunks(state.descriptor);
    if (item == 0) {
        std::vector<std::uint8_t> expected = payload;
        std::memset(expected.data() + OffsetScratch, 0, 4);
        std::memset(expected.data() + OffsetDefinitions, 0, OffsetNumXStart - OffsetDefinitions);
        std::memset(expected.data() + OffsetEntryCount, 0, 8);
        Check(chunks[0] == expected, "an accepted block writes back");
    }
    Check(chunks.size() == 12, "twelve chunks");
    Check(chunks[0].size() == SavedBytes, "chunk 0 is 456 bytes");
    Check(chunks[11].size() % EntryPairBytes == 0, "the entries are whole pairs");
    TScratchState copy(*entry);
    for (std::size_t i = 0; i < chunks.size(); ++i)
        Check(ReadStateChunk(int(i), chunks[i].data(), std::uint32_t(chunks[i].size()), &copy.descriptor),
              "an export reads back");
    Check(ExportChunks(copy.descriptor) == chunks, "an export reads back to the same chunks");
    return 0;
}
