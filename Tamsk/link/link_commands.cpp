/*
 * Reads commands arriving over the link and carries them out. LinkProcessCommand takes one command
 * byte: low values are keys, a few codes are short commands with at most one argument byte, and
 * the rest go to LongForm, which reads a versioned, length-prefixed payload, unpacks it and passes
 * the whole message to LongCommand. Handlers work on g_system, the desktop and the event queue,
 * and most return 1 when the command was handled and 0 when it was refused or malformed. While an
 * exam runs, only info, hello and the exam message get through. InstallLinkServices connects all
 * this to the event loop.
 */
#include "Tamsk/link/link_commands.h"

#include "Tamsk/language/files/settings_record.h"
#include "Tamsk/link/link_deferred.h"
#include "Tamsk/link/link_ends.h"
#include "Tamsk/link/link_header.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/link/link_senders.h"
#include "Tamsk/link/screen_answer.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_hooks.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/views_keys/event_loop.h"
#include "Tamsk/system/exam/exam_identity.h"
#include "Tamsk/system/exam/exam_mode.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/popups/message_icons.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using TMessage = std::vector<std::uint8_t>;

// A full event queue is retried 100 times with 10 ms between, so a key waits about a second at
// most before it is given up.
constexpr int kQueueRetries = 100;
constexpr auto kQueueRetryPause = std::chrono::milliseconds(10);
constexpr std::size_t kSkipChunk = 4096;
constexpr std::size_t kClockAt = LINK_HEADER_SIZE;
constexpr std::size_t kIdentityAt = 16;   // in the exam state
constexpr std::uint8_t kFormatStandard = 0;
constexpr std::uint8_t kFormatFixed = 1;
constexpr std::uint32_t kSeparatorForExchange = 3;

TLinkPollHook g_pollHook = nullptr;

// Reads exactly n bytes from the link end; false when it stops giving.
bool ReadExact(std::uint8_t *out, std::size_t n)
{
    while (n > 0) {
        // Large reads are split into pieces of at most 65,536 bytes, and a short piece just makes
        // the loop ask for the rest. A count above what was asked is treated as failure, since
        // advancing by it would run past the buffer.
        const auto chunk = static_cast<std::uint32_t>(std::min<std::size_t>(n, 0x10000));
        const std::uint32_t got = USBReceive(out, chunk);
        if (got == 0 || got > chunk)
            return false;
        out += got;
        n -= got;
    }
    return true;
}

bool SkipBytes(std::size_t n)
{
    std::uint8_t sink[kSkipChunk];
    // The bytes are read and dropped in pieces: 10,000 bytes go as 4,096, 4,096 and 1,808.
    while (n > 0) {
        const std::size_t chunk = std::min(n, sizeof sink);
        if (!ReadExact(sink, chunk))
            return false;
        n -= chunk;
    }
    return true;
}

void ScreenChanged()
{
    // Clears the mark that LinkProcessCommand sets before each command, so the mark survives only
    // when the command changed nothing on screen.
    if (g_desktop)
        g_desktop->flags &= ~kDesktopUnchanged;
}

void PostKey(int code)
{
    if (g_eventQueue)
        g_eventQueue->Post(nullptr, kEventKey, code);
}

void PostKeyAndDispatch(int code)
{
    if (!g_eventQueue)
        return;
    // The key is dispatched within this call, unlike PostKey, which only queues it. Script steps
    // rely on this: the next step must find the key already acted on.
    for (int i = 0; i < kQueueRetries && !g_eventQueue->Post(nullptr, kEventKey, code); ++i)
        std::this_thread::sleep_for(kQueueRetryPause);
    g_eventQueue->DispatchPending(SystemKeyDispatcher);
    ScreenChanged();
}

// The Home settings for an exchange: radians, Standard or d fixed digits,
// separator 3, not RPN.
void ExchangeSettings(std::uint8_t digits)
{
    TCalcSettings &s = g_system->settings;
    s.angle = 0;
    // With 0 the stored digit count is left alone and only the format changes; 4 selects the fixed
    // format with four digits.
    if (digits == 0) {
        s.format = kFormatStandard;
    } else {
        s.format = kFormatFixed;
        s.digits = digits;
    }
    s.separator = kSeparatorForExchange;
    s.homeFlags &= ~HomeFlagEntryMask;
    std::fill(std::begin(s.menuMemory), std::end(s.menuMemory), 0);
    // The angle was written straight into the settings, so the CAS has to be brought into line
    // afterwards.
    g_system->SyncCasAngle();
}

void ResetCurrentApp()
{
    if (g_system->currentApp)
        g_system->currentApp->Reset();
    ScreenChanged();
}

void KeyArgument(std::uint8_t argument)
{
    // The argument must be in place first, because the key is dispatched before the next call
    // returns.
    g_system->linkArgument = argument;
    PostKeyAndDispatch(kKeyLinkCommand);
}

// A text event for the focused window; the text lives through the call.
void TextToFocus(std::u16string text)
{
    if (!g_desktop || !g_desktop->Focus())
        return;
    TEvent event;
    event.type = kEventText;
    event.text = text.c_str();
    g_desktop->Focus()->OnText(&event);
    ScreenChanged();
}

// Up to the first zero unit of the bytes, read as UTF-16.
std::u16string TextOf(const std::uint8_t *bytes, std::size_t size)
{
    std::u16string text;
    // Units are little-endian pairs, so the bytes 0x41 0x00 give the letter A. An odd last byte is
    // ignored.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
        if (!unit)
            break;
        text.push_back(unit);
    }
    return text;
}

// The name of an object message, n characters of it at most.
std::u16string NameOf(const TMessage &m, std::size_t max)
{
    TLinkHeader header(const_cast<std::uint8_t *>(m.data()), m.size());
    // The header gives the name length in bytes; it is capped at what the message really holds
    // after the header.
    const std::size_t bytes = std::min<std::size_t>(header.NameLength(), m.size() - LINK_HEADER_SIZE);
    std::u16string name = TextOf(m.data() + LINK_HEADER_SIZE, bytes);
    if (name.size() > max)
        name.resize(max);
    return name;
}

bool ValidClock(const std::uint8_t *c)
{
    // The bytes are year, month, day, hour, minute and second. The day is checked against 31 only,
    // whatever the month.
    return c[1] >= 1 && c[1] <= 12 && c[2] >= 1 && c[2] <= 31 && c[3] < 24 && c[4] < 60 && c[5] < 60;
}

void SetClock(const std::uint8_t *c)
{
    if (!ValidClock(c))
        return;
    // The year byte counts from 2000, so 30 means 2030.
    SetDate(c[0] + 2000, c[1], c[2]);
    SetTime(c[3], c[4], c[5]);
}

// Home now, or as soon as the current view can be left.
void LeaveForHome()
{
    if (!g_system->SetView(nullptr))
        g_system->AddPendingAction(nullptr, nullptr, nullptr);
}

int SetClockCommand(TMessage &m)
{
    // The size is tested first, so that all six clock bytes are known to lie inside the message.
    if (m.size() < kClockAt + LinkClockBytes || !TLinkHeader(m.data(), m.size()).CheckCrc())
        return 0;
    SetClock(m.data() + kClockAt);
    return 1;
}

int SetModeCommand(const TMessage &m)
{
    // The mode byte follows the name, whose length in bytes is m[7]; with a 4-byte name it stands
    // four places past the header.
    const std::size_t at = LINK_HEADER_SIZE + (m.size() > 7 ? m[7] : 0);
    if (m.size() <= at)
        return 0;
    switch (m[at]) {
    case 0: HostLinkEndTransfer(); break;
    case 1: HostLinkBeginTransfer(); break;
    case 3: HostLinkUpdateMode(); break;
    // Other mode values do nothing but still count as handled.
    default: break;
    }
    return 1;
}

// [234][version][u32 L][state: L - 6 bytes, at most 1,112][6 clock bytes].
int ExamCommand(const TMessage &m)
{
    const std::size_t length = m.size() - LINK_HEAD_SIZE;
    // The first test also keeps the subtraction in the second from wrapping round for a payload
    // shorter than the clock.
    if (length < LinkClockBytes || length - LinkClockBytes > LinkExamStateBytes)
        return 0;
    const std::size_t stateBytes = length - LinkClockBytes;
    const std::uint8_t *data = m.data() + LINK_HEAD_SIZE;
    TExamState &state = g_system->examState;
    if (state.active) {
        // The identity check is a weak one: the identity travels in every
        // exam report, so anyone who saw one can end the exam.
        std::uint64_t sent = 0;
        if (stateBytes >= kIdentityAt + 8)
            for (int i = 7; i >= 0; --i)
                sent = sent << 8 | data[kIdentityAt + static_cast<std::size_t>(i)];
        if (ComputeExamIdentity() != state.identity && sent != state.identity)
            return 0;
    }
    std::uint8_t bytes[ExamStateBytes];
    // The buffer starts as the present state, so whatever lies beyond the transmitted part keeps
    // its values. The transmitted part is zeroed before the copy, so a short message leaves zeros
    // in it and not old settings.
    state.WriteBytes(bytes);
    std::fill(bytes, bytes + LinkExamStateBytes, 0);
    std::copy(data, data + stateBytes, bytes);
    // Decoding goes into a separate state, so a message that cannot be read leaves the current one
    // untouched.
    TExamState received;
    if (!received.ReadBytes(bytes, ExamStateBytes))
        return 0;
    // The clock is set before GetUnixTime is asked below, so the end time is reckoned on the new
    // clock. A duration of 3,600 then ends the exam one hour from the time just set.
    SetClock(data + stateBytes);
    // The end time arrives as a duration; an exam never lasts longer than
    // the longest one, which also keeps the sum in range.
    const std::int64_t duration = std::clamp<std::int64_t>(received.endTime, 0, ExamLongestSeconds);
    received.endTime = GetUnixTime() + duration;
    state = received;
    if (state.active)
        g_system->BeginExamMode(true);
    else
        g_system->EndExamMode();
    LeaveForHome();
    ScreenChanged();
    return 1;
}

int DeleteCommand(const TMessage &m)
{
    if (m.size() < LINK_HEADER_SIZE)
        return 0;
    // A NUL inside the name would make it stand for the shorter name before
    // it, which is not the object meant: nothing is deleted.
    const std::size_t units = std::min<std::size_t>(m[7], m.size() - LINK_HEADER_SIZE) / 2;
    const std::u16string name = NameOf(m, LINK_MAX_NAME_CHARS);
    if (name.size() < std::min<std::size_t>(units, LINK_MAX_NAME_CHARS))
        return 0;
    return LinkDeleteObject(name.c_str(), m[6]);
}

int ChatCommand(const TMessage &m)
{
    const std::u16string text = TextOf(m.data() + LINK_HEAD_SIZE, m.size() - LINK_HEAD_SIZE);
    // The text is copied to malloc memory because the pointer is handed to AddChatMessage and not
    // released here.
    auto *copy = static_cast<char16_t *>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (!copy)
        return 0;
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = 0;
    g_system->AddChatMessage(copy, false);
    ScreenChanged();
    return 1;
}

int TakePoll(int, const char16_t *, std::span<const std::uint8_t> form)
{
    if (g_pollHook)
        g_pollHook(form);
    ScreenChanged();
    return 1;
}

int PollCommand(TMessage &m)
{
    TLinkHeader header(m.data(), m.size());
    if (!header.HasObjectFields() || !header.CheckCrc())
        return 0;
    // The form is whatever follows the name.
    const std::size_t at = LINK_HEADER_SIZE + header.NameLength();
    if (at >= m.size() || (m[at] & 1))
        return 0; // no form, or an answer: not for a calculator
    return LinkRunOrDefer(SystemViewChat, LinkViewNone, TakePoll, 0, nullptr,
                          std::span<const std::uint8_t>(m.data() + at, m.size() - at), nullptr);
}

int CalcNameCommand(TMessage &m)
{
    if (!TLinkHeader(m.data(), m.size()).CheckCrc())
        return 0;
    const std::u16string name = NameOf(m, LinkCalcNameMax);
    // The whole array is cleared first, so a shorter name leaves no tail of the old one behind.
    std::fill(std::begin(g_system->calcName), std::end(g_system->calcName), u'\0');
    std::copy(name.begin(), name.end(), g_system->calcName);
    // The settings record is filled with the current language and theme as well, so that saving
    // the name does not reset them in the file.
    TSettingsState state;
    state.language = g_system->settings.language;
    std::copy(std::begin(g_system->calcName), std::end(g_system->calcName), state.calcName);
    state.theme = g_system->settings.theme;
    std::copy(std::begin(g_system->settings.themeColours), std::end(g_system->settings.themeColours),
              state.themeColours);
    SaveSettingsFile(state);
    g_system->SaveAll();
    const TAppViewEntry *view = GetCurrentView();
    if (view && view->app == -1 && view->view == SystemViewHomeSettings)
        LeaveForHome();
    return 1;
}

int RequestObjectCommand(const TMessage &m)
{
    if (m.size() < LINK_HEADER_SIZE)
        return 0;
    return LinkSendObject(NameOf(m, LINK_MAX_NAME_CHARS).c_str(), m[6], LinkObjectTimeoutMs, 0, false) ? 1 : 0;
}

int VersionOffer(const TMessage &m)
{
    if (m.size() <= LINK_HEAD_SIZE)
        return 0;
    const std::uint8_t offered = m[LINK_HEAD_SIZE];
    const auto version = static_cast<std::uint8_t>(GetLinkProtocolVersion());
    // An offer no higher than the current version needs no answer, which also stops two ends from
    // answering each other without end.
    if (version >= offered)
        return 1;
    // The lower of the offer and our own maximum is agreed: an offer of 5 against a maximum of 3
    // would give 3.
    const std::uint8_t agreed = std::min(offered, LinkProtocolVersionMax);
    // The four bytes after the version are the payload length, 1, highest byte first. The answer
    // still carries the old version; the agreed one takes effect after it is sent.
    const std::uint8_t answer[] = {LinkVersionOffer, version, 0, 0, 0, 1, agreed};
    LinkSendAlways(answer, sizeof answer);
    SetLinkProtocolVersion(agreed);
    return 1;
}

int VersionReset()
{
    // Falls back to version 1, then offers our maximum so that the other end can raise it again.
    SetLinkProtocolVersion(1);
    const std::uint8_t answer[] = {LinkVersionOffer, 1, 0, 0, 0, 1, LinkProtocolVersionMax};
    LinkSendAlways(answer, sizeof answer);
    return 1;
}

int LongCommand(std::uint8_t command, TMessage &m)
{
    switch (command) {
    case LinkSetClock: return SetClockCommand(m);
    case LinkSetMode: return SetModeCommand(m);
    case LinkExamMode: return ExamCommand(m);
    case LinkDeleteObjectCommand: return DeleteCommand(m);
    case LinkScript:
        LinkRunScript(std::span<const std::uint8_t>(m.data() + LINK_HEAD_SIZE, m.size() - LINK_HEAD_SIZE));
        return 1;
    case LinkTextInput: TextToFocus(TextOf(m.data() + LINK_HEAD_SIZE, m.size() - LINK_HEAD_SIZE)); return 1;
    case LinkChat: return ChatCommand(m);
    case LinkPoll: return PollCommand(m);
    case LinkCalcName: return CalcNameCommand(m);
    case LinkLoadedString: return SetLoadedString(m.data() + LINK_HEAD_SIZE, m.size() - LINK_HEAD_SIZE) ? 1 : 0;
    case LinkStringTables: return LoadStringTables(m.data() + LINK_HEAD_SIZE, m.size() - LINK_HEAD_SIZE) ? 1 : 0;
    case LinkObject: return LinkReceiveObject(m.data(), m.size());
    case LinkRequestObject: return RequestObjectCommand(m);
    case LinkVersionOffer: return VersionOffer(m);
    case LinkVersionReset: return VersionReset();
    // An unknown command counts as handled; its payload has been read, so the next byte starts a
    // new command.
    default: return 1;
    }
}

// The head is read; reads the payload and carries the message out.
int LongForm(std::uint8_t command)
{
    std::uint8_t head[5];
    if (!ReadExact(head, sizeof head))
        return 0;
    const std::uint8_t version = head[0];
    const std::uint32_t length = ReadBigEndian32(head + 1);
    // Nothing longer is a message: its bytes cannot be trusted to be one.
    if (length > LINK_MAX_MESSAGE_LENGTH)
        return 0;
    // Refused messages are skipped whole, so that their payload is never
    // taken for commands.
    if (LinkExamActive() && command != LinkExamMode) {
        SkipBytes(length);
        return 0;
    }
    if (version > LinkProtocolVersionMax) {
        ShowMessage(LinkStringIncompatible, ErrorIcon(), nullptr, false);
        SkipBytes(length);
        return 0;
    }
    // The head is put back in front of the payload, so that handlers can use offsets counted from
    // the start of the message. Length bytes 0, 0, 1, 0 mean 256 payload bytes after the head.
    TMessage m(std::size_t{length} + LINK_HEAD_SIZE);
    m[0] = command;
    m[1] = version;
    WriteBigEndian32(m.data() + 2, length);
    if (!ReadExact(m.data() + LINK_HEAD_SIZE, length))
        return 0;
    // Unpacking happens here once, so the handlers get the plain message; an empty result means it
    // could not be unpacked.
    if (TLinkHeader(m.data(), m.size()).IsCompressed()) {
        TMessage copy = TLinkHeader(m.data(), m.size()).Decompress();
        if (copy.empty())
            return 0;
        m.swap(copy);
    }
    return LongCommand(command, m);
}

} // namespace

void SetLinkPollHook(TLinkPollHook hook) { g_pollHook = hook; }

int LinkProcessCommand()
{
    if (!g_system || USBDataPending() <= 0)
        return 0;
    // Assume the screen stays as it is; handlers that alter it call ScreenChanged to take the mark
    // back.
    if (g_desktop)
        g_desktop->flags |= kDesktopUnchanged;
    std::uint8_t c;
    if (!ReadExact(&c, 1))
        return 0;
    const bool exam = LinkExamActive();
    std::uint8_t d = 0;
    // The argument byte is read before the exam test below, so a refused command does not leave it
    // behind to be taken for a key.
    if ((c == LinkExchangeSettings || c == LinkKeyArgument || c == LinkScreen) && !ReadExact(&d, 1))
        return 0;
    if (c <= LinkKeyLast) {
        if (exam)
            return 0;
        PostKey(c);
        return 1;
    }
    // These short commands are refused during an exam. Long ones pass through here because
    // LongForm makes its own check and must skip their payload.
    switch (c) {
    case LinkExchangeSettings:
    case LinkResetApp:
    case LinkKeyArgument:
    case LinkListContent:
    case LinkText:
    case LinkScreen:
        if (exam)
            return 0;
        break;
    default: break;
    }
    switch (c) {
    case LinkExchangeSettings: ExchangeSettings(d); return 1;
    case LinkResetApp: ResetCurrentApp(); return 1;
    case LinkKeyArgument: KeyArgument(d); return 1;
    case LinkListContent: LinkSendAllContent(); return 1;
    case LinkInfo: LinkSendInfo(); return 1;
    case LinkText: LinkSendText(); return 1;
    case LinkScreen: LinkEncodeScreen(d); return 1;
    case LinkHello:
        LinkSendHelloReply();
        g_system->linkHello = 1;
        return 1;
    default: return LongForm(c);
    }
}

void LinkRunScript(std::span<const std::uint8_t> script)
{
    if (!g_system)
        return;
    g_system->settings.homeFlags |= HomeFlagScriptMark;
    std::size_t i = 0;
    // Takes the next script byte, or returns false at the end, which makes the loop stop at a
    // command cut short.
    auto argument = [&](std::uint8_t &out) {
        if (i >= script.size())
            return false;
        out = script[i++];
        return true;
    };
    while (i < script.size()) {
        const std::uint8_t b = script[i++];
        std::uint8_t d = 0;
        if (b == LinkExchangeSettings || b == LinkKeyArgument || b == LinkScreen) {
            if (!argument(d))
                break;
        }
        if (b == LinkExchangeSettings) {
            ExchangeSettings(d);
        } else if (b == LinkTextInput) {
            std::uint8_t n;
            // The length counts bytes, and i never exceeds the script size, so the subtraction
            // cannot wrap. A length of 4 followed by 0x48 0 0x69 0 enters "Hi" and moves on by
            // four bytes.
            if (!argument(n) || n > script.size() - i)
                break;
            TextToFocus(TextOf(script.data() + i, n));
            i += n;
        } else if (b == LinkResetApp) {
            ResetCurrentApp();
        } else if (b == LinkKeyArgument) {
            KeyArgument(d);
        } else if (b == LinkText || b == LinkScreen) {
            // Paints first, so that the text or picture sent shows what the earlier steps of the
            // script did.
            if (g_desktop)
                g_desktop->PaintTree();
            if (b == LinkText)
                LinkSendText();
            else
                LinkEncodeScreen(d);
        } else {
            // Every other byte is a key, dispatched at once so that the following step acts on its
            // outcome.
            PostKeyAndDispatch(b);
        }
    }
    ScreenChanged();
}

bool LinkDataWaiting() { return USBDataPending() > 0; }

void LinkServeOneCommand() { LinkProcessCommand(); }

void InstallLinkServices()
{
    // The present hooks are fetched, changed and put back, so those set by others are kept.
    TEventLoopHooks hooks = EventLoopHooks();
    hooks.linkDataWaiting = LinkDataWaiting;
    hooks.processLinkCommand = LinkServeOneCommand;
    hooks.linkConnected = IsUSBConnected;
    SetEventLoopHooks(hooks);
}
