// Connections to a calculator socket that do not answer, with the window
// and simulated calculator programs: one that is only looked at and closed
// again leaves without a word while the real calculator stays listed, and
// one whose calculator is in a session with another program leaves the
// tree once its wait ends and is listed when the calculator answers it.
#include "tests/source/desktop/journey_support.h"

#include <QMessageBox>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// One end of a local stream socket at a path, closed with the test.
class LocalSocket {
public:
    LocalSocket() = default;
    explicit LocalSocket(int fd) : m_fd(fd) {}
    ~LocalSocket() { close(); }
    LocalSocket(const LocalSocket &) = delete;
    LocalSocket &operator=(const LocalSocket &) = delete;

    // Listens at the path; false when it cannot.
    bool listenAt(const QString &path) { return open(path, true); }
    bool connectTo(const QString &path) { return open(path, false); }
    // A connection waiting to be taken, without waiting for one; -1: none.
    int accept() const { return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK); }
    // 1: bytes have come from the other end; 0: it hung up; -1: neither yet.
    int greeted() const
    {
        char byte = 0;
        const ssize_t n = ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n > 0 ? 1 : n == 0 ? 0 : -1;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    bool open(const QString &path, bool listening)
    {
        const QByteArray name = path.toLocal8Bit();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (std::size_t(name.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()) + 1);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const auto *where = reinterpret_cast<const sockaddr *>(&address);
        return m_fd >= 0 && (listening ? ::bind(m_fd, where, sizeof address) == 0 && ::listen(m_fd, 4) == 0
                                       : ::connect(m_fd, where, sizeof address) == 0);
    }

    int m_fd = -1;
};

class UnansweredConnectionJourney : public JourneyTest {
protected:
    // Waits for the calculator program to say the line on its terminal.
    bool said(int calculator, const QByteArray &line)
    {
        QProcess *process = calculators[std::size_t(calculator)].process.get();
        return pumpUntil([&] {
            process->waitForReadyRead(10);
            return process->canReadLine() && process->readLine().contains(line);
        });
    }
    // Every status line the window showed from now on.
    void recordStatus()
    {
        QObject::connect(app->statusBar(), &QStatusBar::messageChanged, app.get(),
                         [this](const QString &text) { shown << text; });
    }
    QStringList shown;
};

TEST_F(UnansweredConnectionJourney, ASocketThatNeverAnsweredLeavesWithoutAWord)
{
    // Something else listens under the first calculator name, takes the
    // window's connection and never answers; the calculator gets the next.
    LocalSocket silent;
    ASSERT_TRUE(silent.listenAt(sockets + QStringLiteral("/vexa89")));
    startCalculator(QStringLiteral("Alpha"), false);
    // It does not leave for having waited.
    answerWaitMs = kAmpleWaitMs;
    startDesktop();
    ASSERT_NE(listed(QStringLiteral("Alpha")), nullptr);
    recordStatus();
    // The window's connection greets it; a calculator program that started
    // looked at the name too, and hung up at once.
    std::unique_ptr<LocalSocket> taken;
    ASSERT_TRUE(pumpUntil([&] {
        if (!taken) {
            const int fd = silent.accept();
            taken = fd < 0 ? nullptr : std::make_unique<LocalSocket>(fd);
        }
        if (taken && taken->greeted() == 0)
            taken.reset();
        return taken && taken->greeted() == 1;
    }));
    EXPECT_EQ(model->rowCount(), 2) << "listed under the stand-in name while it may still answer";

    taken->close();
    ASSERT_TRUE(pumpUntil([&] { return model->rowCount() == 1; }));
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(names(shown.filter(QStringLiteral("disconnected"))), "") << "no calculator left";
    EXPECT_EQ(app->findChildren<QMessageBox *>(), QList<QMessageBox *>());
}

TEST_F(UnansweredConnectionJourney, OneThatDoesNotAnswerLeavesAfterItsWaitAndIsListedWhenItAnswers)
{
    const int busy = startCalculator(QStringLiteral("Busy"), false);
    // Another program is in a session with the calculator: the window's
    // connection waits in its queue, unanswered.
    LocalSocket other;
    ASSERT_TRUE(other.connectTo(sockets + QStringLiteral("/vexa89")));
    ASSERT_TRUE(said(busy, "Linkdesk connected"));
    answerWaitMs = 200;
    startDesktop();
    recordStatus();
    const QString gaveUp = QStringLiteral("The calculator at %1/vexa89 did not answer within 0.2 s; it is listed once "
                                          "it answers")
                               .arg(sockets);
    ASSERT_TRUE(pumpUntil([&] { return status() == gaveUp; })) << status().toStdString();
    EXPECT_EQ(model->rowCount(), 0) << "no nameless row stays";

    // The other program leaves: the calculator answers the window.
    other.close();
    ASSERT_NE(listed(QStringLiteral("Busy")), nullptr);
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Busy")});
    EXPECT_EQ(names(shown.filter(QStringLiteral("disconnected"))), "");
}

} // namespace
