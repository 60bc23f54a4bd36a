#include "Tamsk/apps/solve/solve_state.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/apps/graphing/graphing_state_chunks.h"
#include "Tamsk/apps/graphing/graphing_state_head.h"
#include "Tamsk/language/calc_file.h"
#include "Tamsk/numbers/real_convert.h"
#include "Tamsk/plot/expr_def.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace solveapp {

namespace {

// What a block keeps beside itself besides the definitions: the selection
// array, and a count read from a file while its array has not come yet.
struct TSelection {
    std::vector<std::uint8_t> bytes;
    bool countPending = false;
    std::uint32_t pendingCount = 0;
};

// Never destroyed: apps may release their blocks while the program exits.
std::map<const void *, std::unique_ptr<TSelection>> &Selections()
{
    static auto *selections = new std::map<const void *, std::unique_ptr<TSelection>>;
    return *selections;
}

TSelection &SideOf(const void *state)
{
    std::unique_ptr<TSelection> &side = Selections()[state];
    if (!side)
        side = std::make_unique<TSelection>();
    return *side;
}

void SetWord(std::uint8_t *state, std::uint32_t offset, std::uint32_t value)
{
    tamsk::TByteWriter out(state + offset, 4);
    out.U32LE(value);
}

// The count word and array together; the array slot stays zero.
void InstallSelection(std::uint8_t *state, std::vector<std::uint8_t> bytes)
{
    TSelection &side = SideOf(state);
    side.bytes = std::move(bytes);
    side.countPending = false;
    SetWord(state, OffsetCount, static_cast<std::uint32_t>(side.bytes.size()));
    SetWord(state, OffsetArray, 0);
}

void DropSelection(std::uint8_t *state)
{
    InstallSelection(state, {});
}

} // namespace

TSolveData DefaultData()
{
    const functionapp::TFunctionData f = functionapp::DefaultData();
    TSolveData d;
    for (int i = 0; i < 8; ++i)
        d.head[i] = f.head[i];
    d.flags = f.flags;
    for (int i = 0; i < EquationCount; ++i)
        d.colours[i] = f.colours[i];
    d.variable[0] = u'A';
    return d;
}

bool ReadSolveData(const std::uint8_t *bytes, std::size_t size, TSolveData *out)
{
    if (!bytes || size != SavedBytes)
        return false;
    TSolveData d;
    tamsk::TByteReader in(bytes, size);
    bool valid = true;
    for (TBcdReal &r : d.head) {
        r = appframe::ReadBlockReal(in);
        valid = valid && IsValidReal(&r);
    }
    graphing::ReadHeadWords(in, d.flags, d.checked, d.ownFormat, d.colours);
    tamsk::TByteReader names(bytes + OffsetVariable, SavedBytes - OffsetVariable);
    bool ended = false;
    for (char16_t &unit : d.variable) {
        unit = ended ? char16_t(0) : static_cast<char16_t>(names.U16LE());
        ended = ended || unit == 0;
    }
    if (!ended)
        return false;
    tamsk::TByteReader tail(bytes + OffsetField, SavedBytes - OffsetField);
    d.field = tail.U8();
    d.page = tail.U8();
    d.padding = tail.U16LE();
    d.count = tail.U32LE();
    tail.SkipPointerSlot();
    d.spare = tail.U32LE();
    valid = valid && in.Ok() && names.Ok() && tail.Ok();
    valid = valid && ((d.flags >> 4) & 3) <= 2 && ((d.flags >> 6) & 3) <= 2;
    if (!valid)
        return false;
    *out = d;
    return true;
}

void WriteSolveData(const TSolveData &data, std::uint8_t out[SavedBytes])
{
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

const std::uint8_t *DefaultState()
{
    static const auto *block = [] {
        static std::uint8_t bytes[StateBytes] = {};
        WriteSolveData(DefaultData(), bytes);
        return bytes;
    }();
    return block;
}

std::vector<std::uint8_t> &SelectionOf(const void *state) { return SideOf(state).bytes; }

void SetSelection(std::uint8_t *state, std::vector<std::uint8_t> bytes) { InstallSelection(state, std::move(bytes)); }

void FreeHeap(const void *state)
{
    functionapp::FreeHeap(state);
    Selections().erase(state);
}

bool ReadStateChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor)
{
    auto *state = descriptor ? static_cast<std::uint8_t *>(descriptor->state) : nullptr;
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    if (!state || (length && !bytes))
        return false;
    if (index == 0) {
        TSolveData d;
        if (!ReadSolveData(bytes, length, &d)) {
            // Read in place from the app's file, a refused block is no
            // state: the app starts from its defaults.
            if (bytes == state) {
                FreeHeap(state);
                std::memcpy(state, DefaultState(), StateBytes);
            }
            return false;
        }
        // The cached texts, definitions, count and array are the heap's.
        d.ownFormat = 0;
        d.count = 0;
        FreeHeap(state);
        WriteSolveData(d, state);
        return true;
    }
    if (index >= 1 && index <= EquationCount)
        return graphing::ReadDefinitionChunk(functionapp::HeapOf(state).definitions[index - 1], bytes, length);
    TSelection &side = SideOf(state);
    if (index == ChunkCount && length == 4) {
        // The count waits for its array: alone it would name bytes that
        // are not there.
        tamsk::TByteReader in(bytes, length);
        side.pendingCount = in.U32LE();
        side.countPending = true;
        DropSelection(state);
        side.countPending = true;
        return true;
    }
    if (index == ChunkArray && side.countPending && length == side.pendingCount) {
        InstallSelection(state, std::vector<std::uint8_t>(bytes, bytes + length));
        return true;
    }
    side.countPending = false;
    DropSelection(state);
    return false;
}

int WriteStateChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor)
{
    const auto *state = descriptor ? static_cast<const std::uint8_t *>(descriptor->state) : nullptr;
    if (!state || index < 0 || index > ChunkArray)
        return ChunkEnd;
    const std::vector<std::uint8_t> &selection = SelectionOf(state);
    if (index == 0) {
        auto *block = static_cast<std::uint8_t *>(std::malloc(SavedBytes));
        if (!block)
            return ChunkEnd;
        TSolveData d;
        if (!ReadSolveData(state, SavedBytes, &d))
            d = DefaultData();
        d.count = static_cast<std::uint32_t>(selection.size());
        WriteSolveData(d, block);
        *data = block;
        *length = SavedBytes;
        return ChunkWriteAndFree;
    }
    if (index <= EquationCount)
        return graphing::WriteDefinitionChunk(functionapp::HeapOf(state).definitions[index - 1], length, data);
    const std::uint32_t count = static_cast<std::uint32_t>(selection.size());
    const std::uint32_t bytes = index == ChunkCount ? 4 : count;
    auto *block = static_cast<std::uint8_t *>(std::malloc(bytes ? bytes : 1));
    if (!block)
        return ChunkEnd;
    tamsk::TByteWriter out(block, bytes);
    if (index == ChunkCount)
        out.U32LE(count);
    else if (count)
        out.Bytes(selection.data(), count);
    *data = block;
    *length = bytes;
    return ChunkWriteAndFree;
}

void ResetHeap(CApp *app)
{
    if (!app)
        return;
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    functionapp::TFunctionHeap &heap = functionapp::HeapOf(state);
    for (int i = 0; i < EquationCount; ++i)
        heap.definitions[i].Clear();
    DropSelection(state);
    app->flags |= AppFlagStateChanged;
}

std::u16string StateVariable(const std::uint8_t *state)
{
    std::u16string name;
    tamsk::TByteReader in(state + OffsetVariable, 2 * VariableUnits);
    for (int i = 0; i < VariableUnits; ++i) {
        const char16_t unit = static_cast<char16_t>(in.U16LE());
        if (!in.Ok() || unit == 0)
            break;
        name.push_back(unit);
    }
    return name;
}

void SetStateVariable(std::uint8_t *state, const std::u16string &name)
{
    tamsk::TByteWriter out(state + OffsetVariable, 2 * VariableUnits);
    for (int i = 0; i < VariableUnits; ++i)
        out.U16LE(i < VariableUnits - 1 && i < static_cast<int>(name.size()) ? name[i] : char16_t(0));
}

void ClearNumericMemory(std::uint8_t *state)
{
    state[OffsetField] = 0;
    state[OffsetPage] = 0;
    DropSelection(state);
}

} // namespace solveapp
