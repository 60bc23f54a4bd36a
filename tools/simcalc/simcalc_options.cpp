/*
 * Reads the command line into TSimcalcOptions and works out the default content folder. Switches
 * are handled one by one, options with a value through a table. Parsing stops at the first bad
 * argument and leaves what was already read in place. It fills in no defaults: an empty field
 * stays empty, and the caller asks for the default folder itself.
 */
#include "tools/simcalc/simcalc_options.h"

#include <cstdlib>
#include <string_view>

namespace {

constexpr char kDefaultFolderName[] = "Calculator";

// Ties a flag to the string member that receives its value, so another option of this kind needs
// only a row in the table below and a line in the usage text.
struct TValueOption {
    std::string_view flag;
    std::string TSimcalcOptions::*field;
};

constexpr TValueOption kValueOptions[] = {
    {"--content-folder", &TSimcalcOptions::contentFolder},
    {"--name", &TSimcalcOptions::name},
    {"--socket-folder", &TSimcalcOptions::socketFolder},
};

// The argument as a message shows it: a control character as its escape
// (\n, \r, \t, else \x and two hex digits) and a backslash as two, so
// that it never reaches the terminal as a control.
std::string Readable(std::string_view argument)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : argument) {
        // As a signed char, a byte from 0x80 up would be negative and pass for a control
        // character; unsigned, UTF-8 text is shown unchanged. The escape byte 0x1B becomes \x1B,
        // from its halves 1 and 11.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            shown += "\\\\";
        else if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\t')
            shown += "\\t";
        else if (byte < 0x20 || byte == 0x7F)
            shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
        else
            shown += c;
    }
    return shown;
}

} // namespace

bool ParseSimcalcOptions(int argc, const char *const *argv, TSimcalcOptions &options, std::string &error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--sample") {
            options.sample = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        bool known = false;
        for (const TValueOption &option : kValueOptions) {
            if (argument != option.flag)
                continue;
            if (i + 1 >= argc) {
                error = std::string(argument) + " needs a value";
                return false;
            }
            // Steps over the value so that the outer loop does not read it as an option. Whatever
            // follows is taken, even with dashes: "--name --sample" sets the name to "--sample"
            // and adds no samples. Given twice, an option keeps its last value.
            options.*option.field = argv[++i];
            known = true;
        }
        if (!known) {
            error = "unknown option " + Readable(argument);
            return false;
        }
    }
    return true;
}

std::string SimcalcDefaultContentFolder(const std::string &name)
{
    std::string folder = name.empty() ? std::string(kDefaultFolderName) : name;
    // The name has to be a single path component: "Lab/1" becomes "Lab_1" and not a folder within
    // a folder.
    for (char &c : folder)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    // These two have nothing to replace, yet would lead to the linkdesk-simcalc folder itself or
    // to its parent.
    if (folder == "." || folder == "..")
        folder = kDefaultFolderName;
    // A relative XDG_DATA_HOME is ignored as if it were not set. With no usable HOME either, the
    // folder is made under the current directory.
    const char *data = std::getenv("XDG_DATA_HOME");
    const char *home = std::getenv("HOME");
    std::string root;
    if (data && *data == '/')
        root = data;
    else if (home && *home)
        root = std::string(home) + "/.local/share";
    else
        root = ".";
    return root + "/linkdesk-simcalc/" + folder;
}

// The pointer is to a string literal, so the caller must not free it. The default folder named in
// the text has to follow SimcalcDefaultContentFolder by hand.
const char *SimcalcUsage()
{
    return "Usage: linkdesk-simcalc [options]\n"
           "A calculator for Linkdesk without the hardware: the calculator's own firmware\n"
           "runs on this PC and attaches to Linkdesk as an emulated calculator does.\n"
           "\n"
           "  --content-folder DIR  the calculator's folder; its files are its content (created\n"
           "                        when missing; default ~/.local/share/linkdesk-simcalc/NAME)\n"
           "  --name NAME           the calculator's name, as Linkdesk lists it (32 characters at most)\n"
           "  --sample              add sample content: programs, notes, lists, matrices,\n"
           "                        an app copy and a 3 MB note\n"
           "  --socket-folder DIR   where Linkdesk looks for emulated calculators\n"
           "                        (default: the one Linkdesk uses for this user)\n"
           "  --help                this text\n"
           "\n"
           "Runs until interrupted (Ctrl+C). Up to ten calculators may run at once.\n";
}
