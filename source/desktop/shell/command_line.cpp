#include "source/desktop/shell/command_line.h"

#include "source/desktop/content/folder_names.h"
#include "source/desktop/shell/build_identity.h"
#include "source/desktop/shell/desktop_settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The options the program takes: help, help with Qt's own, the version.
void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Lists the connected calculators and edits, copies and backs up their content."));
    parser.addHelpOption();
    parser.addVersionOption();
}

// Qt's own options, taken by the QApplication before the rest is read:
// those followed by a value, then those alone. Each is also written with
// two dashes, and the style, style sheet and debugger ones with "=value".
const char *const kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "qmljsdebugger", "style", "stylesheet", "display", "geometry", "title",
    "icon", "name", "visual"};
const char *const kQtOptionsAlone[] = {"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"};

// The option's name without its one or two dashes, or null for a name.
const char *optionName(const char *argument)
{
    if (argument[0] != '-')
        return nullptr;
    return argument[1] == '-' ? argument + 2 : argument + 1;
}

bool isOneOf(const char *name, const char *const *names, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (std::strcmp(name, names[i]) == 0)
            return true;
    return false;
}

// The arguments as they are read once Qt has taken its own.
QStringList argumentsWithoutQtOptions(int argc, const char *const *argv)
{
    QStringList rest;
    if (argc > 0)
        rest << QString::fromLocal8Bit(argv[0]);
    bool namesOnly = false;
    for (int i = 1; i < argc; ++i) {
        const char *name = namesOnly ? nullptr : optionName(argv[i]);
        namesOnly = namesOnly || std::strcmp(argv[i], "--") == 0;
        if (name != nullptr && isOneOf(name, kQtOptionsWithValue, std::size(kQtOptionsWithValue))) {
            ++i;
            continue;
        }
        if (name != nullptr && (isOneOf(name, kQtOptionsAlone, std::size(kQtOptionsAlone)) ||
                                std::strncmp(name, "style=", 6) == 0 || std::strncmp(name, "stylesheet=", 11) == 0 ||
                                std::strncmp(name, "qmljsdebugger=", 14) == 0))
            continue;
        rest << QString::fromLocal8Bit(argv[i]);
    }
    return rest;
}

// The index of the value of -platform, or 0 when none is named.
int platformValueIndex(int argc, const char *const *argv)
{
    int found = 0;
    for (int i = 1; i + 1 < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            found = ++i;
    return found;
}

// The window systems Qt tries in turn when none is named: Wayland where a
// Wayland display or session is named (after X11 on GNOME, as Qt does), and
// X11, its default here.
QByteArray ownPlatformChoice()
{
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (!wayland)
        return QByteArrayLiteral("xcb");
    const QByteArray desktops = qgetenv("XDG_CURRENT_DESKTOP").toLower() + ':' + qgetenv("XDG_SESSION_DESKTOP").toLower();
    return desktops.contains("gnome") ? QByteArrayLiteral("xcb;wayland") : QByteArrayLiteral("wayland;xcb");
}

} // namespace

void setApplicationIdentity()
{
    setSettingsStoreNames();
    // The version as the About box gives it.
    QCoreApplication::setApplicationVersion(versionTextOf(kBuildStamp, kBuildRevision).trimmed());
}

bool asksForTextOnly(int argc, const char *const *argv)
{
    static const char *const kTextOptions[] = {"-h", "-?", "--help", "--help-all", "-v", "--version"};
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        for (const char *option : kTextOptions)
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

bool mayEndWithText(int argc, const char *const *argv)
{
    return asksForTextOnly(argc, argv) ||
           readCommandLine(argumentsWithoutQtOptions(argc, argv)).outcome != TCommandLineAnswer::ShowWindow;
}

bool offerWindowlessFallback(int argc, char **argv, bool evenUnnamed)
{
    const int named = platformValueIndex(argc, argv);
    QByteArray chosen = named != 0 ? QByteArray(argv[named]) : qgetenv("QT_QPA_PLATFORM");
    if (chosen.split(';').contains("offscreen"))
        return false;
    // None named for the window: the ones Qt would choose itself, so that a
    // display named by the environment but out of reach ends with a word
    // instead of Qt's abort.
    if (chosen.isEmpty() && !evenUnnamed)
        chosen = ownPlatformChoice();
    // Qt tries the window systems of the list in turn.
    const QByteArray withFallback = chosen.isEmpty() ? QByteArray("offscreen") : chosen + ";offscreen";
    if (named != 0) {
        // Qt keeps the arguments for the whole run.
        static std::string value;
        value = withFallback.toStdString();
        argv[named] = value.data();
    } else {
        qputenv("QT_QPA_PLATFORM", withFallback);
    }
    return true;
}

bool reachesNoDisplay(int argc, const char *const *argv)
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name))
            return false;
    // A window system named on the command line is Qt's to try.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return false;
    return true;
}

TCommandLineAnswer readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    describeOptions(parser);
    TCommandLineAnswer answer;
    if (!parser.parse(arguments)) {
        answer.outcome = TCommandLineAnswer::RefuseAndEnd;
        // The option is echoed as a message shows a name: a control
        // character it holds never reaches the terminal as it is.
        answer.text = QCoreApplication::applicationName() + QStringLiteral(": ") +
                      readableName(parser.errorText()) + QLatin1Char('\n');
        answer.exitCode = 1;
    } else if (parser.isSet(QStringLiteral("version"))) {
        answer.outcome = TCommandLineAnswer::PrintAndEnd;
        answer.text = QCoreApplication::applicationName() + QLatin1Char(' ') +
                      QCoreApplication::applicationVersion() + QLatin1Char('\n');
    } else if (parser.isSet(QStringLiteral("help-all"))) {
        answer.outcome = TCommandLineAnswer::FullHelpAndEnd;
    } else if (parser.isSet(QStringLiteral("help"))) {
        answer.outcome = TCommandLineAnswer::PrintAndEnd;
        answer.text = parser.helpText();
    }
    return answer;
}

void printFullHelpAndEnd(const QStringList &arguments)
{
    QCommandLineParser parser;
    describeOptions(parser);
    // Qt's own text of its options is printed only by Qt, which then ends
    // the program.
    parser.process(arguments);
    std::exit(0);
}
