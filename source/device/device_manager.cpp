/*
 * Other threads only push into the queue through receive(); run() pops one message at a time and
 * dispatch() routes it, first to the manager's own handling, then to the device with that id. The
 * device map needs no lock while the thread runs, since it is changed only from the dispatching
 * side. MSG_STOP empties the map and ends the loop.
 */
#include "source/device/device_manager.h"

#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/platform/microsecond_clock.h"
#include "source/device/ref.h"

#include <cstdlib>

Device_manager::Device_manager(Message_target *app, const Device_factory_map *factories)
    : m_app(app), m_factories(factories)
{
}

Device_manager::~Device_manager()
{
    // The join comes first, since the thread may still be using the devices.
    join();
    clear_devices();
}

void Device_manager::receive(int code, const std::string &device_id, std::uint64_t param)
{
    m_queue.push(code, device_id, param);
}

void Device_manager::run()
{
    set_priority(Thread_priority::time_critical);
    m_running = true;
    int code;
    std::string id;
    std::uint64_t param;
    while (m_running) {
        m_queue.pop(code, id, param);
        dispatch(code, id, param);
    }
}

void Device_manager::dispatch(int code, const std::string &device_id, std::uint64_t param)
{
    if (handle_own(code, device_id, param))
        return;
    auto it = device_id.empty() ? m_devices.end() : m_devices.find(device_id);
    if (it == m_devices.end()) {
        // No device is there to take over the payload reference, so the message is handed to
        // drop_message rather than just ignored.
        drop_message(code, param);
        return;
    }
    it->second.device->handle_message(code, param);
}

// true: handled here and not handed to the device.
bool Device_manager::handle_own(int code, const std::string &device_id, std::uint64_t param)
{
    switch (code) {
    case MSG_START:
        std::srand(microsecond_clock());
        return true;
    case MSG_STOP:
        clear_devices();
        return true;
    case MSG_DEVICE_ARRIVED:
        // The device is created before false is returned, so dispatch() then finds it and the
        // arrival is the first message it handles.
        create_device(device_id, payload_of<Device_arrived>(param));
        return false;
    case MSG_DEVICE_DEPARTED:
        // The device is only marked here; it still gets this message and stays in the map until
        // its removal request or a new arrival under its id.
        if (auto it = m_devices.find(device_id); it != m_devices.end())
            it->second.departed = true;
        m_app->receive(MSG_DEVICE_DEPARTED, device_id, 0);
        return false;
    case MSG_REMOVE_DEVICE:
        remove_device(device_id, param);
        return true;
    case MSG_DEVICE_ERROR:
        // The payload reference moves on to the app with param, so the message must not reach a
        // device as well.
        m_app->receive(code, device_id, param);
        return true;
    case MSG_SET_LOGGING:
        return true;
    default:
        return false;
    }
}

void Device_manager::create_device(const std::string &device_id, Device_arrived *notice)
{
    if (!notice)
        return;
    // A device that has departed is on its way out: an arrival under the
    // same id is a new device, and the old one's removal request will not
    // match it.
    auto held = m_devices.find(device_id);
    if (held != m_devices.end() && held->second.departed) {
        m_devices.erase(held);
        held = m_devices.end();
    }
    // An arrival for an id whose device has not departed keeps that device.
    if (held == m_devices.end()) {
        auto factory = m_factories ? m_factories->find(notice->kind) : Device_factory_map::const_iterator();
        // A kind without a factory gets no device, yet the app is still told of the arrival below.
        if (m_factories && factory != m_factories->end()) {
            std::unique_ptr<Device> device(factory->second(device_id, m_app, notice->io_manager, this));
            // Numbers start at 1 and are not reused, so 0, the default in Device, matches no
            // device held here.
            device->set_instance(++m_last_instance);
            m_devices[device_id] = Held_device{std::move(device), false};
        }
    }
    // The app gets its own reference; the message's goes on to the device.
    post_payload(m_app, MSG_DEVICE_ARRIVED, device_id, Ref<Device_arrived>(notice));
}

void Device_manager::remove_device(const std::string &device_id, std::uint64_t instance)
{
    auto it = m_devices.find(device_id);
    // If instance 1 departs and instance 2 arrives under the same id, the late request carrying 1
    // finds 2 and leaves it alone.
    if (it != m_devices.end() && it->second.device->instance() == instance)
        m_devices.erase(it);
}

void Device_manager::clear_devices()
{
    m_devices.clear();
    // Ends the loop in run() once the current message is done; messages queued behind it are not
    // dispatched.
    m_running = false;
}
