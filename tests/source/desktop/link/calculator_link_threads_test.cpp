// The main window and a simulated calculator over the emulator socket: the
// calculator runs its firmware in a child process of its own (the desktop
// and the calculator would otherwise share the one current firmware
// system), answers the greeting, names its item, sends its content when the
// item is expanded, and goes when it dies. Saves a picture of the window
// (LINKDESK_SCREENSHOT names the file).
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_proxy.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "tests/Tamsk/link/simulated_calculator.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/desktop/simulated_link_support.h"
#include "tests/source/device/support/scripted_transport.h"
#include "tests/source/device/support/socket_server.h"

#include "Tamsk/native/host_file_writer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTreeView>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

// The child logs the first byte of each command it is sent, one a line.
void LogCommandByte()
{
    std::uint8_t command = 0;
    if (peekSimulatedCommand(&command, 1) == 1)
        logSimulatedLine(std::to_string(command));
    processSimulatedCommand();
}

TEST(CalculatorLink, ASimulatedCalculatorJoinsTheTreeAndLeavesIt)
{
    PrivateSettings store;
    store.set(QStringLiteral("WorkFolder"), store.work());
    store.set(QStringLiteral("Language"), 1);
    const QString sockets = store.dir.path() + QStringLiteral("/sockets");
    const QString calcRoot = store.dir.path() + QStringLiteral("/calc");
    const QString log = store.dir.path() + QStringLiteral("/calc.log");
    QDir().mkpath(sockets);
    QDir().mkpath(calcRoot);
    Socket_server server((sockets + QStringLiteral("/vexa89")).toStdString());
    const pid_t child = startSimulatedCalculator(server, calcRoot.toStdString(), log.toStdString(), LogCommandByte);
    ASSERT_GT(child, 0);

    Scripted_transport noUsb;
    auto app = std::make_unique<CLindekApp>();
    app->setDeviceLayerOptions({&noUsb, Hotplug::none, sockets.toStdString(), {}});
    app->init();
    app->resize(900, 600);
    app->show();
    CCalcTreeModel *model = app->contentModel();

    ASSERT_TRUE(pumpUntil([&] { return model->rowCount() == 1; })) << "the emulator arrives";
    auto *calc = static_cast<CCalcTreeModelItem *>(model->item(0));
    EXPECT_TRUE(calc->text() == QStringLiteral("Vexa Orvane ...") || calc->infoReceived);
    EXPECT_FALSE(calc->viaUsb);
    EXPECT_FALSE(calc->viaWireless);
    ASSERT_TRUE(pumpUntil([&] { return calc->infoReceived && calc->rowCount() == CalculatorGroupCount; }));
    EXPECT_EQ(calc->text(), QStringLiteral("Vexa Orvane Emulated"));
    // Hello, information, protocol reset, clock, then the monitor's screen.
    ASSERT_TRUE(pumpUntil([&] { return readSimulatedLog(log).size() >= 4; }));
    EXPECT_EQ(readSimulatedLog(log).mid(0, 4), (QStringList{"255", "250", "254", "231"}));

    // Expanding loads the content.
    const QModelIndex proxyIndex = app->treeProxy()->mapFromSource(calc->index());
    app->treeView()->expand(proxyIndex);
    EXPECT_TRUE(calc->text().endsWith(QStringLiteral(" ...")));
    ASSERT_TRUE(pumpUntil([&] { return calc->contentLoaded; }));
    EXPECT_EQ(calc->text(), QStringLiteral("Vexa Orvane Emulated"));
    EXPECT_TRUE(readSimulatedLog(log).contains(QStringLiteral("249")));
    QStringList groups;
    for (int row = 0; row < calc->rowCount(); ++row)
        groups << calc->child(row)->text();
    EXPECT_EQ(groups, (QStringList{"Real", "Complex", "List", "Matrices", "Programs", "Notes",
                                   "Application Library", "Exam Configurations"}));
    EXPECT_GT(calc->group(GroupApps)->rowCount(), 0);
    EXPECT_GT(calc->group(GroupMatrices)->rowCount(), 0);
    EXPECT_NE(CCalcTreeModel::findChildByName(calc->group(GroupExamModes), QStringLiteral("Default Exam")), nullptr);
    // What arrived is in its folder, once the files written behind are there.
    EXPECT_TRUE(FlushHostFiles());
    EXPECT_TRUE(QFile::exists(app->folders().calculators + QStringLiteral("/Vexa Orvane Emulated/calc.settings")));

    for (int row = 0; row < calc->rowCount(); ++row)
        if (calc->child(row)->rowCount() > 0)
            app->treeView()->expand(app->treeProxy()->mapFromSource(calc->child(row)->index()));
    pumpUntil([] { return false; }, 300);
    const QByteArray shot = qgetenv("LINKDESK_SCREENSHOT");
    if (!shot.isEmpty()) {
        EXPECT_TRUE(app->grab().save(QString::fromLocal8Bit(shot)));
    }

    // The calculator dies: its item goes.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(pumpUntil([&] { return model->rowCount() == 0; })) << "the departure removes the item";
    app.reset();
    setDesktopLanguageIndex(-1);
}

} // namespace
