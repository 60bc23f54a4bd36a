/*
 * Builds the managers, starts their threads and takes them down again. The USB and pipe managers
 * hold plain pointers to the Device_manager and the device table, so the Device_manager is made
 * first, and all threads are joined before any manager is destroyed.
 */
#include "source/device/device_layer.h"

#include "source/device/device_manager.h"
#include "source/device/message_codes.h"
#include "source/device/tamsk_calculator.h"
#include "source/device/usb/hid_transport.h"
#include "source/device/wireless/rf_dongle.h"

Device_layer::Device_layer(Message_target *app, Device_layer_options options)
    : m_app(app), m_options(std::move(options))
{
}

Device_layer::~Device_layer() { stop(); }

// Null before start() and again after stop().
Message_target *Device_layer::device_manager() { return m_device_manager.get(); }

void Device_layer::start(bool logging)
{
    // The Device_manager's pointer doubles as the started flag, so a second start() does nothing
    // and its logging value is ignored.
    if (m_device_manager)
        return;
    m_factories[KIND_CALCULATOR] = &Tamsk_calculator::create;
    m_factories[KIND_RF_DONGLE] =
        RF_dongle::factory(m_options.rf_clock ? *m_options.rf_clock : system_rf_clock());
    m_table = default_device_table();
    // An injected transport stays the caller's and must outlive the managers; only the one made
    // here is owned.
    Transport *usb_transport = m_options.usb_transport;
    if (!usb_transport) {
        m_own_usb_transport = std::make_unique<Hid_transport>();
        usb_transport = m_own_usb_transport.get();
    }
    m_device_manager = std::make_unique<Device_manager>(m_app, &m_factories);
    m_usb_manager = std::make_unique<USB_manager>(m_device_manager.get(), &m_table, usb_transport,
                                                  m_options.hotplug);
    m_pipe_manager = std::make_unique<Named_pipe_manager>(
        m_device_manager.get(), &m_table, std::string(), m_options.socket_folder,
        m_options.peer_check);
    m_device_manager->start();
    m_usb_manager->start();
    m_pipe_manager->start();
    m_device_manager->post_no_device(MSG_START, 0);
    m_usb_manager->post_no_device(MSG_START, 0);
    m_pipe_manager->post_no_device(MSG_START, 0);
    m_device_manager->post_no_device(MSG_SET_LOGGING, logging ? 1 : 0);
}

void Device_layer::stop()
{
    if (!m_device_manager)
        return;
    // All three are told to stop before the first join, so they wind down side by side.
    m_device_manager->post_no_device(MSG_STOP, 0);
    m_usb_manager->post_no_device(MSG_STOP, 0);
    m_pipe_manager->post_no_device(MSG_STOP, 0);
    m_device_manager->join();
    m_usb_manager->join();
    m_pipe_manager->join();
    m_device_manager.reset();
    m_usb_manager.reset();
    m_pipe_manager.reset();
    // Goes last, because the USB_manager was given a plain pointer to it.
    m_own_usb_transport.reset();
}
