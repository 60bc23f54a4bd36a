// Socket_transport reaches the calculator emulator as a client of its local
// stream sockets (base, base_1 .. base_9 in the socket folder); each is a
// calculator on an unsegmented link. Writes are queued and go out as fast as
// the emulator takes them, so the manager never blocks on one socket. An
// emulator whose bytes are not read waits to send them: its reader may hold
// it back. Only a process of an accepted user may act as the calculator.
#pragma once

#include "source/device/transport.h"

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

// Accepts or refuses the user id of the process behind a socket.
using Peer_uid_check = std::function<bool(uid_t peer)>;

constexpr int PIPE_CHUNK_SIZE = 10240;
constexpr int PIPE_NAMES_PER_ENTRY = 10;
// An emulator that takes no byte of waiting output for this long is given up.
constexpr std::chrono::milliseconds PIPE_WRITE_STALL{5000};

class Socket_transport : public Transport {
public:
    // folder empty: emulator_socket_folder(); check empty: same user only.
    Socket_transport(std::string folder, Peer_uid_check check);

    // The ten socket paths tried for a base name, in order.
    std::vector<std::string> socket_paths(const char *base_name) const;

    std::vector<Link_record> enumerate(const Device_table_entry &entry) override;
    Link_handle *open(const Link_record &record, Open_failure &failure) override;
    void close(Link_handle *link) override;
    Poll_handle poll_handle(Link_handle *link) override;
    int read(Link_handle *link, std::uint8_t *buffer, std::size_t size) override;
    int write(Link_handle *link, const Ref<Device_data> &data) override;
    std::string error(Link_handle *link) override;
    int flush(Link_handle *link) override;
    bool stalled(Link_handle *link, Clock::time_point now) const override;
    bool holds_peer_back() const override { return true; }
    void restart_output_wait(Link_handle *link, Clock::time_point now) override;

private:
    bool connect_socket(const std::string &path, int &fd);

    std::string m_folder;
    Peer_uid_check m_check;
    std::set<std::string> m_refused; // told once while they stay refused
};
