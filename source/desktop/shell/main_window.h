// CLindekApp is the desktop program's main window and the hub the rest of
// the desktop reaches through g_mainWindow: it reads the settings, makes
// the content folders, builds the menus, tool bar, status bar, docks and
// the MDI area of content windows, runs the device layer, and takes the
// program down (content windows asked, settings saved, managers stopped).
// Construct it, call init() once, then show it.
#pragma once

#include "source/desktop/backup/restore_sending.h"
#include "source/desktop/content/content_folders.h"
#include "source/desktop/link/answer_wait.h"
#include "source/desktop/polls/result_file_registry.h"
#include "source/desktop/shell/desktop_settings.h"
#include "source/device/device_layer.h"
#include "source/device/message_target.h"
#include "source/device/protocol/calc_protocol_host.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <memory>

class CCheckForUpdateDialog;
class CPreferencesDialog;
class Calc_protocol;
class CCalcTreeModel;
class CCalcTreeModelItem;
class CCalcTreeView;
class CClassSender;
class CCalcScreenMonitorWindow;
class CCalcScreenProjectorWindow;
class CFileBrowserView;
class Device_arrived;
class Device_data;
class ProgressBox;
class QMimeData;
class QThreadPool;
class QUrl;
class CMessagesDockWidget;
class CWindowMenu;
class MyTreeSortProxyModel;
class QAction;
class QActionGroup;
class QComboBox;
class QDockWidget;
class QFileSystemModel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeView;

class CLindekApp : public QMainWindow, public Message_target, public Calc_protocol_host {
    Q_OBJECT
public:
    explicit CLindekApp(QWidget *parent = nullptr);
    ~CLindekApp() override;
    CLindekApp(const CLindekApp &) = delete;
    CLindekApp &operator=(const CLindekApp &) = delete;

    // Tests run the device layer without hardware or the user's sockets.
    void setDeviceLayerOptions(Device_layer_options options) { m_deviceOptions = std::move(options); }
    // Builds what the window shows; the rest of the start follows the
    // window's first paint (finishStart).
    void init();
    // The part of the start the first paint does not need, in its order:
    // the application fonts, the file browser's root, the local calculator,
    // the window icon and the device layer. Runs once, after init: right
    // after the window was first painted, a moment into the event loop when
    // it is not, or earlier when something reaches what it makes (the
    // accessors below, a device message); never once the window closed.
    void finishStart();
    bool startFinished() const { return m_startFinished; }

    // Any thread: turns a device-layer message into an event of this window.
    void receive(int code, const std::string &device_id, std::uint64_t param) override;

    QString versionText() const { return m_versionText; }
    QString buildCode() const { return m_buildCode; }
    // The update check run hidden at start-up when one is due, and the one
    // the menu runs modally.
    void startAutoUpdateCheckIfDue();
    CCheckForUpdateDialog *startAutoUpdateCheck();
    void onCheckForUpdate();
    // Edit's Preferences, the dialog it runs and what OK takes back
    // (preferences_actions.cpp); the tree's Properties of a calculator.
    void onPreferences();
    std::unique_ptr<CPreferencesDialog> makePreferencesDialog() const;
    void applyPreferences(const CPreferencesDialog &dialog);
    void onProperties();
    void onCalcPreferences();
    int languageIndex() const { return m_language; }
    const DesktopSettings &settings() const { return m_settings; }
    const ContentFolders &folders() const { return m_folders; }
    Device_layer *deviceLayer()
    {
        finishStartNow();
        return m_deviceLayer.get();
    }
    // The connected calculators' model and message builders, as backup,
    // restore, clone, exam mode and firmware update use them.
    TCalcTransfer calcTransfer() const;

    QString calculatorFolder(const QString &name) const;
    // The folder of the current firmware system's calculator; empty when no
    // calculator is current.
    QString currentCalculatorFolder() const;
    QString makeTempFileName() const;
    static bool removeFolderTree(const QString &path);

    // The local time now: year - 2000, month, day, hour, minute, second.
    static void makeClockBytes(std::uint8_t (&out)[6]);

    // The status line's message; one wider than the line ends in an
    // ellipsis there, and the line's tool tip holds it whole.
    void showStatusMessage(const QString &text, int timeoutMs);
    QString shownStatusMessage() const;
    void setProgress(int value);
    // A maximum below 0 hides the bar: the sending ended.
    void setProgressMaximum(int maximum);
    QProgressBar *progressBar() const { return m_progress; }
    void addMdiWindow(QWidget *window);
    QMdiArea *mdiArea() const { return m_mdiArea; }
    CWindowMenu *windowMenu() const { return m_windowMenu; }
    // The connected calculators (shown) and the local calculator (not shown).
    CCalcTreeModel *contentModel() const { return m_contentModel; }
    CCalcTreeModel *localModel()
    {
        finishStartNow();
        return m_localModel;
    }
    // The result files of the polls saved in this run, by result id.
    PollResultRegistry &pollRegistry() { return m_pollRegistry; }
    MyTreeSortProxyModel *treeProxy() const { return m_treeProxy; }
    CCalcTreeView *treeView() const { return m_treeView; }
    QDockWidget *screenMonitor() const { return m_monitorDock; }
    CFileBrowserView *fileBrowser()
    {
        finishStartNow();
        return m_fileBrowser;
    }
    CClassSender *classSender() const { return m_classSender; }
    void setMonitorDisabled(bool disabled);

    // --- Device events (GUI thread) ---
    // The calculator protocol's builders and dispatcher; null while the
    // device layer does not run.
    Calc_protocol *protocol()
    {
        finishStartNow();
        return m_protocol.get();
    }
    // A whole message from a calculator; takes over its reference.
    void dispatchCalcMessage(const std::string &deviceId, Device_data *message);
    // Takes over the record's reference.
    void onDeviceArrived(const std::string &deviceId, Device_arrived *arrived);
    void onDeviceDeparted(const std::string &deviceId);
    // How long a calculator's row waits for the answer that names it.
    CAnswerWait &answerWait() { return m_answerWait; }
    // Announces (2) or ends (1) a bulk transfer to the device.
    void setLinkBusy(const std::string &deviceId, int value);
    void start_rf_network(const std::string &deviceId, std::uint8_t channel);
    void on_rf_tx_buffer_notify(const std::string &deviceId, std::uint64_t pending);
    // Hands the dongle the device table, then looks for a free channel or
    // starts the network on the stored one (network_control.cpp).
    void onDongleArrived(const std::string &deviceId);
    void on_channel_not_occupied(const std::string &deviceId, std::uint8_t channel);
    // Takes the chosen wireless settings; the followed dongle's network
    // starts again when they change it.
    void applyWirelessSettings(const WirelessSettings &chosen);
    CMessagesDockWidget *messagesDock() const { return m_messagesDock; }
    const std::string &dongleId() const { return m_dongleId; }
    const std::string &dongleFirmwareVersion() const { return m_dongleFirmwareVersion; }
    // The one "IO Error" box while it is open.
    QMessageBox *ioErrorBox() const { return m_ioErrorBox; }

    // Calc_protocol_host.
    int protocol_version(const std::string &id) override;
    bool is_known_calculator(const std::string &id) override;
    void set_protocol_version(const std::string &id, int version) override;
    void show_status(const std::string &text) override;
    void on_short_message(const std::string &id, std::uint8_t byte) override;
    void on_content_list_done(const std::string &id) override;
    void store_received_object(bool to_local, const std::string &id, int type, const std::u16string &name,
                               const std::uint8_t *data, std::size_t size, const std::string &text) override;
    void store_poll_answer(const std::string &id, const std::uint8_t *data, std::size_t size,
                           std::uint32_t answer) override;
    void add_poll_result(const std::string &id, std::uint32_t answer) override;
    void show_screen(const std::string &id, const std::uint8_t *image, std::size_t size) override;
    void toggle_help_request(const std::string &id) override;
    void add_chat_message(const std::string &id, const std::u16string &text) override;
    void set_calculator_label(const std::string &id, const std::u16string &name) override;
    void set_calculator_info(const std::string &id, const Calc_info &info) override;
    void check_firmware_version(const std::string &id) override;

    void loadSettings();
    void saveSettings();

    // --- Content operations: copy, move and drops (copy_job_launch.cpp) ---
    static QString sizeText(qint64 bytes);
    ProgressBox *progressBox() const;
    bool copyJobRunning() const;
    void sendFilesToCalculators(const QList<QUrl> &urls, const QList<std::string> &deviceIds);

    // --- The content tree's context menu (tree_context_menu.cpp) ---
    // The entries offered for an item, in menu order; none for no item.
    QList<QAction *> treeContextActions(const CCalcTreeModelItem *item) const;

    // --- Screen windows (screen_windows.cpp) ---
    CCalcScreenMonitorWindow *monitorWindow() const;
    // The one projector window; a new one once the last one was closed.
    CCalcScreenProjectorWindow *projectorWindow();
    bool projectorClosed() const { return m_projectorClosed; }
    void onProjectorClosed() { m_projectorClosed = true; }
    // A checked screen image goes to the calculator's capture window, else
    // to the projector when it shows the calculator, else to the monitor.
    void routeScreen(const std::string &deviceId, const std::uint8_t *image, std::size_t size);

public slots:
    // Asks about name conflicts, then copies or moves on a worker thread;
    // refused while a job still runs.
    void LaunchCopyMove(const QMimeData *data, const QString &targetFolder, const QStringList &movedPaths);
    void FileProgressFinishedSlot(int code, const QStringList &errors);
    void LaunchSendDragData(const QMimeData *data, QList<std::string> deviceIds);
    void onExit();
    void switchLanguage(QAction *action);
    void retranslateUi();
    void retitleMdiWindows();
    // Saves every open content window in the area's order and says in one
    // line which were saved and which could not be.
    void saveAllWindows();
    void onHelp();
    void onGoToVexa();
    void onAbout();
    void onContextMenuTreeViewCalc(const QPoint &point);

signals:
    // finishStart has run: the whole start is done.
    void startDone();
    // From the copy or move job's thread.
    void FileCopyUpdate(qint64 done, qint64 total, QString label);
    void FileCopyFinished(int code, QStringList errors);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void customEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // What reaches the start's later part finishes it first.
    void finishStartNow()
    {
        if (m_startPending)
            finishStart();
    }
    void loadApplicationFonts();
    void createUi();
    void createDocks();
    void createActions();
    void createToolBar();
    void createStatusBar();
    void createCentralWidgets();
    void createMenus();
    void makeContentFolders();
    void showContentFolder();
    void startDeviceLayer();
    void stopDeviceLayer();
    void handleMessageEvent(int code, const std::string &deviceId, std::uint64_t param);
    void showIoError(const QString &text);
    bool closeContentWindows();
    void shutdown();
    // The tree actions and drops wired to the content operations.
    void connectItemOperations();
    // The tree actions of backup, restore, clone, exam mode and firmware
    // update (backup_restore_actions.cpp).
    void connectTransferOperations();
    // The file browser rooted at Content, its New actions, drops and
    // sending to the class (content_browser_wiring.cpp).
    void connectFileBrowser();
    // The tree's keys, and Cut, Copy and Paste on the tree or the active
    // content window, enabled where they can act (tree_keys.cpp).
    void connectTreeKeys();
    void updateEditActions();
    bool treeHasKeys() const;
    QList<QUrl> treeCopyFiles() const;
    // Whether Copy or Paste acts on the tree's current item, not on the
    // active content window.
    bool treeTakes(const QAction *action) const;
    // The content windows' factories, and Save, Save all, Cut, Copy and
    // Paste on them (content_window_actions.cpp).
    void connectContentWindows();
    // Help's Check for update (update_check_actions.cpp).
    void connectUpdateCheck();
    void connectPreferences();
    // The screen monitor set up, the capture action, the screen routing
    // (screen_windows.cpp).
    void connectScreenWindows();
    // Closes the projector when it shows the calculator.
    void closeProjectorOf(const std::string &deviceId);
    // The calculator's wait for its information answer ended.
    void onAnswerWaitEnded(const std::string &deviceId);
    // Stops a running copy job and waits for it.
    void stopCopyJob();

    // An action that empties the status line as it starts, so that an
    // earlier word does not stand for its own.
    QAction *newAction(const char *icon = nullptr);
    // An action that first asks (a name, a new name): the line keeps its
    // word until the action says how it ended.
    QAction *newAskingAction(const char *icon);

    // Build identity.
    QString m_versionText;
    QString m_buildCode;
    // Language: -1 until the settings are read.
    int m_language = -1;
    // Settings and folders.
    DesktopSettings m_settings;
    std::unique_ptr<CCheckForUpdateDialog> m_updateDialog;
    ContentFolders m_folders;
    // Device layer.
    Device_layer_options m_deviceOptions;
    std::unique_ptr<Device_layer> m_deviceLayer;
    std::unique_ptr<Calc_protocol> m_protocol;
    std::string m_dongleId;
    std::string m_dongleFirmwareVersion;
    CAnswerWait m_answerWait{[this](const std::string &id) { onAnswerWaitEnded(id); }};
    std::uint64_t m_pendingTx = 0;
    QPointer<QMessageBox> m_ioErrorBox;
    bool m_shuttingDown = false;
    // init done, finishStart not run yet; finishStart run.
    bool m_startPending = false;
    // The size the last start's settings gave, until the first show fits
    // it within the screen with the frame counted.
    QSize m_restoredSize;
    bool m_startFinished = false;
    QPointer<ProgressBox> m_progressBox;
    QThreadPool *m_copyPool = nullptr;
    // What the running copy or move was asked to do, for its last word.
    QString m_copyTarget;
    QStringList m_copyNames;
    bool m_copyMoves = false;

    // Widgets.
    QSplitter *m_mainSplitter = nullptr;
    QSplitter *m_leftSplitter = nullptr;
    QComboBox *m_connectionFilter = nullptr;
    CCalcTreeView *m_treeView = nullptr;
    CCalcTreeModel *m_contentModel = nullptr;
    CCalcTreeModel *m_localModel = nullptr;
    MyTreeSortProxyModel *m_treeProxy = nullptr;
    CFileBrowserView *m_fileBrowser = nullptr;
    CClassSender *m_classSender = nullptr;
    PollResultRegistry m_pollRegistry;
    QFileSystemModel *m_fileModel = nullptr;
    QMdiArea *m_mdiArea = nullptr;
    CMessagesDockWidget *m_messagesDock = nullptr;
    QDockWidget *m_monitorDock = nullptr;
    QPointer<CCalcScreenProjectorWindow> m_projector;
    bool m_projectorClosed = true;
    QProgressBar *m_progress = nullptr;
    QToolBar *m_toolBar = nullptr;
    QToolButton *m_newButton = nullptr;
    QMenu *m_newMenu = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_languageMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    CWindowMenu *m_windowMenu = nullptr;
    QActionGroup *m_languageGroup = nullptr;
    // What keeps Cut, Copy and Paste enabled where they can act.
    QList<QMetaObject::Connection> m_editActionLinks;

    // Actions.
    QAction *m_backupAct = nullptr, *m_restoreAct = nullptr, *m_aboutAct = nullptr,
            *m_helpAct = nullptr, *m_webSiteAct = nullptr, *m_exitAct = nullptr,
            *m_saveAct = nullptr, *m_saveAllAct = nullptr, *m_cutAct = nullptr,
            *m_copyAct = nullptr, *m_pasteAct = nullptr, *m_newExamModeAct = nullptr,
            *m_newProgramAct = nullptr, *m_newNotesAct = nullptr, *m_newPollAct = nullptr,
            *m_newFolderAct = nullptr, *m_preferencesAct = nullptr, *m_openAct = nullptr,
            *m_screenCaptureAct = nullptr, *m_renameAct = nullptr, *m_deleteAct = nullptr,
            *m_clearAct = nullptr, *m_treeNewAct = nullptr, *m_startAct = nullptr,
            *m_stopAct = nullptr, *m_copyResultsAct = nullptr, *m_resetAct = nullptr,
            *m_saveCopyAct = nullptr, *m_refreshAct = nullptr, *m_cloneFromAct = nullptr,
            *m_cloneToAct = nullptr, *m_propertiesAct = nullptr, *m_calcPreferencesAct = nullptr,
            *m_firmwareUpdateAct = nullptr, *m_checkUpdateAct = nullptr, *m_sendToClassAct = nullptr;
};

// The one main window of the program, set by main before init.
extern CLindekApp *g_mainWindow;
