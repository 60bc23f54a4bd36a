/*
 * Builds the command reports sent to a wireless dongle and decodes the reports that come back. A
 * builder starts from a zeroed report, appends its command byte and arguments in big-endian order,
 * and moves the cursor to the end so that the full length is sent. Most readers first move the
 * cursor past the two head bytes, so they work wherever it stood before. Names travel as UTF-16 in
 * beacons and announcements, but as counted bytes in connect records.
 */
#include "source/device/wireless/dongle_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// In a built report these are the id byte and the command byte; the body starts at index 2.
constexpr std::size_t kReportHead = 2;

// A zeroed report with its id written; the caller writes the rest.
Ref<Device_data> new_report(int report_length)
{
    // At least one byte, so the id has room; a negative length would otherwise become a huge size.
    const auto n = static_cast<std::size_t>(std::max(report_length, 1));
    auto report = make_ref<Device_data>(n);
    std::memset(report->bytes(), 0, n);
    report->serialiser() << Serialiser::big_endian << std::uint8_t{0};
    return report;
}

// The whole report is written, filler included.
Ref<Device_data> finished(Ref<Device_data> report)
{
    // Transports write the bytes before the cursor, so without this a report would be sent short,
    // ending after its last argument.
    report->serialiser().reset(report->size());
    return report;
}

std::vector<std::uint16_t> utf16_of(const std::wstring &text)
{
    std::vector<std::uint16_t> units;
    for (wchar_t wc : text) {
        const auto c = static_cast<std::uint32_t>(wc);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            // wchar_t holds a whole code point here, so one above 0xFFFF is split in two. U+1F600
            // less 0x10000 is 0xF600: the upper bits 0x3D give 0xD83D, the lower ten bits 0x200
            // give 0xDE00.
            units.push_back(static_cast<std::uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            // A value beyond 0x10FFFF becomes the replacement character; a lone surrogate value
            // passes through unchanged.
            units.push_back(c > 0xFFFF ? 0xFFFD : static_cast<std::uint16_t>(c));
        }
    }
    return units;
}

bool is_high_surrogate(std::uint16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool is_low_surrogate(std::uint16_t u) { return u >= 0xDC00 && u < 0xE000; }

Serialiser &at_body(Device_data &report)
{
    Serialiser &s = report.serialiser();
    // The byte order is set again because a report that was not built here need not have it.
    s << Serialiser::big_endian;
    s.reset(kReportHead);
    return s;
}

} // namespace

Ref<Device_data> set_channel_command(int report_length, std::uint8_t channel)
{
    Ref<Device_data> r = new_report(report_length);
    r->serialiser() << std::uint8_t{RF_CMD_SET_CHANNEL} << channel;
    return finished(std::move(r));
}

Ref<Device_data> select_peer_command(int report_length, std::uint8_t address)
{
    Ref<Device_data> r = new_report(report_length);
    r->serialiser() << std::uint8_t{RF_CMD_SELECT_PEER} << address;
    return finished(std::move(r));
}

Ref<Device_data> fw_version_command(int report_length)
{
    Ref<Device_data> r = new_report(report_length);
    r->serialiser() << std::uint8_t{RF_CMD_FW_VERSION};
    return finished(std::move(r));
}

Ref<Device_data> poll_command(int report_length, std::uint8_t address, const RF_poll_state &state)
{
    Ref<Device_data> r = new_report(report_length);
    // The address stands before the poll state here; read_poll_answer finds the same two fields
    // right at the start of the body.
    r->serialiser() << std::uint8_t{RF_CMD_POLL} << address << state.messages << state.next_index;
    return finished(std::move(r));
}

Ref<Device_data> beacon_command(int report_length, std::uint8_t next_free_address,
                                const std::wstring &network_name)
{
    Ref<Device_data> r = new_report(report_length);
    Serialiser &s = r->serialiser();
    s << std::uint8_t{RF_CMD_BEACON} << std::uint8_t{0} << next_free_address;
    std::vector<std::uint16_t> units = utf16_of(network_name);
    // The terminator is queued like any other unit, so a name that fills the report goes out
    // without one. With 64 bytes, 60 are left after the first four: 30 units, or 29 and the
    // terminator.
    units.push_back(0);
    for (std::size_t i = 0; i < units.size() && s.remaining() >= 2; ++i) {
        // A pair is written whole or not at all.
        if (is_high_surrogate(units[i]) && s.remaining() < 4)
            break;
        s << units[i];
    }
    return finished(std::move(r));
}

Ref<Device_data> join_accept_command(int report_length, const Connect &record)
{
    Ref<Device_data> r = new_report(report_length);
    Serialiser &s = r->serialiser();
    // From the second address on, the fields follow the order that read_connect reads: address,
    // vendor, product, name length, name.
    s << std::uint8_t{RF_CMD_JOIN_ACCEPT} << record.address << record.address << record.vendor_id
      << record.product_id;
    // One byte is kept for the length; the test stops the unsigned subtraction from wrapping when
    // the report is already full.
    const std::size_t room = s.remaining() > 0 ? s.remaining() - 1 : 0;
    // A longer name is cut to the room left, and to 255 because its length is sent in one byte.
    const std::size_t n = std::min({record.name.size(), room, std::size_t{255}});
    s << static_cast<std::uint8_t>(n);
    s.write(record.name.data(), n);
    return finished(std::move(r));
}

Connect read_connect(Device_data &report)
{
    Serialiser &s = at_body(report);
    Connect c;
    std::uint8_t length = 0;
    s >> c.address >> c.vendor_id >> c.product_id >> length;
    // The length byte alone delimits the name; no terminator is looked for, and 0 gives an empty
    // name.
    c.name.resize(length);
    s.read(c.name.data(), length);
    return c;
}

RF_poll_state read_poll_answer(Device_data &report)
{
    Serialiser &s = at_body(report);
    RF_poll_state state;
    s >> state.messages >> state.next_index;
    return state;
}

std::string read_fw_version(Device_data &report)
{
    std::string text;
    // Reads the bytes directly and leaves the cursor alone. The text ends at the first byte
    // outside 32 to 127, such as the zero filler, or at the end of the report.
    for (std::size_t i = kReportHead; i < report.size(); ++i) {
        const std::uint8_t b = report.bytes()[i];
        if (b < 32 || b >= 128)
            break;
        text.push_back(static_cast<char>(b));
    }
    return text;
}

std::wstring read_announced_name(Device_data &report)
{
    Serialiser &s = at_body(report);
    // One byte lies between the head and the name, which therefore starts at index 3.
    s.skip(1);
    std::vector<std::uint16_t> units;
    // Ends at a zero unit or when less than a whole unit is left, so a name without terminator is
    // accepted and an odd last byte ignored.
    while (s.remaining() >= 2) {
        std::uint16_t u;
        s >> u;
        if (u == 0)
            break;
        units.push_back(u);
    }
    std::wstring name;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint16_t u = units[i];
        if (is_high_surrogate(u) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            // Reverses the split in utf16_of: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra step of i then passes over the low half.
            const std::uint32_t c = 0x10000 + ((std::uint32_t{u} - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            name.push_back(static_cast<wchar_t>(c));
            ++i;
        } else if (is_high_surrogate(u) || is_low_surrogate(u)) {
            // Half a pair, as a cut name may leave at its end, stands for no character and is
            // replaced.
            name.push_back(L'\xFFFD');
        } else {
            name.push_back(static_cast<wchar_t>(u));
        }
    }
    return name;
}

int announcement_kind(std::uint8_t type)
{
    if (type == RF_NET_ANNOUNCEMENT)
        return 2;
    if (type == RF_NET_ANNOUNCEMENT_KIND1)
        return 1;
    // Any other report type gives 0, so the result also serves as a yes or no.
    return 0;
}
