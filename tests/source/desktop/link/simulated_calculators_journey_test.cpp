// The simulated calculator program as a class uses it, with the window: ten
// of them start and are listed while the others are in a session with the
// window (a calculator in a session takes no other connection, and its
// queue of waiting ones fills up), and one ends on SIGTERM in the middle of
// a projection after it was sent a message, leaving its session as always.
#include "source/desktop/screens/screen_monitor.h"
#include "source/desktop/screens/screen_projector.h"
#include "tests/source/desktop/journey_support.h"

#include <QListWidget>

namespace {

using SimulatedCalculatorsJourney = JourneyTest;

TEST_F(SimulatedCalculatorsJourney, TenStartAndAreListedWhileTheOthersAreInASession)
{
    startDesktop();
    QStringList names;
    for (int n = 1; n <= 10; ++n) {
        const QString name = QStringLiteral("Desk %1").arg(n, 2, 10, QLatin1Char('0'));
        names << name;
        // Each waits only for its own word that it listens.
        startCalculator(name, false);
        ASSERT_FALSE(HasFailure()) << name.toStdString() << " did not start";
        ASSERT_NE(listed(name), nullptr);
    }
    EXPECT_EQ(listedNames(), names);
    for (const TCalculator &calculator : calculators)
        EXPECT_EQ(calculator.process->state(), QProcess::Running) << calculator.name.toStdString();
}

TEST_F(SimulatedCalculatorsJourney, SigtermEndsACalculatorProjectedAfterAMessage)
{
    const int desk = startCalculator(QStringLiteral("Desk"), false);
    startDesktop();
    g_mainWindow = app.get();
    CCalcTreeModelItem *calc = listed(QStringLiteral("Desk"));
    ASSERT_NE(calc, nullptr);
    CCalcScreenMonitorWindow *monitor = app->monitorWindow();
    const QString id = QString::fromStdString(calc->deviceId);
    ASSERT_TRUE(pumpUntil([&] { return monitor->hasCalculator(id); }));
    monitor->list()->setCurrentItem(monitor->findItem(id));
    monitor->onProject();
    CCalcScreenProjectorWindow *projector = app->projectorWindow();
    ASSERT_NE(projector, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return projector->requestCounter() > 3; })) << "frames come";

    const QString text = QStringLiteral("Pens down, please");
    monitor->sendMessageTo(id, text);
    // Frames asked for after the message come after it was taken.
    const int sentAt = projector->requestCounter();
    ASSERT_TRUE(pumpUntil([&] { return projector->requestCounter() > sentAt + 3; })) << "frames go on";

    // Ended while the window keeps talking to it: frames and messages
    // still come as it goes.
    QProcess *process = calculators[std::size_t(desk)].process.get();
    process->terminate();
    EXPECT_TRUE(pumpUntil([&] {
        monitor->sendMessageTo(id, text);
        return process->state() == QProcess::NotRunning;
    })) << "SIGTERM did not end the calculator";
    g_mainWindow = nullptr;
    if (process->state() != QProcess::NotRunning)
        return;
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0);
    // The session ended the calculator's own way, its content saved.
    EXPECT_TRUE(process->readAllStandardOutput().contains("Linkdesk left"));
}

} // namespace
