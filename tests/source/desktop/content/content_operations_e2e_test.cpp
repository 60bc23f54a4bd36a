// The content operations end to end: the main window and a simulated
// calculator over the emulator socket, the calculator in a child process
// of its own. Names are typed into the tree, boxes answered, and the
// calculator's log shows what reached it. Saves a picture of the window
// (LINKDESK_SCREENSHOT names the file).
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_proxy.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "tests/Tamsk/link/simulated_calculator.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/simulated_calculator_window.h"
#include "tests/source/desktop/simulated_command_log.h"
#include "tests/source/desktop/simulated_link_support.h"
#include "tests/source/device/support/scripted_transport.h"
#include "tests/source/device/support/socket_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

class ContentOperationsEndToEnd : public SimulatedCalculatorWindow {
protected:
    void SetUp() override
    {
        StartWith([] { logAndProcessSimulatedCommand(); });
        if (HasFatalFailure())
            return;
        view = app->treeView();
        view->expand(app->treeProxy()->mapFromSource(calc->index()));
        ASSERT_TRUE(pumpUntil([&] { return calc->contentLoaded; }));
    }
    QModelIndex viewIndex(const CCalcTreeModelItem *item) { return app->treeProxy()->mapFromSource(item->index()); }
    // New on the group, the name typed into the tree and committed.
    void typeNew(TTreeGroup group, const QString &name)
    {
        view->setCurrentIndex(viewIndex(calc->group(group)));
        view->newChildOfCurrent();
        QLineEdit *editor = view->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << "New opens the name for editing";
        EXPECT_TRUE(editor->text().isEmpty());
        editor->setText(name);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits and closes the editor from the event queue.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The lines of the calculator's log that start with the command.
    QStringList logged(int command)
    {
        QStringList out;
        for (const QString &line : readSimulatedLog(log))
            if (line.section(QLatin1Char(':'), 0, 0).toInt() == command)
                out << line;
        return out;
    }

    // How many messages of the command carrying the object type arrived.
    int loggedType(int command, int type)
    {
        int n = 0;
        for (const QString &line : logged(command))
            n += line.section(QLatin1Char(':'), 2, 2).toInt() == type;
        return n;
    }

    CCalcTreeView *view = nullptr;
};

TEST_F(ContentOperationsEndToEnd, TreeOperationsReachTheCalculator)
{
    // New on Programs: P1 is created and sent (object type 6).
    typeNew(GroupPrograms, QStringLiteral("P1"));
    EXPECT_NE(CCalcTreeModel::findChildByName(calc->group(GroupPrograms), QStringLiteral("P1")), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return loggedType(CMD_OBJECT, 6) > 0; }));

    // An invalid name and a clash each show their box and create nothing.
    {
        BoxAnswerer boxes;
        typeNew(GroupPrograms, QStringLiteral("9lives"));
        typeNew(GroupPrograms, QStringLiteral("P1"));
        EXPECT_EQ(boxes.texts, (QStringList{QStringLiteral("Error: Invalid input.\nA name begins with a letter; "
                                                           "\"9lives\" begins with 9."),
                                            QStringLiteral("A program with same name already exists")}));
        EXPECT_EQ(ContentModelTest::childNames(calc->group(GroupPrograms)).count(QStringLiteral("P1")), 1);
        EXPECT_FALSE(calc->group(GroupPrograms)->hasChildNamed(QString())) << "the unnamed rows went";
    }

    // A note, deleted after the question: the type-5 delete reaches the calculator.
    typeNew(GroupNotes, QStringLiteral("Memo"));
    CCalcTreeModelItem *memo = CCalcTreeModel::findChildByName(calc->group(GroupNotes), QStringLiteral("Memo"));
    ASSERT_NE(memo, nullptr);
    {
        BoxAnswerer boxes({QMessageBox::Ok});
        view->setCurrentIndex(viewIndex(memo));
        model->deleteIndex(view->currentSourceIndex());
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Are you sure you want to delete this note?\n\nMemo on %1")
                                               .arg(calc->text())});
    }
    EXPECT_EQ(CCalcTreeModel::findChildByName(calc->group(GroupNotes), QStringLiteral("Memo")), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return loggedType(CMD_DELETE_OBJECT, 5) > 0; }));

    // Save copy, twice; a 25-character note's copy has 28 characters.
    typeNew(GroupPrograms, QStringLiteral("PRG"));
    view->setCurrentIndex(viewIndex(CCalcTreeModel::findChildByName(calc->group(GroupPrograms), QStringLiteral("PRG"))));
    view->saveCopyOfCurrent();
    EXPECT_EQ(model->itemAt(view->currentSourceIndex())->text(), QStringLiteral("PRG Copy")) << "the copy is current";
    view->setCurrentIndex(viewIndex(CCalcTreeModel::findChildByName(calc->group(GroupPrograms), QStringLiteral("PRG"))));
    view->saveCopyOfCurrent();
    EXPECT_EQ(model->itemAt(view->currentSourceIndex())->text(), QStringLiteral("PRG Copy_0"));
    const QString longName = QStringLiteral("Abcdefghijklmnopqrstuvwxy");
    typeNew(GroupNotes, longName);
    view->setCurrentIndex(viewIndex(CCalcTreeModel::findChildByName(calc->group(GroupNotes), longName)));
    view->saveCopyOfCurrent();
    EXPECT_EQ(model->itemAt(view->currentSourceIndex())->text().size(), 28);

    view->expand(viewIndex(calc->group(GroupPrograms)));
    view->expand(viewIndex(calc->group(GroupNotes)));
    pumpUntil([] { return false; }, 300);
    const QByteArray shot = qgetenv("LINKDESK_SCREENSHOT");
    if (!shot.isEmpty()) {
        EXPECT_TRUE(app->grab().save(QString::fromLocal8Bit(shot)));
    }

    // Clear programs asks once and deletes each on the calculator.
    const int programs = calc->group(GroupPrograms)->rowCount();
    {
        BoxAnswerer boxes({QMessageBox::Ok});
        model->clearIndex(calc->group(GroupPrograms)->index());
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Are you sure you want to delete all programs?")});
    }
    EXPECT_EQ(calc->group(GroupPrograms)->rowCount(), 0);
    EXPECT_TRUE(pumpUntil([&] { return loggedType(CMD_DELETE_OBJECT, 6) == programs; }));
}

TEST_F(ContentOperationsEndToEnd, ALongerCalculatorNameIsRefusedAndOneOf32Arrives)
{
    const QString longName = QStringLiteral("Room 12 calculator with a long name");
    ASSERT_GT(longName.size(), 32);
    const QString before = calc->text();
    {
        BoxAnswerer boxes;
        EXPECT_FALSE(model->setData(calc->index(), longName, Qt::EditRole));
        EXPECT_EQ(boxes.texts.size(), 1);
    }
    EXPECT_EQ(calc->text(), before);
    const QString name = longName.left(32);
    EXPECT_TRUE(model->setData(calc->index(), name, Qt::EditRole));
    ASSERT_TRUE(pumpUntil([&] { return !logged(CMD_SET_CALC_NAME).isEmpty(); }));
    EXPECT_EQ(logged(CMD_SET_CALC_NAME).size(), 1) << "only the name that fits was sent";
    calc->infoReceived = false;
    model->refreshCalculator(calc, true);
    ASSERT_TRUE(pumpUntil([&] { return calc->infoReceived && calc->contentLoaded; }));
    // The 32 characters sent, as far as the calculator's own name field holds them.
    EXPECT_GE(calc->text().size(), 31);
    EXPECT_TRUE(name.startsWith(calc->text())) << calc->text().toStdString();
}

TEST_F(ContentOperationsEndToEnd, AnAppToTwoCalculatorsGoesToTheOneThatIsThere)
{
    CCalcTreeModelItem *apps = calc->group(GroupApps);
    ASSERT_GT(apps->rowCount(), 0);
    const int before = int(logged(CMD_OBJECT).size());
    model->sendAppItem(apps->child(0), {QString::fromStdString(calc->deviceId), QStringLiteral("nobody")});
    EXPECT_FALSE(app->progressBar()->isVisible());
    EXPECT_EQ(app->progressBar()->maximum(), 2);
    // An app message goes compressed: only its command is in the log.
    EXPECT_TRUE(pumpUntil([&] { return int(logged(CMD_OBJECT).size()) > before; }));
}

} // namespace
