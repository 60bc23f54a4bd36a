// A calculator killed while a 3 MB note is on its way, in each direction,
// with a simulated calculator in a child process whose link is slowed so
// that the kill lands mid-transfer: neither side keeps a half-written note,
// and the desktop says that the calculator left.
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/protocol/calc_commands.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/desktop/simulated_calculators_window.h"
#include "tests/source/desktop/simulated_command_log.h"

#include "Tamsk/link/link_ends.h"
#include "Tamsk/system/firmware_context/firmware_context.h"

#include <QRandomGenerator>
#include <QStatusBar>
#include <QUrl>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>

namespace {

// The note: 1,500,000 characters that do not compress, 3 MB as UTF-16.
constexpr int kNoteCharacters = 1500000;
// The calculator's link moves this many bytes at a time, with a pause
// after each: a 3 MB message takes a good half second.
constexpr std::uint32_t kPaceBytes = 16384;
constexpr useconds_t kPaceMicroseconds = 3000;
constexpr std::uint32_t kLongMessage = 1000000;

std::u16string bigNoteText()
{
    QRandomGenerator random(3);
    std::u16string text(kNoteCharacters, u'\n');
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i % 64 != 63)
            text[i] = char16_t(0x4E00 + random.bounded(0x5000));
    return text;
}

// Bytes of a long message past which the calculator's ends stop moving
// it: the test cuts the link while the message is half way, however slow or
// fast the machine.
constexpr std::uint32_t kStallAfter = 4 * kPaceBytes;
// Bytes of a long message received since it started to arrive.
std::uint32_t g_longReceived = 0;
bool g_receivingLong = false;

[[noreturn]] void StallUntilKilled()
{
    for (;;)
        pause();
}

// The calculator's ends of the link, paced, logging "sending" as a long
// message starts to go out.
void installPacedEnds()
{
    TLinkEnds ends;
    ends.connected = [] { return true; };
    ends.dataPending = [] {
        int n = 0;
        return ioctl(g_simulatedCalcFd, FIONREAD, &n) == 0 ? n : -1;
    };
    ends.send = [](const std::uint8_t *bytes, std::uint32_t size, int, int) {
        const bool paced = size > kLongMessage;
        if (paced)
            logSimulatedLine("sending");
        std::uint32_t at = 0;
        while (at < size) {
            const ssize_t n = ::send(g_simulatedCalcFd, bytes + at, std::min(size - at, kPaceBytes), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            at += std::uint32_t(n);
            if (paced && at > kStallAfter)
                StallUntilKilled();
            if (paced)
                usleep(kPaceMicroseconds);
        }
        return at;
    };
    ends.receive = [](std::uint8_t *buffer, std::uint32_t n) -> std::uint32_t {
        pollfd p{g_simulatedCalcFd, POLLIN, 0};
        if (poll(&p, 1, 2000) != 1)
            return 0;
        if (g_receivingLong && g_longReceived > kStallAfter)
            StallUntilKilled();
        const ssize_t got = recv(g_simulatedCalcFd, buffer, std::min(n, kPaceBytes), 0);
        if (got > 0 && g_receivingLong)
            g_longReceived += std::uint32_t(got);
        if (got >= ssize_t(kPaceBytes))
            usleep(kPaceMicroseconds);
        return got > 0 ? std::uint32_t(got) : 0;
    };
    SetLinkEnds(ends);
}

// Logs "receiving" as a long message starts to arrive.
void LogLongMessages()
{
    std::uint8_t head[LINK_HEAD_SIZE] = {};
    if (peekSimulatedCommand(head, sizeof head) == ssize_t(sizeof head) && head[0] == CMD_OBJECT &&
        ReadBigEndian32(head + 2) > kLongMessage) {
        g_receivingLong = true;
        logSimulatedLine("receiving");
    }
    logAndProcessSimulatedCommand();
}

class CutTransferJourney : public SimulatedCalculatorsWindow {
protected:
    // Kills the calculator a moment after its log shows the line, and
    // waits until the desktop has seen it go.
    void killWhenLogged(const QString &line)
    {
        ASSERT_TRUE(pumpUntil([&] { return readSimulatedLog(calcs[0].log).contains(line); }))
            << readSimulatedLog(calcs[0].log).join(QLatin1Char('|')).toStdString();
        pumpUntil([] { return false; }, 100);
        killCalculator(0);
        ASSERT_TRUE(pumpUntil([&] { return !model->findCalculator(id); })) << "the calculator's item goes";
    }
    QString status() const { return app->statusBar()->currentMessage(); }

    std::string id;
};

TEST_F(CutTransferJourney, ANoteCutOnItsWayToTheCalculatorIsNowhereHalfWritten)
{
    StartWith({{QStringLiteral("Room A"), LogLongMessages, [](CSimulatedCalculator &) { installPacedEnds(); }}});
    if (HasFatalFailure())
        return;
    id = calcs[0].item->deviceId;
    const QString mirror = mirrorFolder(0);
    const std::u16string text = bigNoteText();
    const QByteArray note = utf16(QString::fromStdU16String(text)) + QByteArray(2, '\0');
    const QString file = app->folders().content + QStringLiteral("/Big.vexanote");
    writeFile(file, note);

    app->sendFilesToCalculators({QUrl::fromLocalFile(file)}, {id});
    killWhenLogged(QStringLiteral("receiving"));
    EXPECT_FALSE(QFile::exists(calcFolder(0) + QStringLiteral("/Big.vexanote")))
        << "the calculator died before it had the whole note";
    EXPECT_EQ(fileBytes(file), note) << "the file sent is left as it was";
    // The desktop's copy of the calculator's content holds the note whole.
    const QByteArray copy = fileBytes(mirror + QStringLiteral("/Big.vexanote"));
    EXPECT_TRUE(copy == note) << copy.size() << " bytes for " << note.size();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Room A was disconnected"))) << status().toStdString();
    EXPECT_EQ(app->ioErrorBox(), nullptr);
}

TEST_F(CutTransferJourney, ANoteCutOnItsWayToTheDesktopIsNowhereHalfWritten)
{
    StartWith({{QStringLiteral("Room A"), LogLongMessages, [](CSimulatedCalculator &calc) {
                    calc.Context().storeNote(u"Big", bigNoteText());
                    calc.Context().detach();
                    installPacedEnds();
                }}});
    if (HasFatalFailure())
        return;
    id = calcs[0].item->deviceId;
    const QString mirror = mirrorFolder(0);
    const QByteArray held = fileBytes(calcFolder(0) + QStringLiteral("/Big.vexanote"));
    ASSERT_GT(held.size(), 3000000);

    model->onItemExpanded(calcs[0].item->index());
    killWhenLogged(QStringLiteral("sending"));
    EXPECT_FALSE(QFile::exists(mirror + QStringLiteral("/Big.vexanote")))
        << "the desktop keeps nothing of a note that did not arrive whole";
    EXPECT_EQ(fileBytes(calcFolder(0) + QStringLiteral("/Big.vexanote")), held) << "the calculator keeps its note";
    EXPECT_TRUE(status().startsWith(QStringLiteral("Room A was disconnected"))) << status().toStdString();
    EXPECT_EQ(app->ioErrorBox(), nullptr);
}

} // namespace
