// A stand-in for the calculator emulator's end of the link in tests: a
// private temporary folder, and listening Unix stream sockets in it that
// accept the manager's connection and exchange raw bytes.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

class Temp_folder {
public:
    Temp_folder()
    {
        char pattern[] = "/tmp/linkdesk-test-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("mkdtemp");
        m_path = pattern;
    }
    ~Temp_folder() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

class Socket_server {
public:
    explicit Socket_server(std::string path) : m_path(std::move(path))
    {
        m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, m_path.c_str(), sizeof a.sun_path - 1);
        unlink(m_path.c_str());
        if (bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(m_listen, 4) != 0)
            throw std::runtime_error("cannot listen on " + m_path);
    }
    ~Socket_server() { stop(); }

    // Waits for the manager to connect; false on time-out.
    bool accept_client(std::chrono::milliseconds timeout = std::chrono::milliseconds(30000))
    {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout.count())) != 1)
            return false;
        m_client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        return m_client >= 0;
    }
    void send_bytes(const std::vector<std::uint8_t> &bytes)
    {
        std::size_t at = 0;
        while (at < bytes.size()) {
            ssize_t n = ::send(m_client, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                throw std::runtime_error("send");
            at += static_cast<std::size_t>(n);
        }
    }
    // Reads exactly n bytes (fewer on time-out or end of stream).
    std::vector<std::uint8_t> read_bytes(std::size_t n,
                                         std::chrono::milliseconds timeout = std::chrono::milliseconds(3000))
    {
        std::vector<std::uint8_t> out;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (out.size() < n) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{m_client, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) != 1)
                break;
            std::uint8_t buffer[4096];
            ssize_t got = recv(m_client, buffer, std::min(sizeof buffer, n - out.size()), 0);
            if (got <= 0)
                break;
            out.insert(out.end(), buffer, buffer + got);
        }
        return out;
    }
    // True when the manager closed its end.
    bool peer_closed(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000))
    {
        pollfd p{m_client, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout.count())) != 1)
            return false;
        std::uint8_t b;
        return recv(m_client, &b, 1, MSG_PEEK) == 0;
    }
    int client_fd() const { return m_client; }
    // Leaves the listening to another process that holds the socket too (a
    // child forked to serve it): once that process ends, a connection to the
    // path is refused, as when an emulator quits, instead of waiting
    // unanswered in this process's queue. The path is still removed by stop.
    void hand_over()
    {
        if (m_listen >= 0)
            close(m_listen);
        m_listen = -1;
    }
    void stop()
    {
        if (m_client >= 0)
            close(m_client);
        if (m_listen >= 0)
            close(m_listen);
        if (!m_path.empty())
            unlink(m_path.c_str());
        m_path.clear();
        m_client = m_listen = -1;
    }

private:
    std::string m_path;
    int m_listen = -1;
    int m_client = -1;
};
