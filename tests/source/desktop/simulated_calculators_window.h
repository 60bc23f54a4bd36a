// A main window connected over the emulator socket to one or more simulated
// calculators, each in a child process of its own with its own folder,
// name, log and command handler, for the desktop's journey tests. The
// set-up waits until the window lists every calculator with its groups.
#pragma once

#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/desktop/simulated_link_support.h"
#include "tests/source/device/support/scripted_transport.h"
#include "tests/source/device/support/socket_server.h"

#include "Tamsk/native/host_file_writer.h"
#include "Tamsk/system/core/system_object.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <signal.h>
#include <sys/wait.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One calculator to start: its name, its handler of each link command, and
// what adjusts it in its child process before it runs.
struct TSimulatedCalculatorPlan {
    TSimulatedCalculatorPlan(QString name, void (*handleCommand)() = processSimulatedCommand,
                             std::function<void(CSimulatedCalculator &)> prepare = {})
        : name(std::move(name)), handleCommand(handleCommand), prepare(std::move(prepare))
    {
    }
    QString name;
    void (*handleCommand)();
    std::function<void(CSimulatedCalculator &)> prepare;
};

class SimulatedCalculatorsWindow : public ::testing::Test {
protected:
    // A calculator of the window: its child, folders, log and tree item.
    struct TRunning {
        QString name;
        QString root;
        QString log;
        std::unique_ptr<Socket_server> server;
        pid_t child = -1;
        CCalcTreeModelItem *item = nullptr;
    };

    // Starts the calculators and the window, and waits for each
    // calculator's information and groups.
    void StartWith(const std::vector<TSimulatedCalculatorPlan> &plans)
    {
        store.set(QStringLiteral("WorkFolder"), store.work());
        store.set(QStringLiteral("Language"), 1);
        const QString sockets = store.dir.path() + QStringLiteral("/sockets");
        QDir().mkpath(sockets);
        calcs.resize(plans.size());
        for (std::size_t i = 0; i < plans.size(); ++i) {
            TRunning &c = calcs[i];
            c.name = plans[i].name;
            c.root = store.dir.path() + QStringLiteral("/calc%1").arg(i);
            c.log = c.root + QStringLiteral(".log");
            QDir().mkpath(c.root);
            // The emulator's socket names: vexa89, vexa89_1, ...
            const QString socket = sockets + QStringLiteral("/vexa89") +
                                   (i == 0 ? QString() : QStringLiteral("_%1").arg(i));
            c.server = std::make_unique<Socket_server>(socket.toStdString());
            const std::u16string name = plans[i].name.toStdU16String();
            const auto prepare = plans[i].prepare;
            c.child = startSimulatedCalculator(*c.server, c.root.toStdString(), c.log.toStdString(),
                                               plans[i].handleCommand, [name, prepare](CSimulatedCalculator &calc) {
                                                   std::copy_n(name.begin(),
                                                               std::min(name.size(), std::size_t(CalcNameUnits)),
                                                               calc.System().calcName);
                                                   if (prepare)
                                                       prepare(calc);
                                               });
            ASSERT_GT(c.child, 0);
        }
        app = std::make_unique<CLindekApp>();
        app->setDeviceLayerOptions({&noUsb, Hotplug::none, sockets.toStdString(), {}});
        app->init();
        app->resize(1000, 700);
        app->show();
        // As main makes it: the one main window that content windows join.
        g_mainWindow = app.get();
        model = app->contentModel();
        ASSERT_TRUE(pumpUntil([&] { return model->rowCount() == int(calcs.size()); }));
        for (TRunning &c : calcs) {
            ASSERT_TRUE(pumpUntil([&] {
                c.item = itemNamed(c.name);
                return c.item && c.item->infoReceived && c.item->rowCount() == CalculatorGroupCount;
            })) << c.name.toStdString();
        }
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < calcs.size(); ++i)
            killCalculator(int(i));
        g_mainWindow = nullptr;
        app.reset();
        setDesktopLanguageIndex(-1);
    }
    void killCalculator(int i)
    {
        TRunning &c = calcs[std::size_t(i)];
        if (c.child > 0) {
            kill(c.child, SIGKILL);
            waitpid(c.child, nullptr, 0);
            c.child = -1;
        }
    }
    CCalcTreeModelItem *itemNamed(const QString &name) const
    {
        for (int row = 0; row < model->rowCount(); ++row) {
            auto *item = static_cast<CCalcTreeModelItem *>(model->item(row));
            if (item && item->text() == name)
                return item;
        }
        return nullptr;
    }
    // Asks for the calculator's content list and waits until it arrived.
    bool loadContent(int i)
    {
        CCalcTreeModelItem *item = calcs[std::size_t(i)].item;
        model->onItemExpanded(item->index());
        return pumpUntil([&] { return item->contentLoaded; });
    }
    // The calculator's own folder, as its firmware keeps it.
    QString calcFolder(int i) const { return calcs[std::size_t(i)].root + QStringLiteral("/Calc"); }
    // The desktop's copy of the calculator's content.
    QString mirrorFolder(int i) const
    {
        return calculatorFolder(app->folders(), calcs[std::size_t(i)].item->folderName());
    }

    PrivateSettings store;
    std::vector<TRunning> calcs;
    Scripted_transport noUsb;
    std::unique_ptr<CLindekApp> app;
    CCalcTreeModel *model = nullptr;
};
