// The host's sensor interface for the data streamer: whether one is
// attached, sending bytes, reading bytes within a time-out, and whether
// received bytes wait. This program has no interface: the calls answer false
// and 0. Tests put a scripted sensor behind them with SetHostStreamer.
#pragma once

#include <cstdint>

struct THostStreamer {
    bool (*connected)(void *user) = nullptr;
    int (*send)(void *user, const std::uint8_t *bytes, int n) = nullptr;
    int (*receive)(void *user, std::uint8_t *buffer, int n, std::uint32_t timeoutMs) = nullptr;
    int (*dataPending)(void *user) = nullptr;
    void *user = nullptr;
};

// Replaces the interface (null fields: no interface); Reset restores none.
void SetHostStreamer(const THostStreamer &streamer);
void ResetHostStreamer();

bool StreamerConnected();
// Bytes sent (0 without an interface); n below 1 sends nothing.
int StreamerSend(const std::uint8_t *bytes, int n);
// Bytes read into buffer, at most n (0 without an interface).
int StreamerReceive(std::uint8_t *buffer, int n, std::uint32_t timeoutMs);
// Non-zero when received bytes wait.
int StreamerDataPending();
