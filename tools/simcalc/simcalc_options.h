// The command line of the simulated calculator program: where its content
// lives, its name, whether it starts with sample content, and the socket
// folder where Linkdesk finds it.
#pragma once

#include <string>

struct TSimcalcOptions {
    // The calculator's own folder: every file in it is the calculator's.
    // Empty: SimcalcDefaultContentFolder.
    std::string contentFolder;
    // The name Linkdesk shows (UTF-8); empty keeps the calculator's own.
    std::string name;
    // Adds programs, notes, lists, matrices, an app copy and a 3 MB note.
    bool sample = false;
    // Empty: the per-user folder Linkdesk scans for emulator sockets.
    std::string socketFolder;
    bool help = false;
};

// Reads the arguments after the program's name; false with the reason in
// error for an unknown option or one without its value.
bool ParseSimcalcOptions(int argc, const char *const *argv, TSimcalcOptions &options, std::string &error);

// The folder of a calculator started without --content-folder: one per
// name in the user's data folder ($XDG_DATA_HOME, else ~/.local/share),
// "linkdesk-simcalc/<name>", the name's separators and control characters
// made "_"; "Calculator" without a name.
std::string SimcalcDefaultContentFolder(const std::string &name);

// The text --help prints.
const char *SimcalcUsage();
