#include "Tamsk/apps/trisolve/trisolve_state.h"

#include "Tamsk/language/calc_file.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <cstring>

namespace trisolveapp {

namespace {

TBcdReal ReadReal(tamsk::TByteReader &in)
{
    TBcdReal r{};
    r.spare = in.U16LE();
    r.type = in.U8();
    r.kind = in.I8();
    r.exponent = in.I32LE();
    r.mantissa = in.U64LE();
    return r;
}

void WriteReal(tamsk::TByteWriter &out, const TBcdReal &r)
{
    out.U16LE(r.spare);
    out.U8(r.type);
    out.U8(static_cast<std::uint8_t>(r.kind));
    out.U32LE(static_cast<std::uint32_t>(r.exponent));
    out.U64LE(r.mantissa);
}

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
    TTriangleState s;
    for (TBcdReal &field : s.fields) {
        field = ReadReal(in);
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
        WriteReal(w, field);
    w.U32LE(s.flags);
    w.U32LE(s.spare);
}

const std::uint8_t *DefaultState()
{
    static const std::uint8_t bytes[StateBytes] = {};
    return bytes;
}

bool ReadStateChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor)
{
    if (index != 0)
        return false;
    TTriangleState s;
    if (!ReadTriangleState(static_cast<const std::uint8_t *>(data), length, &s)) {
        // A damaged block is not the app's: it starts from the defaults.
        std::memcpy(descriptor->state, DefaultState(), StateBytes);
        return false;
    }
    WriteTriangleState(s, static_cast<std::uint8_t *>(descriptor->state));
    return false;
}

int WriteStateChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor)
{
    if (index != 0)
        return ChunkEnd;
    auto *block = static_cast<std::uint8_t *>(std::malloc(StateBytes));
    if (!block)
        return ChunkEnd;
    TTriangleState s;
    if (!ReadTriangleState(static_cast<const std::uint8_t *>(descriptor->state), StateBytes, &s))
        s = TTriangleState{};
    WriteTriangleState(s, block);
    *data = block;
    *length = StateBytes;
    return ChunkWriteAndFree;
}

} // namespace trisolveapp
