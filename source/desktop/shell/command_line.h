// What Linkdesk's command line asks for: the window, or a text printed
// before the program ends (--help, --help-all, --version, an option it
// does not know).
// Qt's own options (-platform, -style ...) are taken by the QApplication
// before the rest is read here.
#pragma once

#include <QString>
#include <QStringList>

struct TCommandLineAnswer {
    // FullHelpAndEnd: --help-all, whose text printFullHelpAndEnd prints.
    enum EOutcome { ShowWindow, PrintAndEnd, RefuseAndEnd, FullHelpAndEnd };
    EOutcome outcome = ShowWindow;
    // Printed on the standard output (PrintAndEnd) or error (RefuseAndEnd).
    QString text;
    int exitCode = 0;
};

// The program's name and version as the command line and the settings
// store give them; set once, before the command line is read.
void setApplicationIdentity();

// Whether the command line asks for a text only (--help, --help-all,
// --version): the program then needs no display, and a terminal without
// one may ask. Looked at before Qt reads its own options.
bool asksForTextOnly(int argc, const char *const *argv);

// Whether the command line may end with a text printed: one asked for, or
// an option that is neither the program's nor Qt's own. Looked at before
// Qt reads its own options, so that no display is needed to say it.
bool mayEndWithText(int argc, const char *const *argv);

// Gives the window system named (by -platform, else QT_QPA_PLATFORM) one
// without a screen to fall back on, so that a display that cannot be
// reached does not end the program before it prints or says it has none.
// None named: with evenUnnamed the windowless one alone is tried, else the
// ones Qt would choose itself (X11, Wayland where the environment names a
// Wayland display or session) with the windowless one after them. Returns
// whether the windowless one was added (not where it was already named).
bool offerWindowlessFallback(int argc, char **argv, bool evenUnnamed);

// Whether nothing names a display (no DISPLAY, no WAYLAND_DISPLAY, no
// window system chosen in QT_QPA_PLATFORM or by -platform): the window
// cannot open, but a text asked for or an option refused is still printed.
bool reachesNoDisplay(int argc, const char *const *argv);

// Reads the arguments left after Qt's own, the program's path first.
TCommandLineAnswer readCommandLine(const QStringList &arguments);

// Prints the help with Qt's own options and ends the program with 0.
[[noreturn]] void printFullHelpAndEnd(const QStringList &arguments);
