// The browser's file operations: New folder, New note, program, exam
// configuration and poll, Rename and Delete. New content is made by the local
// calculator, which writes its file into the chosen folder and opens the
// editor; renaming a content file renames its local item too; deleted
// entries go to the desktop's trash after one confirmation, and the editors
// of deleted files close.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/browser/name_verdicts.h"
#include "source/desktop/browser/trash.h"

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

bool CFileBrowserView::askName(const QString &initial, QString *name, const NameRenameBox::TNameCheck &check)
{
    if (m_askName)
        return m_askName(initial, name);
    NameRenameBox box(initial, g_mainWindow);
    box.setNameCheck(check);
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
    QString typed;
    if (!askName(trSid("New Folder", 2852), &typed,
                 [target](const QString &name) { return newFolderVerdict(name, target); }))
        return;
    // The name the box said it would use: the typed one, or the first free
    // one numbered after it.
    if (!isPlainName(typed)) {
        showInvalidName();
        return;
    }
    // All nine taken: nothing is made, as the box said.
    QString name;
    if (newFolderVerdict(typed, target, &name).refusal.isEmpty() && QDir(target).mkdir(name) && name == typed)
        return;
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
    const QString suffix = QString::fromLatin1(row->suffix);
    const bool program = kind == KindProgram;
    QString typed;
    if (!askName(trSid(row->english, row->textId), &typed, [target, suffix, program](const QString &name) {
            return newFileVerdict(name, target, suffix, program);
        }))
        return;
    // The content, and its file, are named as typed, numbered when the
    // folder has that name already, as the box said; a name with a dot
    // would be cut at it, and is refused.
    QString name;
    if (!newFileVerdict(typed, target, suffix, program, &name).refusal.isEmpty()) {
        showInvalidName();
        return;
    }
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
    if (!made) {
        group->removeRow(item->row());
        return;
    }
    emit statusMessage(QStringLiteral("%1 made in %2").arg(name + suffix, QDir::toNativeSeparators(target)), 0);
}

void CFileBrowserView::onFileBrowserRename()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    const QFileInfo entry = entryAt(index);
    // A content file's name holds no dot; other entries keep theirs.
    QString suffix;
    for (const TRenameRow &row : kRenameKinds)
        if (!entry.isDir() && entry.suffix() == QLatin1String(row.suffix))
            suffix = QLatin1Char('.') + QLatin1String(row.suffix);
    const QString folder = cleanPath(entry.absolutePath());
    QString name;
    if (!askName(entry.baseName(), &name,
                 [folder, suffix](const QString &typed) { return renameVerdict(typed, folder, suffix); }))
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
    QStringList shown;
    for (const QFileInfo &entry : entries)
        shown << readableName(entry.fileName());
    if (!askItemConfirmation(trSid("Are you sure you want to delete this item?", 1680),
                             shown.join(QStringLiteral(", "))))
        return;
    QList<QFileInfo> gone;
    QStringList trashedNames;
    QList<QFileInfo> untrashable;
    QStringList untrashableLines;
    QStringList failedNames;
    for (const QFileInfo &entry : entries) {
        QString reason;
        if (!entry.exists() && !entry.isSymLink()) {
            failedNames << readableName(entry.fileName());
        } else if (!trashCanTake(entry, &reason)) {
            untrashable << entry;
            untrashableLines << QStringLiteral("%1: %2").arg(readableName(entry.fileName()), reason);
        } else if (moveEntryToTrash(entry)) {
            gone << entry;
            trashedNames << readableName(entry.fileName());
        } else {
            failedNames << readableName(entry.fileName());
        }
    }
    // What the trash cannot take is deleted for good only when the user
    // says so; nothing is put anywhere else.
    QStringList deletedNames;
    QStringList keptNames;
    if (!untrashable.isEmpty()) {
        QMessageBox box(QMessageBox::Question, QString(),
                        QStringLiteral("The trash cannot take:\n%1\n\nDelete for good? It cannot be brought back.")
                            .arg(untrashableLines.join(QLatin1Char('\n'))),
                        QMessageBox::Yes | QMessageBox::No, g_mainWindow);
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::No);
        const bool forGood = box.exec() == QMessageBox::Yes;
        for (const QFileInfo &entry : untrashable) {
            const bool deleted = forGood && deleteEntryForGood(entry);
            if (deleted)
                gone << entry;
            (deleted ? deletedNames : keptNames) << readableName(entry.fileName());
        }
    }
    // Every part is told: what went to the trash, what is gone for good,
    // and what stayed.
    QStringList told;
    if (!trashedNames.isEmpty())
        told << QStringLiteral("Moved to the trash: %1").arg(trashedNames.join(QStringLiteral(", ")));
    if (!deletedNames.isEmpty())
        told << QStringLiteral("Deleted for good: %1").arg(deletedNames.join(QStringLiteral(", ")));
    if (!keptNames.isEmpty())
        told << QStringLiteral("Not deleted: %1").arg(keptNames.join(QStringLiteral(", ")));
    if (!failedNames.isEmpty())
        told << QStringLiteral("Not deleted, it could not be moved to the trash: %1")
                    .arg(failedNames.join(QStringLiteral(", ")));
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
    for (const QFileInfo &entry : entries)
        failed += !moveEntryToTrash(entry);
    return failed;
}
