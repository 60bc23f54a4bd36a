// Watches an X display, from a client of its own, for the first top-level
// window a given process maps and for the moment the window's pixels first
// differ from what the screen showed before the process started: the
// window as its user first sees it drawn. Remember() before each start,
// Follow() the started process, then Poll() until Drawn().
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

class CWindowWatch {
public:
    using TClock = std::chrono::steady_clock;

    // Connects to the display that DISPLAY names.
    CWindowWatch();
    ~CWindowWatch();
    CWindowWatch(const CWindowWatch &) = delete;
    CWindowWatch &operator=(const CWindowWatch &) = delete;

    // Empty when the display can be watched.
    const std::string &Problem() const { return m_problem; }

    // The screen as it is now: what Drawn() compares with.
    void Remember();
    // Forgets the last window and watches for one of this process.
    void Follow(pid_t pid);
    // Waits up to the milliseconds given for news from the display.
    void Poll(int milliseconds);

    bool Mapped() const { return m_window != 0; }
    bool Drawn() const { return m_drawn; }
    // The followed window no longer exists (its process ended).
    bool Gone() const { return m_gone; }
    TClock::time_point MappedAt() const { return m_mappedAt; }
    TClock::time_point DrawnAt() const { return m_drawnAt; }

private:
    // An event as xcb gives it.
    void Handle(const void *event);
    void Consider(std::uint32_t window);
    bool Differs();

    xcb_connection_t *m_connection = nullptr;
    std::string m_problem;
    std::uint32_t m_root = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    std::uint32_t m_pidAtom = 0;
    // The screen before the start, row by row.
    std::vector<std::uint8_t> m_before;
    int m_beforeStride = 0;

    pid_t m_pid = 0;
    std::uint32_t m_window = 0;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    bool m_drawn = false;
    bool m_gone = false;
    TClock::time_point m_mappedAt;
    TClock::time_point m_drawnAt;
};
