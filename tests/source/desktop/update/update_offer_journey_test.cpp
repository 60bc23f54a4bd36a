// Help's Check for update in the main window, against a local update
// server: the question lists only what will be downloaded, the firmware
// package; a newer desktop program is told of by name and never fetched,
// and with nothing else newer no question is asked at all.
#include "source/desktop/update/check_for_update_dialog.h"
#include "source/desktop/update/update_server.h"
#include "tests/source/desktop/browser/zip_test_support.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/fake_ftp_server.h"
#include "tests/source/desktop/journey_support.h"

#include <QMenuBar>
#include <QPushButton>

#include <algorithm>

namespace {

const char kInstaller[] = "Vexa_Orvane_Linkdesk_99991231.exe";
const char kFirmware[] = "Vexa_Orvane_Calculator_Firmware_20261201.zip";

class UpdateOfferJourney : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        configBefore = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", (store.dir.path() + QStringLiteral("/config")).toLocal8Bit());
        startCalculator(QStringLiteral("Ann"), false);
        startDesktop();
        g_mainWindow = app.get();
        listed(QStringLiteral("Ann"));
    }
    void TearDown() override
    {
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
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<CCheckForUpdateDialog *>(QApplication::activeModalWidget());
            if (!dialog || !said.isEmpty() || dialog->cancelButton()->isVisibleTo(dialog) || dialog->isTransferring())
                return;
            said = dialog->statusText();
            const QByteArray folder = qgetenv("LINKDESK_SCREENSHOTS");
            if (!folder.isEmpty())
                dialog->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/update_offer.png"));
            dialog->close();
        });
        user.start(5);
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
    const QByteArray package = zipBytes({{QStringLiteral("MASTER.DAT"), QByteArray(3000, 'm')}});
    ASSERT_FALSE(package.isEmpty());
    const QString newer = QStringLiteral("A newer desktop program is available: %1").arg(QLatin1String(kInstaller));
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
        writeFile(updateServerConfigPath(),
                  QStringLiteral("<config><host>127.0.0.1</host><port>%1</port><username>teacher</username>"
                                 "<password>secret</password><folder>/pub/updates</folder></config>")
                      .arg(server.port())
                      .toUtf8());
        BoxAnswerer boxes({QMessageBox::Yes}, QStringLiteral("update_question"));
        EXPECT_EQ(checkForUpdate(), c.said);
        EXPECT_EQ(boxes.texts, c.questions);
        const std::vector<std::string> commands = server.commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR " + std::string(kInstaller)), 0)
            << "the program is never downloaded";
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR " + std::string(kFirmware)), c.firmware ? 1 : 0);
        EXPECT_FALSE(QFile::exists(app->folders().temp + QLatin1Char('/') + QLatin1String(kInstaller)));
        if (c.firmware) {
            EXPECT_EQ(fileBytes(app->folders().firmware + QStringLiteral("/MASTER.DAT")), QByteArray(3000, 'm'));
        }
    }
}

} // namespace
