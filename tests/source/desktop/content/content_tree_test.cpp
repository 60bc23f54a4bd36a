// The content tree: its items (names, busy marker, hello reply, folder
// names, unique child names, what each kind allows), the connected model
// under Qt's model tester, the connection filter and the tree view.
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_proxy.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/shell/languages.h"
#include "tests/source/desktop/desktop_test_support.h"

#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "tests/support/host_root.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <cstdio>

// Q_INIT_RESOURCE declares a function from the compiled resource file, so it has to be expanded
// outside any namespace. Inside the unnamed namespace below, the declared name would belong to
// that namespace and would not link.
static void initTreeResources() { Q_INIT_RESOURCE(linkdesk); }

namespace {

QString displayOf(const QAbstractItemModel &model, const QModelIndex &index)
{
    return model.data(index, Qt::DisplayRole).toString();
}

// Lists direct children only, in the row order of the model it is given. The default parent, an
// invalid index, stands for the top level. Given a proxy, it therefore shows the sorted and
// filtered order; given the source model, the order in which rows were added.
QStringList childTexts(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex())
{
    QStringList out;
    for (int row = 0; row < model.rowCount(parent); ++row)
        out << displayOf(model, model.index(row, 0, parent));
    return out;
}

class ContentTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktopApplication();
        // The icon checks ask QFile::exists() about paths that begin with ":/", which it finds
        // only when the resource is registered.
        initTreeResources();
        // The tests compare group names such as "Notes" and "Application Library" letter by
        // letter, so the language is fixed before any group is made. TearDown() sets the index to
        // -1, so the choice does not last into the next test.
        setDesktopLanguageIndex(1);
    }
    void TearDown() override { setDesktopLanguageIndex(-1); }

    // Before any widget of a fixture.
    QApplication &application = desktopApplication();
};

// A window that answers the unsaved-changes question as told and counts.
class QuestionWindow : public QWidget, public CUnsavedChangesQuestion {
public:
    QuestionWindow(bool agree, QStringList *log, QString name) : m_agree(agree), m_log(log), m_name(std::move(name)) {}
    // The name is logged before the answer is given, so a window that refuses is in the log too,
    // and the log's order is the order of asking.
    bool askSaveChanges() override
    {
        *m_log << m_name;
        return m_agree;
    }

private:
    bool m_agree;
    // Borrowed from the test, so the list has to outlive the window.
    QStringList *m_log;
    QString m_name;
};

// firmwareName() keeps the name as it was given, while text() and name() drop the leading "&".
// After setName("Copy") there is no mark to drop, and the shown and kept names agree.
TEST_F(ContentTree, BuiltInAppShowsItsNameWithoutTheMark)
{
    CCalcTreeModelItem app(QStringLiteral("&Function"), KindApp, "id");
    EXPECT_EQ(app.text(), QStringLiteral("Function"));
    EXPECT_EQ(app.name(), QStringLiteral("Function"));
    EXPECT_EQ(app.firmwareName(), QStringLiteral("&Function"));
    app.setName(QStringLiteral("Copy"));
    EXPECT_EQ(app.text(), QStringLiteral("Copy"));
    EXPECT_EQ(app.firmwareName(), QStringLiteral("Copy"));
    EXPECT_EQ(app.deviceId, "id");
    EXPECT_EQ(app.protocolVersion, 1);
    EXPECT_EQ(app.resultId, -1);
    EXPECT_EQ(app.context, nullptr);
}

// setBusy(true) appends " ..." only when the text does not already end with it. setBusy(false)
// takes off every marker at the end, so "Calc ... ..." becomes "Calc", but leaves one in the
// middle, as in "A ... B".
TEST_F(ContentTree, BusyMarkerIsAddedOnceAndRemovedEntirely)
{
    struct Case {
        const char *text;
        // Applied in order to one item, so {true, true} tries a second marking on a text that is
        // already marked.
        std::vector<bool> steps;
        const char *expected;
    } cases[] = {
        {"Calc", {true}, "Calc ..."},
        {"Calc", {true, true}, "Calc ..."},
        {"Calc ... ...", {false}, "Calc"},
        {"Calc", {false}, "Calc"},
        {"A ... B", {false}, "A ... B"},
        {"Calc", {true, false}, "Calc"},
    };
    for (const Case &c : cases) {
        CCalcTreeModelItem item(QString::fromLatin1(c.text), KindCalculator, "id");
        for (bool on : c.steps)
            item.setBusy(on);
        EXPECT_EQ(item.text(), QString::fromLatin1(c.expected)) << c.text;
    }
}

// Of the bytes tried here only 89 and 189 are accepted, and the first accepted one stays: 89 then
// 189 keeps 89. Other bytes change nothing, so 5 then 189 gives 189, and 0 then 255 leaves the
// reply at 0 with helloReplyKnown false.
TEST_F(ContentTree, HelloReplyKeepsTheFirstKnownByte)
{
    struct Case {
        std::vector<int> bytes;
        bool known;
        int reply;
    } cases[] = {
        {{89, 189}, true, 89}, {{189, 89}, true, 189}, {{5}, false, 0}, {{5, 189}, true, 189}, {{0, 255}, false, 0},
    };
    for (const Case &c : cases) {
        CCalcTreeModelItem item(QStringLiteral("Calc"), KindCalculator, "id");
        for (int byte : c.bytes)
            item.setHelloReply(std::uint8_t(byte));
        EXPECT_EQ(item.helloReplyKnown, c.known);
        EXPECT_EQ(item.helloReply, c.reply);
    }
}

TEST_F(ContentTree, PredicatesByKind)
{
    // One bit for each predicate, so a single comparison covers what a kind allows and also what
    // it must not. A failed case prints the sums: a note is 4 + 8 + 16 + 512 = 540, and a result
    // of 524 would mean that Delete (16) is missing.
    constexpr unsigned Calc = 1, Refresh = 2, Open = 4, Rename = 8, Delete = 16, Clear = 32, Reset = 64,
                       Create = 128, Exam = 256, SaveCopy = 512, Copy = 1024;
    struct Case {
        int kind;
        const char *name;
        // Copied to the item's builtInApp and set only for "&Function", which can be reset but not
        // renamed or deleted. Exam modes do not need it: the two exam mode cases differ only in
        // name, and "Default Exam" gets Reset where "Quiz" gets Rename and Delete.
        bool builtIn;
        bool withChild;
        unsigned expected;
    } cases[] = {
        {KindRoot, "Content", false, false, 0},
        {KindCalculator, "C", false, false, Calc | Refresh | Rename},
        {KindRealGroup, "Real", false, false, Open},
        {KindComplexGroup, "Complex", false, false, Open},
        {KindListGroup, "List", false, false, Open | Clear},
        {KindMatricesGroup, "Matrices", false, false, Clear},
        {KindNotesGroup, "Notes", false, false, Create},
        {KindNotesGroup, "Notes", false, true, Create | Clear},
        {KindProgramsGroup, "Programs", false, false, Create},
        {KindProgramsGroup, "Programs", false, true, Create | Clear},
        {KindAppsGroup, "Apps", false, false, 0},
        {KindAppsGroup, "Apps", false, true, Clear},
        {KindExamModesGroup, "Exams", false, true, Create},
        {KindPollGroup, "Poll", false, false, Create},
        {KindPollGroup, "Poll", false, true, Create | Clear},
        {KindResultsGroup, "Results", false, false, 0},
        {KindResultsGroup, "Results", false, true, Clear},
        {KindNote, "N", false, false, Open | Rename | Delete | SaveCopy},
        {KindMatrix, "M1", false, false, Open | Delete},
        {KindProgram, "P", false, false, Open | Rename | Delete | SaveCopy},
        {KindApp, "&Function", true, false, Open | Reset | SaveCopy},
        {KindApp, "MyApp", false, false, Open | Rename | Delete | SaveCopy},
        {KindExamMode, "Default Exam", false, false, Open | Reset | Exam | SaveCopy},
        {KindExamMode, "Quiz", false, false, Open | Rename | Delete | Exam | SaveCopy},
        {KindPoll, "Q", false, false, Open | Rename | Delete | Copy},
        {KindResult, "R", false, false, Open | Rename | Delete | Copy},
    };
    for (const Case &c : cases) {
        CCalcTreeModelItem item(QString::fromUtf8(c.name), c.kind, "id");
        item.builtInApp = c.builtIn;
        // The child is there to make the group non-empty. Notes, programs, apps, polls and results
        // can be cleared only when they hold something. Lists and matrices can be cleared even
        // with no child rows, and the exam modes group not even with one.
        if (c.withChild)
            item.addChild(QStringLiteral("x"), item.childKind() ? item.childKind() : KindNote, QString());
        const unsigned got = (item.isCalculator() ? Calc : 0) | (item.canRefresh() ? Refresh : 0) |
                             (item.canOpen() ? Open : 0) | (item.canRename() ? Rename : 0) |
                             (item.canDelete() ? Delete : 0) | (item.canClear() ? Clear : 0) |
                             (item.canReset() ? Reset : 0) | (item.canCreateChild() ? Create : 0) |
                             (item.isExamMode() ? Exam : 0) | (item.canSaveCopy() ? SaveCopy : 0) |
                             (item.canCopy() ? Copy : 0);
        EXPECT_EQ(got, c.expected) << c.kind << " " << c.name;
    }
}

TEST_F(ContentTree, KindsGiveFlagsIconsAndChildKinds)
{
    CCalcTreeModelItem root(QStringLiteral("Content"), KindRoot, "");
    // The whole flag set is compared, so this also says that the root lacks the drag and drop
    // flags a QStandardItem has by default. The same holds for the calculator below.
    EXPECT_EQ(root.flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_TRUE(root.font().bold());
    CCalcTreeModelItem calc(QStringLiteral("C"), KindCalculator, "id");
    EXPECT_EQ(calc.flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    EXPECT_TRUE(calc.font().bold());
    CCalcTreeModelItem group(QStringLiteral("Notes"), KindNotesGroup, "id");
    EXPECT_FALSE(group.isEditable());
    EXPECT_TRUE(group.isDragEnabled());
    CCalcTreeModelItem note(QStringLiteral("N"), KindNote, "id");
    EXPECT_TRUE(note.isEditable());

    // A child kind of 0 means that the kind holds no content of its own. A calculator is among
    // these because its children are groups, and a later test sees addContentChild() return null
    // on it.
    const std::pair<int, int> children[] = {
        {KindRealGroup, KindRealVar}, {KindComplexGroup, KindComplexVar}, {KindListGroup, KindListVar},
        {KindNotesGroup, KindNote}, {KindMatricesGroup, KindMatrix}, {KindProgramsGroup, KindProgram},
        {KindAppsGroup, KindApp}, {KindExamModesGroup, KindExamMode}, {KindPollGroup, KindPoll},
        {KindResultsGroup, KindResult}, {KindCalculator, 0}, {KindNote, 0}, {KindRoot, 0}};
    for (auto [kind, child] : children)
        EXPECT_EQ(CCalcTreeModelItem::childKindOf(kind), child) << kind;

    // Every icon the table names is one of ours, and so is each app's.
    for (int kind : {KindCalculator, KindRealGroup, KindComplexGroup, KindListGroup, KindNotesGroup, KindMatricesGroup,
                     KindProgramsGroup, KindAppsGroup, KindExamModesGroup, KindPollGroup, KindResultsGroup, KindNote,
                     KindMatrix, KindProgram, KindPoll, KindResult})
        EXPECT_TRUE(QFile::exists(CCalcTreeModelItem::iconName(kind))) << kind;
    // These two kinds have no icon by kind, and the answer is an empty name, not a path to a file
    // that does not exist.
    for (int kind : {KindRoot, KindExamMode})
        EXPECT_TRUE(CCalcTreeModelItem::iconName(kind).isEmpty()) << kind;
    for (int number = 0; number < 18; ++number)
        EXPECT_TRUE(QFile::exists(CCalcTreeModelItem::appIconName(number))) << number;
    // The edges of the table: 0 and 17 are the first and last apps with an icon of their own, and
    // 18 and -1, one step outside on either side, both fall back to the general icon.
    EXPECT_EQ(CCalcTreeModelItem::appIconName(0), QStringLiteral(":/apps/FunctionX48.png"));
    EXPECT_EQ(CCalcTreeModelItem::appIconName(17), QStringLiteral(":/apps/AdvGrapherX48.png"));
    EXPECT_EQ(CCalcTreeModelItem::appIconName(18), QStringLiteral(":/app.ico"));
    EXPECT_EQ(CCalcTreeModelItem::appIconName(-1), QStringLiteral(":/app.ico"));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/app.ico")));
}

// For a USB or wireless calculator the name comes from the device ID: a leading "\\.\" is dropped,
// and separators, control characters and signs such as "#" and "?" become "_". An ID of dots alone
// has each dot replaced, so ".." gives "__", and an empty ID gives "_". With neither connection
// only the number after the underscore is used: "vexa89_3" ends in "_3", while "_0" or no number
// adds nothing.
TEST_F(ContentTree, DerivedFolderNamesAreOnePlainPathComponent)
{
    struct Case {
        const char *deviceId;
        bool viaUsb;
        bool viaWireless;
        const char *expected;
    } cases[] = {
        {"ABC123", true, false, "ABC123"},
        {"ABC123@/dev/hidraw3", true, false, "ABC123@_dev_hidraw3"},
        {"../..", true, false, ".._.."},
        {"", true, false, "_"},
        {"..", false, true, "__"},
        {".", true, false, "_"},
        {"\\\\.\\HID#VID&1?x\\y", true, false, "HID_VID_1_x_y"},
        {"a\nb", false, true, "a_b"},
        {"vexa89_3", false, false, "Vexa_Orvane_3"},
        {"vexa89_0", false, false, "Vexa_Orvane"},
        {"vexa89", false, false, "Vexa_Orvane"},
        {"../x_9", false, false, "Vexa_Orvane_9"},
    };
    PrivateSettings store;
    const ContentFolders folders = makeContentFolders(store.work(), 1, false);
    for (const Case &c : cases) {
        CCalcTreeModelItem calc(QStringLiteral("C"), KindCalculator, c.deviceId);
        calc.viaUsb = c.viaUsb;
        calc.viaWireless = c.viaWireless;
        // With "--" stored, folderName() derives the name from the ID and the connection. A real
        // stored name, such as "Alice" after the loop, is returned as it is and the ID plays no
        // part.
        calc.storedFolderName = QStringLiteral("--");
        const QString name = calc.folderName();
        EXPECT_EQ(name, QString::fromLatin1(c.expected)) << c.deviceId;
        // The folder lies directly inside the Calculators folder.
        const QString path = calculatorFolder(folders, name);
        // An empty path would make the parent compared on the next line mean nothing, so the test
        // ends here instead.
        ASSERT_FALSE(path.isEmpty()) << c.deviceId;
        // A separator left in the name would put the folder deeper than, or outside, the
        // Calculators folder, and its parent would differ.
        EXPECT_EQ(QFileInfo(path).dir().absolutePath(), QDir(folders.calculators).absolutePath());
    }
    CCalcTreeModelItem named(QStringLiteral("C"), KindCalculator, "vexa89_3");
    named.storedFolderName = QStringLiteral("Alice");
    EXPECT_EQ(named.folderName(), QStringLiteral("Alice"));
}

// The plain name is taken if it is free; otherwise the count starts at 0 and the first gap wins,
// so "A" and "A_1" taken gives "A_0". The number is not padded and does not stop at two digits:
// after "A_99" comes "A_100".
TEST_F(ContentTree, UniqueChildNamesCountOnUntilOneIsFree)
{
    // The group comes back in a unique_ptr because a QStandardItem cannot be copied, and it owns
    // the children added to it.
    const auto groupWith = [](const QStringList &names) {
        auto group = std::make_unique<CCalcTreeModelItem>(QStringLiteral("Notes"), KindNotesGroup, "id");
        for (const QString &name : names)
            group->addContentChild(name, QString());
        return group;
    };
    // Holds "A" and "A_0" to "A_98", which leaves "A_99" as the first free name; the list after it
    // takes that one as well.
    QStringList upTo98{QStringLiteral("A")};
    for (int n = 0; n <= 98; ++n)
        upTo98 << QStringLiteral("A_%1").arg(n);
    QStringList upTo99 = upTo98;
    upTo99 << QStringLiteral("A_99");
    struct Case {
        QStringList taken;
        const char *expected;
    } cases[] = {
        {{}, "A"},
        {{"B"}, "A"},
        {{"A"}, "A_0"},
        {{"A", "A_0", "A_1"}, "A_2"},
        {{"A", "A_1"}, "A_0"},
        {upTo98, "A_99"},
        {upTo99, "A_100"},
    };
    for (const Case &c : cases) {
        auto group = groupWith(c.taken);
        EXPECT_EQ(group->uniqueChildName(QStringLiteral("A")), QString::fromLatin1(c.expected));
        // uniqueChildName() only proposes a name and adds no row, so the name must still be free
        // after the call.
        EXPECT_FALSE(group->hasChildNamed(QString::fromLatin1(c.expected)));
    }
    auto group = groupWith({QStringLiteral("A")});
    EXPECT_TRUE(group->hasChildNamed(QStringLiteral("A")));
    CCalcTreeModelItem *added = group->addUniqueChild(QStringLiteral("A"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->kind, KindNote);
    EXPECT_EQ(added->text(), QStringLiteral("A_0"));
    EXPECT_EQ(group->rowCount(), 2);
    CCalcTreeModelItem calc(QStringLiteral("C"), KindCalculator, "id");
    // Both ways of adding refuse on a calculator, which has no content kind, and the row count
    // shows that no half-added row stays behind.
    EXPECT_EQ(calc.addUniqueChild(QStringLiteral("A")), nullptr);
    EXPECT_EQ(calc.addContentChild(QStringLiteral("A"), QString()), nullptr);
    EXPECT_EQ(calc.rowCount(), 0);
}

TEST_F(ContentTree, ChildrenShareTheCalculatorsIdFolderAndContext)
{
    CCalcTreeModelItem calc(QStringLiteral("C"), KindCalculator, "dev1");
    // Set on the calculator before any child is made; the note two levels down then carries the
    // same ID and folder name, although it was added through the Notes group.
    calc.storedFolderName = QStringLiteral("Alice");
    calc.appendGroups(CalculatorGroupCount);
    ASSERT_EQ(calc.rowCount(), CalculatorGroupCount);
    // The poll group is not among the groups appendGroups() makes here, and group() answers null
    // for it, so a caller has to check before using the result.
    EXPECT_EQ(calc.group(GroupPoll), nullptr);
    CCalcTreeModelItem *notes = calc.group(GroupNotes);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->text(), QStringLiteral("Notes"));
    CCalcTreeModelItem *note = notes->addContentChild(QStringLiteral("N"), QStringLiteral("/origin"));
    EXPECT_EQ(note->deviceId, "dev1");
    EXPECT_EQ(note->storedFolderName, QStringLiteral("Alice"));
    EXPECT_EQ(note->originFolder, QStringLiteral("/origin"));
    EXPECT_EQ(CCalcTreeModel::findChildByName(notes, QStringLiteral("N")), note);
    // Names are matched with regard to case: "n" does not find "N".
    EXPECT_EQ(CCalcTreeModel::findChildByName(notes, QStringLiteral("n")), nullptr);
    EXPECT_EQ(CCalcTreeModel::findChildByName(nullptr, QStringLiteral("N")), nullptr);
    calc.removeChildren();
    EXPECT_EQ(calc.rowCount(), 0);
    // group() must not go on giving out a group whose row has been removed. The pointers taken
    // earlier are not used past this point either.
    EXPECT_EQ(calc.group(GroupNotes), nullptr);
}

TEST_F(ContentTree, WindowsCloseWithTheirItemsAndAreAskedDepthFirst)
{
    // Declared before the model so that it is destroyed after it, since the windows of the model's
    // items write to it.
    QStringList asked;
    CCalcTreeModel model;
    auto *calc = new CCalcTreeModelItem(QStringLiteral("C"), KindCalculator, "dev1");
    model.appendRow(calc);
    calc->appendGroups(CalculatorGroupCount);
    // Ties a window to an item by setting both window and windowOpen. With WA_DeleteOnClose,
    // closing the window also deletes it, though only once the event loop handles the deferred
    // deletion.
    const auto open = [&](CCalcTreeModelItem *item, bool agree) {
        auto *window = new QuestionWindow(agree, &asked, item->text());
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        item->window = window;
        item->windowOpen = true;
        return window;
    };
    CCalcTreeModelItem *p1 = calc->group(GroupPrograms)->addContentChild(QStringLiteral("P1"), QString());
    CCalcTreeModelItem *n1 = calc->group(GroupNotes)->addContentChild(QStringLiteral("N1"), QString());
    CCalcTreeModelItem *n2 = calc->group(GroupNotes)->addContentChild(QStringLiteral("N2"), QString());
    open(p1, true);
    open(n1, false);
    // A QPointer turns null when its window is deleted, so the end of the test can ask about the
    // window without touching freed memory.
    QPointer<QWidget> last = open(n2, true);
    // The first refusal ends the round. Programs come before Notes in the calculator, so P1 is
    // asked and agrees, N1 is asked and refuses, and N2 is never asked.
    EXPECT_FALSE(model.askSaveOpenWindows(calc));
    EXPECT_EQ(asked, QStringList({QStringLiteral("P1"), QStringLiteral("N1")}));
    asked.clear();
    EXPECT_TRUE(model.askSaveOpenWindows(calc->group(GroupPrograms)));
    // With no item there is nothing to ask, which counts as agreement.
    EXPECT_TRUE(model.askSaveOpenWindows(nullptr));

    // A window deleted on its own is forgotten by its item.
    delete p1->window.data();
    EXPECT_EQ(p1->window, nullptr);
    // Closing has to work with the window already gone: the item still marks itself as not open.
    p1->closeWindow();
    EXPECT_FALSE(p1->windowOpen);

    // Removing the calculator closes every window below it.
    model.removeRow(0);
    // Closing a WA_DeleteOnClose window only posts its deletion, and no event loop runs here, so
    // the deletion is carried out by hand before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(last.isNull());
}

TEST_F(ContentTree, ConnectedModelPassesTheModelTesterWhileCalculatorsComeAndGo)
{
    CCalcTreeModel model;
    // Attached while the model is still empty, so it follows every insertion, change and removal
    // below. In Fatal mode an inconsistent signal or index aborts the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int i = 0; i < 3; ++i) {
        auto *calc = new CCalcTreeModelItem(QStringLiteral("Calc %1").arg(i), KindCalculator, "dev" + std::to_string(i));
        calc->setData(QStringLiteral("dev%1").arg(i), Qt::UserRole);
        // The row goes into the model before its groups and note, so that those are inserted under
        // the tester's eyes; children given to an item outside a model are announced to nobody.
        model.appendRow(calc);
        calc->appendGroups(CalculatorGroupCount);
        calc->group(GroupNotes)->addContentChild(QStringLiteral("N"), QString());
        calc->setBusy(true);
    }
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.findCalculator("dev1"), model.item(1));
    EXPECT_EQ(model.findCalculator("nope"), nullptr);
    // The local ID leads to the root item, which is not one of the three calculator rows counted
    // above.
    EXPECT_EQ(model.findCalculator(LocalCalculatorId), model.rootItem());
    // Rows leave in three ways: two groups through Qt's own removeRows(), all groups through
    // removeChildren(), and a whole calculator with what it holds. The tester has to accept the
    // signals of each.
    model.item(1)->removeRows(0, 2);
    static_cast<CCalcTreeModelItem *>(model.item(2))->removeChildren();
    model.removeRow(0);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.rootItem()->kind, KindRoot);
    EXPECT_EQ(model.rootItem()->text(), QStringLiteral("Content"));
    EXPECT_FALSE(model.isLocal());
    EXPECT_EQ(model.supportedDropActions(), Qt::CopyAction | Qt::MoveAction);
}

TEST_F(ContentTree, DragIsEnabledForCalculatorsAndMovableContent)
{
    CCalcTreeModel model;
    auto *calc = new CCalcTreeModelItem(QStringLiteral("C"), KindCalculator, "dev");
    model.appendRow(calc);
    calc->appendGroups(CalculatorGroupCount);
    for (int kind : {KindNote, KindMatrix, KindProgram, KindApp, KindExamMode}) {
        CCalcTreeModelItem *item = calc->group(GroupNotes)->addChild(QStringLiteral("x"), kind, QString());
        // With the item's own drag flag off, the flag seen on the next line can only come from the
        // model's flags(). The poll below gets the same treatment and stays undraggable.
        item->setDragEnabled(false);
        EXPECT_TRUE(model.flags(item->index()) & Qt::ItemIsDragEnabled) << kind;
    }
    CCalcTreeModelItem *poll = calc->group(GroupNotes)->addChild(QStringLiteral("x"), KindPoll, QString());
    poll->setDragEnabled(false);
    EXPECT_FALSE(model.flags(poll->index()) & Qt::ItemIsDragEnabled);
    // The calculator's own flags leave dragging to the model.
    EXPECT_FALSE(calc->flags() & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(model.flags(calc->index()) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(model.data(QModelIndex()).isValid());
    model.setCloneSource(calc->index());
    EXPECT_EQ(model.cloneSource(), QStringLiteral(""));
    calc->storedFolderName = QStringLiteral("Alice");
    model.setCloneSource(calc->index());
    EXPECT_EQ(model.cloneSource(), QStringLiteral("Alice"));
}

// A calculator with its own firmware in a folder of the test's.
class ContentTreeWithFirmware : public ContentTree {
protected:
    void SetUp() override
    {
        ContentTree::SetUp();
        SetHostFileRoot(store.dir.path().toStdString());
    }
    void TearDown() override
    {
        // Members are destroyed after TearDown(), so the file root is moved back while the folder
        // of store is still in place.
        SetHostFileRoot(TestHostRoot());
        ContentTree::TearDown();
    }
    // makeContext() has to come first: the lines after it reach the calculator's own firmware
    // through the global g_system. The folder name is written before Start(), and snprintf cuts a
    // name that is too long and still ends it with a zero.
    static void startFirmware(CCalcTreeModelItem *calc, const char *folder)
    {
        calc->makeContext();
        std::snprintf(g_system->folderName, sizeof g_system->folderName, "%s", folder);
        g_system->Start(false);
    }
    PrivateSettings store;
};

// The size is worked out when the text is read. M2 gets its 3 by 4 matrix after its row was made
// and still shows "(3,4)", while M5, left as the firmware started it, shows "(1,1)".
TEST_F(ContentTreeWithFirmware, MatrixItemsShowTheirSize)
{
    CCalcTreeModel model;
    auto *calc = new CCalcTreeModelItem(QStringLiteral("C"), KindCalculator, "dev");
    model.appendRow(calc);
    startFirmware(calc, "Calc");
    calc->appendGroups(CalculatorGroupCount);
    CCalcTreeModelItem *m2 = calc->group(GroupMatrices)->addContentChild(QStringLiteral("M2"), QString());
    CCalcTreeModelItem *m5 = calc->group(GroupMatrices)->addContentChild(QStringLiteral("M5"), QString());
    TVexaObj **slot = g_system->MatrixVarSlot(2);
    ASSERT_NE(slot, nullptr);
    // The slot keeps a reference of its own: the old object's is given up before the pointer is
    // overwritten, and one on the new matrix is taken right after.
    DropObjectRef(*slot);
    *slot = AdoptMatrix(NewMatrix(2, 3, 4, MatrixFillZero, false));
    HoldObject(*slot);
    EXPECT_EQ(displayOf(model, m2->index()), QStringLiteral("M2 (3,4)"));
    EXPECT_EQ(displayOf(model, m5->index()), QStringLiteral("M5 (1,1)"));
    EXPECT_EQ(model.data(m2->index(), Qt::UserRole), QVariant());
    // The calculator's context goes with its row, and with it the current one.
    EXPECT_EQ(g_system, calc->context->System());
    // The row takes the item and its context with it, so calc must not be used after this, and
    // g_system has to be null and not point at the system that went.
    model.removeRow(0);
    EXPECT_EQ(g_system, nullptr);
}

// The connected model with a USB, a wireless and an emulated calculator,
// each with its groups and a note, shown through the proxy.
class ConnectedTree : public ContentTree {
protected:
    void SetUp() override
    {
        ContentTree::SetUp();
        addCalculator("Usb", "SER1", true, false);
        addCalculator("Radio", "SER2", false, true);
        addCalculator("Emu", "vexa89", false, false);
        proxy.setSourceModel(&model);
        // Rows added after the proxy is set up, such as the stray one in the filter test, are
        // sorted and filtered as they come.
        proxy.setDynamicSortFilter(true);
        proxy.setSortLocaleAware(true);
        filter.addItems({QStringLiteral("All"), QStringLiteral("Local"), QStringLiteral("USB"),
                         QStringLiteral("Wireless"), QStringLiteral("Emulator")});
        // The proxy follows the box's current text, so the tests switch the filter by changing the
        // box alone.
        proxy.setFilterBox(&filter);
        view.setModel(&proxy);
    }
    // A calculator with both flags false counts as emulated. The "Local" filter shows it together
    // with the USB one.
    void addCalculator(const char *name, const char *id, bool usb, bool wireless)
    {
        auto *calc = new CCalcTreeModelItem(QString::fromLatin1(name), KindCalculator, id);
        calc->setData(QString::fromLatin1(id), Qt::UserRole);
        calc->viaUsb = usb;
        calc->viaWireless = wireless;
        model.appendRow(calc);
        calc->appendGroups(CalculatorGroupCount);
        calc->group(GroupNotes)->addContentChild(QStringLiteral("Note of ") + QLatin1String(name), QString());
    }
    // Looks the row up anew each time, since a change of filter moves rows and drops old indexes.
    // A calculator the filter hides gives an invalid index.
    QModelIndex proxyCalculator(const QString &name) const
    {
        for (int row = 0; row < proxy.rowCount(); ++row)
            if (displayOf(proxy, proxy.index(row, 0)) == name)
                return proxy.index(row, 0);
        return QModelIndex();
    }

    // Members are destroyed in reverse order, so the view goes before the proxy it shows, and the
    // proxy before the model it reads.
    CCalcTreeModel model;
    MyTreeSortProxyModel proxy;
    QComboBox filter;
    CCalcTreeView view;
};

TEST_F(ConnectedTree, ConnectionFilterShowsCalculatorsWithAllTheyHold)
{
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    struct Case {
        const char *filter;
        QStringList shown;
    } cases[] = {
        {"All", {"Emu", "Radio", "Usb"}},
        {"Local", {"Emu", "Usb"}},
        {"USB", {"Usb"}},
        {"Wireless", {"Radio"}},
        {"Emulator", {"Emu"}},
    };
    for (const Case &c : cases) {
        filter.setCurrentText(QString::fromLatin1(c.filter));
        EXPECT_EQ(childTexts(proxy), c.shown) << c.filter;
        for (const QString &name : c.shown) {
            const QModelIndex calc = proxyCalculator(name);
            // The filter judges top-level rows only; a calculator that passes keeps all its
            // groups, and their notes too.
            ASSERT_EQ(proxy.rowCount(calc), CalculatorGroupCount) << c.filter;
            // Counting from 0 in sorted order: Application Library, Complex, Exam Configurations,
            // List, Matrices, then Notes at 5.
            const QModelIndex notes = proxy.index(5, 0, calc);
            EXPECT_EQ(displayOf(proxy, notes), QStringLiteral("Notes"));
            EXPECT_EQ(childTexts(proxy, notes), QStringList{QStringLiteral("Note of ") + name});
        }
    }
    // A top-level row that is not a calculator shows only without a filter.
    model.appendRow(new CCalcTreeModelItem(QStringLiteral("Stray"), KindNote, "x"));
    filter.setCurrentText(QStringLiteral("Local"));
    EXPECT_FALSE(childTexts(proxy).contains(QStringLiteral("Stray")));
    // The row coming back shows that the filter had hidden it and that it was not lost from the
    // proxy.
    filter.setCurrentText(QStringLiteral("All"));
    EXPECT_TRUE(childTexts(proxy).contains(QStringLiteral("Stray")));
}

TEST_F(ConnectedTree, GroupsShowSortedByTheirEnglishTexts)
{
    const QModelIndex usb = proxyCalculator(QStringLiteral("Usb"));
    EXPECT_EQ(childTexts(proxy, usb),
              QStringList({"Application Library", "Complex", "Exam Configurations", "List", "Matrices", "Notes",
                           "Programs", "Real"}));
    // The model keeps the order it built them in.
    EXPECT_EQ(childTexts(model, model.index(0, 0)),
              QStringList({"Real", "Complex", "List", "Matrices", "Programs", "Notes", "Application Library",
                           "Exam Configurations"}));
}

TEST_F(ConnectedTree, ViewIsSetUpAsTheContentTree)
{
    EXPECT_TRUE(view.isHeaderHidden());
    // With sorting enabled a tree view sorts by the header's indicator, so column 0 ascending is
    // what puts the names in order. The header is hidden, so nobody can change this with a click.
    EXPECT_EQ(view.header()->sortIndicatorSection(), 0);
    EXPECT_EQ(view.header()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(view.isAnimated());
    EXPECT_FALSE(view.alternatingRowColors());
    EXPECT_TRUE(view.rootIsDecorated());
    EXPECT_EQ(view.indentation(), 15);
    EXPECT_TRUE(view.isSortingEnabled());
    // Under this policy the view only signals that a menu is wanted, and whoever listens has to
    // show one.
    EXPECT_EQ(view.contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(view.dragEnabled());
    EXPECT_TRUE(view.acceptDrops());
    EXPECT_TRUE(view.showDropIndicator());
    EXPECT_EQ(view.parent(), nullptr);
    EXPECT_EQ(view.pressPosition(), QPoint(0, 0));
}

// The press position starts at (0, 0), so a right press that wrongly counted would show as (20,
// 30).
TEST_F(ConnectedTree, OnlyLeftPressesMarkWhereADragStartsAndTheCurrentItemMapsToTheModel)
{
    view.resize(300, 400);
    view.show();
    EXPECT_FALSE(view.currentSourceIndex().isValid());
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, QPoint(20, 30));
    EXPECT_EQ(view.pressPosition(), QPoint(0, 0));
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, QPoint(20, 30));
    // visualRect() answers in viewport coordinates, the same ones the mouse events sent to the
    // viewport use. The view was sized and shown first so that the row has a real place.
    const QRect usbRow = view.visualRect(proxyCalculator(QStringLiteral("Usb")));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, usbRow.center());
    EXPECT_EQ(view.pressPosition(), usbRow.center());
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, usbRow.center());
    // The view's own current index belongs to the proxy; currentSourceIndex() maps it back, and
    // itemAt() needs an index of the model itself.
    const QModelIndex source = view.currentSourceIndex();
    ASSERT_TRUE(source.isValid());
    EXPECT_EQ(source.model(), &model);
    EXPECT_EQ(model.itemAt(source), model.findCalculator("SER1"));
}

// Passes when both pictures can be written; how they look is not compared with anything.
TEST_F(ConnectedTree, PictureOfTheTree)
{
    view.resize(260, 420);
    view.show();
    view.expandAll();
    // Lets the pending layout and paint events run, so that the picture shows the expanded tree.
    QCoreApplication::processEvents();
    const QString out = QStringLiteral(LINKDESK_TEST_OUTPUT_DIR);
    QDir().mkpath(out);
    EXPECT_TRUE(view.grab().save(out + QStringLiteral("/desktop_content_tree.png")));
    filter.setCurrentText(QStringLiteral("Wireless"));
    view.expandAll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.grab().save(out + QStringLiteral("/desktop_content_tree_wireless.png")));
}

} // namespace
