// How each action ends, with simulated calculator programs in child
// processes: Save of the list and matrix windows and of the poll editor,
// Save all, a confirmed Delete in the tree and in the Content panel, a
// calculator's Refresh, the screen capture's Copy and Save As, Check Online
// without a browser and a message to the class each say what happened or
// why nothing did; a new program's name typed into the name box replaces
// the name offered; a calculator's menu offers all it offers from its
// arrival.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/classroom/messages_dock_widget.h"
#include "source/desktop/dialogs/name_box.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/grid_view.h"
#include "source/desktop/editors/list_window.h"
#include "source/desktop/polls/poll_editor_window.h"
#include "source/desktop/screens/screen_capture_window.h"
#include "source/desktop/shell/calc_preferences_dialog.h"
#include "source/desktop/update/check_for_update_dialog.h"
#include "source/desktop/update/update_server.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/fake_ftp_server.h"
#include "tests/source/desktop/journey_support.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The folder for the pictures of each ending. startWith creates it, since saving into a missing
// folder fails and most saves here are checked.
const QString kEndShots = QStringLiteral("/tmp/shots/ends");
// Put into the status bar before an action, so that a text left from an earlier step cannot pass
// for the action's own. Even a cancelled Delete has to clear it.
const QString kEarlierWord = QStringLiteral("an earlier word");

// Adds to JourneyTest the steps a user takes in the main window: choose an item, open it, type,
// save. A test calls startWith first, because the other helpers work on the main window and the
// items it provides.
class ActionEnds : public JourneyTest {
protected:
    void TearDown() override
    {
        // The file question is a global hook and g_mainWindow a global pointer. Both are cleared
        // before the base class takes its part down, so neither carries over into the next test.
        setImageFileAsk(nullptr);
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    // The items come in the order of the names, so items.at(0) is the first calculator named and
    // goes with calculators[0]. An empty list starts the main window without calculators.
    void startWith(const QStringList &names)
    {
        QDir().mkpath(kEndShots);
        items << startMainWith(names);
    }
    // The main window's actions work on the tree's current item, so tests call this before
    // triggering one. The index is mapped because the view shows the proxy model.
    void makeCurrent(const CCalcTreeModelItem *item)
    {
        app->treeView()->setCurrentIndex(app->treeProxy()->mapFromSource(item->index()));
    }
    // The main window's own action of that text (the browser has actions
    // of the same texts).
    QAction *ownAction(const QString &text) const
    {
        // Searching direct children only leaves out the browser's actions, which sit deeper. A
        // text that is not found is recorded as a failure and gives null.
        for (QAction *action : app->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no action " << text.toStdString();
        return nullptr;
    }
    // Opens the item's window from the tree, as Open does.
    template <class TWindow>
    TWindow *open(CCalcTreeModelItem *item)
    {
        makeCurrent(item);
        ownAction(QStringLiteral("Open"))->trigger();
        // The cast gives null when no window opened or when it is of another type. EXPECT records
        // that but goes on, so callers still assert the pointer before using it.
        auto *window = qobject_cast<TWindow *>(item->window.data());
        EXPECT_NE(window, nullptr) << item->text().toStdString();
        return window;
    }
    // A value typed into the grid's first cell, as the keyboard types it.
    static void typeInto(CCalcGridWindow *window, const QString &value)
    {
        // Keys go to the widget with the focus, and a widget only gets the focus in the active
        // window, so the window is activated before the view is focused.
        QApplication::setActiveWindow(window->window());
        window->view()->setFocus();
        window->view()->setCurrentIndex(window->model()->index(0, 0));
        // Each key to the widget with the focus: the first opens the cell's
        // editor.
        const auto focused = [window] {
            // Looked up anew for each key: of "42", the 4 goes to the view and opens the editor,
            // the 2 goes to that editor. When nothing in this window has the focus, the key goes
            // to the view.
            QWidget *focus = QApplication::focusWidget();
            return focus && window->isAncestorOf(focus) ? focus : window->view();
        };
        for (const QChar key : value)
            QTest::keyClicks(focused(), QString(key));
        // Return goes to the open editor and ends the entry; the events processed after it let the
        // grid take the value before the test reads it.
        QTest::keyClick(focused(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The calculator's file holds the bytes of the desktop's copy of it.
    bool sameOnCalculator(int i, const CCalcTreeModelItem *calculator, const QString &file) const
    {
        // An empty desktop copy counts as not the same. Otherwise two files that both read as
        // empty would pass as equal before anything was saved.
        const QByteArray desktop = fileBytes(mirror(calculator) + QLatin1Char('/') + file);
        return !desktop.isEmpty() &&
               fileBytes(calculators[std::size_t(i)].folder + QLatin1Char('/') + file) == desktop;
    }

    QList<CCalcTreeModelItem *> items;
};

TEST_F(ActionEnds, SavesOfListsMatricesPollsAndSaveAllSayWhatWasSaved)
{
    startWith({QStringLiteral("Alpha")});
    CCalcTreeModelItem *alpha = items.at(0);
    // The calculator has to be listed first, as the list and matrix items opened below are looked
    // up in its groups.
    expand(alpha);
    auto *lists = open<CCalcGridWindow>(alpha->group(GroupList));
    ASSERT_NE(lists, nullptr);
    typeInto(lists, QStringLiteral("42"));
    EXPECT_EQ(lists->model()->data(lists->model()->index(0, 0)).toString(), QStringLiteral("42"));
    auto *matrix = open<CCalcGridWindow>(CCalcTreeModel::findChildByName(alpha->group(GroupMatrices), QStringLiteral("M1")));
    ASSERT_NE(matrix, nullptr);
    typeInto(matrix, QStringLiteral("7"));

    // Save on each window, from the tool bar.
    const struct {
        CCalcGridWindow *window;
        QString said;
        QString file;
    } saves[] = {
        {lists, QStringLiteral("List saved and sent to Alpha"), QStringLiteral("L1.vexalist")},
        {matrix, QStringLiteral("M1 saved and sent to Alpha"), QStringLiteral("M1.vexamat")},
    };
    for (const auto &s : saves) {
        // Save works on the active window, and the matrix was opened last, so each window is made
        // active before its turn.
        app->mdiArea()->setActiveSubWindow(s.window);
        app->showStatusMessage(kEarlierWord, 0);
        ownAction(QStringLiteral("Save"))->trigger();
        EXPECT_EQ(status(), s.said);
        EXPECT_FALSE(s.window->isChanged());
        // The status speaks at once, but the calculator runs in another process and writes its
        // file later, so the test pumps events until the bytes match.
        EXPECT_TRUE(pumpUntil([&] { return sameOnCalculator(0, alpha, s.file); })) << s.file.toStdString();
    }
    EXPECT_TRUE(app->grab().save(kEndShots + QStringLiteral("/list_saved.png")));

    // Save all names every window it saved, then that there was none.
    typeInto(matrix, QStringLiteral("8"));
    app->showStatusMessage(kEarlierWord, 0);
    ownAction(QStringLiteral("Save all"))->trigger();
    EXPECT_EQ(status(), QStringLiteral("Save all: saved List, M1"));
    EXPECT_FALSE(matrix->isChanged());
    app->mdiArea()->closeAllSubWindows();
    QCoreApplication::processEvents();
    app->showStatusMessage(kEarlierWord, 0);
    ownAction(QStringLiteral("Save all"))->trigger();
    EXPECT_EQ(status(), QStringLiteral("Save all: nothing to save, no content window is open"));

    // The poll editor, from the browser's New poll.
    app->fileBrowser()->setNameAsker([](const QString &, QString *typed) {
        *typed = QStringLiteral("Quiz");
        return true;
    });
    app->fileBrowser()->newPollAction()->trigger();
    CCalcTreeModelItem *quiz = CCalcTreeModel::findChildByName(
        app->localModel()->findCalculator(LocalCalculatorId)->group(GroupPoll), QStringLiteral("Quiz"));
    ASSERT_NE(quiz, nullptr);
    auto *poll = qobject_cast<CPollQuizEditorWindow *>(quiz->window.data());
    ASSERT_NE(poll, nullptr);
    // Setting the text is the edit that marks the poll as changed, without which the check after
    // Save would prove nothing.
    poll->findChild<QLineEdit *>()->setText(QStringLiteral("Week 3"));
    ASSERT_TRUE(poll->isChanged());
    app->mdiArea()->setActiveSubWindow(poll);
    app->showStatusMessage(kEarlierWord, 0);
    ownAction(QStringLiteral("Save"))->trigger();
    EXPECT_EQ(status(), QStringLiteral("Quiz saved"));
    EXPECT_FALSE(poll->isChanged());
    // The poll file holds its text as UTF-16, so the search is for those bytes. The poll belongs
    // to the desktop's own content, which is why the message names no calculator.
    EXPECT_TRUE(fileBytes(app->folders().content + QStringLiteral("/Quiz.vexapoll")).contains(utf16(QStringLiteral("Week 3"))));
    EXPECT_TRUE(app->grab().save(kEndShots + QStringLiteral("/poll_saved.png")));
    poll->close();
}

TEST_F(ActionEnds, AConfirmedDeleteSaysWhatWentACancelledOneSaysNothing)
{
    startWith({QStringLiteral("Alpha")});
    CCalcTreeModelItem *alpha = items.at(0);
    expand(alpha);
    // The rows build on each other: HELLO is first cancelled and has to be there still for the
    // second row to delete it.
    const struct {
        TTreeGroup group;
        QString name;
        QMessageBox::StandardButton answer;
        QString said;
    } deletes[] = {
        {GroupPrograms, QStringLiteral("HELLO"), QMessageBox::Cancel, QString()},
        {GroupPrograms, QStringLiteral("HELLO"), QMessageBox::Ok, QStringLiteral("HELLO deleted from Alpha")},
        {GroupNotes, QStringLiteral("Welcome"), QMessageBox::Ok, QStringLiteral("Welcome deleted from Alpha")},
    };
    for (const auto &d : deletes) {
        SCOPED_TRACE(d.name.toStdString());
        CCalcTreeModelItem *item = CCalcTreeModel::findChildByName(alpha->group(d.group), d.name);
        ASSERT_NE(item, nullptr);
        makeCurrent(item);
        app->showStatusMessage(kEarlierWord, 0);
        // Must be in place before the trigger, which returns only once the question is answered.
        // It lives for one row, so its count of texts is that row's alone.
        BoxAnswerer user({d.answer});
        ownAction(QStringLiteral("Delete"))->trigger();
        EXPECT_EQ(user.texts.size(), 1) << "asked first";
        EXPECT_EQ(status(), d.said);
        // Checks both ways: after Ok the item is gone from the tree, after Cancel it is still
        // there.
        EXPECT_EQ(CCalcTreeModel::findChildByName(alpha->group(d.group), d.name) == nullptr,
                  d.answer == QMessageBox::Ok);
    }
    // The tree changes at once, but the file goes only when the calculator's process has handled
    // the request, hence the wait.
    EXPECT_TRUE(pumpUntil([&] { return !QFile::exists(calculators[0].folder + QStringLiteral("/HELLO.vexaprgm")); }));
    EXPECT_TRUE(app->grab().save(kEndShots + QStringLiteral("/deleted.png")));
}

TEST_F(ActionEnds, TheScreenPictureSavedSaysWhere)
{
    startWith({QStringLiteral("Alpha")});
    makeCurrent(items.at(0));
    ownAction(QStringLiteral("Get screen capture"))->trigger();
    auto *capture = qobject_cast<CCalcScreenCaptureWindow *>(items.at(0)->window.data());
    ASSERT_NE(capture, nullptr);
    // The window opens before the picture has arrived from the calculator; without the wait there
    // would be nothing to save.
    ASSERT_TRUE(pumpUntil([&] { return capture->hasScreen(); }));
    // Static, so that the lambda can use it without capturing it. It is assigned on its own line
    // because a static's initialiser runs only once.
    static QString s_path;
    s_path = store.dir.path() + QStringLiteral("/lesson.png");
    setImageFileAsk([](QWidget *) { return s_path; });
    app->showStatusMessage(kEarlierWord, 0);
    QPushButton *saveAs = nullptr;
    for (QPushButton *button : capture->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Save As..."))
            saveAs = button;
    ASSERT_NE(saveAs, nullptr);
    saveAs->click();
    EXPECT_EQ(status(), QStringLiteral("The picture was saved as %1").arg(s_path));
    // Loads the file again, so a message without a readable picture behind it would fail.
    EXPECT_FALSE(QImage(s_path).isNull());
    EXPECT_TRUE(app->grab().save(kEndShots + QStringLiteral("/picture_saved.png")));
    capture->close();
}

TEST_F(ActionEnds, TheContentPanelsDeleteARefreshAndACopiedPictureSayHowTheyEnded)
{
    startWith({QStringLiteral("Alpha")});
    CCalcTreeModelItem *alpha = items.at(0);

    // The Content panel's Delete, confirmed: a file there goes to the
    // trash, one gone meanwhile cannot.
    const QString content = app->folders().content;
    // Only Week1 is written. Gone.vexanote does not exist, so moving it to the trash fails and
    // gives the second message.
    writeFile(content + QStringLiteral("/Week1.vexanote"), utf16(QStringLiteral("notes")));
    const struct {
        QString file;
        QString said;
    } deletes[] = {
        {QStringLiteral("Week1.vexanote"), QStringLiteral("Moved to the trash: Week1.vexanote")},
        {QStringLiteral("Gone.vexanote"), QStringLiteral("Not deleted, it could not be moved to the trash: Gone.vexanote")},
    };
    for (const auto &d : deletes) {
        SCOPED_TRACE(d.file.toStdString());
        app->showStatusMessage(kEarlierWord, 0);
        BoxAnswerer user({QMessageBox::Ok});
        app->fileBrowser()->deleteFiles({QFileInfo(content + QLatin1Char('/') + d.file)});
        EXPECT_EQ(user.texts.size(), 1) << "asked first";
        EXPECT_EQ(status(), d.said);
        EXPECT_FALSE(QFile::exists(content + QLatin1Char('/') + d.file));
        EXPECT_TRUE(app->grab().save(kEndShots + QStringLiteral("/trash_%1.png").arg(d.file)));
    }

    // The calculator's Refresh, with an edit in its List window: the edit
    // is asked for once; it lists, then says it is listed.
    expand(alpha);
    auto *lists = open<CCalcGridWindow>(alpha->group(GroupList));
    ASSERT_NE(lists, nullptr);
    // Leaves an unsaved edit, which is what makes Refresh ask before it lists the calculator
    // again.
    typeInto(lists, QStringLiteral("42"));
    makeCurrent(alpha);
    app->showStatusMessage(kEarlierWord, 0);
    {
        // No gives up the edit and lets Refresh go on. The block keeps the answerer in place until
        // the listing is through, so a second question would show up in its texts.
        BoxAnswerer user({QMessageBox::No});
        ownAction(QStringLiteral("Refresh"))->trigger();
        // Trigger returns while the listing is still under way, so the first message can be read
        // here and the second only after pumping events.
        EXPECT_EQ(status(), QStringLiteral("Listing Alpha again..."));
        EXPECT_TRUE(pumpUntil([&] { return status() == QStringLiteral("Alpha is listed again"); }))
            << status().toStdString();
        EXPECT_EQ(user.texts, QStringList{QStringLiteral("Do you want to save your changes?")});
    }
    EXPECT_TRUE(alpha->contentLoaded);
    EXPECT_GT(alpha->group(GroupPrograms)->rowCount(), 0);
    EXPECT_TRUE(app->grab().save(kEndShots + QStringLiteral("/listed_again.png")));

    // The screen capture's Copy.
    ownAction(QStringLiteral("Get screen capture"))->trigger();
    auto *capture = qobject_cast<CCalcScreenCaptureWindow *>(alpha->window.data());
    ASSERT_NE(capture, nullptr);
    // Copy needs a picture, and that arrives some time after the window.
    ASSERT_TRUE(pumpUntil([&] { return capture->hasScreen(); }));
    QPushButton *copy = nullptr;
    for (QPushButton *button : capture->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Copy"))
            copy = button;
    ASSERT_NE(copy, nullptr);
    app->showStatusMessage(kEarlierWord, 0);
    copy->click();
    EXPECT_EQ(status(), QStringLiteral("The picture was copied to the clipboard"));
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    EXPECT_TRUE(app->grab().save(kEndShots + QStringLiteral("/picture_copied.png")));
    capture->close();
}

TEST_F(ActionEnds, CheckOnlineWithoutABrowserSaysWhereToLook)
{
    // The offscreen platform opens no browser, as a machine without one.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        GTEST_SKIP() << "a browser could open here";
    // An unset variable and an empty one both read as empty, so whether it was set is kept apart
    // and decides between putting the value back and unsetting it.
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    // Comes before the main window starts and before updateServerConfigPath is used, so the server
    // settings written below land in the test's own folder.
    qputenv("XDG_CONFIG_HOME", (store.dir.path() + QStringLiteral("/config")).toLocal8Bit());
    startWith({});
    // A server that is gone: the check ends offering Check Online.
    int gonePort = 0;
    {
        // The server lives just long enough to get a port. Once it is destroyed nothing is
        // expected to listen there, so the check fails without reaching an outside server.
        FakeFtpServer gone("teacher", "secret", "/pub/updates");
        gonePort = gone.port();
    }
    writeFile(updateServerConfigPath(),
              QStringLiteral("<config><host>127.0.0.1</host><port>%1</port></config>").arg(gonePort).toUtf8());
    QString said;
    bool stayed = false;
    QTimer user;
    // The dialog is modal and holds up the trigger below, so a timer plays the user from within
    // its event loop. It waits until Check Online is visible and acts once, as a filled said stops
    // later ticks.
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<CCheckForUpdateDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->checkOnlineButton()->isVisible() || !said.isEmpty())
            return;
        dialog->checkOnlineButton()->click();
        // Read between the click and the close; after close() the dialog would be hidden in either
        // case.
        stayed = dialog->isVisible();
        said = dialog->statusText();
        dialog->grab().save(kEndShots + QStringLiteral("/check_online.png"));
        dialog->close();
    });
    user.start(5);
    // Entries of the menu bar without a menu are skipped. Trigger returns only after the timer has
    // closed the dialog, so said and stayed are filled by then.
    for (QAction *menu : app->menuBar()->actions())
        if (menu->menu())
            for (QAction *action : menu->menu()->actions())
                if (action->text() == QStringLiteral("Check for update"))
                    action->trigger();
    EXPECT_TRUE(stayed) << "the dialog stays to say so";
    EXPECT_TRUE(said.startsWith(QStringLiteral("No web browser could be opened. Updates are listed at http")))
        << said.toStdString();
    if (hadConfig)
        qputenv("XDG_CONFIG_HOME", configBefore);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(ActionEnds, AnEmptyMessageIsNotSentAndASentOneSaysToWhom)
{
    startWith({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    CMessagesDockWidget *dock = app->messagesDock();
    dock->show();
    // A text of spaces only counts as empty too. The earlier word is put back each round, so the
    // second answer cannot be the first one left standing.
    for (const QString &blank : {QString(), QStringLiteral("  ")}) {
        dock->inputLine()->setText(blank);
        app->showStatusMessage(kEarlierWord, 0);
        dock->sendButton()->click();
        EXPECT_EQ(status(), QStringLiteral("Nothing was sent: type a message first"));
        EXPECT_TRUE(dock->messageList()->toPlainText().isEmpty()) << "no \">:\"";
    }
    dock->inputLine()->setText(QStringLiteral("Page 12"));
    dock->sendButton()->click();
    // The message goes to both calculators, and both the status and the dock's own line name them
    // in the order they were started.
    EXPECT_EQ(status(), QStringLiteral("Message sent to Alpha, Beta"));
    EXPECT_EQ(dock->messageList()->toPlainText().trimmed(), QStringLiteral("> to Alpha, Beta: Page 12"));
    EXPECT_TRUE(app->grab().save(kEndShots + QStringLiteral("/message_sent.png")));
}

TEST_F(ActionEnds, ANewProgramsNameTypedReplacesTheNameOffered)
{
    startWith({});
    // The tool bar answers once the window's start is through.
    ASSERT_TRUE(pumpUntil([&] { return app->startFinished(); }));
    auto *newButton = app->findChild<QToolButton *>(QStringLiteral("newButton"));
    ASSERT_NE(newButton, nullptr);
    QAction *program = nullptr;
    for (QAction *action : newButton->menu()->actions())
        if (action->text() == QStringLiteral("Program"))
            program = action;
    ASSERT_NE(program, nullptr);
    // The name box as it opens: the user types the name and presses Enter.
    QString offered;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *box = qobject_cast<NameRenameBox *>(QApplication::activeModalWidget());
        // Ticks before the box opens find no box, and ticks after the first answer find offered
        // filled, so the name is typed once.
        if (!box || !offered.isEmpty())
            return;
        offered = box->text();
        box->grab().save(kEndShots + QStringLiteral("/name_offered.png"));
        // Typed without clearing the line first: this gives DESKPRG only if the offered name is
        // selected when the box opens. Otherwise the keys would be added to it, giving the new
        // programDESKPRG looked for below.
        QTest::keyClicks(box->lineEdit(), QStringLiteral("DESKPRG"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    });
    user.start(5);
    program->trigger();
    EXPECT_EQ(offered, QStringLiteral("new program"));
    const QString content = app->folders().content;
    EXPECT_TRUE(QFile::exists(content + QStringLiteral("/DESKPRG.vexaprgm")))
        << names(QDir(content).entryList(QDir::Files));
    EXPECT_FALSE(QFile::exists(content + QStringLiteral("/new programDESKPRG.vexaprgm")));
    app->mdiArea()->closeAllSubWindows();
}

TEST_F(ActionEnds, ACalculatorsMenuOffersItsPreferencesFromItsArrival)
{
    startWith({QStringLiteral("Alpha")});
    CCalcTreeModelItem *alpha = items.at(0);
    ASSERT_FALSE(alpha->contentLoaded) << "not opened yet";
    // Reads the menu afresh at each call, so the entries at arrival can be compared with those
    // after the content is listed.
    const auto offered = [&] {
        QStringList texts;
        for (QAction *action : app->treeContextActions(alpha))
            texts << action->text();
        return texts;
    };
    const QStringList atArrival = offered();
    EXPECT_TRUE(atArrival.contains(QStringLiteral("Preferences"))) << names(atArrival);

    // Chosen then, it shows the calculator's own settings: its content
    // list comes first.
    bool shown = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<CCalcPreferencesDialog *>(QApplication::activeModalWidget());
        // The flag is set before the dialog is rejected, so later ticks leave it alone. Rejecting
        // it closes the dialog without accepting anything.
        if (!dialog || shown)
            return;
        shown = true;
        dialog->grab().save(kEndShots + QStringLiteral("/preferences_at_arrival.png"));
        dialog->reject();
    });
    user.start(5);
    makeCurrent(alpha);
    // Trigger holds until the timer has rejected the dialog, so shown is settled afterwards.
    for (QAction *action : app->treeContextActions(alpha))
        if (action->text() == QStringLiteral("Preferences"))
            action->trigger();
    EXPECT_TRUE(shown);
    // It was false at the start and nothing here expanded the calculator, so choosing Preferences
    // is what had the content listed.
    EXPECT_TRUE(alpha->contentLoaded);
    EXPECT_EQ(offered(), atArrival) << "the same entries once its content is listed";
}

} // namespace
