// The main window's Edit menu on the app editor of a Spreadsheet app, with a
// simulated calculator: Cut, Copy and Paste chosen from the menu act on the
// sheet's cells while the sheet is the tab shown, and leave it alone while
// another tab is. A picture of the window goes to the folder
// LINKDESK_SCREENSHOTS names, when it is set.
#include "source/desktop/content/content_tree_proxy.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/editors/app_editor.h"
#include "source/desktop/editors/program_editor.h"
#include "source/desktop/editors/spreadsheet_view.h"
#include "tests/source/desktop/simulated_calculator_window.h"
#include "tests/source/desktop/simulated_command_log.h"

#include "Tamsk/system/apps/app_table.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>

namespace {

class AppEditorEditMenu : public SimulatedCalculatorWindow {
protected:
    void SetUp() override
    {
        StartActiveWithContent(logEachSimulatedCommand);
    }

    CAppEditWindow *openSpreadsheet()
    {
        CCalcTreeModelItem *apps = calc->group(GroupApps);
        for (int row = 0; row < apps->rowCount(); ++row)
            if (apps->child(row)->appNumber == AppSpreadsheet) {
                model->openItem(calc, apps->child(row));
                return qobject_cast<CAppEditWindow *>(apps->child(row)->window.data());
            }
        return nullptr;
    }
    // The menu bar's action of the key, as the user chooses it there.
    QAction *menuAction(QKeySequence::StandardKey key) const
    {
        for (QAction *menu : app->menuBar()->actions())
            if (menu->menu())
                for (QAction *action : menu->menu()->actions())
                    if (action->shortcut() == QKeySequence(key))
                        return action;
        return nullptr;
    }
    static void select(CSpreadsheetView *sheet, const QTableWidgetSelectionRange &range)
    {
        sheet->clearSelection();
        sheet->setCurrentCell(range.topRow(), range.leftColumn(), QItemSelectionModel::NoUpdate);
        sheet->setRangeSelected(range, true);
    }
};

TEST_F(AppEditorEditMenu, CutCopyAndPasteFromTheMenuActOnTheSheetShown)
{
    CAppEditWindow *window = openSpreadsheet();
    ASSERT_NE(window, nullptr);
    CSpreadsheetView *sheet = window->spreadsheetView();
    ASSERT_NE(sheet, nullptr);
    window->tabs()->setCurrentWidget(sheet);
    sheet->setCellFormulaText(0, 0, QStringLiteral("12"));
    sheet->setCellFormulaText(0, 1, QStringLiteral("'ab"));
    // The focus stays in the main window's tree, as when the menu is used.
    app->treeView()->setFocus();
    QClipboard *clipboard = QApplication::clipboard();

    // One after the other on the same sheet: what the clipboard holds
    // before (null: "-") and after, and one cell afterwards.
    const struct {
        const char *what;
        QKeySequence::StandardKey key;
        QTableWidgetSelectionRange selection;
        const char *before;
        const char *after;
        int row, column;
        const char *cell;
    } steps[] = {
        {"copy a row of two", QKeySequence::Copy, {0, 0, 0, 1}, nullptr, "12\t'ab", 0, 1, "'ab"},
        {"paste two cells", QKeySequence::Paste, {3, 2, 3, 2}, "7\t8", "7\t8", 3, 3, "8"},
        {"cut one", QKeySequence::Cut, {0, 0, 0, 0}, nullptr, "12", 0, 0, ""},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        QAction *action = menuAction(step.key);
        ASSERT_NE(action, nullptr);
        select(sheet, step.selection);
        clipboard->setText(QString::fromLatin1(step.before ? step.before : "-"));
        action->trigger();
        EXPECT_EQ(clipboard->text(), QString::fromLatin1(step.after));
        EXPECT_EQ(sheet->cellFormulaText(step.row, step.column), QString::fromLatin1(step.cell));
    }
    EXPECT_EQ(sheet->cellFormulaText(3, 2), QStringLiteral("7"));
    EXPECT_EQ(sheet->cellFormulaText(0, 1), QStringLiteral("'ab")) << "only the cut cell went";
    EXPECT_TRUE(window->isChanged());
    shoot(window, "app_editor_sheet.png");

    // Another tab shown: the sheet keeps its cells and the clipboard its text.
    window->tabs()->setCurrentWidget(window->programView());
    select(sheet, {0, 1, 0, 1});
    for (QKeySequence::StandardKey key : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste}) {
        clipboard->setText(QStringLiteral("-"));
        menuAction(key)->trigger();
        EXPECT_EQ(clipboard->text(), QStringLiteral("-"));
        EXPECT_EQ(sheet->cellFormulaText(0, 1), QStringLiteral("'ab"));
    }
    window->markSaved();
    window->close();
}

} // namespace
