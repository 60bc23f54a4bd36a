// giac hands some computations to PARI, which is kept from touching the
// rest of the program:
// - Each time giac starts PARI, PARI installs signal handlers of its own
//   (SIGINT, SIGSEGV, SIGFPE, SIGBUS, SIGPIPE), and when giac closes it they
//   are all set back to the system's defaults, whatever the program had
//   set: after one large factorisation a broken pipe would end the program.
//   PARI is started and closed here without its signal handling.
// - PARI writes its warnings (each time it enlarges its stack, say) and
//   the text of its errors to the process's standard error, and what it
//   prints to standard output. Once started, its two output channels are
//   ones that drop what they are given: giac reads PARI's answers, never
//   its printing.
// - PARI never looks at giac's interruption, and factoring a large integer
//   has no bound in time. Integer factoring runs in a child process, which
//   is ended when the computation runs out of time.
#include "Tamsk/builtins/cas/guards/cas_pari_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

using casbind::Library;

namespace {

// PARI's start-up options: its own signal handling, and its error
// recovery and defaults.
constexpr unsigned long kPariSignals = 2;
constexpr unsigned long kPariJumpsAndDefaults = 1 | 4;

using TPariInit = void (*)(std::size_t, unsigned long, unsigned long);
// PARI's output channel (its PariOUT: a character, a text, the end of a
// message).
struct TPariOutput {
    void (*putChar)(char);
    void (*putText)(const char *);
    void (*flush)();
};
using TPariClose = void (*)(unsigned long);
using TIntegerFactors = std::string (*)(const giac::gen &);

// The longest answer a factoring child may give.
constexpr std::size_t kAnswerLimit = 1 << 20;
// How often the wait for a child looks at the time budget.
constexpr int kWaitSliceMs = 5;

void CloseQuietly(int fd)
{
    while (close(fd) != 0 && errno == EINTR) {
    }
}

// The child's exit status, once it has ended.
int Reap(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Writes the whole text; false when the pipe broke.
bool WriteAll(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Runs compute in a child process and answers its text. The child is
// killed once the live computation runs out of time, which then stops.
template <typename F>
std::string InChildProcess(F &&compute)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("Insufficient memory");
    const pid_t child = fork();
    if (child < 0) {
        CloseQuietly(fds[0]);
        CloseQuietly(fds[1]);
        throw std::runtime_error("Insufficient memory");
    }
    if (child == 0) {
        CloseQuietly(fds[0]);
        bool written = false;
        try {
            written = WriteAll(fds[1], compute());
        } catch (...) {
        }
        _exit(written ? 0 : 1);
    }
    CloseQuietly(fds[1]);
    std::string answer;
    bool ended = false;
    bool stopped = false;
    while (!ended) {
        if (casbind::TCasDeadline::Stopping()) {
            stopped = true;
            break;
        }
        pollfd ready{fds[0], POLLIN, 0};
        const int polled = poll(&ready, 1, kWaitSliceMs);
        if (polled == 0 || (polled < 0 && errno == EINTR))
            continue;
        if (polled < 0)
            break;
        char buffer[4096];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || answer.size() + static_cast<std::size_t>(got) > kAnswerLimit) {
            ended = got == 0;
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    CloseQuietly(fds[0]);
    if (!ended)
        kill(child, SIGKILL);
    const int status = Reap(child);
    if (stopped)
        casbind::TCasDeadline::Stop();
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("PARI error");
    return answer;
}

// PARI's channels for its printing and for its warnings and errors.
TPariOutput **PariChannel(const char *name) { return static_cast<TPariOutput **>(dlsym(RTLD_DEFAULT, name)); }

void DropPariOutput()
{
    static TPariOutput silent{[](char) {}, [](const char *) {}, [] {}};
    for (const char *name : {"pariOut", "pariErr"})
        if (TPariOutput **channel = PariChannel(name))
            *channel = &silent;
}

} // namespace

bool InstallCasPariGuard()
{
    return Library<TPariInit>("pari_init_opts") && Library<TPariClose>("pari_close_opts") && PariChannel("pariOut") &&
           PariChannel("pariErr");
}

extern "C" void pari_init_opts(std::size_t stackSize, unsigned long primeLimit, unsigned long options)
{
    static const auto library = Library<TPariInit>("pari_init_opts");
    if (!library)
        return;
    library(stackSize, primeLimit, options & ~kPariSignals);
    DropPariOutput();
}

extern "C" void pari_close()
{
    static const auto library = Library<TPariClose>("pari_close_opts");
    if (library)
        library(kPariJumpsAndDefaults);
}

namespace giac {

std::string pari_ifactor(const gen &n)
{
    static const auto library = Library<TIntegerFactors>("_ZN4giac12pari_ifactorB5cxx11ERKNS_3genE");
    if (!library)
        throw std::runtime_error("PARI error");
    return InChildProcess([&n] { return library(n); });
}

} // namespace giac
