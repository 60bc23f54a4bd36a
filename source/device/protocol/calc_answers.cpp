/*
 * Takes whole messages received from a calculator, checks and decodes them, and hands the results
 * to the host. dispatch() reads the command and version and chooses a parser, which reads on from
 * the same Serialiser, so the position left behind matters. Objects and poll answers share
 * open_object(), which yields a view of either the message or its decompressed copy; the CRC check
 * and the data bounds then work on that view. A message that fails a check is dropped before the
 * host is given its content, in some cases with a status text.
 */
#include "Tamsk/link/link_header.h"
#include "Tamsk/toolboxes/crc16.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/protocol/calc_commands.h"
#include "source/device/protocol/calc_protocol.h"

#include <memory>
#include <vector>

namespace {

const char *const kTooBig = "Size error (too big) - message dropped";
const char *const kCrcMismatchFile = "CRC mismatch (receive file: %1) - message dropped";
const char *const kCrcMismatchPoll = "CRC mismatch (PQ answer) - message dropped";
const char *const kScreenTooBig = "Size error: %1 (too big) - message dropped";
const char *const kScreenSizeMismatch = "Size != remaining - message dropped";
const char *const kScreenCrcMismatch = "CRC mismatch (screen large) - message dropped";
const char *const kChatTooShort = "Size error (< 2) - message dropped";
const char *const kUnknownModel = "--";

// Fills in the first %1 only; a pattern without one comes back unchanged.
std::string with_argument(const char *pattern, const std::string &argument)
{
    std::string text = pattern;
    const auto at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

// Up to max_units UTF-16LE units, stopping at a zero unit.
std::u16string read_text16(Serialiser &s, std::size_t max_units)
{
    std::u16string text;
    bool ended = false;
    for (std::size_t i = 0; i < max_units; ++i) {
        std::uint8_t low, high;
        s >> low >> high;
        // A zero unit ends the text but not the reading: all max_units are consumed, so that in
        // on_calc_info() the version fields are still found after a short name.
        if (low == 0 && high == 0)
            ended = true;
        if (!ended)
            text.push_back(static_cast<char16_t>(low | high << 8));
    }
    return text;
}

// A zero-ended 8-bit text in a field of n bytes; the whole field is read.
std::string read_text8(Serialiser &s, std::size_t n)
{
    std::vector<char> field(n);
    s.read(field.data(), n);
    std::string text;
    for (char c : field) {
        if (c == 0)
            break;
        text.push_back(c);
    }
    return text;
}

// Joins the bytes by hand, so the result does not depend on the byte order set on the Serialiser:
// 78 56 34 12 gives 0x12345678.
std::uint32_t read_u32_le(Serialiser &s)
{
    std::uint8_t b[4];
    s.read(b, 4);
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
}

// An object message as it is to be read: the message itself, or its
// decompressed copy.
struct Object_view {
    std::vector<std::uint8_t> copy;
    std::unique_ptr<Serialiser> reader;
    // Points into copy or into the message itself, so the view must not outlive the message, and
    // copy must not change once this is set.
    std::uint8_t *bytes = nullptr;
    std::size_t size = 0;
    Object_name name;
};

// Steps 1-3 shared by objects and poll answers: the size check, then
// decompression where it applies, then the name. false: dropped.
bool open_object(Device_data &message, Calc_protocol_host *host, Object_view &view)
{
    Serialiser &s = message.serialiser();
    TLinkHeader header(message.bytes(), message.size());
    const std::size_t start = s.position();
    std::uint32_t data_size;
    const bool compressed = header.IsCompressed();
    if (compressed) {
        std::uint32_t length;
        s >> Serialiser::big_endian >> length;
        // The name is still compressed here, so the size has to come from the length field. The
        // subtraction is unsigned: a length of 3 wraps to 4294967295 and is caught by the limit
        // below.
        data_size = length - 4;
    } else {
        view.name = read_object_name(s);
        data_size = static_cast<std::uint32_t>(s.remaining());
    }
    if (data_size > LINK_MAX_OBJECT_DATA) {
        host->show_status(kTooBig);
        return false;
    }
    if (compressed) {
        view.copy = header.Decompress();
        // The object's own data is held to the same limit as when it came
        // uncompressed.
        if (!view.copy.empty() &&
            TLinkHeader(view.copy.data(), view.copy.size()).DataSize() > LINK_MAX_OBJECT_DATA) {
            host->show_status(kTooBig);
            return false;
        }
        if (!view.copy.empty()) {
            view.reader = std::make_unique<Serialiser>(view.copy.data(), view.copy.size());
            // Skips the command and version bytes, since read_object_name() starts at the length.
            view.reader->reset(2);
            view.name = read_object_name(*view.reader);
            view.bytes = view.copy.data();
            view.size = view.copy.size();
            return true;
        }
        // With an empty copy the message is taken as it stands: the length was already read, so
        // step back before it for read_object_name().
        s.reset(start);
        view.name = read_object_name(s);
    }
    view.bytes = message.bytes();
    view.size = message.size();
    return true;
}

// The data after the name, bounded by the bytes there are.
std::pair<const std::uint8_t *, std::size_t> object_data(const Object_view &view)
{
    TLinkHeader header(view.bytes, view.size);
    const std::size_t offset = LINK_HEADER_SIZE + header.NameLength();
    const std::size_t available = view.size > offset ? view.size - offset : 0;
    // The declared size is cut to what really follows the name: 100 declared with 60 bytes there
    // gives 60.
    return {view.bytes + offset, std::min<std::size_t>(header.DataSize(), available)};
}

} // namespace

// Writes each character in one to four bytes. A surrogate without its partner becomes U+FFFD, so
// the result is valid UTF-8 even when the wire text is not valid UTF-16.
std::string utf8_of(const std::u16string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        // A high and a low surrogate make one character, and ++i consumes the second: D83D DE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        // The value picks the number of bytes: 0xE9 takes two, C3 A9, and 0x20AC takes three, E2
        // 82 AC.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Object_name read_object_name(Serialiser &s)
{
    Object_name out;
    Link_object_record record;
    s >> Serialiser::big_endian >> out.length >> record;
    out.type = record.type;
    out.crc = record.crc;
    // The name has no terminator: every unit counts, so a name with a NUL
    // inside reaches the receiver whole, never as the shorter name before it.
    // Read whole (at most 127 units), then taken unit by unit little-endian.
    std::uint8_t bytes[256];
    // name_length counts bytes, not characters: 10 gives 5 units.
    const std::size_t units = record.name_length / 2u;
    s.read(bytes, 2 * units);
    out.name.resize(units);
    for (std::size_t i = 0; i < units; ++i)
        out.name[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return out;
}

void Calc_protocol::dispatch(const std::string &id, Device_data *message)
{
    if (!message)
        return;
    // The message is released however its handling ends.
    const Ref<Device_data> hold = Ref<Device_data>::adopt(message);
    Serialiser &s = message->serialiser();
    std::uint8_t command;
    s >> command;
    // One-byte messages carry no version, so they must leave before it is read: 220 goes to the
    // host here, while 242 goes on to a parser.
    if (command <= LAST_ONE_BYTE_COMMAND) {
        m_host->on_short_message(id, command);
        return;
    }
    std::uint8_t version;
    s >> version;
    // A newer version is dropped without a status text, before a parser can misread its fields.
    if (version > PROTOCOL_VERSION_MAX)
        return;
    switch (command) {
    case CMD_CHAT_MESSAGE: on_chat_message(id, *message); break;
    case CMD_POLL: on_poll_answer(id, *message); break;
    case CMD_OBJECT: on_object_received(id, *message, std::string()); break;
    case CMD_CALC_INFO: on_calc_info(id, *message); break;
    case CMD_SCREEN: on_screen_received(id, *message); break;
    case CMD_PROTOCOL_VERSION: on_protocol_version(id, *message); break;
    case CMD_LIST_CONTENT: m_host->on_content_list_done(id); break;
    default: break;
    }
}

void Calc_protocol::on_object_received(const std::string &id, Device_data &message,
                                       const std::string &text)
{
    Object_view view;
    if (!open_object(message, m_host, view))
        return;
    // Checked on the view, so for a compressed object it covers the decompressed bytes. The name
    // is already read by now and can be shown in the text.
    if (!TLinkHeader(view.bytes, view.size).CheckCrc()) {
        m_host->show_status(with_argument(kCrcMismatchFile, utf8_of(view.name.name)));
        return;
    }
    const auto [data, size] = object_data(view);
    // data points into the view or the message, and the view ends with this method.
    m_host->store_received_object(id == LOCAL_CALCULATOR_ID, id, view.name.type, view.name.name,
                                  data, size, text);
}

void Calc_protocol::on_poll_answer(const std::string &id, Device_data &message)
{
    Object_view view;
    if (!open_object(message, m_host, view))
        return;
    const auto [data, size] = object_data(view);
    // Must come before data[0] to data[3] are read; a shorter answer is dropped without a status
    // text.
    if (size < 4)
        return;
    const std::uint32_t answer = std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 |
                                 std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 24;
    if (!TLinkHeader(view.bytes, view.size).CheckCrc()) {
        m_host->show_status(kCrcMismatchPoll);
        return;
    }
    // The first four bytes are the answer and the rest is stored beside it: 10 bytes of data leave
    // 6, and exactly 4 leave an empty rest.
    m_host->store_poll_answer(id, data + 4, size - 4, answer);
    m_host->add_poll_result(id, answer);
}

void Calc_protocol::on_screen_received(const std::string &id, Device_data &message)
{
    Serialiser &s = message.serialiser();
    std::uint32_t length;
    std::uint16_t crc;
    s >> Serialiser::big_endian >> length >> crc;
    // The length counts the two CRC bytes as well: 1026 means an image of 1024.
    const std::uint32_t image = length - 2; // unsigned: a length below 2 wraps to huge
    if (image > LINK_MAX_SCREEN_IMAGE) {
        m_host->show_status(with_argument(kScreenTooBig, std::to_string(image)));
        return;
    }
    // The image must fill the rest of the message exactly, which keeps the CRC calculation and the
    // host within its bytes.
    if (image != s.remaining()) {
        m_host->show_status(kScreenSizeMismatch);
        return;
    }
    const std::uint8_t *bytes = message.bytes() + s.position();
    if (CalcCrc16(bytes, image) != crc) {
        m_host->show_status(kScreenCrcMismatch);
        return;
    }
    m_host->show_screen(id, bytes, image);
}

void Calc_protocol::on_protocol_version(const std::string &id, Device_data &message)
{
    const bool known = m_host->is_known_calculator(id);
    Serialiser &s = message.serialiser();
    std::uint32_t length;
    std::uint8_t offered;
    s >> Serialiser::big_endian >> length >> offered;
    // Only an offer above the recorded version is answered, so repeating a version already agreed
    // brings no further reply.
    if (!known || offered <= m_host->protocol_version(id))
        return;
    // The lower of the offer and our own maximum: an offer of 3 is answered, and recorded, as 2.
    const std::uint8_t answer = std::min<std::uint8_t>(offered, PROTOCOL_VERSION_MAX);
    // Room for the head and one answer byte; the length field of 1 counts that byte alone.
    auto reply = make_ref<Device_data>(LINK_HEAD_SIZE + 1);
    reply->serialiser() << Serialiser::big_endian
                        << Link_command_record{CMD_PROTOCOL_VERSION, PROTOCOL_VERSION_DEFAULT}
                        << std::uint32_t{1} << answer;
    post(id, std::move(reply));
    m_host->set_protocol_version(id, answer);
}

void Calc_protocol::on_chat_message(const std::string &id, Device_data &message)
{
    Serialiser &s = message.serialiser();
    std::uint32_t length;
    s >> Serialiser::big_endian >> length;
    if (s.remaining() < 2) {
        m_host->show_status(kChatTooShort);
        return;
    }
    // The text's extent comes from the bytes left, not from the length field; 5 bytes left give 2
    // units.
    const std::u16string text = read_text16(s, s.remaining() / 2);
    // Also true when the first unit is zero. This comes before the known-calculator test, so a
    // help request is passed on for an unknown id too.
    if (text.empty()) {
        m_host->toggle_help_request(id);
        return;
    }
    if (m_host->is_known_calculator(id))
        m_host->add_chat_message(id, text);
}

void Calc_protocol::on_calc_info(const std::string &id, Device_data &message)
{
    Serialiser &s = message.serialiser();
    Calc_info info;
    // The block must match exactly: 4 for the length, 64 for the name, 12 for three numbers and 32
    // for two texts make 112. With another size only the model is set, to a placeholder, and the
    // other fields stay empty or zero.
    if (s.remaining() == CALC_INFO_BLOCK) {
        std::uint32_t length;
        s >> Serialiser::big_endian >> length;
        info.name = read_text16(s, 32);
        info.version_low = read_u32_le(s);
        info.version_high = read_u32_le(s);
        info.revision = read_u32_le(s);
        info.text = read_text8(s, 16);
        info.model = read_text8(s, 16);
    } else {
        info.model = kUnknownModel;
    }
    s.skip(s.remaining());
    m_host->set_calculator_label(id, info.name);
    m_host->set_calculator_info(id, info);
    // Comes last, when the host has already been given the label and the version numbers.
    m_host->check_firmware_version(id);
}
