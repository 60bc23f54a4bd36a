/*
 * Turns the explorer's state into its 40-byte block and back, one little-endian field at a time,
 * so the struct's memory layout never matters to a stored block. Both functions must walk the
 * fields in the same order, nine 32-bit integers and then four single bytes. Reading refuses a
 * block whole when one field is out of range.
 */
#include "Tamsk/apps/quadex/quadex_state.h"

#include "Tamsk/apps/linex/linex_state.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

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
    // Bits 2 to 7 of test must be clear and phase 2 does not exist, so 0x301 passes as running
    // with three tries while 0x302 fails.
    const bool valid = in.Ok() && linexapp::IsTableSlope(s.a) && within(s.h, -ShiftLimit, ShiftLimit) &&
                       within(s.v, -OffsetLimit, OffsetLimit) && within(s.level, LevelA, LevelAll) &&
                       s.test >= 0 && (s.test & 0xFC) == 0 && s.Phase() != 2 &&
                       linexapp::IsTableSlope(s.targetA) && within(s.targetH, -ShiftLimit, ShiftLimit) &&
                       within(s.targetV, -OffsetLimit, OffsetLimit) && within(s.increment, 0, 2) &&
                       s.showWrong <= 1 && s.easy <= 1 && s.graphMode <= 1 && s.changed <= 1;
    // Copied only once valid, so a refused block leaves the caller's state as it was.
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

} // namespace quadexapp
