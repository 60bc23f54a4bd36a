// Device_layer is what the main window holds of the link: the factory map,
// the device table and the three manager threads, started and stopped in
// the order the threads rely on (Device_manager, USB_manager, then the
// emulator's Named_pipe_manager). Tests inject a USB transport and a
// socket folder.
#pragma once

#include "source/device/device.h"
#include "source/device/device_table.h"
#include "source/device/pipe/named_pipe_manager.h"
#include "source/device/usb/usb_manager.h"

#include <memory>
#include <string>

class Device_manager;
class RF_clock;
class Transport;

struct Device_layer_options {
    Transport *usb_transport = nullptr; // none: hidapi
    Hotplug hotplug = Hotplug::udev;
    std::string socket_folder;          // empty: the emulator's usual folder
    Peer_uid_check peer_check;          // empty: the same user only
    RF_clock *rf_clock = nullptr;       // none: the system clock
};

class Device_layer {
public:
    explicit Device_layer(Message_target *app, Device_layer_options options = {});
    ~Device_layer();
    Device_layer(const Device_layer &) = delete;
    Device_layer &operator=(const Device_layer &) = delete;

    void start(bool logging);
    void stop();
    // Where the main window posts every message for a device.
    Message_target *device_manager();
    const Device_table &device_table() const { return m_table; }

private:
    Message_target *m_app;
    Device_layer_options m_options;
    Device_factory_map m_factories;
    Device_table m_table;
    std::unique_ptr<Transport> m_own_usb_transport;
    std::unique_ptr<Device_manager> m_device_manager;
    std::unique_ptr<USB_manager> m_usb_manager;
    std::unique_ptr<Named_pipe_manager> m_pipe_manager;
};
