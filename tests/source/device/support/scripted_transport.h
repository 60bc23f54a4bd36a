// The scripted transport of the tests: HID-like devices are plugged,
// unplugged and fed reports by the test; writes are recorded with their
// times. Safe to drive from the test thread while an I/O manager uses it on
// its own.
#pragma once

#include "source/device/platform/auto_reset_event.h"
#include "source/device/payloads.h"
#include "source/device/transport.h"

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// Plays the device side of a Transport in memory: the test changes which paths are plugged and
// queues reports, while an I/O manager enumerates, opens, reads and writes through the overrides.
// A path must be plugged for open to succeed, and open before it can be fed or told to fail.
// Feeding queues a report on the open handle and signals its event, whose descriptor poll_handle
// hands out, so the reader wakes and calls read. One mutex guards the maps and the handles' queues
// and flags.
class Scripted_transport : public Transport {
public:
    struct Written {
        std::vector<std::uint8_t> bytes;
        std::chrono::steady_clock::time_point when;
    };

    // Plugging a path again replaces its entry but leaves an open handle alone. The permission
    // flag only shows when open_fails is set too, since open looks at it on its failure path.
    void plug(const Link_record &record, bool open_fails = false, bool permission = false)
    {
        std::lock_guard lock(m_mutex);
        m_devices[record.path] = {record, open_fails, permission};
    }
    void unplug(const std::string &path)
    {
        std::lock_guard lock(m_mutex);
        m_devices.erase(path);
        // The handle stays in m_open until its holder calls close, because the reader still has
        // the pointer and must learn of the loss through read.
        if (auto it = m_open.find(path); it != m_open.end())
        {
            // Never cleared, so read keeps returning -1 even if reports are still queued.
            it->second->unplugged = true;
            it->second->ready.signal(); // hidraw reports a hang-up
        }
    }
    // false when the device is not open (any more).
    bool feed(const std::string &path, const std::vector<std::uint8_t> &report)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_open.find(path);
        if (it == m_open.end())
            return false;
        it->second->incoming.push_back(report);
        it->second->ready.signal();
        return true;
    }
    // The next read of the open device fails once, as if its handle broke.
    void fail_next_read(const std::string &path)
    {
        std::lock_guard lock(m_mutex);
        // Throws std::out_of_range when the path is not open.
        Handle *h = m_open.at(path);
        h->fail_read = true;
        h->ready.signal();
    }
    void fail_writes(const std::string &path, std::string text)
    {
        std::lock_guard lock(m_mutex);
        // Stays in force for later writes on this handle; an empty text lets them succeed again.
        m_open.at(path)->write_error = std::move(text);
    }
    std::vector<Written> writes(const std::string &path)
    {
        std::lock_guard lock(m_mutex);
        return m_written[path];
    }
    int opens(const std::string &path)
    {
        std::lock_guard lock(m_mutex);
        // Counts attempts, failed ones included; an unknown path gives 0.
        return m_open_count[path];
    }
    int open_handles()
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_open.size());
    }

    std::vector<Link_record> enumerate(const Device_table_entry &entry) override
    {
        const int vendor_id = entry.vendor_id, product_id = entry.product_id;
        std::lock_guard lock(m_mutex);
        std::vector<Link_record> out;
        for (const auto &d : m_devices)
            if ((vendor_id == 0 && product_id == 0) ||
                (d.second.record.vendor_id == vendor_id && d.second.record.product_id == product_id))
                out.push_back(d.second.record);
        return out;
    }
    Link_handle *open(const Link_record &record, Open_failure &failure) override
    {
        const std::string &path = record.path;
        std::lock_guard lock(m_mutex);
        ++m_open_count[path];
        auto it = m_devices.find(path);
        if (it == m_devices.end() || it->second.open_fails) {
            failure.permission_denied = it != m_devices.end() && it->second.permission;
            failure.text = "cannot open";
            return nullptr;
        }
        // The caller must give this back through close, which deletes it; m_open only points to
        // it.
        auto *h = new Handle;
        h->path = path;
        m_open[path] = h;
        return h;
    }
    void close(Link_handle *device) override
    {
        std::lock_guard lock(m_mutex);
        auto *h = static_cast<Handle *>(device);
        // If the path was opened again meanwhile, the entry belongs to the newer handle and must
        // stay, hence the pointer comparison.
        if (auto it = m_open.find(h->path); it != m_open.end() && it->second == h)
            m_open.erase(it);
        delete h;
    }
    Poll_handle poll_handle(Link_handle *device) override
    {
        return {static_cast<Handle *>(device)->ready.fd(), false};
    }
    int read(Link_handle *device, std::uint8_t *buffer, std::size_t size) override
    {
        std::lock_guard lock(m_mutex);
        auto *h = static_cast<Handle *>(device);
        h->ready.consume();
        if (h->unplugged || h->fail_read) {
            h->fail_read = false;
            return -1;
        }
        if (h->incoming.empty())
            return 0;
        std::vector<std::uint8_t> report = std::move(h->incoming.front());
        h->incoming.pop_front();
        // Each call takes one report, but the consume above cleared the signal for all of them;
        // without a new one the rest would wait for the next feed.
        if (!h->incoming.empty())
            h->ready.signal();
        // A report longer than the buffer loses its tail, as it has already left the queue.
        const std::size_t n = std::min(size, report.size());
        std::copy(report.begin(), report.begin() + n, buffer);
        return static_cast<int>(n);
    }
    int write(Link_handle *device, const Ref<Device_data> &message) override
    {
        const std::uint8_t *data = message->bytes();
        // The message ends at the serialiser's position, so the sender must leave the cursor
        // behind the last byte.
        const std::size_t size = message->serialiser().position();
        std::lock_guard lock(m_mutex);
        auto *h = static_cast<Handle *>(device);
        // Recorded before the result is chosen, so writes that fail show up in writes too.
        m_written[h->path].push_back({{data, data + size}, std::chrono::steady_clock::now()});
        return h->write_error.empty() ? static_cast<int>(size) : -1;
    }
    std::string error(Link_handle *device) override
    {
        std::lock_guard lock(m_mutex);
        return static_cast<Handle *>(device)->write_error;
    }

private:
    struct Device {
        Link_record record;
        bool open_fails = false;
        bool permission = false;
    };
    struct Handle : Link_handle {
        std::string path;
        std::deque<std::vector<std::uint8_t>> incoming;
        Auto_reset_event ready;
        std::string write_error;
        bool unplugged = false;
        bool fail_read = false;
    };

    std::mutex m_mutex;
    std::map<std::string, Device> m_devices;
    std::map<std::string, Handle *> m_open;
    std::map<std::string, int> m_open_count;
    std::map<std::string, std::vector<Written>> m_written;
};
