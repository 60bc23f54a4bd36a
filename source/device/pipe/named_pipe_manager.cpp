/*
 * Turns the sockets found by the transport into open ports, driven by the wait hook of the I/O
 * loop. A scan asks the transport for the records of each table entry and tries to open those that
 * are not held, excluded or still owing bytes from a former opening.
 */
#include "source/device/pipe/named_pipe_manager.h"

#include <memory>

namespace {

constexpr int kWaitMs = 100;
// Wake-ups without a time-out after which a busy link scans anyway.
constexpr int kWakeupsPerScan = 20;

} // namespace

Named_pipe_manager::Named_pipe_manager(Message_target *target, const Device_table *table,
                                       std::string excluded_name, std::string folder,
                                       Peer_uid_check check)
    : Io_manager(target, table, nullptr,
                 std::make_unique<Socket_transport>(std::move(folder), std::move(check))),
      m_excluded_name(std::move(excluded_name)),
      m_sockets(static_cast<Socket_transport *>(&transport()))
{
}

// The thread calls this class's overrides, so it must have ended before they are gone.
Named_pipe_manager::~Named_pipe_manager() { join(); }

std::vector<std::string> Named_pipe_manager::socket_paths(const char *base_name) const
{
    return m_sockets->socket_paths(base_name);
}

int Named_pipe_manager::wait_timeout_ms() { return kWaitMs; }

void Named_pipe_manager::after_wait(bool timed_out)
{
    // The count is compared before it is raised: 0 to 20 pass without a scan, 21 scans.
    if (timed_out || m_wakeups++ > kWakeupsPerScan) {
        scan();
        m_wakeups = 0;
    }
}

void Named_pipe_manager::scan()
{
    for (const Device_table_entry &entry : table()) {
        for (const Link_record &record : transport().enumerate(entry)) {
            // Not taken back while much of what it sent before still waits.
            if (holds(record.path) || record.path == m_excluded_name || !may_open(record.path))
                continue;
            Open_failure failure;
            open_port(entry, record.path, record, failure);
        }
    }
}
