#include "source/desktop/shell/command_line.h"

#include "source/desktop/shell/build_identity.h"
#include "source/desktop/shell/desktop_settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdlib>
#include <cstring>

namespace {

// The options the program takes: help, help with Qt's own, the version.
void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Lists the connected calculators and edits, copies and backs up their content."));
    parser.addHelpOption();
    parser.addVersionOption();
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
        answer.text = QCoreApplication::applicationName() + QStringLiteral(": ") + parser.errorText() +
                      QLatin1Char('\n');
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
