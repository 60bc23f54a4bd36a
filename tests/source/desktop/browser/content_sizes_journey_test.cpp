// The Content panel's Size column with the program's main window: a file
// that grows after the panel listed it (still being written when it was
// read) shows its size as it is now, not as it was first seen, and the
// column widens to it; a long name leaves the column in the panel; the
// question before a drop replaces a file writes sizes as the column does.
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QHeaderView>

namespace {

class ContentSizesJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    QString sizeShown(const QString &path) const
    {
        const QModelIndex index = app->fileBrowser()->fileModel()->index(path);
        return index.siblingAtColumn(1).data().toString();
    }
    // Waits until the panel shows the file's size.
    bool sizeListed(const QString &path) const
    {
        return pumpUntil([&] { return !sizeShown(path).isEmpty(); });
    }
};

TEST_F(ContentSizesJourney, AFileThatGrowsShowsItsNewSize)
{
    startDesktop();
    g_mainWindow = app.get();
    const QString path = app->folders().content + QStringLiteral("/Huge.vexanote");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("abcdef"), 6);
    file.flush();
    ASSERT_TRUE(pumpUntil([&] { return sizeShown(path).startsWith(QLatin1Char('6')); }))
        << sizeShown(path).toStdString();
    const QString before = sizeShown(path);
    ASSERT_TRUE(file.resize(9 * 1024 * 1024));
    file.close();
    EXPECT_TRUE(pumpUntil([&] { return sizeShown(path) != before && sizeShown(path).startsWith(QLatin1Char('9')); }))
        << sizeShown(path).toStdString();
}

TEST_F(ContentSizesJourney, ASizeThatGrowsInPlaceWidensItsColumn)
{
    startDesktop();
    g_mainWindow = app.get();
    const QString path = app->folders().content + QStringLiteral("/Welcome.vexanote");
    writeFile(path, "w");
    ASSERT_TRUE(sizeListed(path));
    CFileBrowserView *browser = app->fileBrowser();
    ASSERT_TRUE(pumpUntil([&] { return browser->isColumnHidden(2) && browser->isColumnHidden(3); }));
    QHeaderView *header = browser->header();
    const auto needed = [&] { return static_cast<QAbstractItemView *>(browser)->sizeHintForColumn(1); };
    // As the column stands once it fits the size first listed.
    ASSERT_TRUE(pumpUntil([&] { return header->sectionSize(1) == needed(); }));
    const int before = header->sectionSize(1);

    // Grown by another program: the folder's listing does not change.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(6600002));
    file.close();
    const QString grown = QLocale::system().formattedDataSize(6600002);
    ASSERT_TRUE(pumpUntil([&] { return sizeShown(path) == grown; })) << sizeShown(path).toStdString();
    EXPECT_TRUE(pumpUntil([&] { return header->sectionSize(1) >= needed(); }))
        << "the Size column is " << header->sectionSize(1) << " wide for " << grown.toStdString() << ", which takes "
        << needed();
    EXPECT_GT(header->sectionSize(1), before) << "it widened";
    EXPECT_LE(header->sectionViewportPosition(1) + header->sectionSize(1), browser->viewport()->width())
        << "names give it the room";
    saveWindowShot("grown_size.png");
}

TEST_F(ContentSizesJourney, ALongNameLeavesTheSizeColumnInThePanel)
{
    startDesktop();
    g_mainWindow = app.get();
    const QString path = app->folders().content + QLatin1Char('/') + QString(200, QLatin1Char('L')) +
                         QStringLiteral(".vexanote");
    writeFile(path, QByteArray(200000, 'l'));
    ASSERT_TRUE(sizeListed(path));
    CFileBrowserView *browser = app->fileBrowser();
    // As the panel stands once its folder is read and laid out.
    ASSERT_TRUE(pumpUntil([&] { return browser->isColumnHidden(2) && browser->isColumnHidden(3); }));
    QHeaderView *header = browser->header();
    const auto sizeEnd = [&] { return header->sectionViewportPosition(1) + header->sectionSize(1); };
    EXPECT_TRUE(pumpUntil([&] {
        return header->sectionViewportPosition(1) >= 0 && sizeEnd() <= browser->viewport()->width();
    })) << "the Size column ends at " << sizeEnd() << " in a panel " << browser->viewport()->width() << " wide";
    saveWindowShot("long_name_sizes.png");
    EXPECT_GE(header->sectionSize(1), browser->fontMetrics().horizontalAdvance(sizeShown(path)))
        << "its sizes are not cut";
}

TEST_F(ContentSizesJourney, TheReplaceQuestionWritesSizesAsThePanelDoes)
{
    startDesktop();
    g_mainWindow = app.get();
    const QString kept = app->folders().content + QStringLiteral("/Big.vexanote");
    const QString other = app->folders().content + QStringLiteral("/Other/Big.vexanote");
    writeFile(kept, QByteArray(3200000, 'k'));
    writeFile(other, QByteArray(1500, 'o'));
    ASSERT_TRUE(sizeListed(kept));
    BoxAnswerer boxes({QMessageBox::No});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(other)});
    app->LaunchCopyMove(&data, app->folders().content, {});
    ASSERT_TRUE(pumpUntil([&] { return !app->copyJobRunning() && !app->progressBox(); }));
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral(": ") + sizeShown(kept))) << boxes.texts[0].toStdString();
    EXPECT_EQ(sizeShown(kept), QLocale::system().formattedDataSize(3200000));
    EXPECT_EQ(readFile(kept), QByteArray(3200000, 'k')) << "No keeps the file";
}

} // namespace
