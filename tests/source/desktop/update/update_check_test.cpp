// The update check: the server configuration, the names taken from a
// listing and the offer made of them, the size texts, installing a
// firmware package (and refusing a bad one without touching the Firmware
// folder), and whole checks against a local FTP server.
#include "source/desktop/shell/languages.h"
#include "source/desktop/update/check_for_update_dialog.h"
#include "source/desktop/update/firmware_package_install.h"
#include "source/desktop/update/update_address.h"
#include "source/desktop/update/update_server.h"
#include "source/desktop/update/update_transfer.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/desktop/fake_ftp_server.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <gtest/gtest.h>

namespace {

// Each row starts from a default configuration, and the reader overwrites a field when it meets
// that element. A later element therefore replaces an earlier one, and a document that breaks off
// keeps what was read before the break.
TEST(UpdateServerConfig, ElementsAtAnyDepthOverrideTheDefaults)
{
    // An empty port element keeps 21, but text that is no valid port gives 0: both "ftp" and 70000
    // end up there. Port 0 is kept as a mark of a bad value, which updateServerAddress() later
    // refuses as BadPort.
    const struct {
        const char *name;
        const char *xml;
        bool ok;
        const char *host;
        int port;
        const char *folder;
    } cases[] = {
        {"nothing", "<config/>", true, "ftp.vexa-orvane.example", 21, "/pub/calculators/Orvane"},
        {"nested and later wins", "<a><b><host>one</host></b><host>two</host><folder>/x</folder></a>", true, "two", 21,
         "/x"},
        {"empty port keeps 21", "<c><port></port></c>", true, "ftp.vexa-orvane.example", 21, "/pub/calculators/Orvane"},
        {"port", "<c><port>2121</port></c>", true, "ftp.vexa-orvane.example", 2121, "/pub/calculators/Orvane"},
        {"port that is no number", "<c><port>ftp</port></c>", true, "ftp.vexa-orvane.example", 0,
         "/pub/calculators/Orvane"},
        {"port out of range", "<c><port>70000</port></c>", true, "ftp.vexa-orvane.example", 0,
         "/pub/calculators/Orvane"},
        {"names are case-sensitive", "<c><Host>no</Host></c>", true, "ftp.vexa-orvane.example", 21,
         "/pub/calculators/Orvane"},
        {"broken: what came before stays", "<c><host>kept</host><port>2</port><folder>", false, "kept", 2,
         "/pub/calculators/Orvane"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TUpdateServerConfig config;
        QString error;
        EXPECT_EQ(readUpdateServerConfig(c.xml, config, &error), c.ok);
        // The error text is filled exactly when reading fails, so callers can rely on either
        // signal.
        EXPECT_EQ(error.isEmpty(), c.ok);
        EXPECT_EQ(config.host, QLatin1String(c.host));
        EXPECT_EQ(config.port, c.port);
        EXPECT_EQ(config.folder, QLatin1String(c.folder));
    }
    // The configuration is read from the program's configuration folder.
    EXPECT_TRUE(updateServerConfigPath().endsWith(QStringLiteral("/config.xml")));
    EXPECT_FALSE(updateServerConfigPath().startsWith(QDir::currentPath() + QStringLiteral("/config.xml")));
}

// The address is either built completely or refused with a status that names the offending part.
// An empty file name asks for the folder itself, which gives an address ending in a slash.
TEST(UpdateServerAddress, BuiltWholeOnTheConfiguredServerOrRefused)
{
    using enum EUpdateAddress;
    const QString firmware = QStringLiteral("Vexa_Orvane_Calculator_Firmware_20261201.zip");
    // Characters with a meaning in a URL are escaped so that they remain part of a folder name:
    // ";type=d" becomes "%3Btype%3Dd". A literal "%0D" becomes "%250D", so decoding it once gives
    // the text back and not a line end. Real line ends, written in the XML as character
    // references, are refused because FTP ends a command at a line end.
    const struct {
        const char *name;
        const char *xml;
        QString file;
        EUpdateAddress status;
        const char *url;
    } cases[] = {
        {"the defaults, listing", "<c/>", QString(), Built, "ftp://ftp.vexa-orvane.example:21/pub/calculators/Orvane/"},
        {"a package", "<c><folder>pub</folder><port>2121</port></c>", firmware, Built,
         "ftp://ftp.vexa-orvane.example:2121/pub/Vexa_Orvane_Calculator_Firmware_20261201.zip"},
        {"a type parameter stays a name", "<c><folder>/pub;type=d/x</folder></c>", firmware, Built,
         "ftp://ftp.vexa-orvane.example:21/pub%3Btype%3Dd/x/Vexa_Orvane_Calculator_Firmware_20261201.zip"},
        {"delimiters and escapes stay names", "<c><folder>/a b?c#d%0D%0A</folder></c>", QString(), Built,
         "ftp://ftp.vexa-orvane.example:21/a%20b%3Fc%23d%250D%250A/"},
        {"a name in ACE form", "<c><host>B\xc3\xbc" "cher.example</host></c>", QString(), Built,
         "ftp://xn--bcher-kva.example:21/pub/calculators/Orvane/"},
        {"an IPv6 address", "<c><host>::1</host></c>", QString(), Built, "ftp://[::1]:21/pub/calculators/Orvane/"},
        {"a line end in the folder", "<c><folder>/pub&#13;&#10;DELE x</folder></c>", firmware, BadFolder, ""},
        {"a line end in the user name", "<c><username>a&#13;&#10;DELE x</username></c>", QString(), BadLogin, ""},
        {"a line end in the password", "<c><password>p&#10;DELE x</password></c>", QString(), BadLogin, ""},
        {"a port that is no number", "<c><port>ftp</port></c>", QString(), BadPort, ""},
        {"no host", "<c><host></host></c>", QString(), BadHost, ""},
        {"a host with a path", "<c><host>evil.example/x</host></c>", QString(), BadHost, ""},
        {"a host with a login", "<c><host>u@evil.example</host></c>", QString(), BadHost, ""},
        {"a host with a port", "<c><host>evil.example:99</host></c>", QString(), BadHost, ""},
        {"a host with a space", "<c><host> evil.example</host></c>", QString(), BadHost, ""},
        {"a name that is no update file", "<c/>", QStringLiteral("../") + firmware, BadName, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TUpdateServerConfig config;
        // A null error pointer is accepted when the caller does not need the text.
        ASSERT_TRUE(readUpdateServerConfig(c.xml, config, nullptr));
        const TUpdateAddress address = updateServerAddress(config, c.file);
        EXPECT_EQ(address.status, c.status);
        EXPECT_EQ(address.url, QByteArray(c.url));
        // A refused address carries no login. A built one has a user name or password even when
        // the XML gives none, so the defaults supply it.
        EXPECT_EQ(address.userName.isEmpty() && address.password.isEmpty(), c.status != Built);
    }
}

TEST(UpdateServerListing, OnlyPlainNamesOfTheExpectedFormCount)
{
    // The decoys carry years such as 2999 and would win the comparison if their form were
    // accepted. Among the names that remain the latest date is taken, wherever it stands in the
    // listing, and lines may end in CR LF or in LF alone.
    const TUpdateNames best = pickUpdateNames(
        "Vexa_Orvane_Linkdesk_20260101.exe\r\n"
        "Vexa_Orvane_Linkdesk_20260301.exe\r\n"
        "vexa_orvane_linkdesk_29990101.exe\r\n"           // prefix in other case
        "Vexa_Orvane_Linkdesk_29990101.EXE\r\n"           // suffix in other case
        "pub/Vexa_Orvane_Linkdesk_29990101.exe\r\n"       // a path
        "Vexa_Orvane_Calculator_Firmware_20261101.zip\n"
        "Vexa_Orvane_Calculator_Firmware_..zip\n"         // a parent folder
        "Vexa_Orvane_Calculator_Firmware_2999\x01.zip\n"  // a control character
        "Vexa_Orvane_Calculator_Firmware_.zip\n"          // no version
        "Vexa_Orvane_Calculator_Firmware_20261201.zip\n");
    EXPECT_EQ(best.installer, QStringLiteral("Vexa_Orvane_Linkdesk_20260301.exe"));
    EXPECT_EQ(best.firmware, QStringLiteral("Vexa_Orvane_Calculator_Firmware_20261201.zip"));
    // A long line that matches no expected form gives an empty name, not an error.
    EXPECT_TRUE(pickUpdateNames(QByteArray(300, 'V')).firmware.isEmpty());
}

TEST(UpdateServerListing, TheOfferComparesWithTheOwnNames)
{
    const TUpdateNames best{QStringLiteral("Vexa_Orvane_Linkdesk_20260301.exe"),
                            QStringLiteral("Vexa_Orvane_Calculator_Firmware_20261201.zip")};
    // The own versions are bare dates, while the server offers full file names. An equal date
    // offers nothing, and the two offers are decided separately: the last row has a current
    // program but no firmware marker, so just the firmware is offered.
    const struct {
        const char *own;
        const char *firmware;
        bool installer;
        bool newerFirmware;
    } cases[] = {
        {"20260301", "20261201", false, false},  // exactly the own names
        {"20260101", "20261101", true, true},
        {"20260301", "", false, true},           // no marker: every package is newer
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.own + std::string("/") + c.firmware);
        const TUpdateOffer offer = updateOffer(best, QLatin1String(c.own), QLatin1String(c.firmware));
        EXPECT_EQ(offer.installer, c.installer);
        EXPECT_EQ(offer.firmware, c.newerFirmware);
    }
    // Empty names mean the server had nothing suitable, which gives no offer even when the own
    // versions are empty too.
    const TUpdateOffer none = updateOffer({}, QString(), QString());
    EXPECT_FALSE(none.installer || none.firmware);
}

TEST(UpdateSizeText, UnitsByPowersOfTwo)
{
    // A default-constructed QLocale takes the current default, so this keeps the locale to restore
    // at the end.
    const QLocale before;
    // The decimal separator follows the default locale, and the expected texts use a point.
    QLocale::setDefault(QLocale::c());
    // Bytes and KB are whole numbers, and KB is cut off, not rounded: 1048575 / 1024 is 1023.999,
    // shown as 1023. From MB on there are three decimals: 3 << 19 is 1572864 bytes, or 1.5 times
    // 2^20, and 5 << 39 is 2.5 times 2^40.
    const struct {
        std::uint64_t bytes;
        const char *text;
    } cases[] = {
        {0, "0 byte(s)"},
        {1023, "1023 byte(s)"},
        {1024, "1 KB"},
        {1048575, "1023 KB"},
        {std::uint64_t{3} << 19, "1.500 MB"},
        {std::uint64_t{1} << 30, "1.000 GB"},
        {std::uint64_t{5} << 39, "2.500 TB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(updateSizeText(c.bytes), QLatin1String(c.text)) << c.bytes;
    QLocale::setDefault(before);
}

// A zip archive of stored entries (a name ending in "/" is a folder).
QByteArray zipOf(const std::vector<std::pair<QString, QByteArray>> &entries, const QString &path)
{
    QuaZip zip(path);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto &[name, bytes] : entries) {
        QuaZipFile file(&zip);
        // Method 0 and level 0 store the bytes uncompressed, so an entry's content can be found as
        // plain bytes in the archive. The damaged-package test depends on this.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, 0));
        file.write(bytes);
        file.close();
    }
    // The archive's central directory is written on closing, so the file can be read back only
    // after this.
    zip.close();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each test a Firmware folder that already holds a former MASTER.DAT, the marker
// version_20200101 and a sub-folder, next to an empty Temp folder. Successful installs are judged
// by what replaced these files, refused ones by the files still being there unchanged.
class FirmwarePackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktopApplication();
        setDesktopLanguageIndex(1);
        firmware = dir.path() + QStringLiteral("/Firmware");
        temp = dir.path() + QStringLiteral("/Temp");
        QDir().mkpath(firmware + QStringLiteral("/keep"));
        QDir().mkpath(temp);
        writeFile(firmware + QStringLiteral("/MASTER.DAT"), "former");
        writeFile(firmware + QStringLiteral("/version_20200101"), "");
    }
    void TearDown() override { setDesktopLanguageIndex(-1); }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A missing file reads as "(missing)", which keeps it distinct from an existing empty file
        // such as a marker.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    // Sub-folders are left out and names are sorted, so the result can be compared with a fixed
    // list.
    QStringList firmwareFiles() const { return QDir(firmware).entryList(QDir::Files, QDir::Name); }
    TFirmwareInstallResult install(const std::vector<std::pair<QString, QByteArray>> &entries,
                                   const QString &name = QStringLiteral("Vexa_Orvane_Calculator_Firmware_20261201.zip"))
    {
        // The archive is put into Temp under the package's own name, as a download would be. That
        // name also matters to the result, because the marker's version can be taken from it.
        const QString archive = temp + QLatin1Char('/') + name;
        zipOf(entries, archive);
        return installFirmwarePackage(archive, name, firmware, temp);
    }

    QTemporaryDir dir;
    QString firmware;
    QString temp;
};

TEST_F(FirmwarePackageTest, PackageFilesFromAnyFolderReplaceTheFirmwareFilesWithAMarker)
{
    // Package files are recognised by name at whatever depth and land directly in the Firmware
    // folder, so pkg/a/b/MASTER.DAT becomes MASTER.DAT. The folder entry and the readme are passed
    // over.
    const TFirmwareInstallResult result = install({{QStringLiteral("pkg/"), {}},
                                                   {QStringLiteral("pkg/a/b/MASTER.DAT"), "master"},
                                                   {QStringLiteral("APPSDISK.DAT"), "apps"},
                                                   {QStringLiteral("notes/readme.txt"), "not a package file"}});
    ASSERT_EQ(result.status, TFirmwareInstall::Installed) << firmwareInstallText(result).toStdString();
    // The former marker is gone, and the new one takes its date from the archive's name.
    EXPECT_EQ(firmwareFiles(), (QStringList{"APPSDISK.DAT", "MASTER.DAT", "version_20261201"}));
    EXPECT_EQ(readFile(firmware + QStringLiteral("/MASTER.DAT")), "master");
    EXPECT_TRUE(QDir(firmware + QStringLiteral("/keep")).exists()) << "sub-folders stay";
    // Installing leaves the archive in place; removing it is left to the caller. The unpacking
    // folder in Temp must be gone, though.
    EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).contains(
        QStringLiteral("Vexa_Orvane_Calculator_Firmware_20261201.zip")));
    EXPECT_EQ(QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 0) << "no staging left";
}

TEST_F(FirmwarePackageTest, APackageMarkerIsKeptAndAShortVersionGetsNone)
{
    // The package brings its own marker, 20270101, and this wins over the 20261201 in the
    // archive's name.
    ASSERT_EQ(install({{QStringLiteral("KORVAARM.ROM"), "rom"}, {QStringLiteral("version_20270101"), {}}}).status,
              TFirmwareInstall::Installed);
    EXPECT_EQ(firmwareFiles(), (QStringList{"KORVAARM.ROM", "version_20270101"}));

    // The version "2026" is too short for a marker, so none is written. This install starts from
    // the result of the one above, which shows that the former ROM file and its marker are cleared
    // as well.
    ASSERT_EQ(install({{QStringLiteral("MASTER.DAT"), "m"}}, QStringLiteral("Vexa_Orvane_Calculator_Firmware_2026.zip"))
                  .status,
              TFirmwareInstall::Installed);
    EXPECT_EQ(firmwareFiles(), QStringList{"MASTER.DAT"});
}

TEST_F(FirmwarePackageTest, ABadPackageLeavesTheFirmwareFolderAsItWas)
{
    // The rows share one Firmware folder without resetting it, which works because a refused
    // package must leave it untouched. Two files clash when their names match without regard to
    // folder and letter case, as a/MASTER.DAT and b/master.dat do. A marker without a package file
    // does not make a package.
    const struct {
        const char *name;
        std::vector<std::pair<QString, QByteArray>> entries;
        TFirmwareInstall status;
    } cases[] = {
        {"a parent folder", {{QStringLiteral("../MASTER.DAT"), "escape"}}, TFirmwareInstall::BadArchive},
        {"no package file", {{QStringLiteral("readme.txt"), "text"}}, TFirmwareInstall::NoPackageFiles},
        {"a marker alone", {{QStringLiteral("version_20270101"), {}}}, TFirmwareInstall::NoPackageFiles},
        {"one file twice", {{QStringLiteral("a/MASTER.DAT"), "1"}, {QStringLiteral("b/master.dat"), "2"}},
         TFirmwareInstall::TwoFilesOneName},
        {"two version markers",
         {{QStringLiteral("MASTER.DAT"), "m"}, {QStringLiteral("version_11111111"), {}},
          {QStringLiteral("more/version_22222222"), {}}},
         TFirmwareInstall::TwoMarkers},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(install(c.entries).status, c.status);
        EXPECT_EQ(firmwareFiles(), (QStringList{"MASTER.DAT", "version_20200101"}));
        EXPECT_EQ(readFile(firmware + QStringLiteral("/MASTER.DAT")), "former");
    }

    // A damaged entry: its checksum no longer matches.
    const QString archive = temp + QStringLiteral("/damaged.zip");
    QByteArray bytes = zipOf({{QStringLiteral("MASTER.DAT"), "PAYLOAD of the firmware"}}, archive);
    // One stored byte is changed without altering the length, so the archive still opens and its
    // offsets still fit. The entry's CRC-32 no longer matches, and the damage shows when the entry
    // is read.
    bytes[bytes.indexOf("PAYLOAD")] = 'X';
    writeFile(archive, bytes);
    const TFirmwareInstallResult damaged = installFirmwarePackage(archive, QStringLiteral("damaged.zip"), firmware, temp);
    EXPECT_EQ(damaged.status, TFirmwareInstall::BadArchive);
    EXPECT_EQ(readFile(firmware + QStringLiteral("/MASTER.DAT")), "former");

    // Not a zip archive at all.
    writeFile(archive, "no archive");
    EXPECT_EQ(installFirmwarePackage(archive, QStringLiteral("damaged.zip"), firmware, temp).status,
              TFirmwareInstall::BadArchive);
    EXPECT_EQ(firmwareFiles(), (QStringList{"MASTER.DAT", "version_20200101"}));
}

// Runs whole checks of the dialog against a local FTP server, on top of the Firmware and Temp
// folders of the base fixture. A test starts the server, writes the configuration with useServer()
// and then calls runCheck(), which hands the dialog its folders and versions and waits for the
// end.
class UpdateCheckTest : public FirmwarePackageTest {
protected:
    void SetUp() override
    {
        FirmwarePackageTest::SetUp();
        // Size and progress texts are formatted with the default locale, so it is fixed here and
        // restored in TearDown().
        QLocale::setDefault(QLocale::c());
        config = dir.path() + QStringLiteral("/config.xml");
    }
    void TearDown() override
    {
        QLocale::setDefault(localeBefore);
        FirmwarePackageTest::TearDown();
    }
    // User name and folder match the servers the tests start. Passing another password is how a
    // test gets a refused login.
    void useServer(int port, const char *password = "secret")
    {
        writeFile(config, QStringLiteral("<config><host>127.0.0.1</host><port>%1</port><username>teacher</username>"
                                         "<password>%2</password><folder>/pub/updates</folder></config>")
                              .arg(port)
                              .arg(QLatin1String(password))
                              .toUtf8());
    }
    // Runs a check to its end; the questions asked are kept.
    void runCheck(CCheckForUpdateDialog &dialog, bool answer)
    {
        // The configuration, versions and folders are all set before the check starts. The
        // firmware version is passed in and not read from the folder, so a check behaves the same
        // after an earlier one has installed something.
        dialog.setConfigPath(config);
        dialog.setOwnVersion(QStringLiteral("20260301"));
        dialog.setFirmwareVersion(QStringLiteral("20200101"));
        dialog.setFolders(temp, firmware);
        // Replaces the question to the user with a recorded text and a fixed answer, so no modal
        // box blocks the test.
        dialog.setAsk([this, answer](const QString &text) {
            questions << text;
            return answer;
        });
        // wait() runs the event loop in which the check makes progress. It counts just the signals
        // that arrive while it waits, so checkEnded has to come from the event loop and not from
        // inside checkForUpdate().
        QSignalSpy ended(&dialog, &CCheckForUpdateDialog::checkEnded);
        dialog.checkForUpdate();
        ASSERT_TRUE(ended.wait(kAmpleWaitMs));
    }

    // Initialised when the fixture is constructed, which is before SetUp() changes the default
    // locale.
    const QLocale localeBefore;
    QString config;
    QStringList questions;
};

TEST_F(UpdateCheckTest, ANewerFirmwareIsAskedDownloadedAndInstalled)
{
    FakeFtpServer server("teacher", "secret", "/pub/updates");
    QByteArray package;
    {
        const QString scratch = dir.path() + QStringLiteral("/built.zip");
        package = zipOf({{QStringLiteral("MASTER.DAT"), QByteArray(5000, 'm')}}, scratch);
    }
    // Of the two packages the later date is to be chosen. The installer has the same date as the
    // running program and is not offered, and the extra listing line has the highest date but is a
    // path, so it is ignored.
    server.addFile("Vexa_Orvane_Calculator_Firmware_20261201.zip", package.toStdString());
    server.addFile("Vexa_Orvane_Calculator_Firmware_20261101.zip", "older");
    server.addFile("Vexa_Orvane_Linkdesk_20260301.exe", "the running program");
    server.addListingLine("../Vexa_Orvane_Calculator_Firmware_29990101.zip");
    useServer(server.port());

    CCheckForUpdateDialog dialog;
    runCheck(dialog, true);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], QStringLiteral("Do you want to download the following updates?\n\n"
                                           "Vexa_Orvane_Calculator_Firmware_20261201.zip"));
    EXPECT_EQ(dialog.statusText(), QStringLiteral("Done"));
    EXPECT_EQ(firmwareFiles(), (QStringList{"MASTER.DAT", "version_20261201"}));
    EXPECT_EQ(readFile(firmware + QStringLiteral("/MASTER.DAT")), QByteArray(5000, 'm'));
    // After a successful install the check deletes the downloaded archive, which
    // installFirmwarePackage() by itself leaves in Temp.
    EXPECT_FALSE(QFile::exists(temp + QStringLiteral("/Vexa_Orvane_Calculator_Firmware_20261201.zip")));
    EXPECT_TRUE(dialog.isVisible()) << "agreeing shows the dialog";
    EXPECT_FALSE(dialog.cancelButton()->isVisible());

    const std::vector<std::string> commands = server.commands();
    // Compares whole command lines. The fake server records the password masked, and the RETR line
    // carries the bare file name without its folder.
    const auto has = [&](const std::string &command) {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    };
    EXPECT_TRUE(has("USER teacher") && has("PASS ***"));
    EXPECT_TRUE(has("NLST"));
    EXPECT_TRUE(has("RETR Vexa_Orvane_Calculator_Firmware_20261201.zip"));
    EXPECT_FALSE(has("RETR Vexa_Orvane_Linkdesk_20260301.exe"));
}

TEST_F(UpdateCheckTest, APackageWithTwoVersionMarkersIsRefusedAndTheFirmwareFolderStays)
{
    FakeFtpServer server("teacher", "secret", "/pub/updates");
    QByteArray package;
    {
        const QString scratch = dir.path() + QStringLiteral("/built.zip");
        package = zipOf({{QStringLiteral("MASTER.DAT"), QByteArray(5000, 'm')},
                         {QStringLiteral("version_11111111"), {}},
                         {QStringLiteral("version_22222222"), {}}},
                        scratch);
    }
    server.addFile("Vexa_Orvane_Calculator_Firmware_20261201.zip", package.toStdString());
    useServer(server.port());

    CCheckForUpdateDialog dialog;
    // The markers are inside the archive, so the question is asked and the download made before
    // the package can be refused.
    runCheck(dialog, true);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(dialog.statusText(), QStringLiteral("The firmware package holds two version markers"));
    // The refusal comes before the Firmware folder is touched: the former file and marker are
    // still there.
    EXPECT_EQ(firmwareFiles(), (QStringList{"MASTER.DAT", "version_20200101"}));
    EXPECT_EQ(readFile(firmware + QStringLiteral("/MASTER.DAT")), "former");
}

// A newer program ends in a status text that names the installer, while a newer firmware leads to
// a question. Agreeing is set as the answer here, so the missing download does not come from
// declining.
TEST_F(UpdateCheckTest, ANewerProgramIsReportedNeverDownloaded)
{
    FakeFtpServer server("teacher", "secret", "/pub/updates");
    server.addFile("Vexa_Orvane_Linkdesk_20260401.exe", "an installer");
    useServer(server.port());
    CCheckForUpdateDialog dialog;
    runCheck(dialog, true);
    EXPECT_TRUE(questions.isEmpty()) << "nothing is to be downloaded";
    EXPECT_EQ(dialog.statusText(), QStringLiteral("A newer desktop program is available: Vexa_Orvane_Linkdesk_20260401.exe"));
    // isVisibleTo() tells whether the button would show if the dialog did, so it works although
    // the dialog itself may not be on screen.
    EXPECT_TRUE(dialog.checkOnlineButton()->isVisibleTo(&dialog));
    const std::vector<std::string> commands = server.commands();
    // Counts commands that begin with RETR, whatever file they name.
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](const std::string &c) { return c.rfind("RETR", 0) == 0; }),
              0);
    EXPECT_EQ(QDir(temp).entryList(QDir::Files).size(), 0);
}

// Three endings in a row, the first two in blocks of their own so that their server and dialog are
// gone before the next begins.
TEST_F(UpdateCheckTest, NothingNewerDecliningAndNoServer)
{
    {
        FakeFtpServer server("teacher", "secret", "/pub/updates");
        server.addFile("Vexa_Orvane_Linkdesk_20260301.exe", "own");
        server.addFile("Vexa_Orvane_Calculator_Firmware_20200101.zip", "own");
        useServer(server.port());
        CCheckForUpdateDialog dialog;
        // Both names on the server carry the dates that runCheck() passes as the own versions, and
        // equal dates are not newer.
        runCheck(dialog, true);
        EXPECT_TRUE(questions.isEmpty());
        EXPECT_EQ(dialog.statusText(), QStringLiteral("No updates are available"));
    }
    {
        FakeFtpServer server("teacher", "secret", "/pub/updates");
        server.addFile("Vexa_Orvane_Calculator_Firmware_20261201.zip", "new");
        useServer(server.port());
        CCheckForUpdateDialog dialog;
        // Declining ends the check with the listing: the package is not fetched and the Firmware
        // folder stays as it was.
        runCheck(dialog, false);
        EXPECT_EQ(questions.size(), 1);
        EXPECT_EQ(firmwareFiles(), (QStringList{"MASTER.DAT", "version_20200101"}));
        const std::vector<std::string> commands = server.commands();
        EXPECT_EQ(std::find(commands.begin(), commands.end(), "RETR Vexa_Orvane_Calculator_Firmware_20261201.zip"),
                  commands.end());
    }
    int closedPort = 0;
    {
        // The server is started just to obtain a port number and is destroyed at the end of the
        // block. Nothing listens on that port afterwards, so the connection is refused.
        FakeFtpServer gone("teacher", "secret", "/pub/updates");
        closedPort = gone.port();
    }
    useServer(closedPort);
    CCheckForUpdateDialog dialog;
    runCheck(dialog, true);
    // The text names the host and both places where the configuration may be, first the working
    // folder and then the path given to the dialog.
    EXPECT_EQ(dialog.statusText(),
              QStringLiteral("Could not connect to the update server (127.0.0.1). Please check your Internet "
                             "connection.\n\nClick the Check Online button below to manually check for an update "
                             "in a web browser.\n\nThe update server is given in %1 or, when that file does not "
                             "exist, in %2.")
                  .arg(QDir::current().absoluteFilePath(QStringLiteral("config.xml")), config));
    EXPECT_TRUE(dialog.checkOnlineButton()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.notNowButton()->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.cancelButton()->isVisibleTo(&dialog));
}

TEST_F(UpdateCheckTest, AWrongPasswordFailsWithoutShowingIt)
{
    FakeFtpServer server("teacher", "secret", "/pub/updates");
    useServer(server.port(), "wrong-pass");
    CCheckForUpdateDialog dialog;
    runCheck(dialog, true);
    // A refused login gives the same opening text as a failed connection. The password must not
    // appear in it, since the text is shown on screen.
    EXPECT_TRUE(dialog.statusText().startsWith(QStringLiteral("Could not connect to the update server")));
    EXPECT_FALSE(dialog.statusText().contains(QStringLiteral("wrong-pass")));
}

TEST_F(UpdateCheckTest, ARefusedConfigurationReachesNoServer)
{
    FakeFtpServer server("teacher", "secret", "/pub/updates");
    server.addFile("Vexa_Orvane_Calculator_Firmware_20261201.zip", "new");
    // The character references decode to CR and LF, so the password contains a line end. The
    // address is refused before a connection is made, which is why the server's command list is
    // empty and not merely without a DELE.
    writeFile(config, QStringLiteral("<config><host>127.0.0.1</host><port>%1</port><username>teacher</username>"
                                     "<password>secret&#13;&#10;DELE Vexa_Orvane_Calculator_Firmware_20261201.zip"
                                     "</password><folder>/pub/updates</folder></config>")
                          .arg(server.port())
                          .toUtf8());
    CCheckForUpdateDialog dialog;
    runCheck(dialog, true);
    EXPECT_TRUE(dialog.statusText().startsWith(QStringLiteral("Could not connect to the update server (127.0.0.1)")));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(server.commands().empty());
}

TEST_F(UpdateCheckTest, TheStatusFollowsTheConnectionFromLookupToClosing)
{
    // A listing and a download each use a connection of their own, so the second row expects this
    // sequence twice. The third row stops at Connected because the login is refused.
    const QStringList oneConnection{"Host lookup", "Connecting", "Connected", "Logging in", "Closing"};
    const struct {
        const char *name;
        const char *password;
        const char *firmwareOnServer;
        QStringList shown;
        QString end;
    } cases[] = {
        {"nothing newer", "secret", "Vexa_Orvane_Calculator_Firmware_20200101.zip", oneConnection,
         QStringLiteral("No updates are available")},
        {"a listing, then a download", "secret", "Vexa_Orvane_Calculator_Firmware_20261201.zip",
         oneConnection + oneConnection, QStringLiteral("Done")},
        // A refused login drops the connection without a QUIT.
        {"a refused login", "wrong", "Vexa_Orvane_Calculator_Firmware_20261201.zip",
         {"Host lookup", "Connecting", "Connected"},
         QStringLiteral("Could not connect to the update server")},
    };
    QByteArray package;
    {
        const QString scratch = dir.path() + QStringLiteral("/built.zip");
        package = zipOf({{QStringLiteral("MASTER.DAT"), QByteArray(100, 'm')}}, scratch);
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new server per row keeps its files and commands apart from the others, while the
        // Firmware folder is shared. The second row installs into it, and the third still counts
        // the package as newer because runCheck() passes the version itself.
        FakeFtpServer server("teacher", "secret", "/pub/updates");
        server.addFile(c.firmwareOnServer, package.toStdString());
        useServer(server.port(), c.password);
        CCheckForUpdateDialog dialog;
        // The transfer object is reached as a child of the dialog, which lets the test watch its
        // state changes directly.
        auto *transfer = dialog.findChild<CUpdateTransfer *>();
        ASSERT_NE(transfer, nullptr);
        // Connected after the dialog's own slot: reads what that slot showed.
        QStringList shown;
        QObject::connect(transfer, &CUpdateTransfer::stateChanged, &dialog,
                         [&] { shown << dialog.statusText(); });
        runCheck(dialog, true);
        EXPECT_EQ(shown, c.shown);
        // Compared by its beginning, because the connection error goes on with the host and
        // further advice.
        EXPECT_TRUE(dialog.statusText().startsWith(c.end)) << dialog.statusText().toStdString();
    }
    // Unconnected leaves the text as it was.
    CCheckForUpdateDialog dialog;
    // The slot is called directly, with no connection behind it, so the text comes from these two
    // states alone.
    dialog.onFtpStateChanged(UpdateFtpLoggedIn);
    dialog.onFtpStateChanged(UpdateFtpUnconnected);
    EXPECT_EQ(dialog.statusText(), QStringLiteral("Logging in"));
}

TEST_F(UpdateCheckTest, ProgressShowsSizesAndDone)
{
    CCheckForUpdateDialog dialog;
    // 512 of 2048 bytes is 25 percent. Reaching the full size turns the text into "Done" and the
    // bar to 100.
    dialog.onProgress(512, 2048);
    EXPECT_EQ(dialog.statusText(), QStringLiteral("Downloading (512 byte(s) / 2 KB)"));
    EXPECT_EQ(dialog.progressBar()->value(), 25);
    EXPECT_TRUE(dialog.progressBar()->isVisibleTo(&dialog));
    dialog.onProgress(2048, 2048);
    EXPECT_EQ(dialog.statusText(), QStringLiteral("Done"));
    EXPECT_EQ(dialog.progressBar()->value(), 100);
    // A server that gives no size: bytes only.
    dialog.onProgress(3 << 20, 0);
    EXPECT_EQ(dialog.statusText(), QStringLiteral("Downloading (3.000 MB)"));
}

} // namespace
