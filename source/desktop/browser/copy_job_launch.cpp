// The main window's copy or move of dropped files into a folder of the
// browser: the questions about name conflicts on the GUI thread, then the
// job on a worker thread with the progress box, and the list of what
// failed once it ends. Files dropped on the content tree go to calculators.
#include "source/desktop/browser/copy_job.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/tree_drops.h"
#include "source/desktop/dialogs/progress_box.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QThreadPool>

namespace {

// Errors listed in the box at most; the rest are counted.
constexpr int kErrorsShown = 20;
// Names listed in the status line at most.
constexpr int kCopiedNamesShown = 5;

QString someCopiedNames(const QStringList &names)
{
    QStringList shown = names.mid(0, kCopiedNamesShown);
    if (names.size() > kCopiedNamesShown)
        shown << QStringLiteral("... (%1 in all)").arg(names.size());
    return shown.join(QStringLiteral(", "));
}

// label: how the file is named to the user; empty: by its path.
QString describe(const QString &path, const char *format, const QString &label = QString())
{
    const QFileInfo info(path);
    return QString::fromLatin1(format).arg((label.isEmpty() ? path : label).toHtmlEscaped(), trSid("Modified", 2508),
                                           info.lastModified().toString(), trSid("Size", 313),
                                           CLindekApp::sizeText(info.size()));
}

// Merge (Yes), Replace (No) or Cancel for an existing folder.
QMessageBox::StandardButton askFolder(const QString &existing)
{
    QMessageBox box(QMessageBox::Question, QString(),
                    QStringLiteral("<b>%1</b><p>").arg(existing.toHtmlEscaped()) + trSid("Already Exists", 2506),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText(trSid("Merge", 2504));
    box.button(QMessageBox::No)->setText(trSid("Replace", 2505));
    box.button(QMessageBox::Cancel)->setText(trSid("Cancel", 5));
    return QMessageBox::StandardButton(box.exec());
}

// A file in a calculator's folder is named by the calculator, not the folder.
QMessageBox::StandardButton askFile(const QString &existing, const QString &source, const QString &sourceLabel)
{
    QMessageBox box(QMessageBox::Question, trSid("Replace", 2505),
                    trSid("Replace:%1with:%2", 2507)
                        .arg(describe(existing, "<p><b>%1</p><p>%2: %3<br>%4: %5<p><p>"),
                             describe(source, "<p><b>%1</p><p>%2: %3<br>%4: %5", sourceLabel)),
                    QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll |
                        QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText(trSid("Yes", 2528));
    box.button(QMessageBox::YesToAll)->setText(trSid("Yes To All", 2509));
    box.button(QMessageBox::No)->setText(trSid("No", 2529));
    box.button(QMessageBox::NoToAll)->setText(trSid("No To All", 2510));
    box.button(QMessageBox::Cancel)->setText(trSid("Cancel", 5));
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

QString CLindekApp::sizeText(qint64 bytes) { return ::sizeText(bytes); }

ProgressBox *CLindekApp::progressBox() const { return m_progressBox.data(); }

bool CLindekApp::copyJobRunning() const { return m_copyPool && m_copyPool->activeThreadCount() > 0; }

void CLindekApp::LaunchCopyMove(const QMimeData *data, const QString &targetFolder, const QStringList &movedPaths)
{
    if (!data)
        return;
    QList<QUrl> urls;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            urls << url;
    if (urls.isEmpty())
        return;
    // One job and one progress box at a time.
    if (m_progressBox || copyJobRunning()) {
        showStatusMessage(QStringLiteral("A copy or move is still running: the drop was refused"), 0);
        return;
    }
    const QString target = CopyJob::absolutePath(targetFolder);
    const QString sourceFolder = CopyJob::absolutePath(QFileInfo(urls.constFirst().toLocalFile()).absolutePath());
    QStringList check;
    QStringList replaced;
    if (target != sourceFolder) {
        for (const QUrl &url : urls) {
            const QFileInfo source(url.toLocalFile());
            const QString existing = target + QLatin1Char('/') + source.fileName();
            if (source.isDir() && !source.isSymLink() && CopyJob::entryExists(existing)) {
                switch (askFolder(existing)) {
                case QMessageBox::Yes: collectMergeFiles(source.filePath(), source.fileName(), check); break;
                case QMessageBox::No: replaced << existing; break;
                default: return;
                }
            } else {
                check << source.fileName();
            }
        }
        QMessageBox::StandardButton last = QMessageBox::NoButton;
        for (const QString &name : check) {
            const QString existing = target + QLatin1Char('/') + name;
            if (!CopyJob::entryExists(existing) || QFileInfo(existing).isDir())
                continue;
            const QMessageBox::StandardButton answer =
                last == QMessageBox::YesToAll || last == QMessageBox::NoToAll
                    ? last
                    : askFile(existing, sourceFolder + QLatin1Char('/') + name,
                              CalculatorFileLabel(*m_contentModel, sourceFolder + QLatin1Char('/') + name));
            last = answer;
            if (answer == QMessageBox::Cancel || answer == QMessageBox::Escape || answer == QMessageBox::NoButton)
                return;
            // Moved aside by the job and deleted once the new copy is whole.
            if (answer == QMessageBox::Yes || answer == QMessageBox::YesToAll)
                replaced << existing;
        }
    }
    // What an earlier action said is not this drop's word.
    statusBar()->clearMessage();
    m_copyTarget = QDir::toNativeSeparators(target);
    m_copyMoves = !movedPaths.isEmpty();
    m_copyNames.clear();
    for (const QUrl &url : urls)
        m_copyNames << QFileInfo(url.toLocalFile()).fileName();
    m_progressBox = new ProgressBox(movedPaths.isEmpty() ? QStringLiteral("Copying...") : QStringLiteral("Moving..."));
    connect(this, &CLindekApp::FileCopyUpdate, m_progressBox, &ProgressBox::update);
    if (!m_copyPool)
        m_copyPool = new QThreadPool(this);
    const TCopyRequest request{urls, targetFolder, movedPaths, replaced};
    m_copyPool->start([this, request, stop = m_progressBox->stopRequest()] {
        CopyJob job(stop, [this](qint64 done, qint64 total, const QString &label) { emit FileCopyUpdate(done, total, label); });
        const int code = job.run(request);
        emit FileCopyFinished(code, job.errors());
    });
}

void CLindekApp::FileProgressFinishedSlot(int, const QStringList &errors)
{
    const bool stopped = m_progressBox && m_progressBox->stopRequest()->load();
    if (m_progressBox) {
        m_progressBox->close();
        delete m_progressBox.data();
    }
    // The job's last word: done, stopped or failed, and where.
    const QString what = m_copyMoves ? QStringLiteral("Move") : QStringLiteral("Copy");
    const QString names = someCopiedNames(m_copyNames);
    if (!errors.isEmpty())
        showStatusMessage(
            QStringLiteral("%1 to %2 failed (%3 errors): %4").arg(what, m_copyTarget, QString::number(errors.size()), names),
            0);
    else if (stopped)
        showStatusMessage(QStringLiteral("%1 to %2 cancelled; a file not copied whole was taken back: %3")
                              .arg(what, m_copyTarget, names),
                          0);
    else
        showStatusMessage((m_copyMoves ? QStringLiteral("Moved to %1: %2") : QStringLiteral("Copied to %1: %2"))
                              .arg(m_copyTarget, names),
                          0);
    if (errors.isEmpty())
        return;
    QStringList shown = errors.mid(0, kErrorsShown);
    if (errors.size() > kErrorsShown)
        shown << QStringLiteral("... (%1 more)").arg(errors.size() - kErrorsShown);
    QMessageBox box(QMessageBox::Warning, trSid("Vexa Linkdesk", 2035),
                    trSid("Error:", 652) + QLatin1Char('\n') + shown.join(QLatin1Char('\n')), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void CLindekApp::stopCopyJob()
{
    if (m_progressBox)
        m_progressBox->done(QDialog::Accepted);
    if (m_copyPool)
        m_copyPool->waitForDone();
    delete m_progressBox.data();
}

void CLindekApp::sendFilesToCalculators(const QList<QUrl> &urls, const QList<std::string> &deviceIds)
{
    m_contentModel->sendFilesToCalculators(urls, deviceIds);
}

void CLindekApp::LaunchSendDragData(const QMimeData *data, QList<std::string> deviceIds)
{
    // Checked first: what a calculator cannot take is said, and what would
    // replace its content goes only when the user agrees.
    if (data)
        SendDroppedFiles(*m_contentModel, data->urls(), deviceIds, this);
}
