// Message_target is what every thread of the device layer and the main
// window offer to the others: one receive operation taking a code, a device
// id and a 64-bit parameter (a payload pointer or a plain number, as the
// code says). Managers only queue what they receive; any thread may call.
#pragma once

#include <cstdint>
#include <string>

class Message_target {
public:
    virtual ~Message_target() = default;
    virtual void receive(int code, const std::string &device_id, std::uint64_t param) = 0;

    void post_no_device(int code, std::uint64_t param) { receive(code, std::string(), param); }
};
