#include "Tamsk/native/host_file_writer.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <filesystem>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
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

std::uint64_t PathHash(std::string_view path) { return std::hash<std::string_view>{}(path); }

// What tells apart the extensions of held files without reading their
// paths: a hash of the file name from its last dot (of "" without one).
std::uint32_t ExtensionTag(std::string_view extension)
{
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(extension));
}

std::uint32_t ExtensionTagOfPath(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const bool named = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    return ExtensionTag(named ? path.substr(dot) : std::string_view());
}

// A held path, what is held for it and the serial of its latest turn. Only
// the writer erases one, once its latest write or delete is done: every
// queued turn of the path lies before that one, so the queue names files by
// their address, which stays while the table grows.
struct TFile {
    TFile(std::string &&path_, std::uint64_t hash_)
        : path(std::move(path_)), hash(hash_), extensionTag(ExtensionTagOfPath(path))
    {
    }

    const std::string path;
    const std::uint64_t hash;
    const std::uint32_t extensionTag;
    THeld held;
    std::uint64_t serial = 0;
};

// The held files by path: one block of (hash, file) slots, at most half of
// them used, searched from the hash's slot onwards (open addressing). A
// path is compared only with files of the same hash, and adding one costs
// its file's allocation and no more.
class THeldTable {
public:
    THeldTable() = default;
    ~THeldTable() { Clear(); }
    THeldTable(const THeldTable &) = delete;
    THeldTable &operator=(const THeldTable &) = delete;

    bool Empty() const { return m_count == 0; }

    TFile *Find(std::string_view path, std::uint64_t hash) const
    {
        if (m_slots.empty())
            return nullptr;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = hash & mask; m_slots[at].file; at = (at + 1) & mask)
            if (m_slots[at].hash == static_cast<std::uint32_t>(hash) && m_slots[at].file->path == path)
                return m_slots[at].file;
        return nullptr;
    }

    // The file of the path, made (with nothing held yet) when missing.
    TFile *Add(std::string &&path, std::uint64_t hash, bool &added)
    {
        added = false;
        if (TFile *file = Find(path, hash))
            return file;
        if (2 * (m_count + 1) > m_slots.size())
            Grow();
        auto *file = new TFile(std::move(path), hash);
        Place(TSlot{static_cast<std::uint32_t>(hash), file->extensionTag, file});
        ++m_count;
        added = true;
        return file;
    }

    // Takes the file out and deletes it; the slots after it that belong
    // nearer their hash's slot move back, so no search stops short.
    void Erase(TFile *file)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t hole = file->hash & mask;
        while (m_slots[hole].file != file)
            hole = (hole + 1) & mask;
        for (std::size_t next = (hole + 1) & mask; m_slots[next].file; next = (next + 1) & mask) {
            const std::size_t home = m_slots[next].hash & mask;
            if (((next - home) & mask) >= ((next - hole) & mask)) {
                m_slots[hole] = m_slots[next];
                hole = next;
            }
        }
        m_slots[hole] = TSlot{};
        --m_count;
        delete file;
    }

    void Clear()
    {
        for (TSlot &slot : m_slots) {
            delete slot.file;
            slot = TSlot{};
        }
        m_count = 0;
    }

    // Each file, or with a tag each file whose extension gives it.
    template <typename TSeen>
    void ForEach(const std::uint32_t *extensionTag, TSeen seen) const
    {
        for (const TSlot &slot : m_slots)
            if (slot.file && (!extensionTag || slot.extensionTag == *extensionTag))
                seen(*slot.file);
    }

private:
    struct TSlot {
        // The hash's low half: no table has more slots than it tells apart.
        std::uint32_t hash = 0;
        std::uint32_t extensionTag = 0;
        TFile *file = nullptr;
    };
    static constexpr std::size_t kFewestSlots = 64;

    void Place(const TSlot &given)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = given.hash & mask;
        while (m_slots[at].file)
            at = (at + 1) & mask;
        m_slots[at] = given;
    }

    void Grow()
    {
        std::vector<TSlot> held(std::max(kFewestSlots, 2 * m_slots.size()));
        // held: the slots used so far, placed again in the larger block.
        m_slots.swap(held);
        for (const TSlot &slot : held)
            if (slot.file)
                Place(slot);
    }

    std::vector<TSlot> m_slots;
    std::size_t m_count = 0;
};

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
        const std::uint64_t hash = PathHash(path);
        const std::lock_guard lock(m_mutex);
        const TFile *file = m_held.Find(path, hash);
        return file ? file->held : THeld{};
    }

    void Queue(std::string path, THeld held)
    {
        const std::uint64_t hash = PathHash(path);
        bool wake = false;
        {
            const std::lock_guard lock(m_mutex);
            bool added = false;
            TFile *file = m_held.Add(std::move(path), hash, added);
            if (added)
                ++g_held;
            file->held = std::move(held);
            file->serial = ++m_serial;
            m_queue.emplace_back(file, file->serial);
            if (!m_thread.joinable())
                m_thread = std::thread([this] { Run(); });
            // A writer at work takes the next file without being woken.
            wake = m_waiting;
        }
        if (wake)
            m_work.notify_one();
    }

    void ForEachHeldIn(const std::string &folder, std::string_view extension,
                       const std::function<void(std::string_view, bool)> &seen)
    {
        // An extension of one dot is the part from a name's last dot: the
        // files of other extensions are passed over by their tags.
        const bool tagged = !extension.empty() && extension.rfind('.') == 0;
        const std::uint32_t tag = ExtensionTag(extension);
        const std::lock_guard lock(m_mutex);
        m_held.ForEach(tagged ? &tag : nullptr, [&](const TFile &file) {
            const std::string &path = file.path;
            if (path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
                path[folder.size()] == '/' && path.find('/', folder.size() + 1) == std::string::npos &&
                path.ends_with(extension))
                seen(std::string_view(path).substr(folder.size() + 1), file.held.removed);
        });
    }

    bool Flush()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
        // What is left held could not be written.
        return m_held.Empty();
    }

private:
    void ForgetInChild()
    {
        m_held.Clear();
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

    // Files are taken a few at a time, so that the lock is not passed to
    // and fro with the thread that holds them at every file.
    void Run()
    {
        constexpr std::size_t kBatch = 64;
        struct TTaken {
            TFile *file;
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
                if (file->serial == serial)
                    taken.push_back({file, file->held, serial});
            }
            m_busy = true;
            lock.unlock();
            std::vector<bool> done(taken.size());
            for (std::size_t i = 0; i < taken.size(); ++i) {
                const TTaken &file = taken[i];
                const std::string &path = file.file->path;
                done[i] = file.held.removed ? RemoveFile(path) : WriteWhole(path, *file.held.bytes);
            }
            lock.lock();
            m_busy = false;
            for (std::size_t i = 0; i < taken.size(); ++i) {
                if (done[i] && taken[i].file->serial == taken[i].serial) {
                    m_held.Erase(taken[i].file);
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
    THeldTable m_held;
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

void ForEachHeldIn(const std::string &folder, std::string_view extension,
                   const std::function<void(std::string_view, bool)> &seen)
{
    Writer().ForEachHeldIn(folder, extension, seen);
}

} // namespace host_files_behind

THostFilesBehind::THostFilesBehind() { ++host_files_behind::t_behind; }

THostFilesBehind::~THostFilesBehind() { --host_files_behind::t_behind; }

bool HostFilesWrittenBehind() { return host_files_behind::t_behind > 0; }

bool HostFilesHeld() { return host_files_behind::g_held > 0; }

bool FlushHostFiles() { return !HostFilesHeld() || host_files_behind::Writer().Flush(); }
