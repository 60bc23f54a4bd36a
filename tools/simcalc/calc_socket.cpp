#include "tools/simcalc/calc_socket.h"

#include "source/device/device_table.h"
#include "source/device/pipe/socket_transport.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A peer that says nothing this long after connecting is still taken; one
// that hangs up within it was only looking (another calculator probing).
constexpr int kFirstWordMs = 50;
// How long a probe of a name may take to be answered where connecting is
// not answered at once.
constexpr int kProbeMs = 200;

bool FillAddress(const std::string &path, sockaddr_un &address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A socket at the path that nobody listens on any more. The probe never
// waits on the listener: a calculator in a session takes no connection,
// and once its queue is full a blocking connect would wait for as long as
// the session lasts. A full queue answers at once, and means someone is
// there.
bool StaleSocket(const std::string &path)
{
    sockaddr_un address;
    if (!FillAddress(path, address))
        return false;
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
        return false;
    int failure = 0;
    if (connect(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        failure = errno;
    if (failure == EINPROGRESS) {
        pollfd p{probe, POLLOUT, 0};
        socklen_t size = sizeof failure;
        if (poll(&p, 1, kProbeMs) != 1 || getsockopt(probe, SOL_SOCKET, SO_ERROR, &failure, &size) != 0)
            failure = 0;
    }
    close(probe);
    return failure == ECONNREFUSED;
}

bool PeerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

} // namespace

CCalcSocket::~CCalcSocket()
{
    if (m_listen >= 0) {
        close(m_listen);
        unlink(m_path.c_str());
    }
}

bool CCalcSocket::Listen(const std::string &folder, std::string &error)
{
    const Socket_transport names(folder, {});
    for (const std::string &path : names.socket_paths(EMULATOR_SOCKET_BASE)) {
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0) {
            if (!S_ISSOCK(st.st_mode) || !StaleSocket(path))
                continue;
            unlink(path.c_str());
        }
        sockaddr_un address;
        if (!FillAddress(path, address)) {
            error = "the socket folder's path is too long: " + folder;
            return false;
        }
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && listen(fd, 4) == 0) {
            m_listen = fd;
            m_path = path;
            return true;
        }
        close(fd);
    }
    error = "no free calculator socket in " + folder + " (ten calculators at most)";
    return false;
}

int CCalcSocket::Accept(int waitMs)
{
    pollfd p{m_listen, POLLIN, 0};
    if (poll(&p, 1, waitMs) != 1)
        return -1;
    const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!PeerIsThisUser(fd) || CalcSocketHungUp(fd, kFirstWordMs)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool CalcSocketHungUp(int fd, int waitMs)
{
    pollfd p{fd, POLLRDHUP, 0};
    return poll(&p, 1, waitMs) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void CutCalcSocket(int fd) { shutdown(fd, SHUT_RDWR); }
