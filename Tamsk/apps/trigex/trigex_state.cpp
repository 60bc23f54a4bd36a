/*
 * Converts the explorer's state to and from its stored bytes, little-endian and in a fixed order.
 * The reader and the writer list the same fields in the same order, so a change to one needs the
 * same change in the other. Reading accepts a state only if each range check passes.
 */
#include "Tamsk/apps/trigex/trigex_state.h"

#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

namespace trigexapp {

namespace {

bool Within(std::int32_t x, std::int32_t lo, std::int32_t hi) { return x >= lo && x <= hi; }

// The target may have a frequency of 0, but the user's curve may not.
bool ValidCurve(const TTrigCurve &c, bool allowZeroFrequency)
{
    return Within(c.a, -AmplitudeLimit, AmplitudeLimit) &&
           (Within(c.b, FrequencyLeast, FrequencyMost) || (allowZeroFrequency && c.b == 0)) &&
           Within(c.c, -PhaseLimit, PhaseLimit) && Within(c.d, -AmplitudeLimit, AmplitudeLimit);
}

} // namespace

bool ReadTrigExpState(const std::uint8_t *bytes, std::size_t size, TTrigExpState *out)
{
    if (!bytes || size != StateBytes)
        return false;
    tamsk::TByteReader in(bytes, size);
    TTrigExpState s;
    for (std::int32_t *field : {&s.curve.a, &s.curve.b, &s.curve.c, &s.curve.d, &s.level, &s.test, &s.target.a,
                                &s.target.b, &s.target.c, &s.target.d, &s.step})
        *field = in.I32LE();
    for (std::uint8_t *flag : {&s.sine, &s.originMode, &s.equationMode, &s.checkRequested, &s.changed})
        *flag = in.U8();
    in.Bytes(s.spare, sizeof s.spare);
    // Of the low byte of test, only bits 0, 1 and 4 may be set (mask 0xEC), and phase 2 is
    // refused; higher bits are free as long as the number isn't negative.
    const bool valid = in.Ok() && ValidCurve(s.curve, false) && ValidCurve(s.target, true) &&
                       Within(s.level, 0, LevelCount - 1) && s.test >= 0 && (s.test & 0xEC) == 0 &&
                       s.Phase() != 2 && Within(s.step, 0, 2) && s.sine <= 1 && s.originMode <= 1 &&
                       s.equationMode <= 1 && s.checkRequested <= 1 && s.changed <= 1;
    // On failure *out keeps its former contents.
    if (valid)
        *out = s;
    return valid;
}

void WriteTrigExpState(const TTrigExpState &s, std::uint8_t out[StateBytes])
{
    tamsk::TByteWriter w(out, StateBytes);
    for (std::int32_t v : {s.curve.a, s.curve.b, s.curve.c, s.curve.d, s.level, s.test, s.target.a, s.target.b,
                           s.target.c, s.target.d, s.step})
        w.U32LE(static_cast<std::uint32_t>(v));
    for (std::uint8_t flag : {s.sine, s.originMode, s.equationMode, s.checkRequested, s.changed})
        w.U8(flag);
    // The spare bytes are written back as they were read, so a state survives a round trip
    // unchanged.
    w.Bytes(s.spare, sizeof s.spare);
}

} // namespace trigexapp
