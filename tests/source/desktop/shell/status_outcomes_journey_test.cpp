// Every outcome leaves its word in the status line, with simulated
// calculator programs: a drop refused in a box, a rename refused in a box
// and a screen capture each leave a line of their own (none blank, none an
// earlier action's), and a long word shows as its beginning up to where a
// sentence or a clause ends, fitting a window 1000 pixels wide, its whole
// text in the line's tool tip.
#include "source/desktop/screens/screen_capture_window.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QFontMetrics>
#include <QMdiArea>

#include <functional>

namespace {

class StatusOutcomesJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    void shootWindow(const QString &name)
    {
        const QByteArray folder = qgetenv("LINKDESK_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(app->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
    // The status line shows a beginning of the whole word that fits it,
    // and the whole word is its tool tip.
    void expectLineFits()
    {
        const QString shown = app->shownStatusMessage();
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_FALSE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(status().startsWith(shown)) << shown.toStdString();
        EXPECT_LE(app->statusBar()->fontMetrics().horizontalAdvance(shown), app->statusBar()->width());
        EXPECT_EQ(app->statusBar()->toolTip(), status());
    }
};

TEST_F(StatusOutcomesJourney, EachOutcomeLeavesALineOfItsOwnThatFits)
{
    const QList<CCalcTreeModelItem *> items = startMainWith({QStringLiteral("Alpha")});
    CCalcTreeModelItem *alpha = items.value(0);
    ASSERT_TRUE(alpha);
    expand(alpha);
    ASSERT_EQ(app->width(), 1000);
    const QString longName = QString(200, QLatin1Char('N')) + QStringLiteral(".vexanote");
    const QString longFile = app->folders().content + QLatin1Char('/') + longName;
    writeFile(longFile, utf16(QStringLiteral("a note")));
    CCalcTreeModelItem *area = CCalcTreeModel::findChildByName(alpha->group(GroupPrograms), QStringLiteral("AREA"));
    ASSERT_NE(area, nullptr);

    const struct {
        const char *what;
        std::function<void()> act;
        int boxes;
        // What the line begins with.
        QString said;
    } cases[] = {
        {"a drop refused for its name", [&] { dropOnCalculator(alpha, {longFile}); }, 1,
         QStringLiteral("Nothing was sent to Alpha: NNNN")},
        {"a long-named file opened",
         [&] {
             CFileBrowserView *browser = app->fileBrowser();
             ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(longFile).isValid(); }));
             browser->onDblClickedFileBrowserView(browser->fileModel()->index(longFile));
             EXPECT_TRUE(app->mdiArea()->subWindowList().isEmpty()) << "nothing opens";
             EXPECT_EQ(app->shownStatusMessage(),
                       QStringLiteral("Not opened: its name is longer than the 29 characters a calculator takes"));
         },
         0, QStringLiteral("Not opened: its name is longer than the 29 characters a calculator takes - NNNN")},
        {"a rename refused", [&] { model->setData(area->index(), QStringLiteral("HELLO"), Qt::EditRole); }, 1,
         QStringLiteral("AREA was not renamed: A program with same name already exists")},
        {"a rename refused for the name", [&] { model->setData(area->index(), QStringLiteral("1HELLO"), Qt::EditRole); },
         1, QStringLiteral("AREA was not renamed: Error: Invalid input. A name begins with a letter; \"1HELLO\" begins "
                           "with 1.")},
        {"a screen capture",
         [&] {
             openScreenCapture(*model, alpha->index());
             auto *window = qobject_cast<CCalcScreenCaptureWindow *>(alpha->window.data());
             ASSERT_NE(window, nullptr);
             ASSERT_TRUE(pumpUntil([&] { return window->hasScreen(); }));
         },
         0, QStringLiteral("Screen of Alpha captured")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier action's word, which this one's replaces.
        const QString earlier = QStringLiteral("MyFunction saved and sent to Alpha");
        app->showStatusMessage(earlier, 0);
        BoxAnswerer boxes;
        c.act();
        EXPECT_EQ(boxes.texts.size(), c.boxes) << names(boxes.texts);
        EXPECT_TRUE(status().startsWith(c.said)) << status().toStdString();
        expectLineFits();
        shootWindow(QStringLiteral("status-outcome-%1").arg(QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('-'))));
    }
    EXPECT_NE(CCalcTreeModel::findChildByName(alpha->group(GroupPrograms), QStringLiteral("AREA")), nullptr)
        << "the refused rename kept the name";
}

TEST_F(StatusOutcomesJourney, ALongWordShowsUpToTheEndOfASentenceOrClauseThatFits)
{
    startMainWith({});
    g_mainWindow = app.get();
    const struct {
        const char *what;
        QString text;
        QString shown;
    } cases[] = {
        {"whole sentences",
         QStringLiteral("Nothing was restored: Alpha is in exam mode, started from Linkdesk, and takes nothing it is "
                        "sent. ") +
             QString(40, QLatin1Char('x')) + QStringLiteral(" ") + QString(120, QLatin1Char('y')),
         QStringLiteral("Nothing was restored: Alpha is in exam mode, started from Linkdesk, and takes nothing it is "
                        "sent.")},
        {"a clause", QStringLiteral("Restore : /home/teacher/alpha.zip - ") + QString(300, QLatin1Char('z')),
         QStringLiteral("Restore : /home/teacher/alpha.zip")},
        {"no end that fits", QString(300, QLatin1Char('w')), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        app->showStatusMessage(c.text, 0);
        // Laid out, the line has its width.
        pumpUntil([] { return false; }, 100);
        const QString shown = app->shownStatusMessage();
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        } else {
            EXPECT_EQ(shown, c.shown);
        }
        EXPECT_EQ(app->statusBar()->toolTip(), c.text);
    }
}

} // namespace
