// A simulated calculator for end-to-end tests of the link: a started
// firmware context in a folder of its own, whose link ends are the server
// end of a test socket, run by the system's own event loop on a thread of
// its own (the calculator's firmware thread). A watcher wakes the loop
// when bytes arrive; Stop ends the loop from that thread and joins it.
// While the calculator runs only its thread touches the firmware; a test
// reads the firmware's state after Stop.
#pragma once

#include "Tamsk/link/link_commands.h"
#include "Tamsk/link/link_ends.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/views_keys/event_loop.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/event_queue.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

class CSimulatedCalculator {
public:
    // The calculator's folder is <root>/<folder>; fd is the connected socket.
    CSimulatedCalculator(const std::string &root, const char *folder, int fd) : m_fd(fd), m_savedRoot(HostFileRoot())
    {
        Current() = this;
        SetHostFileRoot(root);
        m_queue = std::make_unique<TEventQueue>();
        m_queue->SetInputSource(true);
        g_eventQueue = m_queue.get();
        m_context = std::make_unique<CFirmwareContext>();
        m_context->select();
        std::snprintf(m_context->System()->folderName, sizeof m_context->System()->folderName, "%s", folder);
        m_context->System()->Start(false);
        // Its files on disk, as a calculator that has run has them.
        m_context->System()->SaveAll();
        TLinkEnds ends;
        ends.connected = [] { return true; };
        ends.dataPending = [] {
            int n = 0;
            return ioctl(Current()->m_fd, FIONREAD, &n) == 0 ? n : -1;
        };
        ends.send = [](const std::uint8_t *bytes, std::uint32_t size, int, int) {
            std::uint32_t at = 0;
            while (at < size) {
                const ssize_t n = ::send(Current()->m_fd, bytes + at, size - at, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                at += static_cast<std::uint32_t>(n);
            }
            return at;
        };
        ends.receive = [](std::uint8_t *buffer, std::uint32_t n) -> std::uint32_t {
            pollfd p{Current()->m_fd, POLLIN, 0};
            if (poll(&p, 1, 2000) != 1)
                return 0;
            const ssize_t got = recv(Current()->m_fd, buffer, n, 0);
            return got > 0 ? static_cast<std::uint32_t>(got) : 0;
        };
        SetLinkEnds(ends);
        m_savedHooks = EventLoopHooks();
        TEventLoopHooks hooks = m_savedHooks;
        hooks.linkDataWaiting = [] { return (Current()->m_stop.load() && !Current()->m_done) || LinkDataWaiting(); };
        hooks.processLinkCommand = [] {
            if (Current()->m_stop.load())
                Current()->m_done = true;
            else
                LinkProcessCommand();
        };
        SetEventLoopHooks(hooks);
        // Let go of the firmware: from here on only the calculator's thread uses it.
        m_context->detach();
    }
    ~CSimulatedCalculator()
    {
        Stop();
        m_context->select();
        m_context.reset();
        SetEventLoopHooks(m_savedHooks);
        ResetLinkEnds();
        g_eventQueue = nullptr;
        m_queue.reset();
        SetHostFileRoot(m_savedRoot);
        Current() = nullptr;
    }
    CSimulatedCalculator(const CSimulatedCalculator &) = delete;
    CSimulatedCalculator &operator=(const CSimulatedCalculator &) = delete;

    void Run()
    {
        m_thread = std::thread([this] {
            m_context->select();
            m_context->System()->RunEventLoop(&m_done);
            m_context->detach();
            m_loopEnded = true;
        });
        // Wakes the loop when bytes arrive, and until it ends once stopped.
        // The loop serves what is waiting before it blocks again, so a wake
        // is due only for bytes that came since: the watch is edge-triggered.
        m_watcher = std::thread([this] {
            const int watch = epoll_create1(EPOLL_CLOEXEC);
            epoll_event arrivals{};
            arrivals.events = EPOLLIN | EPOLLET;
            epoll_ctl(watch, EPOLL_CTL_ADD, m_fd, &arrivals);
            while (!m_loopEnded) {
                epoll_event event{};
                if (epoll_wait(watch, &event, 1, 10) == 1 || m_stop)
                    g_eventQueue->Wake();
            }
            close(watch);
        });
    }
    // Ends the event loop on the calculator's thread and joins both threads;
    // the firmware is current on the caller's thread afterwards.
    void Stop()
    {
        if (!m_thread.joinable())
            return;
        m_stop = true;
        m_thread.join();
        m_watcher.join();
        m_context->select();
    }
    CSystem &System() { return *m_context->System(); }
    CFirmwareContext &Context() { return *m_context; }

private:
    static CSimulatedCalculator *&Current()
    {
        static CSimulatedCalculator *current = nullptr;
        return current;
    }

    int m_fd;
    // The host file root before this calculator's, put back when it ends.
    std::string m_savedRoot;
    std::unique_ptr<TEventQueue> m_queue;
    std::unique_ptr<CFirmwareContext> m_context;
    TEventLoopHooks m_savedHooks;
    std::thread m_thread, m_watcher;
    std::atomic<bool> m_stop{false}, m_loopEnded{false};
    bool m_done = false;
};
