/*
 * Builds and runs the desktop's main window, and ties the calculator models, the file browser and
 * the content windows to the device layer. The start has two stages: init reads the settings and
 * builds the widgets, then finishStart does the slow rest after the first paint or a short timer.
 * Device messages come in through receive, are posted as events and reach the window in event.
 * Texts are set in one place, retranslateUi, which runs at the end of the build and again after a
 * language switch. Closing saves the settings, asks the content windows and then stops the device
 * layer.
 */
#include "source/desktop/shell/main_window.h"
#include "source/desktop/shell/preferences_dialog.h"
#include "source/desktop/shell/screen_room.h"
#include "source/desktop/update/check_for_update_dialog.h"

#include "source/desktop/browser/content_browser.h"
#include "source/desktop/classroom/messages_dock_widget.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_proxy.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/dialogs/progress_box.h"
#include "source/desktop/editors/content_window.h"
#include "source/desktop/link/device_events.h"
#include "source/desktop/screens/screen_monitor.h"
#include "source/desktop/shell/build_identity.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/status_line.h"
#include "source/desktop/shell/window_menu.h"
#include "source/device/message_codes.h"
#include "source/device/protocol/calc_protocol.h"

#include "Tamsk/native/host_files.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFile>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

// Q_INIT_RESOURCE declares a function of its own, so it must be used outside any namespace; that
// is why this helper stands at file level. It has to run before the first ":/" icon is loaded.
static void initDesktopResources() { Q_INIT_RESOURCE(linkdesk); }

// The destructor clears this only when it names the window going away, so the entry of another
// window stays.
CLindekApp *g_mainWindow = nullptr;

namespace {

// The english text is Latin-1, since trSid reads it that way: "\xf1" is one letter. A literal is
// split where the next letter would be read as part of the hex code, as the "a" after "\xe7"
// would. The index is the language's own and differs from its place in the menu: Deutsch stands
// second and is 4.
struct TLanguageEntry {
    const char *english;
    int textId;
    int index;
};

// The Language menu, top to bottom.
constexpr TLanguageEntry kLanguages[] = {
    {"English", 77, 1},    {"Deutsch", 1421, 4},    {"Espa\xf1ol", 1422, 5},
    {"Fran\xe7" "ais", 80, 3},   {"Portugu\xea" "s", 1424, 7},  {"Nederlands", 1423, 6},
    {"Simplified Chinese", 81, 2},
};

constexpr const char *kFontFiles[] = {
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};

// The window whose status bar shows the firmware's messages.
CLindekApp *g_firmwareStatusWindow = nullptr;

// A free function, because the firmware is handed this function and no object; the window comes
// from the global. The test lets a message arrive when no window is registered: it is then
// dropped.
void ShowFirmwareStatus(const char16_t *text, int milliseconds)
{
    if (g_firmwareStatusWindow)
        g_firmwareStatusWindow->showStatusMessage(QString::fromUtf16(text), milliseconds);
}

const char kMakerPage[] = "https://www.vexa.example/calculators";

// A menu title with its first letter as the Alt key that opens it; an
// "&" of the text itself stays an "&".
QString withMnemonic(QString title)
{
    // The doubling must come before the leading "&" is added, or that one would be doubled too.
    // "Cut & Paste" becomes "&Cut && Paste", and an empty title stays empty without a stray "&".
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return title.isEmpty() ? title : QLatin1Char('&') + title;
}

// The latest the start finishes after init when the window paints late or
// is not shown.
constexpr int kFinishStartLatestMs = 100;

} // namespace

// Prepares only the version texts and the resources; the window has no widgets until init is
// called.
CLindekApp::CLindekApp(QWidget *parent)
    : QMainWindow(parent), m_versionText(versionTextOf(kBuildStamp, kBuildRevision)),
      m_buildCode(buildCodeText(kBuildStamp))
{
    initDesktopResources();
    // No calculator's firmware is current yet; currentCalculatorFolder answers with an empty text
    // as long as this is null.
    g_system = nullptr;
}

// The body runs while the child widgets and members still exist, so jobs and connections that use
// them are ended here and not left to the base class, which deletes the children later.
CLindekApp::~CLindekApp()
{
    for (const QMetaObject::Connection &link : std::as_const(m_editActionLinks))
        disconnect(link);
    stopCopyJob();
    if (m_fileBrowser)
        m_fileBrowser->stopZipSend();
    // The error box has no parent: it goes with the window.
    delete m_ioErrorBox.data();
    // After a normal close shutdown has done this already, and the call returns at once; it
    // matters for a window destroyed without being closed.
    stopDeviceLayer();
    // The firmware must lose the function before the window goes, or its next message would be
    // sent to a destroyed window. Another window that registered later keeps its place.
    if (g_firmwareStatusWindow == this) {
        SetFirmwareStatusSink(nullptr);
        g_firmwareStatusWindow = nullptr;
    }
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
}

// The settings come first: createUi needs the language for its texts and the work folder for the
// content folders. The start is left pending at the end, and finishStart completes it.
void CLindekApp::init()
{
    loadSettings();
    createUi();
    // Errors of what the desktop evaluates in a calculator's firmware.
    g_firmwareStatusWindow = this;
    SetFirmwareStatusSink(ShowFirmwareStatus);
    m_contentModel->setLocal(false);
    m_startPending = true;
    // A window that is not shown still finishes its start.
    QTimer::singleShot(kFinishStartLatestMs, this, &CLindekApp::finishStart);
}

// May be called several times: by the timer of init and by each paint that happens while the start
// is pending. The first call does the work and the others return.
void CLindekApp::finishStart()
{
    // A window closed meanwhile starts no device layer.
    if (!m_startPending || m_shuttingDown)
        return;
    // Cleared before the work, so that a call arriving while the work is under way does not begin
    // it again.
    m_startPending = false;
    loadApplicationFonts();
    showContentFolder();
    // The local calculator is never shown: only the browser's and the
    // editors' work reaches it, and the device layer's messages.
    m_localModel->setLocal(true);
    // Also on a shown window: the window manager takes the new icon.
    setWindowIcon(QIcon(QStringLiteral(":/PC-LinkdeskX256.png")));
    // Comes last, when the folders are shown and the local calculator is set up, because it links
    // both models to the protocol. startDone is emitted after that.
    startDeviceLayer();
    m_startFinished = true;
    emit startDone();
}

bool CLindekApp::event(QEvent *event)
{
    // A device message meets the whole start: its handling reaches the
    // protocol and the local calculator.
    if (event->type() == CMessageEvent::kType)
        finishStartNow();
    // A status tip shows over the last report and gives it back as it goes.
    if (event->type() == QEvent::StatusTip) {
        // Answering true keeps QMainWindow from showing the tip itself, which would replace the
        // report. With any other kind of status bar the event goes on to the base class.
        if (auto *line = dynamic_cast<CStatusLine *>(statusBar())) {
            line->showTip(static_cast<QStatusTipEvent *>(event)->tip());
            return true;
        }
    }
    return QMainWindow::event(event);
}

// The call is queued and not made directly, so the paint returns first and the user sees the
// window before the slow part of the start. A paint after the start queues nothing.
void CLindekApp::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    // Once this paint is on the screen.
    if (m_startPending)
        QMetaObject::invokeMethod(this, &CLindekApp::finishStart, Qt::QueuedConnection);
}

void CLindekApp::loadApplicationFonts()
{
    // A file that is not there or cannot be loaded makes addApplicationFont return -1; the result
    // is not looked at, so that font is simply left out.
    for (const char *file : kFontFiles)
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

// Must run before any text is looked up, since it sets the language index that trSid uses.
void CLindekApp::loadSettings()
{
    m_settings = loadDesktopSettings(systemLanguageIndex());
    m_language = m_settings.language;
    setDesktopLanguageIndex(m_language);
    move(m_settings.windowPosition);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The whole stored rectangle must lie on the desktop. On a single screen of 1920 x 1080,
    // position (1800, 100) with size 1000 x 600 would reach x 2799, so the window goes back to
    // (100, 100). Without a primary screen the stored position stays.
    if (screen && !screen->virtualGeometry().contains(QRect(m_settings.windowPosition, m_settings.windowSize)))
        move(100, 100);
    // A size kept from a larger screen, or from a smaller scale of this
    // one, shrinks to the room this screen has; once shown, its frame too.
    resizeWithinScreen(this, m_settings.windowSize);
    // Taken after the shrinking, so showEvent can tell whether the size has been changed since.
    m_restoredSize = size();
}

void CLindekApp::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The frame is known only now; a size set since is the setter's own.
    if (m_restoredSize.isValid() && size() == m_restoredSize)
        resizeWithinScreen(this, m_settings.windowSize);
    // An empty QSize is not valid, so the correction happens at the first show only; later shows
    // leave the user's size alone.
    m_restoredSize = QSize();
}

// Copies the live language, position and size into m_settings before writing; the other values go
// out as m_settings holds them. It runs at a language switch and at a close.
void CLindekApp::saveSettings()
{
    m_settings.language = m_language;
    m_settings.windowPosition = pos();
    m_settings.windowSize = size();
    saveDesktopSettings(m_settings);
}

// The order matters. The tool bar takes the docks' toggle actions and the shared actions, the
// menus take the actions and the MDI area, and makeContentFolders hands its folders to the models
// made by createCentralWidgets. retranslateUi touches nearly all of these, so it comes after them.
void CLindekApp::createUi()
{
    createDocks();
    createActions();
    createToolBar();
    createStatusBar();
    createCentralWidgets();
    createMenus();
    makeContentFolders();
    m_fileModel = m_fileBrowser->fileModel();
    connectFileBrowser();
    retranslateUi();
    connectScreenWindows();
    connectTreeKeys();
}

void CLindekApp::createDocks()
{
    m_messagesDock = new CMessagesDockWidget(trSid("Messages", 2514), this);
    m_messagesDock->setObjectName(QStringLiteral("messagesDock"));
    m_monitorDock = new CCalcScreenMonitorWindow(this);
    m_monitorDock->setObjectName(QStringLiteral("screenMonitorDock"));
    m_monitorDock->setWindowIcon(QIcon(QStringLiteral(":/monitor.ico")));
    // Both docks start hidden at the right edge; the toggle actions placed in the tool bar bring
    // them up.
    for (QDockWidget *dock : std::initializer_list<QDockWidget *>{m_messagesDock, m_monitorDock}) {
        dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        addDockWidget(Qt::RightDockWidgetArea, dock);
        dock->hide();
    }
    m_monitorDock->toggleViewAction()->setIcon(QIcon(QStringLiteral(":/monitor.ico")));
    m_messagesDock->toggleViewAction()->setIcon(QIcon(QStringLiteral(":/chat.png")));
}

QAction *CLindekApp::newAction(const char *icon)
{
    auto *action = new QAction(this);
    if (icon)
        action->setIcon(QIcon(QString::fromLatin1(icon)));
    // Connected before the action's own work: what an earlier action said
    // does not stay as if this one had said it.
    connect(action, &QAction::triggered, this, [this] { statusBar()->clearMessage(); });
    return action;
}

// Unlike newAction, this connects nothing that clears the status bar, so the last message stays
// when the action is triggered.
QAction *CLindekApp::newAskingAction(const char *icon)
{
    auto *action = new QAction(this);
    action->setIcon(QIcon(QString::fromLatin1(icon)));
    return action;
}

// The actions are made without texts, which retranslateUi gives them. Only exit, help, web site
// and about are connected to their work here.
void CLindekApp::createActions()
{
    m_backupAct = newAction();
    m_restoreAct = newAction();
    m_aboutAct = newAction();
    m_helpAct = newAction(":/help.ico");
    m_helpAct->setShortcut(QKeySequence::HelpContents);
    m_webSiteAct = newAction();
    m_exitAct = newAction();
    m_exitAct->setShortcut(QKeySequence::Quit);
    m_saveAct = newAction(":/save.ico");
    m_saveAct->setShortcut(QKeySequence::Save);
    m_saveAllAct = newAction(":/saveAll.png");
    m_cutAct = newAction(":/cut.ico");
    m_cutAct->setShortcut(QKeySequence::Cut);
    m_copyAct = newAction(":/copy.ico");
    m_copyAct->setShortcut(QKeySequence::Copy);
    m_pasteAct = newAction(":/paste.ico");
    m_pasteAct->setShortcut(QKeySequence::Paste);
    m_newExamModeAct = newAskingAction(":/E_32x32.png");
    m_newProgramAct = newAskingAction(":/P_32x32.png");
    m_newNotesAct = newAskingAction(":/N_32x32.png");
    m_newPollAct = newAskingAction(":/poll.png");
    m_newFolderAct = newAction();
    m_preferencesAct = newAction(":/preferences.png");
    m_openAct = newAction();
    m_screenCaptureAct = newAction(":/snapshot.png");
    m_renameAct = newAskingAction(":/Rename.ico");
    m_deleteAct = newAction(":/delete.ico");
    m_clearAct = newAction();
    m_treeNewAct = newAskingAction(":/add.ico");
    m_startAct = newAction();
    m_stopAct = newAction();
    m_copyResultsAct = newAction();
    m_resetAct = newAction(":/reset.png");
    m_saveCopyAct = newAction();
    m_refreshAct = newAction(":/refresh.ico");
    m_cloneFromAct = newAction();
    m_cloneToAct = newAction();
    m_propertiesAct = newAction(":/properties.ico");
    m_calcPreferencesAct = newAction(":/preferences.png");
    m_firmwareUpdateAct = newAction();
    m_checkUpdateAct = newAction();
    m_sendToClassAct = newAction(":/send.ico");

    connect(m_exitAct, &QAction::triggered, this, &CLindekApp::onExit);
    connect(m_helpAct, &QAction::triggered, this, &CLindekApp::onHelp);
    connect(m_webSiteAct, &QAction::triggered, this, &CLindekApp::onGoToVexa);
    connect(m_aboutAct, &QAction::triggered, this, &CLindekApp::onAbout);
}

void CLindekApp::createToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setIconSize(QSize(32, 32));
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    m_toolBar->addAction(m_saveAct);
    m_toolBar->addAction(m_saveAllAct);
    m_toolBar->addSeparator();
    m_newMenu = new QMenu(this);
    m_newMenu->addAction(m_newFolderAct);
    m_newMenu->addAction(m_newPollAct);
    m_newMenu->addAction(m_newNotesAct);
    m_newMenu->addAction(m_newProgramAct);
    m_newMenu->addAction(m_newExamModeAct);
    m_newButton = new QToolButton(this);
    m_newButton->setObjectName(QStringLiteral("newButton"));
    m_newButton->setIcon(QIcon(QStringLiteral(":/add.ico")));
    m_newButton->setMenu(m_newMenu);
    // A click opens the menu at once, as the button has no action of its own.
    m_newButton->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addWidget(m_newButton);
    // An empty widget that takes all spare width, which pushes the two dock buttons to the right
    // end of the tool bar.
    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    m_toolBar->addAction(m_monitorDock->toggleViewAction());
    m_toolBar->addAction(m_messagesDock->toggleViewAction());
}

void CLindekApp::createStatusBar()
{
    // Replaces the plain bar, so that event and showStatusMessage find a CStatusLine, which keeps
    // a passing tip apart from the last report.
    setStatusBar(new CStatusLine(this));
    m_progress = new QProgressBar(this);
    // Stays hidden until setProgress shows it.
    m_progress->hide();
    statusBar()->addPermanentWidget(m_progress);
}

void CLindekApp::createCentralWidgets()
{
    m_fileBrowser = new CFileBrowserView(this);
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_connectionFilter = new QComboBox(this);
    m_connectionFilter->setObjectName(QStringLiteral("connectionFilter"));
    m_connectionFilter->addItems({QStringLiteral("All"), QStringLiteral("Local"), QStringLiteral("USB"),
                                  QStringLiteral("Wireless"), QStringLiteral("Emulator")});
    m_connectionFilter->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_contentModel = new CCalcTreeModel(this);
    m_localModel = new CCalcTreeModel(this);
    m_treeProxy = new MyTreeSortProxyModel(this);
    // The view sees the content model only through this proxy, so an index from the view belongs
    // to the proxy and must be mapped before the model can use it, as the expanded handler below
    // does.
    m_treeProxy->setSourceModel(m_contentModel);
    m_treeProxy->setDynamicSortFilter(true);
    m_treeProxy->setSortLocaleAware(true);
    m_treeProxy->setFilterBox(m_connectionFilter);
    // Made without a parent; the splitter takes ownership when the tree is added to it.
    m_treeView = new CCalcTreeView;
    m_treeView->setObjectName(QStringLiteral("contentTree"));
    m_treeView->setModel(m_treeProxy);
    // Lets the view measure one row instead of each, which holds only as long as all rows have the
    // same height.
    m_treeView->setUniformRowHeights(true);
    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_treeView, &QTreeView::expanded, this,
            [this](const QModelIndex &index) { m_contentModel->onItemExpanded(m_treeProxy->mapToSource(index)); });
    for (CCalcTreeModel *model : {m_contentModel, m_localModel})
        connect(model, &CCalcTreeModel::statusText, this, [this](const QString &text) { showStatusMessage(text, 0); });
    connectItemOperations();
    connectTransferOperations();
    connectContentWindows();
    connectUpdateCheck();
    connectPreferences();

    // The filter keeps its own size without narrowing the tree and the
    // browser below it, which a splitter would make as narrow as it is.
    auto *filterRow = new QWidget(this);
    auto *filterLayout = new QHBoxLayout(filterRow);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->addWidget(m_connectionFilter);
    filterLayout->addStretch(1);
    filterRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_leftSplitter = new QSplitter(Qt::Vertical, this);
    m_leftSplitter->addWidget(filterRow);
    m_leftSplitter->addWidget(m_treeView);
    m_leftSplitter->addWidget(m_fileBrowser);
    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    m_mainSplitter->addWidget(m_leftSplitter);
    m_mainSplitter->addWidget(m_mdiArea);
    // Widget 1 is the MDI area: it takes the extra width when the window grows, and the left side
    // keeps its own.
    m_mainSplitter->setStretchFactor(1, 1);
    setCentralWidget(m_mainSplitter);
    showStatusMessage(trSid("Ready", 2059), 0);
}

void CLindekApp::createMenus()
{
    // Menus and language entries are added with empty titles, which retranslateUi fills in. The
    // language entries must be added in the order of kLanguages, because that function pairs them
    // by position.
    m_fileMenu = menuBar()->addMenu(QString());
    m_languageMenu = m_fileMenu->addMenu(QString());
    m_languageGroup = new QActionGroup(this);
    m_languageGroup->setExclusive(true);
    bool marked = false;
    for (const TLanguageEntry &entry : kLanguages) {
        QAction *action = m_languageMenu->addAction(QString());
        action->setCheckable(true);
        // switchLanguage reads the language index back from here, as the position in the menu does
        // not give it.
        action->setData(entry.index);
        m_languageGroup->addAction(action);
        if (entry.index == m_language) {
            action->setChecked(true);
            marked = true;
        }
    }
    // The settings accept languages 1-9, but the menu offers 1-7. With 8 or 9 stored, the first
    // entry, English, is marked, while m_language keeps the stored number.
    if (!marked)
        m_languageGroup->actions().constFirst()->setChecked(true);
    connect(m_languageGroup, &QActionGroup::triggered, this, &CLindekApp::switchLanguage);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_exitAct);

    m_editMenu = menuBar()->addMenu(QString());
    m_editMenu->addAction(m_cutAct);
    m_editMenu->addAction(m_copyAct);
    m_editMenu->addAction(m_pasteAct);
    m_editMenu->addSeparator();
    m_editMenu->addAction(m_preferencesAct);

    m_windowMenu = new CWindowMenu(trSid("Windows", 2056), this);
    m_windowMenu->setMdiArea(m_mdiArea);
    connect(m_windowMenu, &CWindowMenu::reported, this, [this](const QString &text) { showStatusMessage(text, 0); });
    menuBar()->addMenu(m_windowMenu);

    m_helpMenu = menuBar()->addMenu(QString());
    m_helpMenu->addAction(m_helpAct);
    m_helpMenu->addAction(m_webSiteAct);
    m_helpMenu->addAction(m_checkUpdateAct);
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(m_aboutAct);
}

void CLindekApp::makeContentFolders()
{
    // The "::" picks the free function; without it the name would mean this member. The folder
    // language is the one fixed at the first run, so a switch of the menus' language does not
    // change the folder names.
    m_folders = ::makeContentFolders(m_settings.workFolder, m_settings.folderLanguage,
                                     m_settings.logEnabled);
    // Every calculator's firmware keeps its files in its folder in there.
    SetHostFileRoot(m_folders.calculators.toStdString());
    m_contentModel->setFolders(m_folders);
    m_localModel->setFolders(m_folders);
}

// Kept apart from makeContentFolders so that filling the browser can wait for finishStart, while
// the folders themselves are made during init.
void CLindekApp::showContentFolder() { m_fileBrowser->setContentFolder(m_folders.content); }

// Must be safe to repeat: it sets each text afresh and adds nothing, since it runs again at each
// language switch. A new action or menu gets its text here, or it stays blank.
void CLindekApp::retranslateUi()
{
    const QString title = trSid("Vexa Linkdesk", 2035);
    const QList<QAction *> languages = m_languageGroup->actions();
    // Entry i of the group belongs to kLanguages[i], the order in which createMenus added them.
    for (int i = 0; i < languages.size(); ++i)
        languages[i]->setText(trSid(kLanguages[i].english, kLanguages[i].textId));
    m_backupAct->setText(trSid("Backup", 2003));
    m_restoreAct->setText(trSid("Restore", 2006));
    m_aboutAct->setText(trSid("About", 2038) + QLatin1Char(' ') + title);
    m_helpAct->setText(title + QLatin1Char(' ') + trSid("User guide", 2499));
    m_webSiteAct->setText(trSid("Vexa calculators on the web", 2040));
    m_exitAct->setText(trSid("Exit", 1141));
    m_exitAct->setStatusTip(trSid("Exit the application", 2041));
    m_saveAct->setText(trSid("Save", 120));
    m_saveAct->setToolTip(trSid("Save", 120));
    m_saveAct->setStatusTip(trSid("Save the current item", 2042));
    m_saveAllAct->setText(trSid("Save all", 2043));
    m_saveAllAct->setToolTip(trSid("Save all", 2043));
    m_saveAllAct->setStatusTip(trSid("Save all Items", 2044));
    m_cutAct->setText(trSid("Cut", 1408));
    m_cutAct->setToolTip(trSid("Cut", 1408));
    m_copyAct->setText(trSid("Copy", 86));
    m_copyAct->setToolTip(trSid("Copy", 86));
    m_pasteAct->setText(trSid("Paste", 854));
    m_pasteAct->setToolTip(trSid("Paste", 854));
    m_newExamModeAct->setText(trSid("Exam Mode", 69));
    m_newProgramAct->setText(trSid("Program", 202));
    m_newNotesAct->setText(trSid("Notes", 606));
    m_newPollAct->setText(trSid("Poll", 2009));
    m_newFolderAct->setText(trSid("Folder", 2769));
    m_preferencesAct->setText(trSid("Preferences", 2008));
    m_openAct->setText(trSid("Open", 2047));
    m_screenCaptureAct->setText(trSid("Get screen capture", 2048));
    m_renameAct->setText(trSid("Rename", 1429));
    m_deleteAct->setText(trSid("Delete", 502));
    m_clearAct->setText(trSid("Clear", 1400));
    m_treeNewAct->setText(trSid("New", 554));
    m_startAct->setText(trSid("Start", 127));
    m_stopAct->setText(trSid("Stop", 1129));
    m_copyResultsAct->setText(trSid("Copy", 86));
    m_resetAct->setText(trSid("Reset", 122));
    m_saveCopyAct->setText(trSid("Copy", 86));
    m_refreshAct->setText(trSid("Refresh", 2051));
    m_cloneFromAct->setText(trSid("Clone from here", 2052));
    m_cloneToAct->setText(trSid("Clone to here", 2053));
    m_propertiesAct->setText(trSid("Properties", 2007));
    m_calcPreferencesAct->setText(trSid("Preferences", 2008));
    m_firmwareUpdateAct->setText(trSid("Update firmware", 2498));
    m_checkUpdateAct->setText(trSid("Check for update", 2055));
    m_sendToClassAct->setText(trSid("Send to class", 2054) + monitorWindow()->selectionLabel());
    m_fileMenu->setTitle(withMnemonic(trSid("File", 2045)));
    m_languageMenu->setTitle(withMnemonic(trSid("Language", 85)));
    m_editMenu->setTitle(withMnemonic(trSid("Edit", 13)));
    m_helpMenu->setTitle(withMnemonic(trSid("Help", 435)));
    m_toolBar->setWindowTitle(trSid("Toolbar", 2058));
    setWindowTitle(title);
    m_messagesDock->setWindowTitle(trSid("Messages", 2514));
    m_messagesDock->retranslate();
    m_monitorDock->setWindowTitle(trSid("Monitor", 2049));
    monitorWindow()->updateTexts();
    m_windowMenu->setTitle(withMnemonic(trSid("Windows", 2056)));
    m_windowMenu->retranslate();
    m_fileBrowser->retranslate();
    retitleMdiWindows();
}

void CLindekApp::switchLanguage(QAction *action)
{
    // The local calculator is rebuilt in the new language: its windows may
    // keep their unsaved changes by refusing, and the language stays.
    if (!m_localModel->askSaveOpenWindows(m_localModel->rootItem())) {
        // The exclusive group has already moved the mark to the clicked entry, so the mark is put
        // back on the language still in use. setChecked does not emit triggered, so this does not
        // start another switch.
        for (QAction *language : m_languageGroup->actions())
            if (language->data().toInt() == m_language)
                language->setChecked(true);
        return;
    }
    m_language = action->data().toInt();
    // Must come before the retranslate calls, which read this index through trSid. The choice is
    // saved at once and does not wait for the window to close.
    setDesktopLanguageIndex(m_language);
    saveSettings();
    retranslateUi();
    m_contentModel->retranslate();
    m_localModel->retranslate();
    // The entry stays as the menu offers it; the user learns why nothing
    // changed.
    if (!languageHasOwnTexts(m_language))
        showStatusMessage(englishShownText(action->text()), 0);
}

void CLindekApp::startDeviceLayer()
{
    // A second call changes nothing while a layer exists; stopDeviceLayer clears it, after which a
    // new one can be started.
    if (m_deviceLayer)
        return;
    m_deviceLayer = std::make_unique<Device_layer>(this, m_deviceOptions);
    m_deviceLayer->start(m_settings.logEnabled);
    // Device events are posted: none is handled before this returns.
    m_protocol = std::make_unique<Calc_protocol>(m_deviceLayer->device_manager(), this);
    m_contentModel->setLink(m_protocol.get());
    m_localModel->setLink(m_protocol.get());
}

// Takes things down in the reverse order of the start. The models drop their plain pointer to the
// protocol first, then the protocol goes, as it was built on the layer's device manager, and the
// layer goes last. A second call finds no layer and returns.
void CLindekApp::stopDeviceLayer()
{
    if (!m_deviceLayer)
        return;
    if (m_contentModel)
        m_contentModel->setLink(nullptr);
    if (m_localModel)
        m_localModel->setLink(nullptr);
    m_protocol.reset();
    m_deviceLayer->stop();
    m_deviceLayer.reset();
}

// Posting is allowed from any thread and returns without handling the message; the event loop
// later brings it to event in the window's own thread. Qt owns the posted event and deletes it.
void CLindekApp::receive(int code, const std::string &device_id, std::uint64_t param)
{
    QCoreApplication::postEvent(this, new CMessageEvent(code, device_id, param));
}

// Stops at the first window that refuses to close. Windows closed before it stay closed, so a
// refused exit can still leave fewer windows open.
bool CLindekApp::closeContentWindows()
{
    for (QMdiSubWindow *window : m_mdiArea->subWindowList())
        if (!window->close())
            return false;
    return true;
}

void CLindekApp::closeEvent(QCloseEvent *event)
{
    // A backup, restore or clone under way stops first, as its Cancel stops
    // it (a calculator is put back, or what stays is told); the window
    // closes once it has ended.
    if (QuitAfterTransfers(this)) {
        event->ignore();
        return;
    }
    // Saved before the windows are asked, so the settings are written even when one of them then
    // refuses and the close is called off.
    saveSettings();
    if (!closeContentWindows()) {
        event->ignore();
        return;
    }
    event->accept();
    shutdown();
}

void CLindekApp::onExit()
{
    // Exit ends the program as closing the window does: content windows
    // are asked first and the settings are saved.
    close();
}

void CLindekApp::shutdown()
{
    if (m_shuttingDown)
        return;
    // Set before anything is stopped: a finishStart still waiting in the queue sees it and does
    // not start a device layer again. It also makes a second shutdown return at once.
    m_shuttingDown = true;
    // An archive still unpacking for the class is not sent.
    if (m_fileBrowser)
        m_fileBrowser->stopZipSend();
    stopDeviceLayer();
    // Ending a loop that does not run would end the next one at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

QString CLindekApp::calculatorFolder(const QString &name) const { return ::calculatorFolder(m_folders, name); }

QString CLindekApp::currentCalculatorFolder() const
{
    if (!g_system)
        return QString();
    const char *name = g_system->folderName;
    // The length is bounded by the size of the field, so a name that fills it without an ending
    // zero is not read beyond its end.
    return calculatorFolder(QString::fromUtf8(name, qstrnlen(name, sizeof g_system->folderName)));
}

// The parameter is a reference to an array of exactly six bytes, so a buffer of another size does
// not compile.
void CLindekApp::makeClockBytes(std::uint8_t (&out)[6]) { clockBytesOf(QDateTime::currentDateTime(), out); }

QString CLindekApp::makeTempFileName() const { return ::makeTempFileName(m_folders); }

bool CLindekApp::removeFolderTree(const QString &path) { return ::removeFolderTree(path); }

// Reports go through the status line's own showReport, so a tip shown over one can give it back; a
// plain status bar shows the text directly.
void CLindekApp::showStatusMessage(const QString &text, int timeoutMs)
{
    if (auto *line = dynamic_cast<CStatusLine *>(statusBar()))
        line->showReport(text, timeoutMs);
    else
        statusBar()->showMessage(text, timeoutMs);
}

QString CLindekApp::shownStatusMessage() const
{
    const auto *line = dynamic_cast<const CStatusLine *>(statusBar());
    return line ? line->shownMessage() : statusBar()->currentMessage();
}

// A step of a sending (to many calculators, or a restore's or clone's
// files): the bar shows it with the window's next paint, so nothing waits
// here.
void CLindekApp::setProgress(int value)
{
    m_progress->show();
    setProgressValue(m_progress, value);
}

// A negative maximum ends the display by hiding the bar. With 0 the bar has an empty range, which
// Qt shows as busy without a percentage.
void CLindekApp::setProgressMaximum(int maximum)
{
    if (maximum < 0)
        m_progress->hide();
    else
        m_progress->setMaximum(maximum);
}

void CLindekApp::addMdiWindow(QWidget *window)
{
    // The widget is deleted when it is closed, so a caller must not use a plain pointer to it
    // after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The area wraps the widget in a frame of its own. Moving and sizing below apply to that
    // frame, while the focus goes to the widget inside it.
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(window);
    moveIntoView(sub);
    sub->showNormal();
    // Title bar and close button stay within the area, whatever the content
    // asks for; an area not shown yet has no room to go by.
    if (m_mdiArea->isVisible())
        fitIntoArea(sub, m_mdiArea->viewport()->size());
    window->setFocus();
}

void CLindekApp::setMonitorDisabled(bool disabled) { m_monitorDock->setDisabled(disabled); }

void CLindekApp::onHelp()
{
    // The guide is looked for beside the program, by the code of the menus' language: language 3
    // gives "Vexa_Linkdesk_FR.pdf".
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Vexa_Linkdesk_") +
                         languageCode(m_language) + QStringLiteral(".pdf");
    if (QFile::exists(path)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        return;
    }
    // This build has no guide: the user is told so, not shown a path.
    QMessageBox box(QMessageBox::Information, trSid("User guide", 2499),
                    QStringLiteral("The user guide is not installed with this copy of %1.")
                        .arg(trSid("Vexa Linkdesk", 2035)),
                    QMessageBox::Ok);
    // Where it was looked for, behind Show Details.
    box.setDetailedText(path);
    box.exec();
}

void CLindekApp::onGoToVexa()
{
    const QUrl page(QString::fromLatin1(kMakerPage));
    if (QDesktopServices::openUrl(page))
        return;
    // Without a browser the user still learns where the site is.
    QMessageBox box(QMessageBox::Information, trSid("Vexa calculators on the web", 2040),
                    QStringLiteral("No web browser could be opened. The site is at %1").arg(page.toString()),
                    QMessageBox::Ok);
    // Lets the user select the address with the mouse and copy it.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

void CLindekApp::onAbout()
{
    // The four texts go into one arg call, which fills all places at once, so a "%" followed by a
    // digit inside one of them is not taken for a place to fill.
    const QString name = trSid("Vexa Linkdesk", 2035);
    QMessageBox::about(this, trSid("About", 2038) + QLatin1Char(' ') + name,
                       QStringLiteral("<h2>%1</h2><p>%2<p>%3: %4")
                           .arg(name, QStringLiteral("Copyright Dunmorrow. All rights reserved."),
                                trSid("Build", 2037), m_versionText));
}
