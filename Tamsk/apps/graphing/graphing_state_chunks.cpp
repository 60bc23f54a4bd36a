#include "Tamsk/apps/graphing/graphing_state_chunks.h"

#include "Tamsk/apps/graphing/graphing_state_words.h"
#include "Tamsk/language/calc_file.h"
#include "Tamsk/numbers/real_convert.h"
#include "Tamsk/plot/expr_def.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <cstring>

namespace graphing {

namespace {

// The packed value that no real gives: an empty entry of a list.
constexpr TCompactReal kEmptyEntry = 0x4000000000000000ull;

std::uint8_t *Malloc(std::uint32_t bytes) { return static_cast<std::uint8_t *>(std::malloc(bytes ? bytes : 1)); }

} // namespace

bool ReadDefinitionChunk(TExprDef &slot, const std::uint8_t *bytes, std::uint32_t length, bool *accepted)
{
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
    if (length % unit != 0)
        return false;
    tamsk::TByteReader in(bytes, length);
    for (std::uint32_t i = 0; i < length / PackedBytes; ++i) {
        const TCompactReal word = in.U64LE();
        if (emptyAllowed && word == kEmptyEntry)
            continue;
        TBcdReal r{};
        UnpackCompactReal(word, &r);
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
    if (!ValidPackedReals(bytes, length, PackedBytes, true))
        return false;
    const int count = static_cast<int>(length / PackedBytes);
    if (!range.ResizeList(count))
        return false;
    tamsk::TByteReader in(bytes, length);
    for (int i = 0; i < count; ++i)
        range.listValues[i] = in.U64LE();
    SetStateWord(state, countOffset, static_cast<std::uint32_t>(count));
    return true;
}

bool ReadRangeWords(const std::uint8_t *at, std::uint32_t bytes, TNumViewRange &range, std::uint32_t *spare)
{
    tamsk::TByteReader in(at, bytes);
    range.mode = in.I32LE();
    range.firstColumn = in.I32LE();
    range.columnCount = in.I32LE();
    range.listCount = in.I32LE();
    in.SkipPointerSlot();
    range.listValues = nullptr;
    *spare = in.U32LE();
    return in.Ok();
}

void WriteRangeWords(std::uint8_t *at, std::uint32_t bytes, const TNumViewRange &range, std::uint32_t spare)
{
    tamsk::TByteWriter out(at, bytes);
    out.U32LE(static_cast<std::uint32_t>(range.mode));
    out.U32LE(static_cast<std::uint32_t>(range.firstColumn));
    out.U32LE(static_cast<std::uint32_t>(range.columnCount));
    out.U32LE(static_cast<std::uint32_t>(range.listCount));
    out.WritePointerSlot();
    out.U32LE(spare);
}

} // namespace graphing
