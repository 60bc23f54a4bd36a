// The browser's file operations: New folder, New note, program, exam
// configuration and poll, Rename and Delete. New content is made by the local
// calculator, which writes its file into the chosen folder and opens the
// editor; renaming a content file renames its local item too; deleted
// entries go to the desktop's trash after one confirmation, and the editors
// of deleted files close.
#include "source/desktop/browser/content_browser.h"

#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/content/item_operations.h"
#include "source/desktop/dialogs/name_box.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QMessageBox>

namespace {

struct TNewRow {
    int kind;
    const char *english;
    int textId;
    const char *suffix;
    TTreeGroup group;
};

constexpr TNewRow kNewKinds[] = {
    {KindNote, "new note", 2080, ".vexanote", GroupNotes},
    {KindProgram, "new program", 2081, ".vexaprgm", GroupPrograms},
    {KindExamMode, "new exam mode", 2082, ".vexaexammode", GroupExamModes},
    {KindPoll, "new poll", 2084, ".vexapoll", GroupPoll},
};

const TNewRow *newRow(int kind)
{
    for (const TNewRow &row : kNewKinds)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// The renamed content files, by suffix.
struct TRenameRow {
    const char *suffix;
    int kind;
    TTreeGroup group;
};

constexpr TRenameRow kRenameKinds[] = {
    {"vexanote", KindNote, GroupNotes},
    {"vexaprgm", KindProgram, GroupPrograms},
    {"vexapoll", KindPoll, GroupPoll},
    {"vexaexammode", KindExamMode, GroupExamModes},
};

// Free names of a New folder: the name, then " 2" to " 9" appended.
constexpr int kFolderTries = 9;
// A New file's number stops somewhere all the same.
constexpr int kFileTries = 100000;

void showInvalidName()
{
    QMessageBox box(QMessageBox::Critical, QString(), trSid("Invalid Name", 2854), QMessageBox::Ok,
                    g_mainWindow);
    box.exec();
}

QString cleanPath(const QString &path) { return QDir::cleanPath(path); }

bool isInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

bool CFileBrowserView::askName(const QString &initial, QString *name)
{
    if (m_askName)
        return m_askName(initial, name);
    NameRenameBox box(initial, g_mainWindow);
    if (box.exec() != QDialog::Accepted)
        return false;
    *name = box.text();
    return true;
}

QString CFileBrowserView::newTargetFolder()
{
    QFileInfo entry = m_contextEntry;
    // The New button, no menu being open: the entry the user selected. A
    // current row that nobody selected (the view makes its first row
    // current by itself) places nothing.
    const QModelIndex current = currentIndex();
    if (entry.filePath().isEmpty() && !m_menuOpen && current.isValid() && selectionModel() &&
        selectionModel()->isSelected(current))
        entry = entryAt(current);
    if (entry.filePath().isEmpty())
        entry = QFileInfo(m_contentFolder);
    // A file stands for the folder that shows it; a folder gone since for
    // the one that held it.
    const QString path = cleanPath(entry.absoluteFilePath());
    const QString folder = QFileInfo(path).isDir() ? path : cleanPath(QFileInfo(path).absolutePath());
    return isInside(folder, m_contentFolder) && QFileInfo(folder).isDir() ? folder : m_contentFolder;
}

void CFileBrowserView::onFileBrowserNewFolder()
{
    const QString target = newTargetFolder();
    QString name;
    if (!askName(trSid("New Folder", 2852), &name))
        return;
    if (!isPlainName(name)) {
        showInvalidName();
        return;
    }
    const QDir folder(target);
    if (folder.mkdir(name))
        return;
    for (int n = 2; n <= kFolderTries; ++n)
        if (folder.mkdir(name + QStringLiteral(" %1").arg(n)))
            break;
    m_contextEntry = QFileInfo();
}

void CFileBrowserView::onFileBrowserNewNote() { newContentFile(KindNote); }

void CFileBrowserView::onFileBrowserNewProgram() { newContentFile(KindProgram); }

void CFileBrowserView::onFileBrowserNewExamMode() { newContentFile(KindExamMode); }

void CFileBrowserView::onFileBrowserNewPoll() { newContentFile(KindPoll); }

void CFileBrowserView::newContentFile(int kind)
{
    const TNewRow *row = newRow(kind);
    CCalcTreeModelItem *root = m_localModel ? m_localModel->findCalculator(LocalCalculatorId) : nullptr;
    if (!row || !root)
        return;
    // An exam configuration goes where they are kept, unless a folder's own
    // menu made it.
    const bool placed = m_contextEntry.isDir();
    QString target = newTargetFolder();
    if (kind == KindExamMode && !placed && !m_examModesFolder.isEmpty() && QDir().mkpath(m_examModesFolder))
        target = m_examModesFolder;
    QString typed;
    if (!askName(trSid(row->english, row->textId), &typed))
        return;
    // The content, and its file, are named by the part before the first
    // dot: that is the name that must be free in the folder.
    const QString stem = typed.section(QLatin1Char('.'), 0, 0);
    if (!isPlainName(typed) || !isPlainName(stem)) {
        showInvalidName();
        return;
    }
    const QString suffix = QString::fromLatin1(row->suffix);
    QString name = stem;
    for (int n = 2; QFile::exists(target + QLatin1Char('/') + name + suffix) && n <= kFileTries; ++n)
        name = stem + QStringLiteral(" %1").arg(n);
    const QString path = target + QLatin1Char('/') + name + suffix;
    m_contextEntry = QFileInfo();
    if (QFile::exists(path))
        return;

    CCalcTreeModelItem *group = root->group(row->group);
    if (!group)
        return;
    // Content of that name loaded earlier from another file, with no editor
    // open, gives way; an open editor keeps it, and the model says so.
    if (CCalcTreeModelItem *known = CCalcTreeModel::findChildByName(group, name))
        if (!(known->windowOpen && known->window))
            m_localModel->deleteItem(known, false);
    CCalcTreeModelItem *item = group->addContentChild(name, target);
    if (!item)
        return;
    item->setData(path, SourceFileRole);
    bool made = false;
    switch (kind) {
    case KindNote: made = m_localModel->renameNote(item, name, QString()); break;
    case KindProgram: made = m_localModel->renameProgram(item, name, QString()); break;
    case KindPoll: made = newPollFile(item, target, name); break;
    default: made = m_localModel->renameExamMode(item, name, QString()); break;
    }
    if (!made)
        group->removeRow(item->row());
}

void CFileBrowserView::onFileBrowserRename()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    const QFileInfo entry = entryAt(index);
    QString name;
    if (!askName(entry.baseName(), &name))
        return;
    if (!isPlainName(name)) {
        showInvalidName();
        return;
    }
    if (entry.isDir()) {
        const QString oldPath = cleanPath(entry.absoluteFilePath());
        const QString newPath = cleanPath(entry.absolutePath() + QLatin1Char('/') + name);
        // An existing entry is never replaced.
        if (QFileInfo::exists(newPath) || QFileInfo(newPath).isSymLink() || !QDir().rename(oldPath, newPath))
            return;
        followRenamedFolder(oldPath, newPath);
        return;
    }
    for (const TRenameRow &row : kRenameKinds)
        if (entry.suffix() == QLatin1String(row.suffix)) {
            renameContentFile(row.kind, entry, name);
            return;
        }
}

bool CFileBrowserView::renameContentFile(int kind, const QFileInfo &file, const QString &newName)
{
    const TRenameRow *row = nullptr;
    for (const TRenameRow &each : kRenameKinds)
        if (each.kind == kind)
            row = &each;
    CCalcTreeModelItem *root = m_localModel ? m_localModel->findCalculator(LocalCalculatorId) : nullptr;
    if (!row || !root)
        return false;
    // A content name ends at its first dot: a name with one would give the
    // file a content of another name.
    if (!isPlainName(newName) || newName.contains(QLatin1Char('.'))) {
        showInvalidName();
        return false;
    }
    const QString oldPath = cleanPath(file.absoluteFilePath());
    const QString folder = cleanPath(file.absolutePath());
    const QString oldName = file.baseName();
    const QString newPath = folder + QLatin1Char('/') + newName + QLatin1Char('.') + QLatin1String(row->suffix);

    // The local item of this very file, if any.
    CCalcTreeModelItem *item = CCalcTreeModel::findChildByName(root->group(row->group), oldName);
    if (item && sourceFileOf(item) != oldPath)
        item = nullptr;
    bool opened = false;
    if (!item && kind == KindExamMode) {
        // The configuration's name is inside the file: it is renamed there.
        CCalcTreeModelItem *calculator = nullptr;
        item = loadIntoLocalCalculator(file, &calculator);
        if (!item)
            return false;
        opened = !item->windowOpen;
        m_localModel->openItem(calculator, item);
        opened = opened && item->windowOpen;
    }

    // The new name must be free and usable for the file system.
    if (QFileInfo::exists(newPath) || QFileInfo(newPath).isSymLink() || !QFile::copy(oldPath, newPath)) {
        if (opened)
            item->closeWindow();
        showInvalidName();
        return false;
    }
    QFile::remove(newPath);

    bool renamed = true;
    if (item) {
        switch (kind) {
        case KindNote: renamed = m_localModel->renameNote(item, newName, oldName); break;
        case KindProgram: renamed = m_localModel->renameProgram(item, newName, oldName); break;
        case KindPoll: renamed = m_localModel->renamePollFile(item, newName, oldName); break;
        default: renamed = m_localModel->renameExamMode(item, newName, oldName); break;
        }
        if (renamed) {
            item->originFolder = folder;
            item->setData(newPath, SourceFileRole);
        }
        if (opened)
            item->closeWindow();
    }
    if (!renamed)
        return false;
    // What the rename wrote into the folder already stays.
    if (QFile::exists(newPath))
        QFile::remove(oldPath);
    else
        QFile::rename(oldPath, newPath);
    return true;
}

void CFileBrowserView::followRenamedFolder(const QString &oldPath, const QString &newPath)
{
    for (CCalcTreeModelItem *item : localItems()) {
        const QString source = sourceFileOf(item);
        if (!isInside(source, oldPath))
            continue;
        item->setData(newPath + source.mid(oldPath.size()), SourceFileRole);
        if (isInside(cleanPath(item->originFolder), oldPath))
            item->originFolder = newPath + cleanPath(item->originFolder).mid(oldPath.size());
    }
}

void CFileBrowserView::onFileBrowserDelete()
{
    QList<QFileInfo> entries;
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows(0) : QModelIndexList();
    for (const QModelIndex &index : rows)
        entries << entryAt(index);
    if (!entries.isEmpty())
        deleteFiles(entries);
}

void CFileBrowserView::deleteFiles(const QList<QFileInfo> &entries)
{
    if (!askItemConfirmation(trSid("Are you sure you want to delete this item?", 1680)))
        return;
    QList<QFileInfo> gone;
    QStringList goneNames;
    QStringList keptNames;
    for (const QFileInfo &entry : entries) {
        const bool moved = moveToRecycleBin({entry}) == 0;
        if (moved)
            gone << entry;
        (moved ? goneNames : keptNames) << readableName(entry.fileName());
    }
    // Both halves are told: what went to the trash, and what stayed.
    QStringList told;
    if (!goneNames.isEmpty())
        told << QStringLiteral("Moved to the trash: %1").arg(goneNames.join(QStringLiteral(", ")));
    if (!keptNames.isEmpty())
        told << QStringLiteral("Not deleted, it could not be moved to the trash: %1")
                    .arg(keptNames.join(QStringLiteral(", ")));
    emit statusMessage(told.join(QStringLiteral("; ")), 0);
    // The editors of deleted files close without a question; the items stay.
    for (CCalcTreeModelItem *item : localItems()) {
        if (!item->windowOpen)
            continue;
        const QString source = sourceFileOf(item);
        for (const QFileInfo &entry : gone)
            if (!source.isEmpty() && isInside(source, cleanPath(entry.absoluteFilePath()))) {
                item->closeWindow();
                break;
            }
    }
}

int moveToRecycleBin(const QList<QFileInfo> &entries)
{
    int failed = 0;
    for (const QFileInfo &entry : entries) {
        QString trashed;
        failed += !QFile::moveToTrash(entry.absoluteFilePath(), &trashed);
    }
    return failed;
}
