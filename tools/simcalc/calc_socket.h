// The simulated calculator's end of the emulator link: a listening socket
// under the first free one of the ten names Linkdesk tries in the socket
// folder, and the connections it accepts from Linkdesk, one at a time, only
// from a process of this user.
#pragma once

#include <string>

class CCalcSocket {
public:
    CCalcSocket() = default;
    ~CCalcSocket();
    CCalcSocket(const CCalcSocket &) = delete;
    CCalcSocket &operator=(const CCalcSocket &) = delete;

    // Listens under the first name nobody listens on (a left-over socket
    // of a calculator that ended is replaced); false with the reason.
    bool Listen(const std::string &folder, std::string &error);
    const std::string &Path() const { return m_path; }

    // Waits up to waitMs for Linkdesk to connect: the connected socket, or
    // -1 when none came (or the peer is another user, or hung up at once).
    int Accept(int waitMs);

private:
    int m_listen = -1;
    std::string m_path;
};

// Whether the connected socket's peer has hung up, waiting up to waitMs.
bool CalcSocketHungUp(int fd, int waitMs);

// Ends the connection both ways at once: a send blocked on a peer that
// reads no more, or a receive waiting for one, returns on the spot.
void CutCalcSocket(int fd);
