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
#include "tests/source/desktop/content_operations_support.h"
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

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

// A cell showed the text of the typed value but stored that text read
// again; where the two differ (an item the CAS cannot print shows as
// CAS("") and reads back as undef) the saved file opened to something
// else. Each entry is typed into a fresh window on the content folder's
// lists or matrix, saved, and the saved files are sent again as the content
// browser sends them: the window then shows what it showed before saving.
TEST_F(ListWindow, TypedCellsOpenFromTheSavedFilesAsTheyShowed)
{
    const ContentFolders folders = makeContentFolders(store.work(), 1, false);
    SetHostFileRoot(folders.calculators.toStdString());
    CCalcTreeModel local;
    local.setFolders(folders);
    local.setLocal(true);
    CCalcTreeModelItem *root = local.rootItem();
    ASSERT_NE(root->context, nullptr);
    root->selectContext();
    // L1 = {1, a CAS value whose archive is empty}, as a file from
    // elsewhere may hold one; M1 = the 2 x 2 zero matrix.
    static const unsigned char kL1[] = {
        0x01, 0x00, 0x16, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x7e, 0x67, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
    };
    const QString listPath = store.dir.path() + QStringLiteral("/files/L1.vexalist");
    writeFile(listPath, QByteArray(reinterpret_cast<const char *>(kL1), int(sizeof kL1)));
    TVexaObj *zero = AdoptMatrix(NewMatrix(2, 2, 2, MatrixFillZero, false));
    std::uint32_t size = 0;
    std::uint8_t *flat = nullptr;
    ASSERT_TRUE(FlattenObjectToNew(zero, &size, &flat));
    ReleaseObject(zero);
    const QString matrixPath = store.dir.path() + QStringLiteral("/files/M1.vexamat");
    writeFile(matrixPath, QByteArray(reinterpret_cast<const char *>(flat), int(size)));
    std::free(flat);

    const QString calculatorFolder =
        QString::fromStdString(HostFileRoot()) + QLatin1Char('/') +
        QString::fromUtf8(g_system->folderName, qstrnlen(g_system->folderName, sizeof g_system->folderName));
    const QString readBack = store.dir.path() + QStringLiteral("/readback");
    QDir().mkpath(readBack);
    // The lists have no origin file: copies of the calculator's files go.
    const auto sendSavedLists = [&] {
        for (int n = 0; n <= 9; ++n) {
            const QString name = QStringLiteral("L%1.vexalist").arg(n);
            const QString saved = calculatorFolder + QLatin1Char('/') + name;
            const QString copy = readBack + QLatin1Char('/') + name;
            QFile::remove(copy);
            if (QFile::exists(saved)) {
                ASSERT_TRUE(QFile::copy(saved, copy));
                ASSERT_TRUE(local.sendListFile(QFileInfo(copy), LocalCalculatorId, false));
            }
        }
    };
    const auto open = [&](bool matrix) {
        CCalcTreeModelItem *item = matrix ? CCalcTreeModel::findChildByName(root->group(GroupMatrices), QStringLiteral("M1"))
                                          : root->group(GroupList);
        auto w = std::make_unique<CCalcGridWindow>();
        w->setContentModel(&local);
        w->setLocal(true);
        if (item)
            w->setup(root, item);
        return w;
    };
    const auto shown = [](const CCalcGridWindow &w) {
        const CCalcGridModel *m = w.model();
        QStringList cells;
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->data(m->index(r, c)).toString();
        return cells.join(QLatin1Char('|')).toStdString();
    };
    const struct {
        bool matrix;
        int row, column;
        const char *entry;
    } cases[] = {
        {false, 0, 1, "L1"},                // a list holding that item, into another list
        {false, 2, 0, "L1"},                // the list's own name, into its own next cell
        {false, 1, 2, "CAS(\"\")"},         // empty CAS text
        {false, 0, 3, "{2,CAS(\"\"),L1}"},  // both, within a list
        {false, 0, 0, "7"},                 // an ordinary value in the list with that item
        {true, 0, 0, "L1"},
        {true, 1, 1, "2/3"},
        {true, 0, 1, "3+2*i"},
        {true, 2, 2, "CAS(\"\")"},          // into the extra row and column
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(c.matrix ? local.sendMatrixFile(QFileInfo(matrixPath), LocalCalculatorId, true)
                             : local.sendListFile(QFileInfo(listPath), LocalCalculatorId, true));
        auto w = open(c.matrix);
        ASSERT_NE(w->model(), nullptr);
        w->model()->setData(w->model()->index(c.row, c.column), QString::fromUtf8(c.entry));
        const std::string before = shown(*w);
        EXPECT_TRUE(w->save());
        w.reset();
        if (c.matrix)
            ASSERT_TRUE(local.sendMatrixFile(QFileInfo(matrixPath), LocalCalculatorId, true));
        else
            sendSavedLists();
        w = open(c.matrix);
        ASSERT_NE(w->model(), nullptr);
        EXPECT_EQ(shown(*w), before);
        w.reset();
    }
    local.clear();
}

// A list larger than a list file keeps was saved as if it had been written:
// now it is neither written nor sent, the save says which list it could not
// keep, and the window keeps its edits.
TEST_F(ListWindow, AListItsFileCannotKeepIsReportedNotSaved)
{
    CCalcGridWindow &w = open(calc->group(GroupList));
    const std::u16string text(1000, u'x');
    TVexaObj *piece = NewStringFromText(text.data(), int(text.size()), false);
    const std::vector<TVexaObj *> items(ListItemLimit, piece);
    TVexaObj *large = NewListFromItems(items.data(), int(items.size()));
    TVexaObj **slot = g_system->ListVarSlot(2);
    ASSERT_NE(slot, nullptr);
    DropObjectRef(*slot);
    *slot = large;
    HoldObject(*slot);
    w.model()->reload();
    ASSERT_TRUE(w.model()->setData(w.model()->index(0, 1), QStringLiteral("5")));
    {
        BoxAnswerer boxes;
        EXPECT_FALSE(w.save());
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.front().endsWith(QStringLiteral(" could not be saved. L2 holds what a list file cannot keep.")))
            << boxes.texts.front().toStdString();
    }
    EXPECT_EQ(sentOfKind(QStringLiteral("object")), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(HostFileRoot()) + QStringLiteral("/Calc/L2.vexalist")));
    EXPECT_TRUE(w.isChanged());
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
