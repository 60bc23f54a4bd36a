/*
 * Turns the stored block into a state and back. Both directions run through the data in one order,
 * the six reals first and then the two words, so a change to either needs the same change in the
 * other.
 */
#include "Tamsk/apps/trisolve/trisolve_state.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

namespace trisolveapp {

namespace {

bool IsFieldValue(const TBcdReal &r)
{
    return IsValidReal(&r) && (r.kind == KindUndefined || r.kind == KindPositive || r.kind == KindNegative);
}

} // namespace

bool ReadTriangleState(const std::uint8_t *bytes, std::size_t size, TTriangleState *out)
{
    if (!bytes || size != StateBytes)
        return false;
    tamsk::TByteReader in(bytes, size);
    // Filled locally first: *out is assigned only after the last check, so a refused block leaves
    // the caller's state as it was.
    TTriangleState s;
    for (TBcdReal &field : s.fields) {
        field = appframe::ReadBlockReal(in);
        if (!IsFieldValue(field))
            return false;
    }
    s.flags = in.U32LE();
    s.spare = in.U32LE();
    if (!in.Ok())
        return false;
    *out = s;
    return true;
}

void WriteTriangleState(const TTriangleState &s, std::uint8_t out[StateBytes])
{
    tamsk::TByteWriter w(out, StateBytes);
    for (const TBcdReal &field : s.fields)
        appframe::WriteBlockReal(w, field);
    w.U32LE(s.flags);
    w.U32LE(s.spare);
}

} // namespace trisolveapp
