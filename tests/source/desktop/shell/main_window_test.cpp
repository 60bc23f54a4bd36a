/*
 * Runs the real main window against private settings, a scripted USB transport and a socket folder
 * of its own, and checks start-up, menus, language, closing, dialogs and device messages. Stored
 * values are written first, then start() builds the window and takes it through its whole start,
 * and the test reads back the widgets, the settings and the folders. The desktop language is
 * shared by the whole process, so the fixture resets it after each test. Modal message boxes are
 * answered by a timer set before the call that opens them.
 */
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "source/desktop/shell/preferences_dialog.h"
#include "source/desktop/shell/window_menu.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/ref.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/device/support/scripted_transport.h"

#include <gtest/gtest.h>

#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>

namespace {

// The system locale is read once per process: these tests run as on a
// French system.
const bool kFrenchSystem = [] {
    // Runs during static initialization, before the test bodies, so the variables are set before a
    // test's window asks Qt for the locale. LC_ALL overrides LANG; setting both leaves no other
    // value from the environment in LANG.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    qputenv("LANG", "fr_FR.UTF-8");
    return true;
}();

// Linux lists one entry per thread of the process under /proc/self/task, so the number of entries
// is the number of live threads.
int threadCount()
{
    return int(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator()));
}

// A content window that may refuse to close, as one with unsaved changes
// whose user cancels.
class RefusingContentWindow : public QWidget {
public:
    // The counter belongs to the test and not to the window, so it can still be read after the
    // window has been closed and deleted.
    RefusingContentWindow(bool refuse, int *asked) : m_refuse(refuse), m_asked(asked) {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++*m_asked;
        // An ignored close event makes QWidget::close() return false, which is how the main window
        // learns of the refusal.
        if (m_refuse)
            event->ignore();
        else
            event->accept();
    }

private:
    bool m_refuse;
    int *m_asked;
};

// Shared set-up for the window tests. Language is left unset, so a test that doesn't store one
// starts in the system language, French here.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.set(QStringLiteral("WorkFolder"), store.work());
        // start() hands this same folder to the device layer, so it has to exist before the window
        // is started.
        QDir().mkpath(store.dir.path() + QStringLiteral("/sockets"));
    }
    // Back to -1, the value for no language chosen, so that the next test doesn't inherit this
    // one's language.
    void TearDown() override { setDesktopLanguageIndex(-1); }

    // Builds a window and takes it through its start. The device layer options go in before
    // init(), so the layer comes up on the scripted transport with hotplug off.
    std::unique_ptr<CLindekApp> start()
    {
        auto app = std::make_unique<CLindekApp>();
        app->setDeviceLayerOptions({&noUsb, Hotplug::none, (store.dir.path() + QStringLiteral("/sockets")).toStdString(), {}});
        app->init();
        // The whole start, as a shown window has it after its first paint.
        app->finishStart();
        return app;
    }

    // Flattens a menu or bar into strings to compare: "|" for a separator, the title for a
    // submenu, the text for other entries. Titles keep their "&", so the Alt letters are compared
    // as well.
    static QStringList texts(const QList<QAction *> &actions)
    {
        QStringList out;
        for (QAction *a : actions)
            out << (a->isSeparator() ? QStringLiteral("|") : a->menu() ? a->menu()->title() : a->text());
        return out;
    }

    PrivateSettings store;
    // The device layer gets the address of this transport. As a fixture member it outlives the
    // window, which is local to the test body.
    Scripted_transport noUsb;
};

TEST_F(MainWindow, ConstructionAloneHasNoLanguageAndItsOwnBuildIdentity)
{
    // No init() here: the build identity comes from construction alone, while the language stays
    // at -1 and there is no device layer yet.
    CLindekApp app;
    EXPECT_EQ(app.languageIndex(), -1);
    EXPECT_EQ(app.versionText(), QStringLiteral(" 2014 3 31. Rev:6026"));
    EXPECT_EQ(app.buildCode(), QStringLiteral("20140331"));
    EXPECT_EQ(app.deviceLayer(), nullptr);
}

TEST_F(MainWindow, StartsWithMenusToolBarAndStatusInEnglish)
{
    store.set(QStringLiteral("Language"), 1);
    auto app = start();
    EXPECT_EQ(app->windowTitle(), QStringLiteral("Vexa Linkdesk"));
    // The first start's place and size, within a screen too small for them.
    const QRect area = app->screen()->availableGeometry();
    // The default size is 1000 by 600, cut to the free screen area: on a screen with 800 by 560
    // free, the window is expected to be 800 by 560.
    EXPECT_EQ(app->size(), QSize(1000, 600).boundedTo(area.size()));
    EXPECT_TRUE(area.contains(app->frameGeometry()));
    // The default place is checked only where the whole default window fits at (100, 100); on a
    // smaller screen the window may have to move, and being inside the area is enough.
    if (area.contains(QRect(100, 100, 1000, 600))) {
        EXPECT_EQ(app->pos(), QPoint(100, 100));
    }
    EXPECT_EQ(app->statusBar()->currentMessage(), QStringLiteral("Ready"));
    EXPECT_FALSE(app->windowIcon().isNull());
    ASSERT_NE(app->deviceLayer(), nullptr);
    EXPECT_NE(app->deviceLayer()->device_manager(), nullptr);

    const QList<QAction *> bar = app->menuBar()->actions();
    // Each menu opens with Alt and its first letter.
    EXPECT_EQ(texts(bar), (QStringList{"&File", "&Edit", "&Windows", "&Help"}));
    EXPECT_EQ(texts(bar[0]->menu()->actions()), (QStringList{"&Language", "|", "Exit"}));
    EXPECT_EQ(texts(bar[0]->menu()->actions()[0]->menu()->actions()),
              (QStringList{"English", "Deutsch", QString::fromUtf8("Español"), QString::fromUtf8("Français"),
                           QString::fromUtf8("Português"), "Nederlands", QString::fromUtf8("中文 (简体)")}));
    EXPECT_EQ(texts(bar[1]->menu()->actions()), (QStringList{"Cut", "Copy", "Paste", "|", "Preferences"}));
    // The Windows menu is an object of its own that works on the main window's MDI area, so its
    // identity is checked here and not its entries.
    EXPECT_EQ(bar[2]->menu(), app->windowMenu());
    EXPECT_EQ(app->windowMenu()->mdiArea(), app->mdiArea());
    EXPECT_EQ(texts(bar[3]->menu()->actions()),
              (QStringList{"Vexa Linkdesk User guide", "Vexa calculators on the web", "Check for update",
                           "|", "About Vexa Linkdesk"}));

    auto *toolBar = app->findChild<QToolBar *>();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->windowTitle(), QStringLiteral("Toolbar"));
    EXPECT_EQ(toolBar->iconSize(), QSize(32, 32));
    const QList<QAction *> tools = toolBar->actions();
    ASSERT_EQ(tools.size(), 7);
    EXPECT_EQ(tools[0]->text(), QStringLiteral("Save"));
    EXPECT_EQ(tools[0]->statusTip(), QStringLiteral("Save the current item"));
    EXPECT_EQ(tools[1]->text(), QStringLiteral("Save all"));
    EXPECT_TRUE(tools[2]->isSeparator());
    // A tool bar wraps each plain action in a button of its own. The popup mode belongs to that
    // button and not to the action, so the button has to be fetched.
    auto *newButton = qobject_cast<QToolButton *>(toolBar->widgetForAction(tools[3]));
    ASSERT_NE(newButton, nullptr);
    // With InstantPopup a click opens the menu at once; the button has no default action to run.
    EXPECT_EQ(newButton->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(texts(newButton->menu()->actions()),
              (QStringList{"Folder", "Poll", "Notes", "Program", "Exam Mode"}));
    // The same action object as the monitor's own toggle, not a copy, so button and monitor can't
    // disagree on whether it is shown.
    EXPECT_EQ(tools[5], app->screenMonitor()->toggleViewAction());
    EXPECT_EQ(tools[5]->text(), QStringLiteral("Monitor"));
    EXPECT_EQ(tools[6]->text(), QStringLiteral("Messages"));
    for (QDockWidget *dock : app->findChildren<QDockWidget *>()) {
        // isHidden() tells whether the dock itself is hidden. isVisible() would also be false
        // merely because the main window is not shown.
        EXPECT_TRUE(dock->isHidden());
        EXPECT_EQ(app->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    }
}

TEST_F(MainWindow, FirstRunMakesTheContentFoldersAndFixesTheirLanguage)
{
    ASSERT_TRUE(kFrenchSystem);
    auto app = start();
    // With no stored language the system's is taken: fr_FR gives index 3.
    const int system = systemLanguageIndex();
    EXPECT_EQ(system, 3) << QLocale::system().name().toStdString();
    EXPECT_EQ(app->languageIndex(), system);
    // The language of the folder names is stored apart from the language of the texts, so that a
    // later switch of the latter leaves the folders where they are.
    EXPECT_EQ(store.get(QStringLiteral("FolderLanguage")).toInt(), system);
    const ContentFolders &f = app->folders();
    // The folder name is itself a text from the table, id 2028, looked up in the folder language.
    EXPECT_EQ(f.content, store.work() + QLatin1Char('/') + lookupSid(system, 2028));
    for (const QString &path : {f.content, f.calculators, f.backups, f.temp, f.firmware, f.results, f.examModes})
        EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();
    // Logging is not turned on here, so the path stays empty and no Logs folder is made.
    EXPECT_TRUE(f.logs.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(store.work() + QStringLiteral("/Logs")));
    // ".." would name the parent of the calculators folder; it gives an empty path instead.
    EXPECT_EQ(app->calculatorFolder(QStringLiteral("..")), QString());
    app->close();
    // The language taken from the system is found in the store once the window has closed, so the
    // next start reads it as a stored value.
    EXPECT_EQ(store.get(QStringLiteral("Language")).toInt(), system);
}

TEST_F(MainWindow, StoredValuesAreAppliedAtStartUp)
{
    // A position off the screen, on either side, is replaced by (100, 100), while (0, 0) counts as
    // a real position. Stored languages 0, 10 and -1 give English, not the system language, which
    // is used when nothing is stored.
    struct Case {
        QVariant language, folderLanguage;
        QPoint position;
        int expectedLanguage;
        QPoint expectedPosition;
    } cases[] = {
        {4, 1, {-5000, 0}, 4, {100, 100}},
        {0, 1, {0, 0}, 1, {0, 0}},
        {10, 1, {5000, 5000}, 1, {100, 100}},
        {-1, 1, {10, 20}, 1, {10, 20}},
    };
    for (const Case &c : cases) {
        store.set(QStringLiteral("Language"), c.language);
        store.set(QStringLiteral("FolderLanguage"), c.folderLanguage);
        store.set(QStringLiteral("Workspace/MainWindowPosition"), c.position);
        store.set(QStringLiteral("Workspace/MainWindowSize"), QSize(300, 200));
        // The window lives for one pass of the loop, so it is gone before the next case writes its
        // values.
        auto app = start();
        EXPECT_EQ(app->languageIndex(), c.expectedLanguage) << c.language.toInt();
        EXPECT_EQ(app->pos(), c.expectedPosition) << c.position.x();
        EXPECT_EQ(app->size(), QSize(300, 200));
        EXPECT_EQ(app->settings().folderLanguage, 1);
        EXPECT_EQ(app->folders().content, store.work() + QStringLiteral("/Content"));
        EXPECT_EQ(app->windowTitle(), QStringLiteral("Vexa Linkdesk"));
        auto *languages = app->findChild<QActionGroup *>();
        ASSERT_NE(languages->checkedAction(), nullptr);
        const int marked = languages->checkedAction()->data().toInt();
        // The menu marks the language in use. Entries carry the indexes 1 to 7, and an index
        // without an entry would be expected to mark English.
        EXPECT_EQ(marked, c.expectedLanguage >= 2 && c.expectedLanguage <= 7 ? c.expectedLanguage : 1);
    }
}

TEST_F(MainWindow, LanguageSwitchSavesAndRetranslates)
{
    store.set(QStringLiteral("Language"), 1);
    auto app = start();
    auto *languages = app->findChild<QActionGroup *>();
    // The menu's order is not the order of the indexes: German is the second entry but carries
    // index 4. Hence the check on the next line before it is triggered.
    QAction *german = languages->actions()[1];
    ASSERT_EQ(german->data().toInt(), 4);
    german->trigger();
    EXPECT_EQ(app->languageIndex(), 4);
    EXPECT_EQ(desktopLanguageIndex(), 4);
    // Stored as part of the switch itself; the window has not been closed at this point.
    EXPECT_EQ(store.get(QStringLiteral("Language")).toInt(), 4);
    EXPECT_TRUE(german->isChecked());
    // No German column yet: the English texts stand in.
    EXPECT_EQ(app->windowTitle(), QStringLiteral("Vexa Linkdesk"));
    // Only the texts change language. The folder language keeps its value, so the content folders
    // keep their names.
    EXPECT_EQ(app->settings().folderLanguage, 1);
}

// The first window accepts and goes, the second refuses and stops the close. The main window keeps
// the second one and its device layer, and what was already closed is not brought back.
TEST_F(MainWindow, CloseStopsAtAWindowThatRefusesAndKeepsRunning)
{
    auto app = start();
    app->resize(500, 400);
    int asked1 = 0, asked2 = 0;
    auto *first = new RefusingContentWindow(false, &asked1);
    auto *second = new RefusingContentWindow(true, &asked2);
    app->addMdiWindow(first);
    app->addMdiWindow(second);
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->close());
    // A closed subwindow is deleted through a deferred-delete event, which an ordinary
    // processEvents() call may leave queued. Sending those events here makes the count below see
    // only the window that refused.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(asked1, 1);
    EXPECT_EQ(asked2, 1);
    EXPECT_EQ(app->mdiArea()->subWindowList().size(), 1);
    EXPECT_NE(app->deviceLayer(), nullptr);
    // The size is stored even though the close was refused.
    EXPECT_EQ(store.get(QStringLiteral("Workspace/MainWindowSize")).toSize(), QSize(500, 400));
}

// Exit is triggered through its menu entry, so the wiring of the action is tested together with
// the shutdown.
TEST_F(MainWindow, ExitAsksTheWindowsSavesAndStopsTheDeviceLayer)
{
    const int before = threadCount();
    auto app = start();
    const int running = threadCount();
    // At least three threads are added at start. The bound is open upwards because other threads
    // may start along with the window.
    EXPECT_GE(running, before + 3);
    int asked = 0;
    app->addMdiWindow(new RefusingContentWindow(false, &asked));
    app->resize(640, 480);
    QAction *exitAction = app->menuBar()->actions()[0]->menu()->actions().last();
    // The system language is French here, but the text is still English, because a language column
    // without the text falls back to English.
    ASSERT_EQ(exitAction->text(), QStringLiteral("Exit"));
    exitAction->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(app->deviceLayer(), nullptr);
    // Compared with the count while running and not with the one before the start, so threads that
    // stay on for other reasons don't matter: exactly three have to end.
    EXPECT_EQ(threadCount(), running - 3);
    EXPECT_EQ(store.get(QStringLiteral("Workspace/MainWindowSize")).toSize(), QSize(640, 480));
}

TEST_F(MainWindow, ExitWithAWindowThatRefusesDoesNotEnd)
{
    auto app = start();
    int asked = 0;
    app->addMdiWindow(new RefusingContentWindow(true, &asked));
    // The same way out as the menu entry, called directly. A refusal has to leave the device layer
    // up, since the window goes on being used.
    app->onExit();
    EXPECT_EQ(asked, 1);
    EXPECT_NE(app->deviceLayer(), nullptr);
}

TEST_F(MainWindow, ProgressStepShowsTheBar)
{
    auto app = start();
    EXPECT_TRUE(app->progressBar()->isHidden());
    app->progressBar()->setMaximum(3);
    // The bar starts hidden and setting a step brings it up. The maximum is set first, because
    // QProgressBar ignores a value outside its range: 2 would be if the maximum were 1.
    app->setProgress(2);
    EXPECT_FALSE(app->progressBar()->isHidden());
    EXPECT_EQ(app->progressBar()->value(), 2);
    app->showStatusMessage(QStringLiteral("Pending"), 0);
    EXPECT_EQ(app->statusBar()->currentMessage(), QStringLiteral("Pending"));
}

} // namespace

namespace {

// Writes pictures of the window and its four menus for a person to look at. Only the saving is
// checked, not what the pictures show.
TEST_F(MainWindow, PicturesOfTheWindowAndItsMenus)
{
    store.set(QStringLiteral("Language"), 1);
    auto app = start();
    app->show();
    // Needed by the constructor of the content windows; nothing here reads it.
    int asked = 0;
    for (int i = 0; i < 2; ++i) {
        auto *content = new RefusingContentWindow(false, &asked);
        content->setWindowTitle(QStringLiteral("Content %1").arg(i + 1));
        app->addMdiWindow(content);
    }
    // Lets the queued layout and paint events run, so the picture shows the windows in place.
    QCoreApplication::processEvents();
    const QString out = QStringLiteral(LINKDESK_TEST_OUTPUT_DIR);
    QDir().mkpath(out);
    EXPECT_TRUE(app->grab().save(out + QStringLiteral("/desktop_main_window.png")));
    const QList<QAction *> bar = app->menuBar()->actions();
    const char *names[] = {"file", "edit", "windows", "help"};
    for (int i = 0; i < 4; ++i) {
        QMenu *menu = bar[i]->menu();
        // popup() returns at once, while exec() would block until somebody closed the menu.
        menu->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        EXPECT_TRUE(menu->grab().save(out + QStringLiteral("/desktop_menu_%1.png").arg(QLatin1String(names[i]))));
        menu->hide();
    }
}

} // namespace

namespace {

// The six bytes are the year counted from 2000, month, day, hour, minute and second: 2014 is
// stored as 14.
TEST_F(MainWindow, ClockBytesAreTodaysLocalTime)
{
    std::uint8_t bytes[6] = {};
    const QDateTime before = QDateTime::currentDateTime();
    CLindekApp::makeClockBytes(bytes);
    const QDate today = before.date();
    // If the date changed between the two readings, the bytes may belong to either day, so the
    // test is skipped rather than failed by chance.
    if (QDateTime::currentDateTime().date() != today)
        GTEST_SKIP() << "midnight passed";
    EXPECT_EQ(bytes[0], today.year() - 2000);
    EXPECT_EQ(bytes[1], today.month());
    EXPECT_EQ(bytes[2], today.day());
    // The time of day moves on while the test runs, so these bytes are only checked for their
    // range.
    EXPECT_LT(bytes[3], 24);
    EXPECT_LT(bytes[4], 60);
    EXPECT_LT(bytes[5], 60);
}

TEST_F(MainWindow, NoCurrentCalculatorGivesNoFolder)
{
    auto app = start();
    // With no calculator chosen the result is an empty string, not the calculators folder itself;
    // a caller has to test for that before adding a file name.
    EXPECT_EQ(app->currentCalculatorFolder(), QString());
    EXPECT_EQ(app->calculatorFolder(QStringLiteral("ZoDave")), app->folders().calculators + QStringLiteral("/ZoDave"));
}

} // namespace

namespace {

// Runs fn on the next modal dialog and records its text.
void answerMessageBox(QString *title, QString *text)
{
    // The timer fires inside the event loop that the modal box runs, so this has to be called
    // before the code that opens the box. The pointers are copied into the lambda, and the strings
    // they point to must still exist when it runs.
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *title = box->windowTitle();
        *text = box->text();
        box->accept();
    });
}

TEST_F(MainWindow, UserGuideThatIsMissingSaysSoWithThePathInItsDetails)
{
    // The file name ends in the language's code. Index 4 gives DE; index 8 has no code, so nothing
    // follows the last underscore.
    struct Case {
        int language;
        const char *file;
    } cases[] = {{4, "/Vexa_Linkdesk_DE.pdf"}, {8, "/Vexa_Linkdesk_.pdf"}};
    for (const Case &c : cases) {
        store.set(QStringLiteral("Language"), c.language);
        auto app = start();
        QString title, text, details;
        // Set up here and not with answerMessageBox, because the detailed text is wanted as well.
        // The captures are references, which works because onHelp() returns only after the box is
        // closed.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            details = box->detailedText();
            box->accept();
        });
        app->onHelp();
        EXPECT_EQ(title, QStringLiteral("User guide"));
        EXPECT_TRUE(text.contains(QStringLiteral("not installed"))) << text.toStdString();
        EXPECT_EQ(details, QCoreApplication::applicationDirPath() + QLatin1String(c.file));
    }
}

TEST_F(MainWindow, AboutShowsTheBuild)
{
    store.set(QStringLiteral("Language"), 1);
    auto app = start();
    QString title, text;
    answerMessageBox(&title, &text);
    app->onAbout();
    EXPECT_EQ(title, QStringLiteral("About Vexa Linkdesk"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("<h2>Vexa Linkdesk</h2>"))) << text.toStdString();
    // Two blanks after "Build:" because the version text begins with a blank of its own.
    EXPECT_TRUE(text.endsWith(QStringLiteral("Build:  2014 3 31. Rev:6026"))) << text.toStdString();
}

// Follows the reference count of one payload: 1 held by the test, 2 while a message is queued, 1
// again once the message is handled or its window is gone. A count left at 2 would mean a leaked
// payload.
TEST_F(MainWindow, DeviceMessagesGiveTheirPayloadBack)
{
    Ref<Device_data> data = make_ref<Device_data>(4);
    {
        // A window that was only constructed is enough to receive messages; init() is not needed
        // for it.
        CLindekApp app;
        post_payload(static_cast<Message_target *>(&app), MSG_RECEIVED, "calc", data);
        EXPECT_EQ(data->count(), 2);
        // Delivers the events queued for this window only, without running a whole event loop.
        QCoreApplication::sendPostedEvents(&app);
        EXPECT_EQ(data->count(), 1);
        // One still queued when the window goes.
        post_payload(static_cast<Message_target *>(&app), MSG_RECEIVED, "calc", data);
        EXPECT_EQ(data->count(), 2);
    }
    // The window was destroyed with the message still undelivered, and the message's reference has
    // been given back all the same.
    EXPECT_EQ(data->count(), 1);
}

} // namespace

namespace {

TEST_F(MainWindow, WorkFolderWithBackslashesAndATrailingOneIsUsedWithSlashes)
{
    // Turns a path such as /a/b into \a\b and then adds a backslash at the end, as \a\b\.
    QString windowsStyle = store.work();
    windowsStyle.replace(QLatin1Char('/'), QLatin1Char('\\'));
    store.set(QStringLiteral("WorkFolder"), windowsStyle + QLatin1Char('\\'));
    auto app = start();
    // The setting keeps the final slash, /a/b/, while the folder in use drops it, /a/b, so that
    // joining "/Calculators" to it doesn't double the slash.
    EXPECT_EQ(app->settings().workFolder, store.work() + QLatin1Char('/'));
    EXPECT_EQ(app->folders().work, store.work());
    EXPECT_EQ(app->folders().calculators, store.work() + QStringLiteral("/Calculators"));
    EXPECT_TRUE(QFileInfo(app->folders().calculators).isDir());
}

} // namespace

// Compares the context menu for each kind of item. The items are built on their own, without a
// tree, so the menu follows from the kind and the flags of the item and from the window's state.
TEST_F(MainWindow, TreeContextMenuOffersWhatTheItemAllows)
{
    auto app = start();
    const auto entries = [&app](const CCalcTreeModelItem *item) { return texts(app->treeContextActions(item)); };
    CCalcTreeModelItem calculator(QStringLiteral("Class 1"), KindCalculator, "usb-7");
    CCalcTreeModelItem note(QStringLiteral("Lab"), KindNote, "usb-7");
    CCalcTreeModelItem notes(QStringLiteral("Notes"), KindNotesGroup, "usb-7");
    CCalcTreeModelItem lists(QStringLiteral("Lists"), KindListGroup, "usb-7");
    CCalcTreeModelItem exam(QStringLiteral("Quiz"), KindExamMode, "usb-7");
    const struct {
        const CCalcTreeModelItem *item;
        QStringList menu;
    } cases[] = {
        {nullptr, {}},
        // Content not loaded yet: the whole-calculator transfers and
        // Preferences all the same (they have the content list come).
        {&calculator,
         {"Rename", "Get screen capture", "Backup", "Restore", "Clone from here", "Refresh", "Preferences",
          "Properties"}},
        {&note, {"Open", "Rename", "Copy", "Send to class: (All)", "Delete"}},
        // An empty group offers New but nothing to clear or send.
        {&notes, {"New"}},
        {&lists, {"Open", "Send to class: (All)", "Clear"}},
        {&exam, {"Open", "Rename", "Start", "Stop", "Copy", "Send to class: (All)", "Delete"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(entries(c.item), c.menu) << (c.item ? c.item->text().toStdString() : "no item");

    calculator.contentLoaded = true;
    // The id "usb-7" was there from the start without bringing Update firmware; that entry comes
    // once the two flags are set. Both are set together, so this doesn't tell which of them is
    // needed.
    calculator.viaUsb = true;
    EXPECT_EQ(entries(&calculator), QStringList({"Rename", "Get screen capture", "Backup", "Restore",
                                                 "Clone from here", "Refresh", "Update firmware", "Preferences",
                                                 "Properties"}));
}

TEST_F(MainWindow, PreferencesOkStoresTheFieldsAndSaysSo)
{
    auto app = start();
    // The dialog is never run: its fields are filled in directly and handed over, as after OK.
    const std::unique_ptr<CPreferencesDialog> dialog = app->makePreferencesDialog();
    // The scripted transport offers no adapter, so there is no version to show.
    EXPECT_EQ(dialog->dongleVersionLabel()->text(), QStringLiteral("No adapter found"));
    dialog->workFolderField()->setText(store.work() + QStringLiteral("/elsewhere"));
    dialog->loggingBox()->setChecked(true);
    dialog->networkNameField()->setText(QStringLiteral("Room 4"));
    app->applyPreferences(*dialog);
    // The setting changes at once, but the message below tells the user that the folder is used
    // only from the next start.
    EXPECT_EQ(app->settings().workFolder, store.work() + QStringLiteral("/elsewhere"));
    EXPECT_TRUE(app->settings().logEnabled);
    EXPECT_EQ(app->settings().ssid, QStringLiteral("Room 4"));
    EXPECT_EQ(app->settings().channel, 1) << "a channel left as shown is kept";
    // Checked in the store too, as the settings object alone would not show that the value was
    // written.
    EXPECT_EQ(store.get(QStringLiteral("Wireless/SSID")).toString(), QStringLiteral("Room 4"));
    // The message names the new folder first and the one still in use second.
    EXPECT_EQ(app->statusBar()->currentMessage(),
              QStringLiteral("Preferences saved. The working folder %1 is used from the next start; the content of "
                             "%2 stays where it is")
                  .arg(store.work() + QStringLiteral("/elsewhere"), store.work()));
}
