/*
 * Works out where the desktop keeps its content and carries out the small file operations on those
 * places. The paths are computed once into a ContentFolders value, which the calculator, temporary
 * file and firmware helpers then take as their starting point. Folder creation reports nothing, so
 * a returned path does not prove that the folder exists. Paths that lead to calculator files are
 * handed out only after the host files are flushed.
 */
#include "source/desktop/content/content_folders.h"

#include "source/desktop/shell/languages.h"

#include "Tamsk/native/host_file_writer.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/core/system_object.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

ContentFolders makeContentFolders(const QString &workFolder, int folderLanguage, bool logEnabled)
{
    // Both places are filled by one two-argument arg call, so a "%2" inside the work folder's own
    // name is not replaced.
    const QString join = QStringLiteral("%1/%2");
    auto name = [folderLanguage](const char *english, int id) {
        const QString text = lookupSid(folderLanguage, id);
        return text.isEmpty() ? QString::fromLatin1(english) : text;
    };
    ContentFolders f;
    f.work = workFolder;
    if (f.work.endsWith(QLatin1Char('/')) || f.work.endsWith(QLatin1Char('\\')))
        f.work.chop(1);
    f.content = join.arg(f.work, name("Content", 2028));
    f.calculators = join.arg(f.work, name("Calculators", 2029));
    f.backups = join.arg(f.work, name("Backups", 2030));
    if (logEnabled)
        f.logs = join.arg(f.work, name("Logs", 2031));
    f.temp = join.arg(f.work, name("Temp", 2032));
    f.firmware = join.arg(f.work, name("Firmware", 2497));
    f.results = join.arg(f.content, name("Results", 2496));
    f.examModes = join.arg(f.content, name("Exam Modes", 2011));
    // The work folder's parent (the Documents folder) may be missing on a
    // fresh account; the content folders below it are made one level each.
    if (!f.work.isEmpty())
        QDir().mkpath(f.work);
    // Content comes before Results and Exam Modes, which lie inside it: mkdir makes one level and
    // fails without the parent. With logging off the logs path is empty and makeFolder skips it.
    for (const QString *path : {&f.content, &f.backups, &f.calculators, &f.logs, &f.results,
                                &f.examModes, &f.temp, &f.firmware})
        makeFolder(*path);
    return f;
}

void makeFolder(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    QDir().mkdir(path);
}

QString calculatorFolder(const ContentFolders &folders, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)))
        return QString();
    const QString path = folders.calculators + QLatin1Char('/') + name;
    makeFolder(path);
    // Whoever asks for the folder reads or writes its files directly.
    FlushHostFiles();
    return path;
}

QString currentSystemFolder()
{
    if (!g_system)
        return QString();
    FlushHostFiles();
    const char *folder = g_system->folderName;
    // The length is bounded by the field's size, so a name filling it without a closing zero is
    // not read beyond it.
    return QString::fromStdString(HostFileRoot()) + QLatin1Char('/') +
           QString::fromUtf8(folder, qstrnlen(folder, sizeof g_system->folderName));
}

QString makeTempFileName(const ContentFolders &folders)
{
    // The file is deleted when this object goes out of scope, so the caller gets a free name, not
    // a file.
    QTemporaryFile file(folders.temp + QStringLiteral("/VXLD_XXXXXX"));
    if (!file.open())
        return QString();
    return file.fileName();
}

bool removeFolderTree(const QString &path)
{
    const QFileInfo root(path);
    // Tested before isDir, which follows links and would take a link to a folder for the folder
    // itself.
    if (root.isSymLink())
        return QFile::remove(path);
    if (!root.isDir())
        return true;
    const QDir dir(path);
    // Hidden and system entries are listed too, since rmdir below removes only an empty folder.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDir::DirsFirst);
    for (const QFileInfo &entry : entries) {
        const bool removed = entry.isDir() && !entry.isSymLink() ? removeFolderTree(entry.filePath())
                                                                 : QFile::remove(entry.filePath());
        if (!removed)
            return false;
    }
    return QDir().rmdir(path);
}

QString installedFirmwareVersion(const ContentFolders &folders)
{
    const QDir dir(folders.firmware);
    // An empty path needs its own test because QDir takes it as the current directory.
    if (folders.firmware.isEmpty() || !dir.exists())
        return QString();
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted))
        if (const QString version = versionOfMarker(file); !version.isEmpty())
            return version;
    return QString();
}

QString versionOfMarker(const QString &fileName)
{
    const QString prefix = QStringLiteral("version_");
    constexpr int kVersionLength = 8;
    // Exactly 16 characters pass: "version_AB12CD34" gives "AB12CD34", while "version_AB12" gives
    // an empty text.
    if (!fileName.startsWith(prefix) || fileName.size() != prefix.size() + kVersionLength)
        return QString();
    return fileName.mid(prefix.size());
}
