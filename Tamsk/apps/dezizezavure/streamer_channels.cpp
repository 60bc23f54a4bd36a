/*
 * Keeps the per-channel settings and filters of the sensor link and answers which channels are
 * active and which trace each one feeds. A channel is active when it is enabled and its type is
 * below kNoSensor; the engine maps channels to traces, and a trace's buffer is found through that
 * map. This object owns the buffers, and Reset and the destructor free them, so a pointer from
 * TraceBuffer is stale after either.
 */
#include "Tamsk/apps/dezizezavure/streamer_channels.h"

#include "Tamsk/apps/dezizezavure/streamer_engine.h"

#include <cstring>

TStreamerChannels::TStreamerChannels(TStreamerApp *owner) : app(owner)
{
    // Reset leaves the packet and report bytes alone, so they are zeroed here.
    std::memset(rx, 0, sizeof rx);
    std::memset(tx, 0, sizeof tx);
    std::memset(report, 0, sizeof report);
    Reset();
}

TStreamerChannels::~TStreamerChannels() { delete[] buffers; }

void TStreamerChannels::Reset()
{
    for (int i = 0; i < kStreamerChannels; ++i) {
        idType[i] = activeType[i] = kNoSensor;
        lastType[i] = type[i] = kNoSensor;
        enabled[i] = 1;
        filter[i] = TStreamerFilter();
    }
    delete[] buffers;
    buffers = nullptr;
    pending = state = tries = lastChannel = triggerFound = scope = 0;
    lastCommandTicks = lastActivityTicks = 0;
    rxCount = 0;
}

void TStreamerChannels::ResetActiveTypes()
{
    for (int i = 0; i < kStreamerChannels; ++i)
        activeType[i] = enabled[i] ? std::uint8_t(type[i] < kNoSensor ? type[i] : kNoSensor) : kNoSensor;
}

void TStreamerChannels::RefreshActiveTypes() { ResetActiveTypes(); }

bool TStreamerChannels::IsActive(int channel) const
{
    return channel >= 0 && channel < kStreamerChannels && enabled[channel] && type[channel] < kNoSensor;
}

int TStreamerChannels::CountActive() const
{
    int n = 0;
    for (int i = 0; i < kStreamerChannels; ++i)
        n += IsActive(i);
    return n ? n : 1;
}

bool TStreamerChannels::AnyActive()
{
    bool any = false;
    for (int i = 0; i < kStreamerChannels; ++i)
        any = any || IsActive(i);
    if (app)
        app->anyChannel = any;
    return any;
}

bool TStreamerChannels::HasTrace(int channel) const
{
    return app && channel >= 0 && channel < kStreamerChannels && app->traceOfChannelPlus1[channel] != 0;
}

int TStreamerChannels::TraceOf(int channel) const
{
    return HasTrace(channel) ? app->traceOfChannel[channel] : -1;
}

TStreamerBuffer *TStreamerChannels::TraceBuffer(int channel) const
{
    // Reset drops the buffers but not the engine's map, so a mapped channel can still have no
    // buffer.
    int t = TraceOf(channel);
    return t < 0 || !buffers ? nullptr : &buffers[t];
}

bool TStreamerChannels::LayoutMismatch() const
{
    for (int i = 0; i < kStreamerChannels; ++i) {
        TStreamerBuffer *b = TraceBuffer(i);
        if (bool(b) != IsActive(i))
            return true;
        if (b && b->sensorType != type[i])
            return true;
    }
    return false;
}

int TStreamerChannels::ActiveChannel(int n) const
{
    // n counts down on active channels alone: with channels 1 and 3 active, n = 1 gives channel 3.
    for (int i = 0; i < kStreamerChannels; ++i)
        if (IsActive(i) && n-- == 0)
            return i;
    return -1;
}

void TStreamerChannels::SelectChannel(int channel)
{
    if (HasTrace(channel))
        app->currentChannel = std::uint8_t(channel);
}

void TStreamerChannels::ClampWriteIndexes()
{
    if (!app || !buffers)
        return;
    for (int t = 0; t < app->traceCount; ++t)
        if (buffers[t].writeIndex >= app->capacity)
            buffers[t].writeIndex = app->capacity ? app->capacity - 1 : 0;
}

std::int32_t TStreamerChannels::FilterLive(int channel)
{
    TStreamerFilter &f = filter[channel];
    if (f.weight == 0)
        return f.value;
    // The value moves only when the accumulator is at least three quarters of a unit away, so
    // small noise around a half does not flip it. From 10 (655360), 704511 keeps 10, while 704512
    // is 49152 away and rounds to 11. The 64-bit arithmetic keeps the product from overflowing.
    std::int64_t distance = std::int64_t(f.accumulator) - std::int64_t(f.value) * 65536;
    if (distance > 0xBFFF || distance < -0xBFFF)
        f.value = std::int32_t((std::int64_t(f.accumulator) + 0x8000) >> 16);
    return f.value;
}

void TStreamerChannels::UpdateLive()
{
    for (int i = 0; i < kStreamerChannels; ++i)
        app->live[i] = FilterLive(i);
    app->samplesSinceLive = 0;
}

std::uint32_t TStreamerChannels::DefaultWindowMs(int channel) const
{
    return SensorDefaultWindowMs(type[channel & 3]);
}

void TStreamerChannels::ApplyInverted()
{
    if (!app || !buffers)
        return;
    for (int t = 0; t < app->traceCount; ++t)
        buffers[t].inverted = SensorInverted(buffers[t].sensorType);
}

void TStreamerChannels::Pause()
{
    // Read before the flags change, so the hook runs only when a running capture is paused.
    bool wasRunning = app->running;
    app->paused = 1;
    app->running = 0;
    if (wasRunning && g_streamerHooks.traceModeFallback)
        g_streamerHooks.traceModeFallback(*app);
}
