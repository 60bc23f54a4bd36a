// A small FTP server on the loopback for the update check's tests: one
// folder with its files and a name listing, one login, passive transfers
// (EPSV and PASV), NLST, SIZE and RETR. It serves one control connection at
// a time on its own thread and records the commands it received.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The constructor opens the listening socket and starts a thread that accepts a client, runs its
// session to the end and then accepts the next. Meanwhile the test's thread may add files and read
// the commands, so the files, the listing and the commands are shared under m_mutex, while the
// login and folder stay fixed once the thread runs. Waits for connections and input poll in slices
// of 50 ms, so that the destructor's stop flag is noticed. A client logs in first and asks for a
// passive port before each NLST or RETR, because a transfer uses its port up.
class FakeFtpServer {
public:
    FakeFtpServer(std::string user, std::string password, std::string folder)
        : m_user(std::move(user)), m_password(std::move(password)), m_folder(trimSlashes(std::move(folder)))
    {
        m_listener = listenOnLoopback(&m_port);
        // Started in the body, not in the initializer list: m_thread is declared before the mutex
        // and the containers that the thread uses. The port is already known here, so port() is
        // valid as soon as the constructor returns.
        m_thread = std::thread([this] { serve(); });
    }
    ~FakeFtpServer()
    {
        // The order matters: the thread polls the listener until it sees the flag, so the socket
        // is closed only after the join. A session still open ends the same way.
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    // The running thread holds this object's address and the listener has one owner, so a copy
    // would be wrong for both.
    FakeFtpServer(const FakeFtpServer &) = delete;
    FakeFtpServer &operator=(const FakeFtpServer &) = delete;

    int port() const { return m_port; }
    // A file the folder holds; the listing names it unless listed is false.
    void addFile(const std::string &name, std::string bytes, bool listed = true)
    {
        std::lock_guard lock(m_mutex);
        // Adding a name again replaces its bytes but appends a second line to the listing.
        m_files[name] = std::move(bytes);
        if (listed)
            m_listing += name + "\r\n";
    }
    // A raw line of the name listing (names the folder need not hold).
    void addListingLine(const std::string &line)
    {
        std::lock_guard lock(m_mutex);
        m_listing += line + "\r\n";
    }
    // Returns a copy, so the caller can read it while the session goes on recording.
    std::vector<std::string> commands() const
    {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }

private:
    // Slashes go from both ends only: "/updates/linux/" becomes "updates/linux", and "/" becomes
    // empty. The folder and the argument of CWD both pass through here, so either spelling
    // matches.
    static std::string trimSlashes(std::string path)
    {
        while (!path.empty() && path.front() == '/')
            path.erase(path.begin());
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        return path;
    }
    static int listenOnLoopback(int *port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which lets the system pick a free one; getsockname then reads back
        // which. The caller owns the returned descriptor.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(fd, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        *port = ntohs(address.sin_port);
        return fd;
    }
    // Waits for a connection while the server runs; -1 when stopped.
    int acceptFrom(int listener) const
    {
        while (!m_stop) {
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0)
                return ::accept(listener, nullptr, nullptr);
        }
        return -1;
    }
    // The negation uses the result, which a cast to void alone does not do for compilers that warn
    // about an ignored write.
    static void send(int fd, const std::string &text) { (void)!::write(fd, text.data(), text.size()); }
    // Reads byte by byte up to the newline and drops carriage returns. False means the server is
    // stopping, the client has gone or the read failed; a line cut short by that is not handled as
    // a command.
    bool readLine(int fd, std::string &line) const
    {
        line.clear();
        char c = 0;
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            if (::read(fd, &c, 1) != 1)
                return false;
            if (c == '\n')
                return true;
            if (c != '\r')
                line += c;
        }
        return false;
    }
    void serve()
    {
        for (;;) {
            const int control = acceptFrom(m_listener);
            // Negative when the server stops or the accept fails; either way the thread ends.
            if (control < 0)
                return;
            session(control);
            ::close(control);
        }
    }
    // Closing the data connection is what tells the client that the transfer is complete. The
    // passive listener is closed too, even when no client came before the stop, and the -1 makes
    // the next transfer ask for a new port.
    void sendData(int &passive, const std::string &bytes) const
    {
        const int data = acceptFrom(passive);
        if (data >= 0) {
            send(data, bytes);
            ::close(data);
        }
        ::close(passive);
        passive = -1;
    }
    void session(int control)
    {
        send(control, "220 ready\r\n");
        std::string line;
        std::string user;
        bool loggedIn = false;
        int passive = -1;
        while (readLine(control, line)) {
            {
                // Recorded before the reply goes out, so a client that has its answer finds the
                // command in the list. The block releases the lock before any network wait.
                std::lock_guard lock(m_mutex);
                m_commands.push_back(line.rfind("PASS ", 0) == 0 ? "PASS ***" : line);
            }
            // "RETR a b.txt" splits at the first space into RETR and "a b.txt". A bare "QUIT" has
            // no space, so the whole line is the verb and the argument is empty.
            const std::string verb = line.substr(0, line.find(' '));
            const std::string argument = line.size() > verb.size() + 1 ? line.substr(verb.size() + 1) : "";
            if (verb == "USER") {
                user = argument;
                send(control, "331 password\r\n");
            } else if (verb == "PASS") {
                // Assigned on each PASS, so a wrong password also ends an earlier login.
                loggedIn = user == m_user && argument == m_password;
                send(control, loggedIn ? "230 in\r\n" : "530 refused\r\n");
            } else if (verb == "QUIT") {
                send(control, "221 bye\r\n");
                break;
            } else if (!loggedIn) {
                // Placed after USER, PASS and QUIT and ahead of the rest, so the branches below
                // can rely on a login.
                send(control, "530 log in first\r\n");
            } else if (verb == "PWD") {
                send(control, "257 \"/\"\r\n");
            } else if (verb == "CWD") {
                // Only compares and stores nothing: SIZE and RETR look files up by bare name,
                // whatever CWD answered.
                send(control, trimSlashes(argument) == m_folder ? "250 ok\r\n" : "550 no such folder\r\n");
            } else if (verb == "TYPE") {
                send(control, "200 ok\r\n");
            } else if (verb == "EPSV" || verb == "PASV") {
                // A port asked for earlier and not used is given up, or its descriptor would leak.
                if (passive >= 0)
                    ::close(passive);
                int port = 0;
                passive = listenOnLoopback(&port);
                // PASV sends the port as two bytes: 50000 becomes 195,80, since 195 * 256 + 80 =
                // 50000. EPSV sends it whole.
                send(control, verb == "EPSV" ? "229 passive (|||" + std::to_string(port) + "|)\r\n"
                                             : "227 passive (127,0,0,1," + std::to_string(port >> 8) + "," +
                                                   std::to_string(port & 255) + ")\r\n");
            } else if (verb == "NLST" && passive >= 0) {
                std::string listing;
                {
                    std::lock_guard lock(m_mutex);
                    // Copied under the lock, so that a slow client does not block the test's
                    // thread during the transfer.
                    listing = m_listing;
                }
                send(control, "150 listing\r\n");
                sendData(passive, listing);
                send(control, "226 done\r\n");
            } else if (verb == "SIZE" || verb == "RETR") {
                std::string bytes;
                bool found = false;
                {
                    std::lock_guard lock(m_mutex);
                    const auto file = m_files.find(argument);
                    found = file != m_files.end();
                    if (found)
                        bytes = file->second;
                }
                // Tested before the data connection, so an unknown name gets 550 with or without a
                // port, and a waiting port stays open for the next command.
                if (!found) {
                    send(control, "550 no such file\r\n");
                } else if (verb == "SIZE") {
                    send(control, "213 " + std::to_string(bytes.size()) + "\r\n");
                } else if (passive >= 0) {
                    send(control, "150 sending\r\n");
                    // A client may connect before or after the 150 reply; the listener's queue
                    // holds an early connection until it is accepted here.
                    sendData(passive, bytes);
                    send(control, "226 done\r\n");
                } else {
                    send(control, "425 no data connection\r\n");
                }
            } else {
                send(control, "502 not here\r\n");
            }
        }
        // Reached when a client leaves after EPSV or PASV without a transfer.
        if (passive >= 0)
            ::close(passive);
    }

    std::string m_user;
    std::string m_password;
    std::string m_folder;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Mutable because commands() is const and still has to lock it.
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_files;
    std::string m_listing;
    std::vector<std::string> m_commands;
};
