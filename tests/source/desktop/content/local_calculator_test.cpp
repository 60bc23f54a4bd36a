// The local calculator "ZoDave" as the main window builds it: its groups and
// content after start-up, its emptied folder, the Content folder's polls, the
// rebuild on a language switch (asking open windows first) and the copy of
// saved content back to the folder a file was opened from.
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_proxy.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/device/support/scripted_transport.h"

#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "tests/support/host_root.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <sys/fsuid.h>
#include <unistd.h>

namespace {

// A null item gives an empty list, the same result as an item without rows.
QStringList childItemTexts(const CCalcTreeModelItem *item)
{
    QStringList out;
    for (int row = 0; item && row < item->rowCount(); ++row)
        out << item->child(row)->text();
    return out;
}

// The marker keeps a file that can't be opened apart from an empty one, which reads as an empty
// array, so comparing contents also checks that the file is there.
QByteArray readFileOrMissing(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A content window whose user answers the unsaved-changes question.
class NoteWindow : public QWidget, public CUnsavedChangesQuestion {
public:
    explicit NoteWindow(bool agree) : agree(agree) {}
    // Answers at once from the flag, without showing a box, and counts the calls so that a test
    // can tell whether the question was put and how often.
    bool askSaveChanges() override
    {
        ++asked;
        return agree;
    }
    bool agree;
    int asked = 0;
};

// Without the right to bypass file permissions for as long as it lives
// (the tests may run as root, whom a read-only folder does not stop).
class WithoutFileRights {
public:
    // Acts only when the effective user is root. On Linux, moving the filesystem user id from 0 to
    // another value takes away the capabilities that override file permissions. The effective user
    // stays root, which lets the destructor switch back. The ids belong to the calling thread, so
    // file work done on another thread isn't restricted.
    WithoutFileRights() : m_root(geteuid() == 0)
    {
        if (m_root) {
            setfsgid(65534);
            setfsuid(65534);
        }
    }
    ~WithoutFileRights()
    {
        if (m_root) {
            setfsuid(0);
            setfsgid(0);
        }
    }

private:
    bool m_root;
};

// Runs the real main window on private settings and temporary folders. SetUp() prepares these but
// doesn't create the window: a test first writes the files that start-up should find, then calls
// start(). The helpers that use the window are valid only after that.
class LocalCalculator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings and folders have to exist before start(), because the window is built from
        // them. Language 1 is the index the tests later expect in the calculator's settings and on
        // a refused switch.
        store.set(QStringLiteral("WorkFolder"), store.work());
        store.set(QStringLiteral("Language"), 1);
        QDir().mkpath(store.dir.path() + QStringLiteral("/sockets"));
        folders = makeContentFolders(store.work(), 1, false);
    }
    void TearDown() override
    {
        // The window goes first, while the folders and global state it was built with are still in
        // place. The host file root and the desktop language are process-wide and would otherwise
        // carry over into the next test.
        app.reset();
        SetHostFileRoot(TestHostRoot());
        setDesktopLanguageIndex(-1);
    }
    void start()
    {
        // The device layer options are given before init(). They hold a pointer to noUsb, so that
        // member has to outlive the window.
        app = std::make_unique<CLindekApp>();
        app->setDeviceLayerOptions(
            {&noUsb, Hotplug::none, (store.dir.path() + QStringLiteral("/sockets")).toStdString(), {}});
        app->init();
        // The whole start, as a shown window has it after its first paint.
        app->finishStart();
    }
    // Looked up again on each call rather than kept, so a test that has switched the language gets
    // the item the model holds now.
    CCalcTreeModelItem *root() const { return app->localModel()->rootItem(); }
    // Searches the submenus of the menu bar's first menu for an action whose data is the language
    // index. Data that isn't a number reads as 0, so the search suits indexes from 1 up, as the
    // tests use.
    QAction *languageAction(int index) const
    {
        QMenu *file = app->menuBar()->actions().constFirst()->menu();
        for (QAction *action : file->actions())
            if (action->menu())
                for (QAction *language : action->menu()->actions())
                    if (language->data().toInt() == index)
                        return language;
        return nullptr;
    }
    // Goes through the menu action, as a user's click would. The assertion leaves only this helper
    // when the action is missing; the calling test carries on after it.
    void switchLanguage(int index)
    {
        QAction *action = languageAction(index);
        ASSERT_NE(action, nullptr);
        action->trigger();
    }

    // Members are destroyed in reverse order, so app stays last: the window then can't outlive the
    // settings, transport and folders declared above it.
    PrivateSettings store;
    Scripted_transport noUsb;
    ContentFolders folders;
    std::unique_ptr<CLindekApp> app;
};

// Everything is written before start(), since the test is about what start-up removes, keeps and
// lists.
TEST_F(LocalCalculator, StartUpBuildsZoDaveWithItsGroupsInAnEmptiedFolder)
{
    const QString zoDave = folders.calculators + QStringLiteral("/ZoDave");
    writeFile(zoDave + QStringLiteral("/Old.vexanote"), "old");
    writeFile(zoDave + QStringLiteral("/Old.vexaprgm"), "old");
    writeFile(zoDave + QStringLiteral("/keep/inner.txt"), "kept");
    // Of these five entries only quiz is expected in the Poll group. The others cover an
    // upper-case extension, a file in a subfolder, another file type and a folder whose name ends
    // like a poll file.
    writeFile(folders.content + QStringLiteral("/quiz.vexapoll"), "poll");
    writeFile(folders.content + QStringLiteral("/Shout.VEXAPOLL"), "poll");
    writeFile(folders.content + QStringLiteral("/inner/deep.vexapoll"), "poll");
    writeFile(folders.content + QStringLiteral("/notes.txt"), "text");
    QDir().mkpath(folders.content + QStringLiteral("/folder.vexapoll"));
    start();

    EXPECT_FALSE(app->contentModel()->isLocal());
    EXPECT_TRUE(app->localModel()->isLocal());
    // The local calculator isn't a top-level row of its model, so the count is 0 although the
    // calculator exists. It is reached through rootItem(), and its groups are that item's
    // children.
    EXPECT_EQ(app->localModel()->rowCount(), 0);
    EXPECT_EQ(app->localModel()->findCalculator("ZoDave"), root());
    EXPECT_EQ(app->contentModel()->rowCount(), 0);
    EXPECT_EQ(root()->kind, KindRoot);
    EXPECT_EQ(root()->text(), QStringLiteral("Content"));
    EXPECT_EQ(root()->deviceId, "ZoDave");
    EXPECT_EQ(root()->folderName(), QStringLiteral("ZoDave"));
    EXPECT_EQ(root()->data(Qt::UserRole).toString(), QStringLiteral("ZoDave"));
    ASSERT_NE(root()->context, nullptr);
    EXPECT_EQ(QString::fromLatin1(root()->context->System()->folderName), QStringLiteral("ZoDave"));
    EXPECT_EQ(root()->context->System()->settings.language, 1u);

    EXPECT_EQ(childItemTexts(root()),
              QStringList({"Real", "Complex", "List", "Matrices", "Programs", "Notes", "Application Library",
                           "Exam Configurations", "Poll", "Results"}));
    // Listed in display order, matching the texts above, so that group(groups[i]) must be row i.
    // The loop runs to GroupCount, so a new group needs an entry here as well, or the loop reads
    // past the array.
    const TTreeGroup groups[] = {GroupReal, GroupComplex, GroupList, GroupMatrices, GroupPrograms,
                                 GroupNotes, GroupApps, GroupExamModes, GroupPoll, GroupResults};
    for (int i = 0; i < GroupCount; ++i) {
        EXPECT_EQ(root()->group(groups[i]), root()->child(i));
        EXPECT_EQ(root()->child(i)->deviceId, "ZoDave");
        EXPECT_EQ(root()->child(i)->context, root()->context);
    }
    // M0 comes last, after M9, not in numerical order before M1.
    EXPECT_EQ(childItemTexts(root()->group(GroupMatrices)),
              QStringList({"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9", "M0"}));
    EXPECT_EQ(root()->group(GroupMatrices)->child(0)->kind, KindMatrix);
    EXPECT_EQ(childItemTexts(root()->group(GroupPrograms)), QStringList());
    EXPECT_EQ(childItemTexts(root()->group(GroupNotes)), QStringList());
    EXPECT_EQ(childItemTexts(root()->group(GroupExamModes)), QStringList{QStringLiteral("Default Exam")});
    EXPECT_TRUE(root()->group(GroupExamModes)->child(0)->isDefaultExamMode());
    EXPECT_EQ(childItemTexts(root()->group(GroupPoll)), QStringList{QStringLiteral("quiz")});
    EXPECT_EQ(root()->group(GroupPoll)->child(0)->kind, KindPoll);
    EXPECT_EQ(root()->group(GroupResults)->rowCount(), 0);

    // The built-in apps, in the system's order, with the icon of their number.
    const CCalcTreeModelItem *apps = root()->group(GroupApps);
    const CSystem *system = root()->context->System();
    // Asserted rather than expected, because the loop uses the row as an index into system->apps.
    ASSERT_EQ(apps->rowCount(), int(system->settings.appCount));
    ASSERT_GT(apps->rowCount(), 0);
    for (int row = 0; row < apps->rowCount(); ++row) {
        const CCalcTreeModelItem *item = apps->child(row);
        EXPECT_EQ(item->kind, KindApp);
        EXPECT_EQ(item->firmwareName(), QString::fromUtf16(system->apps[row]->Name()));
        EXPECT_EQ(item->appNumber, system->apps[row]->Number());
        EXPECT_TRUE(item->builtInApp);
        EXPECT_TRUE(item->firmwareName().startsWith(QLatin1Char('&')));
        // The firmware name starts with an ampersand that the tree leaves out: an item whose
        // firmware name is "&Abc" is shown as "Abc".
        EXPECT_EQ(item->text(), item->firmwareName().mid(1));
        // The qualified call reads the icon stored in the standard item, even if the derived class
        // has an icon() of its own. QIcon has no equality operator, so both icons are rendered at
        // the same size and the images compared.
        const QImage shown = item->QStandardItem::icon().pixmap(32, 32).toImage();
        EXPECT_FALSE(shown.isNull());
        EXPECT_EQ(shown, CCalcTreeModelItem::appIcon(item->appNumber).pixmap(32, 32).toImage()) << row;
    }

    // The two content files directly in the calculator's folder are gone, while the subfolder and
    // its file survive: emptying doesn't mean deleting the whole tree.
    EXPECT_FALSE(QFile::exists(zoDave + QStringLiteral("/Old.vexanote")));
    EXPECT_FALSE(QFile::exists(zoDave + QStringLiteral("/Old.vexaprgm")));
    EXPECT_TRUE(QFile::exists(zoDave + QStringLiteral("/keep/inner.txt")));
    EXPECT_EQ(HostFileRoot(), folders.calculators.toStdString());
    // No calculator stays current after the build.
    EXPECT_EQ(g_system, nullptr);
}

TEST_F(LocalCalculator, MainWindowShowsTheConnectedModelThroughTheFilter)
{
    start();
    CCalcTreeView *view = app->treeView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), QStringLiteral("contentTree"));
    EXPECT_EQ(view->model(), app->treeProxy());
    EXPECT_EQ(app->treeProxy()->sourceModel(), app->contentModel());
    EXPECT_TRUE(app->treeProxy()->dynamicSortFilter());
    EXPECT_TRUE(app->treeProxy()->isSortLocaleAware());
    EXPECT_TRUE(view->uniformRowHeights());
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);

    CCalcTreeModel *model = app->contentModel();
    for (const char *id : {"SER1", "vexa89_2"}) {
        // These calculators are put straight into the model, with no device behind them. The model
        // takes ownership of the items. Only "SER1" starts with an S, so it alone counts as
        // connected by USB, which gives the filter one row to keep and one to hide.
        auto *calc = new CCalcTreeModelItem(QString::fromLatin1(id), KindCalculator, id);
        calc->viaUsb = id[0] == 'S';
        model->appendRow(calc);
        calc->appendGroups(CalculatorGroupCount);
        calc->group(GroupPrograms)->addContentChild(QStringLiteral("Prog"), QString());
    }
    auto *filter = app->findChild<QComboBox *>(QStringLiteral("connectionFilter"));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(app->treeProxy()->rowCount(), 2);
    // Entry 4 leaves only the calculator not marked as USB, so the two rows become one. Entry 0
    // brings both back for the picture below.
    filter->setCurrentIndex(4);
    ASSERT_EQ(app->treeProxy()->rowCount(), 1);
    EXPECT_EQ(app->treeProxy()->index(0, 0).data().toString(), QStringLiteral("vexa89_2"));
    filter->setCurrentIndex(0);

    app->show();
    view->expandAll();
    // Lets the pending layout and paint events run before the window is grabbed. The picture is
    // only checked for having been saved; its contents aren't compared with anything.
    QCoreApplication::processEvents();
    const QString out = QStringLiteral(LINKDESK_TEST_OUTPUT_DIR);
    QDir().mkpath(out);
    EXPECT_TRUE(app->grab().save(out + QStringLiteral("/desktop_main_window_tree.png")));
}

TEST_F(LocalCalculator, LanguageSwitchRebuildsInTheNewLanguage)
{
    start();
    // In fatal mode the tester ends the process at the first inconsistent row or index signal, so
    // the rebuild is checked while it happens and not just by its result.
    QAbstractItemModelTester tester(app->localModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A plain widget doesn't implement the unsaved-changes question, so the switch can close it
    // without asking. The guarded pointer turns null once the widget is deleted.
    const QPointer<QWidget> window = new QWidget;
    CCalcTreeModelItem *note = root()->group(GroupNotes)->addContentChild(QStringLiteral("N"), QString());
    note->window = window;
    note->windowOpen = true;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // Written after start-up, so its absence at the end can only come from the rebuild emptying
    // the folder again.
    writeFile(folders.calculators + QStringLiteral("/ZoDave/Left.vexanote"), "left");

    switchLanguage(4);
    // Delete-on-close only posts a deferred delete, which would otherwise wait for an event loop
    // to return to. Sending it here makes the null check below meaningful.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app->languageIndex(), 4);
    EXPECT_TRUE(window.isNull());
    EXPECT_NE(root()->context, nullptr);
    EXPECT_EQ(root()->context->System()->settings.language, 4u);
    // Expected texts come from the string table for language 4, so the test needs no translated
    // literals and follows changes to the table.
    EXPECT_EQ(root()->text(), lookupSid(4, 2028));
    EXPECT_EQ(root()->group(GroupNotes)->rowCount(), 0);
    EXPECT_EQ(root()->group(GroupExamModes)->child(0)->text(), lookupSid(4, 1758));
    EXPECT_TRUE(root()->group(GroupExamModes)->child(0)->isDefaultExamMode());
    EXPECT_EQ(root()->group(GroupMatrices)->text(), lookupSid(4, 607));
    EXPECT_FALSE(QFile::exists(folders.calculators + QStringLiteral("/ZoDave/Left.vexanote")));
}

TEST_F(LocalCalculator, LanguageSwitchAsksAChangedNoteWindowFirst)
{
    start();
    auto *window = new NoteWindow(false);
    // The raw pointer is used to reach the answer and the counter, but it can't show whether the
    // window still exists; the guarded pointer can.
    const QPointer<QWidget> alive = window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    CCalcTreeModelItem *note = root()->group(GroupNotes)->addContentChild(QStringLiteral("Changed"), QString());
    note->window = window;
    note->windowOpen = true;
    window->show();

    // Cancel: nothing is rebuilt and the language stays.
    switchLanguage(3);
    EXPECT_EQ(window->asked, 1);
    EXPECT_EQ(app->languageIndex(), 1);
    EXPECT_EQ(desktopLanguageIndex(), 1);
    // Triggering a checkable action checks it before the user's answer is known, so a refused
    // switch has to move the mark back from 3 to 1.
    EXPECT_TRUE(languageAction(1)->isChecked());
    EXPECT_FALSE(languageAction(3)->isChecked());
    EXPECT_EQ(childItemTexts(root()->group(GroupNotes)), QStringList{QStringLiteral("Changed")});
    EXPECT_FALSE(alive.isNull());

    // Yes or No: the rebuild goes on and the window closes with its item.
    window->agree = true;
    switchLanguage(3);
    // Read before the deferred delete is sent: the closed window is still in memory here, while
    // after the next line the raw pointer dangles.
    EXPECT_EQ(window->asked, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(app->languageIndex(), 3);
    EXPECT_EQ(root()->group(GroupNotes)->rowCount(), 0);
    EXPECT_EQ(root()->text(), lookupSid(3, 2028));
}

// Sets up the two ends of a copy: origin is the folder an item was opened from, and source is the
// path in the calculator's folder without its extension. Tests append the extensions they need.
class CopyToOrigin : public LocalCalculator {
protected:
    void SetUp() override
    {
        LocalCalculator::SetUp();
        // The window starts before any source file is written, because start-up removes content
        // files from the calculator's folder.
        start();
        origin = store.dir.path() + QStringLiteral("/origin");
        QDir().mkpath(origin);
        source = folders.calculators + QStringLiteral("/ZoDave/MyApp");
    }
    // The next modal box's text is recorded and the box closed.
    void answerNextBox()
    {
        // Has to be called before the step that opens the box, since a modal box blocks its
        // caller. The zero timer then fires inside the box's own event loop. If no message box is
        // active at that moment, boxText stays as it was.
        QTimer::singleShot(0, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxText = box->text();
                box->accept();
            }
        });
    }
    // Makes only the tree item, with its origin folder. The files are left to the test, so a
    // missing source is simply one that wasn't written.
    CCalcTreeModelItem *appItem()
    {
        CCalcTreeModelItem *item = root()->group(GroupApps)->addContentChild(QStringLiteral("MyApp"), origin);
        return item;
    }

    QString origin;
    QString source;
    QString boxText;
};

TEST_F(CopyToOrigin, AnAppCopiesItsThreeFilesByteForByte)
{
    // The lengths are given because the first two contents hold a zero byte, where a plain C
    // string would end: 4 + 3 bytes for the app, 4 + 2 + 1 for the note. The first literal is
    // split so that the "a" of "app" isn't read as part of the hex escape.
    const QByteArray app("\x01\x00\x02\xff" "app", 7), note("note\r\n\x00", 7), program("EXPORT X()", 10);
    writeFile(source + QStringLiteral(".vexaapp"), app);
    writeFile(source + QStringLiteral(".vexaappnote"), note);
    writeFile(source + QStringLiteral(".vexaappprgm"), program);
    // At 25 bytes this is longer than the 7 bytes that replace it, so a copy that overwrote
    // without truncating would leave a tail and fail the comparison.
    writeFile(origin + QStringLiteral("/MyApp.vexaapp"), "older and longer contents");
    CCalcTreeModelItem *item = appItem();
    EXPECT_TRUE(item->copyToOrigin());
    EXPECT_EQ(readFileOrMissing(origin + QStringLiteral("/MyApp.vexaapp")), app);
    EXPECT_EQ(readFileOrMissing(origin + QStringLiteral("/MyApp.vexaappnote")), note);
    EXPECT_EQ(readFileOrMissing(origin + QStringLiteral("/MyApp.vexaappprgm")), program);
    EXPECT_EQ(QDir(origin).entryList(QDir::Files).size(), 3);
}

TEST_F(CopyToOrigin, EachKindCopiesItsOwnFileAndOthersNothing)
{
    // A null extension marks a kind that must copy nothing and still report success. Its file is
    // written all the same, so the missing copy can't be explained by a missing source.
    struct Case {
        int kind;
        const char *extension;
    } cases[] = {{KindNote, ".vexanote"}, {KindMatrix, ".vexamat"}, {KindProgram, ".vexaprgm"},
                 {KindExamMode, ".vexaexammode"}, {KindPoll, nullptr}, {KindResult, nullptr}};
    for (const Case &c : cases) {
        const QString name = QStringLiteral("Item%1").arg(c.kind);
        const QString extension = c.extension ? QString::fromLatin1(c.extension) : QStringLiteral(".vexapoll");
        writeFile(folders.calculators + QStringLiteral("/ZoDave/") + name + extension, name.toLatin1());
        // All the items go into the Notes group whatever their kind, which shows that the kind,
        // not the group, selects the file to copy.
        CCalcTreeModelItem *item = root()->group(GroupNotes)->addChild(name, c.kind, origin);
        EXPECT_TRUE(item->copyToOrigin());
        EXPECT_EQ(QFile::exists(origin + QLatin1Char('/') + name + extension), c.extension != nullptr) << c.kind;
    }
    // Without an origin folder nothing is copied.
    writeFile(source + QStringLiteral(".vexaapp"), "app");
    // The source file exists, so the empty origin alone is why nothing is copied, and that counts
    // as success.
    CCalcTreeModelItem *plain = root()->group(GroupApps)->addContentChild(QStringLiteral("MyApp"), QString());
    EXPECT_TRUE(plain->copyToOrigin());
    EXPECT_FALSE(QFile::exists(origin + QStringLiteral("/MyApp.vexaapp")));
}

TEST_F(CopyToOrigin, AReadOnlyTargetFolderKeepsTheUsersFileAndShowsTheError)
{
    writeFile(source + QStringLiteral(".vexaapp"), "new contents");
    writeFile(origin + QStringLiteral("/MyApp.vexaapp"), "the user's file");
    // The folders on the way stay open to the unprivileged user.
    for (QString path = folders.calculators + QStringLiteral("/ZoDave"); path.startsWith(store.dir.path());
         path = QFileInfo(path).path())
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(source + QStringLiteral(".vexaapp"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    // Neither the owner nor others may write, so the copy is refused both for an ordinary user and
    // for root with its rights dropped.
    QFile::setPermissions(origin, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    CCalcTreeModelItem *item = appItem();
    answerNextBox();
    bool copied = true;
    {
        // The scope covers just the copy. Root's rights are back before the permissions are
        // changed again below.
        WithoutFileRights unprivileged;
        copied = item->copyToOrigin();
    }

    // Made writable before the checks, so that the temporary folder can be removed whatever they
    // find.
    QFile::setPermissions(origin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(copied);
    EXPECT_EQ(readFileOrMissing(origin + QStringLiteral("/MyApp.vexaapp")), QByteArray("the user's file"));
    EXPECT_TRUE(boxText.contains(origin + QStringLiteral("/MyApp.vexaapp"))) << boxText.toStdString();
    // Hidden files are counted too, so a partial or temporary file left behind by the failed copy
    // would show up as a second entry.
    EXPECT_EQ(QDir(origin).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(CopyToOrigin, AMissingSourceOrANameWithASeparatorCopiesNothing)
{
    writeFile(origin + QStringLiteral("/MyApp.vexaapp"), "the user's file");
    // No source file was written for this item, so the copy has to fail before it touches the file
    // already in the origin folder.
    CCalcTreeModelItem *item = appItem();
    answerNextBox();
    EXPECT_FALSE(item->copyToOrigin());
    EXPECT_FALSE(boxText.isEmpty());
    EXPECT_EQ(readFileOrMissing(origin + QStringLiteral("/MyApp.vexaapp")), QByteArray("the user's file"));

    // Joined naively, the name "../x" leads from the ZoDave folder to this existing file, and from
    // origin to x.vexanote in the temporary folder above it. Because the source exists, the
    // refusal must come from the name, and the last check looks at exactly that outside target.
    writeFile(folders.calculators + QStringLiteral("/x.vexanote"), "outside");
    CCalcTreeModelItem *escaping = root()->group(GroupNotes)->addContentChild(QStringLiteral("../x"), origin);
    // Cleared so that the text of the first box can't satisfy the check for the second.
    boxText.clear();
    answerNextBox();
    EXPECT_FALSE(escaping->copyToOrigin());
    EXPECT_FALSE(boxText.isEmpty());
    EXPECT_FALSE(QFile::exists(store.dir.path() + QStringLiteral("/x.vexanote")));
}

} // namespace
