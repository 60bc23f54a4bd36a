/*
 * Builds outgoing calculator messages and posts them to the device manager. Bare commands go
 * through single(), while messages with an object record start in object_head(), which leaves the
 * cursor where data bytes belong, and in most cases get their CRC from set_crc(). A message must
 * leave with its cursor at the end, since a device that cuts it into reports takes the cursor
 * position as the number of bytes to send. A false result means an argument was too long and
 * nothing was posted.
 */
#include "Tamsk/link/link_header.h"
#include "source/device/message_codes.h"
#include "source/device/message_target.h"
#include "source/device/payloads.h"
#include "source/device/protocol/calc_commands.h"
#include "source/device/protocol/calc_protocol.h"

#include <algorithm>
#include <vector>

namespace {

// A message of exactly n bytes written big-endian.
Ref<Device_data> new_message(std::size_t n)
{
    auto d = make_ref<Device_data>(n);
    // A serialiser window starts little-endian; without the switch the 32-bit length field would
    // go out reversed.
    d->serialiser() << Serialiser::big_endian;
    return d;
}

Ref<Device_data> single(std::initializer_list<std::uint8_t> bytes)
{
    Ref<Device_data> d = new_message(bytes.size());
    for (std::uint8_t b : bytes)
        d->serialiser() << b;
    return d;
}

// Writes UTF-16 units low byte first, one byte at a time, so the message's big-endian filter does
// not touch them: U+20AC becomes AC 20. No terminator is added.
void write_text(Serialiser &s, const std::u16string &text)
{
    for (char16_t c : text)
        s << static_cast<std::uint8_t>(c) << static_cast<std::uint8_t>(c >> 8);
}

// Must be checked before object_head(), which stores twice the character count in one byte: beyond
// 127 characters that byte would wrap.
bool name_fits(const std::u16string &name) { return name.size() <= LINK_MAX_NAME_CHARS; }

// [command][version][u32 length][type][name length][crc 0][name], with room
// for data bytes after the name; the cursor stays after the name.
Ref<Device_data> object_head(std::uint8_t command, int version, int type,
                              const std::u16string &name, std::size_t data)
{
    const std::size_t name_bytes = 2 * name.size();
    Ref<Device_data> d = new_message(LINK_HEADER_SIZE + name_bytes + data);
    Serialiser &s = d->serialiser();
    // The length field counts what follows it: 4 bytes of object record, the name and the data. A
    // 3-character name with 10 data bytes gives 4 + 6 + 10 = 20.
    s << Link_command_record{command, static_cast<std::uint8_t>(version)}
      << static_cast<std::uint32_t>(4 + name_bytes + data)
      << Link_object_record{static_cast<std::uint8_t>(type),
                            static_cast<std::uint8_t>(name_bytes), 0};
    write_text(s, name);
    return d;
}

// Callers run this after the last data byte is written and before any compression, because the
// header object works on the message's own bytes.
void set_crc(Device_data &d)
{
    std::uint16_t crc;
    TLinkHeader(d.bytes(), d.size()).SetCrc(crc);
}

} // namespace

void Calc_protocol::post(const std::string &id, Ref<Device_data> message)
{
    // The reference moves into the message parameter, so the caller's Ref is empty afterwards and
    // the payload must not be used again.
    post_payload(m_device_manager, MSG_SEND, id, std::move(message));
}

void Calc_protocol::set_link_busy(const std::string &id, int value)
{
    // The value travels as a plain number in the parameter that holds a payload pointer in other
    // messages, so a handler must not release it.
    m_device_manager->receive(MSG_LINK_BUSY, id, static_cast<std::uint64_t>(value));
}

void Calc_protocol::send_hello(const std::string &id) { post(id, single({CMD_HELLO})); }

void Calc_protocol::request_calc_info(const std::string &id) { post(id, single({CMD_CALC_INFO})); }

void Calc_protocol::request_content_list(const std::string &id)
{
    post(id, single({CMD_LIST_CONTENT}));
}

void Calc_protocol::send_protocol_reset(const std::string &id)
{
    // Laid out like any headed message: command, version, then a four-byte length of 0 with
    // nothing after it.
    post(id, single({CMD_PROTOCOL_RESET, PROTOCOL_VERSION_DEFAULT, 0, 0, 0, 0}));
}

void Calc_protocol::request_screen(const std::string &id, std::uint8_t mode)
{
    post(id, single({CMD_SCREEN, mode}));
}

void Calc_protocol::send_command_byte(const std::string &id, std::uint8_t byte)
{
    post(id, single({byte}));
}

void Calc_protocol::send_command_pair(const std::string &id, std::uint8_t first, std::uint8_t second)
{
    post(id, single({first, second}));
}

void Calc_protocol::send_clock(const std::string &id, const std::uint8_t (&clock)[6])
{
    // The empty name makes the clock bytes follow the object record directly.
    Ref<Device_data> d = object_head(CMD_SET_CLOCK, m_host->protocol_version(id), 0, u"", CLOCK_BYTES);
    d->serialiser().write(clock, CLOCK_BYTES);
    set_crc(*d);
    // The busy mark, the message and the idle mark are handed over in this order; a connected
    // calculator passes busy marks on to the same I/O manager as its data.
    set_link_busy(id, LINK_BUSY_BULK);
    post(id, std::move(d));
    set_link_busy(id, LINK_BUSY_IDLE);
}

void Calc_protocol::send_mode(const std::string &id, std::uint8_t mode)
{
    Ref<Device_data> d = object_head(CMD_SET_MODE, m_host->protocol_version(id), 0, u"", 1);
    d->serialiser() << mode;
    set_crc(*d);
    post(id, std::move(d));
}

bool Calc_protocol::send_exam_mode(const std::string &id, const std::uint8_t *data,
                                   std::size_t size, const std::uint8_t (&clock)[6])
{
    if (size > EXAM_MODE_DATA_MAX)
        return false;
    Ref<Device_data> d = new_message(LINK_HEAD_SIZE + size + CLOCK_BYTES);
    Serialiser &s = d->serialiser();
    // There is no object record here, hence no name and no CRC: the length covers just the data
    // and the clock that follows it.
    s << Link_command_record{CMD_EXAM_MODE, static_cast<std::uint8_t>(m_host->protocol_version(id))}
      << static_cast<std::uint32_t>(size + CLOCK_BYTES);
    s.write(data, size);
    s.write(clock, CLOCK_BYTES);
    set_link_busy(id, LINK_BUSY_BULK);
    post(id, std::move(d));
    set_link_busy(id, LINK_BUSY_IDLE);
    return true;
}

bool Calc_protocol::send_delete_object(const std::string &id, int type, const std::u16string &name)
{
    if (!name_fits(name))
        return false;
    Ref<Device_data> d = object_head(CMD_DELETE_OBJECT, m_host->protocol_version(id), type, name, 0);
    set_crc(*d);
    post(id, std::move(d));
    return true;
}

void Calc_protocol::send_chat_message(const std::string &id, const std::u16string &text)
{
    // Two bytes per character plus a 16-bit zero terminator, so "Hi" gives a length of 6. The text
    // follows the length directly, without an object record.
    const std::size_t length = 2 * text.size() + 2;
    Ref<Device_data> d = new_message(LINK_HEAD_SIZE + length);
    Serialiser &s = d->serialiser();
    s << Link_command_record{CMD_CHAT_MESSAGE, static_cast<std::uint8_t>(m_host->protocol_version(id))}
      << static_cast<std::uint32_t>(length);
    write_text(s, text);
    s << std::uint16_t{0};
    post(id, std::move(d));
}

bool Calc_protocol::send_poll(const std::string &id, const std::u16string &name,
                              const std::uint8_t *data, std::size_t size)
{
    // Both limits are tested before anything is allocated. A size of 0 is accepted and leaves the
    // name as the last part of the message.
    if (!name_fits(name) || size > LINK_MAX_OBJECT_DATA)
        return false;
    Ref<Device_data> d = object_head(CMD_POLL, m_host->protocol_version(id), OBJ_TYPE_FILE, name, size);
    d->serialiser().write(data, size);
    set_crc(*d);
    post(id, std::move(d));
    return true;
}

bool Calc_protocol::send_calc_name(const std::string &id, const std::u16string &name)
{
    // A calculator name has its own limit instead of the one in name_fits().
    if (name.size() > CALC_NAME_MAX_CHARS)
        return false;
    // The calculator checks the CRC of a new name and refuses it without one.
    Ref<Device_data> d = object_head(CMD_SET_CALC_NAME, m_host->protocol_version(id), 0, name, 0);
    set_crc(*d);
    post(id, std::move(d));
    return true;
}

bool Calc_protocol::request_object(const std::string &id, int type, const std::u16string &name)
{
    if (!name_fits(name))
        return false;
    // A request carries no data, and its CRC field keeps the 0 that object_head() wrote.
    post(id, object_head(CMD_REQUEST_OBJECT, m_host->protocol_version(id), type, name, 0));
    return true;
}

// Sends an object with its data compressed, and can first run the same message through
// on_object_received() so that the program handles it like one that arrived.
bool Calc_protocol::send_object(const std::string &id, int type, const std::u16string &name,
                                const std::uint8_t *data, std::size_t size, bool local_copy,
                                const std::string &text)
{
    if (!name_fits(name) || size > LINK_MAX_OBJECT_DATA)
        return false;
    Ref<Device_data> d = object_head(CMD_OBJECT, m_host->protocol_version(id), type, name, size);
    Serialiser &s = d->serialiser();
    s.write(data, size);
    // The CRC is set while the data is still uncompressed; Compress() must come after it.
    set_crc(*d);
    const std::uint32_t length = TLinkHeader(d->bytes(), d->size()).Compress();
    // Compress() returns the new value of the length field, which leaves out the head, so the head
    // is added back. Shrinking the window also pulls the cursor back to the new end.
    s.resize(std::size_t{length} + LINK_HEAD_SIZE);
    if (local_copy) {
        // The handler is given the message with its cursor just past command and version, at the
        // length field.
        s.reset(2);
        on_object_received(id, *d, text);
        // Back to the end, wherever the handler left the cursor; otherwise a segmenting device
        // would send just part of the message.
        s.reset(s.size());
    }
    post(id, std::move(d));
    return true;
}

bool Calc_protocol::send_text_object(const std::string &id, int type, const std::u16string &name,
                                     const std::u16string &text)
{
    // Same low-byte-first order as write_text(). The size limit in send_object() therefore applies
    // to two bytes per character, and empty text becomes an object of size 0.
    std::vector<std::uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return send_object(id, type, name, bytes.data(), bytes.size(), false, std::string());
}
