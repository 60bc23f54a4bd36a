// The content file browser in the main window, without calculators: its
// columns, context menus, opening files into the local calculator and
// saving back, New, Rename, Delete to the trash and drops. Names are typed
// through the browser's name asker; boxes are answered. Saves a picture of
// the window (LINKDESK_BROWSER_SCREENSHOT names the file).
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/item_operations.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/desktop/simulated_link_support.h"
#include "tests/source/device/support/scripted_transport.h"

#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/content/note_table.h"

#include <QDir>
#include <QDirIterator>
#include "Tamsk/native/host_files.h"
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace {

// What a note editor's Save does: the text into the local calculator's
// note, then the note's file back to the folder it came from.
bool saveNote(CCalcTreeModelItem *item, const QString &text)
{
    // Records the text of each box raised while saving. A good save raises none, so a text found
    // here fails the test even where the save itself reports success.
    BoxAnswerer boxes;
    // The item's context is used only while this object lives and says ok(). The && chain keeps
    // the order: a note that could not be stored is not copied to its origin, so the file in
    // Content keeps its old bytes.
    TCurrentCalculator current(item);
    const bool saved = current.ok() &&
                       item->context->storeNote(item->name().toStdU16String(), text.toStdU16String()) &&
                       item->copyToOrigin();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    // Only after an unexpected box: lists what lies below the host file root on stderr, so that
    // the failure shows which files there were.
    if (!boxes.texts.isEmpty()) {
        QDirIterator it(QString::fromStdString(HostFileRoot()), QDirIterator::Subdirectories);
        while (it.hasNext()) std::fprintf(stderr, "%s\n", qPrintable(it.next()));
    }
    return saved;
}

// Each test gets its own main window over a private work folder, with no calculator in reach.
// Tests queue the names to be typed in names, call the browser's slots directly, then compare the
// files in Content with the items of the local calculator.
class ContentBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        xdg = store.dir.path() + QStringLiteral("/xdg");
        QDir().mkpath(xdg);
        // On Linux the trash lies below XDG_DATA_HOME, so deleted files land in the test's own
        // folder, where the delete test looks for them, and not in the trash of whoever runs it.
        qputenv("XDG_DATA_HOME", xdg.toLocal8Bit());
        store.set(QStringLiteral("WorkFolder"), store.work());
        // The tests compare menu and box texts literally, so the language is fixed before the
        // window is made and does not depend on the machine.
        store.set(QStringLiteral("Language"), 1);
        const QString sockets = store.dir.path() + QStringLiteral("/sockets");
        QDir().mkpath(sockets);
        // A stand-in note editor that shows the local note's text.
        CCalcTreeModel::setWindowFactory(KindNote, [](CCalcTreeModel *, CCalcTreeModelItem *, CCalcTreeModelItem *item) {
            auto *editor = new QPlainTextEdit;
            TCurrentCalculator current(item);
            // The editor stays empty when the calculator cannot be made current or holds no such
            // note. A note may also have a null text, which is shown as empty.
            if (const TNote *note = current.ok() ? item->context->findNote(item->name().toStdU16String()) : nullptr)
                editor->setPlainText(QString::fromStdU16String(note->text ? note->text : u""));
            return static_cast<QWidget *>(editor);
        });
        app = std::make_unique<CLindekApp>();
        // Given before init(). The scripted transport, the absent hotplug and the new, empty
        // sockets folder keep a calculator plugged into or simulated on this machine from
        // appearing in the window.
        app->setDeviceLayerOptions({&noUsb, Hotplug::none, sockets.toStdString(), {}});
        app->init();
        g_mainWindow = app.get();
        app->resize(1000, 700);
        app->show();
        // These pointers belong to the window: they are taken after init() and are of no use once
        // TearDown has reset app.
        browser = app->fileBrowser();
        content = app->folders().content;
        local = app->localModel();
        // Stands in for the name prompt. It notes the name the prompt would offer and answers with
        // the next one queued; an empty queue is the user's Cancel, with *name left alone.
        browser->setNameAsker([this](const QString &initial, QString *name) {
            asked << initial;
            if (names.isEmpty())
                return false;
            *name = names.takeFirst();
            return true;
        });
    }
    void TearDown() override
    {
        // Cleared before the window goes, so that code run during its destruction does not reach
        // it through the global pointer.
        g_mainWindow = nullptr;
        app.reset();
        CCalcTreeModel::setWindowFactory(KindNote, nullptr);
        setDesktopLanguageIndex(-1);
        qunsetenv("XDG_DATA_HOME");
    }
    // Looked up anew for each use: a plain QModelIndex must not be kept across changes of the
    // model, and these tests create, rename and delete files all the time.
    QModelIndex indexOf(const QString &path) { return browser->fileModel()->index(path); }
    void makeCurrent(const QString &path)
    {
        browser->setCurrentIndex(indexOf(path));
    }
    // Null when the local calculator lists no note of that name. Tests ask again after an open or
    // a rename, since the item they held may no longer be the right one.
    CCalcTreeModelItem *localNote(const QString &name)
    {
        return CCalcTreeModel::findChildByName(local->rootItem()->group(GroupNotes), name);
    }
    QStringList menuTexts(const QString &path)
    {
        // An empty path gives an invalid index, which is a click beside all entries. The caller
        // owns the menu. Making it has an effect that outlasts it: the entry becomes the browser's
        // contextEntry(), and a later New works there.
        std::unique_ptr<QMenu> menu(browser->makeContextMenu(path.isEmpty() ? QModelIndex() : indexOf(path)));
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << action->text();
        return texts;
    }

    // Declared first and so destroyed last: its temporary folder holds the work folder, the
    // sockets and the trash the window uses.
    PrivateSettings store;
    QString xdg;
    // The device layer gets only its address, so it must outlive app; it is declared before it.
    Scripted_transport noUsb;
    std::unique_ptr<CLindekApp> app;
    CFileBrowserView *browser = nullptr;
    CCalcTreeModel *local = nullptr;
    QString content;
    // Names still to be typed, the first one next. A test must queue one for each prompt it means
    // to accept, in the order the prompts come.
    QStringList names;
    // The name each prompt offered at first, cancelled prompts included, gathered over the whole
    // test.
    QStringList asked;
};

TEST_F(ContentBrowser, RootsAtContentAndOpensANoteThatSavesBackIntoItsFolder)
{
    const QString quiz = content + QStringLiteral("/quiz.vexanote");
    writeFile(quiz, utf16(QStringLiteral("Question 1")));
    writeFile(content + QStringLiteral("/Class 4B/P1.vexaprgm"), utf16(QStringLiteral("EXPORT P1() BEGIN END;")));
    writeFile(content + QStringLiteral("/E1.vexaexammode"), QByteArray(20, '\0'));
    EXPECT_EQ(browser->fileModel()->filePath(browser->rootIndex()), content);
    // Waited for, as the columns may be hidden only once the event loop has run. Columns 2 and 3
    // of a QFileSystemModel are the type and the date.
    ASSERT_TRUE(pumpUntil([&] { return browser->isColumnHidden(2) && browser->isColumnHidden(3); }));
    EXPECT_GT(browser->columnWidth(1), 25) << "sized to its content, not to a width that cuts it";
    EXPECT_FALSE(browser->isColumnHidden(0));
    EXPECT_EQ(browser->fileModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(browser->fileModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Size"));

    browser->onDblClickedFileBrowserView(indexOf(quiz));
    CCalcTreeModelItem *item = localNote(QStringLiteral("quiz"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->windowOpen && item->window);
    EXPECT_EQ(item->window->windowTitle(), QStringLiteral("Content : quiz"));
    EXPECT_EQ(app->mdiArea()->subWindowList().size(), 1);

    browser->expand(indexOf(content + QStringLiteral("/Class 4B")));
    // The condition never holds, so this just runs the event loop for the given time: the folder's
    // rows are read in the background and would otherwise be missing from the picture.
    pumpUntil([] { return false; }, 400);
    const QByteArray shot = qgetenv("LINKDESK_BROWSER_SCREENSHOT");
    if (!shot.isEmpty()) {
        EXPECT_TRUE(app->grab().save(QString::fromLocal8Bit(shot)));
    }

    ASSERT_TRUE(saveNote(item, QStringLiteral("Question 1, edited")));
    // The local calculator keeps its own file of the note. Save must leave the same bytes in both
    // places, so the Content file is compared with that one and not with a text made up here.
    const QByteArray saved = readFile(app->folders().calculators + QStringLiteral("/ZoDave/quiz.vexanote"));
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(readFile(quiz), saved);
    // Counts the files directly in Content: quiz.vexanote and E1.vexaexammode. P1.vexaprgm lies in
    // a subfolder and does not count.
    EXPECT_EQ(QDir(content).entryList(QDir::Files).size(), 2) << "nothing else was written";
}

// Items of the local calculator are found by content name alone, while Content can hold that name
// in many folders. So each item carries the path of its source file, and opening another file of
// the same name has to replace both content and path; otherwise a save would overwrite the wrong
// file.
TEST_F(ContentBrowser, FilesOfOneContentNameNeverShareALocalItem)
{
    const QString x = content + QStringLiteral("/x/a.vexanote");
    const QString y = content + QStringLiteral("/y/a.vexanote");
    const QString dotted = content + QStringLiteral("/x/a.b.vexanote");
    writeFile(x, utf16(QStringLiteral("from x")));
    writeFile(y, utf16(QStringLiteral("from y")));
    writeFile(dotted, utf16(QStringLiteral("from a.b")));
    // Taken before anything is opened: x/a.vexanote must still hold exactly these bytes after the
    // saves of y's note and of the dotted one.
    const QByteArray xBytes = readFile(x);

    browser->onDblClickedFileBrowserView(indexOf(x));
    CCalcTreeModelItem *item = localNote(QStringLiteral("a"));
    ASSERT_TRUE(item && item->windowOpen);
    // A QPointer turns null when its widget is deleted, so the old editor can be asked about below
    // even if it is gone by then.
    const QPointer<QWidget> xWindow = item->window;
    // The same name from another folder: the first editor goes, the file's
    // own content is loaded, and Save writes into its own folder.
    browser->onDblClickedFileBrowserView(indexOf(y));
    // No event loop runs between the open and the check, so a deleteLater() would still be
    // pending. This carries out such deletions now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(xWindow.isNull() || !xWindow->isVisible());
    item = localNote(QStringLiteral("a"));
    ASSERT_TRUE(item && item->windowOpen);
    EXPECT_EQ(CFileBrowserView::sourceFileOf(item), y);
    {
        // The scope ends this hold on the calculator before saveNote takes its own.
        TCurrentCalculator current(item);
        EXPECT_EQ(QString::fromStdU16String(item->context->findNote(u"a")->text), QStringLiteral("from y"));
    }
    ASSERT_TRUE(saveNote(item, QStringLiteral("y edited")));
    EXPECT_EQ(readFile(x), xBytes);
    // Only shows that the save reached y's file, which no longer holds what the test wrote; that x
    // kept its bytes is the line before.
    EXPECT_NE(readFile(y), utf16(QStringLiteral("from y")));

    // a.b.vexanote is the note a.b: its saves never land on a.vexanote.
    item->closeWindow();
    browser->onDblClickedFileBrowserView(indexOf(dotted));
    // Only the last suffix is dropped from the file's name: a.b.vexanote gives a.b. Cut at the
    // first dot it would give a, the name of the other note in the same folder.
    item = localNote(QStringLiteral("a.b"));
    ASSERT_TRUE(item && item->windowOpen);
    EXPECT_EQ(CFileBrowserView::sourceFileOf(item), dotted);
    ASSERT_TRUE(saveNote(item, QStringLiteral("dotted edited")));
    EXPECT_EQ(readFile(x), xBytes);
    EXPECT_NE(readFile(dotted), utf16(QStringLiteral("from a.b")));

    // A file that does not convert opens nothing, also with an item of its
    // name in the local calculator.
    item->closeWindow();
    const QString bad = content + QStringLiteral("/z/a.vexaexammode");
    // Five bytes, which do not load as an exam configuration. The base name is again a, the name
    // of a note the local calculator does hold, so a lookup by name alone could wrongly find
    // something.
    writeFile(bad, "short");
    browser->onDblClickedFileBrowserView(indexOf(content + QStringLiteral("/x/a.vexanote")));
    EXPECT_TRUE(localNote(QStringLiteral("a"))->windowOpen);
    localNote(QStringLiteral("a"))->closeWindow();
    CCalcTreeModelItem *calculator = nullptr;
    // A null item is how the failure shows. The calculator is handed back all the same, so a
    // caller must test the returned item and not that pointer.
    EXPECT_EQ(browser->loadIntoLocalCalculator(QFileInfo(bad), &calculator), nullptr);
    EXPECT_EQ(calculator, local->rootItem());
}

TEST_F(ContentBrowser, ContextMenusFollowTheSuffix)
{
    // Every file holds the single byte x, valid content for none of these kinds, so the menus can
    // only come from the suffix.
    for (const char *name : {"P.vexaprgm", "E.vexaexammode", "R.vexaresult", "b.zip", "L1.vexalist", "x.txt"})
        writeFile(content + QLatin1Char('/') + QLatin1String(name), "x");
    QDir().mkpath(content + QStringLiteral("/Folder"));
    const struct {
        const char *entry;
        QStringList texts;
    } cases[] = {
        {"P.vexaprgm", {"Open", "Rename", "Delete", "Send"}},
        {"E.vexaexammode", {"Open", "Rename", "Start", "Stop", "Delete", "Send"}},
        {"R.vexaresult", {"Open", "Rename", "Delete"}},
        {"b.zip", {"Rename", "Delete", "Send"}},
        {"L1.vexalist", {"Open", "Rename", "Delete", "Send"}},
        {"x.txt", {"Rename", "Delete"}},
        {"Folder", {"Rename", "New", "Delete"}},
        {"", {"New"}},
    };
    for (const auto &c : cases) {
        // The empty entry stands for a click on no file at all, where New is the only choice.
        const QString path = *c.entry ? content + QLatin1Char('/') + QLatin1String(c.entry) : QString();
        EXPECT_EQ(menuTexts(path), c.texts) << c.entry;
        // Checked after each menu, because the entry must follow the latest one. The last case
        // comes right after Folder and shows that a click on no entry clears it instead of keeping
        // the folder.
        EXPECT_EQ(browser->contextEntry().filePath(), path.isEmpty() ? QString() : path) << c.entry;
    }
    // New is the only action of this menu, so the first action's submenu is the list of what can
    // be made.
    std::unique_ptr<QMenu> menu(browser->makeContextMenu(QModelIndex()));
    QStringList newTexts;
    for (QAction *action : menu->actions().constFirst()->menu()->actions())
        newTexts << action->text();
    EXPECT_EQ(newTexts, (QStringList{"Folder", "Poll", "Note", "Program", "Exam Mode"}));
}

TEST_F(ContentBrowser, NewFolderTriesNumbersUpToNine)
{
    QDir().mkpath(content + QStringLiteral("/New Folder"));
    QDir().mkpath(content + QStringLiteral("/New Folder 2"));
    names = {QStringLiteral("New Folder")};
    // New Folder and New Folder 2 exist, so the same typed name ends up as New Folder 3.
    browser->onFileBrowserNewFolder();
    EXPECT_EQ(asked, QStringList{QStringLiteral("New Folder")});
    EXPECT_TRUE(QFileInfo(content + QStringLiteral("/New Folder 3")).isDir());

    // With the 3 made just now, all numbers from 2 to 9 are taken, and the next call finds no free
    // name.
    for (int n = 4; n <= 9; ++n)
        QDir().mkpath(content + QStringLiteral("/New Folder %1").arg(n));
    // Listed after the loop, so that the comparison shows the effect of the next call alone.
    const QStringList all = QDir(content).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    names = {QStringLiteral("New Folder")};
    browser->onFileBrowserNewFolder();
    EXPECT_EQ(QDir(content).entryList(QDir::Dirs | QDir::NoDotAndDotDot), all) << "nothing more";

    // Inside the folder of the last context menu.
    std::unique_ptr<QMenu>(browser->makeContextMenu(indexOf(content + QStringLiteral("/New Folder 2"))));
    names = {QStringLiteral("Inner")};
    browser->onFileBrowserNewFolder();
    EXPECT_TRUE(QFileInfo(content + QStringLiteral("/New Folder 2/Inner")).isDir());
    // Cancel creates nothing.
    browser->onFileBrowserNewFolder();
    // Just Inner. Its name was the last one queued, so the second call got a cancelled prompt.
    EXPECT_EQ(QDir(content + QStringLiteral("/New Folder 2")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(ContentBrowser, NewNoteTakesTheNextFreeNumberAndOpens)
{
    writeFile(content + QStringLiteral("/new note.vexanote"), utf16(QStringLiteral("one")));
    writeFile(content + QStringLiteral("/new note 2.vexanote"), utf16(QStringLiteral("two")));
    names = {QStringLiteral("new note")};
    // From the New button's menu, before any context menu: into Content.
    auto *newButton = app->findChild<QToolButton *>(QStringLiteral("newButton"));
    ASSERT_NE(newButton, nullptr);
    // The third action is Note, after Folder and Poll. The wanted name and its number 2 are both
    // taken, so the note becomes new note 3.
    newButton->menu()->actions().at(2)->trigger();
    EXPECT_EQ(asked, QStringList{QStringLiteral("new note")});
    EXPECT_TRUE(QFile::exists(content + QStringLiteral("/new note 3.vexanote")));
    CCalcTreeModelItem *item = localNote(QStringLiteral("new note 3"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->windowOpen);
    // The note that held the wanted name first must not be overwritten by the new one.
    EXPECT_EQ(readFile(content + QStringLiteral("/new note.vexanote")), utf16(QStringLiteral("one")));

    // A dotted name would be cut at its dot: it is refused, nothing made.
    names = {QStringLiteral("new note.v2")};
    {
        BoxAnswerer boxes;
        browser->onFileBrowserNewNote();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Invalid Name")});
    }
    EXPECT_EQ(readFile(content + QStringLiteral("/new note.vexanote")), utf16(QStringLiteral("one")));
    // With 3 now taken, a name cut to "new note" would have become number 4, so its absence shows
    // that nothing was made under the shortened name.
    EXPECT_FALSE(QFile::exists(content + QStringLiteral("/new note 4.vexanote")));

    // Programs and exam configurations are made the same way, exam
    // configurations in the Exam Modes folder.
    names = {QStringLiteral("P1"), QStringLiteral("Final")};
    // The two prompts take the queued names in turn: P1 goes to the program, Final to the exam
    // configuration. Swapping the calls would swap the names.
    browser->onFileBrowserNewProgram();
    browser->onFileBrowserNewExamMode();
    EXPECT_TRUE(QFile::exists(content + QStringLiteral("/P1.vexaprgm")));
    EXPECT_TRUE(QFile::exists(app->folders().examModes + QStringLiteral("/Final.vexaexammode")));
}

TEST_F(ContentBrowser, NamesThatAreNotOnePlainComponentAreRefused)
{
    writeFile(content + QStringLiteral("/memo.vexanote"), utf16(QStringLiteral("memo")));
    QDir().mkpath(content + QStringLiteral("/sub"));
    // Taken before the loop and compared after it, so that a stray file or folder from any of the
    // names shows, whatever it is called.
    const QStringList before = QDir(content).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString &bad : {QStringLiteral("../escape"), QStringLiteral("sub/inner"), QStringLiteral(".."),
                               QStringLiteral("a\\b"), QString()}) {
        BoxAnswerer boxes;
        // Three copies, one for each prompt below: new folder, new note, rename. Each must end in
        // its own box, hence the three equal texts expected.
        names = {bad, bad, bad};
        browser->onFileBrowserNewFolder();
        browser->onFileBrowserNewNote();
        // Rename works on the current entry, not on that of the last context menu, so it is set
        // again for each name.
        makeCurrent(content + QStringLiteral("/memo.vexanote"));
        browser->onFileBrowserRename();
        EXPECT_EQ(boxes.texts, QStringList(3, QStringLiteral("Invalid Name"))) << bad.toStdString();
    }
    EXPECT_EQ(QDir(content).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // The folder ../escape, made from Content, would have landed here beside it. The next check
    // does the same for sub/inner.
    EXPECT_FALSE(QFileInfo::exists(store.work() + QStringLiteral("/escape")));
    EXPECT_TRUE(QDir(content + QStringLiteral("/sub")).isEmpty());
}

TEST_F(ContentBrowser, RenameOntoAnExistingNameIsRefusedAndARenameFollowsTheEditor)
{
    const QString memo = content + QStringLiteral("/memo.vexanote");
    writeFile(memo, utf16(QStringLiteral("memo")));
    writeFile(content + QStringLiteral("/other.vexanote"), utf16(QStringLiteral("other")));
    makeCurrent(memo);
    {
        BoxAnswerer boxes;
        names = {QStringLiteral("other")};
        browser->onFileBrowserRename();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Invalid Name")});
    }
    // The prompt offers the name without its suffix, and the name typed is taken without one too:
    // other stands for other.vexanote.
    EXPECT_EQ(asked, QStringList{QStringLiteral("memo")});
    EXPECT_EQ(readFile(memo), utf16(QStringLiteral("memo")));
    EXPECT_EQ(readFile(content + QStringLiteral("/other.vexanote")), utf16(QStringLiteral("other")));

    // Open, then rename: the item, its file and its saves follow.
    browser->onDblClickedFileBrowserView(indexOf(memo));
    ASSERT_NE(localNote(QStringLiteral("memo")), nullptr);
    names = {QStringLiteral("renamed")};
    makeCurrent(memo);
    browser->onFileBrowserRename();
    const QString renamed = content + QStringLiteral("/renamed.vexanote");
    EXPECT_FALSE(QFile::exists(memo));
    EXPECT_TRUE(QFile::exists(renamed));
    CCalcTreeModelItem *item = localNote(QStringLiteral("renamed"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(CFileBrowserView::sourceFileOf(item), renamed);
    ASSERT_TRUE(saveNote(item, QStringLiteral("after")));
    // Checked again after the save: an item that still knew its old path would have brought the
    // old file back.
    EXPECT_FALSE(QFile::exists(memo));

    // A program not in the local calculator: only its file is renamed.
    writeFile(content + QStringLiteral("/Q.vexaprgm"), utf16(QStringLiteral("EXPORT Q() BEGIN END;")));
    // Called directly, without a prompt. The new name comes without suffix, and the file keeps the
    // one it had.
    EXPECT_TRUE(browser->renameContentFile(KindProgram, QFileInfo(content + QStringLiteral("/Q.vexaprgm")),
                                           QStringLiteral("Q2")));
    EXPECT_TRUE(QFile::exists(content + QStringLiteral("/Q2.vexaprgm")));
    EXPECT_FALSE(QFile::exists(content + QStringLiteral("/Q.vexaprgm")));
}

// The selection mixes a note and a program of the same base name with a folder. Deleting the
// folder must also close the editor of a file inside it, though that file itself was not selected.
TEST_F(ContentBrowser, DeleteMovesTheSelectionToTheTrashAndClosesItsEditor)
{
    const QString note = content + QStringLiteral("/gone.vexanote");
    const QString program = content + QStringLiteral("/gone.vexaprgm");
    const QString folder = content + QStringLiteral("/Old");
    writeFile(note, utf16(QStringLiteral("bye")));
    writeFile(program, utf16(QStringLiteral("EXPORT X() BEGIN END;")));
    writeFile(folder + QStringLiteral("/inner.vexanote"), utf16(QStringLiteral("inner")));
    browser->onDblClickedFileBrowserView(indexOf(note));
    browser->onDblClickedFileBrowserView(indexOf(folder + QStringLiteral("/inner.vexanote")));
    CCalcTreeModelItem *item = localNote(QStringLiteral("gone"));
    CCalcTreeModelItem *inner = localNote(QStringLiteral("inner"));
    ASSERT_TRUE(item && item->windowOpen && inner && inner->windowOpen);

    // Starts from an empty selection and looks the paths up again, so it can be run before each of
    // the two deletions.
    auto select = [&] {
        browser->selectionModel()->clearSelection();
        for (const QString &path : {note, program, folder})
            browser->selectionModel()->select(indexOf(path), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // Declined: nothing moves. The Delete key reaches the same question.
    select();
    {
        BoxAnswerer boxes({QMessageBox::Cancel});
        QTest::keyClick(browser, Qt::Key_Delete);
        ASSERT_EQ(boxes.texts.size(), 1);
        // The question names what it is about.
        const QString asked = boxes.texts[0];
        EXPECT_TRUE(asked.startsWith(QStringLiteral("Are you sure you want to delete this item?\n\n")))
            << asked.toStdString();
        // The names follow the last blank line of the question, separated by commas. They are
        // looked for one by one, so their order does not matter.
        for (const char *name : {"gone.vexanote", "gone.vexaprgm", "Old"})
            EXPECT_TRUE(asked.split(QStringLiteral("\n\n")).constLast().split(QStringLiteral(", ")).contains(
                QLatin1String(name)))
                << asked.toStdString();
    }
    EXPECT_TRUE(QFile::exists(note) && QFile::exists(program) && QFileInfo(folder).isDir());
    EXPECT_TRUE(item->windowOpen);

    select();
    {
        BoxAnswerer boxes({QMessageBox::Ok});
        browser->onFileBrowserDelete();
        EXPECT_EQ(boxes.texts.size(), 1);
    }
    EXPECT_FALSE(QFile::exists(note) || QFile::exists(program) || QFileInfo::exists(folder));
    // The trash keeps what was deleted in its files folder. A folder goes there whole, so
    // inner.vexanote is found below Old.
    const QDir trash(xdg + QStringLiteral("/Trash/files"));
    EXPECT_TRUE(trash.exists(QStringLiteral("gone.vexanote")));
    EXPECT_TRUE(trash.exists(QStringLiteral("gone.vexaprgm")));
    EXPECT_TRUE(trash.exists(QStringLiteral("Old/inner.vexanote")));
    EXPECT_FALSE(item->windowOpen);
    EXPECT_FALSE(inner->windowOpen);
    // The very same item, not a new one of that name: deleting the file closes the editor but
    // leaves the local calculator's note, so the pointers above stay good.
    EXPECT_EQ(localNote(QStringLiteral("gone")), item) << "the item stays";
}

TEST_F(ContentBrowser, AMoveDropMovesAndDropsThatChangeNothingAreIgnored)
{
    const QString source = content + QStringLiteral("/From/moved.vexanote");
    const QString target = content + QStringLiteral("/To");
    writeFile(source, utf16(QStringLiteral("moving")));
    QDir().mkpath(target);
    MyFileSystemModel *model = browser->fileModel();
    QStringList emitted;
    // The signal is what shows that a drop was accepted. Each one is kept as "folder|files", so
    // both its target and its files can be compared at once.
    QObject::connect(model, &MyFileSystemModel::DragDrop, [&](const QMimeData *, const QString &folder,
                                                              const QStringList &moved) {
        emitted << folder + QStringLiteral("|") + moved.join(QLatin1Char(','));
    });
    QMimeData none;
    // Data without any URL names nothing to move.
    EXPECT_FALSE(model->dropMimeData(&none, Qt::MoveAction, -1, -1, indexOf(target)));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(source)});
    // The file already lies in this folder, so moving it there would change nothing.
    EXPECT_FALSE(model->dropMimeData(&data, Qt::MoveAction, -1, -1, indexOf(content + QStringLiteral("/From"))));
    EXPECT_FALSE(model->dropMimeData(&data, Qt::MoveAction, -1, -1, indexOf(source))) << "a file is no target";
    EXPECT_TRUE(emitted.isEmpty());

    // The result is false for the accepted drop too, so it tells nothing about success; only the
    // signal and the files do.
    EXPECT_FALSE(model->dropMimeData(&data, Qt::MoveAction, -1, -1, indexOf(target)));
    EXPECT_EQ(emitted, QStringList{target + QStringLiteral("|") + source});
    // Waits for both halves, the file at its new place and gone from the old one, since the move
    // need not be finished when the drop returns.
    ASSERT_TRUE(pumpUntil([&] { return QFile::exists(target + QStringLiteral("/moved.vexanote")) && !QFile::exists(source); }));
    EXPECT_EQ(readFile(target + QStringLiteral("/moved.vexanote")), utf16(QStringLiteral("moving")));
    // The invalid index is the root: a drop beside all entries must be possible as well.
    EXPECT_TRUE(model->flags(QModelIndex()) & Qt::ItemIsDropEnabled);
    EXPECT_EQ(model->mimeTypes(), QStringList{QStringLiteral("text/uri-list")});
}

// An exam configuration holds its name inside its file, so renaming the file alone would leave the
// old name in it. It has to be loaded, renamed and written again, even when the local calculator
// holds another file's configuration of that name.
TEST_F(ContentBrowser, RenamingAnExamConfigurationRenamesItInsideItsFile)
{
    names = {QStringLiteral("Final")};
    browser->onFileBrowserNewExamMode();
    const QString made = app->folders().examModes + QStringLiteral("/Final.vexaexammode");
    ASSERT_TRUE(QFile::exists(made));
    // A copy in another folder: not the local item's file, so it is loaded,
    // renamed inside, and no editor stays open.
    const QString copy = content + QStringLiteral("/Other/Final.vexaexammode");
    QDir().mkpath(content + QStringLiteral("/Other"));
    ASSERT_TRUE(QFile::copy(made, copy));
    EXPECT_TRUE(browser->renameContentFile(KindExamMode, QFileInfo(copy), QStringLiteral("Midterm")));
    const QString renamed = content + QStringLiteral("/Other/Midterm.vexaexammode");
    EXPECT_FALSE(QFile::exists(copy));
    // The name is stored as UTF-16, so it is searched for in that form among the file's bytes.
    EXPECT_TRUE(readFile(renamed).contains(utf16(QStringLiteral("Midterm"))));
    EXPECT_TRUE(QFile::exists(made)) << "the other folder's file stays";
    CCalcTreeModelItem *item =
        CCalcTreeModel::findChildByName(local->rootItem()->group(GroupExamModes), QStringLiteral("Midterm"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->windowOpen);
    // The item now belongs to the renamed copy, so a later save goes there and not into the Exam
    // Modes folder.
    EXPECT_EQ(CFileBrowserView::sourceFileOf(item), renamed);
}

} // namespace
