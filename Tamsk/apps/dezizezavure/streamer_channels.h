// TStreamerChannels: the data streamer's half of the sensor link: the state
// of the four channels, the packets sent to the interface and read back, the
// protocol state machine with its time-outs and retries, and the sample
// parsing that feeds the capture engine (TStreamerApp, which owns it).
// Ready: every operation declared here.
#pragma once

#include "Tamsk/apps/dezizezavure/streamer_sensor_types.h"

#include <cstdint>

struct TStreamerApp;
struct TStreamerBuffer;

// One channel's smoothing filter (16.16 fixed-point accumulator).
struct TStreamerFilter {
    std::uint32_t weight = 0;
    std::int32_t accumulator = 0;
    std::int32_t value = 0;
};

inline constexpr int kStreamerChannels = 4;
inline constexpr int kStreamerPacketSize = 64;
inline constexpr std::uint8_t kStreamerSync0 = 0xBC, kStreamerSync1 = 0x9E;

// Command codes and packet types of the link.
enum TStreamerCommand : std::uint8_t {
    StreamerCmdStart = 1,      // start streaming; packet 1: streaming started
    StreamerCmdStop = 2,
    StreamerCmdReportIds = 4,  // packets 4 and 5: sensor ID report
    StreamerPacketIds2 = 5,
    StreamerCmdIdentify = 8,   // packet 8: answer to identify
    StreamerPacketData = 9,
    StreamerCmdOpen = 17,
    StreamerPacketKeepAlive = 18,
    StreamerCmdConfigure = 250,  // packet 250: configuration report
};

// Protocol states.
enum TStreamerState : std::uint8_t {
    StreamerStartingOver = 0,
    StreamerOpened = 1,
    StreamerIdentified = 3,
    StreamerConfigWanted = 4,
    StreamerConfigured = 5,
    StreamerStreaming = 6,
    StreamerReported = 7,
};

inline constexpr std::uint32_t kStreamerResendMs = 2000;
inline constexpr std::uint32_t kStreamerRefreshMs = 3000;
inline constexpr int kStreamerMaxTries = 5;

struct TStreamerChannels {
    TStreamerApp *app = nullptr;            // the engine that owns this link
    TStreamerBuffer *buffers = nullptr;     // the engine's four trace records
    std::uint8_t idType[kStreamerChannels];
    std::uint8_t activeType[kStreamerChannels];
    std::uint8_t enabled[kStreamerChannels];
    TStreamerFilter filter[kStreamerChannels];
    std::uint32_t lastType[kStreamerChannels];
    std::uint32_t type[kStreamerChannels];
    std::uint8_t rx[66];        // 0-63 one packet; 65 sample sets per data packet
    std::uint8_t tx[66];
    std::uint8_t report[53];    // last ID or configuration report
    std::uint8_t lastChannel;
    std::uint8_t pending;
    std::uint8_t state;
    std::uint8_t tries;
    std::uint8_t triggerFound;
    std::uint8_t scope;
    std::uint32_t lastCommandTicks;
    std::uint32_t lastActivityTicks;
    int rxCount = 0;            // bytes of the last read

    explicit TStreamerChannels(TStreamerApp *owner = nullptr);
    ~TStreamerChannels();
    TStreamerChannels(const TStreamerChannels &) = delete;
    TStreamerChannels &operator=(const TStreamerChannels &) = delete;

    void Reset();
    void Open(int traceCount);
    void ResetActiveTypes();    // activeType := type of enabled channels
    void RefreshActiveTypes();  // the same, before a configuration

    // Sending.
    void SendCommand(std::uint8_t command);
    void SendIdentify();
    bool SendPacket(std::uint8_t command);
    void SendConfiguration();
    void QueueCommand(std::uint8_t command);
    void SendPending();
    void RequestConfiguration();
    // Resend below state 6 after 2000 ms, refresh after 3000 ms (each tick).
    void CheckTimeouts();

    void StopStreaming(bool sendStop);
    void StartCapture(bool rebuild);
    void Pause();

    // Receiving.
    void ReceivePending();
    void OnPacket();
    void ReadSensorIds();
    void ApplyIdTypes();
    void ParseSamples();

    // Queries.
    int CountActive() const;   // at least 1
    bool AnyActive();          // also stores the answer in the engine
    bool IsActive(int channel) const;
    bool LayoutMismatch() const;
    int TraceOf(int channel) const;          // -1 when none
    bool HasTrace(int channel) const;
    TStreamerBuffer *TraceBuffer(int channel) const;  // null when none
    int ActiveChannel(int n) const;          // the n-th active channel, -1
    void SelectChannel(int channel);         // only when it has a trace
    void ClampWriteIndexes();
    void UpdateLive();                       // filter outputs into live values
    std::int32_t FilterLive(int channel);    // a filter's output, with hysteresis
    std::uint32_t DefaultWindowMs(int channel) const;
    void ApplyInverted();

private:
    void QueueWithoutSending(std::uint8_t command);
    void StartStreamingState();
};
