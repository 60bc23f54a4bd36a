#include "source/device/pipe/named_pipe_manager.h"

#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/pipe/socket_folder.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWaitMs = 100;
// Wake-ups without a time-out after which a busy link scans anyway.
constexpr int kWakeupsPerScan = 20;
const char *const kManufacturer = "Vexa";
const char *const kProduct = "Vexa Orvane Calculator";

} // namespace

Named_pipe_manager::Named_pipe_manager(Message_target *target, const Device_table *table,
                                       std::string excluded_name, std::string folder,
                                       Peer_uid_check check)
    : m_excluded_name(std::move(excluded_name)),
      m_folder(folder.empty() ? emulator_socket_folder() : std::move(folder)),
      m_check(check ? std::move(check) : [](uid_t peer) { return peer == geteuid(); }),
      m_target(target), m_table(table)
{
}

Named_pipe_manager::~Named_pipe_manager()
{
    join();
    for (auto &port : m_ports)
        ::close(port.second->socket);
}

void Named_pipe_manager::receive(int code, const std::string &device_id, std::uint64_t param)
{
    m_queue.push(code, device_id, param);
}

std::vector<std::string> Named_pipe_manager::socket_paths(const char *base_name) const
{
    std::vector<std::string> paths;
    const std::string base = m_folder + "/" + base_name;
    paths.push_back(base);
    for (int i = 1; i < PIPE_NAMES_PER_ENTRY; ++i)
        paths.push_back(base + "_" + std::to_string(i));
    return paths;
}

void Named_pipe_manager::run()
{
    m_running = true;
    int wakeups = 0;
    std::vector<pollfd> wait_list;
    std::vector<std::string> polled;
    while (m_running) {
        wait_list.assign(1, pollfd{m_queue.event().fd(), POLLIN, 0});
        polled.clear();
        for (auto &port : m_ports) {
            const bool output = m_outputs[port.first].pending();
            wait_list.push_back({port.second->socket, static_cast<short>(POLLIN | (output ? POLLOUT : 0)), 0});
            polled.push_back(port.first);
        }
        const int ready = poll(wait_list.data(), wait_list.size(), kWaitMs);
        if (ready == 0) {
            depart_stalled();
            scan();
            wakeups = 0;
            continue;
        }
        if (ready < 0)
            continue;
        if (wakeups++ > kWakeupsPerScan) {
            scan();
            wakeups = 0;
        }
        if (wait_list[0].revents && m_queue.event().consume())
            drain_queue();
        for (std::size_t i = 0; i < polled.size() && m_running; ++i) {
            const short revents = wait_list[i + 1].revents;
            auto it = m_ports.find(polled[i]);
            if (!revents || it == m_ports.end())
                continue;
            if ((revents & ~POLLOUT) && !read_complete(*it->second))
                continue;
            if (revents & POLLOUT)
                flush(polled[i]);
        }
        depart_stalled();
    }
}

void Named_pipe_manager::drain_queue()
{
    int code;
    std::string id;
    std::uint64_t param;
    while (m_running && m_queue.try_pop(code, id, param)) {
        if (code == MSG_STOP)
            m_running = false;
        else if (code == MSG_SEND)
            write(id, param);
        else if (code == MSG_DROP_DEVICE)
            drop(id);
        else
            drop_message(code, param);
    }
}

void Named_pipe_manager::scan()
{
    if (m_folder.empty())
        return;
    for (const Device_table_entry &entry : *m_table)
        if (entry.pipe_base_name)
            probe_pipes(entry);
}

void Named_pipe_manager::probe_pipes(const Device_table_entry &entry)
{
    for (const std::string &path : socket_paths(entry.pipe_base_name)) {
        if (m_ports.count(path) || path == m_excluded_name)
            continue;
        // Not taken back while much of what it sent before still waits.
        if (auto budget = m_budgets.find(path);
            budget != m_budgets.end() && !budget->second->drained())
            continue;
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        int fd;
        if (!connect_socket(path, fd))
            continue;
        auto port = std::make_unique<Device_port>();
        port->entry = entry;
        port->device_id = path;
        port->path = path;
        port->manufacturer = kManufacturer;
        port->product = kProduct;
        port->input_report_length = PIPE_CHUNK_SIZE;
        port->output_report_length = 0;
        port->socket = fd;
        auto &budget = m_budgets[path];
        if (!budget)
            budget = std::make_shared<Link_budget>();
        port->budget = budget;
        m_ports[path] = std::move(port);
        m_outputs.try_emplace(path);
        auto *notice = new Device_arrived(entry.kind, PIPE_CHUNK_SIZE, 0, this);
        notice->add_ref();
        m_target->receive(MSG_DEVICE_ARRIVED, path, param_of(notice));
    }
}

// Connects and checks who is at the other end: only a process of an
// accepted user may act as the calculator.
bool Named_pipe_manager::connect_socket(const std::string &path, int &fd)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || !m_check(peer.uid)) {
        ::close(fd);
        if (m_refused.insert(path).second)
            std::clog << "linkdesk: refused the socket " << path
                      << ": it belongs to another user\n";
        return false;
    }
    m_refused.erase(path);
    return true;
}

bool Named_pipe_manager::read_complete(Device_port &port)
{
    if (port.budget && port.budget->exceeded()) {
        drop(port.device_id);
        return false;
    }
    std::uint8_t buffer[PIPE_CHUNK_SIZE];
    const ssize_t n = recv(port.socket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
        auto *data = new Device_data(static_cast<std::size_t>(n));
        std::memcpy(data->bytes(), buffer, static_cast<std::size_t>(n));
        data->charge_to(port.budget);
        data->add_ref();
        m_target->receive(MSG_RECEIVED, port.device_id, param_of(data));
        return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return true;
    // End of stream (or a reset): the emulator has gone.
    depart(port.device_id);
    return false;
}

// Queued, not written here: the loop writes whenever the socket has room,
// and goes on serving the queue and the other sockets meanwhile.
void Named_pipe_manager::write(const std::string &name, std::uint64_t param)
{
    auto *data = payload_of<Device_data>(param);
    if (!data)
        return;
    auto it = m_outputs.find(name);
    if (it == m_outputs.end() || !m_ports.count(name)) {
        data->release();
        return;
    }
    it->second.push(data, Pipe_output::Clock::now());
    flush(name);
}

void Named_pipe_manager::flush(const std::string &name)
{
    auto port = m_ports.find(name);
    auto output = m_outputs.find(name);
    if (port == m_ports.end() || output == m_outputs.end())
        return;
    if (output->second.flush(port->second->socket, Pipe_output::Clock::now()) ==
        Pipe_output::Flush::failed)
        depart(name); // the reader will see the end of stream as well
}

// Only bytes the emulator takes count: one that keeps talking but never
// reads is given up all the same.
void Named_pipe_manager::depart_stalled()
{
    const auto now = Pipe_output::Clock::now();
    std::vector<std::string> stalled;
    for (const auto &output : m_outputs)
        if (output.second.stalled(now, PIPE_WRITE_STALL))
            stalled.push_back(output.first);
    for (const std::string &name : stalled) {
        std::clog << "linkdesk: the emulator at " << name << " takes no data; disconnected\n";
        depart(name);
    }
}

void Named_pipe_manager::drop(const std::string &name)
{
    auto it = m_ports.find(name);
    if (it == m_ports.end())
        return;
    const std::size_t bound = it->second->budget ? it->second->budget->bound() : LINK_QUEUE_BOUND;
    const std::string text = "The calculator at " + name + " sent more than " +
                             std::to_string(bound) +
                             " bytes that were not taken in time; it was disconnected";
    std::clog << "linkdesk: " << text << '\n';
    auto *error = new Device_error(text);
    error->add_ref();
    m_target->receive(MSG_DEVICE_ERROR, name, param_of(error));
    depart(name);
}

void Named_pipe_manager::depart(std::string name)
{
    auto it = m_ports.find(name);
    if (it == m_ports.end())
        return;
    ::close(it->second->socket);
    m_ports.erase(it);
    m_outputs.erase(name);
    m_target->receive(MSG_DEVICE_DEPARTED, name, 0);
}
