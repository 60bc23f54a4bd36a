// Device_manager is the router thread of the device layer: the main window
// and the I/O managers post to it; it owns one Device per device id, made by
// the factory of the device's kind, and runs the devices' handlers on its
// own thread. The main window is reached only through its Message_target.
#pragma once

#include "source/device/device.h"
#include "source/device/message_queue.h"
#include "source/device/message_target.h"
#include "source/device/platform/thread.h"

#include <map>
#include <memory>
#include <string>

class Device_arrived;

class Device_manager : public Message_target, public Thread {
public:
    Device_manager(Message_target *app, const Device_factory_map *factories);
    ~Device_manager() override;

    void receive(int code, const std::string &device_id, std::uint64_t param) override;
    // Routes one message; public so a test can drive the manager inline.
    void dispatch(int code, const std::string &device_id, std::uint64_t param);
    std::size_t device_count() const { return m_devices.size(); }

protected:
    void run() override;

private:
    bool handle_own(int code, const std::string &device_id, std::uint64_t param);
    struct Held_device {
        std::unique_ptr<Device> device;
        bool departed = false; // its removal request is on the way
    };

    void create_device(const std::string &device_id, Device_arrived *notice);
    void remove_device(const std::string &device_id, std::uint64_t instance);
    void clear_devices();

    Message_target *m_app;
    const Device_factory_map *m_factories;
    Message_queue m_queue;
    std::map<std::string, Held_device> m_devices;
    std::uint64_t m_last_instance = 0;
    bool m_running = true;
};
