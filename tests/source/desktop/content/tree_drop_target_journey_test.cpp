// Where a drop on the content tree goes, with three simulated calculators
// in child processes: a file let go on a calculator's row, on its branch
// mark or on the line between two rows goes to the calculator of the row
// under the pointer, also after the tree scrolled; only below the last row,
// where no row is, does it go to every calculator. Each calculator's folder
// is then compared with Linkdesk's copy of it.
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QDropEvent>
#include <QScrollBar>

namespace {

// Where on a row the pointer lets go.
enum class TSpot { Middle, TopEdge, BottomEdge, BranchMark, BelowLastRow };

struct TDropCase {
    const char *program;
    int row;
    TSpot spot;
    // The calculators (by row) that must take the program.
    QList<int> takers;
};

class TreeDropTargetJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    QPoint spotOf(const QModelIndex &row, TSpot spot) const
    {
        const QRect rect = app->treeView()->visualRect(row);
        switch (spot) {
        case TSpot::Middle: return rect.center();
        case TSpot::TopEdge: return {rect.center().x(), rect.top()};
        case TSpot::BottomEdge: return {rect.center().x(), rect.bottom()};
        case TSpot::BranchMark: return {2, rect.center().y()};
        case TSpot::BelowLastRow: return {rect.center().x(), rect.bottom() + 3 * rect.height()};
        }
        return rect.center();
    }
    // The file dragged into the tree's viewport, moved to the point and let
    // go there, as the window system tells a widget a drag.
    void dropAt(const QString &path, const QPoint &at)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QWidget *viewport = app->treeView()->viewport();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        ASSERT_TRUE(enter.isAccepted()) << "the tree takes the drag";
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
    }
    // Waits until each calculator has handled what it was sent.
    void settleAll(const QList<CCalcTreeModelItem *> &items)
    {
        for (const CCalcTreeModelItem *item : items) {
            const int answer = model->askForAnswer(item->deviceId);
            ASSERT_GT(answer, 0);
            ASSERT_TRUE(pumpUntil([&] { return model->answerCame(item->deviceId, answer); }));
        }
    }
    // Which calculators hold the program, and that each holder's file is
    // Linkdesk's copy's, byte for byte.
    QList<int> holders(const QList<CCalcTreeModelItem *> &items, const QString &program)
    {
        QList<int> out;
        const QString file = QLatin1Char('/') + program + QStringLiteral(".vexaprgm");
        for (int i = 0; i < items.size(); ++i) {
            const QByteArray onCalculator = fileBytes(calculators[std::size_t(i)].folder + file);
            const QByteArray copy = fileBytes(mirror(items[i]) + file);
            EXPECT_EQ(onCalculator, copy) << program.toStdString() << " on " << items[i]->text().toStdString();
            if (!onCalculator.isEmpty())
                out << i;
        }
        return out;
    }
};

TEST_F(TreeDropTargetJourney, ADropGoesToTheRowUnderThePointerAndBelowTheRowsToEveryCalculator)
{
    const QList<CCalcTreeModelItem *> items = [&] {
        for (const char *name : {"Alpha", "Bravo", "Charlie"})
            startCalculator(QString::fromLatin1(name), false);
        startDesktop();
        g_mainWindow = app.get();
        return QList<CCalcTreeModelItem *>{listed(QStringLiteral("Alpha")), listed(QStringLiteral("Bravo")),
                                           listed(QStringLiteral("Charlie"))};
    }();
    ASSERT_FALSE(items.contains(nullptr));
    CCalcTreeView *tree = app->treeView();
    // The rows as the tree sorts them.
    for (int i = 0; i < items.size(); ++i)
        ASSERT_EQ(tree->model()->index(i, 0).data().toString(), items[i]->text());

    const TDropCase cases[] = {
        {"MIDDLE", 1, TSpot::Middle, {1}},
        {"LINEAB", 1, TSpot::TopEdge, {1}},
        {"LINEBC", 1, TSpot::BottomEdge, {1}},
        {"BRANCH", 0, TSpot::BranchMark, {0}},
        {"CLASS", 2, TSpot::BelowLastRow, {0, 1, 2}},
    };
    for (const TDropCase &c : cases) {
        SCOPED_TRACE(c.program);
        const QString name = QString::fromLatin1(c.program);
        const QString path = newContentProgram(
            name, QStringLiteral("EXPORT %1()\nBEGIN\n  RETURN %2;\nEND;\n").arg(name).arg(c.row));
        dropAt(path, spotOf(tree->model()->index(c.row, 0), c.spot));
        const QString file = QLatin1Char('/') + name + QStringLiteral(".vexaprgm");
        for (int taker : c.takers)
            ASSERT_TRUE(pumpUntil([&] { return QFile::exists(calculators[std::size_t(taker)].folder + file); }))
                << items[taker]->text().toStdString() << ": " << status().toStdString();
        settleAll(items);
        EXPECT_EQ(holders(items, name), c.takers);
    }

    // With two calculators opened the tree scrolls; scrolled to its end, a
    // drop on the line above Charlie's row goes to Charlie alone.
    tree->setMaximumHeight(tree->sizeHintForRow(0) * 6);
    expand(items[0]);
    expand(items[1]);
    ASSERT_TRUE(pumpUntil([&] { return tree->verticalScrollBar()->maximum() > 0; })) << "the tree does not scroll";
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
    const QString scrolled = newContentProgram(QStringLiteral("SCROLL"),
                                               QStringLiteral("EXPORT SCROLL()\nBEGIN\n  RETURN 7;\nEND;\n"));
    const QModelIndex charlie = app->treeProxy()->mapFromSource(items[2]->index());
    ASSERT_TRUE(tree->viewport()->rect().contains(tree->visualRect(charlie)));
    dropAt(scrolled, spotOf(charlie, TSpot::TopEdge));
    ASSERT_TRUE(pumpUntil([&] { return QFile::exists(calculators[2].folder + QStringLiteral("/SCROLL.vexaprgm")); }));
    settleAll(items);
    EXPECT_EQ(holders(items, QStringLiteral("SCROLL")), QList<int>{2});
}

} // namespace
