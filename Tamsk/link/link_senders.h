// The calculator's own messages to the PC: hello reply, information block,
// chat, poll answers, exam report and the focused window's text, and the
// one way they all leave (LinkSend). While exam mode is active every sender
// but the hello reply, the information block and the exam report gives the
// refusal feedback and sends nothing.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int LinkSendTimeoutMs = 1000;
inline constexpr std::uint8_t LinkHelloReply = 189;
inline constexpr std::uint32_t LinkFirmwareVersionCode = 0x73312014;
inline constexpr std::uint32_t LinkRevision = 6026;
inline constexpr const char *LinkModelText = "Vexa_Orvane";
inline constexpr std::size_t LinkInfoSize = 114;       // with command, version and length
inline constexpr std::size_t LinkExamStateBytes = 1112;
inline constexpr std::size_t LinkClockBytes = 6;

// Command bytes of the calculator protocol as the calculator side sees them.
enum TLinkCommand : std::uint8_t {
    LinkKeyLast = 220,
    LinkSetClock = 231,
    LinkSetMode = 232,
    LinkExamMode = 234,
    LinkDeleteObjectCommand = 235,
    LinkScript = 236,
    LinkExchangeSettings = 237,
    LinkTextInput = 238,
    LinkResetApp = 239,
    LinkKeyArgument = 240,
    LinkChat = 242,
    LinkPoll = 243,
    LinkCalcName = 244,
    LinkLoadedString = 245,
    LinkStringTables = 246,
    LinkObject = 247,
    LinkRequestObject = 248,
    LinkListContent = 249,
    LinkInfo = 250,
    LinkText = 251,
    LinkScreen = 252,
    LinkVersionOffer = 253,
    LinkVersionReset = 254,
    LinkHello = 255,
};

// True (after the refusal feedback) while exam mode is active.
bool LinkExamRefuses();
bool LinkExamActive();
// The whole message to the link end; true when it took every byte.
bool LinkSendAlways(const std::uint8_t *bytes, std::size_t size);
// The same unless exam mode refuses.
bool LinkSend(const std::uint8_t *bytes, std::size_t size);

// What the information block tells of the calculator besides its name and
// firmware: its operating-system text (offset 82) and its serial number
// (the model field, offset 98), 8-bit texts of at most LinkInfoTextMax
// characters, cut when longer. Until a calculator is given its own, it
// sends an empty operating-system text and LinkModelText.
inline constexpr std::size_t LinkInfoTextMax = 15;
struct TLinkIdentity {
    char osVersion[LinkInfoTextMax + 1] = {};
    char serial[LinkInfoTextMax + 1] = {};
};
void SetLinkIdentity(const char *osVersion, const char *serial);
const TLinkIdentity &LinkIdentity();
// The firmware's own version, year, month and day of its build code and its
// revision: "2014.3.31-6026".
void LinkFirmwareVersionText(char (&out)[LinkInfoTextMax + 1]);

void LinkSendHelloReply();
void LinkSendInfo();
// [242][version][u32 length][UTF-16 text with its terminator]; null sends
// only the terminator. Both senders answer whether the link took the message.
bool LinkSendChat(const char16_t *text);
bool LinkSendPollAnswer(const std::uint8_t *data, std::size_t size);
// The first 1,112 bytes of the exam state and the calculator clock; the
// state's active mark is cleared once copied.
void LinkSendExamReport();
void LinkSendText();
// The computer at the other end of the link: none in this program.
const char16_t *LinkPeerName();

// The six clock bytes: year - 2000, month, day, hour, minute, second.
void LinkClockBytesNow(std::uint8_t (&out)[LinkClockBytes]);
