/*
 * Converts the line explorer's state to and from its 32-byte little-endian block: seven 32-bit
 * words, two mode bytes and two spare bytes. Both directions must list the fields in the same
 * order.
 */
#include "Tamsk/apps/linex/linex_state.h"

#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>

namespace linexapp {

bool IsTableSlope(std::int32_t slope) { return std::find(Slopes, Slopes + SlopeCount, slope) != Slopes + SlopeCount; }

bool ReadLinExpState(const std::uint8_t *bytes, std::size_t size, TLinExpState *out)
{
    if (!bytes || size != StateBytes)
        return false;
    tamsk::TByteReader in(bytes, size);
    TLinExpState s;
    for (std::int32_t *field : {&s.slope, &s.intercept, &s.level, &s.test, &s.targetSlope, &s.targetIntercept,
                                &s.increment})
        *field = in.I32LE();
    s.graphMode = in.U8();
    s.changed = in.U8();
    in.Bytes(s.spare, sizeof s.spare);
    auto within = [](std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; };
    // Bits 2-7 of the test word must be clear and phase 2 does not exist. 515, a finished test
    // with two tries, passes; 2 and 4 fail.
    const bool valid = in.Ok() && IsTableSlope(s.slope) && within(s.intercept, -InterceptLimit, InterceptLimit) &&
                       within(s.level, 0, 1) && s.test >= 0 && (s.test & 0xFC) == 0 && s.Phase() != 2 &&
                       IsTableSlope(s.targetSlope) &&
                       within(s.targetIntercept, -InterceptLimit, InterceptLimit) && within(s.increment, 0, 2) &&
                       s.graphMode <= 1 && s.changed <= 1;
    // The caller's state is replaced only by a block that passed in full.
    if (valid)
        *out = s;
    return valid;
}

void WriteLinExpState(const TLinExpState &s, std::uint8_t out[StateBytes])
{
    tamsk::TByteWriter w(out, StateBytes);
    for (std::int32_t v : {s.slope, s.intercept, s.level, s.test, s.targetSlope, s.targetIntercept, s.increment})
        w.U32LE(static_cast<std::uint32_t>(v));
    w.U8(s.graphMode);
    w.U8(s.changed);
    // The spare bytes go out as they were read, so a round trip keeps them.
    w.Bytes(s.spare, sizeof s.spare);
}

} // namespace linexapp
