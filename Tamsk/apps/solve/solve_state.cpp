/*
 * Converts the Solve app's block between bytes and TSolveData, and keeps the selection flags that
 * the block itself cannot hold. The flags live in a heap record found through the block's address,
 * while the block carries only their count; InstallSelection changes the two together. Chunk
 * reading and writing go through the table in Chunks, which puts the definitions first, then the
 * count, then the array. The count has to be read before its array.
 */
#include "Tamsk/apps/solve/solve_state.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/apps/graphing/graphing_state_chunks.h"
#include "Tamsk/apps/graphing/graphing_state_heap.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <cstring>

namespace solveapp {

namespace {

// What a block keeps beside itself besides the definitions: the selection
// array, and a count read from a file while its array has not come yet.
struct TSelection {
    // One byte per variable of the Numeric form, nonzero when it is selected.
    std::vector<std::uint8_t> bytes;
    bool countPending = false;
    // Meaningful only while countPending is set; the array must have exactly this length.
    std::uint32_t pendingCount = 0;
};

TSelection &SideOf(const void *state) { return graphing::HeapRecord<TSelection>(state); }

// The count word and array together; the array slot stays zero.
void InstallSelection(std::uint8_t *state, std::vector<std::uint8_t> bytes)
{
    // Also ends any wait for an array, because a whole selection is now in place.
    TSelection &side = SideOf(state);
    side.bytes = std::move(bytes);
    side.countPending = false;
    graphing::SetStateWord(state, OffsetCount, static_cast<std::uint32_t>(side.bytes.size()));
    graphing::SetStateWord(state, OffsetArray, 0);
}

void DropSelection(std::uint8_t *state)
{
    InstallSelection(state, {});
}

} // namespace

TSolveData DefaultData()
{
    TSolveData d;
    ReadSolveData(DefaultState(), SavedBytes, &d);
    return d;
}

// Returns false and leaves out untouched when the block is not acceptable. The name and the tail
// are read from their own offsets, so they do not depend on where the reader before them stopped.
bool ReadSolveData(const std::uint8_t *bytes, std::size_t size, TSolveData *out)
{
    if (!graphing::AcceptableBlock(Layout, bytes, size))
        return false;
    tamsk::TByteReader in(bytes, size);
    for (TBcdReal &r : out->head)
        r = appframe::ReadBlockReal(in);
    graphing::ReadHeadWords(in, out->flags, out->checked, out->ownFormat, out->colours);
    tamsk::TByteReader names(bytes + OffsetVariable, SavedBytes - OffsetVariable);
    bool ended = false;
    for (char16_t &unit : out->variable) {
        // After the first zero the rest is filled with zeros, so the units A, 0, Q are read as A,
        // 0, 0.
        unit = ended ? char16_t(0) : static_cast<char16_t>(names.U16LE());
        ended = ended || unit == 0;
    }
    tamsk::TByteReader tail(bytes + OffsetField, SavedBytes - OffsetField);
    out->field = tail.U8();
    out->page = tail.U8();
    out->padding = tail.U16LE();
    out->count = tail.U32LE();
    // The array's address has no meaning in saved data, so it is passed over here and only its
    // place is written in WriteSolveData.
    tail.SkipPointerSlot();
    out->spare = tail.U32LE();
    return true;
}

void WriteSolveData(const TSolveData &data, std::uint8_t out[SavedBytes])
{
    // Bytes that none of the writers below reaches are thus zero.
    std::memset(out, 0, SavedBytes);
    tamsk::TByteWriter w(out, SavedBytes);
    for (const TBcdReal &r : data.head)
        appframe::WriteBlockReal(w, r);
    graphing::WriteHeadWords(w, data.flags, data.checked, data.ownFormat, data.colours);
    tamsk::TByteWriter names(out + OffsetVariable, SavedBytes - OffsetVariable);
    for (char16_t unit : data.variable)
        names.U16LE(unit);
    tamsk::TByteWriter tail(out + OffsetField, SavedBytes - OffsetField);
    tail.U8(data.field);
    tail.U8(data.page);
    tail.U16LE(data.padding);
    tail.U32LE(data.count);
    tail.WritePointerSlot();
    tail.U32LE(data.spare);
}

// Built on the first call and shared from then on. It has to be complete before DefaultData or
// Chunks use it.
const std::uint8_t *DefaultState()
{
    static const auto *block = [] {
        static std::uint8_t bytes[StateBytes] = {};
        graphing::WriteDefaultHead(bytes, functionapp::DefaultFlags);
        SetStateVariable(bytes, u"A");
        return bytes;
    }();
    return block;
}

namespace {

// The chunks after the definitions: the count (1), then the array (2).
bool ReadSelection(int index, std::uint8_t *state, const std::uint8_t *bytes, std::uint32_t length)
{
    TSelection &side = SideOf(state);
    // The index counts from the end of the definitions, hence the subtraction.
    if (index == ChunkCount - EquationCount && length == 4) {
        // The count waits for its array: alone it would name bytes that
        // are not there.
        tamsk::TByteReader in(bytes, length);
        side.pendingCount = in.U32LE();
        side.countPending = true;
        DropSelection(state);
        // DropSelection has just cleared this mark through InstallSelection, so it is set again;
        // pendingCount is not affected.
        side.countPending = true;
        return true;
    }
    // After a count of 3 only an array of 3 bytes is taken. Any other length, or an array without
    // a count, falls through and leaves the selection empty.
    if (index == ChunkArray - EquationCount && side.countPending && length == side.pendingCount) {
        InstallSelection(state, std::vector<std::uint8_t>(bytes, bytes + length));
        return true;
    }
    side.countPending = false;
    DropSelection(state);
    return false;
}

// Flags 1, 0, 1 give a chunk of four bytes holding 3, then one with the three flags. The block is
// allocated with malloc and handed over, and the return value asks for it to be freed after
// writing.
int WriteSelection(int index, const std::uint8_t *state, std::uint32_t *length, void **data)
{
    const std::vector<std::uint8_t> &selection = SelectionOf(state);
    const std::uint32_t count = static_cast<std::uint32_t>(selection.size());
    const bool countChunk = index == ChunkCount - EquationCount;
    const std::uint32_t bytes = countChunk ? 4 : count;
    // One byte is requested for an empty array, so a null result can only mean that memory ran
    // out.
    auto *block = static_cast<std::uint8_t *>(std::malloc(bytes ? bytes : 1));
    if (!block)
        return ChunkEnd;
    tamsk::TByteWriter out(block, bytes);
    if (countChunk)
        out.U32LE(count);
    else if (count)
        out.Bytes(selection.data(), count);
    *data = block;
    *length = bytes;
    return ChunkWriteAndFree;
}

// The definitions are kept in the Function app's heap record.
const graphing::TStateChunks &Chunks()
{
    static const graphing::TStateChunks chunks = {
        .layout = Layout,
        .defaults = DefaultState(),
        .definitionCount = EquationCount,
        .definitions = [](const graphing::TStateChunks &,
                          const void *state) { return functionapp::HeapOf(state).definitions; },
        .freeHeap = FreeHeap,
        .count = [](const void *state) { return static_cast<std::uint32_t>(SelectionOf(state).size()); },
        .readOwn = ReadSelection,
        .writeOwn = WriteSelection,
        .ownChunks = ChunkArray - EquationCount,
        .reset = DropSelection,
        .resetFreesHeap = true,
    };
    return chunks;
}

} // namespace

// Flags may be changed in place, but a change of length must go through SetSelection, or the count
// in the block no longer fits.
std::vector<std::uint8_t> &SelectionOf(const void *state) { return SideOf(state).bytes; }

void SetSelection(std::uint8_t *state, std::vector<std::uint8_t> bytes) { InstallSelection(state, std::move(bytes)); }

void FreeHeap(const void *state)
{
    // Two records belong to a block: the definitions in the Function app's record and the
    // selection in this one.
    functionapp::FreeHeap(state);
    graphing::DropHeapRecord<TSelection>(state);
}

bool ReadStateChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor)
{
    return graphing::ReadStateChunkOf(Chunks(), index, data, length, descriptor);
}

int WriteStateChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor)
{
    return graphing::WriteStateChunkOf(Chunks(), length, data, index, descriptor);
}

void ResetHeap(CApp *app) { graphing::ResetStateHeapOf(Chunks(), app); }

std::u16string StateVariable(const std::uint8_t *state)
{
    std::u16string name;
    tamsk::TByteReader in(state + OffsetVariable, 2 * VariableUnits);
    for (int i = 0; i < VariableUnits; ++i) {
        const char16_t unit = static_cast<char16_t>(in.U16LE());
        // A name that fills all units without a zero ends at the last unit.
        if (!in.Ok() || unit == 0)
            break;
        name.push_back(unit);
    }
    return name;
}

void SetStateVariable(std::uint8_t *state, const std::u16string &name)
{
    tamsk::TByteWriter out(state + OffsetVariable, 2 * VariableUnits);
    // The last unit is always zero, so a name that is too long is cut to VariableUnits - 1, and a
    // short one is padded with zeros that wipe the old name.
    for (int i = 0; i < VariableUnits; ++i)
        out.U16LE(i < VariableUnits - 1 && i < static_cast<int>(name.size()) ? name[i] : char16_t(0));
}

// With the selection empty, the next EnterNumeric finds a length that differs from its number of
// variables and selects them all.
void ClearNumericMemory(std::uint8_t *state)
{
    state[OffsetField] = 0;
    state[OffsetPage] = 0;
    DropSelection(state);
}

} // namespace solveapp
