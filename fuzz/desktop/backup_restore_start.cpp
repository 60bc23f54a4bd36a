// Feeds bytes as a backup archive to what a restore does with it: the
// archive is checked and staged, every file taken reaches the calculator as
// a whole-file object and is stored by the received-content code into its
// emptied folder, and the calculator then starts from what it stored: Home
// is painted, each app of its library is started and painted, and all is
// saved. Nothing is written beside the calculator's folder and the staging
// folder.
#include "source/desktop/backup/backup_archive.h"
#include "source/desktop/content/received_content.h"

#include "Tamsk/system/apps/app_instance.h"
#include "fuzz/started_calculator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

using fuzz::Check;

// Apps started after a restore, at most (a library holds few more).
constexpr int kAppsShown = 40;

void EmptyFolder(const std::filesystem::path &folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CFirmwareContext &calculator = fuzz::StartedCalculator("fuzz_backup_restore_start");
    CSystem &system = *calculator.System();
    const QString root = QString::fromStdString(fuzz::ScratchFolder("fuzz_backup_restore_start").string());
    const QString archive = root + QStringLiteral("/input.zip");
    const QString staging = root + QStringLiteral("/staging");
    QDir(staging).removeRecursively();
    QDir().mkpath(staging);
    {
        QFile file(archive);
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the archive is written");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const TBackupContents contents = stageBackupArchive(archive, staging, std::int64_t{4} << 20);
    if (contents.result == TZipResult::Ok) {
        // The restore replaces the calculator's folder by what it sends.
        EmptyFolder(fuzz::CalculatorFolder());
        for (const QString &path : contents.files) {
            QFile file(path);
            Check(file.open(QIODevice::ReadOnly), "a staged file reads");
            const QByteArray bytes = file.readAll();
            StoreReceivedContent(calculator, ReceivedFile, QFileInfo(path).fileName().toStdU16String(),
                                 reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                 std::size_t(bytes.size()));
        }
        calculator.select();
        system.Start(false);
        fuzz::SettleCalculator(system);
        fuzz::PaintWholeScreen();
        fuzz::PaintEveryApp(system, kAppsShown);
        system.SaveAll();
    }
    for (const QString &entry : QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        Check(entry == QLatin1String("input.zip") || entry == QLatin1String("staging") ||
                  entry == QLatin1String("Calc"),
              "nothing is written beside the calculator's folder");
    return 0;
}
