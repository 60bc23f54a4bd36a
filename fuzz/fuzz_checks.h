// What every fuzz target needs besides its reader: contract checks that
// abort with a message, and a scratch folder of its own for the run.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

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

// How long past the CAS time limit a piece of work may run before the
// watchdog counts it as not ending: one second while fuzzing
// (scripts/fuzz.sh sets LINKDESK_FUZZ_GRACE_MS), ten when the seeds are
// replayed among the tests on a machine that may be loaded.
inline long long WatchdogGraceMs()
{
    const char *set = std::getenv("LINKDESK_FUZZ_GRACE_MS");
    const long long ms = set ? std::atoll(set) : 0;
    return ms > 0 ? ms : 10000;
}

} // namespace fuzz
