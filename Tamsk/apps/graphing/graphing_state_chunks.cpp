/*
 * Moves a graphing app's state between its data block, the heap objects kept beside that block,
 * and numbered file chunks. Both dispatchers take a TStateChunks table and route an index to the
 * block, a definition slot, or the list or app-specific chunks after them. Chunk 0 has to be read
 * before the others, because taking it drops the heap that they fill. Readers answer false for
 * refused bytes; writers hand over a malloc'd buffer, or answer ChunkEnd when there is nothing to
 * write.
 */
#include "Tamsk/apps/graphing/graphing_state_chunks.h"

#include "Tamsk/apps/graphing/graphing_state_words.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace graphing {

namespace {

// The packed value that no real gives: an empty entry of a list.
constexpr TCompactReal kEmptyEntry = 0x4000000000000000ull;

// Asks for at least one byte, so a null result means failure even for an empty chunk.
std::uint8_t *Malloc(std::uint32_t bytes) { return static_cast<std::uint8_t *>(std::malloc(bytes ? bytes : 1)); }

void FreeHeap(const TStateChunks &chunks, const void *state)
{
    if (chunks.freeHeap)
        chunks.freeHeap(state);
}

// The state is touched only after the check, so a refused block from elsewhere leaves it as it
// was. When bytes and state are the same pointer, the bad data already sits in the state and must
// be replaced.
bool ReadBlockChunk(const TStateChunks &chunks, std::uint8_t *state, const std::uint8_t *bytes, std::uint32_t length)
{
    const TStateLayout &layout = chunks.layout;
    if (!AcceptableBlock(layout, bytes, length)) {
        if (bytes == state) {
            if (chunks.resetFreesHeap)
                FreeHeap(chunks, state);
            // Copies the full stateBytes, so the part beyond the saved fields starts over as well.
            std::memcpy(state, chunks.defaults, layout.stateBytes);
        }
        return false;
    }
    FreeHeap(chunks, state);
    // Works in place too, since CopyFields builds its result in a buffer first. The two words
    // below are zeroed after it because the copy would bring their saved values back.
    CopyFields(layout, bytes, state);
    SetStateWord(state, OffsetOwnFormat, 0);
    SetStateWord(state, layout.countOffset, 0);
    if (chunks.blockRead)
        chunks.blockRead(state);
    return true;
}

std::uint32_t CountOf(const TStateChunks &chunks, const void *state)
{
    // The heap is asked rather than the block's count word; a negative list count becomes 0.
    if (chunks.range)
        return static_cast<std::uint32_t>(std::max(chunks.range(chunks, state)->listCount, 0));
    return chunks.count ? chunks.count(state) : 0;
}

int WriteBlockChunk(const TStateChunks &chunks, const std::uint8_t *state, std::uint32_t *length, void **data)
{
    const TStateLayout &layout = chunks.layout;
    std::uint8_t *block = Malloc(layout.savedBytes);
    if (!block)
        return ChunkEnd;
    // If the defaults stand in for a refused state, the count below still comes from the heap, so
    // it agrees with the list chunk written later.
    CopyFields(layout, AcceptableBlock(layout, state, layout.savedBytes) ? state : chunks.defaults, block);
    SetStateWord(block, layout.countOffset, CountOf(chunks, state));
    *data = block;
    *length = layout.savedBytes;
    return ChunkWriteAndFree;
}

} // namespace

bool ReadStateChunkOf(const TStateChunks &chunks, int index, const void *data, std::uint32_t length,
                      TAppDescriptor *descriptor)
{
    auto *state = descriptor ? static_cast<std::uint8_t *>(descriptor->state) : nullptr;
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    if (!state || (length && !bytes))
        return false;
    if (index == 0)
        return ReadBlockChunk(chunks, state, bytes, length);
    // Slots count from 0 and chunks from 1. With ten definitions, chunk 1 is slot 0, chunk 10 is
    // slot 9, and chunk 11 is the list or the app's own chunk 1.
    if (index >= 1 && index <= chunks.definitionCount) {
        bool accepted = false;
        // Without strictDefinitions, a definition that restores but is refused by its slot still
        // counts as read, and the hook below runs.
        if (!ReadDefinitionChunk(chunks.definitions(chunks, state)[index - 1], bytes, length, &accepted) ||
            (chunks.strictDefinitions && !accepted))
            return false;
        if (chunks.definitionRead)
            chunks.definitionRead(state);
        return true;
    }
    if (chunks.range)
        return index == chunks.definitionCount + 1 &&
               ReadListChunk(*chunks.range(chunks, state), bytes, length, state, chunks.layout.countOffset);
    return chunks.readOwn && chunks.readOwn(index - chunks.definitionCount, state, bytes, length);
}

int WriteStateChunkOf(const TStateChunks &chunks, std::uint32_t *length, void **data, int index,
                      TAppDescriptor *descriptor)
{
    const auto *state = descriptor ? static_cast<const std::uint8_t *>(descriptor->state) : nullptr;
    // The highest valid index: ten definitions and a range give 11. Anything above it answers
    // ChunkEnd.
    const int last = chunks.definitionCount + (chunks.range ? 1 : chunks.ownChunks);
    if (!state || index < 0 || index > last)
        return ChunkEnd;
    if (index == 0)
        return WriteBlockChunk(chunks, state, length, data);
    if (index <= chunks.definitionCount)
        return WriteDefinitionChunk(chunks.definitions(chunks, state)[index - 1], length, data);
    if (chunks.range) {
        const TNumViewRange &range = *chunks.range(chunks, state);
        // Uses the same CountOf as chunk 0, so the stored count and the length of this chunk
        // match.
        return WritePackedChunk(range.listValues, CountOf(chunks, state), length, data);
    }
    return chunks.writeOwn ? chunks.writeOwn(index - chunks.definitionCount, state, length, data) : ChunkEnd;
}

void ResetStateHeapOf(const TStateChunks &chunks, CApp *app)
{
    if (!app)
        return;
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    TExprDef *definitions = chunks.definitions(chunks, state);
    // Slots are emptied in place and the heap record itself stays, unlike the freeHeap path of a
    // block read.
    for (int i = 0; i < chunks.definitionCount; ++i)
        definitions[i].Clear();
    if (chunks.range)
        chunks.range(chunks, state)->FreeList();
    // Must follow the freeing of the list, or the block would announce entries that no longer
    // exist. The app's reset hook then sees a consistent block.
    SetStateWord(state, chunks.layout.countOffset, 0);
    if (chunks.reset)
        chunks.reset(state);
    app->flags |= AppFlagStateChanged;
}

bool ReadDefinitionChunk(TExprDef &slot, const std::uint8_t *bytes, std::uint32_t length, bool *accepted)
{
    // Restoring into a temporary keeps the slot's old definition until the new bytes have proved
    // good.
    TExprDef restored;
    if (length) {
        std::uint8_t *copy = Malloc(length);
        if (!copy)
            return false;
        std::memcpy(copy, bytes, length);
        restored.Restore(copy, length);
        if (!restored.Object())
            return false;
    }
    // Refusal by the slot is reported only through accepted; the return value speaks for the bytes
    // alone.
    bool took = true;
    if (restored.Object())
        took = slot.TrySetObject(restored.Object());
    else
        slot.Clear();
    if (accepted)
        *accepted = took;
    return true;
}

int WriteDefinitionChunk(TExprDef &slot, std::uint32_t *length, void **data)
{
    std::uint8_t *buffer = nullptr;
    std::uint32_t size = 0;
    const int got = slot.Export(&buffer, &size);
    // A failed export becomes an empty chunk, which clears the slot when read back. Any buffer
    // left by the export is freed first.
    if (got != 2 || !buffer) {
        std::free(buffer);
        buffer = Malloc(0);
        size = 0;
        if (!buffer)
            return ChunkEnd;
    }
    *data = buffer;
    *length = size;
    return ChunkWriteAndFree;
}

bool ValidPackedReals(const std::uint8_t *bytes, std::uint32_t length, std::uint32_t unit, bool emptyAllowed)
{
    // The unit may span several values: with unit 16, 24 bytes are refused although they hold
    // three whole words. Zero length passes.
    if (length % unit != 0)
        return false;
    tamsk::TByteReader in(bytes, length);
    for (std::uint32_t i = 0; i < length / PackedBytes; ++i) {
        const TCompactReal word = in.U64LE();
        if (emptyAllowed && word == kEmptyEntry)
            continue;
        TBcdReal r{};
        UnpackCompactReal(word, &r);
        // The round trip admits just one packed form per value, so a word that unpacks to a valid
        // real but packs differently is refused.
        if (!IsValidReal(&r) || PackCompactReal(&r) != word)
            return false;
    }
    return in.Ok();
}

int WritePackedChunk(const TCompactReal *values, std::uint32_t count, std::uint32_t *length, void **data)
{
    const std::uint32_t bytes = count * PackedBytes;
    std::uint8_t *block = Malloc(bytes);
    if (!block)
        return ChunkEnd;
    tamsk::TByteWriter out(block, bytes);
    for (std::uint32_t i = 0; i < count; ++i)
        out.U64LE(values[i]);
    *data = block;
    *length = bytes;
    return ChunkWriteAndFree;
}

bool ReadListChunk(TNumViewRange &range, const std::uint8_t *bytes, std::uint32_t length, std::uint8_t *state,
                   std::uint32_t countOffset)
{
    // All values are checked before the resize, so a malformed chunk leaves the old list in place.
    if (!ValidPackedReals(bytes, length, PackedBytes, true))
        return false;
    const int count = static_cast<int>(length / PackedBytes);
    if (!range.ResizeList(count))
        return false;
    tamsk::TByteReader in(bytes, length);
    for (int i = 0; i < count; ++i)
        range.listValues[i] = in.U64LE();
    // Set last, once the list really holds this many entries; 24 bytes give a count of 3.
    SetStateWord(state, countOffset, static_cast<std::uint32_t>(count));
    return true;
}

} // namespace graphing
