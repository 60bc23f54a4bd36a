// The window of a calculator's variables, lists or one matrix: its size
// from the grid, the selection each kind allows, edits that mark it, saving
// that sends the variables, and discarding that asks for them again (or, for
// the local calculator, reads the file again).
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/grid_view.h"
#include "source/desktop/editors/list_window.h"
#include "source/desktop/shell/languages.h"
#include "tests/source/desktop/screen_link_support.h"

#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "source/desktop/content/content_folders.h"
#include "tests/support/host_root.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class ListWindow : public testing::Test {
protected:
    void SetUp() override
    {
        desktopApplication();
        setDesktopLanguageIndex(1);
        SetHostFileRoot(store.dir.path().toStdString());
        tree.setLink(&link.protocol);
        calc = new CCalcTreeModelItem(QStringLiteral("C"), KindCalculator, "dev");
        tree.appendRow(calc);
        calc->makeContext();
        std::snprintf(g_system->folderName, sizeof g_system->folderName, "%s", "Calc");
        g_system->Start(false);
        calc->appendGroups(CalculatorGroupCount);
    }
    void TearDown() override
    {
        window.reset();
        tree.removeRow(0);
        SetHostFileRoot(TestHostRoot());
        setDesktopLanguageIndex(-1);
    }
    CCalcGridWindow &open(CCalcTreeModelItem *content)
    {
        window = std::make_unique<CCalcGridWindow>();
        window->setContentModel(&tree);
        window->setWindowTitle(QStringLiteral("C : x"));
        window->setup(calc, content);
        link.sent();
        return *window;
    }
    CCalcTreeModelItem *matrix(int n, std::uint32_t rows, std::uint32_t columns)
    {
        TVexaObj **slot = g_system->MatrixVarSlot(n);
        DropObjectRef(*slot);
        *slot = AdoptMatrix(NewMatrix(2, rows, columns, MatrixFillZero, false));
        HoldObject(*slot);
        return calc->group(GroupMatrices)->addContentChild(QStringLiteral("M%1").arg(n), QString());
    }
    int sentOfKind(const QString &kind)
    {
        return int(link.sent().filter(QRegularExpression(QStringLiteral("^%1:").arg(kind))).size());
    }

    PrivateSettings store;
    RecordedCalculators link;
    CCalcTreeModel tree;
    CCalcTreeModelItem *calc = nullptr;
    std::unique_ptr<CCalcGridWindow> window;
};

TEST(ListWindowSize, TheMinimumShowsEveryCellWithinTheRoomThereIs)
{
    const QSize cell(CCalcGridView::ColumnWidth, CCalcGridView::RowHeight);
    const struct {
        int rows, columns;
        QSize room, expected;
    } cases[] = {
        {41, 10, {1920, 1080}, {10 * 140 + 50, 41 * 20 + 70}},
        {1, 1, {1920, 1080}, {190, 90}},
        {0, 0, {1920, 1080}, {50, 70}},
        // Ten thousand elements would ask for 200,070 pixels.
        {10001, 10, {1920, 1080}, {1450, 1080}},
        {10001, 10, {800, 600}, {800, 600}},
        // No screen known: what the grid asks for.
        {10001, 10, {}, {1450, 10001 * 20 + 70}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CCalcGridWindow::fittedMinimumSize(c.rows, c.columns, cell, c.room), c.expected)
            << c.rows << " x " << c.columns;
}

TEST_F(ListWindow, ListsOfFortyElementsAskForEveryCellAndAllowOneSelectedCell)
{
    ASSERT_EQ(g_system->InsertListItems(1, 0, 40), 0);
    CCalcGridWindow &w = open(calc->group(GroupList));
    EXPECT_EQ(w.widget(), w.view());
    EXPECT_EQ(w.model()->rowCount(), 41);
    EXPECT_EQ(w.model()->columnCount(), 10);
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QSize wanted(10 * 140 + 50, 41 * 20 + 70);
    EXPECT_EQ(w.minimumSize(), wanted.boundedTo(room));
    EXPECT_EQ(w.view()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(w.view()->font().family(), w.editingFont().family());
}

TEST_F(ListWindow, AListOfTenThousandElementsKeepsTheWindowWithinTheScreen)
{
    ASSERT_EQ(g_system->InsertListItems(1, 0, ListItemLimit), 0);
    CCalcGridWindow &w = open(calc->group(GroupList));
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_LE(w.minimumHeight(), room.height());
    EXPECT_LE(w.minimumWidth(), room.width());
}

TEST_F(ListWindow, EachKindSelectsSavesAndAsksAgainForItsOwnObjects)
{
    const struct {
        const char *what;
        TTreeGroup group; // GroupCount: the matrix M1
        QAbstractItemView::SelectionMode selection;
        int objects;
        int saved; // sent by a save without edits
    } cases[] = {
        {"reals", GroupReal, QAbstractItemView::ContiguousSelection, 27, 27},
        {"complexes", GroupComplex, QAbstractItemView::ContiguousSelection, 10, 10},
        // Only edited lists go, or the calculator would gain empty list files.
        {"lists", GroupList, QAbstractItemView::SingleSelection, 10, 0},
        {"matrix", GroupCount, QAbstractItemView::ContiguousSelection, 1, 1},
    };
    for (const auto &c : cases) {
        CCalcGridWindow &w = open(c.group == GroupCount ? matrix(1, 2, 3) : calc->group(c.group));
        EXPECT_EQ(w.view()->selectionMode(), c.selection) << c.what;
        EXPECT_TRUE(w.save()) << c.what;
        EXPECT_EQ(sentOfKind(QStringLiteral("object")), c.saved) << c.what;
        // No: the calculator sends its unedited values back.
        w.discardChanges();
        EXPECT_EQ(sentOfKind(QStringLiteral("request")), c.objects) << c.what;
    }
}

TEST_F(ListWindow, DiscardingALocalMatrixReadsItsFileAgainAndAsksNoDevice)
{
    const ContentFolders folders = makeContentFolders(store.work(), 1, false);
    SetHostFileRoot(folders.calculators.toStdString());
    CCalcTreeModel local;
    local.setFolders(folders);
    local.setLink(&link.protocol);
    local.setLocal(true);
    CCalcTreeModelItem *root = local.rootItem();
    ASSERT_NE(root->context, nullptr);
    // M1 = [[0]] in a file of its own, loaded as the file browser loads it.
    root->selectContext();
    TVexaObj *zero = g_system->ResetMatrixVar(1);
    std::uint32_t size = 0;
    std::uint8_t *flat = nullptr;
    FlattenObjectToNew(zero, &size, &flat);
    ReleaseObject(zero);
    const QString path = store.dir.path() + QStringLiteral("/files/M1.vexamat");
    writeFile(path, QByteArray(reinterpret_cast<const char *>(flat), int(size)));
    std::free(flat);
    ASSERT_TRUE(local.sendMatrixFile(QFileInfo(path), LocalCalculatorId, true));
    CCalcTreeModelItem *item = CCalcTreeModel::findChildByName(root->group(GroupMatrices), QStringLiteral("M1"));
    ASSERT_NE(item, nullptr);
    item->setData(path, CFileBrowserView::SourceFileRole);

    auto w = std::make_unique<CCalcGridWindow>();
    w->setContentModel(&local);
    w->setLocal(true);
    w->setup(root, item);
    link.sent();
    ASSERT_TRUE(w->model()->setData(w->model()->index(0, 0), QStringLiteral("5")));
    EXPECT_EQ(w->model()->data(w->model()->index(0, 0)).toString(), QStringLiteral("5"));
    w->discardChanges();
    EXPECT_EQ(w->model()->data(w->model()->index(0, 0)).toString(), QStringLiteral("0"));
    EXPECT_TRUE(link.sent().isEmpty()) << "nothing goes to a device";
    w.reset();
    local.clear();
}

TEST_F(ListWindow, SavingALocalMatrixWritesTheEditsBackToItsFile)
{
    const ContentFolders folders = makeContentFolders(store.work(), 1, false);
    SetHostFileRoot(folders.calculators.toStdString());
    CCalcTreeModel local;
    local.setFolders(folders);
    local.setLocal(true);
    CCalcTreeModelItem *root = local.rootItem();
    ASSERT_NE(root->context, nullptr);
    root->selectContext();
    TVexaObj *zero = g_system->ResetMatrixVar(1);
    std::uint32_t size = 0;
    std::uint8_t *flat = nullptr;
    FlattenObjectToNew(zero, &size, &flat);
    ReleaseObject(zero);
    const QString path = store.dir.path() + QStringLiteral("/files/M1.vexamat");
    writeFile(path, QByteArray(reinterpret_cast<const char *>(flat), int(size)));
    std::free(flat);
    const auto open = [&] {
        EXPECT_TRUE(local.sendMatrixFile(QFileInfo(path), LocalCalculatorId, true));
        CCalcTreeModelItem *item = CCalcTreeModel::findChildByName(root->group(GroupMatrices), QStringLiteral("M1"));
        auto w = std::make_unique<CCalcGridWindow>();
        w->setContentModel(&local);
        w->setLocal(true);
        if (item)
            w->setup(root, item);
        return w;
    };
    auto w = open();
    ASSERT_NE(w->model(), nullptr);
    ASSERT_TRUE(w->model()->setData(w->model()->index(0, 0), QStringLiteral("5")));
    ASSERT_TRUE(w->model()->setData(w->model()->index(1, 0), QStringLiteral("7")));
    EXPECT_TRUE(w->save());
    w.reset();

    // The file, read again, holds what the window showed.
    w = open();
    ASSERT_NE(w->model(), nullptr);
    EXPECT_EQ(w->model()->data(w->model()->index(0, 0)).toString(), QStringLiteral("5"));
    EXPECT_EQ(w->model()->data(w->model()->index(1, 0)).toString(), QStringLiteral("7"));
    w.reset();
    local.clear();
}

// A list file from elsewhere may carry digits past the twelfth, which no
// value the calculator makes has: a cell given that list showed one value
// and stored another, the one its text reads as.
TEST_F(ListWindow, ACellGivenAListFromAFileShowsWhatItStores)
{
    const ContentFolders folders = makeContentFolders(store.work(), 1, false);
    SetHostFileRoot(folders.calculators.toStdString());
    CCalcTreeModel local;
    local.setFolders(folders);
    local.setLocal(true);
    CCalcTreeModelItem *root = local.rootItem();
    ASSERT_NE(root->context, nullptr);
    root->selectContext();
    // L1 = {1, 2.00000000000030}.
    const TBcdReal twoAndMore{0, 0, KindPositive, 0, 0x0200000000000300};
    TVexaObj *list = NewList2(NewRealFromInt(1, false), NewRealObject(&twoAndMore, 0, false));
    std::uint32_t size = 0;
    std::uint8_t *flat = nullptr;
    FlattenObjectToNew(list, &size, &flat);
    ReleaseObject(list);
    const QString path = store.dir.path() + QStringLiteral("/files/L1.vexalist");
    writeFile(path, QByteArray(reinterpret_cast<const char *>(flat), int(size)));
    std::free(flat);
    ASSERT_TRUE(local.sendListFile(QFileInfo(path), LocalCalculatorId, true));
    const auto open = [&] {
        auto w = std::make_unique<CCalcGridWindow>();
        w->setContentModel(&local);
        w->setLocal(true);
        w->setup(root, root->group(GroupList));
        return w;
    };
    const auto shown = [](const CCalcGridWindow &w) {
        const CCalcGridModel *m = w.model();
        return QStringList{m->data(m->index(1, 0)).toString(), m->data(m->index(0, 1)).toString()};
    };
    auto w = open();
    ASSERT_NE(w->model(), nullptr);
    ASSERT_TRUE(w->model()->setData(w->model()->index(0, 1), QStringLiteral("L1")));
    const QStringList before = shown(*w);
    EXPECT_EQ(before, QStringList({QStringLiteral("2"), QStringLiteral("{1, 2}")}));
    EXPECT_TRUE(w->save());
    w.reset();
    w = open();
    ASSERT_NE(w->model(), nullptr);
    EXPECT_EQ(shown(*w), before);
    w.reset();
    local.clear();
}

TEST_F(ListWindow, AnEditMarksTheWindowOnceAndSavingClearsTheMark)
{
    CCalcGridWindow &w = open(calc->group(GroupReal));
    const QString title = w.windowTitle();
    ASSERT_TRUE(w.model()->setData(w.model()->index(0, 0), QStringLiteral("5")));
    ASSERT_TRUE(w.model()->setData(w.model()->index(1, 0), QStringLiteral("6")));
    EXPECT_TRUE(w.isChanged());
    EXPECT_EQ(w.windowTitle(), title + QLatin1Char('*'));
    EXPECT_TRUE(w.save());
    EXPECT_FALSE(w.isChanged());
    EXPECT_EQ(w.windowTitle(), title);
}

} // namespace
