// What the screen monitor says of what it did, with two simulated
// calculators: Send Message, from the monitor or the Messages dock, names on
// the status line and in the dock the calculators it went to, and Project with two selected projects
// the first of them and says which.
#include "source/desktop/classroom/messages_dock_widget.h"
#include "source/desktop/screens/screen_monitor.h"
#include "source/desktop/screens/screen_projector.h"
#include "tests/source/desktop/journey_support.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>

#include <functional>
#include <string>

namespace {

QString g_wordsMessage;
bool answerWordsMessage(QString *text)
{
    *text = g_wordsMessage;
    return true;
}

class MonitorWordsJourney : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        CCalcScreenMonitorWindow::setMessageAsk(answerWordsMessage);
        items = startMainWith({QStringLiteral("Alpha"), QStringLiteral("Beta")});
        ASSERT_EQ(items.size(), 2);
        monitor = app->monitorWindow();
        ASSERT_NE(monitor, nullptr);
        for (const CCalcTreeModelItem *item : items) {
            ASSERT_NE(item, nullptr);
            const QString id = QString::fromStdString(item->deviceId);
            ASSERT_TRUE(pumpUntil([&] { return monitor->hasCalculator(id); })) << item->text().toStdString();
        }
    }
    void TearDown() override
    {
        CCalcScreenMonitorWindow::setMessageAsk(nullptr);
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    // The monitor's entries of the calculators named, selected in the
    // list's order and no others; the current one as given.
    void select(const QStringList &names, const QString &current)
    {
        monitor->list()->clearSelection();
        for (int row = 0; row < monitor->list()->count(); ++row) {
            QListWidgetItem *entry = monitor->list()->item(row);
            if (entry->text() == current)
                monitor->list()->setCurrentItem(entry, QItemSelectionModel::NoUpdate);
        }
        for (int row = 0; row < monitor->list()->count(); ++row) {
            QListWidgetItem *entry = monitor->list()->item(row);
            entry->setSelected(names.contains(entry->text()));
        }
    }
    QString firstListed() const { return monitor->list()->item(0)->text(); }
    QString secondListed() const { return monitor->list()->item(1)->text(); }

    QList<CCalcTreeModelItem *> items;
    CCalcScreenMonitorWindow *monitor = nullptr;
};

TEST_F(MonitorWordsJourney, SendMessageSaysToWhomItWent)
{
    const struct {
        const char *what;
        QStringList selected;  // none: every calculator listed
        const char *text;
        const char *to;
    } cases[] = {
        {"one selected", {QStringLiteral("Beta")}, "Pens down", "Beta"},
        {"both selected", {QStringLiteral("Beta"), QStringLiteral("Alpha")}, "Time is up", "Alpha, Beta"},
        {"none selected", {}, "Hand in", "Alpha, Beta"},
    };
    // The monitor's command, its action as menus hold it, and the Messages
    // dock's own line and button: each says the same.
    CMessagesDockWidget *dockWidget = app->messagesDock();
    const struct {
        const char *way;
        std::function<void(const QString &)> send;
    } ways[] = {
        {"monitor", [&](const QString &) { monitor->onSendMessage(); }},
        {"menu action", [&](const QString &) { monitor->sendMessageAction()->trigger(); }},
        {"dock",
         [&](const QString &text) {
             dockWidget->inputLine()->setText(text);
             dockWidget->sendButton()->click();
         }},
    };
    QTextEdit *dock = dockWidget->messageList();
    for (const auto &way : ways)
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(way.way) + ", " + c.what);
            select(c.selected, QString());
            g_wordsMessage = QString::fromLatin1(c.text) + QStringLiteral(" (") + QString::fromLatin1(way.way) +
                             QLatin1Char(')');
            app->statusBar()->clearMessage();
            way.send(g_wordsMessage);
            // Named in the tree's order (by name), whichever way it went and
            // whatever order the monitor lists them in.
            const QString to = QString::fromLatin1(c.to);
            EXPECT_EQ(status(), QStringLiteral("Message sent to ") + to);
            const QString lastLine = dock->toPlainText().split(QLatin1Char('\n')).last().trimmed();
            EXPECT_EQ(lastLine, QStringLiteral("> to %1: %2").arg(to, g_wordsMessage));
        }
}

TEST_F(MonitorWordsJourney, ProjectWithTwoSelectedProjectsTheFirstAndSaysSo)
{
    // The second is the current entry; the first of the selection goes.
    select({firstListed(), secondListed()}, secondListed());
    monitor->onProject();
    CCalcScreenProjectorWindow *projector = app->projectorWindow();
    ASSERT_NE(projector, nullptr);
    EXPECT_EQ(projector->windowTitle(), QStringLiteral("Project : ") + firstListed());
    EXPECT_EQ(status(), QStringLiteral("Project: %1 is projected, the first of the 2 calculators selected; one is "
                                       "projected at a time")
                            .arg(firstListed()));
    projector->close();
    pumpUntil([&] { return app->projectorClosed(); });
}

} // namespace
