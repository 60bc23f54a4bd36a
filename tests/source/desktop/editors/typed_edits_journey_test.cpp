// Typing into the desktop as a teacher does, with a simulated calculator:
// every value entered down a list column is stored, the firmware's error
// messages reach the status bar, the clipboard keys work in the spreadsheet
// and in the list grid, and a note opened from a file with a longer name
// is saved back into that file. Pictures of the windows go to the folder
// LINKDESK_SCREENSHOTS names, when it is set.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/content/content_tree_proxy.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/editors/app_editor.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/grid_view.h"
#include "source/desktop/editors/list_window.h"
#include "source/desktop/editors/note_editor.h"
#include "source/desktop/editors/spreadsheet_view.h"
#include "source/device/protocol/calc_commands.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/simulated_calculator_window.h"
#include "tests/source/desktop/simulated_command_log.h"
#include "tests/source/desktop/typed_keys.h"

#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/firmware_context/firmware_context.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Qt's warnings while one lives.
class WarningLog {
public:
    // Qt takes a plain function as its handler, so the object is reached through static members.
    // Only one log may live at a time: a second would store record() as its own previous handler,
    // and record() would then call itself without end.
    WarningLog()
    {
        s_lines = &lines;
        s_previous = qInstallMessageHandler(&record);
    }
    ~WarningLog()
    {
        // The old handler is back before the list pointer is cleared, so no later message reaches
        // a list that is gone.
        qInstallMessageHandler(s_previous);
        s_lines = nullptr;
    }
    // A copy's destructor would put the old handler back while the first log is still in use.
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;

    QStringList lines;

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Debug and info messages are not kept, but they are still passed on below.
        if (s_lines && type != QtDebugMsg && type != QtInfoMsg)
            s_lines->append(text);
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline QStringList *s_lines = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

class TypedEdits : public SimulatedCalculatorWindow {
protected:
    void SetUp() override
    {
        // The callback writes the command log that objectsOfType() counts in.
        StartActiveWithContent(logEachSimulatedCommand);
    }

    // The window hangs on the group item, not on a single list: one grid shows the lists as
    // columns, L1 in column 0. The view gets the focus for the keys that follow.
    CCalcGridWindow *openLists()
    {
        CCalcTreeModelItem *lists = calc->group(GroupList);
        model->openItem(calc, lists);
        auto *window = qobject_cast<CCalcGridWindow *>(lists->window.data());
        EXPECT_NE(window, nullptr);
        if (window)
            window->view()->setFocus();
        return window;
    }
    // Finds the app by its number, not its name; null when the calculator has none or its window
    // is of another kind.
    CAppEditWindow *openSpreadsheet()
    {
        CCalcTreeModelItem *sheet = nullptr;
        for (int row = 0; row < calc->group(GroupApps)->rowCount(); ++row)
            if (calc->group(GroupApps)->child(row)->appNumber == AppSpreadsheet)
                sheet = calc->group(GroupApps)->child(row);
        if (!sheet)
            return nullptr;
        model->openItem(calc, sheet);
        return qobject_cast<CAppEditWindow *>(sheet->window.data());
    }
    static void press(QWidget *target, Qt::Key key) { QTest::keyClick(target, key, Qt::ControlModifier); }
    QString evaluated(const char16_t *text) const
    {
        // Spaces are removed, so {5, 6, 7} and {5,6,7} compare equal. A failed evaluation gives an
        // empty string.
        return QString::fromStdU16String(calc->context->evaluateToText(text)).remove(u' ');
    }
    int listCount(int n) const
    {
        const TVexaObj *list = calc->context->listVar(n);
        // A list that does not exist counts 0, the same as an empty one.
        return list ? ListCount(list) : 0;
    }
    int objectsOfType(int type)
    {
        // The type must be the whole last field of the log line: for 3, a line ending in :3
        // matches and one ending in :13 does not.
        const QRegularExpression ofType(QStringLiteral("^%1:.*:%2$").arg(CMD_OBJECT).arg(type));
        return int(readSimulatedLog(log).filter(ofType).size());
    }
    QString status() const { return app->statusBar()->currentMessage(); }
};

TEST_F(TypedEdits, EveryValueTypedDownAnEmptyListColumnIsStored)
{
    ASSERT_EQ(listCount(1), 0);
    CCalcGridWindow *window = openLists();
    ASSERT_NE(window, nullptr);
    CCalcGridView *view = window->view();
    ASSERT_EQ(window->model()->rowCount(), 1) << "every list is empty: only the extra row";
    view->setCurrentIndex(window->model()->index(0, 0));
    {
        WarningLog warnings;
        // Each newline stores the entry and moves one row down, so the grid must grow under the
        // typing, from its single extra row to three values and a new extra row.
        typeKeys(view, QStringLiteral("5\n6\n7\n"));
        EXPECT_TRUE(warnings.lines.filter(QStringLiteral("closeEditor")).isEmpty())
            << warnings.lines.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(evaluated(u"L1"), QStringLiteral("{5,6,7}"));
    EXPECT_EQ(window->model()->rowCount(), 4);
    EXPECT_EQ(view->currentIndex(), window->model()->index(3, 0)) << "the next entry goes below";
    EXPECT_TRUE(window->isChanged());

    // An existing element is replaced in place, and the entry below is next.
    view->setCurrentIndex(window->model()->index(1, 0));
    typeKeys(view, QStringLiteral("60\n"));
    EXPECT_EQ(evaluated(u"L1"), QStringLiteral("{5,60,7}"));
    EXPECT_EQ(view->currentIndex(), window->model()->index(2, 0));
    shoot(window, "list_window.png");

    // Saved: the lists reach the calculator.
    const int before = objectsOfType(3);
    EXPECT_TRUE(window->save());
    // The objects go out while events are pumped, so the test waits for the count to pass the one
    // taken before saving.
    EXPECT_TRUE(pumpUntil([&] { return objectsOfType(3) > before; }));
    EXPECT_FALSE(window->isChanged());
}

TEST_F(TypedEdits, RefusedEntriesSayWhyInTheStatusBar)
{
    CCalcGridWindow *window = openLists();
    ASSERT_NE(window, nullptr);
    CCalcGridView *view = window->view();
    // A text that does not parse, and ones whose evaluation fails.
    for (const char16_t *entry : {u"1+", u"1/0", u"L8(5)"}) {
        // The expected message comes from the firmware itself, by evaluating the same entry
        // beforehand.
        TVexaObj *result = calc->context->evaluate(entry, false, false);
        ASSERT_TRUE(result && IsErrorObject(result)) << QString::fromStdU16String(entry).toStdString();
        const QString expected = QString::fromUtf16(ErrorMessageText(ErrorObjectCode(result)));
        // The reference is dropped only after the error code has been read; expected holds its own
        // copy of the text.
        DropObjectRef(result);
        ASSERT_FALSE(expected.isEmpty());
        // The evaluation above may already have put the same message in the status bar.
        // Overwriting it with a dash makes sure that the text found later comes from the typed
        // entry.
        app->showStatusMessage(QStringLiteral("-"), 0);
        // Column 1 is L2, whose count is checked below.
        view->setCurrentIndex(window->model()->index(0, 1));
        typeKeys(view, QString::fromStdU16String(entry) + QLatin1Char('\n'));
        EXPECT_EQ(status(), expected) << QString::fromStdU16String(entry).toStdString();
        EXPECT_EQ(listCount(2), 0) << "nothing stored";
        EXPECT_EQ(window->model()->data(window->model()->index(0, 1)).toString(), QString());
    }
    // Evaluating in a calculator's context shows its errors too.
    app->showStatusMessage(QStringLiteral("-"), 0);
    EXPECT_TRUE(calc->context->evaluateToText(u"1/0").empty());
    // Only a change from the dash is asked for, not a certain text.
    EXPECT_NE(status(), QStringLiteral("-"));
}

TEST_F(TypedEdits, ClipboardKeysWorkInTheSpreadsheetAndInTheListGrid)
{
    CAppEditWindow *appWindow = openSpreadsheet();
    ASSERT_NE(appWindow, nullptr);
    CSpreadsheetView *sheet = appWindow->spreadsheetView();
    ASSERT_NE(sheet, nullptr);
    // The sheet is one of several pages at most shown one at a time; it has to be the front tab
    // before it can take the focus.
    appWindow->tabs()->setCurrentIndex(appWindow->tabs()->indexOf(sheet));
    sheet->setCellFormulaText(0, 0, QStringLiteral("12"));
    sheet->setCellFormulaText(0, 1, QStringLiteral("'ab"));
    sheet->setFocus();
    // Focus may arrive only with later events, and the keys below are meant for a focused sheet.
    ASSERT_TRUE(pumpUntil([&] { return sheet->hasFocus(); }));
    {
        WarningLog warnings;
        QApplication::clipboard()->clear();
        sheet->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
        press(sheet, Qt::Key_C);
        // The copy carries the formula texts, so the apostrophe of 'ab is still there.
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12\t'ab"));
        sheet->clearSelection();
        // With one cell as the target, the two copied fields spread from it to the right, into
        // columns 2 and 3.
        sheet->setCurrentCell(3, 2);
        press(sheet, Qt::Key_V);
        EXPECT_EQ(sheet->cellFormulaText(3, 2), QStringLiteral("12"));
        EXPECT_EQ(sheet->cellFormulaText(3, 3), QStringLiteral("'ab"));
        sheet->setCurrentCell(3, 2);
        press(sheet, Qt::Key_X);
        EXPECT_EQ(sheet->cellFormulaText(3, 2), QString()) << "cut";
        // Qt warns of an ambiguous shortcut when two actions claim the same key, and then triggers
        // neither as usual.
        EXPECT_TRUE(warnings.lines.filter(QStringLiteral("Ambiguous")).isEmpty())
            << warnings.lines.join(QLatin1Char('|')).toStdString();
    }
    shoot(appWindow, "spreadsheet.png");
    // Clears the change mark, so that closing does not stop at a question about saving.
    appWindow->markSaved();
    appWindow->close();

    // In the list grid the main window's Copy and Paste act on the cells.
    calc->context->evaluateToText(u"L3:={4,8}");
    CCalcGridWindow *window = openLists();
    ASSERT_NE(window, nullptr);
    CCalcGridView *view = window->view();
    CCalcGridModel *grid = window->model();
    view->setCurrentIndex(grid->index(0, 2));
    press(view, Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("4"));
    // Row 2 is the extra row below 4 and 8, so the paste appends a third element.
    view->setCurrentIndex(grid->index(2, 2));
    press(view, Qt::Key_V);
    EXPECT_EQ(evaluated(u"L3"), QStringLiteral("{4,8,4}"));
    // The grid's menu offers them, enabled by a selection and a clipboard text.
    view->resize(800, 400);
    auto menu = view->makeContextMenu(view->visualRect(grid->index(0, 2)).center());
    ASSERT_TRUE(menu);
    QStringList enabled;
    for (QAction *action : menu->actions())
        if (!action->isSeparator() && action->isEnabled())
            enabled << action->text();
    // The whole list is compared, so a further enabled entry or another order fails too.
    EXPECT_EQ(enabled, (QStringList{QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"),
                                    QStringLiteral("Insert"), QStringLiteral("Delete")}));
}

TEST_F(TypedEdits, ANoteFromAFileWithALongerNameIsSavedBackIntoThatFile)
{
    const QString content = app->folders().content;
    // Cut at its first dot, this name would become "a", the name of the other note; both files
    // exist so that a mix-up shows.
    const QString dotted = content + QStringLiteral("/a.b.vexanote");
    const QString plain = content + QStringLiteral("/a.vexanote");
    writeFile(dotted, utf16(QStringLiteral("from a.b")));
    writeFile(plain, utf16(QStringLiteral("from a")));
    // Kept to prove at the end that the other note's file has not changed by a byte.
    const QByteArray plainBytes = readFile(plain);

    CFileBrowserView *browser = app->fileBrowser();
    // Calls the double-click handler directly with the file's index instead of simulating the
    // mouse.
    browser->onDblClickedFileBrowserView(browser->fileModel()->index(dotted));
    CCalcTreeModelItem *item =
        CCalcTreeModel::findChildByName(app->localModel()->rootItem()->group(GroupNotes), QStringLiteral("a.b"));
    ASSERT_NE(item, nullptr);
    auto *window = qobject_cast<CNoteEditorWindow *>(item->window.data());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->view()->toPlainText(), QStringLiteral("from a.b"));
    window->view()->setFocus();
    // Typing goes in at the cursor, so it is moved behind the existing text first.
    window->view()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->view(), QStringLiteral(", edited"));
    EXPECT_TRUE(window->isChanged());
    {
        BoxAnswerer boxes;
        EXPECT_TRUE(window->save());
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    }
    const QByteArray saved = readFile(app->folders().calculators + QStringLiteral("/ZoDave/a.b.vexanote"));
    // Two empty results would compare equal below, so an empty read has to stop the test here.
    ASSERT_FALSE(saved.isEmpty());
    // Only the start is compared, as the file may hold more than the plain text.
    EXPECT_TRUE(saved.startsWith(utf16(QStringLiteral("from a.b, edited"))));
    EXPECT_EQ(readFile(dotted), saved) << "the edits are in the file the note came from";
    EXPECT_EQ(readFile(plain), plainBytes) << "a.vexanote is another note's file";
    // No temporary file may be left beside the note after saving.
    EXPECT_FALSE(QFile::exists(content + QStringLiteral("/a.b.vexanote.tmp")));
}

} // namespace
