/*
 * Starts programs as child processes in a temporary home, and looks into that home for what they
 * did. CPrivateHome makes the folder and an environment that points at it; CStartedProgram takes
 * that environment, spawns the program and sends its output to a file. CountInFile() then reads
 * such a file to follow a program's progress. The home must outlive the programs started in it,
 * since its destructor deletes the folder with all its contents.
 */
#include "bench/startup/started_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

extern char **environ;

namespace fs = std::filesystem;

namespace {

// The local calculator's folder, which every start makes.
constexpr char kLocalCalculator[] = "ZoDave";
constexpr auto kStopWait = std::chrono::seconds(60);

// The work folder's Calculators folders (the work folder's name is the
// program's; its sub-folders are named in English under the C locale).
std::vector<fs::path> CalculatorsFolders(const std::string &home)
{
    std::vector<fs::path> found;
    std::error_code failure;
    // With an error code the iterator does not throw: before the program has made Documents, the
    // list is simply empty.
    for (fs::directory_iterator it(fs::path(home) / "Documents", failure), end; !failure && it != end;
         it.increment(failure)) {
        const fs::path calculators = it->path() / "Calculators";
        // A failure here does not end the walk, because increment() sets the code anew before the
        // loop tests it.
        if (fs::is_directory(calculators, failure))
            found.push_back(calculators);
    }
    return found;
}

// Calls visit for each entry except the local calculator's. A false from visit ends the whole
// walk, not just the current folder.
template <typename Visit> void ForEachCalculator(const std::string &home, Visit visit)
{
    for (const fs::path &calculators : CalculatorsFolders(home)) {
        std::error_code failure;
        for (fs::directory_iterator it(calculators, failure), end; !failure && it != end; it.increment(failure))
            if (it->path().filename() != kLocalCalculator && !visit(it->path()))
                return;
    }
}

// Tests for a whole name: HOME matches "HOME=/x", where '=' is at index 4, but not "HOMEPAGE=1".
// The list of names must end with a null pointer.
bool IsSetIn(const std::string &entry, const char *const *names)
{
    for (; *names; ++names) {
        const std::size_t length = std::strlen(*names);
        if (entry.compare(0, length, *names) == 0 && entry.size() > length && entry[length] == '=')
            return true;
    }
    return false;
}

} // namespace

CPrivateHome::CPrivateHome()
{
    std::string pattern = (fs::temp_directory_path() / "linkdesk-startup-XXXXXX").string();
    // mkdtemp makes it private (0700), as the socket folder must be.
    if (mkdtemp(pattern.data()))
        m_path = pattern;

    static const char *const kOwn[] = {"HOME",     "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                       "XDG_CACHE_HOME", "LANG",      "LANGUAGE",        "LC_ALL",
                                       "QT_QPA_PLATFORM", nullptr};
    // The old entries are left out first, so that no name appears twice. LC_ALL and LANGUAGE are
    // dropped without a new value because they would take precedence over LANG.
    for (char **entry = environ; *entry; ++entry)
        if (!IsSetIn(*entry, kOwn))
            m_environment.emplace_back(*entry);
    m_environment.push_back("HOME=" + m_path);
    m_environment.push_back("XDG_RUNTIME_DIR=" + m_path);
    m_environment.push_back("XDG_CONFIG_HOME=" + m_path + "/.config");
    m_environment.push_back("XDG_DATA_HOME=" + m_path + "/.local/share");
    m_environment.push_back("XDG_CACHE_HOME=" + m_path + "/.cache");
    m_environment.push_back("LANG=C.UTF-8");
    m_environment.push_back("QT_QPA_PLATFORM=xcb");
}

CPrivateHome::~CPrivateHome()
{
    std::error_code failure;
    if (!m_path.empty())
        fs::remove_all(m_path, failure);
}

bool CPrivateHome::CalculatorListed() const
{
    bool listed = false;
    ForEachCalculator(m_path, [&](const fs::path &) {
        listed = true;
        return false;
    });
    return listed;
}

void CPrivateHome::ForgetCalculators() const
{
    // The folders are gathered first and removed afterwards, so that no directory changes while it
    // is being walked.
    std::vector<fs::path> folders;
    ForEachCalculator(m_path, [&](const fs::path &folder) {
        folders.push_back(folder);
        return true;
    });
    for (const fs::path &folder : folders) {
        std::error_code failure;
        fs::remove_all(folder, failure);
    }
}

CStartedProgram::CStartedProgram(const std::string &program, const std::vector<std::string> &arguments,
                                 const std::vector<std::string> &environment, const std::string &output)
{
    // The pointers borrow the strings' own storage, which lasts until posix_spawn returns. Both
    // arrays must end with a null pointer.
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const std::string &entry : environment)
        envp.push_back(const_cast<char *>(entry.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // O_APPEND keeps the output of earlier starts that used the same file. Standard error is
    // duplicated from standard output, so this open has to come first.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // The path is used as given, without a search in PATH. On failure m_pid stays -1 and Started()
    // is false.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

CStartedProgram::~CStartedProgram() { Stop(); }

bool CStartedProgram::Ended()
{
    if (m_pid <= 0)
        return true;
    int status = 0;
    // WNOHANG makes this return 0 at once while the child still runs.
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return false;
    // Once reaped, the number may be given to another process, so it is forgotten and Stop()
    // cannot signal it.
    m_pid = -1;
    return true;
}

void CStartedProgram::Stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    const auto limit = std::chrono::steady_clock::now() + kStopWait;
    // Ended() also reaps the child and clears m_pid, so nothing is left to do when the loop ends.
    while (!Ended()) {
        if (std::chrono::steady_clock::now() > limit) {
            // SIGKILL cannot be caught or ignored, so the wait that follows may block.
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int CountInFile(const std::string &path, const std::string &text)
{
    std::ifstream file(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int count = 0;
    // Matches do not overlap: "aa" occurs twice in "aaaa". An empty text counts as 0; without that
    // test the search would find it at the same place for ever.
    for (std::size_t at = content.find(text); !text.empty() && at != std::string::npos;
         at = content.find(text, at + text.size()))
        ++count;
    return count;
}
