/*
 * Exercises CWindowMenu inside a shown main window that holds an MDI area and two docks. The
 * fixture rebuilds that window for each test, and open() fills the area with windows titled W1
 * upwards. The tests then trigger menu actions and compare the menu's action list and the area's
 * active window. The window entries are brought up to date by showMenu(), so tests call it after
 * changing the windows and before reading windowEntries(). The modal More dialog is answered by a
 * timer that has to be queued before the dialog opens.
 */
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/window_menu.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace {

// A main window with an MDI area, two docks and the menu, as the desktop
// builds them.
class WindowMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktopApplication();
        setDesktopLanguageIndex(1);
        area = new QMdiArea(&frame);
        frame.setCentralWidget(area);
        for (const char *title : {"Messages", "Monitor"}) {
            auto *dock = new QDockWidget(QString::fromLatin1(title), &frame);
            frame.addDockWidget(Qt::RightDockWidgetArea, dock);
        }
        menu = new CWindowMenu(QStringLiteral("Windows"), &frame);
        frame.resize(800, 600);
        frame.show();
    }

    void open(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto *content = new QWidget;
            content->setWindowTitle(QStringLiteral("W%1").arg(i + 1));
            QMdiSubWindow *sub = area->addSubWindow(content);
            sub->show();
            windows.append(sub);
        }
        // Makes W2 active, not the window opened last, so tests can tell the active mark from the
        // opening order. With fewer than two windows value(1) gives null instead of failing, and
        // the area is left with no active window.
        area->setActiveSubWindow(windows.value(1));
    }

    QStringList entries() const
    {
        QStringList out;
        for (QAction *a : menu->windowEntries())
            out << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
        return out;
    }

    // Answers the More dialog once it is up: picks a row and accepts, or cancels.
    void answerMoreDialog(int row, bool accept, QStringList *seen)
    {
        // The zero timer fires once the dialog's own event loop runs, so this must be called
        // before the dialog opens. The string list behind seen has to live until then.
        QTimer::singleShot(0, [=] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto *list = dialog->findChild<QListWidget *>();
            // The rows are noted before the selection changes, so the star shows the row the
            // dialog preselected.
            for (int i = 0; i < list->count(); ++i)
                *seen << list->item(i)->text() + (list->currentRow() == i ? QStringLiteral("*") : QString());
            list->setCurrentRow(row);
            auto *box = dialog->findChild<QDialogButtonBox *>();
            box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
    }

    void TearDown() override { setDesktopLanguageIndex(-1); }

    // Members are built in declaration order, and a QMainWindow needs the application object to
    // exist first.
    QApplication &app = desktopApplication();
    QMainWindow frame;
    QMdiArea *area = nullptr;
    CWindowMenu *menu = nullptr;
    QList<QMdiSubWindow *> windows;
};

TEST_F(WindowMenu, FindsTheAreaOfItsParentAndKeepsItsFixedItems)
{
    EXPECT_EQ(menu->mdiArea(), area);
    EXPECT_EQ(menu->closeAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+F4")));
    QStringList items;
    for (QAction *a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("|") : a->text());
    EXPECT_EQ(items, (QStringList{"|", "Close", "Close all", "|", "Tile", "Cascade", "|", "Next",
                                  "Previous", "|", "More"}));
}

TEST_F(WindowMenu, ListsUpToNineWindowsAndMoreBeyond)
{
    struct Case {
        int windows;
        int entries;
        bool more;
    } cases[] = {{0, 0, false}, {1, 1, false}, {9, 9, false}, {10, 9, true}, {12, 9, true}};
    for (const Case &c : cases) {
        // Deleting the sub-windows empties the area between cases. The list must be cleared too,
        // since open() appends to it and activates its second element.
        qDeleteAll(windows);
        windows.clear();
        open(c.windows);
        menu->showMenu();
        EXPECT_EQ(menu->windowEntries().size(), c.entries) << c.windows;
        EXPECT_EQ(menu->moreAction()->isVisible(), c.more) << c.windows;
        for (QAction *a : {menu->closeAction(), menu->closeAllAction(), menu->tileAction(),
                           menu->cascadeAction(), menu->nextAction(), menu->previousAction()})
            EXPECT_EQ(a->isEnabled(), c.windows > 0) << c.windows;
        // Entries sit just before More, numbered, the active one checked.
        const QList<QAction *> items = menu->actions();
        // With 9 entries the first sits at more - 9 and the last at more - 1, directly before
        // More.
        const int more = int(items.indexOf(menu->moreAction()));
        for (int i = 0; i < c.entries; ++i)
            EXPECT_EQ(items[more - c.entries + i], menu->windowEntries()[i]);
    }
    EXPECT_EQ(entries().mid(0, 3), (QStringList{"&1 W1", "&2 W2*", "&3 W3"}));
    EXPECT_EQ(entries().last(), QStringLiteral("&9 W9"));
}

TEST_F(WindowMenu, ChoosingAnEntryActivatesItsWindow)
{
    open(3);
    menu->showMenu();
    menu->windowEntries()[2]->trigger();
    EXPECT_EQ(area->activeSubWindow(), windows[2]);
    // Without an area the menu lists nothing, and setActive() leaves W3 active in the detached
    // area.
    menu->setMdiArea(nullptr);
    menu->showMenu();
    EXPECT_TRUE(menu->windowEntries().isEmpty());
    EXPECT_FALSE(menu->closeAction()->isEnabled());
    menu->setActive(windows[0]);
    EXPECT_EQ(area->activeSubWindow(), windows[2]);
}

TEST_F(WindowMenu, DockTogglesComeLastAndOnceHoweverOftenItShows)
{
    open(2);
    menu->showMenu();
    // The second showing must replace what the first added: still two entries, and one toggle per
    // dock.
    menu->showMenu();
    const QList<QAction *> items = menu->actions();
    const QList<QDockWidget *> docks = frame.findChildren<QDockWidget *>();
    ASSERT_EQ(docks.size(), 2);
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items.mid(items.size() - 2), (QList<QAction *>{docks[0]->toggleViewAction(), docks[1]->toggleViewAction()}));
    EXPECT_EQ(items.count(docks[0]->toggleViewAction()), 1);
    EXPECT_EQ(menu->windowEntries().size(), 2);
}

TEST_F(WindowMenu, MoreListsEveryWindowAndActivatesTheChosenOne)
{
    open(10);
    QStringList seen;
    answerMoreDialog(9, true, &seen);
    menu->moreAction()->trigger();
    ASSERT_EQ(seen.size(), 10);
    EXPECT_EQ(seen[1], QStringLiteral("W2*"));
    EXPECT_EQ(seen[9], QStringLiteral("W10"));
    EXPECT_EQ(area->activeSubWindow(), windows[9]);

    QStringList again;
    // Row 4 is selected and then cancelled, so W10 staying active shows that selecting alone
    // activates nothing.
    answerMoreDialog(4, false, &again);
    menu->showMoreWindows();
    EXPECT_EQ(again.size(), 10);
    EXPECT_EQ(area->activeSubWindow(), windows[9]);
}

TEST_F(WindowMenu, CloseAndStepActionsWorkOnTheArea)
{
    open(3);
    menu->nextAction()->trigger();
    EXPECT_EQ(area->activeSubWindow(), windows[2]);
    menu->previousAction()->trigger();
    EXPECT_EQ(area->activeSubWindow(), windows[1]);
    menu->closeAction()->trigger();
    // A closed sub-window is removed by a deferred delete, which has to be delivered explicitly
    // because no event loop runs here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area->subWindowList().size(), 2);
    menu->closeAllAction()->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

} // namespace
