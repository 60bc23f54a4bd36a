/*
 * Raises real signals in the test process to check that a living TerminationSignals turns each
 * into the end of the event loop, and that its destructor restores the default action.
 */
#include "source/desktop/shell/termination_signals.h"

#include "tests/source/desktop/desktop_test_support.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <csignal>

namespace {

bool HandledByDefault(int signal)
{
    // With no new action given, sigaction only reads the current one.
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

TEST(TerminationSignals, EachEndsTheEventLoopAndItsEndGivesTheDefaultBack)
{
    QApplication &app = desktopApplication();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        bool gaveUp = false;
        {
            const TerminationSignals handling;
            // Without a handler, the raise below would kill the test process.
            ASSERT_TRUE(handling.installed());
            EXPECT_FALSE(HandledByDefault(signal));
            // Runs once exec has started the loop; a quit before that would be lost.
            QTimer::singleShot(0, [signal] { std::raise(signal); });
            // Only a signal that never arrives lets this end the loop.
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, [&] {
                gaveUp = true;
                QCoreApplication::quit();
            });
            limit.start(60000);
            app.exec();
        }
        EXPECT_FALSE(gaveUp);
        EXPECT_TRUE(HandledByDefault(signal));
    }
}

TEST(TerminationSignals, OneInstanceAtATime)
{
    desktopApplication();
    const TerminationSignals first;
    const TerminationSignals second;
    EXPECT_TRUE(first.installed());
    // The first is still alive here, so the second must decline.
    EXPECT_FALSE(second.installed());
}

} // namespace
