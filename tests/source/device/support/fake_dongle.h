// A scripted wireless dongle for tests: it answers each command report the
// desktop writes (report id included) with the reports the real one would
// give (report id left off), and carries the radio traffic to and from
// scripted calculators. Channels it does not confirm, networks heard on a
// channel, calculators waiting to join (they ask after the next beacon) and
// the firmware version text are set by the test. Not thread-safe: a
// threaded test guards it with Fake_dongle_transport's lock.
#pragma once

#include "tests/source/device/support/scripted_rf_calculator.h"
#include "tests/source/device/support/scripted_transport.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class Fake_dongle {
public:
    using Bytes = std::vector<std::uint8_t>;
    struct Heard {
        std::uint8_t type;
        std::u16string name;
    };

    explicit Fake_dongle(int report_length = 64) : m_report(static_cast<std::size_t>(report_length)) {}

    Bytes firmware_text = {'2', '.', '1', '.', '7', 200, '9'};
    std::set<std::uint8_t> unconfirmed_channels;
    std::map<std::uint8_t, Heard> heard;
    std::vector<Bytes> commands; // everything written, in order

    Scripted_rf_calculator &add_calculator(const std::string &name, std::uint8_t address,
                                           std::uint32_t vendor, std::uint32_t product)
    {
        m_calculators.push_back(std::make_unique<Scripted_rf_calculator>(
            name, address, vendor, product, static_cast<int>(m_report)));
        return *m_calculators.back();
    }
    // The calculator asks to join after the next beacon.
    void join_after_beacon(Scripted_rf_calculator &calculator) { m_joining.push_back(&calculator); }
    Scripted_rf_calculator *at(std::uint8_t address)
    {
        for (auto &c : m_calculators)
            if (c->address == address && m_joined.count(c.get()))
                return c.get();
        return nullptr;
    }

    std::vector<Bytes> on_command(const Bytes &command)
    {
        commands.push_back(command);
        std::vector<Bytes> out;
        if (command.size() < 3)
            return out;
        const std::uint8_t code = command[1];
        if (code < 128) {
            if (Scripted_rf_calculator *c = at(command[2]))
                if (auto ack = c->on_data(command))
                    out.push_back(*ack);
            return out;
        }
        switch (code) {
        case 133: {
            Bytes r = {133, 0};
            r.insert(r.end(), firmware_text.begin(), firmware_text.end());
            out.push_back(padded(r));
            break;
        }
        case 129:
            m_channel = command[2];
            if (!unconfirmed_channels.count(m_channel))
                out.push_back(padded({129, 0, m_channel}));
            break;
        case 130:
            if (command[2] == 0) {
                if (auto h = heard.find(m_channel); h != heard.end()) {
                    Bytes r = {5, h->second.type, 0};
                    for (char16_t u : h->second.name)
                        r.insert(r.end(), {static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)});
                    out.push_back(padded(r));
                }
            } else {
                for (auto it = m_accepted.begin(); it != m_accepted.end(); ++it) {
                    if ((*it)->address == command[2]) {
                        out.push_back((*it)->connect_report(137));
                        m_joined.insert(*it);
                        m_accepted.erase(it);
                        break;
                    }
                }
            }
            break;
        case 200:
            if (!m_joining.empty()) {
                out.push_back(m_joining.front()->connect_report(201));
                m_asked = m_joining.front();
                m_joining.erase(m_joining.begin());
            }
            break;
        case 201:
            if (m_asked && command[2] == m_asked->address)
                m_accepted.push_back(m_asked);
            m_asked = nullptr;
            break;
        case 139: {
            Scripted_rf_calculator *c = at(command[2]);
            if (!c || c->silent) {
                out.push_back(padded({155}));
                break;
            }
            out.push_back(padded({139}));
            auto answer = c->on_poll(read32(command, 3), read32(command, 7));
            out.insert(out.end(), answer.begin(), answer.end());
            break;
        }
        default:
            break;
        }
        return out;
    }

    Bytes padded(Bytes r) const
    {
        r.resize(m_report - 1, 0);
        return r;
    }
    // The commands of one code written so far.
    std::vector<Bytes> of(std::uint8_t code) const
    {
        std::vector<Bytes> out;
        for (const Bytes &c : commands)
            if (c.size() > 1 && c[1] == code)
                out.push_back(c);
        return out;
    }

private:
    static std::uint32_t read32(const Bytes &b, std::size_t at)
    {
        return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
               std::uint32_t{b[at + 2]} << 8 | b[at + 3];
    }

    std::size_t m_report;
    std::uint8_t m_channel = 0;
    std::vector<std::unique_ptr<Scripted_rf_calculator>> m_calculators;
    std::vector<Scripted_rf_calculator *> m_joining;
    std::vector<Scripted_rf_calculator *> m_accepted;
    std::set<Scripted_rf_calculator *> m_joined;
    Scripted_rf_calculator *m_asked = nullptr;
};

// The fake dongle behind the scripted HID backend: every report written to
// the dongle's path is answered at once with the fake's reports.
class Fake_dongle_transport : public Scripted_transport {
public:
    Fake_dongle_transport(std::string path, int report_length)
        : fake(report_length), m_path(std::move(path))
    {
    }
    int write(Link_handle *device, const Ref<Device_data> &message) override
    {
        const int n = Scripted_transport::write(device, message);
        const Bytes bytes(message->bytes(), message->bytes() + message->serialiser().position());
        std::vector<Bytes> answers;
        {
            std::lock_guard lock(mutex);
            answers = fake.on_command(bytes);
        }
        for (const Bytes &a : answers)
            feed(m_path, a);
        return n;
    }

    using Bytes = std::vector<std::uint8_t>;
    std::mutex mutex; // guards fake
    Fake_dongle fake;

private:
    std::string m_path;
};
