// Throughput of the calculator link's own work per object: cutting it into
// 64-byte reports, rebuilding it from them with its CRC checked, and the
// compression of object messages of several sizes.
#include "Tamsk/link/link_header.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/tamsk_calculator.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kReport = 65; // report-id byte included

std::vector<std::uint8_t> object_message(std::size_t data_size)
{
    std::vector<std::uint8_t> m(10 + 4 + data_size);
    m[0] = 247;
    m[1] = 2;
    WriteBigEndian32(m.data() + 2, static_cast<std::uint32_t>(m.size() - 6));
    m[6] = 6;
    m[7] = 4;
    m[10] = 'A';
    m[12] = 'B';
    for (std::size_t i = 0; i < data_size; ++i)
        m[14 + i] = static_cast<std::uint8_t>("EXPORT f(x) BEGIN RETURN x^2; END;\n"[i % 35]);
    std::uint16_t crc;
    TLinkHeader(m.data(), m.size()).SetCrc(crc);
    return m;
}

// Hands reports from the sending device straight to the receiving one, the
// way the HID manager would after a round trip through a calculator.
class Loopback : public Message_target {
public:
    Device *receiver = nullptr;
    std::size_t delivered = 0;
    void receive(int code, const std::string &, std::uint64_t param) override
    {
        auto *d = payload_of<Device_data>(param);
        if (code == MSG_SEND) {
            auto *report = new Device_data(kReport - 1);
            std::memcpy(report->bytes(), d->bytes() + 1, kReport - 1);
            report->add_ref();
            d->release();
            receiver->handle_message(MSG_RECEIVED, param_of(report));
        } else if (code == MSG_RECEIVED) {
            TLinkHeader header(d->bytes(), d->size());
            delivered += header.CheckCrc() ? d->size() : 0;
            d->release();
        } else {
            drop_message(code, param);
        }
    }
};

void arrive(Device *device, Message_target *io)
{
    auto *notice = new Device_arrived(16, kReport, kReport, io);
    notice->add_ref();
    device->handle_message(MSG_DEVICE_ARRIVED, param_of(notice));
}

void BM_SegmentReassembleCrc(benchmark::State &state)
{
    const auto message = object_message(3072000);
    Loopback loop;
    std::unique_ptr<Device> sender(Tamsk_calculator::create("tx", &loop, &loop, &loop));
    std::unique_ptr<Device> receiver(Tamsk_calculator::create("rx", &loop, &loop, &loop));
    loop.receiver = receiver.get();
    arrive(sender.get(), &loop);
    arrive(receiver.get(), &loop);
    for (auto _ : state) {
        auto *d = new Device_data(message.size());
        std::memcpy(d->bytes(), message.data(), message.size());
        d->serialiser().reset(message.size());
        d->add_ref();
        sender->handle_message(MSG_SEND, param_of(d));
    }
    if (loop.delivered != message.size() * state.iterations())
        state.SkipWithError("a message was lost or failed its CRC");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(message.size()));
}
BENCHMARK(BM_SegmentReassembleCrc)->Unit(benchmark::kMillisecond);

void BM_Compress(benchmark::State &state)
{
    // The argument is the length field: the message is that plus six bytes.
    const auto message = object_message(static_cast<std::size_t>(state.range(0)) - 8);
    std::vector<std::uint8_t> work;
    for (auto _ : state) {
        work = message;
        benchmark::DoNotOptimize(TLinkHeader(work.data(), work.size()).Compress());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(message.size()));
}
BENCHMARK(BM_Compress)->Arg(128)->Arg(64 * 1024)->Arg(3072000)->Unit(benchmark::kMicrosecond);

} // namespace
