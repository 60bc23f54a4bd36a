// The calculator's ends of its PC link: whether a cable is connected, how
// many received bytes wait, sending a whole message and reading received
// bytes. The desktop program carries no link of its own, so the ends answer
// as a calculator with nothing plugged in; a test (the simulated calculator)
// installs working ends and takes them away again.
#pragma once

#include <cstdint>

struct TLinkEnds {
    bool (*connected)() = nullptr;
    // Bytes waiting to be read; not positive: nothing waits.
    int (*dataPending)() = nullptr;
    // The bytes sent (0: nothing sent).
    std::uint32_t (*send)(const std::uint8_t *bytes, std::uint32_t size, int timeoutMs, int flag) = nullptr;
    // Reads up to n bytes; the bytes read.
    std::uint32_t (*receive)(std::uint8_t *buffer, std::uint32_t n) = nullptr;
};

// Installs ends (null fields answer as no link); ResetLinkEnds goes back to none.
void SetLinkEnds(const TLinkEnds &ends);
void ResetLinkEnds();

// The flag every send of this firmware passes: no special handling.
inline constexpr int LinkSendPlain = 0;

bool IsUSBConnected();
int USBDataPending();
std::uint32_t USBSend(const std::uint8_t *bytes, std::uint32_t size, int timeoutMs, int flag);
std::uint32_t USBReceive(std::uint8_t *buffer, std::uint32_t n);
// Shows "USB error. Please disconnect and replug cable." and answers false
// while no cable is connected; true when one is.
bool CheckUSBConnection();
