// Help's Check for update in the main window, against a local update
// server: the question lists only what will be downloaded, the firmware
// package; a newer desktop program is told of by name and never fetched,
// and with nothing else newer no question is asked at all. The server is
// given by the working directory's config.xml, else by the configuration
// folder's, and a failed check says where both are; a file that names no
// host says so of itself.
#include "source/desktop/update/check_for_update_dialog.h"
#include "source/desktop/update/update_server.h"
#include "tests/source/desktop/browser/zip_test_support.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/fake_ftp_server.h"
#include "tests/source/desktop/journey_support.h"

#include <QDir>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>

namespace {

// Both names serve as files on the fake server, as text in the expected messages and as the
// argument of the RETR commands counted afterwards.
const char kInstaller[] = "Vexa_Orvane_Linkdesk_99991231.exe";
const char kFirmware[] = "Vexa_Orvane_Calculator_Firmware_20261201.zip";

// Gives each test a running main window and a configuration folder inside the test's own store, so
// that a config.xml in the user's real folder is neither read nor overwritten.
class UpdateOfferJourney : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        // Whether the variable was set is kept apart from its value, since qgetenv returns an
        // empty array both for an unset variable and for an empty one.
        hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        configBefore = qgetenv("XDG_CONFIG_HOME");
        // Set before startDesktop, so that the window already starts with the replaced folder.
        qputenv("XDG_CONFIG_HOME", (store.dir.path() + QStringLiteral("/config")).toLocal8Bit());
        startCalculator(QStringLiteral("Ann"), false);
        startDesktop();
        // The global holds a bare pointer to the window that app owns; TearDown must clear it.
        g_mainWindow = app.get();
        listed(QStringLiteral("Ann"));
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, so that the global never points at a destroyed
        // window.
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
        if (hadConfig)
            qputenv("XDG_CONFIG_HOME", configBefore);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    // Help's Check for update, run to its end; what the dialog said last.
    QString checkForUpdate()
    {
        QString said;
        // Plays the user while the dialog is open: trigger() below is held up by the modal dialog,
        // whose event loop still delivers this timer's ticks, so the reading and closing have to
        // happen from here.
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<CCheckForUpdateDialog *>(QApplication::activeModalWidget());
            // Ticks pass without effect while another modal widget, such as the question box, is
            // in front, while Cancel is still offered or a transfer runs, and once the text has
            // been taken. Only the dialog's final state is read.
            if (!dialog || !said.isEmpty() || dialog->cancelButton()->isVisibleTo(dialog) || dialog->isTransferring())
                return;
            said = dialog->statusText();
            const QByteArray folder = qgetenv("LINKDESK_SCREENSHOTS");
            if (!folder.isEmpty())
                dialog->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/update_offer.png"));
            // Ends the modal loop, which lets trigger() return; the text has to be taken before
            // this.
            dialog->close();
        });
        user.start(5);
        // The action is found by its visible text. If no menu holds it, nothing is triggered and
        // the empty string is returned, which matches none of the expected texts.
        for (QAction *menu : app->menuBar()->actions())
            if (menu->menu())
                for (QAction *action : menu->menu()->actions())
                    if (action->text() == QStringLiteral("Check for update"))
                        action->trigger();
        return said;
    }

    bool hadConfig = false;
    QByteArray configBefore;
};

TEST_F(UpdateOfferJourney, TheQuestionListsOnlyWhatIsDownloadedAndANewerProgramIsOnlyNamed)
{
    // 3000 equal bytes are easy to compare at the end, where MASTER.DAT must lie unpacked in the
    // firmware folder with the same content.
    const QByteArray package = zipBytes({{QStringLiteral("MASTER.DAT"), QByteArray(3000, 'm')}});
    ASSERT_FALSE(package.isEmpty());
    const QString newer = QStringLiteral("A newer desktop program is available: %1").arg(QLatin1String(kInstaller));
    // An empty questions list means that no box may appear; said is the dialog's whole last text,
    // so with firmware it is "Done", a blank line and then the notice about the program.
    const struct {
        const char *what;
        bool firmware;
        QStringList questions;
        QString said;
    } cases[] = {
        {"a program and a firmware package",
         true,
         {QStringLiteral("Do you want to download the following updates?\n\n%1").arg(QLatin1String(kFirmware))},
         QStringLiteral("Done\n\n") + newer},
        {"a program alone", false, {}, newer},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeFtpServer server("teacher", "secret", "/pub/updates");
        server.addFile(kInstaller, "an installer for another system");
        if (c.firmware)
            server.addFile(kFirmware, package.toStdString());
        // Written anew each round and only after the server exists, because each server has its
        // own port.
        writeFile(updateServerConfigPath(),
                  QStringLiteral("<config><host>127.0.0.1</host><port>%1</port><username>teacher</username>"
                                 "<password>secret</password><folder>/pub/updates</folder></config>")
                      .arg(server.port())
                      .toUtf8());
        // Has to exist before the check starts, as the question comes up while checkForUpdate is
        // still running; it answers Yes and keeps the texts it saw.
        BoxAnswerer boxes({QMessageBox::Yes}, QStringLiteral("update_question"));
        EXPECT_EQ(checkForUpdate(), c.said);
        EXPECT_EQ(boxes.texts, c.questions);
        const std::vector<std::string> commands = server.commands();
        // RETR is the FTP command that fetches a file, so the counts show what was really
        // requested: the installer 0 times in both rounds, the firmware once in the first and not
        // at all in the second.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR " + std::string(kInstaller)), 0)
            << "the program is never downloaded";
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR " + std::string(kFirmware)), c.firmware ? 1 : 0);
        EXPECT_FALSE(QFile::exists(app->folders().temp + QLatin1Char('/') + QLatin1String(kInstaller)));
        if (c.firmware) {
            EXPECT_EQ(fileBytes(app->folders().firmware + QStringLiteral("/MASTER.DAT")), QByteArray(3000, 'm'));
        }
    }
}

// The program's working directory for a while, put back however the test
// ends.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const QString &path) { QDir::setCurrent(path); }
    ~WorkingDirectory() { QDir::setCurrent(m_before); }
    // A copy would put the directory back a second time, at a moment of its own.
    WorkingDirectory(const WorkingDirectory &) = delete;
    WorkingDirectory &operator=(const WorkingDirectory &) = delete;

private:
    // The initializer runs before the constructor's body, so this holds the directory from before
    // setCurrent.
    const QString m_before = QDir::currentPath();
};

TEST_F(UpdateOfferJourney, TheWorkingDirectorysConfigIsReadFirstAndAFailureNamesBothPlaces)
{
    const QString work = store.dir.path() + QStringLiteral("/work");
    ASSERT_TRUE(QDir().mkpath(work));
    // A local of the test body, so the old directory is back before TearDown runs, even when an
    // ASSERT leaves the test early.
    const WorkingDirectory inWork(work);
    // Symbolic links are resolved because the system reports the current directory that way and
    // the messages are compared letter by letter. The folder must already exist, or
    // canonicalFilePath returns an empty string.
    const QString workConfig = QFileInfo(work).canonicalFilePath() + QStringLiteral("/config.xml");
    int closedPort = 0;
    {
        // Borrows a port from a server that is gone at the end of the block, leaving a number on
        // which that server no longer listens.
        FakeFtpServer gone("teacher", "secret", "/pub/updates");
        closedPort = gone.port();
    }
    const auto config = [](int port) {
        return QStringLiteral("<config><host>127.0.0.1</host><port>%1</port><username>teacher</username>"
                              "<password>secret</password><folder>/pub/updates</folder></config>")
            .arg(port)
            .toUtf8();
    };
    const QString nothingNewer = QStringLiteral("No updates are available");
    const QString failed = QStringLiteral("Could not connect to the update server (127.0.0.1). Please check your "
                                          "Internet connection.\n\nClick the Check Online button below to manually "
                                          "check for an update in a web browser.\n\nThe update server is given in "
                                          "%1 or, when that file does not exist, in %2.")
                               .arg(workConfig, updateServerConfigPath());
    // A file whose elements are not the ones read names no server: the
    // check says so of that file and goes nowhere.
    const QByteArray otherNames = "<config><server>127.0.0.1</server><ftpport>21</ftpport></config>";
    const auto noHost = [&](const QString &path) {
        return QStringLiteral("No update server is named in %1: it has no host element (the elements read are "
                              "host, port, username, password and folder).\n\nClick the Check Online button below "
                              "to manually check for an update in a web browser.")
            .arg(path);
    };
    // What stands at a config.xml path: nothing, a file naming the running server, one naming the
    // closed port, a directory of that name, or a file without a host element. The configFolder
    // column uses only Server, Closed and OtherNames.
    enum EPlace { None, Server, Closed, Folder, OtherNames };
    // The two places differ in every row, so the answer tells which was read. In the second row
    // the working directory leads to the closed port and the other file to a live server: falling
    // back would give "No updates are available" instead of the failure.
    const struct {
        const char *what;
        EPlace work;
        EPlace configFolder;
        QString said;
    } cases[] = {
        {"the working directory's, over the configuration folder's", Server, Closed, nothingNewer},
        {"the working directory's, even when it fails", Closed, Server, failed},
        {"the configuration folder's when the working directory has none", None, Server, nothingNewer},
        {"the configuration folder's when the working directory's is no file", Folder, Server, nothingNewer},
        {"the working directory's naming no host", OtherNames, Server, noHost(workConfig)},
        {"the configuration folder's naming no host", None, OtherNames, noHost(updateServerConfigPath())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Offers no files, so a check that reaches it ends with nothing newer.
        FakeFtpServer server("teacher", "secret", "/pub/updates");
        // The previous round may have left a file or a directory here. remove clears the one and
        // rmdir the other, and the call that doesn't apply simply fails.
        QFile::remove(workConfig);
        QDir(work).rmdir(QStringLiteral("config.xml"));
        if (c.work == Folder)
            ASSERT_TRUE(QDir(work).mkdir(QStringLiteral("config.xml")));
        else if (c.work == OtherNames)
            writeFile(workConfig, otherNames);
        else if (c.work != None)
            writeFile(workConfig, config(c.work == Server ? server.port() : closedPort));
        writeFile(updateServerConfigPath(), c.configFolder == OtherNames
                                                ? otherNames
                                                : config(c.configFolder == Server ? server.port() : closedPort));
        EXPECT_EQ(checkForUpdate(), c.said);
        // Commands must have arrived exactly when the expected text is nothingNewer. In the second
        // and fifth rows the configuration folder names this live server, yet it must not hear a
        // single command.
        EXPECT_EQ(server.commands().empty(), c.said != nothingNewer);
    }
}

} // namespace
