/*
 * Builds the calculator's own messages byte by byte and passes them to USBSend through
 * LinkSendAlways. Apart from the one-byte hello reply, each starts with a head of command,
 * protocol version and a big-endian length that leaves out the head itself. Chat, poll answers and
 * window text ask LinkExamRefuses first, while the hello reply, information block and exam report
 * go out regardless. The information block takes its two texts from the shared identity that
 * SetLinkIdentity replaces, and sending the exam report also ends the active state of exam mode.
 */
#include "Tamsk/link/link_senders.h"

#include "Tamsk/link/link_ends.h"
#include "Tamsk/link/link_header.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/ui/windows/desktop.h"

#include <cstdio>
#include <string>
#include <vector>

using tamsk::TByteWriter;

namespace {

constexpr std::size_t kInfoNameUnits = 32;
constexpr std::size_t kInfoTextBytes = 16;

// [command][version][u32 BE length] of a message to be filled in.
void WriteHead(TByteWriter &out, std::uint8_t command, std::uint32_t length)
{
    out.U8(command);
    out.U8(static_cast<std::uint8_t>(GetLinkProtocolVersion()));
    out.U32BE(length);
}

// Characters go low byte first, unlike the length in the head.
void WriteText16(TByteWriter &out, const char16_t *text, std::size_t units)
{
    for (std::size_t i = 0; i < units; ++i)
        out.U16LE(text[i]);
}

// Counts characters up to the terminator or max, whichever comes first; null counts as empty.
std::size_t Length16(const char16_t *text, std::size_t max)
{
    std::size_t n = 0;
    while (text && n < max && text[n])
        ++n;
    return n;
}

TLinkIdentity MakeIdentity(const char *osVersion, const char *serial)
{
    // Each text is cut to 15 characters and always terminated; null becomes an empty text.
    // WriteInfoText relies on this limit.
    TLinkIdentity identity;
    std::snprintf(identity.osVersion, sizeof identity.osVersion, "%s", osVersion ? osVersion : "");
    std::snprintf(identity.serial, sizeof identity.serial, "%s", serial ? serial : "");
    return identity;
}

TLinkIdentity g_identity = MakeIdentity("", LinkModelText);

// A 16-byte text field: the text, then zeros; the last byte is always 0.
void WriteInfoText(TByteWriter &out, const char *text)
{
    // At most 15, so the subtraction below cannot wrap and at least one zero follows the text.
    const std::size_t n = std::char_traits<char>::length(text);
    out.Bytes(text, n);
    out.Zeros(kInfoTextBytes - n);
}

} // namespace

void SetLinkIdentity(const char *osVersion, const char *serial) { g_identity = MakeIdentity(osVersion, serial); }

const TLinkIdentity &LinkIdentity() { return g_identity; }

void LinkFirmwareVersionText(char (&out)[LinkInfoTextMax + 1])
{
    // The build code keeps year, day and month as hexadecimal digits.
    const std::uint32_t code = LinkFirmwareVersionCode;
    // For 0x73312014 the low half prints as 2014, the low digit of 73 as 3 and the next byte as
    // 31, giving "2014.3.31-6026": 14 characters, which fit with the terminator.
    std::snprintf(out, sizeof out, "%X.%X.%X-%u", static_cast<unsigned>(code & 0xFFFFu),
                  static_cast<unsigned>((code >> 24) & 0x0Fu), static_cast<unsigned>((code >> 16) & 0xFFu),
                  static_cast<unsigned>(LinkRevision));
}

bool LinkExamActive() { return g_system && g_system->examState.active; }

bool LinkExamRefuses()
{
    // The feedback is given on every call while exam mode is active, so a sender asks once and
    // then uses LinkSendAlways, not LinkSend.
    if (!LinkExamActive())
        return false;
    FlashForbidden();
    return true;
}

bool LinkSendAlways(const std::uint8_t *bytes, std::size_t size)
{
    if (size > 0xFFFFFFFFu)
        return false;
    const auto n = static_cast<std::uint32_t>(size);
    // A message taken only in part counts as failed.
    return USBSend(bytes, n, LinkSendTimeoutMs, LinkSendPlain) == n;
}

bool LinkSend(const std::uint8_t *bytes, std::size_t size)
{
    return !LinkExamRefuses() && LinkSendAlways(bytes, size);
}

void LinkSendHelloReply()
{
    const std::uint8_t reply = LinkHelloReply;
    LinkSendAlways(&reply, 1);
}

void LinkSendInfo()
{
    std::uint8_t block[LinkInfoSize] = {};
    TByteWriter out(block, sizeof block);
    WriteHead(out, LinkInfo, static_cast<std::uint32_t>(LinkInfoSize - LINK_HEAD_SIZE));
    // The name field holds the whole name the calculator takes (32
    // characters); a shorter one ends with a zero character.
    const char16_t *name = g_system ? g_system->calcName : u"";
    const std::size_t units = Length16(name, kInfoNameUnits);
    WriteText16(out, name, units);
    // Pads the name to 64 bytes so the later fields keep their offsets: a name of 3 characters is
    // followed by 58 zero bytes.
    out.Zeros((kInfoNameUnits - units) * 2);
    // With these four bytes at offset 70, the version code falls at 74, the revision at 78 and the
    // texts at 82 and 98, which ends the block at 114.
    out.U32LE(0);
    out.U32LE(LinkFirmwareVersionCode);
    out.U32LE(LinkRevision);
    WriteInfoText(out, g_identity.osVersion);
    WriteInfoText(out, g_identity.serial);
    LinkSendAlways(block, out.Position());
}

bool LinkSendChat(const char16_t *text)
{
    if (LinkExamRefuses())
        return false;
    // The cap keeps the byte length within the 32-bit field: at most 268,435,456 with the
    // terminator.
    const std::size_t units = Length16(text, 0x7FFFFFF);
    std::vector<std::uint8_t> message;
    TByteWriter out(message);
    WriteHead(out, LinkChat, static_cast<std::uint32_t>(2 * units + 2));
    WriteText16(out, text, units);
    out.U16LE(0);
    return LinkSendAlways(message.data(), message.size());
}

bool LinkSendPollAnswer(const std::uint8_t *data, std::size_t size)
{
    if (LinkExamRefuses() || size > LINK_MAX_OBJECT_DATA)
        return false;
    std::vector<std::uint8_t> message;
    TByteWriter out(message);
    // The 4 counts the type, the name length (0, no name) and the two CRC bytes.
    WriteHead(out, LinkPoll, static_cast<std::uint32_t>(4 + size));
    out.U8(OBJ_TYPE_FILE);
    out.U8(0);
    out.U16LE(0);
    out.Bytes(data, size);
    // The header works on the message in place, so it is made only after the last byte is written;
    // a growing vector could move its bytes. The CRC is set before compressing, and the message is
    // then cut to the length Compress returns plus the head.
    TLinkHeader header(message.data(), message.size());
    std::uint16_t crc;
    header.SetCrc(crc);
    message.resize(header.Compress() + LINK_HEAD_SIZE);
    return LinkSendAlways(message.data(), message.size());
}

void LinkClockBytesNow(std::uint8_t (&out)[LinkClockBytes])
{
    int year, month, day, hour, minute, second;
    GetDate(year, month, day);
    GetTime(hour, minute, second);
    // The year is sent as one byte counted from 2000: 2024 becomes 24.
    const int values[LinkClockBytes] = {year - 2000, month, day, hour, minute, second};
    for (std::size_t i = 0; i < LinkClockBytes; ++i)
        out[i] = static_cast<std::uint8_t>(values[i]);
}

void LinkSendExamReport()
{
    // The report is what an exam ends with: it goes out while exam mode is
    // still active.
    if (!g_system)
        return;
    std::uint8_t state[ExamStateBytes];
    g_system->examState.WriteBytes(state);
    std::uint8_t message[LINK_HEAD_SIZE + LinkExamStateBytes + LinkClockBytes];
    TByteWriter out(message, sizeof message);
    WriteHead(out, LinkExamMode, static_cast<std::uint32_t>(LinkExamStateBytes + LinkClockBytes));
    out.Bytes(state, LinkExamStateBytes);
    std::uint8_t clock[LinkClockBytes];
    LinkClockBytesNow(clock);
    out.Bytes(clock, LinkClockBytes);
    // Cleared only after WriteBytes has copied the state, so the report still shows the exam as
    // active.
    g_system->examState.active = 0;
    LinkSendAlways(message, out.Position());
}

void LinkSendText()
{
    if (LinkExamRefuses())
        return;
    TTextBuffer text;
    if (g_desktop && g_desktop->Focus())
        g_desktop->Focus()->CopyText(text);
    // Without a focused window or copied text the count is 0, and a message of only the head is
    // sent.
    const std::size_t units = text.text ? static_cast<std::size_t>(text.used) : 0;
    std::vector<std::uint8_t> message;
    TByteWriter out(message);
    // No terminator is counted or sent here, unlike in chat: "hi" has length 4, not 6.
    WriteHead(out, LinkText, static_cast<std::uint32_t>(2 * units));
    WriteText16(out, text.text, units);
    LinkSendAlways(message.data(), message.size());
    if (g_desktop)
        g_desktop->flags |= kDesktopUnchanged;
}

const char16_t *LinkPeerName() { return nullptr; }
