// On a calculator started as the desktop starts one: a search the CAS runs
// in a child process ends with the program that started it. The program
// here is a copy of this test program running one search without a time
// limit, killed while its child computes. And work run in a child answers
// while other threads of the program allocate and throw.
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using CasChildProcesses = CasLimitKeptCalculator;

// Far longer than a start and a child need on a loaded machine, and than a
// kill needs to take effect.
constexpr std::chrono::seconds kPatience{120};

// Run alone by the test below: a search that never ends unstopped.
TEST_F(CasChildProcesses, DISABLED_ASearchWithoutLimit)
{
    SetCasTimeLimit(0);
    Shown(u"CAS(\"maximum_clique(random_graph(400,0.95))\")");
}

// The children of a process, from every one of its threads (the search's
// child is the CAS thread's).
std::vector<pid_t> ChildrenOf(pid_t process)
{
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/task", error)) {
        std::ifstream file(task.path() / "children");
        pid_t child = 0;
        while (file >> child)
            children.push_back(child);
    }
    return children;
}

// Whether a process still runs (a zombie no longer computes).
bool Running(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto state = line.rfind(')');
    return state != std::string::npos && state + 2 < line.size() && line[state + 2] != 'Z' && line[state + 2] != 'X';
}

template <typename F>
bool Within(std::chrono::seconds patience, F &&holds)
{
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(CasChildProcessEnd, AChildEndsWithTheProgramThatStartedIt)
{
    std::string self(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size());
    ASSERT_GT(length, 0);
    self.resize(std::size_t(length));
    std::string filter = "--gtest_filter=CasChildProcesses.DISABLED_ASearchWithoutLimit";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char *const arguments[] = {self.data(), filter.data(), disabled.data(), nullptr};
    // The copy runs its one test whatever share of the tests this run has.
    std::vector<char *> environment;
    for (char **variable = environ; *variable; ++variable)
        if (std::string_view(*variable).substr(0, 6) != "GTEST_")
            environment.push_back(*variable);
    environment.push_back(nullptr);
    pid_t program = 0;
    ASSERT_EQ(posix_spawn(&program, self.c_str(), nullptr, nullptr, arguments, environment.data()), 0);
    pid_t search = 0;
    const bool searching = Within(kPatience, [&] {
        const std::vector<pid_t> children = ChildrenOf(program);
        if (!children.empty())
            search = children.front();
        return search != 0;
    });
    kill(program, SIGKILL);
    int status = 0;
    waitpid(program, &status, 0);
    ASSERT_TRUE(searching) << "the search's child never started";
    EXPECT_TRUE(Within(kPatience, [&] { return !Running(search); })) << "the child of a killed program computes on";
    if (Running(search))
        kill(search, SIGKILL);
}

// Other threads of the program at work while the CAS makes its children:
// each allocates blocks of many sizes and throws and catches an exception
// (which allocates too), over and over, until the load ends.
class COtherThreadsAtWork {
public:
    COtherThreadsAtWork()
    {
        for (unsigned seed : {12345u, 54321u})
            m_threads.emplace_back([this, seed] { Work(seed); });
    }
    ~COtherThreadsAtWork()
    {
        m_stop.store(true);
        for (std::thread &thread : m_threads)
            thread.join();
    }
    COtherThreadsAtWork(const COtherThreadsAtWork &) = delete;
    COtherThreadsAtWork &operator=(const COtherThreadsAtWork &) = delete;

private:
    void Work(unsigned seed)
    {
        while (!m_stop.load()) {
            std::vector<std::string> blocks;
            for (int i = 0; i < 200; ++i) {
                seed = seed * 1103515245u + 12345u;
                blocks.emplace_back(16 + seed % 4000, 'x');
            }
            try {
                throw std::runtime_error("other work");
            } catch (const std::runtime_error &) {
            }
        }
    }

    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// A child is a copy of the calling thread alone: a lock another thread held
// at that moment stays held in the child (the sanitizer build's allocator
// takes none of its locks across a fork), and a child that needed it waited
// for ever, its quick work then ending with the time-out (2 calls in 700,
// while other work ran). Each call answers.
TEST_F(CasChildProcesses, ChildrenAnswerWhileOtherThreadsAllocate)
{
    constexpr int kCalls = 150;
    SetCasTimeLimit(kAmpleLimitMs);
    const COtherThreadsAtWork others;
    for (int call = 0; call < kCalls; ++call)
        ASSERT_EQ(Shown(u"CAS(\"size(gbasis([x^3+y^3+z^3-i,x^2+y^2+z^2-2,x+y+z-3],[x,y,z]))\")"), "3")
            << "call " << call;
}

} // namespace
