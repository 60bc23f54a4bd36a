// A main window connected over the emulator socket to one simulated
// calculator in a child process, for the desktop's end-to-end tests: the
// calculator logs what it is sent through the test's handler, and the set-up
// waits until the window lists the calculator with its groups.
#pragma once

#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/desktop/simulated_link_support.h"
#include "tests/source/device/support/scripted_transport.h"
#include "tests/source/device/support/socket_server.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QTest>
#include <QWidget>

#include <signal.h>
#include <sys/wait.h>

#include <functional>
#include <memory>

class SimulatedCalculatorWindow : public ::testing::Test {
protected:
    // Starts the calculator with its command handler and the window, and
    // waits for the calculator's information and groups; prepare, if given,
    // adjusts the calculator before it runs.
    void StartWith(void (*logAndProcess)(), const std::function<void(CSimulatedCalculator &)> &prepare = {})
    {
        store.set(QStringLiteral("WorkFolder"), store.work());
        store.set(QStringLiteral("Language"), 1);
        const QString sockets = store.dir.path() + QStringLiteral("/sockets");
        const QString calcRoot = store.dir.path() + QStringLiteral("/calc");
        log = store.dir.path() + QStringLiteral("/calc.log");
        QDir().mkpath(sockets);
        QDir().mkpath(calcRoot);
        server = std::make_unique<Socket_server>((sockets + QStringLiteral("/vexa89")).toStdString());
        child = startSimulatedCalculator(*server, calcRoot.toStdString(), log.toStdString(), logAndProcess, prepare);
        ASSERT_GT(child, 0);
        app = std::make_unique<CLindekApp>();
        app->setDeviceLayerOptions({&noUsb, Hotplug::none, sockets.toStdString(), {}});
        app->init();
        app->resize(1000, 700);
        app->show();
        model = app->contentModel();
        ASSERT_TRUE(pumpUntil([&] { return model->rowCount() == 1; }));
        calc = static_cast<CCalcTreeModelItem *>(model->item(0));
        ASSERT_TRUE(pumpUntil([&] { return calc->infoReceived && calc->rowCount() == CalculatorGroupCount; }));
    }
    // Makes the window the program's main window, as main does, and opens
    // the calculator's content in its tree.
    void ShowContentInMainWindow()
    {
        g_mainWindow = app.get();
        app->treeView()->expand(app->treeProxy()->mapFromSource(calc->index()));
        ASSERT_TRUE(pumpUntil([&] { return calc->contentLoaded; }));
    }
    // StartWith and ShowContentInMainWindow, then the window made active:
    // keys reach its shortcuts and focus only while it is.
    void StartActiveWithContent(void (*logAndProcess)(),
                                const std::function<void(CSimulatedCalculator &)> &prepare = {})
    {
        StartWith(logAndProcess, prepare);
        if (HasFatalFailure())
            return;
        ShowContentInMainWindow();
        if (HasFatalFailure())
            return;
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get(), kAmpleWaitMs));
    }
    // A picture of the widget in the folder LINKDESK_SCREENSHOTS names, when
    // it names one, once the window has settled.
    static void shoot(QWidget *widget, const char *name)
    {
        const QByteArray folder = qgetenv("LINKDESK_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(widget->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name)));
    }
    void TearDown() override
    {
        g_mainWindow = nullptr;
        killCalculator();
        app.reset();
        setDesktopLanguageIndex(-1);
    }
    void killCalculator()
    {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            child = -1;
        }
    }

    PrivateSettings store;
    QString log;
    std::unique_ptr<Socket_server> server;
    pid_t child = -1;
    Scripted_transport noUsb;
    std::unique_ptr<CLindekApp> app;
    CCalcTreeModel *model = nullptr;
    CCalcTreeModelItem *calc = nullptr;
};
