// What every fuzz target needs besides its reader: contract checks that
// abort with a message, and a scratch folder of its own for the run.
#pragma once

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// How long past the CAS time limit a piece of work may compute before the
// watchdog counts it as not ending: five seconds while fuzzing
// (scripts/fuzz.sh sets LINKDESK_FUZZ_GRACE_MS), ten when the seeds are
// replayed among the tests.
inline long long WatchdogGraceMs()
{
    const char *set = std::getenv("LINKDESK_FUZZ_GRACE_MS");
    const long long ms = set ? std::atoll(set) : 0;
    return ms > 0 ? ms : 10000;
}

// The processor time the process has used, in milliseconds. The CAS
// targets' watchdogs count it rather than the time of day: a machine
// busy with other work slows a computation down, but adds nothing to
// what it computes, so a computation that never ends is told from a slow
// one however loaded the machine. (One that waits without computing is
// left to the fuzzer's own time-out.)
inline long long ProcessorMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A watchdog thread over one piece of work at a time: it aborts the run,
// saying what broke, once the work under way has used more processor time
// than the CAS time limit and the grace. Each target keeps one.
class TWorkWatchdog {
public:
    TWorkWatchdog(int limitMs, const char *contract) : m_allowed(limitMs + WatchdogGraceMs()), m_contract(contract)
    {
        std::thread([this] {
            for (;;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                const long long start = m_start.load();
                if (start >= 0 && ProcessorMs() - start > m_allowed)
                    Fail(m_contract);
            }
        }).detach();
    }
    void Start() { m_start.store(ProcessorMs()); }
    void End() { m_start.store(-1); }

private:
    const long long m_allowed;
    const char *const m_contract;
    std::atomic<long long> m_start{-1};
};

} // namespace fuzz
