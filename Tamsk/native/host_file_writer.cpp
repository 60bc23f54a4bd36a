#include "Tamsk/native/host_file_writer.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host_files_behind {
namespace {

thread_local int t_behind = 0;
// Paths held: while none is, the host file services go straight to disk.
std::atomic<int> g_held{0};

// The whole file, its folder made when missing.
bool WriteWhole(const std::string &path, const std::string &bytes)
{
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0 && errno == ENOENT) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        fd = ::open(path.c_str(), flags, 0666);
    }
    if (fd < 0)
        return false;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += std::size_t(n);
    }
    return ::close(fd) == 0 && at == bytes.size();
}

// Gone already counts as deleted.
bool RemoveFile(const std::string &path) { return std::remove(path.c_str()) == 0 || errno == ENOENT; }

class CWriter {
public:
    CWriter()
    {
        // A process forked from this one (a calculator run in a child) has
        // no writer thread: the parent's files are the parent's to write,
        // and the child starts with nothing held. The lock is taken across
        // the fork, so the child's copy of the table is a whole one.
        g_forkedWriter = this;
        pthread_atfork([] { g_forkedWriter->m_mutex.lock(); }, [] { g_forkedWriter->m_mutex.unlock(); },
                       [] { g_forkedWriter->ForgetInChild(); });
    }

    ~CWriter()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_work.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    THeld Held(const std::string &path)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_held.find(path);
        return found == m_held.end() ? THeld{} : found->second.held;
    }

    void Queue(std::string path, THeld held)
    {
        bool wake = false;
        {
            const std::lock_guard lock(m_mutex);
            const auto [at, added] = m_held.try_emplace(std::move(path));
            if (added)
                ++g_held;
            TEntry &entry = at->second;
            entry.held = std::move(held);
            entry.serial = ++m_serial;
            m_queue.emplace_back(&*at, entry.serial);
            if (!m_thread.joinable())
                m_thread = std::thread([this] { Run(); });
            // A writer at work takes the next file without being woken.
            wake = m_waiting;
        }
        if (wake)
            m_work.notify_one();
    }

    void ForEachHeldIn(const std::string &folder, const std::function<void(std::string_view, bool)> &seen)
    {
        const std::lock_guard lock(m_mutex);
        for (const auto &[path, entry] : m_held)
            if (path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
                path[folder.size()] == '/' && path.find('/', folder.size() + 1) == std::string::npos)
                seen(std::string_view(path).substr(folder.size() + 1), entry.held.removed);
    }

    bool Flush()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
        // What is left held could not be written.
        return m_held.empty();
    }

private:
    void ForgetInChild()
    {
        m_held.clear();
        m_queue.clear();
        g_held = 0;
        m_busy = false;
        m_waiting = false;
        // The thread it names does not exist here: the handle is let go
        // without a join.
        new (&m_thread) std::thread();
        m_mutex.unlock();
    }

    static inline CWriter *g_forkedWriter = nullptr;

    struct TEntry {
        THeld held;
        std::uint64_t serial = 0;
    };
    // A held path and what is held for it. Only the writer erases one, once
    // its latest write or delete is done: every queued turn of the path lies
    // before that one, so the queue names files by their place in m_held.
    using TFile = std::pair<const std::string, TEntry>;

    // Files are taken a few at a time, so that the lock is not passed to
    // and fro with the thread that holds them at every file.
    void Run()
    {
        constexpr std::size_t kBatch = 64;
        struct TTaken {
            const TFile *file;
            THeld held;
            std::uint64_t serial;
        };
        std::vector<TTaken> taken;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_waiting = true;
            m_work.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            m_waiting = false;
            if (m_queue.empty())
                return;
            taken.clear();
            while (!m_queue.empty() && taken.size() < kBatch) {
                const auto [file, serial] = m_queue.front();
                m_queue.pop_front();
                // Only the latest write or delete of a path is done.
                if (file->second.serial == serial)
                    taken.push_back({file, file->second.held, serial});
            }
            m_busy = true;
            lock.unlock();
            std::vector<bool> done(taken.size());
            for (std::size_t i = 0; i < taken.size(); ++i) {
                const TTaken &file = taken[i];
                const std::string &path = file.file->first;
                done[i] = file.held.removed ? RemoveFile(path) : WriteWhole(path, *file.held.bytes);
            }
            lock.lock();
            m_busy = false;
            for (std::size_t i = 0; i < taken.size(); ++i) {
                if (done[i] && taken[i].file->second.serial == taken[i].serial) {
                    m_held.erase(m_held.find(taken[i].file->first));
                    --g_held;
                }
            }
            if (m_queue.empty())
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_idle;
    std::unordered_map<std::string, TEntry> m_held;
    std::deque<std::pair<TFile *, std::uint64_t>> m_queue;
    std::uint64_t m_serial = 0;
    bool m_busy = false;
    bool m_waiting = false;
    bool m_stopping = false;
    std::thread m_thread;
};

CWriter &Writer()
{
    static CWriter writer;
    return writer;
}

} // namespace

THeld Held(const std::string &path) { return Writer().Held(path); }

void Put(std::string path, std::string bytes)
{
    THeld held;
    held.bytes = std::make_shared<const std::string>(std::move(bytes));
    Writer().Queue(std::move(path), std::move(held));
}

void Remove(const std::string &path)
{
    THeld held;
    held.removed = true;
    Writer().Queue(path, std::move(held));
}

void ForEachHeldIn(const std::string &folder, const std::function<void(std::string_view, bool)> &seen)
{
    Writer().ForEachHeldIn(folder, seen);
}

} // namespace host_files_behind

THostFilesBehind::THostFilesBehind() { ++host_files_behind::t_behind; }

THostFilesBehind::~THostFilesBehind() { --host_files_behind::t_behind; }

bool HostFilesWrittenBehind() { return host_files_behind::t_behind > 0; }

bool HostFilesHeld() { return host_files_behind::g_held > 0; }

bool FlushHostFiles() { return !HostFilesHeld() || host_files_behind::Writer().Flush(); }
