/*
 * Reaches the emulator over Unix stream sockets. enumerate looks for socket files under the names
 * derived from a table entry, open connects and checks the peer's user, and the resulting link
 * carries the descriptor with its unsent output. write queues and sends what fits at once; the
 * rest goes out in later calls of flush, for which poll_handle asks while output is pending. A
 * failed write marks the link broken: reads then report the end and writes do nothing until close
 * frees it.
 */
#include "source/device/pipe/socket_transport.h"

#include "source/device/payloads.h"
#include "source/device/pipe/pipe_output.h"
#include "source/device/pipe/socket_folder.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char *const kManufacturer = "Vexa";
const char *const kProduct = "Vexa Orvane Calculator";

// The state of one connection. It has no destructor that closes fd; Socket_transport::close does
// that before deleting it.
class Socket_link : public Link_handle {
public:
    explicit Socket_link(int fd) : fd(fd) {}
    int fd;
    Pipe_output output;
    // A write failed: what is queued is given up, and reads see the end.
    bool broken = false;
    std::string error;
};

// The cast is unchecked, so it holds only for links made by this transport's open.
Socket_link *own(Link_handle *link) { return static_cast<Socket_link *>(link); }

} // namespace

Socket_transport::Socket_transport(std::string folder, Peer_uid_check check)
    : m_folder(folder.empty() ? emulator_socket_folder() : std::move(folder)),
      m_check(check ? std::move(check) : [](uid_t peer) { return peer == geteuid(); })
{
}

std::vector<std::string> Socket_transport::socket_paths(const char *base_name) const
{
    std::vector<std::string> paths;
    const std::string base = m_folder + "/" + base_name;
    paths.push_back(base);
    // The plain name is the first of the ten, so the suffixes run from _1 to _9.
    for (int i = 1; i < PIPE_NAMES_PER_ENTRY; ++i)
        paths.push_back(base + "_" + std::to_string(i));
    return paths;
}

std::vector<Link_record> Socket_transport::enumerate(const Device_table_entry &entry)
{
    std::vector<Link_record> records;
    // An empty folder means that none passed the checks; joined to a name it would give a path in
    // the root directory.
    if (m_folder.empty() || !entry.pipe_base_name)
        return records;
    for (const std::string &path : socket_paths(entry.pipe_base_name)) {
        struct stat st {};
        // With lstat a symbolic link is passed over, even one that leads to a socket.
        if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        records.push_back({path, std::string(), kManufacturer, kProduct, entry.vendor_id,
                           entry.product_id, PIPE_CHUNK_SIZE, 0});
    }
    return records;
}

Link_handle *Socket_transport::open(const Link_record &record, Open_failure &failure)
{
    int fd;
    if (!connect_socket(record.path, fd)) {
        failure.text = "cannot connect to " + record.path;
        return nullptr;
    }
    return new Socket_link(fd);
}

// Connects and checks who is at the other end: only a process of an
// accepted user may act as the calculator.
bool Socket_transport::connect_socket(const std::string &path, int &fd)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit too: where sun_path has 108 bytes, as on Linux, the longest
    // path is 107 characters.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // A non-blocking connect on a Unix socket succeeds or fails at once, with EAGAIN when the
    // listener's backlog is full, so no half-made connection has to be waited for.
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    // The uid comes from the kernel, not from anything the peer sends or from the owner of the
    // socket file.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || !m_check(peer.uid)) {
        ::close(fd);
        // insert tells whether the path is new, so repeated scans log a refusal once, until an
        // accepted connection erases the path.
        if (m_refused.insert(path).second)
            std::clog << "linkdesk: refused the socket " << path
                      << ": it belongs to another user\n";
        return false;
    }
    m_refused.erase(path);
    return true;
}

void Socket_transport::close(Link_handle *link)
{
    if (!link)
        return;
    ::close(own(link)->fd);
    delete own(link);
}

Poll_handle Socket_transport::poll_handle(Link_handle *link)
{
    const Socket_link &socket = *own(link);
    // Room is asked for only while output waits: an idle socket is nearly always writable and
    // would end every wait at once.
    return {socket.fd, !socket.broken && socket.output.pending()};
}

int Socket_transport::read(Link_handle *link, std::uint8_t *buffer, std::size_t size)
{
    Socket_link &socket = *own(link);
    if (socket.broken)
        return -1;
    const ssize_t n = recv(socket.fd, buffer, size, MSG_DONTWAIT);
    if (n > 0)
        return static_cast<int>(n);
    // The meanings differ: recv returns 0 at the end of the stream, while 0 from here means that
    // nothing can be read yet.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    // End of stream (or a reset): the emulator has gone.
    return -1;
}

// Queued, not written here: the manager writes whenever the socket has
// room, and goes on serving its inbox and the other sockets meanwhile.
int Socket_transport::write(Link_handle *link, const Ref<Device_data> &data)
{
    Socket_link &socket = *own(link);
    if (socket.broken)
        return 0; // its failure has been told; the port is ending
    // Queued even when the socket has room, so that it cannot overtake older output.
    socket.output.push(data, Clock::now());
    return flush(link);
}

int Socket_transport::flush(Link_handle *link)
{
    Socket_link &socket = *own(link);
    if (socket.broken || socket.output.flush(socket.fd, Clock::now()) != Pipe_output::Flush::failed)
        return 0;
    socket.error = std::string("Writing to the emulator failed: ") + std::strerror(errno);
    // Set before returning so that the failure is returned once; later calls of write and flush
    // return 0. The descriptor is shut down but not closed, which keeps its number from being
    // reused while the link exists.
    socket.broken = true;
    // The reading side sees the end as well, and the port departs.
    shutdown(socket.fd, SHUT_RDWR);
    return -1;
}

std::string Socket_transport::error(Link_handle *link) { return own(link)->error; }

bool Socket_transport::stalled(Link_handle *link, Clock::time_point now) const
{
    const Socket_link &socket = *own(link);
    // A broken link may still have output queued, but its port ends through read, not as a stall.
    return !socket.broken && socket.output.stalled(now, PIPE_WRITE_STALL);
}

void Socket_transport::restart_output_wait(Link_handle *link, Clock::time_point now)
{
    own(link)->output.restart_wait(now);
}
