// Feeds random dongle reports, timer expiries and commands to the wireless
// dongle's device object in every state (ready, scan, network and the
// exchanges), on a clock that moves only when the input says.
//
// Input: byte 0 picks the report length (13 to 76) and the starting state
// (ready, scan or network); then records of [operation][length][bytes]:
// 0 a report of those bytes, 1 the armed timer expires, 2 time moves on
// length x 50 ms, 3 scan, 4 network start, 5 a calculator's send of length
// bytes, 6 link busy (length mod 4), 7 arrival again, 8 unplug and plug.
#include "source/device/device_table.h"
#include "source/device/message_codes.h"
#include "source/device/message_queue.h"
#include "source/device/payloads.h"
#include "source/device/wireless/rf_dongle.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

class Fuzz_clock : public RF_clock {
public:
    struct Timer : RF_timer {
        void set(std::uint32_t l, std::uint32_t h, const std::string &, Message_target *) override
        {
            value = (std::uint64_t{h} << 32) | l;
        }
        void start(std::uint32_t) override { armed = true; }
        void cancel() override { armed = false; }
        std::uint64_t value = 0;
        bool armed = false;
    };
    std::uint32_t now_ms() override { return now; }
    std::unique_ptr<RF_timer> make_timer() override
    {
        auto t = std::make_unique<Timer>();
        timer = t.get();
        return t;
    }
    std::uint32_t now = 5000;
    Timer *timer = nullptr;
};

// Keeps what the dongle posts for itself; records the calculators' names.
class Sink : public Message_target {
public:
    void receive(int code, const std::string &id, std::uint64_t param) override
    {
        if (id == "dongle" && (code == MSG_RF_NETWORK || code == MSG_RF_CONNECTING)) {
            own.push(code, id, param);
            return;
        }
        if (code == MSG_DEVICE_ARRIVED && !id.empty() && id != "dongle")
            names.push_back(id);
        drop_message(code, param);
    }
    Message_queue own;
    std::vector<std::string> names;
};

std::uint64_t data_param(const std::uint8_t *bytes, std::size_t n, bool whole)
{
    auto *d = new Device_data(n);
    if (n)
        std::memcpy(d->bytes(), bytes, n);
    d->serialiser().reset(whole ? n : 0);
    d->add_ref();
    return param_of(d);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const Device_table table = default_device_table();
    Fuzz_clock clock;
    Sink sink;
    auto dongle = std::make_unique<RF_dongle>("dongle", &sink, &sink, &sink, clock);
    const int report_length = 13 + (data[0] & 63);
    auto deliver_own = [&] {
        int code;
        std::string id;
        std::uint64_t param;
        for (int i = 0; i < 16 && sink.own.try_pop(code, id, param); ++i)
            dongle->handle_message(code, param);
    };
    auto arrive = [&] {
        auto *notice = new Device_arrived(KIND_RF_DONGLE, report_length, report_length, &sink);
        notice->add_ref();
        dongle->handle_message(MSG_DEVICE_ARRIVED, param_of(notice));
        dongle->handle_message(MSG_RF_DEVICE_TABLE, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&table)));
    };
    auto start_network = [&](std::uint8_t channel) {
        auto *ssid = new SSID;
        ssid->channel = channel;
        ssid->name = L"Fuzz";
        ssid->add_ref();
        dongle->handle_message(MSG_RF_START_NETWORK, param_of(ssid));
    };
    arrive();
    const int start = (data[0] >> 6) % 3;
    if (start == 1)
        dongle->handle_message(MSG_RF_SCAN, 0);
    else if (start == 2)
        start_network(7);
    deliver_own();

    std::size_t at = 1;
    while (at + 2 <= size) {
        const std::uint8_t op = data[at];
        std::size_t n = data[at + 1];
        at += 2;
        if (n > size - at)
            n = size - at;
        const std::uint8_t *bytes = data + at;
        switch (op % 9) {
        case 0:
            dongle->handle_message(MSG_RECEIVED, data_param(bytes, n, false));
            break;
        case 1:
            if (clock.timer && clock.timer->armed) {
                clock.timer->armed = false;
                dongle->handle_message(MSG_TIMER, clock.timer->value);
            }
            break;
        case 2:
            clock.now += static_cast<std::uint32_t>(n) * 50;
            break;
        case 3:
            dongle->handle_message(MSG_RF_SCAN, 0);
            break;
        case 4:
            start_network(static_cast<std::uint8_t>(n));
            break;
        case 5:
            if (!sink.names.empty())
                dongle->receive(MSG_SEND, sink.names[n % sink.names.size()], data_param(bytes, n, true));
            break;
        case 6:
            if (!sink.names.empty())
                dongle->receive(MSG_LINK_BUSY, sink.names.front(), n % 4);
            break;
        case 7:
            arrive();
            break;
        case 8:
            dongle->handle_message(MSG_DEVICE_DEPARTED, 0);
            dongle = std::make_unique<RF_dongle>("dongle", &sink, &sink, &sink, clock);
            sink.names.clear();
            arrive();
            start_network(9);
            break;
        }
        if (op % 9 == 0 || op % 9 == 5)
            at += n;
        deliver_own();
    }
    // Messages the dongle posted for itself after the last step.
    int code;
    std::string id;
    std::uint64_t param;
    while (sink.own.try_pop(code, id, param))
        drop_message(code, param);
    return 0;
}
