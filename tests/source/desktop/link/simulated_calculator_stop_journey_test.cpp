// The simulated calculator program ends on SIGTERM whatever it is doing:
// waiting for Linkdesk, in a session with a peer that says nothing, and in
// the middle of answers to a peer that asked for a lot and reads nothing
// (the socket's buffer full, the calculator's thread in send). Each time it
// ends as it always does: exit code 0, its session left, the process gone
// and its socket file removed.
#include "tests/source/desktop/journey_support.h"

#include <QFileInfo>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// Asks for the whole content list, answered with every object it holds.
constexpr std::uint8_t kListContent = 249;
// Content lists asked for at once: far more answer than a socket buffers.
constexpr int kListRequests = 64;

enum class EState { Waiting, SilentPeer, PeerNotReading };

class SimulatedCalculatorStopJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        if (peer >= 0)
            ::close(peer);
        JourneyTest::TearDown();
    }

    // The calculator's socket in the socket folder; empty when none.
    QString socketPath() const
    {
        const QStringList entries = QDir(sockets).entryList(QDir::System | QDir::Files | QDir::Hidden);
        return entries.size() == 1 ? sockets + QLatin1Char('/') + entries[0] : QString();
    }
    bool connectPeer()
    {
        const std::string path = socketPath().toStdString();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.empty() || path.size() >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return peer >= 0 && ::connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    // Waits for a line of the calculator's output that holds the text.
    bool saysLine(QProcess *process, const char *text)
    {
        return pumpUntil([&] {
            process->waitForReadyRead(10);
            while (process->canReadLine()) {
                const QByteArray line = process->readLine();
                output += line;
                if (line.contains(text))
                    return true;
            }
            return false;
        });
    }
    // Whether a thread of the process sits in a send on its socket.
    static bool threadInSend(qint64 pid)
    {
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile file(tasks.filePath(task) + QStringLiteral("/syscall"));
            if (file.open(QIODevice::ReadOnly) && file.readAll().split(' ').value(0).toLong() == SYS_sendto)
                return true;
        }
        return false;
    }

    int peer = -1;
    QByteArray output;
};

TEST_F(SimulatedCalculatorStopJourney, SigtermEndsTheCalculatorInEveryState)
{
    const struct {
        const char *name;
        EState state;
    } cases[] = {
        {"waiting for Linkdesk", EState::Waiting},
        {"a peer that says nothing", EState::SilentPeer},
        {"a peer that asked for a lot and reads nothing", EState::PeerNotReading},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calculators.clear();
        output.clear();
        if (peer >= 0)
            ::close(peer);
        peer = -1;
        const int desk = startCalculator(QStringLiteral("Desk"), c.state == EState::PeerNotReading);
        ASSERT_FALSE(HasFailure());
        QProcess *process = calculators[std::size_t(desk)].process.get();
        const qint64 pid = process->processId();
        ASSERT_FALSE(socketPath().isEmpty());

        if (c.state != EState::Waiting) {
            ASSERT_TRUE(connectPeer());
            if (c.state == EState::PeerNotReading) {
                const QByteArray requests(kListRequests, char(kListContent));
                ASSERT_EQ(::send(peer, requests.constData(), std::size_t(requests.size()), MSG_NOSIGNAL),
                          requests.size());
            }
            ASSERT_TRUE(saysLine(process, "Linkdesk connected"));
        }
        if (c.state == EState::PeerNotReading) {
            ASSERT_TRUE(pumpUntil([&] {
                int queued = 0;
                return ::ioctl(peer, FIONREAD, &queued) == 0 && queued > 0 && threadInSend(pid);
            })) << "the calculator never sat in a send";
        }

        process->terminate();
        ASSERT_TRUE(process->waitForFinished(kAmpleWaitMs)) << "SIGTERM did not end the calculator";
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
        // Reaped: nothing of it is left, not even a zombie.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
        EXPECT_TRUE(socketPath().isEmpty()) << "its socket stays: " << socketPath().toStdString();
        output += process->readAllStandardOutput();
        EXPECT_EQ(output.contains("Linkdesk left"), c.state != EState::Waiting) << output.toStdString();
    }
}

} // namespace
