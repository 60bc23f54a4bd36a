// What an action ended with stays to be read, with a simulated calculator
// in a child process: the pointer passing over a tool bar button shows the
// button's status tip, and when it leaves, the report of the last save is
// back. Save with no content window open says so; the toolbar's Save, Save
// all and Yes in the close question each say how they ended, and what was
// saved is on the calculator and in Linkdesk's copy, byte for byte.
#include "source/desktop/content/item_operations.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QEnterEvent>
#include <QMdiArea>
#include <QTest>
#include <QToolBar>

namespace {

class KeptReportJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    // The pointer over the widget, then off it, as the window system tells
    // a widget: what the line shows while over it.
    QString passOver(QWidget *widget)
    {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(widget, &enter);
        const QString during = status();
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
        return during;
    }
    // The List window of the calculator open and active, L1's first value
    // changed to the value.
    CCalcGridWindow *changedList(CCalcTreeModelItem *calculator, const QString &value)
    {
        CCalcTreeModelItem *lists = calculator->group(GroupList);
        model->openItem(calculator, lists);
        auto *window = qobject_cast<CCalcGridWindow *>(lists->window.data());
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        app->mdiArea()->setActiveSubWindow(window);
        QAbstractItemModel *grid = window->model();
        EXPECT_TRUE(grid->setData(grid->index(0, 0), value, Qt::EditRole));
        EXPECT_TRUE(window->isChanged());
        return window;
    }
    void settle(const CCalcTreeModelItem *calculator)
    {
        const int answer = model->askForAnswer(calculator->deviceId);
        ASSERT_GT(answer, 0);
        ASSERT_TRUE(pumpUntil([&] { return model->answerCame(calculator->deviceId, answer); }));
    }
};

TEST_F(KeptReportJourney, AReportStaysWhenAStatusTipComesAndGoesAndEverySaveSaysHowItEnded)
{
    CCalcTreeModelItem *alpha = startMainWith({QStringLiteral("Alpha")}).value(0);
    ASSERT_NE(alpha, nullptr);
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get(), kAmpleWaitMs));
    auto *toolBar = app->findChild<QToolBar *>(QStringLiteral("toolBar"));
    ASSERT_NE(toolBar, nullptr);
    QAction *save = toolBar->actions().value(0);
    QAction *saveAll = toolBar->actions().value(1);
    ASSERT_TRUE(save && saveAll);
    QWidget *saveAllButton = toolBar->widgetForAction(saveAll);
    ASSERT_NE(saveAllButton, nullptr);
    const QString onCalculator = calculators[0].folder + QStringLiteral("/L1.vexalist");

    struct TStep {
        const char *what;
        // Does the step; the value L1 then starts with, empty when none
        // was saved.
        std::function<QString()> act;
        QString said;
    };
    const TStep steps[] = {
        {"Save, no window open", [&] {
             save->trigger();
             return QString();
         },
         QStringLiteral("Save: nothing to save, no content window is open")},
        {"the toolbar's Save", [&] {
             changedList(alpha, QStringLiteral("7"));
             save->trigger();
             return QStringLiteral("7");
         },
         QStringLiteral("List saved and sent to Alpha")},
        {"Save all", [&] {
             changedList(alpha, QStringLiteral("8"));
             saveAll->trigger();
             return QStringLiteral("8");
         },
         QStringLiteral("Save all: saved List")},
        {"Yes in the close question", [&] {
             CCalcGridWindow *window = changedList(alpha, QStringLiteral("9"));
             BoxAnswerer user({QMessageBox::Yes});
             if (window)
                 window->close();
             EXPECT_EQ(user.texts, QStringList{QStringLiteral("Do you want to save your changes?")});
             return QStringLiteral("9");
         },
         QStringLiteral("List saved and sent to Alpha")},
    };
    for (const TStep &step : steps) {
        SCOPED_TRACE(step.what);
        const QString value = step.act();
        EXPECT_EQ(status(), step.said);
        EXPECT_EQ(passOver(saveAllButton), saveAll->statusTip()) << "the tip shows while the pointer is over it";
        EXPECT_EQ(status(), step.said) << "the report is back once the pointer left";
        if (value.isEmpty())
            continue;
        settle(alpha);
        TCurrentCalculator current(alpha);
        ASSERT_TRUE(current.ok());
        const QString l1 = QString::fromStdU16String(alpha->context->evaluateToText(u"L1")).remove(u' ');
        EXPECT_TRUE(l1 == QLatin1Char('{') + value + QLatin1Char('}') ||
                    l1.startsWith(QLatin1Char('{') + value + QLatin1Char(',')))
            << l1.toStdString();
        EXPECT_EQ(fileBytes(onCalculator), fileBytes(mirror(alpha) + QStringLiteral("/L1.vexalist")))
            << "the calculator holds what Linkdesk's copy holds";
    }
}

} // namespace
