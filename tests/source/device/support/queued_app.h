// The main window's receiving side in tests: queues what the device layer
// posts so that the test thread can handle it, as the GUI thread would.
#pragma once

#include "source/device/message_queue.h"
#include "source/device/message_target.h"

#include <cstdint>
#include <string>

class Queued_app : public Message_target {
public:
    Message_queue queue;
    void receive(int code, const std::string &id, std::uint64_t param) override
    {
        queue.push(code, id, param);
    }
};
