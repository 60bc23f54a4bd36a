// Ctrl+C in the screen windows, with the main window and a simulated
// calculator: inside the capture window it copies the calculator's picture,
// in the monitor the selected screen, and in the list grid (the main
// window's Edit > Copy) the grid's cell; Edit > Copy chosen from the menu
// copies the picture of an active capture window. Pictures of the windows
// go to the folder LINKDESK_SCREENSHOTS names, when it is set.
#include "source/desktop/content/content_tree_proxy.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/grid_view.h"
#include "source/desktop/editors/list_window.h"
#include "source/desktop/screens/screen_capture_window.h"
#include "source/desktop/screens/screen_image.h"
#include "source/desktop/screens/screen_monitor.h"
#include "source/desktop/screens/screen_view.h"
#include "tests/source/desktop/simulated_calculator_window.h"
#include "tests/source/desktop/simulated_command_log.h"

#include "Tamsk/system/firmware_context/firmware_context.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// Where the focus is when Ctrl+C is pressed, and what the clipboard then
// holds: the picture, or else the text.
struct TCopyCase {
    const char *where;
    QWidget *focus;
    QImage picture;
    QString text;
};

class ScreenCopyKeys : public SimulatedCalculatorWindow {
protected:
    void SetUp() override
    {
        StartActiveWithContent(logEachSimulatedCommand);
        if (HasFatalFailure())
            return;
        monitor = app->monitorWindow();
    }

    // The list grid on L3 = {4, 8}, its first element current.
    CCalcGridView *openListGrid()
    {
        calc->context->evaluateToText(u"L3:={4,8}");
        CCalcTreeModelItem *lists = calc->group(GroupList);
        model->openItem(calc, lists);
        auto *window = qobject_cast<CCalcGridWindow *>(lists->window.data());
        if (!window)
            return nullptr;
        window->view()->setCurrentIndex(window->model()->index(0, 2));
        return window->view();
    }
    // The capture window as the tree's "Get screen capture" opens it, once
    // the calculator's screen is in it.
    CCalcScreenCaptureWindow *openCapture()
    {
        app->treeView()->setCurrentIndex(app->treeProxy()->mapFromSource(calc->index()));
        for (QAction *action : app->treeContextActions(calc))
            if (action->text() == QStringLiteral("Get screen capture"))
                action->trigger();
        auto *window = qobject_cast<CCalcScreenCaptureWindow *>(calc->window.data());
        if (!window)
            return nullptr;
        const bool shown = pumpUntil([window] {
            const std::uint16_t *pixels = window->view()->pixels();
            return std::any_of(pixels, pixels + ScreenImagePixels, [](std::uint16_t word) { return word != 0; });
        });
        return shown ? window : nullptr;
    }
    // Ctrl+C as the keyboard sends it, to the widget with the focus.
    static void expectCopies(const TCopyCase &each)
    {
        SCOPED_TRACE(each.where);
        each.focus->setFocus();
        // A window hands the focus on to a child of its own.
        ASSERT_TRUE(pumpUntil([&] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == each.focus || each.focus->isAncestorOf(focus));
        }));
        QClipboard *clipboard = QApplication::clipboard();
        clipboard->setText(QStringLiteral("-"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        if (each.picture.isNull()) {
            EXPECT_EQ(clipboard->text(), each.text);
            return;
        }
        ASSERT_FALSE(clipboard->image().isNull()) << "no picture; the clipboard has " << clipboard->text().toStdString();
        EXPECT_EQ(clipboard->image().convertToFormat(QImage::Format_ARGB32),
                  each.picture.convertToFormat(QImage::Format_ARGB32));
    }

    CCalcScreenMonitorWindow *monitor = nullptr;
};

TEST_F(ScreenCopyKeys, CtrlCInTheCaptureWindowCopiesItsPictureAndInTheGridTheCell)
{
    CCalcGridView *grid = openListGrid();
    ASSERT_NE(grid, nullptr);
    CCalcScreenCaptureWindow *window = openCapture();
    ASSERT_NE(window, nullptr);
    QPushButton *copyButton = nullptr;
    for (QPushButton *button : window->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Copy"))
            copyButton = button;
    ASSERT_NE(copyButton, nullptr);
    const QImage picture = window->view()->copyImage();
    const TCopyCase cases[] = {
        {"the capture window", window, picture, {}},
        {"its border slider", window->borderSlider(), picture, {}},
        {"its Copy button", copyButton, picture, {}},
        {"the list grid", grid, {}, QStringLiteral("4")},
        {"the capture window again", window, picture, {}},
    };
    for (const TCopyCase &each : cases)
        expectCopies(each);
    shoot(app.get(), "capture_copy.png");

    // Edit > Copy from the menu, the focus in the tree: the active window's.
    app->mdiArea()->setActiveSubWindow(window);
    app->treeView()->setFocus();
    QAction *editCopy = nullptr;
    for (QAction *menu : app->menuBar()->actions())
        for (QAction *action : menu->menu() ? menu->menu()->actions() : QList<QAction *>())
            if (action->shortcut() == QKeySequence(QKeySequence::Copy))
                editCopy = action;
    ASSERT_NE(editCopy, nullptr);
    QApplication::clipboard()->setText(QStringLiteral("-"));
    editCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32),
              picture.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(ScreenCopyKeys, CtrlCInTheMonitorCopiesTheSelectedScreenAndInTheGridTheCell)
{
    const QString id = QString::fromStdString(calc->deviceId);
    ASSERT_TRUE(pumpUntil([&] { return monitor->hasCalculator(id); }));
    monitor->show();
    CCalcGridView *grid = openListGrid();
    ASSERT_NE(grid, nullptr);
    monitor->list()->setCurrentItem(monitor->findItem(id));
    const QImage picture = monitor->selectedPicture().toImage();
    ASSERT_FALSE(picture.isNull());
    const TCopyCase cases[] = {
        {"the monitor's list", monitor->list(), picture, {}},
        {"the list grid", grid, {}, QStringLiteral("4")},
        {"the monitor's list again", monitor->list(), picture, {}},
    };
    for (const TCopyCase &each : cases)
        expectCopies(each);
    shoot(app.get(), "monitor_copy.png");
}

} // namespace
