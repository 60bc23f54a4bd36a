// The screen monitor: calculators join with their screens as icons, are
// asked for what changed about 900 ms after each answer (never while
// hidden), raise and clear help requests, take chat messages, name the
// targets of sending to the class, and accept content-tree rows dropped on
// the list, read within bounds.
#include "source/desktop/screens/screen_monitor.h"
#include "source/desktop/screens/screen_view.h"
#include "source/desktop/shell/languages.h"
#include "tests/source/desktop/screen_link_support.h"
#include "tests/source/desktop/simulated_link_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDataStream>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

QString g_message;
bool g_messageGiven = true;
// The text is filled in even for a cancel, so only the return value tells the monitor not to send.
bool answerMessage(QString *text)
{
    *text = g_message;
    return g_messageGiven;
}

// Content-tree rows as an item view drags them.
QByteArray treeRows(const std::vector<std::pair<int, int>> &cells)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Each record is row, column and role map, the layout Qt's item models write. No count stands
    // in front, so a reader can only go on until the bytes run out.
    for (const auto &[row, column] : cells) {
        QMap<int, QVariant> roles;
        roles.insert(Qt::DisplayRole, QStringLiteral("row %1").arg(row));
        stream << qint32(row) << qint32(column) << roles;
    }
    return bytes;
}

// The caller owns the result. As in a drag from a QStandardItemModel both formats are present, but
// the rows are only in the second one.
QMimeData *treeDrop(const QByteArray &records)
{
    auto *data = new QMimeData;
    data->setData(QStringLiteral("application/x-qstandarditemmodeldatalist"), QByteArray());
    data->setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), records);
    return data;
}

// Fixture with a shown monitor over three recorded calculators, tree rows 0 to 2 being dev-1 to
// dev-3. The tests play the calculators' side through answer() and read what the monitor sent
// through requests(). A calculator enters the list only with its first answer, so a test that
// needs entries calls answer() or answerAll() first.
class Monitor : public testing::Test {
protected:
    void SetUp() override
    {
        desktopApplication();
        // The language is pinned because the tests compare visible texts such as "Send Message"
        // and ": (All)".
        setDesktopLanguageIndex(1);
        CCalcScreenMonitorWindow::setMessageAsk(answerMessage);
        for (const char *name : {"Alice", "Bob", "Cleo"})
            link.add(QString::fromLatin1(name));
        monitor.setContentModel(&link.model);
        monitor.setupUi();
        monitor.show();
    }
    void TearDown() override
    {
        // The hook is static and so outlives this monitor; left set, it would reach into later
        // tests.
        CCalcScreenMonitorWindow::setMessageAsk(nullptr);
        setDesktopLanguageIndex(-1);
    }

    // Delivers a whole picture in mode 11, whatever mode was asked for, so the mode of a request
    // has to be checked on the request itself. The colour is that of the first stripe.
    void answer(const QString &id, std::uint16_t colour = 0x03E0)
    {
        const std::vector<std::uint8_t> image = screenImage(11, stripedScreen(colour));
        monitor.screenReceived(image.data(), image.size(), id, QStringLiteral("Calc %1").arg(id));
    }
    void answerAll()
    {
        // On an empty list this order makes dev-1 item 0, dev-2 item 1 and dev-3 item 2, which the
        // tests below rely on.
        for (const char *id : {"dev-1", "dev-2", "dev-3"})
            answer(QString::fromLatin1(id));
    }
    // The screen requests sent, link notices left out.
    QStringList requests()
    {
        // Each call takes what was sent since the call before, so a bare requests() in a test
        // throws away earlier traffic and the next check sees new requests only.
        return link.sent().filter(QRegularExpression(QStringLiteral("^(screen|chat):")));
    }
    QStringList listed() const
    {
        QStringList ids;
        for (int row = 0; row < monitor.list()->count(); ++row)
            ids << monitor.list()->item(row)->data(Qt::UserRole).toString();
        return ids;
    }
    // Pumps for ms, answering every request at once; the milliseconds from
    // each answer to the next request of the same calculator.
    // Answers every request until `wanted` gaps between a calculator's
    // answer and its next request were seen (a minute at most, which only a
    // failing test reaches); the gaps.
    QList<qint64> answerEveryRequest(int wanted, const QString &mode)
    {
        QList<qint64> gaps;
        // Starts empty, so a calculator's first request here only sets its starting time and gives
        // no gap: with three calculators taking turns, 3 gaps need six requests.
        QMap<QString, qint64> answeredAt;
        QElapsedTimer clock;
        clock.start();
        while (gaps.size() < wanted && clock.elapsed() < kAmpleWaitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            for (const QString &request : requests()) {
                const QStringList parts = request.split(QLatin1Char(':'));
                // "screen:dev-3:7" splits into three parts. A chat entry has no third one, and
                // value(2) then gives an empty string, which fails the comparison instead of
                // reading past the end.
                EXPECT_EQ(parts.value(2), mode) << request.toStdString();
                const qint64 now = clock.elapsed();
                if (answeredAt.contains(parts[1]))
                    gaps << now - answeredAt[parts[1]];
                // Noted before answer() runs, so a measured gap can be longer than the real pause
                // but not shorter, and the lower bound of the timing test stays fair.
                answeredAt[parts[1]] = clock.elapsed();
                answer(parts[1]);
            }
        }
        return gaps;
    }

    // Members are destroyed in reverse order: the monitor goes first, while the model in link that
    // it was given still exists, and store outlasts both.
    PrivateSettings store;
    RecordedCalculators link;
    CCalcScreenMonitorWindow monitor;
};

TEST_F(Monitor, TheImageScaleSetsIconsGridsAndTheModesAsked)
{
    const struct {
        int scale;
        // The icon is the 320 x 240 screen divided by the scale plus 6, the grid adds 50 divided
        // by the scale, both rounded down. Scale 3: 106 + 6 = 112 and 80 + 6 = 86, then 112 + 16 =
        // 128 and 86 + 16 = 102.
        QSize icon, grid;
        // The modes asked for changes and for a whole picture. The reduced scales use the
        // half-resolution modes, 2 above those of full size: 5 becomes 7 and 9 becomes 11.
        int changes, whole;
    } cases[] = {
        {1, {326, 246}, {376, 296}, 5, 9},
        {2, {166, 126}, {191, 151}, 7, 11},
        {3, {112, 86}, {128, 102}, 7, 11},
    };
    QSignalSpy scales(&monitor, &CCalcScreenMonitorWindow::imageScaleChanged);
    for (const auto &c : cases) {
        monitor.sizeAction(c.scale)->trigger();
        EXPECT_EQ(monitor.imageScale(), c.scale);
        EXPECT_EQ(monitor.list()->iconSize(), c.icon) << c.scale;
        EXPECT_EQ(monitor.list()->gridSize(), c.grid) << c.scale;
        monitor.requestCalculatorScreen(QStringLiteral("dev-2"), true);
        monitor.requestCalculatorScreen(QStringLiteral("dev-2"), false);
        EXPECT_EQ(requests(), QStringList({QStringLiteral("screen:dev-2:%1").arg(c.changes),
                                           QStringLiteral("screen:dev-2:%1").arg(c.whole)}));
        // Taking the entry out leaves the spy empty for the next scale, so each pass reads its own
        // signal.
        EXPECT_EQ(scales.takeFirst().value(0).toInt(), c.scale);
    }
}

TEST_F(Monitor, ThreeCalculatorsJoinAsIconsWithTheirNamesInArrivalOrder)
{
    // Answers come out of id order on purpose; a list sorted by id or by tree row would fail.
    answer(QStringLiteral("dev-2"), 0x001F);
    answer(QStringLiteral("dev-1"), 0x7C00);
    answer(QStringLiteral("dev-3"), 0x03E0);
    EXPECT_EQ(listed(), QStringList({QStringLiteral("dev-2"), QStringLiteral("dev-1"), QStringLiteral("dev-3")}));
    // One image serves for all three tool tips although the screens differ in colour, which holds
    // as long as the stripe colour does not alter the encoded size.
    const std::vector<std::uint8_t> image = screenImage(11, stripedScreen(0x03E0));
    for (int row = 0; row < 3; ++row) {
        const QListWidgetItem *entry = monitor.list()->item(row);
        EXPECT_EQ(entry->text(), QStringLiteral("Calc ") + listed()[row]);
        EXPECT_FALSE(entry->icon().isNull());
        EXPECT_EQ(entry->toolTip(), QStringLiteral("Size = %1").arg(image.size()));
    }
    // Each icon is its own calculator's screen: the first stripe's colour.
    const QImage first = monitor.list()->item(0)->icon().pixmap(QSize(330, 250)).toImage();
    const QImage second = monitor.list()->item(1)->icon().pixmap(QSize(330, 250)).toImage();
    // The pixel just inside the margin is the screen's top left one. The mask drops alpha, as
    // ScreenWordToRgb() gives 24 bits: 0x001F is 0x0000FF and 0x7C00 is 0xFF0000.
    EXPECT_EQ(first.pixel(CCalcScreenView::Margin, CCalcScreenView::Margin) & 0xFFFFFF, ScreenWordToRgb(0x001F));
    EXPECT_EQ(second.pixel(CCalcScreenView::Margin, CCalcScreenView::Margin) & 0xFFFFFF, ScreenWordToRgb(0x7C00));
    // A later screen of a listed calculator replaces its icon in place.
    answer(QStringLiteral("dev-2"), 0x7C00);
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(monitor.list()->item(0)->icon().pixmap(QSize(330, 250)).toImage().pixel(5, 5) & 0xFFFFFF,
              ScreenWordToRgb(0x7C00));
}

TEST_F(Monitor, EachCalculatorIsAskedForChangesAbout900msAfterItsAnswer)
{
    answerAll();
    requests();
    // The timer asks for changes, hence 7 and 5 and not the 11 and 9 of whole pictures.
    for (const auto &[scale, mode] : {std::pair{3, "7"}, std::pair{2, "7"}, std::pair{1, "5"}}) {
        monitor.sizeAction(scale)->trigger();
        const QList<qint64> gaps = answerEveryRequest(3, QString::fromLatin1(mode));
        // Without this check a monitor that asked nobody would pass, the loop below having nothing
        // to compare.
        ASSERT_GE(gaps.size(), 3) << scale;
        for (qint64 gap : gaps) {
            EXPECT_GE(gap, CCalcScreenMonitorWindow::RefreshPeriodMs) << scale;
            // Roughly 900 to 1,400 ms; a busy machine may delay the timer,
            // never by the 10 s of a minimised window.
            EXPECT_LT(gap, 8000) << scale;
        }
    }
}

TEST_F(Monitor, NobodyIsAskedWhileTheMonitorIsHiddenMinimisedOrAnswersAreOutstanding)
{
    answerAll();
    requests();
    monitor.hide();
    // Waits the full 1600 ms, well past the usual pause of about 900 ms, so a refresh still
    // running would show up.
    EXPECT_FALSE(pumpUntil([&] { return !requests().isEmpty(); }, 1600)) << "hidden";
    monitor.show();
    monitor.showMinimized();
    // Not every platform honours showMinimized(), so the check runs only where the window really
    // is minimised.
    if (monitor.isMinimized()) {
        EXPECT_FALSE(pumpUntil([&] { return !requests().isEmpty(); }, 1600)) << "minimised: every 10 s";
    }
    monitor.showNormal();
    // Asked once each; without answers nobody is asked again.
    ASSERT_TRUE(pumpUntil([&] { return monitor.requestState(QStringLiteral("dev-3"))->pending; }));
    requests();
    EXPECT_FALSE(pumpUntil([&] { return !requests().isEmpty(); }, 1600)) << "answers outstanding";
    // Automatic refresh off stops the timer.
    monitor.automaticRefreshAction()->trigger();
    // The action toggles, so one trigger switches off the refresh that was on until now.
    EXPECT_FALSE(monitor.refreshTimer()->isActive());
}

TEST_F(Monitor, AHelpRequestMarksTheCalculatorAndASecondOneClearsAndAnswersIt)
{
    answerAll();
    const QImage plain = monitor.list()->item(0)->icon().pixmap(QSize(330, 250)).toImage();
    monitor.helpRequested(QStringLiteral("dev-1"));
    EXPECT_EQ(monitor.helpRequests(), QList<QString>{QStringLiteral("dev-1")});
    EXPECT_EQ(requests(), QStringList{QStringLiteral("screen:dev-1:11")});
    // Same colour as in answerAll(), so only the help mark can make the two icons differ.
    answer(QStringLiteral("dev-1"));
    const QImage marked = monitor.list()->item(0)->icon().pixmap(QSize(330, 250)).toImage();
    EXPECT_NE(marked, plain) << "the help mark is drawn on the screen";
    // The mark must stay clear of the middle of the picture, x 100 to 299 and y 100 to 199.
    EXPECT_EQ(marked.copy(100, 100, 200, 100), plain.copy(100, 100, 200, 100));

    monitor.helpRequested(QStringLiteral("dev-1"));
    EXPECT_TRUE(monitor.helpRequests().isEmpty());
    EXPECT_EQ(requests(), QStringList({QStringLiteral("screen:dev-1:11"), QStringLiteral("chat:dev-1"),
                                       QStringLiteral("screen:dev-1:11")}));

    // Reset help with nothing selected answers every open request.
    monitor.helpRequested(QStringLiteral("dev-2"));
    monitor.helpRequested(QStringLiteral("dev-3"));
    requests();
    monitor.onResetHelp();
    EXPECT_TRUE(monitor.helpRequests().isEmpty());
    EXPECT_EQ(requests().filter(QStringLiteral("chat:")),
              QStringList({QStringLiteral("chat:dev-2"), QStringLiteral("chat:dev-3")}));
}

TEST_F(Monitor, TheSelectionNamesTheTargetsAndEscapeClearsIt)
{
    answerAll();
    QStringList ids;
    monitor.selectedCalculators(ids);
    // No selection means everyone, in list order.
    EXPECT_EQ(ids, listed());
    EXPECT_EQ(monitor.selectionLabel(), QStringLiteral(": (All)"));
    QSignalSpy labels(&monitor, &CCalcScreenMonitorWindow::selectionLabelChanged);
    monitor.list()->item(2)->setSelected(true);
    monitor.list()->item(0)->setSelected(true);
    monitor.selectedCalculators(ids);
    // Compared as sets because the order of a selection is not part of the rule. ids still held
    // all three, so the missing dev-2 shows that the call replaces the list instead of adding to
    // it.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()), QSet<QString>({QStringLiteral("dev-1"), QStringLiteral("dev-3")}));
    EXPECT_EQ(monitor.selectionLabel(), QStringLiteral(": (2)"));
    EXPECT_EQ(labels.last().value(0).toString(), QStringLiteral(": (2)"));
    EXPECT_EQ(monitor.sendMessageAction()->text(), QStringLiteral("Send Message: (2)"));

    g_message = QStringLiteral("Pens down");
    g_messageGiven = true;
    requests();
    monitor.onSendMessage();
    EXPECT_EQ(requests().size(), 2);
    g_messageGiven = false;
    monitor.onSendMessage();
    EXPECT_TRUE(requests().isEmpty()) << "cancelled";

    QTest::keyClick(monitor.list(), Qt::Key_Escape);
    EXPECT_TRUE(monitor.list()->selectedItems().isEmpty());
    EXPECT_EQ(labels.last().value(0).toString(), QStringLiteral(": (All)"));
}

TEST_F(Monitor, DroppedTreeRowsAreReadWithinBoundsAndOnlyNewCalculatorsAsked)
{
    answer(QStringLiteral("dev-2"));
    requests();
    const QByteArray rows = treeRows({{0, 0}, {1, 0}, {2, 0}});
    // dev-2 is listed and therefore skipped throughout. Being asked does not list a calculator, so
    // dev-1 and dev-3, which get no answer here, are asked again in later cases. The shortened
    // records end inside the third one's text: its row is readable, yet dev-3 is not asked, while
    // the complete record of dev-1 still counts. The noise reads as row -1, column -1.
    const struct {
        const char *what;
        QByteArray records;
        int scale;
        QStringList asked;
    } cases[] = {
        {"all three rows, Small", rows, 3, {QStringLiteral("screen:dev-1:11"), QStringLiteral("screen:dev-3:11")}},
        {"all three rows, Large", rows, 1, {QStringLiteral("screen:dev-1:9"), QStringLiteral("screen:dev-3:9")}},
        {"a listed calculator", treeRows({{1, 0}}), 3, {}},
        {"rows and columns outside the tree", treeRows({{3, 0}, {-1, 0}, {0, 1}, {70000, 5}}), 3, {}},
        {"a record cut short", rows.left(rows.size() - 3), 3, {QStringLiteral("screen:dev-1:11")}},
        {"no records", QByteArray(), 3, {}},
        {"noise", QByteArray(64, '\xFF'), 3, {}},
    };
    for (const auto &c : cases) {
        monitor.sizeAction(c.scale)->trigger();
        std::unique_ptr<QMimeData> data(treeDrop(c.records));
        monitor.dropCalculators(data.get());
        EXPECT_EQ(requests(), c.asked) << c.what;
    }
    // A drag from another program has no source here: nothing is read.
    std::unique_ptr<QMimeData> data(treeDrop(rows));
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(monitor.list()->viewport(), &drop);
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(listed(), QStringList{QStringLiteral("dev-2")});
}

TEST_F(Monitor, ARemovedCalculatorLeavesAndComesBackAtTheEnd)
{
    answerAll();
    monitor.removeCalculator(QStringLiteral("dev-1"));
    EXPECT_EQ(listed(), QStringList({QStringLiteral("dev-2"), QStringLiteral("dev-3")}));
    // An unlisted id has no state, so the result needs a null check wherever the calculator may be
    // gone.
    EXPECT_EQ(monitor.requestState(QStringLiteral("dev-1")), nullptr);
    answer(QStringLiteral("dev-1"));
    EXPECT_EQ(listed(), QStringList({QStringLiteral("dev-2"), QStringLiteral("dev-3"), QStringLiteral("dev-1")}));
}

TEST_F(Monitor, CopyGivesTheFirstSelectedScreenAtMost322By242)
{
    answerAll();
    EXPECT_TRUE(monitor.selectedPicture().isNull()) << "nothing selected";
    monitor.list()->item(1)->setSelected(true);
    const QPixmap picture = monitor.selectedPicture();
    // A 330 x 250 picture shrunk in proportion: the full width of 322 would need 243 rows, so the
    // height decides, and 330 * 242 / 250 gives 319.
    EXPECT_EQ(picture.size(), QSize(319, 242));
}

TEST_F(Monitor, TheMenuOffersMessagesOnlyWithEntriesAndResetOnlyWithHelpRequests)
{
    const auto texts = [&] {
        // Built anew for each look, since its entries depend on the list and the open help
        // requests at that moment; the caller deletes it.
        std::unique_ptr<QMenu> menu(monitor.makeContextMenu());
        QStringList out;
        for (QAction *action : menu->actions())
            out << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return out;
    };
    EXPECT_EQ(texts(), QStringList({"Refresh", "Automatic refresh", "-", "Copy To Clipboard", "Save As...", "-",
                                    "Image size", "-", "Project"}));
    answerAll();
    monitor.helpRequested(QStringLiteral("dev-2"));
    EXPECT_EQ(texts(), QStringList({"Refresh", "Automatic refresh", "-", "Send Message", "-", "Copy To Clipboard",
                                    "Save As...", "-", "Image size", "-", "Project", "-", "Reset help"}));
}

} // namespace
