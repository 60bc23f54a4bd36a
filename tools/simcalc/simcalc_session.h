// The simulated calculator's firmware over time: its content prepared once
// in its folder, then one session per connection of Linkdesk, run by the
// calculator's own event loop until Linkdesk hangs up or the program ends.
// When a restore or clone ends (set-mode 0 after set-mode 1) the calculator
// starts again from its folder, as a calculator restarts after one, so that
// it holds what it was sent rather than what it held before.
#pragma once

#include "tools/simcalc/simcalc_options.h"

#include <csignal>
#include <string>

// The folder that holds the calculator's folder, and the folder's name.
struct TSimcalcFolder {
    std::string root;
    std::string name;
};

// The content folder made absolute (created when missing) and split;
// false with the reason when it cannot be a calculator's folder.
bool SimcalcFolderOf(const std::string &contentFolder, TSimcalcFolder &folder, std::string &error);

// Takes the folder for this program for as long as it runs: false when
// another simulated calculator runs on it (two would write the same files).
bool LockSimcalcFolder(const TSimcalcFolder &folder, std::string &error);

// Starts the firmware on the folder once: the name and the sample content
// the options ask for, everything saved. The name actually used comes back.
bool PrepareSimulatedCalculator(const TSimcalcFolder &folder, const TSimcalcOptions &options, std::string &name,
                                std::string &error);

// Runs the calculator on the connected socket until the peer hangs up or
// stop is set; then saves its content (as a calculator does on power-off),
// unless a restore or clone was cut off.
void RunSimulatedSession(const TSimcalcFolder &folder, int fd, const volatile std::sig_atomic_t &stop);
