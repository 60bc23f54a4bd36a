// A calculator's content list arriving item by item into the content tree:
// after every item the tree is what the list so far makes (one row per
// name in the order the names first came, the second of a name held by the
// first's row), whoever reads it meanwhile (a model tester, a view shown
// part way, a slot that looks children up as each row is told); a
// calculator that goes away mid-list leaves no half-made rows, and a list
// asked for again builds the same tree. The index of names beneath it
// keeps every row through its growth and marks a hash given twice.
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/received_content.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QTreeView>

#include <string>
#include <vector>

namespace {

struct TListed {
    int type;
    QString name;
    std::u16string text;
};

std::u16string programText(const QString &name, int answer)
{
    return u"EXPORT " + name.toStdU16String() + u"()\nBEGIN\n  RETURN " +
           QString::number(answer).toStdU16String() + u";\nEND;";
}

// Notes and programs in turn, every seventh name one that came before.
std::vector<TListed> contentList(int count)
{
    std::vector<TListed> list;
    for (int i = 0; i < count; ++i) {
        const bool note = i % 2 == 0;
        const int named = i % 7 == 6 ? i - 4 : i;
        const QString name = QStringLiteral("Item%1").arg(named);
        list.push_back({note ? ReceivedNote : ReceivedProgram, name,
                        note ? u"Note " + QString::number(i).toStdU16String() : programText(name, i)});
    }
    return list;
}

// What a list makes of a group: each name once, where it first came.
QStringList expectedNames(const std::vector<TListed> &list, std::size_t upTo, int type)
{
    QStringList names;
    for (std::size_t i = 0; i < upTo; ++i)
        if (list[i].type == type && !names.contains(list[i].name))
            names << list[i].name;
    return names;
}

class ContentTreeListing : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        calc = connect(kCalculatorId, QStringLiteral("Ann"));
        ASSERT_NE(calc, nullptr);
    }
    void TearDown() override
    {
        model.clear();
        FlushHostFiles();
        ContentModelTest::TearDown();
    }
    bool store(const TListed &item)
    {
        const std::u16string sent = item.text + u'\0';
        return model.storeReceivedObject(kCalculatorId, item.type, item.name.toStdU16String(),
                                         reinterpret_cast<const std::uint8_t *>(sent.data()), sent.size() * 2,
                                         QString());
    }
    // The group's rows as the model gives them to a view.
    QStringList shownNames(const CCalcTreeModelItem *group) const
    {
        QStringList names;
        const QModelIndex parent = group->index();
        for (int row = 0; row < model.rowCount(parent); ++row)
            names << model.data(model.index(row, 0, parent)).toString();
        return names;
    }
    // Fails the test where a group differs from the list's first upTo items.
    void expectGroupsAsListed(const std::vector<TListed> &list, std::size_t upTo, const char *when)
    {
        SCOPED_TRACE(when);
        for (const auto &[type, which, kind] : {std::tuple{int(ReceivedNote), GroupNotes, int(KindNote)},
                                               std::tuple{int(ReceivedProgram), GroupPrograms, int(KindProgram)}}) {
            CCalcTreeModelItem *group = calc->group(which);
            const QStringList expected = expectedNames(list, upTo, type);
            ASSERT_EQ(childFirmwareNames(group), expected) << upTo;
            ASSERT_EQ(shownNames(group), expected) << upTo;
            const qint64 icon = CCalcTreeModelItem(QString(), kind, kCalculatorId).icon().cacheKey();
            for (int row = 0; row < group->rowCount(); ++row) {
                const CCalcTreeModelItem *item = group->child(row);
                ASSERT_EQ(CCalcTreeModel::findChildByName(group, expected[row]), item) << upTo;
                EXPECT_EQ(item->kind, kind);
                EXPECT_EQ(model.data(item->index(), Qt::EditRole).toString(), expected[row]);
                EXPECT_EQ(qvariant_cast<QIcon>(model.data(item->index(), Qt::DecorationRole)).cacheKey(), icon);
                EXPECT_TRUE(item->flags().testFlag(Qt::ItemIsEditable));
                EXPECT_EQ(item->context, calc->context);
                EXPECT_EQ(item->storedFolderName, calc->storedFolderName);
            }
        }
    }

    CCalcTreeModelItem *calc = nullptr;
};

TEST_F(ContentTreeListing, EveryItemLeavesTheTreeAsTheListSoFarForWhoeverReadsIt)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A reader told of each new row looks it up by its name at once.
    int lookedUp = 0;
    QStringList misfound;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model, [&](const QModelIndex &parent, int first) {
        const CCalcTreeModelItem *group = model.itemAt(parent);
        if (!group || (group->kind != KindNotesGroup && group->kind != KindProgramsGroup) || lookedUp++ % 3)
            return;
        const CCalcTreeModelItem *added = group->child(first);
        if (CCalcTreeModel::findChildByName(group, added->firmwareName()) != added)
            misfound << added->firmwareName();
    });
    model.onItemExpanded(calc->index());
    ASSERT_TRUE(calc->listing);
    const std::vector<TListed> list = contentList(240);
    QTreeView view;
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_TRUE(store(list[i])) << list[i].name.toStdString();
        // A view comes part way and shows the groups as they fill.
        if (i == list.size() / 3) {
            view.setModel(&model);
            view.expandAll();
            view.show();
        }
        if (i % 37 == 0 || list[i].name != QStringLiteral("Item%1").arg(i))
            expectGroupsAsListed(list, i + 1, "during the list");
        QCoreApplication::processEvents();
    }
    model.onContentListDone(kCalculatorId);
    expectGroupsAsListed(list, list.size(), "at its end");
    EXPECT_TRUE(misfound.isEmpty()) << misfound.join(u' ').toStdString();
    EXPECT_GT(lookedUp, 60);
    EXPECT_TRUE(calc->contentLoaded);
    EXPECT_FALSE(calc->listing);
    EXPECT_EQ(calc->text(), QStringLiteral("Ann"));
    // The second of a name is the one held.
    const TFileBytes files = folderBytes(folders.calculators + QStringLiteral("/Ann"));
    const TListed &again = list[6];
    const QString file = again.name + CCalcTreeModelItem::fileExtension(KindNote);
    ASSERT_TRUE(files.contains(file));
    EXPECT_TRUE(files.value(file).contains(
        QByteArray(reinterpret_cast<const char *>(again.text.data()), qsizetype(again.text.size() * 2))));
}

TEST_F(ContentTreeListing, ACalculatorGoneMidListLeavesNoHalfMadeRowsAndAListAgainBuildsTheSameTree)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QTreeView view;
    view.setModel(&model);
    view.show();
    const std::vector<TListed> list = contentList(120);
    model.onItemExpanded(calc->index());
    for (std::size_t i = 0; i < list.size() / 2; ++i)
        store(list[i]);
    view.expandAll();
    QCoreApplication::processEvents();
    model.removeCalculator(kCalculatorId);
    EXPECT_EQ(model.rowCount(), 0);
    // What was still on its way finds no calculator and makes nothing.
    for (std::size_t i = list.size() / 2; i < list.size(); ++i)
        EXPECT_TRUE(store(list[i]));
    model.onContentListDone(kCalculatorId);
    EXPECT_EQ(model.rowCount(), 0);
    QCoreApplication::processEvents();

    calc = connect(kCalculatorId, QStringLiteral("Ann"));
    ASSERT_NE(calc, nullptr);
    model.onItemExpanded(calc->index());
    for (std::size_t i = 0; i < list.size() / 2; ++i)
        store(list[i]);
    // Asked for again part way: the rows there stay, the names come again.
    model.refreshCalculator(calc, true);
    for (const TListed &item : list)
        store(item);
    model.onContentListDone(kCalculatorId);
    view.expandAll();
    QCoreApplication::processEvents();
    expectGroupsAsListed(list, list.size(), "listed again");
}

} // namespace
