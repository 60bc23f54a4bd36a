// The system's modal event loop and what runs around it: the busy indicator
// drawn in the title row while firmware code works, WaitKey, and the hooks
// through which the loop reaches the calculator side of the link. Code that
// waits for the user runs CSystem::RunEventLoop until its callback sets the
// done flag. Without an input source (the desktop program) nothing can set
// that flag, so the loop returns at once and WaitKey answers -1.
#pragma once

#include <cstdint>

// What the loop asks of the layers above the system.
struct TEventLoopHooks {
    // Whether link data waits (never on the PC), and the processing of one
    // command of the calculator side of the link.
    bool (*linkDataWaiting)() = nullptr;
    void (*processLinkCommand)() = nullptr;
    // Whether a cable links the calculator to a computer (never on the PC).
    bool (*linkConnected)() = nullptr;
};
void SetEventLoopHooks(const TEventLoopHooks &hooks);
const TEventLoopHooks &EventLoopHooks();

// Starts the indicator (500 ms, then a frame every 250 ms) unless it runs
// or the current system's script mark is set; stops it.
void StartBusyIndicator();
void StopBusyIndicator();
bool BusyIndicatorRunning();
// The frame drawn last (0-6).
int BusyIndicatorFrame();

// Stops the busy indicator and waits up to ms for a key event; its code,
// or -1.
int WaitKey(int ms);

// Installs the loop's answers to the UI and key hooks (stop the busy
// indicator); called with the system services.
void InstallEventLoopServices();
