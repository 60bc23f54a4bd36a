/*
 * Packs bytes with their length and checksum into Base64 text, and unpacks such text inside the
 * caller's buffer, which holds the whole frame until its checks pass.
 */
#include "Tamsk/native/framed_message.h"

#include "Tamsk/native/base64_coder.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <numeric>
#include <vector>

namespace tamsk {

namespace {

constexpr std::size_t kMaxFrameData = 0xFFFF;
// Length in front of the data, checksum behind it.
constexpr std::size_t kFrameOverhead = 4;

} // namespace

std::uint16_t ByteSum16(std::span<const std::uint8_t> bytes)
{
    // The unsigned sum wraps at a multiple of 65536, so its low 16 bits stay right for any input
    // length.
    return static_cast<std::uint16_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

bool EncodeFramed(std::span<const std::uint8_t> data, CWideString &out)
{
    out.Clear();
    if (data.size() > kMaxFrameData)
        return false;
    std::vector<std::uint8_t> frame;
    frame.reserve(data.size() + kFrameOverhead);
    TByteWriter writer(frame);
    writer.U16BE(static_cast<std::uint16_t>(data.size()));
    writer.Bytes(data.data(), data.size());
    writer.U16BE(ByteSum16(data));
    return writer.Ok() && Base64Encode(frame, out);
}

bool DecodeFramed(const char16_t *text, CByteBuffer &out)
{
    if (!Base64Decode(text, out) || out.Length() <= kFrameOverhead)
        return false;
    TByteReader reader(out.Data(), out.Length());
    std::size_t length = reader.U16BE();
    // Data 01 02 travels as 00 02 01 02 00 03: a stored length of 2 needs 6 bytes.
    if (out.Length() != length + kFrameOverhead)
        return false;
    std::span<const std::uint8_t> data = reader.Take(length);
    if (reader.U16BE() != ByteSum16(data) || !reader.Ok())
        return false;
    // data lies inside out, behind the length field; Assign allows the overlap.
    return out.Assign(data.data(), data.size());
}

} // namespace tamsk
