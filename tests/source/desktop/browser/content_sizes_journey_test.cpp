// The Content panel's Size column with the program's main window: a file
// that grows after the panel listed it (still being written when it was
// read) shows its size as it is now, not as it was first seen.
#include "tests/source/desktop/journey_support.h"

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

} // namespace
