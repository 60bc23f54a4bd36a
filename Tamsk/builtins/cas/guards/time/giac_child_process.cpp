// The child that runs work nothing interrupts. The child is a copy of the
// program made by fork: only the calling thread goes on there, so it runs
// compute and ends with _exit (no destructor, no exit handler, no other
// thread's locks waited for). Its answer comes back through a pipe that the
// parent reads while it watches the time budget; the parent kills the child
// once the budget is spent, and always reaps it. A child whose parent
// ends first (killed, crashed) is ended with it, never left computing on;
// it prints nothing, and a signal meant to end the program ends the child
// alone. Only the calling thread's locks are the child's: one that another
// thread held at the fork stays held there, and a child that waits for it
// is replaced by a new one (CStuckWatch).
#include "Tamsk/builtins/cas/guards/time/giac_child_process.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"
#include "Tamsk/builtins/cas/guards/time/giac_stack.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace casbind {

namespace {

// How often the wait for a child looks at the time budget.
constexpr int kWaitSliceMs = 5;
// How often it looks whether the child is stuck (in slices), how many
// looks in a row make it stuck, and the most children made for one
// computation.
constexpr int kStuckLookSlices = 50;
constexpr int kStuckLooks = 4;
constexpr int kChildAttempts = 8;

// Set in a child: what it runs runs in place.
bool g_inChild = false;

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

[[noreturn]] void RunChild(int fd, pid_t parent, const std::function<std::string()> &compute)
{
    // The parent may have ended before the request was made.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
        _exit(1);
    // What the child prints (a library's assertion, say) goes into a pipe
    // nobody reads, whose writes fail, and the program's own handling of
    // termination is the parent's. (No file is opened: the child computes
    // for CAS text, which opens none.)
    int sink[2];
    if (pipe2(sink, O_CLOEXEC) != 0)
        _exit(1);
    CloseQuietly(sink[0]);
    std::signal(SIGPIPE, SIG_IGN);
    if (dup2(sink[1], STDOUT_FILENO) < 0 || dup2(sink[1], STDERR_FILENO) < 0)
        _exit(1);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        std::signal(signal, SIG_DFL);
    g_inChild = true;
    bool written = false;
    try {
        written = WriteAll(fd, compute());
    } catch (...) {
    }
    _exit(written ? 0 : 1);
}

// How a child ended.
enum class TChildEnd { Answered, Failed, Stopped, Stuck };

// A child forked while another thread of the program held a lock that the
// fork does not take (the allocator of the sanitizer build, which a
// thread allocating at that moment holds) waits for that lock for ever:
// it sits in the system's lock wait (futex) and computes no more. A child
// seen so at kStuckLooks looks in a row, kStuckLookSlices slices of the
// wait apart, is stuck: it is killed and the work goes to a new child.
// (A child that waits for the processor computes on once it has it, and
// giac runs on one thread here, whose child never waits for a lock
// another holds.)
class CStuckWatch {
public:
    explicit CStuckWatch(pid_t child) : m_child(child) {}

    // Looks at the child when a look is due; true once it is stuck.
    bool Stuck()
    {
        if (++m_slices < kStuckLookSlices)
            return false;
        m_slices = 0;
        unsigned long long ticks = 0;
        const bool waiting = InLockWait() && ProcessorTicks(&ticks);
        m_looks = waiting && ticks == m_ticks ? m_looks + 1 : 0;
        m_ticks = ticks;
        return m_looks >= kStuckLooks;
    }
    // Something came from the child: it is not stuck.
    void Heard() { m_looks = 0; }

private:
    bool InLockWait() const
    {
        std::ifstream file("/proc/" + std::to_string(m_child) + "/syscall");
        long call = -1;
        return static_cast<bool>(file >> call) && call == SYS_futex;
    }
    // The processor time the child used, in clock ticks.
    bool ProcessorTicks(unsigned long long *ticks) const
    {
        std::ifstream file("/proc/" + std::to_string(m_child) + "/stat");
        std::string line;
        if (!std::getline(file, line))
            return false;
        const std::size_t name = line.rfind(')');
        if (name == std::string::npos)
            return false;
        // After the name: the state, then ten fields, then user and system
        // time.
        std::istringstream fields(line.substr(name + 1));
        std::string field;
        for (int skipped = 0; skipped < 11; ++skipped)
            if (!(fields >> field))
                return false;
        unsigned long long user = 0, system = 0;
        if (!(fields >> user >> system))
            return false;
        *ticks = user + system;
        return true;
    }

    pid_t m_child;
    int m_slices = 0;
    int m_looks = 0;
    unsigned long long m_ticks = ~0ULL;
};

// Runs compute in one child and gathers its answer.
TChildEnd RunOneChild(const std::function<std::string()> &compute, std::size_t limit, std::string *answer)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw casbind::TCasRefusal("Insufficient memory");
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        CloseQuietly(fds[0]);
        CloseQuietly(fds[1]);
        throw casbind::TCasRefusal("Insufficient memory");
    }
    if (child == 0) {
        CloseQuietly(fds[0]);
        RunChild(fds[1], parent, compute);
    }
    CloseQuietly(fds[1]);
    CStuckWatch watch(child);
    bool ended = false;
    TChildEnd end = TChildEnd::Failed;
    for (;;) {
        if (TCasDeadline::Stopping()) {
            end = TChildEnd::Stopped;
            break;
        }
        pollfd ready{fds[0], POLLIN, 0};
        const int polled = poll(&ready, 1, kWaitSliceMs);
        if (polled == 0 || (polled < 0 && errno == EINTR)) {
            if (watch.Stuck()) {
                end = TChildEnd::Stuck;
                break;
            }
            continue;
        }
        if (polled < 0)
            break;
        char buffer[4096];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || answer->size() + static_cast<std::size_t>(got) > limit) {
            ended = got == 0;
            break;
        }
        watch.Heard();
        answer->append(buffer, static_cast<std::size_t>(got));
    }
    CloseQuietly(fds[0]);
    if (!ended)
        kill(child, SIGKILL);
    const int status = Reap(child);
    if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return TChildEnd::Answered;
    return end;
}

} // namespace

std::string InChildProcess(const std::function<std::string()> &compute, std::size_t limit, const char *failure)
{
    if (g_inChild)
        return compute();
    for (int attempt = 1;; ++attempt) {
        std::string answer;
        const TChildEnd end = RunOneChild(compute, limit, &answer);
        if (end == TChildEnd::Answered)
            return answer;
        if (end == TChildEnd::Stopped)
            TCasDeadline::Stop();
        if (end != TChildEnd::Stuck || attempt >= kChildAttempts)
            throw casbind::TCasRefusal(failure);
    }
}

giac::gen ValueInChildProcess(const std::function<giac::gen()> &compute, std::size_t limit, const char *failure,
                              const giac::context *ctx)
{
    if (g_inChild)
        return compute();
    const std::string archive = InChildProcess(
        [&] {
            const giac::gen value = compute();
            if (CasValueTooDeep(value))
                throw casbind::TCasRefusal(failure);
            std::ostringstream out;
            giac::archive(out, value, ctx);
            return out.str();
        },
        limit, failure);
    std::istringstream in(archive);
    return giac::unarchive(in, ctx);
}

giac::gen ValueOrErrorInChildProcess(const std::function<giac::gen()> &compute, std::size_t limit,
                                     const char *failure, const giac::context *ctx)
{
    const giac::gen answer = ValueInChildProcess(
        [&] {
            try {
                return giac::gen(giac::makevecteur(1, compute()));
            } catch (const std::runtime_error &error) {
                return giac::gen(giac::makevecteur(0, giac::string2gen(error.what(), false)));
            }
        },
        limit, failure, ctx);
    if (answer.type != giac::_VECT || answer._VECTptr->size() != 2 || answer._VECTptr->front().type != giac::_INT_)
        throw casbind::TCasRefusal(failure);
    const giac::gen &value = answer._VECTptr->back();
    if (answer._VECTptr->front().val == 1)
        return value;
    if (value.type != giac::_STRNG)
        throw casbind::TCasRefusal(failure);
    throw std::runtime_error(*value._STRNGptr);
}

} // namespace casbind
