/*
 * Passes each link call to the function installed for it in g_ends, the one shared set; a missing
 * function gives the answer for no link: false, -1 or 0 bytes.
 */
#include "Tamsk/link/link_ends.h"

#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/popups/message_icons.h"

namespace {

constexpr std::uint32_t kStringUsbError = 1369;

TLinkEnds g_ends;

} // namespace

void SetLinkEnds(const TLinkEnds &ends) { g_ends = ends; }

void ResetLinkEnds() { g_ends = TLinkEnds{}; }

bool IsUSBConnected() { return g_ends.connected && g_ends.connected(); }

int USBDataPending() { return g_ends.dataPending ? g_ends.dataPending() : -1; }

std::uint32_t USBSend(const std::uint8_t *bytes, std::uint32_t size, int timeoutMs, int flag)
{
    // A null buffer also answers 0, without reaching the installed function.
    return g_ends.send && bytes ? g_ends.send(bytes, size, timeoutMs, flag) : 0;
}

std::uint32_t USBReceive(std::uint8_t *buffer, std::uint32_t n)
{
    return g_ends.receive && buffer ? g_ends.receive(buffer, n) : 0;
}

bool CheckUSBConnection()
{
    if (IsUSBConnected())
        return true;
    ShowMessage(kStringUsbError, ErrorIcon(), nullptr, false);
    return false;
}
