/*
 * Turns raw sensor readings into traces held in a shared pool of sample blocks, and keeps the run,
 * window and experiment state around them. A timer callback drives Tick, which opens the link on
 * its first pass and later drains waiting packets, applies the pause flag and ends timed
 * experiments before painting. AddSample smooths each reading, folds groups into one when
 * decimating, and writes one ring per trace. Setup must run before anything can be recorded, and a
 * change of decimation goes through ResetWindow, which empties the traces. Views are reached
 * through g_streamerHooks, where null hooks are tolerated.
 */
#include "Tamsk/apps/dezizezavure/streamer_engine.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_streamer.h"
#include "Tamsk/ui/windows/timer_table.h"

#include <algorithm>

TStreamerHooks g_streamerHooks;
TStreamerApp *g_streamerApp = nullptr;

namespace {

// Cut to 32 bits, so elapsed times must be taken as 32-bit differences, which stay right when the
// counter wraps.
std::uint32_t Now() { return std::uint32_t(GetTicks()); }

constexpr std::uint32_t kStringNoSensor = 1669;
constexpr std::uint32_t kStringNoStreamer = 1668;
constexpr int kPacketsPerTick = 64;

// Plot-area constants of the stacked bands.
constexpr std::int64_t kBandRows = 183, kPlotRows = 219, kBottomGap = 19;

} // namespace

TStreamerApp::TStreamerApp(bool live) : liveScreen(live)
{
    // The pool is allocated once, zeroed, and lives as long as the app. Setup only hands out
    // pointers into this array, so traces never own or free their samples.
    for (auto &block : blocks)
        block = new std::uint16_t[kStreamerBlockSamples]();
    channels = new TStreamerChannels(this);
    if (g_streamerHooks.createPlot)
        plot = g_streamerHooks.createPlot(*this);
}

TStreamerApp::~TStreamerApp()
{
    // The plot goes first, while the channels and blocks it may draw from still exist.
    if (plot && g_streamerHooks.destroyPlot)
        g_streamerHooks.destroyPlot(plot);
    delete channels;
    for (auto &block : blocks)
        delete[] block;
}

// Only notes the request. Setup copies it into the base in use, so samples already recorded keep
// the base they were taken with. A share count of 0 becomes 1 because it is a factor in the time
// conversions.
void TStreamerApp::SetWantedTimeBase(std::uint32_t a, std::uint32_t b, std::uint8_t shared)
{
    wantedPeriodA = a;
    wantedPeriodB = b;
    wantedShared = shared ? shared : 1;
}

bool TStreamerApp::TimeBaseChanged() const
{
    return wantedPeriodA != periodA || wantedPeriodB != periodB || wantedShared != channelsShared;
}

// The trace count follows the active channels (at least one trace).
void TStreamerApp::Setup(int, bool defaultWindow)
{
    // 1. Keep the real duration of the buffer (under the base it was
    // recorded with) and of the window.
    std::uint64_t keepMs = 0, keepWindowMs = 0;
    // CapacityMs still reads the old periods, share count and decimation here, so this has to come
    // before they are replaced below. The durations are kept only when both the old and the new
    // base are set.
    if (periodA && wantedPeriodA) {
        keepMs = CapacityMs();
        keepWindowMs = plotWindowMs;
    }
    periodA = wantedPeriodA;
    periodB = wantedPeriodB;
    channelsShared = wantedShared;
    // 2.
    drawChannel = currentChannel = 0;
    triggerX = 20;
    scrollEnd = kStreamerScreenWidth;
    channels->AnyActive();
    fixedHistory = 0;
    decimation = 1;
    triggerLevel = 511;
    // 3. Traces share the pool equally.
    if (!channels->buffers)
        channels->buffers = new TStreamerBuffer[kStreamerChannels];
    TStreamerBuffer *traces = channels->buffers;
    // The count divides the pool: 1 trace gets 120 blocks, 3 traces get 40 blocks or 40960 samples
    // each, 4 get 30 blocks.
    traceCount = std::uint8_t(channels->CountActive());
    blocksPerTrace = kStreamerBlocks / traceCount;
    capacity = blocksPerTrace * kStreamerBlockSamples;
    for (int t = 0; t < kStreamerChannels; ++t) {
        // Each trace takes a consecutive slice; with 40 blocks per trace, trace 2 starts at block
        // 80. Unused traces get null, so their blocks must not be read.
        traces[t].blocks = t < traceCount ? &blocks[t * blocksPerTrace] : nullptr;
        traces[t].channel = 0;
    }
    // 4. Trace j records the j-th active channel.
    for (int i = 0; i < kStreamerChannels; ++i) {
        // Two maps with different marks for a channel without a trace: 0 in the first, 255 in the
        // second.
        traceOfChannelPlus1[i] = 0;
        traceOfChannel[i] = 255;
    }
    int recorded[kStreamerChannels] = {0};
    int found = 0;
    for (int i = 0; i < kStreamerChannels && found < traceCount; ++i)
        if (channels->IsActive(i))
            recorded[found++] = i;
    if (!found)
        found = 1;  // no sensor: trace 0 takes the first channel
    for (int j = 0; j < found; ++j) {
            int channel = recorded[j];
            TStreamerBuffer &b = traces[j];
            traceOfChannelPlus1[channel] = std::uint8_t(j + 1);
            traceOfChannel[channel] = std::uint8_t(j);
            b.channel = std::uint8_t(channel);
            b.sensorType = std::uint16_t(channels->type[channel]);
            b.wrapped = 0;
            b.offset = 0;
            b.writeIndex = 0;
            b.pending = 0;
            SensorRawRange(b.sensorType, b.rawMin, b.rawMax);
            b.viewMin = b.rawMin;
            b.viewMax = b.rawMax;
            b.inverted = SensorInverted(b.sensorType);
    }
    currentChannel = traces[0].channel;
    SetFilters(numericPeriod);
    // 5. Stacked bands: trace 0 on top, the last 19 pixels above the bottom.
    if (!overlay) {
        std::int64_t count = traceCount;
        for (int t = 0; t < traceCount; ++t) {
            TStreamerBuffer &b = traces[t];
            // Widens each trace's view so that its raw range fills only its own band of the plot.
            // With 2 traces and raw values 0 to 4095, range is 8190; trace 0 starts 110 rows up,
            // so viewMin is -4977 and viewMax 4932, while trace 1 starts 19 rows up with viewMin
            // -859.
            std::int64_t range = std::int64_t(b.rawMax - b.rawMin) * count;
            std::int64_t rows = (count - t - 1) * (kBandRows / count) + kBottomGap;
            b.viewMin = std::int32_t(b.rawMin - rows * range / (kBandRows - count));
            b.viewMax = std::int32_t(b.viewMin + kPlotRows * range / (kBandRows - count));
        }
    }
    // 6.
    ResetRun();
    if (defaultWindow)
        DefaultWindow();
    // 7.
    // Never below what the default window asked for.
    if (keepMs && !fixedHistory && keepMs > CapacityMs()) {
        // DecimateFor leaves the window at full capacity, so the earlier window length is set
        // again afterwards, converted with the new decimation.
        DecimateFor(std::uint32_t(std::min<std::uint64_t>(keepMs, 0xFFFFFFFFu)));
        if (keepWindowMs)
            SetWindow(std::uint32_t(std::min<std::uint64_t>(SamplesForMs(keepWindowMs), 0xFFFFFFFFu)));
    }
}

// Starts a fresh run with the present traces and decimation, discarding what they hold.
void TStreamerApp::ResetRun()
{
    running = 1;
    channels->scope = 0;
    traceMode = viewMode = 0;
    activeMark = 0;
    plotStyle = 255;
    // ResetWindow below sets startTicks and lastSampleTicks back to 0; the value survives in the
    // two link stamps taken from it.
    startTicks = lastSampleTicks = Now();
    channels->lastCommandTicks = channels->lastActivityTicks = startTicks;
    scrollEnd = kStreamerScreenWidth;
    if (!channels->HasTrace(currentChannel) && channels->buffers)
        currentChannel = channels->buffers[0].channel;
    // The last decimation slots of the storage stay outside the capacity, for samples waiting to
    // be combined. Even a decimation of 1 gives up one slot: 122880 becomes 122879 for a single
    // trace.
    ResetWindow(blocksPerTrace * kStreamerBlockSamples - decimation);
    channels->triggerFound = 0;
    channels->ClampWriteIndexes();
    SetFilters(50);
}

// Picks the longest default among the recorded sensors, with 100 ms as the floor, and decimates if
// the traces cannot last that long.
void TStreamerApp::DefaultWindow()
{
    std::uint32_t a = 100;
    for (int t = 0; t < traceCount; ++t)
        a = std::max(a, SensorDefaultWindowMs(channels->buffers[t].sensorType));
    if (CapacityMs() < a && !fixedHistory)
        DecimateFor(a);
    // A false answer means the window was not clamped, so the exact duration replaces the one
    // rounded through whole samples.
    if (!SetWindow(std::uint32_t(std::min<std::uint64_t>(SamplesForMs(a), 0xFFFFFFFFu))))
        plotWindowMs = a;
    experimentLength = a;
    experimentSamples = experimentFlag ? 100 : 0;
}

// Finds the smallest decimation, from a first estimate upwards, with which a trace lasts ms, then
// empties the traces. Periods are multiplied out instead of divided, so no fraction is lost. For
// one trace at 1 ms per sample, 983000 ms gives an estimate of 8, but (122880 - 8) * 8 is only
// 982976, so the loop settles on 9.
void TStreamerApp::DecimateFor(std::uint32_t ms)
{
    std::uint64_t k = std::uint64_t(channelsShared) * periodB;
    std::uint64_t slots = blocksPerTrace * kStreamerBlockSamples - decimation;
    if (!k || !slots)
        return;
    std::uint64_t scaled = std::uint64_t(ms) * periodA;
    std::uint64_t storage = blocksPerTrace * kStreamerBlockSamples;
    std::uint64_t d = scaled > k ? (scaled - k) / (slots * k) + 1 : 1;
    // The decimation's own pending slots shorten the capacity: raise it
    // until the capacity really lasts the duration.
    while (d < storage / 2 && (storage - d) * d * k < scaled)
        ++d;
    // Beyond half the storage, the slots lost to pending samples would outweigh the gain and the
    // duration would shrink again. The largest value, 61440 for a single trace, also still fits
    // the 16-bit pending counter.
    decimation = std::uint32_t(std::min<std::uint64_t>(d, storage / 2));
    // Must follow the new decimation, which sets the capacity. Emptying the traces keeps samples
    // of two different rates from mixing.
    ResetWindow(blocksPerTrace * kStreamerBlockSamples - decimation);
}

// Clamps the window to at least one sample per screen column and at most the capacity. True means
// the request was altered, so callers can tell whether the duration they asked for still holds.
bool TStreamerApp::SetWindow(std::uint32_t samples)
{
    std::uint32_t hi = std::max<std::uint32_t>(capacity, kStreamerScreenWidth);
    window = std::clamp<std::uint32_t>(samples, kStreamerScreenWidth, hi);
    // Pixels the whole capacity would take at this zoom: 122879 samples with a window of 30720
    // give 1279.
    width = std::max<std::uint32_t>(
        kStreamerScreenWidth, std::uint32_t(std::uint64_t(capacity) * kStreamerScreenWidth / window));
    // Longer windows are drawn in coarser steps: 1 below 22000 samples, 6 for 122879.
    plotStep = window / 22000 + 1;
    plotWindowMs = std::uint32_t(std::min<std::uint64_t>(MsOfSamples(window), 0xFFFFFFFFu));
    return window != samples;
}

void TStreamerApp::ResetWindow(std::uint32_t samples)
{
    if (!samples)
        return;
    // A startTicks of 0 also switches off the measured rate until a first sample stamps it again.
    startTicks = lastSampleTicks = cursor = scroll = exportSamples = 0;
    leftMark = rightMark = 0;
    exportRange = 0;
    scrollEnd = width = kStreamerScreenWidth;
    window = capacity = std::min(samples, blocksPerTrace * kStreamerBlockSamples - decimation);
    plotStep = 1;
    if (channels->buffers)
        for (int t = 0; t < kStreamerChannels; ++t) {
            // writeIndex and wrapped must be cleared together, since Held reports a full capacity
            // whenever wrapped is set.
            channels->buffers[t].writeIndex = 0;
            channels->buffers[t].wrapped = 0;
            channels->buffers[t].pending = 0;
        }
}

// Restarts smoothing from the top raw value and starts the live count at about half of ms, so the
// first read-out need not wait for a full interval.
void TStreamerApp::SetFilters(std::uint32_t ms)
{
    for (auto &f : channels->filter) {
        f.weight = 5;
        f.accumulator = kStreamerRawMax * 65536;
        f.value = kStreamerRawMax;
    }
    for (auto &v : live)
        v = kStreamerRawMax;
    samplesSinceLive = std::uint32_t(RawSamplesInMs(ms) - RawSamplesInMs(ms / 2));
}

void TStreamerApp::AddSample(int channel, std::int32_t raw)
{
    if (channel < 0 || channel >= kStreamerChannels)
        return;
    TStreamerFilter &f = channels->filter[channel];
    // Running average in 1/65536 units: each reading replaces one weight-th of the accumulator.
    // With weight 5, an average of 4095 followed by a reading of 0 drops to 3276. The 64-bit
    // product avoids overflow; a weight of 0 turns smoothing off.
    if (f.weight)
        f.accumulator = std::int32_t(std::int64_t(raw) * 65536 / f.weight + f.accumulator -
                                     f.accumulator / std::int32_t(f.weight));
    else
        f.value = raw;
    ++samplesSinceLive;
    TStreamerBuffer *b = channels->TraceBuffer(channel);
    // Smoothing and the live count above go on even when nothing is stored, so the read-out works
    // while stopped. The capacity test also protects the modulo below.
    if (!b || channels->type[channel] == kNoSensor || status || !running || !capacity)
        return;
    std::uint16_t r = std::uint16_t(std::clamp<std::int32_t>(raw, 0, kStreamerRawMax));
    // Looking at pending matters when decimating: writeIndex stays 0 for the whole first group,
    // and without the test every reading in it would move the start.
    if (!b->wrapped && b->writeIndex == 0 && b->pending == 0) {
        startTicks = Now();
        if (experimentSamples)
            experimentEnd = experimentLength + startTicks + 100;
    }
    // A trace that keeps its history stops taking samples when full.
    if (fixedHistory && b->writeIndex >= capacity)
        return;
    if (decimation > 1) {
        // Waiting samples go in the slots past the capacity. With a decimation of 9 and 122880
        // slots, the capacity is 122871 and slots 122871 to 122879 collect the group.
        std::uint32_t slot = capacity + b->pending;
        b->blocks[slot / kStreamerBlockSamples][slot % kStreamerBlockSamples] = r;
        if (++b->pending < decimation)
            return;
        std::uint32_t taken = 0, sum = 0, lo = kStreamerRawMax, hi = 0;
        for (std::uint32_t k = 0; k < decimation; ++k) {
            std::uint32_t s = capacity + k;
            std::uint16_t v = b->blocks[s / kStreamerBlockSamples][s % kStreamerBlockSamples];
            if (k == 0)
                taken = v;
            sum += v;
            lo = std::min<std::uint32_t>(lo, v);
            hi = std::max<std::uint32_t>(hi, v);
        }
        switch (displayFilter) {
        case StreamerFirst: r = std::uint16_t(taken); break;
        case StreamerMinimum: r = std::uint16_t(lo); break;
        case StreamerMaximum: r = std::uint16_t(hi); break;
        default: r = std::uint16_t(sum / decimation); break;
        }
        b->pending = 0;
    }
    b->blocks[b->writeIndex / kStreamerBlockSamples][b->writeIndex % kStreamerBlockSamples] = r;
    // After a wrap, writeIndex points at the oldest sample, which Sample relies on. An experiment
    // ends here too if its trace fills before its time is up.
    if (++b->writeIndex >= capacity && !fixedHistory) {
        b->wrapped = 1;
        b->writeIndex %= capacity;
        if (experimentSamples)
            FinishExperiment();
    }
}

// The argument is the opposite of running: true stops. Does nothing when already in that state.
// Resuming moves startTicks forward by the length of the pause, so a run begun at 1000, stopped at
// 5000 and resumed at 8000 counts from 4000.
void TStreamerApp::SetRunning(bool stop)
{
    if (bool(running) != stop)
        return;
    if (stop) {
        pauseTicks = Now();
        if (g_streamerHooks.placeCursor)
            g_streamerHooks.placeCursor(*this);
        else {
            int t = std::max(channels->TraceOf(currentChannel), 0);
            std::uint32_t held = Held(t);
            // Without a hook, the cursor lands on the newest held sample, on the stored
            // cursorSample in scope mode, or on 0 when the trace is empty.
            cursor = channels->scope ? cursorSample : held ? held - 1 : 0;
        }
        traceMode = 1;
        viewMode = 0;
        menuMode = StreamerMenuTrace;
        channels->StopStreaming(true);
    } else if (startTicks && pauseTicks)
        startTicks += Now() - pauseTicks;
    running = !stop;
    channels->triggerFound = 0;
}

// Changes the flag and the menus; running itself follows in the next Tick through SetRunning.
void TStreamerApp::SetPaused(bool flag)
{
    if (bool(paused) == flag)
        return;
    paused = flag;
    if (!flag)
        channels->StartCapture(false);
    if (flag && StreamerConnected()) {
        traceMode = 1;
        viewMode = 0;
        menuMode = StreamerMenuTrace;
    } else {
        for (int i = 0; i < kStreamerChannels; ++i)
            notedType[i] = std::uint8_t(channels->type[i]);
        notedChannel = currentChannel;
        traceMode = 0;
        viewMode = 1;
        menuMode = channels->scope ? StreamerMenuTrigger : StreamerMenuPan;
    }
}

bool TStreamerApp::StartStop(std::uint32_t *refusedStringId)
{
    std::uint32_t refusal = 0;
    if (!StreamerConnected())
        refusal = kStringNoStreamer;
    else if (!channels->AnyActive())
        refusal = kStringNoSensor;
    if (refusal) {
        // A refused start still leaves any recorded samples in the paused state.
        if (HasSamples())
            SetPaused(true);
        if (refusedStringId)
            *refusedStringId = refusal;
        return false;
    }
    SetPaused(!paused);
    if (!paused)
        tickPeriod = liveScreen ? numericPeriod : kStreamerTickMs;
    return true;
}

void TStreamerApp::ArmExperiment(std::uint32_t lengthMs)
{
    if (!experimentSamples)
        return;
    experimentLength = lengthMs;
    // Decimation has to be settled before SamplesForMs is called, because it changes how many
    // samples the length takes.
    if (CapacityMs() < lengthMs)
        DecimateFor(lengthMs);
    SetWindow(std::uint32_t(std::min<std::uint64_t>(SamplesForMs(lengthMs), 0xFFFFFFFFu)));
    experimentSamples = std::min<std::uint32_t>(experimentSamples, 999);
    channels->lastCommandTicks = channels->lastActivityTicks = Now();
}

void TStreamerApp::FinishExperiment()
{
    std::uint32_t length = experimentLength;
    std::uint32_t samples = std::uint32_t(std::min<std::uint64_t>(SamplesForMs(length), 0xFFFFFFFFu));
    SetWindow(samples);
    leftMark = 0;
    rightMark = samples;
    scroll = 0;
    exportSamples = experimentSamples;
    exportRange = 1;
    // Clearing these before the hook runs stops Tick and AddSample from finishing the same
    // experiment twice.
    experimentLength = experimentSamples = experimentEnd = 0;
    channels->StopStreaming(true);
    if (g_streamerHooks.experimentFinished)
        g_streamerHooks.experimentFinished(*this);
}

void TStreamerApp::Tick()
{
    if (g_streamerHooks.stopBusy)
        g_streamerHooks.stopBusy();
    // Has to be cleared before packets are drained, since AddSample stores nothing while status is
    // nonzero.
    status = 0;
    if (!traceCount && mode != StreamerModeClosed) {
        status = 6;
        return;
    }
    if (mode == StreamerModeClosed) {
        channels->ResetActiveTypes();
        channels->Open(1);
        if (StreamerConnected()) {
            channels->SendCommand(StreamerCmdOpen);
            channels->SendCommand(StreamerCmdStop);
            channels->QueueCommand(StreamerCmdIdentify);
        }
        mode = StreamerModeRefresh;
    } else {
        // The limit keeps a fast stream from holding up the tick; what is left waits for the next
        // one.
        for (int k = 0; k < kPacketsPerTick && StreamerDataPending(); ++k)
            channels->ReceivePending();
        if (mode == StreamerModeRefresh) {
            // Set directly instead of through SetRunning, so opening the link neither moves the
            // cursor nor stops streaming.
            running = !paused;
            status = linkSeen && channels->AnyActive() && !running && !HasSamples() ? 1 : 0;
            mode = StreamerModeRunning;
        } else {
            SetRunning(paused);
            if (exportSamples && leftMark > rightMark)
                std::swap(leftMark, rightMark);
            if (!running)
                channels->scope = 0;
            exportRange = exportSamples != 0;
            channels->CheckTimeouts();
            // The signed difference works across a counter wrap: an end of 0xFFFFFFF0 and a time
            // of 10 give 26, which is past. An experimentEnd of 0 means no sample has started the
            // clock.
            if (experimentSamples && experimentEnd && std::int32_t(Now() - experimentEnd) >= 0)
                FinishExperiment();
            drawChannel = currentChannel;
            bool frozen = !running && traceMode && !liveScreen;
            if (!frozen && samplesSinceLive > RawSamplesInMs(liveScreen ? 200 : 100))
                channels->UpdateLive();
        }
    }
    if (g_streamerHooks.paint)
        g_streamerHooks.paint(*this);
}

// Returns the existing instance if there is one; liveScreen is then ignored.
TStreamerApp *StreamerCreate(bool liveScreen)
{
    if (!g_streamerApp)
        g_streamerApp = new TStreamerApp(liveScreen);
    return g_streamerApp;
}

void StreamerDestroy()
{
    if (!g_streamerApp)
        return;
    // The timer is stopped before the instance goes, so no tick can be due for a deleted app.
    if (g_streamerApp->timerId && g_timers)
        g_timers->Kill(int(g_streamerApp->timerId));
    delete g_streamerApp;
    g_streamerApp = nullptr;
}

int StreamerTimerCallback(int, void *)
{
    if (!g_streamerApp)
        return 0;
    g_streamerApp->Tick();
    return int(g_streamerApp->tickPeriod);
}
