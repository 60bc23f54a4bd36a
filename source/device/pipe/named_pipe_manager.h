// Named_pipe_manager is the I/O manager of the calculator emulator on this
// computer, reached through a Socket_transport. It looks for the emulator's
// sockets after every quiet 100 ms and on every 22nd busy wake-up; a socket
// stays a calculator until the emulator closes it or stops taking data.
#pragma once

#include "source/device/io_manager.h"
#include "source/device/pipe/socket_transport.h"

#include <string>
#include <vector>

class Named_pipe_manager : public Io_manager {
public:
    // folder empty: emulator_socket_folder(); check empty: same user only.
    Named_pipe_manager(Message_target *target, const Device_table *table,
                       std::string excluded_name = {}, std::string folder = {},
                       Peer_uid_check check = {});
    ~Named_pipe_manager() override;

    // The ten socket paths tried for a base name, in order.
    std::vector<std::string> socket_paths(const char *base_name) const;

protected:
    int wait_timeout_ms() override;
    void after_wait(bool timed_out) override;

private:
    void scan();

    std::string m_excluded_name;
    Socket_transport *m_sockets; // the transport, owned by the Io_manager
    int m_wakeups = 0;
};
