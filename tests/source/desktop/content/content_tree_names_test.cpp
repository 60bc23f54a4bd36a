// Finding a child of the content tree by its firmware name goes through an
// index kept beside the rows: whatever happens to the rows (children added,
// renamed, removed, sorted, all dropped), it answers as a look at every row
// would: the first child of that name, or none; finding or adding in one
// step makes a child only where there was none. Views and proxies see each
// name, and each change of it, through every way they read it.
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>

#include <random>

namespace {

CCalcTreeModelItem *firstNamed(const CCalcTreeModelItem &group, const QString &name)
{
    for (int row = 0; row < group.rowCount(); ++row)
        if (group.child(row)->firmwareName() == name)
            return group.child(row);
    return nullptr;
}

TEST(ContentTreeNames, TheIndexAnswersAsEveryRowWouldWhateverTheRowsGoThrough)
{
    desktopApplication();
    CCalcTreeModelItem group(QStringLiteral("Notes"), KindNotesGroup, "calc-1");
    std::mt19937 random(20260108);
    // Few names, so that names come back, repeat and clash.
    auto name = [&] { return QStringLiteral("N%1").arg(random() % 24); };
    int checks = 0;
    for (int step = 0; step < 4000; ++step) {
        const int rows = group.rowCount();
        switch (random() % 10) {
        case 0: case 1: case 2: case 3:
            group.addChild(name(), KindNote, QString());
            break;
        case 4:
            if (rows)
                group.child(int(random() % rows))->setName(name());
            break;
        case 5:
            if (rows)
                group.removeRow(int(random() % rows));
            break;
        case 6:
            group.sortChildren(0, random() % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
            break;
        case 7:
            if (random() % 20 == 0)
                group.removeChildren();
            break;
        default:
            break;
        }
        // Looked up after every step, so that a stale index would show.
        for (int k = 0; k < 3; ++k) {
            const QString wanted = name();
            ASSERT_EQ(CCalcTreeModel::findChildByName(&group, wanted), firstNamed(group, wanted))
                << "step " << step << ": " << wanted.toStdString();
            ++checks;
        }
    }
    EXPECT_GT(checks, 10000);
    EXPECT_EQ(CCalcTreeModel::findChildByName(nullptr, QStringLiteral("N1")), nullptr);
}

TEST(ContentTreeNames, FindingOrAddingByNameAnswersAsEveryRowWouldWithLookUpsNowAndThen)
{
    desktopApplication();
    CCalcTreeModelItem group(QStringLiteral("Notes"), KindNotesGroup, "calc-1");
    group.storedFolderName = QStringLiteral("Ann");
    std::mt19937 random(20261216);
    auto name = [&] { return QStringLiteral("N%1").arg(random() % 24); };
    const QString origin = QStringLiteral("/from/here");
    int added = 0;
    int found = 0;
    for (int step = 0; step < 6000; ++step) {
        const int rows = group.rowCount();
        switch (random() % 12) {
        case 0: case 1:
            group.addChild(name(), KindNote, QString());
            break;
        case 2:
            if (rows)
                group.child(int(random() % rows))->setName(name());
            break;
        case 3: case 4:
            // Removals and additions with no look-up between them.
            if (rows)
                group.removeRow(int(random() % rows));
            break;
        case 5:
            group.sortChildren(0, random() % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
            break;
        case 6:
            if (random() % 30 == 0)
                group.removeChildren();
            break;
        case 7:
            if (random() % 4 == 0) {
                const QString wanted = name();
                ASSERT_EQ(CCalcTreeModel::findChildByName(&group, wanted), firstNamed(group, wanted)) << step;
            }
            break;
        default: {
            const QString wanted = name();
            CCalcTreeModelItem *expected = firstNamed(group, wanted);
            CCalcTreeModelItem *item = group.contentChildNamed(wanted, origin);
            ASSERT_NE(item, nullptr) << step;
            if (expected) {
                ASSERT_EQ(item, expected) << "step " << step << ": " << wanted.toStdString();
                ASSERT_EQ(group.rowCount(), rows) << step;
                ++found;
            } else {
                ASSERT_EQ(group.rowCount(), rows + 1) << step;
                ASSERT_EQ(group.child(rows), item) << step;
                EXPECT_EQ(item->firmwareName(), wanted);
                EXPECT_EQ(item->text(), wanted);
                EXPECT_EQ(item->kind, KindNote);
                EXPECT_EQ(item->originFolder, origin);
                EXPECT_EQ(item->storedFolderName, QStringLiteral("Ann"));
                EXPECT_EQ(item->deviceId, "calc-1");
                ++added;
            }
            break;
        }
        }
    }
    EXPECT_GT(added, 300);
    EXPECT_GT(found, 300);
    // A calculator holds groups, not content: nothing is made in it.
    CCalcTreeModelItem calculator(QStringLiteral("Ann"), KindCalculator, "calc-1");
    EXPECT_EQ(calculator.contentChildNamed(QStringLiteral("N1"), QString()), nullptr);
    EXPECT_EQ(calculator.rowCount(), 0);
}

// What views and proxies read of a name: the display and edit texts through
// the model, its item data and its several roles at once, and a change of
// name told to them (a sorting proxy follows it), an unchanged one not.
TEST(ContentTreeNames, ViewsAndProxiesSeeTheNameAndEachChangeOfIt)
{
    desktopApplication();
    CCalcTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto *calc = new CCalcTreeModelItem(QStringLiteral("Ann"), KindCalculator, "calc-1");
    model.appendRow(calc);
    calc->appendGroups(CalculatorGroupCount);
    CCalcTreeModelItem *notes = calc->group(GroupNotes);
    for (const char *text : {"Beta", "Alpha", "Gamma"})
        notes->contentChildNamed(QString::fromLatin1(text), QString());
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setDynamicSortFilter(true);
    proxy.sort(0);
    const QModelIndex proxyNotes = proxy.mapFromSource(notes->index());
    auto proxyNames = [&] {
        QStringList names;
        for (int row = 0; row < proxy.rowCount(proxyNotes); ++row)
            names << proxy.index(row, 0, proxyNotes).data().toString();
        return names;
    };
    EXPECT_EQ(proxyNames(), (QStringList{"Alpha", "Beta", "Gamma"}));

    CCalcTreeModelItem *beta = notes->child(0);
    const QModelIndex index = beta->index();
    EXPECT_EQ(model.data(index, Qt::DisplayRole).toString(), QStringLiteral("Beta"));
    EXPECT_EQ(model.data(index, Qt::EditRole).toString(), QStringLiteral("Beta"));
    const QMap<int, QVariant> roles = model.itemData(index);
    EXPECT_EQ(roles.value(Qt::DisplayRole).toString(), QStringLiteral("Beta"));
    EXPECT_TRUE(roles.contains(Qt::DecorationRole));
    QModelRoleData several[] = {QModelRoleData(Qt::DecorationRole), QModelRoleData(Qt::DisplayRole),
                                QModelRoleData(Qt::ToolTipRole), QModelRoleData(Qt::EditRole)};
    model.multiData(index, several);
    EXPECT_EQ(several[0].data().typeId(), QMetaType::QIcon);
    EXPECT_EQ(several[1].data().toString(), QStringLiteral("Beta"));
    EXPECT_FALSE(several[2].data().isValid());
    EXPECT_EQ(several[3].data().toString(), QStringLiteral("Beta"));

    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy itemChanges(&model, &QStandardItemModel::itemChanged);
    beta->setName(QStringLiteral("Beta"));
    EXPECT_EQ(changes.count(), 0);
    beta->setName(QStringLiteral("Zeta"));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex(), index);
    EXPECT_EQ(itemChanges.count(), 1);
    EXPECT_EQ(model.data(index).toString(), QStringLiteral("Zeta"));
    EXPECT_EQ(proxyNames(), (QStringList{"Alpha", "Gamma", "Zeta"}));
    EXPECT_EQ(CCalcTreeModel::findChildByName(notes, QStringLiteral("Zeta")), beta);
    EXPECT_EQ(CCalcTreeModel::findChildByName(notes, QStringLiteral("Beta")), nullptr);
    // A display text given through the model lands on the item as well.
    EXPECT_TRUE(model.QStandardItemModel::setData(notes->child(1)->index(), QStringLiteral("Delta"), Qt::EditRole));
    EXPECT_EQ(notes->child(1)->text(), QStringLiteral("Delta"));
    EXPECT_EQ(proxyNames(), (QStringList{"Delta", "Gamma", "Zeta"}));
}

} // namespace
