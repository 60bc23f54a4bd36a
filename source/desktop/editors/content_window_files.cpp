// A content window's files on disk: the window remembers what they held
// when it read or wrote them, says so when someone else changes them, and
// asks before a save replaces what it did not read.
#include "source/desktop/editors/content_window.h"

#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMessageBox>

namespace {

QString shownPaths(const QStringList &paths)
{
    QStringList shown;
    for (const QString &path : paths)
        shown << QDir::toNativeSeparators(path);
    return shown.join(QStringLiteral(", "));
}

} // namespace

QStringList CCalcWindow::watchedFiles() const
{
    if (!m_content)
        return {};
    QStringList files = m_content->originFiles();
    const CCalcTreeModel *model = contentModel();
    const QString extension = CCalcTreeModelItem::fileExtension(m_content->kind);
    const QString name = m_content->firmwareName();
    // The local calculator's own folder holds only what its windows write.
    if (!m_local && m_calculator && model && !extension.isEmpty() && !name.isEmpty() &&
        safeFolderComponent(name) == name) {
        const QString folder = calculatorFolder(model->folders(), m_calculator->folderName());
        if (!folder.isEmpty())
            files << QDir::cleanPath(folder + QLatin1Char('/') + name + extension);
    }
    files.removeDuplicates();
    return files;
}

QStringList CCalcWindow::changedFiles() const
{
    QStringList changed;
    if (!m_content)
        return changed;
    for (const QString &path : watchedFiles()) {
        const QByteArray now = fileStamp(path);
        const auto known = m_content->fileStamps.constFind(path);
        // A file the window never knew (its content renamed meanwhile) is
        // taken as it is.
        if (known == m_content->fileStamps.cend())
            m_content->fileStamps.insert(path, now);
        // A file removed meanwhile holds nothing a save could replace.
        else if (known.value() != now && !now.isEmpty())
            changed << path;
    }
    return changed;
}

QLabel *CCalcWindow::makeFileNotice(QWidget *parent)
{
    m_fileNotice = new QLabel(parent);
    m_fileNotice->setTextFormat(Qt::PlainText);
    m_fileNotice->setWordWrap(true);
    m_fileNotice->setObjectName(QStringLiteral("fileNotice"));
    m_fileNotice->hide();
    return m_fileNotice;
}

void CCalcWindow::watchFiles()
{
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &CCalcWindow::checkFiles);
        // A file replaced by a rename, made or removed shows in its folder.
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &CCalcWindow::checkFiles);
    }
    takeFiles();
}

void CCalcWindow::stopWatching()
{
    delete m_watcher;
    m_watcher = nullptr;
}

void CCalcWindow::takeFiles()
{
    if (!m_content)
        return;
    for (const QString &path : watchedFiles())
        m_content->fileStamps.insert(path, fileStamp(path));
    checkFiles();
}

void CCalcWindow::checkFiles()
{
    if (!m_watcher)
        return;
    const QStringList files = watchedFiles();
    // A file replaced through a rename is no longer watched: it is again.
    for (const QString &path : files) {
        const QString folder = QFileInfo(path).absolutePath();
        for (const QString &watched : {path, folder})
            if (QFileInfo::exists(watched) && !m_watcher->files().contains(watched) &&
                !m_watcher->directories().contains(watched))
                m_watcher->addPath(watched);
    }
    const QStringList changed = changedFiles();
    if (!m_fileNotice)
        return;
    if (!changed.isEmpty())
        m_fileNotice->setText(QStringLiteral("%1 was changed on disk after this window read it. Saving asks "
                                             "before replacing it.")
                                  .arg(shownPaths(changed)));
    m_fileNotice->setVisible(!changed.isEmpty());
}

bool CCalcWindow::mayReplaceChangedFiles()
{
    const QStringList changed = changedFiles();
    if (changed.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    QStringLiteral("%1 was changed on disk after this window read it. Replace it with what this "
                                   "window shows?")
                        .arg(shownPaths(changed)),
                    QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(trSid("Yes", 2528));
    box.button(QMessageBox::No)->setText(trSid("No", 2529));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    if (box.exec() == QMessageBox::Yes)
        return true;
    if (g_mainWindow && m_content) {
        QString name = m_content->text();
        if (name.endsWith(QLatin1String(BusyMarker)))
            name.chop(int(sizeof BusyMarker) - 1);
        g_mainWindow->showStatusMessage(
            QStringLiteral("%1 was not saved: %2 was changed on disk").arg(name, shownPaths(changed)), 0);
    }
    return false;
}
