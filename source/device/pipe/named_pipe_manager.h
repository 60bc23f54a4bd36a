// Named_pipe_manager is the thread that finds the calculator emulator on
// this computer and talks to it as a client, through the emulator's local
// stream sockets (base name, then base_1 .. base_9, in the socket folder).
// Each socket is a calculator on an unsegmented link: whole messages are
// queued and written as fast as the emulator takes them, and every read is
// handed on as one stream chunk. The thread never blocks on one socket.
#pragma once

#include "source/device/device_port.h"
#include "source/device/device_table.h"
#include "source/device/link_budget.h"
#include "source/device/message_queue.h"
#include "source/device/message_target.h"
#include "source/device/pipe/pipe_output.h"
#include "source/device/platform/thread.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/types.h>

// Accepts or refuses the user id of the process behind a socket.
using Peer_uid_check = std::function<bool(uid_t peer)>;

constexpr int PIPE_CHUNK_SIZE = 10240;
constexpr int PIPE_NAMES_PER_ENTRY = 10;
// An emulator that takes no byte of waiting output for this long is given up.
constexpr std::chrono::milliseconds PIPE_WRITE_STALL{5000};

class Named_pipe_manager : public Message_target, public Thread {
public:
    // folder empty: emulator_socket_folder(); check empty: same user only.
    Named_pipe_manager(Message_target *target, const Device_table *table,
                       std::string excluded_name = {}, std::string folder = {},
                       Peer_uid_check check = {});
    ~Named_pipe_manager() override;

    void receive(int code, const std::string &device_id, std::uint64_t param) override;
    // The ten socket paths tried for a base name, in order.
    std::vector<std::string> socket_paths(const char *base_name) const;

protected:
    void run() override;

private:
    void drain_queue();
    void scan();
    void probe_pipes(const Device_table_entry &entry);
    bool connect_socket(const std::string &path, int &fd);
    // false when the port ended (and was forgotten).
    bool read_complete(Device_port &port);
    void write(const std::string &name, std::uint64_t param);
    void flush(const std::string &name);
    void depart_stalled();
    void drop(const std::string &name);
    void depart(std::string name); // by value: it may name the port it erases

    std::string m_excluded_name;
    std::string m_folder;
    Peer_uid_check m_check;
    Message_target *m_target;
    const Device_table *m_table;
    std::map<std::string, std::unique_ptr<Device_port>> m_ports;
    std::map<std::string, Pipe_output> m_outputs; // one per port
    // Kept across reconnections: what a former connection left queued counts.
    std::map<std::string, std::shared_ptr<Link_budget>> m_budgets;
    std::set<std::string> m_refused; // told once while they stay refused
    Message_queue m_queue;
    bool m_running = false;
};
