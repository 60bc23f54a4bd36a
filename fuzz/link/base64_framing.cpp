// Feeds the host's text decoders with the input read two ways: as UTF-16
// units (little-endian pairs) and as one character per byte. Decoders must
// fail cleanly on bad input; what they accept must encode back the same.
#include "Tamsk/native/base64_coder.h"
#include "Tamsk/native/framed_message.h"
#include "Tamsk/native/hex_coder.h"
#include "Tamsk/native/hex_line_records.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "fuzz/fuzz_checks.h"

#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

using namespace tamsk;

namespace {

using fuzz::Check;

bool SameBytes(const CByteBuffer &a, std::span<const std::uint8_t> b)
{
    return a.Length() == b.size() && (b.empty() || std::memcmp(a.Data(), b.data(), b.size()) == 0);
}

void DecodeText(const char16_t *text)
{
    CByteBuffer bytes;
    if (Base64Decode(text, bytes)) {
        CWideString again;
        CByteBuffer back;
        Check(Base64Encode(bytes.Bytes(), again));
        Check(bytes.IsEmpty() ? again.IsEmpty() : Base64Decode(again.Text(), back));
        Check(bytes.IsEmpty() || SameBytes(back, bytes.Bytes()));
    }
    if (DecodeFramed(text, bytes)) {
        CWideString again;
        CByteBuffer back;
        Check(EncodeFramed(bytes.Bytes(), again) && DecodeFramed(again.Text(), back));
        Check(SameBytes(back, bytes.Bytes()));
    }
    HexToBytes(text, bytes);
    if (HexLinesToRecords(text, bytes)) {
        CWideString lines;
        Check(RecordsToHexLines(bytes.Bytes(), lines));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::u16string units;
    TByteReader reader(data, size);
    while (reader.Has(2))
        units.push_back(static_cast<char16_t>(reader.U16LE()));
    DecodeText(units.c_str());

    std::u16string chars(data, data + size);
    DecodeText(chars.c_str());

    CWideString lines;
    std::span<const std::uint8_t> records(data, size);
    if (RecordsToHexLines(records, lines) && size >= 2) {
        // Every record was whole: the lines give them back, less a spare last byte.
        CByteBuffer back;
        Check(HexLinesToRecords(lines.Text(), back));
        Check(back.Length() <= size && size - back.Length() <= 1);
        Check(SameBytes(back, records.first(back.Length())));
    }
    return 0;
}
