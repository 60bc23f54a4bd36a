// Finding a child of the content tree by its firmware name goes through an
// index kept beside the rows: whatever happens to the rows (children added,
// renamed, removed, sorted, all dropped), it answers as a look at every row
// would: the first child of that name, or none.
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <gtest/gtest.h>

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

} // namespace
