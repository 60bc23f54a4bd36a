// What the desktop benchmarks that list simulated calculators share: a
// device layer without USB devices, settings and folders of their own, and
// linkdesk-simcalc programs started on a private socket folder.
#pragma once

#include "source/desktop/shell/desktop_settings.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/device_layer.h"
#include "source/device/transport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QStringList>

#include <signal.h>
#include <sys/prctl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace benchdesk {

// No USB devices: only the simulated calculators.
class NoUsb : public Transport {
public:
    std::vector<Link_record> enumerate(const Device_table_entry &) override { return {}; }
    Link_handle *open(const Link_record &, Open_failure &failure) override
    {
        failure.text = "no USB here";
        return nullptr;
    }
    void close(Link_handle *) override {}
    Poll_handle poll_handle(Link_handle *) override { return {}; }
    int read(Link_handle *, std::uint8_t *, std::size_t) override { return -1; }
    int write(Link_handle *, const Ref<Device_data> &) override { return -1; }
    std::string error(Link_handle *) override { return "no USB here"; }
};

// Handles events until done answers true; false past limitMs.
inline bool PumpUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Settings and a work folder in folder, in English.
inline void UseOwnSettings(const QString &folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    setSettingsStoreNames();
    QSettings store;
    store.setValue(QStringLiteral("WorkFolder"), folder + QStringLiteral("/work"));
    store.setValue(QStringLiteral("Language"), 1);
}

// A linkdesk-simcalc program with these arguments, once it waits for
// Linkdesk; it ends with its QProcess, or with the benchmark. Null when it
// did not come within limitMs.
inline std::unique_ptr<QProcess> StartSimulatedCalculator(const QStringList &arguments, int limitMs)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process->start(QStringLiteral(LINKDESK_SIMCALC_PROGRAM), arguments);
    QProcess *started = process.get();
    const bool listening = started->waitForStarted(limitMs) && PumpUntil([started] {
        started->waitForReadyRead(10);
        return started->canReadLine() && started->readLine().contains("waits for Linkdesk");
    }, limitMs);
    return listening ? std::move(process) : nullptr;
}

// The main window, shown, listing what the socket folder offers and no USB
// device; the desktop's window for as long as it lives.
inline std::unique_ptr<CLindekApp> ShowMainWindow(NoUsb &noUsb, const QString &sockets)
{
    auto window = std::make_unique<CLindekApp>();
    window->setDeviceLayerOptions({&noUsb, Hotplug::none, sockets.toStdString(), {}});
    window->init();
    window->resize(1000, 700);
    window->show();
    g_mainWindow = window.get();
    return window;
}

} // namespace benchdesk
