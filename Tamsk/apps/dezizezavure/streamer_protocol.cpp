// The link's packets and state machine: sending the queued commands and the
// configuration, the time-outs, and the dispatch of received packets.
#include "Tamsk/apps/dezizezavure/streamer_channels.h"

#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_streamer.h"

#include <algorithm>
#include <cstring>

namespace {

// Wraps at 32 bits. Elapsed times stay right across the wrap because they are taken as unsigned
// differences.
std::uint32_t ProtocolNow() { return std::uint32_t(GetTicks()); }

// The length byte is one less than the bytes of the packet: 3 for a bare 4-byte command, 4 for the
// 5-byte identify, 33 for the 34-byte configuration.
void PutHeader(std::uint8_t *p, std::uint8_t length, std::uint8_t command)
{
    p[0] = kStreamerSync0;
    p[1] = kStreamerSync1;
    p[2] = length;
    p[3] = command;
}

// Timing of a configuration by the highest rate class: byte 21, the two
// timing words and the time base (one raw sample every b / a ms).
struct TRateTiming {
    std::uint8_t byte21;
    std::uint16_t word1, word2;
    std::uint32_t a, b;
};
// Indexed by rate class minus 1: class 1 gives a sample every 10 ms, class 6 one every 5000 ms.
const TRateTiming kSlowTimings[6] = {
    {3, 0, 0x7600, 1, 10},    {4, 0, 0x7600, 1, 20},  {5, 0, 0x7600, 1, 40},
    {5, 1, 0x9280, 1, 100},   {5, 22, 0x7FFF, 1, 1000}, {5, 220, 0x7FFF, 1, 5000},
};
// The fast class: sample sets per packet minus 1, by channel count.
const std::uint8_t kFastSets[4] = {28, 13, 8, 6};
constexpr std::uint16_t kFastWordPerChannel = 5418;
constexpr std::uint32_t kFastA = 567, kFastB = 128;

// A 12-bit number: the low nibble of the first byte, then the whole second byte. Bytes 0x13 0x2C
// give 0x32C, or 812. The high nibble is masked off; SendConfiguration puts the mode code there.
std::uint16_t IdOf(const std::uint8_t *packet, int channel)
{
    return std::uint16_t(((packet[5 + 2 * channel] & 0x0F) << 8) | packet[6 + 2 * channel]);
}

} // namespace

void TStreamerChannels::Open(int traceCount)
{
    // Once buffers exist, another call changes nothing, so the settings and the run are kept.
    if (buffers)
        return;
    app->displayFilter = StreamerAverage;
    app->exportFilter = StreamerUseDisplay;
    app->overlay = 0;
    app->triggerEdge = 0;
    app->traceCount = 0;
    app->SetWantedTimeBase(kFastA, kFastB, 1);
    ResetActiveTypes();
    rx[2] = tx[2] = kStreamerPacketSize;
    app->Setup(traceCount);
    app->paused = 1;
    app->running = 0;
    app->experimentLength = app->experimentSamples = app->experimentEnd = 0;
    state = StreamerOpened;
    tries = 0;
}

void TStreamerChannels::SendCommand(std::uint8_t command)
{
    if (!StreamerConnected())
        return;
    std::uint8_t packet[4];
    PutHeader(packet, 3, command);
    StreamerSend(packet, 4);
}

void TStreamerChannels::SendIdentify()
{
    PutHeader(tx, 4, StreamerCmdIdentify);
    tx[4] = 2;
    if (StreamerConnected())
        StreamerSend(tx, 5);
}

// Bytes 8-31 are zeros: nothing of earlier packets goes out again.
bool TStreamerChannels::SendPacket(std::uint8_t command)
{
    // No link counts as success, so false means a connected link did not take all 32 bytes.
    if (!StreamerConnected())
        return true;
    std::uint8_t packet[32] = {};
    PutHeader(packet, 3, command);
    PutHeader(packet + 4, 3, command);
    return StreamerSend(packet, 32) == 32;
}

// Starts from the last report, so each active channel's ID bits go back unchanged, and picks one
// timing for all channels. The highest rate class wins, which is the slowest: a class 4 sensor
// beside a class 0 one brings both to one sample every 100 ms.
void TStreamerChannels::SendConfiguration()
{
    RefreshActiveTypes();
    // The copy also brings the report's own header and byte 4, so both have to be written after
    // it.
    std::memcpy(tx, report, 34);
    tx[4] = 1;
    std::memset(tx + 27, 0, 8);
    PutHeader(tx, 33, StreamerCmdConfigure);
    int highest = 0, n = 0;
    for (int i = 0; i < kStreamerChannels; ++i) {
        if (IsActive(i)) {
            highest = std::max<int>(highest, SensorRateClass(type[i]));
            ++n;
            // Only the high nibble changes. For type 22, with mode code 4, a byte of 0x05 becomes
            // 0x45.
            tx[5 + 2 * i] = std::uint8_t((SensorModeCode(type[i]) << 4) | (tx[5 + 2 * i] & 0x0F));
            lastChannel = std::uint8_t(i);
        } else {
            // An unused channel goes out as ID 0xFFF, which lies in no sensor's ID range.
            tx[5 + 2 * i] = 0x0F;
            tx[6 + 2 * i] = 0xFF;
        }
    }
    // Without active channels the count is taken as 1, which keeps the index into kFastSets from
    // becoming -1.
    int shared = n ? n : 1;
    std::uint16_t word1 = 0, word2;
    if (highest == 0) {
        tx[21] = 0;
        // Three channels give 5418 x 3 = 16254 and 9 sets per packet, which is 54 bytes of samples
        // after the 4-byte header.
        word2 = std::uint16_t(kFastWordPerChannel * shared);
        tx[26] = kFastSets[shared - 1];
        app->SetWantedTimeBase(kFastA, kFastB, std::uint8_t(shared));
    } else {
        const TRateTiming &t = kSlowTimings[std::min(highest, 6) - 1];
        tx[21] = t.byte21;
        word1 = t.word1;
        word2 = t.word2;
        tx[26] = 0;
        app->SetWantedTimeBase(t.a, t.b, 1);
    }
    tx[22] = std::uint8_t(word1 >> 8);
    tx[23] = std::uint8_t(word1);
    tx[24] = std::uint8_t(word2 >> 8);
    tx[25] = std::uint8_t(word2);
    // ParseSamples reads the sets per packet from here: 29 for one fast channel, 1 for the slow
    // classes.
    rx[65] = std::uint8_t(tx[26] + 1);
    if (StreamerConnected())
        StreamerSend(tx, 34);
    // A new time base needs a new buffer layout, and the configuration is then queued once more.
    // It is not sent from here but by a later CheckTimeouts.
    if (app->TimeBaseChanged() && app->linkSeen && AnyActive()) {
        app->Setup(CountActive(), app->experimentSamples == 0);
        ApplyInverted();
        if (state != StreamerOpened)
            RequestConfiguration();
    }
}

void TStreamerChannels::QueueCommand(std::uint8_t command)
{
    pending = command;
    tries = 0;
    SendPending();
}

// Backdates the last activity by the whole resend time. CheckTimeouts then sends the command as
// soon as the clock has moved on, without waiting the usual interval.
void TStreamerChannels::QueueWithoutSending(std::uint8_t command)
{
    pending = command;
    tries = 0;
    lastCommandTicks = ProtocolNow();
    lastActivityTicks = lastCommandTicks - kStreamerResendMs;
}

void TStreamerChannels::SendPending()
{
    lastCommandTicks = lastActivityTicks = ProtocolNow();
    // After kStreamerMaxTries unanswered sends the handshake begins again with identify. The count
    // returns to 0 before that identify goes out, so this first one is not counted.
    if (++tries > kStreamerMaxTries) {
        state = StreamerStartingOver;
        pending = StreamerCmdIdentify;
        tries = 0;
    }
    switch (pending) {
    case StreamerCmdStop:
    case StreamerCmdOpen: SendPacket(pending); break;
    case StreamerCmdIdentify: SendIdentify(); break;
    // Rebuilt on every try, so a resend carries the channels as they are now.
    case StreamerCmdConfigure: SendConfiguration(); break;
    default: SendCommand(pending); break;
    }
}

void TStreamerChannels::RequestConfiguration()
{
    state = StreamerConfigWanted;
    QueueWithoutSending(StreamerCmdConfigure);
}

// Before streaming, silence longer than kStreamerResendMs repeats the pending command. The other
// branch only restarts both clocks and sends nothing.
void TStreamerChannels::CheckTimeouts()
{
    std::uint32_t now = ProtocolNow();
    if (state < StreamerStreaming && now - lastActivityTicks > kStreamerResendMs)
        SendPending();
    else if (now - lastCommandTicks > kStreamerRefreshMs)
        lastCommandTicks = lastActivityTicks = now;
}

void TStreamerChannels::StopStreaming(bool sendStop)
{
    // The state leaves StreamerStreaming before the command goes out, so OnPacket ignores data
    // packets that are still arriving.
    if (sendStop && state == StreamerStreaming) {
        state = StreamerReported;
        QueueCommand(StreamerCmdStop);
    }
    app->paused = 1;
    app->running = 0;
}

// Only asks for a run. Recording begins when the configuration and then the start have been
// answered, through OnPacket. Without a received packet or an active sensor it does nothing.
void TStreamerChannels::StartCapture(bool rebuild)
{
    if (!app->linkSeen || !AnyActive())
        return;
    if (rebuild || LayoutMismatch()) {
        app->Setup(CountActive(), app->experimentSamples == 0);
        ApplyInverted();
    } else
        app->ResetRun();
    if (state != StreamerOpened)
        RequestConfiguration();
}

void TStreamerChannels::ReceivePending()
{
    int n = StreamerReceive(rx, kStreamerPacketSize, 100);
    // The buffer keeps bytes of earlier packets, so the parsers use this count to tell which ones
    // are new.
    rxCount = n;
    if (n <= 0)
        return;
    if (n >= 4)  // a packet shorter than its header is dropped
        OnPacket();
    app->linkSeen = 1;
    // Looked up after OnPacket, because a sensor report handled there can call Setup.
    TStreamerBuffer *current = TraceBuffer(app->currentChannel);
    if (app->running && app->startTicks && current && !current->wrapped)
        app->lastSampleTicks = ProtocolNow();
}

void TStreamerChannels::StartStreamingState()
{
    state = StreamerStreaming;
    app->paused = 0;
    app->running = 1;
    ClampWriteIndexes();
    AnyActive();
}

// Drives the handshake: an identify reply queues the ID request, the ID report leads to
// StreamerReported, a configuration reply queues the start, and the start reply begins streaming.
// Each step waits in pending, so a lost reply leads to a resend.
void TStreamerChannels::OnPacket()
{
    lastActivityTicks = ProtocolNow();
    switch (rx[3]) {
    case StreamerCmdStart: StartStreamingState(); break;
    case StreamerCmdReportIds:
    case StreamerPacketIds2:
        if (!app->paused)
            Pause();
        ReadSensorIds();
        state = StreamerReported;
        break;
    case StreamerCmdIdentify:
        state = StreamerIdentified;
        QueueWithoutSending(StreamerCmdReportIds);
        break;
    case StreamerPacketData:
        // Data arriving after the configuration proves that the start was obeyed, so a lost start
        // reply does not hold up the run.
        if (state == StreamerConfigured)
            StartStreamingState();
        if (state == StreamerStreaming)
            ParseSamples();
        break;
    case StreamerPacketKeepAlive: lastCommandTicks = lastActivityTicks; break;
    case StreamerCmdConfigure:
        ReadSensorIds();
        state = StreamerConfigured;
        QueueWithoutSending(StreamerCmdStart);
        break;
    default: break;
    }
}

void TStreamerChannels::ReadSensorIds()
{
    // A short read leaves the rest of the report as it was.
    int copied = std::min<int>(std::max(rxCount, 0), int(sizeof report));
    std::memcpy(report, rx, std::size_t(copied));
    int change = 0;
    for (int i = 0; i < kStreamerChannels; ++i) {
        // Channel i needs bytes 5 + 2i and 6 + 2i. A read of 9 bytes covers channels 0 and 1 and
        // stops at channel 2.
        if (6 + 2 * i >= rxCount)
            break;
        std::uint8_t t = SensorTypeFromId(IdOf(rx, i));
        if (!enabled[i] || t == idType[i])
            continue;
        if (idType[i] == kNoSensor)
            change = 2;
        else if (t == kNoSensor)
            change = change == 2 ? 3 : 1;
        else
            change = 3;
        idType[i] = t;
    }
    if (change) {
        // Has to come before Setup, which is given the count of active channels.
        ApplyIdTypes();
        // If one sensor is lost, the run pauses and the layout stays. If one is added or swapped,
        // a new layout is set up, but only while no samples would be lost.
        if (change == 1) {
            if (!app->paused)
                Pause();
        } else if (!app->HasSamples()) {
            app->Setup(CountActive());
            app->running = !app->paused;  // a new layout is not a stopped recording
        } else if (!app->paused)
            Pause();
    }
    AnyActive();
}

// A type is overwritten only when the detected one has changed, so a type[i] that differs from
// idType[i] survives repeated reports of the same sensor.
void TStreamerChannels::ApplyIdTypes()
{
    for (int i = 0; i < kStreamerChannels; ++i)
        if (idType[i] != lastType[i])
            lastType[i] = type[i] = activeType[i] = idType[i];
    lastChannel = 0;
    for (int i = 0; i < kStreamerChannels; ++i)
        if (idType[i] != kNoSensor)
            lastChannel = std::uint8_t(i);
}

// Sets are limited by what was read: rx byte 65 comes from the last
// configuration, but a later report may have changed the channels.
void TStreamerChannels::ParseSamples()
{
    int perSet = 0;
    for (int i = 0; i < kStreamerChannels; ++i)
        perSet += activeType[i] != kNoSensor;
    if (!perSet || rxCount < 4)
        return;
    // Two channels take 4 bytes per set, so a 60-byte packet holds (60 - 4) / 4 = 14 sets.
    int sets = std::min<int>(rx[65], (rxCount - 4) / (2 * perSet));
    int pos = 4;
    for (int s = 0; s < sets; ++s)
        for (int i = 0; i < kStreamerChannels; ++i) {
            if (activeType[i] == kNoSensor)
                continue;
            // Samples are 12 bits wide, high byte first, with the channels of a set in ascending
            // order. Inactive channels take no room, so pos moves only for active ones.
            std::int32_t raw = ((rx[pos] & 0x0F) << 8) | rx[pos + 1];
            pos += 2;
            app->AddSample(i, raw);
        }
}
