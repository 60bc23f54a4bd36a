// A calculator's program dragged from the content tree onto the Content
// panel, with a simulated calculator program, when the panel's rows fill
// it: let go over a file's row, it lands in the folder that holds the file
// (the row itself takes no drop and is not framed); over a folder's row, in
// that folder. The copy is compared with the calculator's own file.
#include "source/desktop/content/content_tree_view.h"
#include "tests/source/desktop/journey_support.h"

#include <QDropEvent>

namespace {

class FileRowDropJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    // The row of the entry once the panel shows it.
    QModelIndex shownRow(const QString &path)
    {
        CFileBrowserView *browser = app->fileBrowser();
        QModelIndex index;
        EXPECT_TRUE(pumpUntil([&] {
            browser->expand(browser->fileModel()->index(QFileInfo(path).absolutePath()));
            index = browser->fileModel()->index(path);
            if (index.isValid())
                browser->scrollTo(index);
            return index.isValid() && browser->viewport()->rect().contains(browser->visualRect(index).center());
        })) << path.toStdString();
        return index;
    }
    // The urls dragged into the panel's viewport over the middle of the
    // row, moved and let go there; whether the panel took the drag there.
    bool dropOnRow(const QList<QUrl> &urls, const QModelIndex &row)
    {
        CFileBrowserView *browser = app->fileBrowser();
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = browser->visualRect(row).center();
        QWidget *viewport = browser->viewport();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        const bool taken = move.isAccepted();
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        EXPECT_TRUE(pumpUntil([&] { return !app->copyJobRunning() && !app->progressBox(); }));
        return taken;
    }
};

TEST_F(FileRowDropJourney, AProgramLetGoOnAFileRowLandsInTheFolderThatHoldsTheFile)
{
    CCalcTreeModelItem *calculator = startMainWith({QStringLiteral("Ann")}).value(0);
    ASSERT_NE(calculator, nullptr);
    expand(calculator);
    const QString content = app->folders().content;
    // Enough files that no empty space is left below the rows.
    for (int i = 0; i < 60; ++i)
        writeFile(content + QStringLiteral("/Lesson%1.vexanote").arg(i, 2, 10, QLatin1Char('0')),
                  utf16(QStringLiteral("Lesson")) + QByteArray(2, '\0'));
    const QString geometry = content + QStringLiteral("/Geometry");
    writeFile(geometry + QStringLiteral("/Circles.vexanote"), utf16(QStringLiteral("Circles")) + QByteArray(2, '\0'));
    QDir().mkpath(content + QStringLiteral("/Shapes"));
    const struct {
        const char *program;
        const char *row;    // below the Content folder
        const char *landed; // the folder below the Content folder, "" for itself
        bool rowTakesDrop;
    } cases[] = {
        {"HELLO", "Lesson30.vexanote", "", false},
        {"AREA", "Geometry/Circles.vexanote", "Geometry", false},
        {"SQUARES", "Shapes", "Shapes", true},
    };
    CFileBrowserView *browser = app->fileBrowser();
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.program);
        const CCalcTreeModelItem *program = CCalcTreeModel::findChildByName(calculator->group(GroupPrograms), name);
        ASSERT_NE(program, nullptr) << c.program;
        const QModelIndex row = shownRow(content + QLatin1Char('/') + QLatin1String(c.row));
        ASSERT_TRUE(row.isValid()) << c.row;
        EXPECT_EQ(bool(browser->fileModel()->flags(row) & Qt::ItemIsDropEnabled), c.rowTakesDrop) << c.row;
        EXPECT_TRUE(dropOnRow(CCalcTreeView::dragUrls(program, app->folders().calculators), row))
            << c.row << ": the panel takes the drag";
        const QString folder = *c.landed ? content + QLatin1Char('/') + QLatin1String(c.landed) : content;
        const QString landed = folder + QLatin1Char('/') + name + QStringLiteral(".vexaprgm");
        EXPECT_TRUE(QFileInfo(landed).isFile()) << c.program << " not in " << folder.toStdString();
        EXPECT_EQ(fileBytes(landed), fileBytes(calculators[0].folder + QLatin1Char('/') + name +
                                               QStringLiteral(".vexaprgm")))
            << c.program;
    }
    EXPECT_EQ(QDir(geometry).entryList(QDir::Files),
              (QStringList{QStringLiteral("AREA.vexaprgm"), QStringLiteral("Circles.vexanote")}));
}

} // namespace
