// A restore end to end: the main window and a simulated calculator over the
// emulator socket, the calculator in a child process of its own that logs
// the set-mode values and objects it is sent. Killed part way, the
// calculator gets nothing more and its folder on the PC holds the whole
// archive.
#include "source/desktop/backup/backup_restore.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_proxy.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/protocol/calc_commands.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/desktop/simulated_calculator_window.h"
#include "tests/source/desktop/simulated_link_support.h"
#include "tests/source/device/support/scripted_transport.h"
#include "tests/source/device/support/socket_server.h"

#include "Tamsk/link/link_header.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStatusBar>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// "232:<mode>" for a set-mode message, "<command>" for any other.
void LogModesAndProcess()
{
    std::uint8_t head[LINK_HEADER_SIZE + 1] = {};
    const ssize_t n = peekSimulatedCommand(head, sizeof head);
    if (n >= 1) {
        std::string line = std::to_string(head[0]);
        if (head[0] == CMD_SET_MODE && n == ssize_t(sizeof head))
            line += ":" + std::to_string(head[LINK_HEADER_SIZE]);
        logSimulatedLine(line);
    }
    processSimulatedCommand();
}

class RestoreEndToEnd : public SimulatedCalculatorWindow {
protected:
    void SetUp() override { StartWith(LogModesAndProcess); }
    QStringList logged() { return readSimulatedLog(log); }
};

TEST_F(RestoreEndToEnd, KillingTheCalculatorPartWayStopsTheSendingAndKeepsTheFolderWhole)
{
    const QString folder = calculatorFolder(app->folders(), calc->folderName());
    // Listed first, as a restore has it listed: the notes written here then
    // stay in its copy.
    model->onItemExpanded(calc->index());
    ASSERT_TRUE(pumpUntil([&] { return calc->contentLoaded; }));
    for (int i = 0; i < 40; ++i) {
        QFile file(folder + QStringLiteral("/N%1.vexanote").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("note ") + QByteArray::number(i));
    }
    const QString archive = app->folders().backups + QStringLiteral("/whole.zip");
    ASSERT_TRUE(BackupCalculator(*model, calc, archive));
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    ASSERT_GE(files.size(), 40);
    // The calculator has seen everything sent so far.
    pumpUntil([] { return false; }, 500);
    const int before = int(logged().size());

    const std::string id = calc->deviceId;
    int killedAt = 0;
    // Its socket goes with it: nothing answers there again, so the desktop
    // cannot find a calculator of that name back while the restore runs.
    QObject::connect(model, &CCalcTreeModel::progressStep, model, [&](int step) {
        if (step == 6) {
            killCalculator();
            server.reset();
            killedAt = step;
        }
    });
    TCalcTransfer transfer = app->calcTransfer();
    transfer.paceMs = 100;
    const TRestoreReport report = RestoreCalculator(transfer, id, archive);
    calc = nullptr;
    EXPECT_EQ(killedAt, 6);
    EXPECT_TRUE(report.used);
    EXPECT_TRUE(report.cut);
    EXPECT_LT(report.sent, int(files.size()));
    EXPECT_EQ(model->findCalculator(id), nullptr) << "the calculator's item went";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), files);
    EXPECT_TRUE(app->statusBar()->currentMessage().contains(QStringLiteral("cut short")))
        << app->statusBar()->currentMessage().toStdString();

    // What reached the calculator: the request of its "settings" record and
    // a hello (whether it takes content), the requests of its apps' files as
    // it holds them and a hello, restore mode, then at most the five files
    // sent before it was killed, and no end of the restore mode.
    QStringList lines = logged().mid(before);
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.takeFirst(), QString::number(CMD_REQUEST_OBJECT));
    EXPECT_EQ(lines.takeFirst(), QString::number(CMD_HELLO));
    int appsAsked = 0;
    for (; !lines.isEmpty() && lines.first() == QString::number(CMD_REQUEST_OBJECT); ++appsAsked)
        lines.removeFirst();
    EXPECT_EQ(appsAsked, int(files.filter(QRegularExpression(QStringLiteral("\\.vexaapp$"))).size()));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeFirst(), QString::number(CMD_HELLO));
    EXPECT_EQ(lines.first(), QStringLiteral("232:1"));
    EXPECT_FALSE(lines.contains(QStringLiteral("232:0")));
    EXPECT_LE(lines.count(QString::number(CMD_OBJECT)), 5);
}

} // namespace
