#include "Tamsk/apps/quadex/quadex_state.h"

#include "Tamsk/apps/linex/linex_state.h"
#include "Tamsk/language/calc_file.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <cstring>

namespace quadexapp {

bool ReadQuadExpState(const std::uint8_t *bytes, std::size_t size, TQuadExpState *out)
{
    if (!bytes || size != StateBytes)
        return false;
    tamsk::TByteReader in(bytes, size);
    TQuadExpState s;
    for (std::int32_t *field : {&s.a, &s.h, &s.v, &s.level, &s.test, &s.targetA, &s.targetH, &s.targetV,
                                &s.increment})
        *field = in.I32LE();
    s.showWrong = in.U8();
    s.easy = in.U8();
    s.graphMode = in.U8();
    s.changed = in.U8();
    auto within = [](std::int32_t x, std::int32_t lo, std::int32_t hi) { return x >= lo && x <= hi; };
    const bool valid = in.Ok() && linexapp::IsTableSlope(s.a) && within(s.h, -ShiftLimit, ShiftLimit) &&
                       within(s.v, -OffsetLimit, OffsetLimit) && within(s.level, LevelA, LevelAll) &&
                       s.test >= 0 && (s.test & 0xFC) == 0 && s.Phase() != 2 &&
                       linexapp::IsTableSlope(s.targetA) && within(s.targetH, -ShiftLimit, ShiftLimit) &&
                       within(s.targetV, -OffsetLimit, OffsetLimit) && within(s.increment, 0, 2) &&
                       s.showWrong <= 1 && s.easy <= 1 && s.graphMode <= 1 && s.changed <= 1;
    if (valid)
        *out = s;
    return valid;
}

void WriteQuadExpState(const TQuadExpState &s, std::uint8_t out[StateBytes])
{
    tamsk::TByteWriter w(out, StateBytes);
    for (std::int32_t v : {s.a, s.h, s.v, s.level, s.test, s.targetA, s.targetH, s.targetV, s.increment})
        w.U32LE(static_cast<std::uint32_t>(v));
    w.U8(s.showWrong);
    w.U8(s.easy);
    w.U8(s.graphMode);
    w.U8(s.changed);
}

const std::uint8_t *DefaultState()
{
    static const auto *block = [] {
        static std::uint8_t bytes[StateBytes] = {};
        WriteQuadExpState(TQuadExpState{}, bytes);
        return bytes;
    }();
    return block;
}

bool ReadStateChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor)
{
    if (index != 0)
        return false;
    TQuadExpState s;
    if (!ReadQuadExpState(static_cast<const std::uint8_t *>(data), length, &s)) {
        // A block out of its ranges is not the app's: it starts from the defaults.
        std::memcpy(descriptor->state, DefaultState(), StateBytes);
        return false;
    }
    return false;
}

int WriteStateChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor)
{
    if (index != 0)
        return ChunkEnd;
    auto *block = static_cast<std::uint8_t *>(std::malloc(StateBytes));
    if (!block)
        return ChunkEnd;
    TQuadExpState s;
    if (!ReadQuadExpState(static_cast<const std::uint8_t *>(descriptor->state), StateBytes, &s))
        s = TQuadExpState{};
    WriteQuadExpState(s, block);
    *data = block;
    *length = StateBytes;
    return ChunkWriteAndFree;
}

} // namespace quadexapp
