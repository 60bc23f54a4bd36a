// Linkdesk's command line: --help, --help-all and --version print and end,
// an option it does not know is refused aloud, and no option (or only Qt's
// own) opens the window; tried on the reading of the arguments and on the
// program.
#include "source/desktop/shell/command_line.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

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

// The program started as a user starts it from a terminal, in a home of
// its own: it prints on the stream the case names and ends with its code,
// without opening a window (the old program opened one and never ended).
TEST(CommandLine, TheProgramPrintsAndEndsWithoutAWindow)
{
    const QString program = QDir::cleanPath(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR) +
                                            QStringLiteral("/../source/linkdesk"));
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        environment.insert(QString::fromLatin1(name), home.path());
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
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(program, c.arguments);
        const bool ended = run.waitForFinished(30000);
        if (!ended) {
            run.kill();
            run.waitForFinished(5000);
        }
        ASSERT_TRUE(ended) << "the program did not end: it opened its window";
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), c.exitCode);
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        const QString error = QString::fromUtf8(run.readAllStandardError());
        EXPECT_TRUE((c.onError ? error : out).contains(QString::fromLatin1(c.says)))
            << "output: " << out.toStdString() << "\nerror: " << error.toStdString();
        EXPECT_FALSE(QDir(home.path() + QStringLiteral("/Documents")).exists()) << "the program started";
    }
}

} // namespace
