// The desktop benchmarks' Qt application: one for the process, offscreen
// unless a platform is set, made on first use.
#pragma once

#include <QApplication>

inline QApplication &Application()
{
    static int argc = 1;
    static char name[] = "bench_desktop";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}
