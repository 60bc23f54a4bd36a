#include "source/desktop/browser/content_browser.h"

#include "source/desktop/browser/copy_job.h"
#include "source/desktop/browser/file_dialog_columns.h"
#include "source/desktop/browser/zip_extract.h"
#include "source/desktop/classroom/class_sender.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/content/tree_drops.h"
#include "source/desktop/shell/languages.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <iterator>

namespace {

using TConversion = bool (CCalcTreeModel::*)(const QFileInfo &, const std::string &, bool);

struct TSuffixRow {
    const char *suffix;
    int kind;
    TTreeGroup group;
    bool open;
    bool send;
    TConversion conversion;
};

// The content files the browser knows, by the text after the last dot.
constexpr TSuffixRow kSuffixes[] = {
    {"vexanote", KindNote, GroupNotes, true, true, &CCalcTreeModel::sendNoteFile},
    {"vexaprgm", KindProgram, GroupPrograms, true, true, &CCalcTreeModel::sendProgramFile},
    {"vexaapp", KindApp, GroupApps, true, true, &CCalcTreeModel::sendAppFile},
    {"vexamat", KindMatrix, GroupMatrices, true, true, &CCalcTreeModel::sendMatrixFile},
    {"vexalist", KindListGroup, GroupList, true, true, &CCalcTreeModel::sendListFile},
    {"vexaexammode", KindExamMode, GroupExamModes, true, true, &CCalcTreeModel::sendExamModeFile},
    {"vexapoll", KindPoll, GroupPoll, true, true, &CCalcTreeModel::addPollFile},
    {"vexaresult", KindResult, GroupResults, true, false, &CCalcTreeModel::addResultFile},
    {"zip", 0, GroupCount, false, true, nullptr},
};

const TSuffixRow *suffixRow(const QFileInfo &file)
{
    if (file.isDir())
        return nullptr;
    const QString suffix = file.suffix();
    for (const TSuffixRow &row : kSuffixes)
        if (suffix == QLatin1String(row.suffix))
            return &row;
    return nullptr;
}

constexpr int kSizeColumnWidth = 25;
// The Size column, and how often the sizes shown are read again.
constexpr int kBrowserSizeColumn = 1;
constexpr int kSizeRefreshMs = 2000;

QString absolutePath(const QFileInfo &file) { return QDir::cleanPath(file.absoluteFilePath()); }

} // namespace

// --- The file system model ---

QStringList MyFileSystemModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

Qt::DropActions MyFileSystemModel::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction; }

Qt::ItemFlags MyFileSystemModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QFileSystemModel::flags(index);
    if (!index.isValid())
        return result | Qt::ItemIsDropEnabled;
    result |= Qt::ItemIsDragEnabled;
    // A file's row takes no drop: over it the view shows the line between
    // rows, and the drop goes to the folder that holds the file.
    if (isDir(index))
        result |= Qt::ItemIsDropEnabled;
    else
        result &= ~Qt::ItemIsDropEnabled;
    return result;
}

QVariant MyFileSystemModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || index.column() != kBrowserSizeColumn || isDir(index))
        return QFileSystemModel::data(index, role);
    const QFileInfo now(filePath(index));
    if (!now.exists() || now.size() == size(index))
        return QFileSystemModel::data(index, role);
    return sizeText(now.size());
}

bool MyFileSystemModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int, int,
                                     const QModelIndex &parent)
{
    // Empty space below the rows is the folder the view shows; a file
    // stands for the folder that holds it.
    QString target = QDir::cleanPath(parent.isValid() ? filePath(parent) : rootPath());
    if (parent.isValid() && !isDir(parent))
        target = QDir::cleanPath(QFileInfo(target).absolutePath());
    if (!data || !QFileInfo(target).isDir())
        return false;
    QList<QUrl> urls;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            urls << url;
    if (urls.isEmpty())
        return false;
    const QString source = QDir::cleanPath(QFileInfo(urls.constFirst().toLocalFile()).absolutePath());
    if (action == Qt::MoveAction && source == target)
        return false;
    QStringList moved;
    if (action == Qt::MoveAction)
        for (const QUrl &url : urls)
            moved << url.toLocalFile();
    emit DragDrop(data, target, moved);
    // The job changes the folders; the model sees it on disk.
    return false;
}

// --- The Delete key ---

bool FileBrowserKeyHandler::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Delete)) {
        m_view->onFileBrowserDelete();
        return true;
    }
    return QObject::eventFilter(object, event);
}

// --- The view ---

CFileBrowserView::CFileBrowserView(QWidget *parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("fileBrowser"));
    setAnimated(true);
    setAlternatingRowColors(false);
    m_keyHandler = new FileBrowserKeyHandler(this);
    installEventFilter(m_keyHandler);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDefaultDropAction(Qt::MoveAction);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    createActions();
    connectActions();
    m_model = new MyFileSystemModel;
    m_model->setReadOnly(false);
    connect(m_model, &QFileSystemModel::directoryLoaded, this, &CFileBrowserView::dir_loaded);
    // The Size column keeps its width instead of filling the view.
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(kSizeColumnWidth);
    connect(this, &QWidget::customContextMenuRequested, this, &CFileBrowserView::onContextMenuFileViewBrowser);
    fitFileDialogSizeColumns();
    // Sizes are read again as the rows are drawn: a file that grows shows
    // its new size within the period, and the Size column widens to it
    // (the model tells of no change of a size, so its own fitting does
    // not run).
    auto *sizes = new QTimer(this);
    connect(sizes, &QTimer::timeout, this, [this] {
        if (!isVisible())
            return;
        if (model() && sizeHintForColumn(kBrowserSizeColumn) > columnWidth(kBrowserSizeColumn))
            resizeColumnToContents(kBrowserSizeColumn);
        viewport()->update();
    });
    sizes->start(kSizeRefreshMs);
}

CFileBrowserView::~CFileBrowserView()
{
    stopZipSend();
    setModel(nullptr);
    delete m_model;
    delete m_keyHandler;
}

void CFileBrowserView::setContentFolder(const QString &path)
{
    m_contentFolder = QDir::cleanPath(path);
    m_model->setRootPath(m_contentFolder);
    setModel(m_model);
    setRootIndex(m_model->index(m_contentFolder));
    // Names take the room the Size column leaves: a long one is cut short
    // rather than pushing the sizes out of the panel. Type and Date
    // Modified are never shown.
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The sizes are never cut, whatever files come later.
    header()->setSectionResizeMode(kBrowserSizeColumn, QHeaderView::ResizeToContents);
    hideColumn(2);
    hideColumn(3);
}

void CFileBrowserView::createActions()
{
    auto make = [this](const char *icon) {
        auto *action = new QAction(this);
        if (icon)
            action->setIcon(QIcon(QString::fromLatin1(icon)));
        return action;
    };
    m_openAct = make(nullptr);
    m_deleteAct = make(":/delete.ico");
    m_renameAct = make(":/Rename.ico");
    m_sendAct = make(":/send.ico");
    m_startAct = make(nullptr);
    m_stopAct = make(nullptr);
    m_newFolderAct = make(nullptr);
    m_newExamModeAct = make(":/E_32x32.png");
    m_newNoteAct = make(":/N_32x32.png");
    m_newProgramAct = make(":/P_32x32.png");
    m_newPollAct = make(":/poll.png");
}

void CFileBrowserView::connectActions()
{
    connect(this, &QAbstractItemView::doubleClicked, this, &CFileBrowserView::onDblClickedFileBrowserView);
    connect(m_openAct, &QAction::triggered, this, &CFileBrowserView::onFileBrowserOpen);
    connect(m_deleteAct, &QAction::triggered, this, &CFileBrowserView::onFileBrowserDelete);
    connect(m_renameAct, &QAction::triggered, this, &CFileBrowserView::onFileBrowserRename);
    connect(m_sendAct, &QAction::triggered, this, &CFileBrowserView::onFileBrowserSendClass);
    connect(m_startAct, &QAction::triggered, this, &CFileBrowserView::onFileBrowserStart);
    connect(m_stopAct, &QAction::triggered, this, &CFileBrowserView::onFileBrowserStop);
    connect(m_newFolderAct, &QAction::triggered, this, &CFileBrowserView::onFileBrowserNewFolder);
    connect(m_newExamModeAct, &QAction::triggered, this, &CFileBrowserView::onFileBrowserNewExamMode);
    connect(m_newNoteAct, &QAction::triggered, this, &CFileBrowserView::onFileBrowserNewNote);
    connect(m_newProgramAct, &QAction::triggered, this, &CFileBrowserView::onFileBrowserNewProgram);
    connect(m_newPollAct, &QAction::triggered, this, &CFileBrowserView::onFileBrowserNewPoll);
}

void CFileBrowserView::retranslate()
{
    m_openAct->setText(trSid("Open", 2047));
    m_deleteAct->setText(trSid("Delete", 502));
    m_renameAct->setText(trSid("Rename", 1429));
    m_sendAct->setText(trSid("Send", 124));
    m_startAct->setText(trSid("Start", 127));
    m_stopAct->setText(trSid("Stop", 1129));
    m_newFolderAct->setText(trSid("Folder", 2769));
    m_newExamModeAct->setText(trSid("Exam Mode", 69));
    m_newNoteAct->setText(trSid("Note", 2770));
    m_newProgramAct->setText(trSid("Program", 202));
    m_newPollAct->setText(trSid("Poll", 2009));
}

bool CFileBrowserView::isOpenableFile(const QFileInfo &file)
{
    const TSuffixRow *row = suffixRow(file);
    return row && row->open;
}

bool CFileBrowserView::isSendableFile(const QFileInfo &file)
{
    const TSuffixRow *row = suffixRow(file);
    return row && row->send;
}

bool CFileBrowserView::isExamModeFile(const QFileInfo &file)
{
    const TSuffixRow *row = suffixRow(file);
    return row && row->kind == KindExamMode;
}

bool CFileBrowserView::isPlainName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

void CFileBrowserView::dir_loaded(const QString &)
{
    hideColumn(2);
    hideColumn(3);
}

QFileInfo CFileBrowserView::entryAt(const QModelIndex &index) const
{
    return QFileInfo(QDir::cleanPath(m_model->filePath(index)));
}

QMenu *CFileBrowserView::makeContextMenu(const QModelIndex &index)
{
    auto *menu = new QMenu(this);
    auto addNewMenu = [this, menu] {
        QMenu *newMenu = menu->addMenu(trSid("New", 554));
        newMenu->addAction(m_newFolderAct);
        newMenu->addAction(m_newPollAct);
        newMenu->addAction(m_newNoteAct);
        newMenu->addAction(m_newProgramAct);
        newMenu->addAction(m_newExamModeAct);
    };
    if (!index.isValid()) {
        m_contextEntry = QFileInfo();
        addNewMenu();
        return menu;
    }
    m_contextEntry = entryAt(index);
    if (isOpenableFile(m_contextEntry))
        menu->addAction(m_openAct);
    menu->addAction(m_renameAct);
    if (m_contextEntry.isDir())
        addNewMenu();
    if (isExamModeFile(m_contextEntry)) {
        menu->addAction(m_startAct);
        menu->addAction(m_stopAct);
    }
    menu->addAction(m_deleteAct);
    if (isSendableFile(m_contextEntry))
        menu->addAction(m_sendAct);
    return menu;
}

void CFileBrowserView::onContextMenuFileViewBrowser(const QPoint &point)
{
    QMenu *menu = makeContextMenu(indexAt(point));
    m_menuOpen = true;
    menu->exec(QCursor::pos());
    m_menuOpen = false;
    delete menu;
    // What was chosen ran inside the menu: its entry goes with it, and the
    // New button then makes content where the user looks.
    m_contextEntry = QFileInfo();
}

QString CFileBrowserView::sourceFileOf(const CCalcTreeModelItem *item)
{
    if (!item)
        return QString();
    const QString recorded = item->data(SourceFileRole).toString();
    if (!recorded.isEmpty())
        return recorded;
    const QString extension = CCalcTreeModelItem::fileExtension(item->kind);
    if (item->originFolder.isEmpty() || extension.isEmpty())
        return QString();
    return QDir::cleanPath(item->originFolder + QLatin1Char('/') + item->firmwareName() + extension);
}

CCalcTreeModelItem *CFileBrowserView::loadIntoLocalCalculator(const QFileInfo &file, CCalcTreeModelItem **calculator,
                                                              int *listNumber)
{
    return loadFile(file, calculator, listNumber, true);
}

CCalcTreeModelItem *CFileBrowserView::loadFile(const QFileInfo &file, CCalcTreeModelItem **calculator,
                                               int *listNumber, bool keepFolder)
{
    CCalcTreeModelItem *root = m_localModel ? m_localModel->findCalculator(LocalCalculatorId) : nullptr;
    if (calculator)
        *calculator = root;
    const TSuffixRow *row = suffixRow(file);
    if (!root || !root->context || !row || !row->conversion)
        return nullptr;
    CCalcTreeModelItem *group = root->group(row->group);
    if (!group)
        return nullptr;
    const QString path = absolutePath(file);
    const QString name = file.completeBaseName();
    // A list file fills its list variable; the List group shows it.
    if (row->kind == KindListGroup) {
        if (!(m_localModel->*row->conversion)(file, LocalCalculatorId, true))
            return nullptr;
        if (listNumber)
            *listNumber = name.at(1).unicode() - u'0';
        return group;
    }
    CCalcTreeModelItem *known = CCalcTreeModel::findChildByName(group, name);
    if (known && known->windowOpen && known->window) {
        // Its editor may hold changes not saved yet: loading the same file
        // again would put the file's content under it.
        if (sourceFileOf(known) == path)
            return known;
        // The editor shows another file of this name: it goes first.
        auto *question = dynamic_cast<CUnsavedChangesQuestion *>(known->window.data());
        if (question && !question->askSaveChanges())
            return nullptr;
        known->closeWindow();
    }
    // The content of a.b.vexanote is the note a.b, its whole name before the
    // suffix; saving writes it back into a.b.vexanote, the file it came from
    // (never a.vexanote, a file of its own). An app's companion files go by the content's name, so only an
    // app file named exactly as its app is written back.
    keepFolder = keepFolder && (file.completeBaseName() == name || row->kind != KindApp);
    if (!(m_localModel->*row->conversion)(file, LocalCalculatorId, keepFolder))
        return nullptr;
    CCalcTreeModelItem *item = CCalcTreeModel::findChildByName(group, name);
    if (item) {
        item->setData(path, SourceFileRole);
        item->originFolder = keepFolder ? QDir::cleanPath(file.absolutePath()) : QString();
    }
    return item;
}

void CFileBrowserView::onFileBrowserOpen() { onDblClickedFileBrowserView(currentIndex()); }

void CFileBrowserView::onDblClickedFileBrowserView(const QModelIndex &index)
{
    if (!index.isValid() || !m_localModel)
        return;
    const QFileInfo file = entryAt(index);
    if (!isOpenableFile(file))
        return;
    CCalcTreeModelItem *calculator = nullptr;
    CCalcTreeModelItem *item = loadIntoLocalCalculator(file, &calculator);
    if (item) {
        m_localModel->openItem(calculator, item);
        return;
    }
    // A file no calculator takes (its name, its size) opens nothing: the
    // reason comes before the name, which may be longer than the line.
    const QString why = DroppedFileRefusal(file);
    if (!why.isEmpty())
        emit m_localModel->statusText(QStringLiteral("Not opened: %1 - %2").arg(why, readableName(file.fileName())));
}

void CFileBrowserView::startOrStop(bool start)
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    const QFileInfo file = entryAt(index);
    if (!isExamModeFile(file))
        return;
    CCalcTreeModelItem *calculator = nullptr;
    if (CCalcTreeModelItem *item = loadIntoLocalCalculator(file, &calculator))
        emit examModeRequested(item, start);
}

void CFileBrowserView::onFileBrowserStart() { startOrStop(true); }

void CFileBrowserView::onFileBrowserStop() { startOrStop(false); }

void CFileBrowserView::sendFileToClass(const QFileInfo &file, bool keepFolder)
{
    CCalcTreeModelItem *calculator = nullptr;
    int listNumber = -1;
    // Content of the file's name on a calculator of the class is replaced
    // only where the user agrees, as a drop asks.
    if (!m_classSender || !m_classSender->askReplacements(file))
        return;
    CCalcTreeModelItem *item = loadFile(file, &calculator, &listNumber, keepFolder);
    if (!item) {
        m_classSender->clearKept();
        return;
    }
    if (item->kind == KindListGroup)
        m_classSender->sendOneListToClass(item, listNumber);
    else
        m_classSender->sendToClass(item, -1);
}

void CFileBrowserView::onFileBrowserSendClass()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    const QFileInfo file = entryAt(index);
    if (!isSendableFile(file))
        return;
    if (file.suffix() != QLatin1String("zip")) {
        sendFileToClass(file, true);
        return;
    }
    if (m_tempFolder.isEmpty())
        return;
    // One archive at a time.
    if (m_zipJob) {
        emit statusMessage(file.fileName() + QStringLiteral(": not sent, another archive is still being unpacked"), 0);
        return;
    }
    // Unpacked into a folder of its own, removed with everything in it at
    // the end; an archive with any unsafe entry unpacks nothing. Archives
    // inside the archive are not unpacked again.
    auto job =
        std::make_unique<CZipUnpackJob>(file.canonicalFilePath(), file.fileName(), m_tempFolder, m_unpackZip, this);
    connect(job.get(), &CZipUnpackJob::finished, this, &CFileBrowserView::sendUnpackedZip);
    if (job->start())
        m_zipJob = std::move(job);
}

void CFileBrowserView::sendUnpackedZip()
{
    if (!m_zipJob || m_zipSending)
        return;
    const TZipNest &nest = m_zipJob->result();
    if (nest.result != TZipResult::Ok) {
        emit statusMessage(m_zipJob->shownName() + QStringLiteral(": ") + ZipRefusalText(nest.result, ContentZipLimits()), 0);
    } else {
        // The calculators of the class now, not those of when it started.
        m_zipSending = true;
        for (const QString &path : nest.files) {
            if (m_zipJob->stopRequested())
                break;
            sendFileToClass(QFileInfo(path), false);
        }
        m_zipSending = false;
    }
    // The files go now; the job itself once its signal has returned.
    m_zipJob->removeFiles();
    m_zipJob.release()->deleteLater();
}

void CFileBrowserView::stopZipSend()
{
    if (!m_zipJob)
        return;
    m_zipJob->requestStop();
    // While its files are sent the sending loop ends it.
    if (!m_zipSending)
        m_zipJob.reset();
}

QList<CCalcTreeModelItem *> CFileBrowserView::localItems() const
{
    QList<CCalcTreeModelItem *> items;
    CCalcTreeModelItem *root = m_localModel ? m_localModel->findCalculator(LocalCalculatorId) : nullptr;
    if (!root)
        return items;
    for (const TSuffixRow &row : kSuffixes) {
        CCalcTreeModelItem *group = row.group == GroupCount || row.kind == KindListGroup ? nullptr : root->group(row.group);
        for (int i = 0; group && i < group->rowCount(); ++i)
            if (CCalcTreeModelItem *child = group->child(i))
                items << child;
    }
    return items;
}
