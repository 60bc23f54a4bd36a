// The copy or move of dropped files into a folder, run on a worker thread
// with progress and a stop request. What the user chose to replace is moved
// aside first and deleted only once its new copy is complete; a failed or
// stopped copy takes back its partial file and restores what was moved
// aside. Symbolic links are copied as links and never entered. Every
// failure is listed for the user. The kernel copies the bytes where it can;
// elsewhere the job reads and writes them through its own buffer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

struct TCopyRequest {
    QList<QUrl> urls;
    QString targetFolder;
    // The local paths of a move; empty for a copy.
    QStringList movedPaths;
    // Existing targets the user chose to replace (absolute paths).
    QStringList replacedPaths;
};

class CopyJob {
public:
    // Bytes copied since the last report, the job's total, a label.
    using TProgress = std::function<void(qint64 done, qint64 total, const QString &label)>;

    CopyJob(std::shared_ptr<const std::atomic<bool>> stop, TProgress progress);

    // 1 when the job refused to start (the target cannot be written, or a
    // dropped folder holds the target), 0 otherwise.
    int run(const TCopyRequest &request);
    const QStringList &errors() const { return m_errors; }

    bool copyFileWithProgress(const QString &source, const QString &target, qint64 total, bool removeSource);
    bool copyFolderWithProgress(const QString &source, const QString &target, qint64 total, bool removeSource);

    // The bytes of the files and of every entry below the folders, links
    // counted as themselves.
    static qint64 totalSize(const QList<QUrl> &urls);
    // "base n.suffix" (base up to the first dot, suffix after the last),
    // for n = 2, 3, ... until no entry of that name is in the folder.
    static QString numberedName(const QString &fileName, const QString &folder);
    // The target path, or "/.../" and its last component when longer than
    // 43 characters.
    static QString progressLabel(const QString &target);

    // The path made absolute and clean, as the job compares paths.
    static QString absolutePath(const QString &path);
    // An entry of any kind at the path, a dangling link included.
    static bool entryExists(const QString &path);

    // Off: every file goes through the job's buffer, as where the kernel
    // refuses to copy.
    void setKernelCopy(bool allowed) { m_kernelCopy = allowed; }

private:
    bool stopped() const { return m_stop && m_stop->load(); }
    bool isReplaced(const QString &path) const;
    // Renames the target to an unused name beside it; empty on failure.
    QString moveAside(const QString &path);
    // The backup goes when the new copy is complete, else comes back.
    void finishReplace(const QString &path, const QString &backup, bool complete);
    // Paths in the file system's encoding.
    bool copyFile(const QByteArray &source, const QByteArray &target, qint64 total, bool removeSource);
    bool copyLink(const QByteArray &source, const QByteArray &target, bool removeSource);
    bool moveEntry(const QString &source, const QString &target, qint64 total, bool isFolder);
    void fail(const QString &path, const QString &why);

    std::shared_ptr<const std::atomic<bool>> m_stop;
    TProgress m_progress;
    QStringList m_replaced;
    QStringList m_errors;
    bool m_kernelCopy = true;
    QByteArray m_buffer;
};

// A byte count as the replace question and the Content panel show it, in
// the default locale (1,023 bytes, 3.05 MiB).
QString sizeText(qint64 bytes);

// Appends prefix + "/" + the path below the folder of every file under it,
// at any depth, hidden ones included; links are not entered.
void collectMergeFiles(const QString &sourceFolder, const QString &prefix, QStringList &names);
