// linkdesk-simcalc: a calculator for Linkdesk without the hardware. It runs
// the calculator's own firmware on a content folder of the PC and waits,
// under the emulator's socket name, for Linkdesk to connect; Linkdesk lists
// it as it lists a calculator. Built beside Linkdesk, never installed.
#include "tools/simcalc/calc_socket.h"
#include "tools/simcalc/simcalc_identity.h"
#include "tools/simcalc/simcalc_options.h"
#include "tools/simcalc/simcalc_session.h"

#include "source/device/pipe/socket_folder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bounds how long main goes without looking at g_stop while nobody connects: a signal that lands
// just before the wait is noticed when the wait runs out.
constexpr int kAcceptPollMs = 200;

// Written by the signal handler and read by main's loop and by the running session, which gets it
// by reference.
volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) { g_stop = 1; }

void CatchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // With SIGPIPE ignored, a write to a connection Linkdesk has closed fails with an error
    // instead of ending the program.
    signal(SIGPIPE, SIG_IGN);
}

// The folder given, made when missing (private), or the one Linkdesk scans.
bool SocketFolder(const std::string &given, std::string &folder, std::string &error)
{
    if (given.empty()) {
        folder = emulator_socket_folder();
        if (folder.empty())
            error = "there is no private socket folder for this user";
        return !folder.empty();
    }
    std::error_code failure;
    folder = std::filesystem::absolute(given, failure).lexically_normal().string();
    // Makes only the last part of the path, so a missing parent is an error. A path that already
    // exists passes here and is judged by the privacy test below.
    if (!failure && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        failure = std::error_code(errno, std::generic_category());
    if (failure || !is_private_folder(folder)) {
        error = "the socket folder must be a folder of this user that nobody else may write to: " + given;
        return false;
    }
    return true;
}

int Fail(const std::string &error)
{
    std::fprintf(stderr, "linkdesk-simcalc: %s\n", error.c_str());
    return 1;
}

} // namespace

// Returns 2 for a bad command line, 1 when the start fails and 0 for --help or after a stop
// signal.
int main(int argc, char **argv)
{
    TSimcalcOptions options;
    std::string error;
    if (!ParseSimcalcOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "linkdesk-simcalc: %s\n\n%s", error.c_str(), SimcalcUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(SimcalcUsage(), stdout);
        return 0;
    }
    CatchStopSignals();
    TSimcalcFolder folder;
    std::string sockets;
    std::string name;
    const std::string contentFolder =
        options.contentFolder.empty() ? SimcalcDefaultContentFolder(options.name) : options.contentFolder;
    // The order matters: the folder is made and split before it can be locked, and locked before
    // the preparation writes to it. The first failure ends the chain, so error keeps its reason.
    if (!SimcalcFolderOf(contentFolder, folder, error) || !LockSimcalcFolder(folder, error) ||
        !SocketFolder(options.socketFolder, sockets, error))
        return Fail(error);
    SetSimcalcIdentity(folder);
    if (!PrepareSimulatedCalculator(folder, options, name, error))
        return Fail(error);
    // Listening starts only after the name and the sample content are saved, so Linkdesk cannot
    // connect to a half-prepared calculator. The destructor removes the socket's file when main
    // returns.
    CCalcSocket socket;
    if (!socket.Listen(sockets, error))
        return Fail(error);
    std::printf("Calculator \"%s\" waits for Linkdesk at %s\nIts content: %s/%s\n", name.c_str(),
                socket.Path().c_str(), folder.root.c_str(), folder.name.c_str());
    // Output to a pipe or file is buffered in full, so without the flush a program reading it
    // would not learn the socket's path in time.
    std::fflush(stdout);
    while (!g_stop) {
        const int fd = socket.Accept(kAcceptPollMs);
        // Also the usual case of a wait that ran out: back to the test of g_stop.
        if (fd < 0)
            continue;
        std::printf("Linkdesk connected\n");
        std::fflush(stdout);
        // Returns when Linkdesk hangs up or g_stop is set. Nothing is accepted meanwhile, so
        // another connection stays in the listening socket's queue.
        RunSimulatedSession(folder, fd, g_stop);
        close(fd);
        std::printf("Linkdesk left\n");
        std::fflush(stdout);
    }
    return 0;
}
