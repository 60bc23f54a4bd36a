// A Device for tests: journals every message it handles, releases their
// payloads, asks to be removed on departure and counts its destructions.
#pragma once

#include "source/device/device.h"
#include "source/device/message_codes.h"
#include "tests/source/device/support/recording_target.h"

#include <atomic>

class Test_device : public Device {
public:
    static inline std::atomic<int> destroyed{0};

    Test_device(const std::string &id, Message_target *app, Message_target *io,
                Message_target *dm, Journal *journal)
        : Device(id, app, io, dm), m_journal(journal)
    {
    }
    ~Test_device() override { ++destroyed; }

    void handle_message(int code, std::uint64_t param) override
    {
        m_journal->add("device:" + std::to_string(code) + ":" + m_device_id);
        drop_message(code, param);
        if (code == MSG_DEVICE_DEPARTED)
            request_removal();
    }

private:
    Journal *m_journal;
};

inline Device_factory_map test_factories(Journal *journal)
{
    Device_factory_map map;
    map[16] = [journal](const std::string &id, Message_target *app, Message_target *io,
                        Message_target *dm) { return new Test_device(id, app, io, dm, journal); };
    return map;
}
