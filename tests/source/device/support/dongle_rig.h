// An RF_dongle on a virtual clock with a fake dongle behind it, driven
// inline: the test thread plays the Device_manager (messages for the
// dongle's id are handed back to it, the rest are recorded) and moves time
// from one timer expiry to the next.
#pragma once

#include "source/device/device_table.h"
#include "source/device/message_codes.h"
#include "source/device/message_queue.h"
#include "source/device/payloads.h"
#include "source/device/wireless/rf_dongle.h"
#include "tests/source/device/support/fake_dongle.h"
#include "tests/source/device/support/recording_target.h"
#include "tests/source/device/support/virtual_clock.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

struct Dm_event {
    int code;
    std::string id;
    std::vector<std::uint8_t> data; // MSG_RECEIVED bytes
    int kind = 0;                   // MSG_DEVICE_ARRIVED kind
};

class Dongle_rig {
public:
    static constexpr const char *kId = "dongle-1";
    using Bytes = std::vector<std::uint8_t>;

    explicit Dongle_rig(int report_length = 64)
        : fake(report_length), m_report_length(report_length)
    {
        dongle = std::make_unique<RF_dongle>(kId, &app, &m_io, &m_dm, clock);
    }
    ~Dongle_rig()
    {
        dongle.reset();
        drain();
    }

    Virtual_clock clock;
    Fake_dongle fake;
    Recording_target app;
    std::vector<Dm_event> dm_events; // for the calculators and the manager
    std::vector<std::pair<std::uint32_t, Bytes>> writes; // (time, command)
    bool fake_answers = true;
    std::unique_ptr<RF_dongle> dongle;

    void post(int code, std::uint64_t param = 0) { m_dm.receive(code, kId, param); }
    // The dongle's report as the USB_manager delivers it.
    void report(const Bytes &bytes)
    {
        auto *d = new Device_data(bytes.size());
        if (!bytes.empty())
            std::memcpy(d->bytes(), bytes.data(), bytes.size());
        d->add_ref();
        post(MSG_RECEIVED, param_of(d));
    }
    void arrive()
    {
        auto *notice = new Device_arrived(KIND_RF_DONGLE, m_report_length, m_report_length, &m_io);
        notice->add_ref();
        post(MSG_DEVICE_ARRIVED, param_of(notice));
        pump();
    }
    void give_table()
    {
        post(MSG_RF_DEVICE_TABLE, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&m_table)));
        pump();
    }
    void start_network(std::uint8_t channel, const std::wstring &name = L"Room 12")
    {
        auto *ssid = new SSID;
        ssid->channel = channel;
        ssid->name = name;
        ssid->add_ref();
        post(MSG_RF_START_NETWORK, param_of(ssid));
        pump();
    }
    // A calculator's device sends a whole message through the dongle.
    void calculator_sends(const std::string &name, const Bytes &message)
    {
        auto *d = new Device_data(message.size());
        std::memcpy(d->bytes(), message.data(), message.size());
        d->serialiser().reset(message.size());
        d->add_ref();
        dongle->receive(MSG_SEND, name, param_of(d));
    }
    void link_busy(const std::string &name, int value) { dongle->receive(MSG_LINK_BUSY, name, value); }

    // Hands every queued message on until none is left.
    void pump()
    {
        int code;
        std::string id;
        std::uint64_t param;
        while (m_dm_queue.try_pop(code, id, param)) {
            if (id == kId && code != MSG_REMOVE_DEVICE && dongle) {
                dongle->handle_message(code, param);
                continue;
            }
            Dm_event e{code, id, {}, 0};
            if (code == MSG_RECEIVED) {
                auto *d = payload_of<Device_data>(param);
                e.data.assign(d->bytes(), d->bytes() + d->size());
            } else if (code == MSG_DEVICE_ARRIVED) {
                e.kind = payload_of<Device_arrived>(param)->kind;
            }
            dm_events.push_back(std::move(e));
            drop_message(code, param);
        }
    }
    // Lets ms of virtual time pass, firing the timers on the way.
    void run_for(std::uint32_t ms)
    {
        const std::uint32_t until = clock.now_ms() + ms;
        pump();
        while (clock.fire_next(until))
            pump();
        pump();
    }
    std::vector<Dm_event> events(int code, const std::string &id = "") const
    {
        std::vector<Dm_event> out;
        for (const auto &e : dm_events)
            if (e.code == code && (id.empty() || e.id == id))
                out.push_back(e);
        return out;
    }
    std::vector<std::pair<std::uint32_t, Bytes>> writes_of(std::uint8_t code) const
    {
        std::vector<std::pair<std::uint32_t, Bytes>> out;
        for (const auto &w : writes)
            if (w.second.size() > 1 && w.second[1] == code)
                out.push_back(w);
        return out;
    }

private:
    class Queue_target : public Message_target {
    public:
        explicit Queue_target(Message_queue &q) : m_q(q) {}
        void receive(int code, const std::string &id, std::uint64_t param) override { m_q.push(code, id, param); }

    private:
        Message_queue &m_q;
    };
    // The USB_manager's side: every command goes to the fake dongle, whose
    // reports come back as MSG_RECEIVED for the dongle.
    class Fake_io : public Message_target {
    public:
        explicit Fake_io(Dongle_rig &rig) : m_rig(rig) {}
        void receive(int code, const std::string &, std::uint64_t param) override
        {
            Ref<Device_data> d = take_param<Device_data>(param);
            if (code != MSG_SEND || !d)
                return;
            const Bytes bytes(d->bytes(), d->bytes() + d->serialiser().position());
            m_rig.writes.emplace_back(m_rig.clock.now_ms(), bytes);
            std::vector<Bytes> answers = m_rig.fake.on_command(bytes);
            if (m_rig.fake_answers)
                for (const Bytes &a : answers)
                    m_rig.report(a);
        }

    private:
        Dongle_rig &m_rig;
    };

    void drain()
    {
        int code;
        std::string id;
        std::uint64_t param;
        while (m_dm_queue.try_pop(code, id, param))
            drop_message(code, param);
    }

    int m_report_length;
    Device_table m_table = default_device_table();
    Message_queue m_dm_queue;
    Queue_target m_dm{m_dm_queue};
    Fake_io m_io{*this};
};
