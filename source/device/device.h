// Device is the base of the device objects (one per connected calculator or
// dongle) that the Device_manager owns and runs on its thread. A factory per
// device kind creates them.
#pragma once

#include "source/device/message_codes.h"
#include "source/device/message_target.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class Device {
public:
    Device(std::string id, Message_target *app, Message_target *io_manager,
           Message_target *device_manager)
        : m_device_id(std::move(id)), m_app(app), m_io_manager(io_manager),
          m_device_manager(device_manager)
    {
    }
    virtual ~Device() = default;
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    // Takes over the message's payload reference, if it carries one.
    virtual void handle_message(int code, std::uint64_t param) = 0;

    const std::string &device_id() const { return m_device_id; }
    // Told by the Device_manager when it takes the device; a removal request
    // carries it, so that it never deletes a device made after the request.
    void set_instance(std::uint64_t instance) { m_instance = instance; }
    std::uint64_t instance() const { return m_instance; }

protected:
    // Asks the Device_manager to delete this device (and no later one).
    void request_removal() { m_device_manager->receive(MSG_REMOVE_DEVICE, m_device_id, m_instance); }

    std::string m_device_id;
    Message_target *m_app;
    Message_target *m_io_manager;
    Message_target *m_device_manager;
    std::uint64_t m_instance = 0;
};

using Device_factory = std::function<Device *(const std::string &id, Message_target *app,
                                              Message_target *io_manager,
                                              Message_target *device_manager)>;
using Device_factory_map = std::map<int, Device_factory>;
