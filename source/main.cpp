// Linkdesk's entry point: one program per user, the firmware's process-wide
// objects, the main window and the event loop.
#include "source/desktop/shell/command_line.h"
#include "source/desktop/shell/main_window.h"
#include "source/desktop/shell/single_instance.h"
#include "source/desktop/shell/termination_signals.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_file_writer.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/timer_table.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Help, version and an option refused are printed also where no
    // display is reached, as from a remote terminal or with a DISPLAY of a
    // closed session: their window system is one without a screen. A window
    // system named but out of reach falls back to that one too, and the
    // window's start then says it has no display.
    const bool noDisplay = reachesNoDisplay(argc, argv);
    const bool platformSet = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool windowless = offerWindowlessFallback(argc, argv, noDisplay || mayEndWithText(argc, argv));
    QApplication app(argc, argv);
    // The programs Linkdesk starts choose their window system as the user's
    // environment says.
    if (platformSet)
        qputenv("QT_QPA_PLATFORM", platform);
    else
        qunsetenv("QT_QPA_PLATFORM");
    // --help, --version and an unknown option print and end, also while
    // another instance runs.
    setApplicationIdentity();
    const TCommandLineAnswer asked = readCommandLine(QCoreApplication::arguments());
    if (asked.outcome == TCommandLineAnswer::FullHelpAndEnd)
        printFullHelpAndEnd(QCoreApplication::arguments());
    if (asked.outcome != TCommandLineAnswer::ShowWindow) {
        std::fputs(qUtf8Printable(asked.text), asked.outcome == TCommandLineAnswer::PrintAndEnd ? stdout : stderr);
        return asked.exitCode;
    }
    if (noDisplay || (windowless && QGuiApplication::platformName() == QStringLiteral("offscreen"))) {
        std::fputs(qUtf8Printable(QCoreApplication::applicationName() +
                                  (noDisplay ? QStringLiteral(": no display to show the window on (DISPLAY and "
                                                              "WAYLAND_DISPLAY are not set).\n")
                                             : QStringLiteral(": no display to show the window on (the one named "
                                                              "could not be reached).\n"))),
                   stderr);
        return 1;
    }
    SingleInstance instance;
    // Another instance of this user runs: it stays the one, silently.
    if (!instance.acquired() && instance.problem().isEmpty())
        return 0;
    if (!instance.acquired()) {
        const QString text = QStringLiteral("Linkdesk cannot start: %1.").arg(instance.problem());
        qCritical("%s", qUtf8Printable(text));
        QMessageBox::critical(nullptr, QStringLiteral("Vexa Linkdesk"), text);
        return 1;
    }
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath() + QDir::separator() +
                                     QStringLiteral("plugins"));
    // Process-wide for the whole run: the firmware's timers and input queue.
    g_timers = new TTimerTable;
    g_eventQueue = new TEventQueue;
    InitKeyboard();
    // Ended by a signal as by its window: the event loop ends first.
    const TerminationSignals endOnSignal;

    g_mainWindow = new CLindekApp;
    // A due update check loads the transfer library: it follows the rest of
    // the start, after the window's first frame.
    QObject::connect(g_mainWindow, &CLindekApp::startDone, g_mainWindow, &CLindekApp::startAutoUpdateCheckIfDue,
                     Qt::QueuedConnection);
    g_mainWindow->init();
    QApplication::setActiveWindow(g_mainWindow);
    g_mainWindow->show();
    app.exec();
    // What a content list still writes behind reaches the disk.
    FlushHostFiles();
    return 0;
}
