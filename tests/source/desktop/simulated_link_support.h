// Shared by the desktop's tests that talk to a simulated calculator over the
// emulator socket: the calculator runs its firmware in a child process of
// its own (the desktop and the calculator would otherwise share the one
// current firmware system) and logs the commands it is sent to a file; the
// test pumps the desktop's events until what it waits for has happened.
#pragma once

#include "tests/Tamsk/link/simulated_calculator.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/device/support/socket_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

// The child's state: its log, its end of the socket, and the firmware's own
// handling of a link command that the child's handler wraps.
inline int g_simulatedLogFd = -1;
inline int g_simulatedCalcFd = -1;
inline void (*g_simulatedProcess)() = nullptr;

// Peeks at up to size bytes of the next message without taking them; the
// count peeked, or less than one when none is waiting.
inline ssize_t peekSimulatedCommand(std::uint8_t *head, std::size_t size)
{
    return recv(g_simulatedCalcFd, head, size, MSG_PEEK | MSG_DONTWAIT);
}

// Appends one line to the child's log.
inline void logSimulatedLine(const std::string &text)
{
    const std::string line = text + "\n";
    [[maybe_unused]] const ssize_t n = write(g_simulatedLogFd, line.data(), line.size());
}

// Lets the firmware handle the link command.
inline void processSimulatedCommand()
{
    g_simulatedProcess();
}

// Runs a calculator in a child process until it is killed. The child's
// handler of each link command is handleCommand; prepare, if given, adjusts
// the calculator before it runs.
inline pid_t startSimulatedCalculator(Socket_server &server, const std::string &root, const std::string &log,
                                      void (*handleCommand)(),
                                      const std::function<void(CSimulatedCalculator &)> &prepare = {})
{
    const pid_t pid = fork();
    if (pid > 0)
        server.hand_over();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!server.accept_client(std::chrono::milliseconds(kAmpleWaitMs)))
        _exit(2);
    g_simulatedLogFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    g_simulatedCalcFd = server.client_fd();
    auto *calculator = new CSimulatedCalculator(root, "Calc", server.client_fd());
    if (prepare)
        prepare(*calculator);
    TEventLoopHooks hooks = EventLoopHooks();
    g_simulatedProcess = hooks.processLinkCommand;
    hooks.processLinkCommand = handleCommand;
    SetEventLoopHooks(hooks);
    calculator->Run();
    for (;;)
        pause();
}

// Pumps the events until done, or for limitMs at most; whether done. What a
// test waits for, it waits for with the ample limit: a busy machine under
// the sanitizers is slow, never this slow.
inline bool pumpUntil(const std::function<bool()> &done, int limitMs = kAmpleWaitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        usleep(2000);
    }
    return true;
}

// The lines of a child's log, none when it cannot be read.
inline QStringList readSimulatedLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
