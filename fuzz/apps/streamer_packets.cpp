// Arbitrary packets from the sensor interface, in every protocol state,
// through the scripted sensor: the first byte picks the reported IDs' seed,
// then each step is an opcode byte (state, run flags, a tick or a packet)
// and, for a packet, a length byte and that many bytes. Whatever arrives,
// the engine stays within its pool and its bookkeeping stays consistent.
#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "fuzz/fuzz_checks.h"
#include "tests/Tamsk/apps/dezizezavure/fake_sensor.h"

#include <cstring>

using fuzz::Check;

namespace {

const std::uint8_t kStates[] = {0, 1, 3, 4, 5, 6, 7};
const std::uint16_t kIds[] = {0, 100, 140, 900, 1200, 1500, 1900, 3821, 3827};

void CheckEngine(const TStreamerApp &app)
{
    const TStreamerChannels &link = *app.channels;
    Check(app.traceCount >= 1 && app.traceCount <= 4, "trace count");
    Check(app.decimation >= 1, "decimation");
    Check(app.capacity + app.decimation <= app.blocksPerTrace * kStreamerBlockSamples, "capacity");
    Check(app.blocksPerTrace * app.traceCount <= kStreamerBlocks, "pool share");
    for (int t = 0; t < app.traceCount; ++t) {
        const TStreamerBuffer &b = link.buffers[t];
        Check(b.writeIndex <= app.capacity, "write index");
        Check(b.pending < app.decimation || app.decimation == 1, "pending slots");
        Check(app.Held(t) <= app.capacity, "held");
    }
    bool known = false;
    for (std::uint8_t s : kStates)
        known = known || link.state == s;
    Check(known, "protocol state");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    TFakeSensor fake;
    for (int i = 0; i < 4; ++i)
        fake.channel[i] = {kIds[(data[0] >> (2 * i)) % 9], TFakeSensor::Ramp, std::uint16_t(i * 1000)};
    fake.Install();
    TStreamerHooks saved = g_streamerHooks;
    g_streamerHooks = TStreamerHooks();
    TStreamerApp *app = StreamerCreate(false);
    TStreamerChannels *link = app->channels;
    app->Tick();
    std::size_t pos = 1;
    while (pos < size) {
        std::uint8_t op = data[pos++];
        switch (op & 3) {
        case 0:
            link->state = kStates[(op >> 2) % 7];
            break;
        case 1:
            app->running = (op >> 2) & 1;
            app->paused = (op >> 3) & 1;
            app->status = 0;
            if ((op >> 4) & 1)
                app->StartStop();
            break;
        case 2:
            fake.Advance(op >> 2);
            app->Tick();
            break;
        default: {
            std::size_t n = pos < size ? data[pos++] % 65 : 0;
            n = n < size - pos ? n : size - pos;
            TFakeSensor::TPacket p(data + pos, data + pos + n);
            pos += n;
            fake.readLimit = (op >> 2) ? 64 : 3;
            fake.Push(p);
            link->ReceivePending();
            break;
        }
        }
        CheckEngine(*app);
    }
    StreamerDestroy();
    g_streamerHooks = saved;
    fake.Uninstall();
    return 0;
}
