// What every fuzz target needs besides its reader: contract checks that
// abort with a message, and a scratch folder of its own for the run.
#pragma once

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace fuzz {

[[noreturn]] inline void Fail(const char *what)
{
    std::fprintf(stderr, "fuzz contract broken: %s\n", what);
    std::abort();
}

inline void Check(bool condition, const char *what = "a checked condition")
{
    if (!condition)
        Fail(what);
}

// A folder for this run of the target, made on first use and removed when
// the run ends.
inline const std::filesystem::path &ScratchFolder(const char *target)
{
    static const struct TFolder {
        std::filesystem::path path;
        explicit TFolder(const char *name)
            : path(std::filesystem::temp_directory_path() / (std::string(name) + "." + std::to_string(getpid())))
        {
            std::filesystem::create_directories(path);
        }
        ~TFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder(target);
    return folder.path;
}

// How much processor time past its own time limit a piece of work may use
// before the watchdog counts it as never ending: two minutes, unless
// LINKDESK_FUZZ_GRACE_MS says otherwise.
inline long long WatchdogGraceMs()
{
    const char *set = std::getenv("LINKDESK_FUZZ_GRACE_MS");
    const long long ms = set ? std::atoll(set) : 0;
    return ms > 0 ? ms : 120000;
}

// The processor time the process has used, in milliseconds. A machine busy
// with other work slows a computation down, but adds nothing to what it
// computes.
inline long long ProcessorMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A watchdog thread over one piece of work at a time, for the targets whose
// work runs under time limits (the CAS's, Home's). It tells work that never
// ends, never slow work: the limits are counted in the time of day, so that
// work which heeds them stops within them however slow or busy the machine,
// having used no more processor time than that; the watchdog allows the
// limit and the grace in processor time. When it fires it names the input
// and the piece of work under way, and it holds the work where it stands
// while it reports and aborts, so that the fuzzer's own record of the crash
// blames that input, never the next one. Each target keeps one.
class TWorkWatchdog {
public:
    TWorkWatchdog(long long limitMs, const char *contract) : m_allowed(limitMs + WatchdogGraceMs()), m_contract(contract)
    {
        std::thread([this] {
            for (;;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const std::lock_guard<std::mutex> hold(m_lock);
                if (m_start >= 0 && ProcessorMs() - m_start > m_allowed)
                    Report();
            }
        }).detach();
    }
    // The input that the pieces of work to come belong to.
    void Input(const std::uint8_t *data, std::size_t size)
    {
        std::string text;
        for (std::size_t i = 0; i < size; ++i) {
            const unsigned char c = data[i];
            char escaped[8];
            if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"')
                text += static_cast<char>(c);
            else {
                std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
                text += escaped;
            }
        }
        const std::lock_guard<std::mutex> hold(m_lock);
        m_input = std::move(text);
        m_size = size;
    }
    void Start(const char *piece)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_piece = piece;
        m_start = ProcessorMs();
    }
    void End()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_start = -1;
    }

private:
    // With the lock held: the work cannot move on to another input.
    [[noreturn]] void Report()
    {
        std::fprintf(stderr,
                     "fuzz contract broken: %s\n"
                     "  the work under way: %s, past %lld ms of processor time\n"
                     "  the input under way (%zu bytes): \"%s\"\n",
                     m_contract, m_piece, m_allowed, m_size, m_input.c_str());
        std::abort();
    }

    const long long m_allowed;
    const char *const m_contract;
    std::mutex m_lock;
    long long m_start = -1;
    const char *m_piece = "";
    std::string m_input;
    std::size_t m_size = 0;
};

} // namespace fuzz
