// The host layer's two one-shot timers (the touch converter's and the busy
// indicator's). A timer thread only watches the deadlines: when one passes it
// calls the wake handler, and the callbacks themselves run on the thread that
// owns the firmware, inside RunHostTimers, so they never run at the same time
// as other firmware code. The clock is GetTicks (injectable).
#pragma once

#include <cstdint>

// A callback returns the next interval in ms; 0 stops the timer.
using THostTimerFn = std::uint32_t (*)(void *user);

// Slot 0 or 1, or -1 when both are busy. Starts the thread on first use.
int StartTimer(std::uint32_t ms, THostTimerFn callback, void *user = nullptr);
// Cancels a slot; numbers outside 0-1 (-1 included) are ignored.
void StopTimer(int slot);
// On the firmware thread: runs the callbacks whose deadline has passed.
// Returns how many ran.
int RunHostTimers();
// Called on the timer thread when a deadline passes (null: nobody is told).
void SetHostTimerWake(void (*wake)());
// Milliseconds until the earliest armed deadline, -1 when none is armed.
std::int64_t HostTimerDueIn();
// Stops and joins the timer thread (program exit and tests).
void ShutdownHostTimers();
