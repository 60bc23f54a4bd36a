// Linkdesk's command line: --help, --help-all and --version print and end,
// an option it does not know is refused aloud, and no option (or only Qt's
// own) opens the window; tried on the reading of the arguments and on the
// program.
#include "source/desktop/shell/command_line.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <vector>

namespace {

TEST(CommandLine, HelpAndVersionPrintAnUnknownOptionIsRefusedTheRestOpensTheWindow)
{
    desktopApplication();
    setApplicationIdentity();
    const struct {
        QStringList arguments;
        TCommandLineAnswer::EOutcome outcome;
        int exitCode;
        const char *says;  // a part of the text printed
    } cases[] = {
        {{}, TCommandLineAnswer::ShowWindow, 0, ""},
        {{"--help"}, TCommandLineAnswer::PrintAndEnd, 0, "--version"},
        {{"-h"}, TCommandLineAnswer::PrintAndEnd, 0, "Usage:"},
        {{"--version"}, TCommandLineAnswer::PrintAndEnd, 0, "Vexa Linkdesk 2014 3 31. Rev:6026\n"},
        {{"-v"}, TCommandLineAnswer::PrintAndEnd, 0, "Rev:6026"},
        // Qt prints its own options itself.
        {{"--help-all"}, TCommandLineAnswer::FullHelpAndEnd, 0, ""},
        {{"--frobnicate"}, TCommandLineAnswer::RefuseAndEnd, 1, "Vexa Linkdesk: Unknown option 'frobnicate'."},
        {{"-x"}, TCommandLineAnswer::RefuseAndEnd, 1, "Unknown option 'x'."},
        // A refusal wins over a request for help, as in every Qt program.
        {{"--help", "--frobnicate"}, TCommandLineAnswer::RefuseAndEnd, 1, "frobnicate"},
        // A file named on the command line is no option: the window opens.
        {{"lesson.vexaprgm"}, TCommandLineAnswer::ShowWindow, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const TCommandLineAnswer answer = readCommandLine(QStringList{QStringLiteral("linkdesk")} + c.arguments);
        EXPECT_EQ(answer.outcome, c.outcome);
        EXPECT_EQ(answer.exitCode, c.exitCode);
        EXPECT_TRUE(answer.text.contains(QString::fromLatin1(c.says))) << answer.text.toStdString();
        if (c.outcome == TCommandLineAnswer::ShowWindow) {
            EXPECT_TRUE(answer.text.isEmpty()) << answer.text.toStdString();
        }
    }
}

struct TProgramRun {
    bool ended = false;
    int exitCode = -1;
    QString out;
    QString error;
};

QString programPath()
{
    return QDir::cleanPath(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR) + QStringLiteral("/../source/linkdesk"));
}

// The program started with these arguments in a home of its own, until it
// ends (killed when it does not).
TProgramRun runProgram(QProcessEnvironment environment, const QString &home, const QStringList &arguments)
{
    for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        environment.insert(QString::fromLatin1(name), home);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(programPath(), arguments);
    TProgramRun result;
    result.ended = run.waitForFinished(kAmpleWaitMs);
    if (!result.ended) {
        run.kill();
        run.waitForFinished(5000);
    }
    result.exitCode = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    result.out = QString::fromUtf8(run.readAllStandardOutput());
    result.error = QString::fromUtf8(run.readAllStandardError());
    return result;
}

// The program started as a user starts it from a terminal, in a home of
// its own: it prints on the stream the case names and ends with its code,
// without opening a window (the old program opened one and never ended).
TEST(CommandLine, TheProgramPrintsAndEndsWithoutAWindow)
{
    ASSERT_TRUE(QFile::exists(programPath())) << programPath().toStdString();
    QTemporaryDir home;
    const struct {
        QStringList arguments;
        int exitCode;
        bool onError;  // printed on the standard error, else the output
        const char *says;
    } cases[] = {
        {{"--help"}, 0, false, "--version"},
        {{"--help-all"}, 0, false, "-platform"},
        {{"--version"}, 0, false, "Vexa Linkdesk 2014 3 31. Rev:6026"},
        {{"--frobnicate"}, 1, true, "Unknown option 'frobnicate'."},
        // Qt's own options are still taken: only the rest is read.
        {{"-platform", "offscreen", "--version"}, 0, false, "Rev:6026"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const TProgramRun run = runProgram(QProcessEnvironment::systemEnvironment(), home.path(), c.arguments);
        ASSERT_TRUE(run.ended) << "the program did not end: it opened its window";
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE((c.onError ? run.error : run.out).contains(QString::fromLatin1(c.says)))
            << "output: " << run.out.toStdString() << "\nerror: " << run.error.toStdString();
        EXPECT_FALSE(QDir(home.path() + QStringLiteral("/Documents")).exists()) << "the program started";
    }
}

// From a terminal that reaches no display (a remote shell, a console): the
// texts are printed all the same (the old program ended in Qt's "could not
// connect to display" and an abort); the window itself still needs one.
TEST(CommandLine, HelpAndVersionNeedNoDisplay)
{
    ASSERT_TRUE(QFile::exists(programPath())) << programPath().toStdString();
    QTemporaryDir home;
    QProcessEnvironment terminal = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        terminal.remove(QString::fromLatin1(name));
    const struct {
        QStringList arguments;
        const char *says;
    } cases[] = {
        {{"--help"}, "--version"},
        {{"-h"}, "Usage:"},
        {{"--help-all"}, "-platform"},
        {{"--version"}, "Vexa Linkdesk 2014 3 31. Rev:6026"},
        {{"-v"}, "Rev:6026"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const TProgramRun run = runProgram(terminal, home.path(), c.arguments);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 0) << run.error.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromLatin1(c.says))) << "output: " << run.out.toStdString()
                                                                   << "\nerror: " << run.error.toStdString();
    }
    // An option refused is said as with a display, with status 1, also
    // where a display is named but cannot be reached (the old program
    // aborted in Qt's "could not connect to display").
    const struct {
        const char *variable;  // set to the value, or null
        const char *value;
        QStringList before;  // Qt's own options first
    } setups[] = {
        {nullptr, nullptr, {}},
        {"DISPLAY", ":4093", {}},
        {"WAYLAND_DISPLAY", "wayland-4093", {}},
        {nullptr, nullptr, {"--platform", "xcb"}},
        {nullptr, nullptr, {"-platform", "xcb"}},
        {"DISPLAY", ":4093", {"-style", "fusion", "--qwindowtitle", "T"}},
    };
    const struct {
        QStringList arguments;
        const char *says;
    } refused[] = {
        {{"--bogus"}, "Unknown option 'bogus'."},
        {{"-x"}, "Unknown option 'x'."},
    };
    for (const auto &setup : setups) {
        QProcessEnvironment environment = terminal;
        if (setup.variable != nullptr)
            environment.insert(QString::fromLatin1(setup.variable), QString::fromLatin1(setup.value));
        for (const auto &c : refused) {
            SCOPED_TRACE((QString::fromLatin1(setup.variable ? setup.variable : "") + QLatin1Char(' ') +
                          (setup.before + c.arguments).join(QLatin1Char(' ')))
                             .toStdString());
            const TProgramRun run = runProgram(environment, home.path(), setup.before + c.arguments);
            ASSERT_TRUE(run.ended);
            EXPECT_EQ(run.exitCode, 1) << run.error.toStdString();
            EXPECT_TRUE(run.error.contains(QString::fromLatin1(c.says))) << "error: " << run.error.toStdString();
        }
        const TProgramRun version = runProgram(environment, home.path(), setup.before + QStringList{"--version"});
        EXPECT_EQ(version.exitCode, 0) << version.error.toStdString();
        EXPECT_TRUE(version.out.contains(QStringLiteral("Rev:6026"))) << version.error.toStdString();
    }
    // Qt's own options are no refusal: with a window system named but out
    // of reach, the window's start says it has none.
    const TProgramRun styled = runProgram(terminal, home.path(), {"-platform", "xcb", "-style", "fusion", "-reverse"});
    ASSERT_TRUE(styled.ended);
    EXPECT_EQ(styled.exitCode, 1);
    EXPECT_TRUE(styled.error.contains(QStringLiteral("no display"))) << styled.error.toStdString();
    EXPECT_FALSE(styled.error.contains(QStringLiteral("Unknown option"))) << styled.error.toStdString();
    // A start of the window is no text: it does not start without a
    // display, and says why.
    const TProgramRun window = runProgram(terminal, home.path(), {});
    ASSERT_TRUE(window.ended) << "the window started without a display";
    EXPECT_EQ(window.exitCode, 1);
    EXPECT_TRUE(window.error.contains(QStringLiteral("no display"))) << window.error.toStdString();
    EXPECT_FALSE(QDir(home.path() + QStringLiteral("/Documents")).exists()) << "the program started";
}

// A display named by the environment that cannot be reached (a closed
// session's DISPLAY, a remote shell that forwarded none): the plain start
// says it has no display and ends with status 1, as a refused option does
// (the old program ended in Qt's "could not connect to display" and an
// abort).
TEST(CommandLine, APlainStartWithADisplayOutOfReachSaysSoAndEnds)
{
    ASSERT_TRUE(QFile::exists(programPath())) << programPath().toStdString();
    QTemporaryDir home;
    QProcessEnvironment terminal = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                             "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP"})
        terminal.remove(QString::fromLatin1(name));
    const struct {
        QList<QPair<const char *, const char *>> variables;
    } cases[] = {
        {{{"DISPLAY", ":4093"}}},
        {{{"WAYLAND_DISPLAY", "wayland-4093"}}},
        {{{"DISPLAY", ":4093"}, {"XDG_SESSION_TYPE", "x11"}}},
        {{{"DISPLAY", ":4093"}, {"WAYLAND_DISPLAY", "wayland-4093"}, {"XDG_SESSION_TYPE", "wayland"}}},
        {{{"DISPLAY", ":4093"}, {"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}},
    };
    for (const auto &c : cases) {
        QProcessEnvironment environment = terminal;
        std::string shown;
        for (const auto &[name, value] : c.variables) {
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
            shown += std::string(name) + "=" + value + " ";
        }
        SCOPED_TRACE(shown);
        const TProgramRun run = runProgram(environment, home.path(), {});
        ASSERT_TRUE(run.ended) << "the window started without a display";
        EXPECT_EQ(run.exitCode, 1) << "aborted: " << run.error.toStdString();
        EXPECT_TRUE(run.error.contains(QStringLiteral("no display to show the window on"))) << run.error.toStdString();
        EXPECT_FALSE(QDir(home.path() + QStringLiteral("/Documents")).exists()) << "the program started";
    }
}

// An option neither program knows is echoed on the standard error with its
// control characters written as escapes, as messages show names: typed or
// pasted, an escape sequence never reaches the terminal as one (the old
// programs printed it raw, so "\e[2J" cleared the user's screen).
TEST(CommandLine, AnUnknownOptionIsEchoedWithItsControlCharactersEscaped)
{
    const QString simcalc =
        QDir::cleanPath(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR) + QStringLiteral("/../tools/simcalc/linkdesk-simcalc"));
    ASSERT_TRUE(QFile::exists(programPath())) << programPath().toStdString();
    ASSERT_TRUE(QFile::exists(simcalc)) << simcalc.toStdString();
    QTemporaryDir home;
    QProcessEnvironment terminal = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        terminal.remove(QString::fromLatin1(name));
    const struct {
        QString program;
        int exitCode;
        QString argument;
        const char *says;
    } cases[] = {
        {programPath(), 1, QStringLiteral("--bo\x1b[2Jgus"), "Unknown option 'bo\\x1B[2Jgus'."},
        {programPath(), 1, QStringLiteral("--a\tb\rc\a" "d\\e"), "Unknown option 'a\\tb\\rc\\x07d\\\\e'."},
        {simcalc, 2, QStringLiteral("--bo\x1b[2Jgus"), "unknown option --bo\\x1B[2Jgus"},
        {simcalc, 2, QStringLiteral("--a\tb\nc\x7F\\e"), "unknown option --a\\tb\\nc\\x7F\\\\e"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QFileInfo(c.program).fileName().toStdString() + " " + c.says);
        for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            terminal.insert(QString::fromLatin1(name), home.path());
        QProcess run;
        run.setProcessEnvironment(terminal);
        run.start(c.program, {c.argument});
        ASSERT_TRUE(run.waitForFinished(kAmpleWaitMs));
        EXPECT_EQ(run.exitCode(), c.exitCode);
        const QString error = QString::fromUtf8(run.readAllStandardError());
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.says))) << error.toStdString();
        for (const QChar control : error)
            EXPECT_TRUE(control == QLatin1Char('\n') || control.unicode() >= 0x20) << error.toStdString();
    }
}

// What is read before Qt takes its own options: Qt's own (with or without
// their values) are no refusal, any other option may be.
TEST(CommandLine, AnOptionNeitherOursNorQtsMayEndWithText)
{
    const struct {
        std::vector<const char *> arguments;
        bool endsWithText;
    } cases[] = {
        {{"linkdesk"}, false},
        {{"linkdesk", "lesson.vexaprgm"}, false},
        {{"linkdesk", "--version"}, true},
        {{"linkdesk", "--bogus"}, true},
        {{"linkdesk", "-x"}, true},
        {{"linkdesk", "-platform", "xcb"}, false},
        {{"linkdesk", "--platform", "xcb", "--bogus"}, true},
        {{"linkdesk", "-style", "fusion", "-style=fusion", "--stylesheet", "a.qss", "-reverse"}, false},
        {{"linkdesk", "--qwindowtitle", "--bogus"}, false},  // the title is "--bogus"
        {{"linkdesk", "--", "--bogus"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(mayEndWithText(int(c.arguments.size()), c.arguments.data()), c.endsWithText);
    }
}

TEST(CommandLine, OnlyHelpAndVersionAreTextOnly)
{
    const struct {
        std::vector<const char *> arguments;
        bool textOnly;
    } cases[] = {
        {{"linkdesk"}, false},
        {{"linkdesk", "--help"}, true},
        {{"linkdesk", "-?"}, true},
        {{"linkdesk", "lesson.vexaprgm", "--version"}, true},
        {{"linkdesk", "-platform", "xcb", "-v"}, true},
        {{"linkdesk", "--frobnicate"}, false},
        // After "--" every argument is a name, not an option.
        {{"linkdesk", "--", "--help"}, false},
        {{"linkdesk", "--helpful"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[1] : "(none)");
        EXPECT_EQ(asksForTextOnly(int(c.arguments.size()), c.arguments.data()), c.textOnly);
    }
}

} // namespace
