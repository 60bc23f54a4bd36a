/*
 * Turns lines of hex text into counted binary records and back. HexLinesToRecords walks the lines
 * twice: the first pass checks and sizes them, the second writes into a buffer of exactly that
 * size, so both must stop at the same line. RecordsToHexLines reads one record after another and
 * stops at one cut short.
 */
#include "Tamsk/native/hex_line_records.h"

#include "Tamsk/native/hex_coder.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <string_view>

namespace tamsk {

namespace {

constexpr std::size_t kMaxRecordBytes = 0xFFFF;
// Bytes in front of each record: its count.
constexpr std::size_t kRecordHeader = 2;

// Calls visit with each line of text until it answers false.
template <typename TVisit>
bool ForEachLine(std::u16string_view text, TVisit &&visit)
{
    while (!text.empty()) {
        std::size_t end = text.find(u'\n');
        if (!visit(text.substr(0, end)))
            return false;
        if (end == std::u16string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return true;
}

} // namespace

bool HexLinesToRecords(const char16_t *text, CByteBuffer &out)
{
    out.Clear();
    if (!text || !*text)
        return false;
    std::u16string_view lines(text);
    std::size_t total = 0, goodLines = 0;
    bool whole = ForEachLine(lines, [&](std::u16string_view line) {
        // A carriage return counts as a digit: AB with one behind it has three characters and ends
        // the pass.
        if (line.size() % 2 != 0 || line.size() / 2 > kMaxRecordBytes)
            return false;
        total += kRecordHeader + line.size() / 2;
        ++goodLines;
        return true;
    });
    if (!out.SetLength(total))
        return false;
    TByteWriter writer(out.Data(), total);
    ForEachLine(lines, [&](std::u16string_view line) {
        // Reaches 0 at the line that failed the first pass, which keeps the writer inside the
        // sized buffer.
        if (goodLines-- == 0)
            return false;
        writer.U16BE(static_cast<std::uint16_t>(line.size() / 2));
        for (std::size_t i = 0; i < line.size(); i += 2)
            writer.U8(static_cast<std::uint8_t>(HexDigitValue(line[i]) << 4 | HexDigitValue(line[i + 1])));
        return true;
    });
    return whole && writer.Ok();
}

bool RecordsToHexLines(std::span<const std::uint8_t> records, CWideString &out)
{
    out.Clear();
    if (records.empty())
        return false;
    TByteReader reader(records);
    while (reader.Has(kRecordHeader)) {
        std::size_t count = reader.U16BE();
        bool complete = reader.Has(count);
        // For 00 03 AA the one byte present still comes out as a line before the call fails.
        std::span<const std::uint8_t> bytes = reader.Take(complete ? count : reader.Remaining());
        if (!out.AppendBytesHex(bytes.data(), bytes.size()) || !out.Append(u'\n'))
            return false;
        if (!complete)
            return false;
    }
    return true;
}

} // namespace tamsk
