// TStreamerApp: the data streamer's capture engine. It owns the link
// (TStreamerChannels), stores up to four channels' samples in a fixed pool of
// 120 blocks of 1024 samples, keeps the time base that turns sample indexes
// into times, smooths each channel for the live read-out, decimates long
// runs, and holds the view state that the soft keys change. One instance at a
// time, reached through g_streamerApp (StreamerCreate / StreamerDestroy).
// Ready: everything declared here. The plot window, menus and the navigation
// operations belong to the views; they reach back through TStreamerHooks.
#pragma once

#include "Tamsk/apps/dezizezavure/streamer_channels.h"
#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>

class CStreamerPlot;

inline constexpr int kStreamerBlocks = 120;
inline constexpr int kStreamerBlockSamples = 1024;
inline constexpr int kStreamerScreenWidth = 320;
inline constexpr std::uint32_t kStreamerTickMs = 50;
inline constexpr std::uint32_t kStreamerMeasuredAfterMs = 10000;

// Engine modes.
enum TStreamerMode : std::uint8_t {
    StreamerModeClosed = 0,   // the link is not open yet
    StreamerModeRunning = 1,
    StreamerModeRefresh = 53, // one tick that refreshes the ready state
};

// How samples combine (decimation, drawing, export).
enum TStreamerCombine : std::uint8_t {
    StreamerAverage = 0,
    StreamerFirst = 1,
    StreamerMinimum = 2,
    StreamerMaximum = 3,
    StreamerUseDisplay = 4,   // export only: as displayFilter
    StreamerMiddle = 5,       // export only: middle sample of an interval
};

// Menu modes: what the arrow keys do.
enum TStreamerMenuMode : std::uint8_t {
    StreamerMenuZoom = 0,
    StreamerMenuPan = 1,
    StreamerMenuTrace = 2,
    StreamerMenuTrigger = 3,
};

// One trace: a channel being recorded.
struct TStreamerBuffer {
    std::uint8_t inverted = 0;      // draw 4095 - raw
    std::uint8_t wrapped = 0;       // filled its capacity and wrapped
    std::uint16_t sensorType = kNoSensor;
    std::uint16_t pending = 0;      // raw samples towards the next decimated one
    std::uint32_t writeIndex = 0;
    std::int32_t offset = 0;        // vertical pixel offset (pan)
    std::int32_t rawMin = 0, rawMax = kStreamerRawMax;
    std::int32_t viewMin = 0, viewMax = kStreamerRawMax;
    std::uint8_t channel = 0;
    std::uint16_t **blocks = nullptr;  // blocksPerTrace blocks of the pool
};

// What the views install: painting, menu changes and the plot's lifetime.
struct TStreamerHooks {
    void (*paint)(TStreamerApp &app) = nullptr;             // end of each tick
    void (*traceModeFallback)(TStreamerApp &app) = nullptr; // a pause while running
    void (*experimentFinished)(TStreamerApp &app) = nullptr;// show Plot, export menu
    void (*placeCursor)(TStreamerApp &app) = nullptr;       // on stopping; null: last sample
    void (*stopBusy)() = nullptr;                           // busy indicator
    CStreamerPlot *(*createPlot)(TStreamerApp &app) = nullptr;
    void (*destroyPlot)(CStreamerPlot *plot) = nullptr;
};
extern TStreamerHooks g_streamerHooks;

struct TStreamerApp {
    std::uint8_t mode = StreamerModeClosed;
    std::uint16_t status = 0;       // 0 normal, 1 ready to start, 6 no traces
    std::uint32_t timerId = 0;
    std::uint32_t tickPeriod = kStreamerTickMs;
    std::uint32_t numericPeriod = 1000;
    TStreamerChannels *channels = nullptr;
    std::uint8_t traceCount = 0;
    std::uint16_t *blocks[kStreamerBlocks] = {};
    std::uint8_t paused = 0;
    std::uint8_t linkSeen = 0;
    std::uint8_t running = 0;
    std::uint8_t zoomShown = 0;
    std::uint8_t traceMode = 0;
    std::uint8_t viewMode = 0;
    std::int32_t live[kStreamerChannels] = {};
    std::uint8_t currentChannel = 0;
    std::uint8_t notedChannel = 255;
    std::uint8_t notedType[kStreamerChannels] = {};
    std::uint8_t fixedHistory = 0;
    std::uint8_t exportRange = 0;
    std::uint8_t activeMark = 0;    // 0 cursor, 1 "[", 2 "]"
    std::uint8_t triggerEdge = 0;   // 0 none, 1 rising, 2 falling
    std::uint8_t menuMode = StreamerMenuPan;
    std::uint8_t anyChannel = 0;
    std::uint8_t overlay = 0;
    std::uint8_t experimentFlag = 0;
    std::uint32_t cursorSample = 0;
    std::uint32_t triggerX = 0;
    std::uint32_t scrollEnd = 0;
    std::uint32_t triggerLevel = 0;
    std::uint8_t traceOfChannelPlus1[kStreamerChannels] = {};
    std::uint8_t traceOfChannel[kStreamerChannels] = {255, 255, 255, 255};
    std::uint32_t startTicks = 0;
    std::uint32_t lastSampleTicks = 0;
    std::uint32_t experimentEnd = 0;
    std::uint32_t experimentLength = 0;
    std::uint32_t experimentSamples = 0;
    std::uint32_t exportSamples = 0;
    std::uint32_t leftMark = 0, rightMark = 0;
    std::uint32_t scroll = 0;
    std::uint32_t width = kStreamerScreenWidth;
    std::uint32_t cursor = 0;
    std::uint8_t liveScreen = 0;    // 0 Plot view, 1 Numeric view
    std::uint8_t drawChannel = 0;
    std::uint8_t displayFilter = StreamerAverage;
    std::uint8_t exportFilter = StreamerUseDisplay;
    std::uint8_t channelsShared = 1;
    std::uint32_t decimation = 1;
    std::uint32_t window = 0;
    std::uint32_t capacity = 0;
    std::uint32_t wantedPeriodA = 0, wantedPeriodB = 0;  // from the last configuration
    std::uint32_t periodA = 0, periodB = 0;              // the traces' time base
    std::uint8_t wantedShared = 1;
    std::uint32_t samplesSinceLive = 0;
    std::uint32_t blocksPerTrace = kStreamerBlocks;
    CStreamerPlot *plot = nullptr;
    // The plot's drawing values kept by the engine.
    std::uint32_t plotStep = 1;          // samples per drawn step
    std::uint32_t plotWindowMs = 0;      // duration of the window
    std::uint8_t plotStyle = 0;          // drawing-style byte; 255 after a new run
    std::uint32_t pauseTicks = 0;        // when running last stopped

    explicit TStreamerApp(bool liveScreen);
    ~TStreamerApp();
    TStreamerApp(const TStreamerApp &) = delete;
    TStreamerApp &operator=(const TStreamerApp &) = delete;

    // The periodic step; the timer callback answers tickPeriod after it.
    void Tick();
    // Sets the traces up, one per active channel (the count is CountActive;
    // the argument is kept for callers); without defaultWindow the armed
    // experiment's window stays.
    void Setup(int traceCount, bool defaultWindow = true);
    void ResetRun();
    void DefaultWindow();
    bool SetWindow(std::uint32_t samples);
    void ResetWindow(std::uint32_t samples);
    void DecimateFor(std::uint32_t ms);
    void SetFilters(std::uint32_t ms);
    void AddSample(int channel, std::int32_t raw);
    void SetRunning(bool stop);
    void SetPaused(bool flag);
    // The Start/Stop key: false (and the message id) when refused.
    bool StartStop(std::uint32_t *refusedStringId = nullptr);
    void ArmExperiment(std::uint32_t lengthMs);
    void FinishExperiment();
    // Takes the wanted time base (B / A ms per raw sample, shared by n).
    void SetWantedTimeBase(std::uint32_t a, std::uint32_t b, std::uint8_t shared);
    bool TimeBaseChanged() const;

    // Samples of a trace: held count, storage access, oldest-first access.
    std::uint32_t Held(int trace) const;
    std::uint16_t StoredSample(int trace, std::uint32_t storageIndex) const;
    std::uint16_t Sample(int trace, std::uint32_t index) const;  // 0 = oldest
    std::int32_t ValueOver(int trace, std::uint32_t first, std::uint32_t last, int filter) const;
    bool HasSamples() const;   // trace 0 holds something

    // Time base (64-bit, rounded to nearest; the measured rate after 10 s).
    std::uint64_t SamplesForMs(std::uint64_t ms) const;
    std::uint64_t MsOfSamples(std::uint64_t k) const;
    std::uint64_t TenthsOfSamples(std::uint64_t k) const;
    std::uint64_t RawSamplesInMs(std::uint64_t ms) const;
    std::uint64_t CapacityMs() const;   // duration of the full capacity
    bool UsesMeasuredRate() const;

    void SampleValue(int channel, std::int32_t raw, TBcdReal *out) const;
    void SampleTime(std::uint32_t sample, TBcdReal *out) const;   // seconds
    static std::int64_t SecondsToMs(const TBcdReal *seconds);
    static void MsToSeconds(std::int64_t ms, TBcdReal *out);
};

// The current instance (null when none).
extern TStreamerApp *g_streamerApp;
TStreamerApp *StreamerCreate(bool liveScreen);
void StreamerDestroy();
// Timer-table callback: runs the tick, answers the next period (0 when the
// instance is gone).
int StreamerTimerCallback(int id, void *user);
