/*
 * Forwards each streamer call to a replaceable table of function pointers, and answers false or 0
 * where a pointer is null.
 */
#include "Tamsk/native/host_streamer.h"

namespace {

THostStreamer g_streamer;

} // namespace

void SetHostStreamer(const THostStreamer &streamer) { g_streamer = streamer; }

void ResetHostStreamer() { g_streamer = THostStreamer(); }

bool StreamerConnected() { return g_streamer.connected && g_streamer.connected(g_streamer.user); }

int StreamerSend(const std::uint8_t *bytes, int n)
{
    if (!g_streamer.send || !bytes || n < 1)
        return 0;
    int sent = g_streamer.send(g_streamer.user, bytes, n);
    // Clamps the answer to 0..n: a callback's -1 becomes 0, and 12 for n = 8 becomes 8.
    return sent < 0 ? 0 : sent > n ? n : sent;
}

int StreamerReceive(std::uint8_t *buffer, int n, std::uint32_t timeoutMs)
{
    if (!g_streamer.receive || !buffer || n < 1)
        return 0;
    int read = g_streamer.receive(g_streamer.user, buffer, n, timeoutMs);
    return read < 0 ? 0 : read > n ? n : read;
}

int StreamerDataPending() { return g_streamer.dataPending ? g_streamer.dataPending(g_streamer.user) : 0; }
