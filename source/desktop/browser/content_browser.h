// The content file browser below the content tree: a tree of the user's
// Content folder with Name and Size columns, its context menu, opening and
// sending content files, New, Rename and Delete (file_actions.cpp), and
// drops of files into its folders.
//
// The browser never reads a content file itself: it loads the file into the
// local calculator "ZoDave" through the file conversions and works on the
// local item. A local item remembers the one file it was loaded from (folder
// and whole file name), so a file of the same content name in another
// folder, or with a longer name, never reuses it.
#pragma once

#include "source/desktop/browser/zip_unpack_job.h"
#include "source/desktop/dialogs/name_box.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <memory>

class CCalcTreeModel;
class CCalcTreeModelItem;
class CClassSender;
class CFileBrowserView;
class QAction;
class QMenu;
class QMimeData;

// The Content folder's files; drops emit DragDrop for the main window's copy
// or move job and change nothing themselves.
class MyFileSystemModel : public QFileSystemModel {
    Q_OBJECT
public:
    using QFileSystemModel::QFileSystemModel;

    QStringList mimeTypes() const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A file's size as it is on disk now: the model reads a file once, and
    // one still being written then would keep the size it had.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    // movedPaths empty: a copy; otherwise a move of those paths.
    void DragDrop(const QMimeData *data, QString targetFolder, QStringList movedPaths);
};

// The Delete key on the browser deletes its selection.
class FileBrowserKeyHandler : public QObject {
    Q_OBJECT
public:
    explicit FileBrowserKeyHandler(CFileBrowserView *view) : m_view(view) {}
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    CFileBrowserView *m_view;
};

class CFileBrowserView : public QTreeView {
    Q_OBJECT
public:
    // The item data role of a local item that holds the path of the file it
    // was loaded from or written to.
    static constexpr int SourceFileRole = Qt::UserRole + 7;

    explicit CFileBrowserView(QWidget *parent = nullptr);
    ~CFileBrowserView() override;

    // Roots the browser at the Content folder.
    void setContentFolder(const QString &path);
    QString contentFolder() const { return m_contentFolder; }
    // The Exam Modes folder of the Content folder, where New puts an exam
    // configuration that no folder's menu placed.
    void setExamModesFolder(const QString &path) { m_examModesFolder = QDir::cleanPath(path); }
    // The Temp folder, where zip archives are unpacked for sending.
    void setTempFolder(const QString &path) { m_tempFolder = path; }
    void setLocalModel(CCalcTreeModel *model) { m_localModel = model; }
    void setClassSender(CClassSender *sender) { m_classSender = sender; }
    MyFileSystemModel *fileModel() const { return m_model; }

    // How a name is asked for: the initial text in, the typed name out;
    // false when the user cancels. The name box by default.
    using TNameAsker = std::function<bool(const QString &initial, QString *name)>;
    void setNameAsker(TNameAsker asker) { m_askName = std::move(asker); }

    // How a zip archive is unpacked for Send to class, on a worker thread
    // while the window goes on; the files are sent once it is done. The
    // archive alone with the default limits by default.
    using TZipUnpacker = CZipUnpackJob::TUnpacker;
    void setZipUnpacker(TZipUnpacker unpacker) { m_unpackZip = std::move(unpacker); }
    // An archive of Send to class is being unpacked or its files sent.
    bool zipSendRunning() const { return m_zipJob != nullptr; }
    // The archive being unpacked stops and nothing of it is sent; the
    // main window calls it as it closes.
    void stopZipSend();

    static bool isOpenableFile(const QFileInfo &file);
    static bool isSendableFile(const QFileInfo &file);
    static bool isExamModeFile(const QFileInfo &file);
    // One path component that names no other folder: not empty, no "/" or
    // "\", no "..", no control character, not ".".
    static bool isPlainName(const QString &name);

    // Loads the file into the local calculator; the local item, or null when
    // the file gives none (other suffixes, a failed conversion, an open
    // editor of another file of that name that keeps its changes). A list
    // file gives the List group and its list number.
    CCalcTreeModelItem *loadIntoLocalCalculator(const QFileInfo &file, CCalcTreeModelItem **calculator,
                                                int *listNumber = nullptr);
    // The file a local item belongs to; empty when it has none.
    static QString sourceFileOf(const CCalcTreeModelItem *item);
    // The entry of an index of the view, its path without "//" or "/.".
    QFileInfo entryAt(const QModelIndex &index) const;

    // The context menu for an index of the view (invalid: empty space);
    // sets the context entry. The caller owns the menu.
    QMenu *makeContextMenu(const QModelIndex &index);
    QFileInfo contextEntry() const { return m_contextEntry; }
    void setContextEntry(const QFileInfo &entry) { m_contextEntry = entry; }

    bool renameContentFile(int kind, const QFileInfo &file, const QString &newName);
    void deleteFiles(const QList<QFileInfo> &entries);

    void retranslate();

    QAction *openAction() const { return m_openAct; }
    QAction *deleteAction() const { return m_deleteAct; }
    QAction *renameAction() const { return m_renameAct; }
    QAction *sendAction() const { return m_sendAct; }
    QAction *startAction() const { return m_startAct; }
    QAction *stopAction() const { return m_stopAct; }
    QAction *newFolderAction() const { return m_newFolderAct; }
    QAction *newExamModeAction() const { return m_newExamModeAct; }
    QAction *newNoteAction() const { return m_newNoteAct; }
    QAction *newProgramAction() const { return m_newProgramAct; }
    QAction *newPollAction() const { return m_newPollAct; }

public slots:
    void dir_loaded(const QString &folder);
    void onContextMenuFileViewBrowser(const QPoint &point);
    void onFileBrowserDelete();
    void onFileBrowserRename();
    void onFileBrowserOpen();
    void onFileBrowserSendClass();
    void onFileBrowserStop();
    void onFileBrowserStart();
    void onFileBrowserNewFolder();
    void onFileBrowserNewNote();
    void onFileBrowserNewProgram();
    void onFileBrowserNewExamMode();
    void onFileBrowserNewPoll();
    void onDblClickedFileBrowserView(const QModelIndex &index);

signals:
    // Start (true) or stop exam mode with a configuration loaded into the
    // local calculator; whoever runs exam mode takes it from here.
    void examModeRequested(CCalcTreeModelItem *configuration, bool start);
    void statusMessage(const QString &text, int timeoutMs);

private:
    CCalcTreeModelItem *loadFile(const QFileInfo &file, CCalcTreeModelItem **calculator, int *listNumber,
                                 bool keepFolder);
    void createActions();
    void connectActions();
    // The name box, which says what the check finds as the name is typed.
    bool askName(const QString &initial, QString *name, const NameRenameBox::TNameCheck &check);
    QString newTargetFolder();
    void newContentFile(int kind);
    // A new poll item named and opened; its file written with the defaults
    // when its editor has not written it (poll_sender.cpp).
    bool newPollFile(CCalcTreeModelItem *item, const QString &folder, const QString &name);
    // keepFolder false: an unpacked file whose folder goes away.
    void sendFileToClass(const QFileInfo &file, bool keepFolder);
    // The end of the archive's unpacking: its files to the class, or why
    // it was refused to the status bar.
    void sendUnpackedZip();
    void startOrStop(bool start);
    // The local items below the local calculator's content groups.
    QList<CCalcTreeModelItem *> localItems() const;
    // After a folder was renamed: the local items of files in it follow.
    void followRenamedFolder(const QString &oldPath, const QString &newPath);

    QFileInfo m_contextEntry;
    // A context menu is open: its New makes in its entry, or the Content
    // folder for empty space.
    bool m_menuOpen = false;
    MyFileSystemModel *m_model = nullptr;
    FileBrowserKeyHandler *m_keyHandler = nullptr;
    QAction *m_openAct = nullptr, *m_deleteAct = nullptr, *m_renameAct = nullptr, *m_sendAct = nullptr,
            *m_startAct = nullptr, *m_stopAct = nullptr, *m_newFolderAct = nullptr, *m_newExamModeAct = nullptr,
            *m_newNoteAct = nullptr, *m_newProgramAct = nullptr;
    QString m_contentFolder;
    QString m_examModesFolder;
    QString m_tempFolder;
    CCalcTreeModel *m_localModel = nullptr;
    CClassSender *m_classSender = nullptr;
    QAction *m_newPollAct = nullptr;
    TNameAsker m_askName;
    TZipUnpacker m_unpackZip;
    std::unique_ptr<CZipUnpackJob> m_zipJob;
    // Its files are being sent: the job stays until the last one went.
    bool m_zipSending = false;
};

// Moves the entries to the desktop's trash, one at a time; the number that
// could not be moved (0: all went).
int moveToRecycleBin(const QList<QFileInfo> &entries);
