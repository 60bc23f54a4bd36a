// The app editor as a user works in it, with a simulated calculator that
// logs what it holds after each message: the Function app's definitions
// show their own colours, and a colour changed through the chooser is
// saved and reaches the calculator; in the Spreadsheet app, entries typed
// one after another land one below the other, every cell shows the value
// the calculator's sheet computes for it, typed, pasted or loaded, a cell that refers to another follows it, a
// text the sheet refuses is reported and leaves the cell as the sheet
// holds it, and cells loaded again from the calculator show their values.
// Pictures of the windows go to the folder LINKDESK_SCREENSHOTS names, when
// it is set.
#include "source/desktop/content/content_tree_proxy.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/dialogs/colour_chooser.h"
#include "source/desktop/dialogs/colour_chooser_wells.h"
#include "source/desktop/editors/app_editor.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/grid_view.h"
#include "source/desktop/editors/spreadsheet_view.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/simulated_calculator_window.h"
#include "tests/source/desktop/simulated_command_log.h"
#include "tests/source/desktop/typed_keys.h"

#include "Tamsk/apps/spreadsheet/sheet_desktop_access.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/firmware_context/firmware_context.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace {

// The child's calculator, for its handler.
CSimulatedCalculator *g_child = nullptr;

void keepChild(CSimulatedCalculator &calculator) { g_child = &calculator; }

// Logs "F1:<colour>" after each message: the colour of the Function app's
// first definition as the calculator holds it.
void logFunctionColour()
{
    logAndProcessSimulatedCommand();
    if (g_child)
        logSimulatedLine("F1:" + std::to_string(g_child->Context().color(u"Function.F1")));
}

// Logs "XY1:<X1's colour>,<Y1's colour>" after each message: the colours
// of the Parametric app's first pair as the calculator holds them.
void logParametricColours()
{
    logAndProcessSimulatedCommand();
    if (g_child)
        logSimulatedLine("XY1:" + std::to_string(g_child->Context().color(u"Parametric.X1")) + "," +
                         std::to_string(g_child->Context().color(u"Parametric.Y1")));
}

// Logs "sheet:A1|A2|A3|A4" after each message: the first cells of the
// calculator's Spreadsheet app as it holds them. The app the calculator
// shows stays the one it showed.
void logSheetCells()
{
    logAndProcessSimulatedCommand();
    CApp *shown = g_system ? g_system->currentApp : nullptr;
    CApp *sheet = g_system ? g_system->FindApp(u"Spreadsheet") : nullptr;
    if (!sheet)
        return;
    g_system->StartApp(sheet, false);
    std::string line = "sheet:";
    for (int row = 0; row < 4; ++row) {
        std::unique_ptr<char16_t, decltype(&std::free)> text(spreadsheet::GetCellDisplayText(row, 0), &std::free);
        line += (row ? "|" : "") + (text ? QString::fromUtf16(text.get()).toStdString() : std::string());
    }
    logSimulatedLine(line);
    if (shown && shown != sheet)
        g_system->StartApp(shown, false);
}

class AppEditorJourney : public SimulatedCalculatorWindow {
protected:
    void start(void (*handler)()) { StartActiveWithContent(handler, keepChild); }
    // The Spreadsheet app's editor, with the sheet logged, open on its sheet
    // with A1 current and the focus; null when any step fails.
    CSpreadsheetView *openSheetAtA1(CAppEditWindow *&window)
    {
        start(logSheetCells);
        window = HasFatalFailure() ? nullptr : openApp(AppSpreadsheet);
        CSpreadsheetView *sheet = window ? window->spreadsheetView() : nullptr;
        if (!sheet)
            return nullptr;
        window->tabs()->setCurrentWidget(sheet);
        sheet->setFocus();
        if (!pumpUntil([&] { return sheet->hasFocus(); }))
            return nullptr;
        sheet->setCurrentCell(0, 0);
        return sheet;
    }
    CAppEditWindow *openApp(int number)
    {
        CCalcTreeModelItem *apps = calc->group(GroupApps);
        for (int row = 0; row < apps->rowCount(); ++row)
            if (apps->child(row)->appNumber == number && apps->child(row)->builtInApp) {
                model->openItem(calc, apps->child(row));
                return qobject_cast<CAppEditWindow *>(apps->child(row)->window.data());
            }
        return nullptr;
    }
    // The last line of the calculator's log that starts with the prefix,
    // without it.
    QString lastLogged(const QString &prefix) const
    {
        const QStringList lines = readSimulatedLog(log).filter(QRegularExpression(QLatin1Char('^') + prefix));
        return lines.isEmpty() ? QString() : lines.constLast().mid(prefix.size());
    }
    // Lists the calculator again and waits for it: everything sent before
    // has been handled by then. The calculator's open windows close.
    void settle()
    {
        const qsizetype before = readSimulatedLog(log).size();
        model->refreshCalculator(calc, true);
        ASSERT_TRUE(pumpUntil([&] { return calc->contentLoaded && readSimulatedLog(log).size() > before; }));
    }
    QString status() const { return app->statusBar()->currentMessage(); }
};

// The colour a box shows, from its middle.
QRgb boxColour(const QAbstractItemModel *model, int row)
{
    const QIcon icon = model->data(model->index(row, 0), Qt::DecorationRole).value<QIcon>();
    const QImage picture = icon.pixmap(16, 16).toImage();
    return picture.isNull() ? 0 : picture.pixel(8, 8) & 0xFFFFFFu;
}

// Clicks the well of the column in the next colour chooser that opens and
// then its OK.
class ChooserAnswerer : public QObject {
public:
    explicit ChooserAnswerer(int column) : column(column)
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<CColorChooseDialog *>(QApplication::activeModalWidget());
            if (!dialog || answered)
                return;
            answered = true;
            QWellArray *well = dialog->well();
            const QPoint middle(well->cellLeft(this->column) + 14, 12);
            QTest::mouseClick(well, Qt::LeftButton, {}, middle);
            if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
                for (QAbstractButton *button : buttons->buttons())
                    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                        button->click();
        });
        timer.start(5);
    }
    int column;
    bool answered = false;
    QTimer timer;
};

TEST_F(AppEditorJourney, DefinitionsShowTheirColoursAndAChangedColourReachesTheCalculator)
{
    start(logFunctionColour);
    ASSERT_FALSE(HasFatalFailure());
    const QString held = lastLogged(QStringLiteral("F1:"));
    ASSERT_FALSE(held.isEmpty());
    ASSERT_NE(held.toUInt(), 0u) << "F1 has a colour of its own on the calculator";

    CAppEditWindow *window = openApp(AppFunction);
    ASSERT_NE(window, nullptr);
    CCalcGridView *view = nullptr;
    for (int i = 0; i < window->tabs()->count(); ++i)
        if (window->tabs()->tabText(i) == QStringLiteral("Symbolic")) {
            window->tabs()->setCurrentIndex(i);
            view = qobject_cast<CCalcGridView *>(window->tabs()->widget(i));
        }
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel *grid = view->model();
    ASSERT_EQ(grid->headerData(0, Qt::Vertical).toString(), QStringLiteral("F1"));
    EXPECT_EQ(boxColour(grid, 0), held.toUInt()) << "F1's box shows the calculator's colour";
    QSet<QRgb> colours;
    for (int row = 0; row < grid->rowCount(); ++row)
        colours.insert(boxColour(grid, row));
    EXPECT_EQ(colours.size(), grid->rowCount()) << "each definition its own colour";
    EXPECT_FALSE(colours.contains(0)) << "no black box";
    shoot(window, "app_editor_colours.png");

    // "No" on closing puts a changed colour back: F2 blue, then discarded.
    const QRgb second = boxColour(grid, 1);
    ASSERT_NE(second, 0x0000FFu);
    view->setCurrentIndex(grid->index(1, 0));
    {
        ChooserAnswerer chooser(0);
        view->onChooseColor();
    }
    ASSERT_EQ(boxColour(grid, 1), 0x0000FFu);
    window->discardChanges();
    EXPECT_EQ(boxColour(grid, 1), second);

    // Change color on F1's row, red in the chooser, OK.
    const QRect cell = view->visualRect(grid->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    std::unique_ptr<QMenu> menu = view->makeContextMenu(cell.center());
    ASSERT_NE(menu, nullptr);
    QAction *change = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("Change color"))
            change = action;
    ASSERT_NE(change, nullptr);
    {
        ChooserAnswerer chooser(1);
        change->trigger();
        EXPECT_TRUE(chooser.answered);
    }
    menu.reset();
    EXPECT_EQ(boxColour(grid, 0), 0xFF0000u) << "the box shows red";
    EXPECT_TRUE(window->isChanged());
    EXPECT_TRUE(window->windowTitle().endsWith(QLatin1Char('*')));
    shoot(window, "app_editor_colour_changed.png");

    ASSERT_TRUE(window->save());
    EXPECT_FALSE(window->isChanged());
    settle();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(lastLogged(QStringLiteral("F1:")).toUInt(), 0xFF0000u) << "the calculator holds red";
}

// The colour chooser is a window of its own: once a colour is chosen (or
// the chooser cancelled), the editor's window is the active one again and
// its grid has the keyboard, so that the user types on where they were.
TEST_F(AppEditorJourney, AfterTheColourChooserTheEditorHasTheFocusAgain)
{
    start(logFunctionColour);
    ASSERT_FALSE(HasFatalFailure());
    CAppEditWindow *window = openApp(AppFunction);
    ASSERT_NE(window, nullptr);
    CCalcGridView *view = nullptr;
    for (int i = 0; i < window->tabs()->count(); ++i)
        if (window->tabs()->tabText(i) == QStringLiteral("Symbolic")) {
            window->tabs()->setCurrentIndex(i);
            view = qobject_cast<CCalcGridView *>(window->tabs()->widget(i));
        }
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel *grid = view->model();
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        view->setFocus();
        ASSERT_TRUE(pumpUntil([&] { return view->hasFocus() && QApplication::activeWindow() == app.get(); }));
        const QRect cell = view->visualRect(grid->index(0, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        std::unique_ptr<QMenu> menu = view->makeContextMenu(cell.center());
        ASSERT_NE(menu, nullptr);
        QAction *change = nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("Change color"))
                change = action;
        ASSERT_NE(change, nullptr);
        bool answered = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<CColorChooseDialog *>(QApplication::activeModalWidget());
            if (!dialog || answered)
                return;
            answered = true;
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
        answer.start(5);
        change->trigger();
        answer.stop();
        EXPECT_TRUE(answered);
        menu.reset();
        pumpUntil([] { return false; }, 100);
        EXPECT_EQ(QApplication::activeWindow(), app.get()) << "the window lost its focus to the gone chooser";
        EXPECT_TRUE(view->hasFocus()) << "focus: "
                                      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                      : "none");
    }
}

// X1 and Y1 of the Parametric app share one colour: a colour chosen for X1
// shows in Y1's box at once, and the calculator holds it for both.
TEST_F(AppEditorJourney, AColourChosenForX1ShowsInY1WhichSharesIt)
{
    start(logParametricColours);
    ASSERT_FALSE(HasFatalFailure());
    CAppEditWindow *window = openApp(AppParametric);
    ASSERT_NE(window, nullptr);
    CCalcGridView *view = nullptr;
    for (int i = 0; i < window->tabs()->count(); ++i)
        if (window->tabs()->tabText(i) == QStringLiteral("Symbolic")) {
            window->tabs()->setCurrentIndex(i);
            view = qobject_cast<CCalcGridView *>(window->tabs()->widget(i));
        }
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel *grid = view->model();
    int x1 = -1;
    int y1 = -1;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString name = grid->headerData(row, Qt::Vertical).toString();
        x1 = name == QStringLiteral("X1") ? row : x1;
        y1 = name == QStringLiteral("Y1") ? row : y1;
    }
    ASSERT_TRUE(x1 >= 0 && y1 >= 0);
    ASSERT_EQ(boxColour(grid, x1), boxColour(grid, y1)) << "one colour for the pair";
    // Red, unless the pair is red already: then green.
    const bool red = boxColour(grid, x1) == 0xFF0000u;
    const QRgb chosen = red ? 0x008000u : 0xFF0000u;
    view->setCurrentIndex(grid->index(x1, 0));
    {
        ChooserAnswerer chooser(red ? 2 : 1);
        view->onChooseColor();
        EXPECT_TRUE(chooser.answered);
    }
    EXPECT_EQ(boxColour(grid, x1), chosen);
    EXPECT_EQ(boxColour(grid, y1), chosen) << "Y1's box follows the colour it shares";
    shoot(window, "parametric_pair_colour.png");

    ASSERT_TRUE(window->save());
    settle();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(lastLogged(QStringLiteral("XY1:")), QStringLiteral("%1,%1").arg(chosen)) << "the calculator holds it";
}

TEST_F(AppEditorJourney, TypedEntriesMoveOnShowTheirValuesAndARefusedOneIsSaid)
{
    CAppEditWindow *window = nullptr;
    CSpreadsheetView *sheet = openSheetAtA1(window);
    ASSERT_NE(sheet, nullptr);

    app->showStatusMessage(QStringLiteral("-"), 0);
    // The first place is loaded (the used range of an empty sheet), the
    // others are empty.
    typeKeys(sheet, QStringLiteral("5\n=A1*2\n'a\"b\n"));
    EXPECT_EQ(sheet->currentRow(), 3) << "each Enter moves down a row";
    EXPECT_EQ(sheet->currentColumn(), 0);
    EXPECT_EQ(status(), QStringLiteral("-")) << "nothing refused";
    const struct {
        int row;
        const char *shown;
        const char *formula;
    } cells[] = {
        {0, "5", "5"},
        {1, "10", "=A1*2"}, // the value, as a pasted formula shows it
        {2, "a\"b", "'a\"b"}, // a string
    };
    for (const auto &c : cells) {
        const QTableWidgetItem *item = sheet->item(c.row, 0);
        ASSERT_NE(item, nullptr) << c.row;
        EXPECT_EQ(item->text(), QLatin1String(c.shown)) << c.row;
        EXPECT_EQ(sheet->cellFormulaText(c.row, 0), QLatin1String(c.formula)) << c.row;
    }
    // Pasted, the same formula shows the same.
    sheet->setCurrentCell(0, 1);
    QApplication::clipboard()->setText(QStringLiteral("=A1*2"));
    sheet->paste();
    EXPECT_EQ(sheet->item(0, 1)->text(), sheet->item(1, 0)->text());

    // A text the sheet refuses: said, the cell empty as in the sheet, and
    // the cursor stays for a corrected entry.
    sheet->setCurrentCell(3, 0);
    typeKeys(sheet, QStringLiteral("1+\n"));
    EXPECT_TRUE(status().startsWith(QStringLiteral("A4 was not stored"))) << status().toStdString();
    EXPECT_EQ(sheet->cellFormulaText(3, 0), QString());
    EXPECT_EQ(sheet->currentRow(), 3);
    shoot(window, "app_editor_sheet.png");
    typeKeys(sheet, QStringLiteral("7\n"));
    EXPECT_EQ(sheet->item(3, 0)->text(), QStringLiteral("7"));
    EXPECT_EQ(sheet->currentRow(), 4);

    ASSERT_TRUE(window->save());
    settle();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(lastLogged(QStringLiteral("sheet:")), QStringLiteral("5|=A1*2|\"a\"\"b\"|7"))
        << "the calculator holds what the view shows";
}

// The sheet as the user sees it: what each place shows, its edit text and
// whether it is right-aligned (a number) or left-aligned.
struct TShownCell {
    int row;
    const char *shown;
    const char *formula;
    bool right;
};

void expectShown(const CSpreadsheetView *sheet, std::initializer_list<TShownCell> cells, const char *when)
{
    for (const TShownCell &c : cells) {
        const QTableWidgetItem *item = sheet->item(c.row, 0);
        ASSERT_NE(item, nullptr) << when << ", row " << c.row;
        EXPECT_EQ(item->text(), QString::fromUtf8(c.shown)) << when << ", row " << c.row;
        EXPECT_EQ(sheet->cellFormulaText(c.row, 0), QLatin1String(c.formula)) << when << ", row " << c.row;
        const Qt::Alignment horizontal =
            Qt::Alignment(item->data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
        EXPECT_EQ(horizontal, c.right ? Qt::AlignRight : Qt::AlignLeft) << when << ", row " << c.row;
    }
}

TEST_F(AppEditorJourney, ACellFollowsWhatItRefersToAndComesBackAsItsValue)
{
    CAppEditWindow *window = nullptr;
    CSpreadsheetView *sheet = openSheetAtA1(window);
    ASSERT_NE(sheet, nullptr);
    typeKeys(sheet, QStringLiteral("5\n=A1*2\n'12\n-1.5\n"));
    ASSERT_EQ(sheet->item(1, 0)->text(), QStringLiteral("10"));

    // A1 changed: A2, which refers to it, follows at once.
    sheet->setCurrentCell(0, 0);
    typeKeys(sheet, QStringLiteral("6\n"));
    const std::initializer_list<TShownCell> held = {
        {0, "6", "6", true},
        {1, "12", "=A1*2", true},
        {2, "12", "'12", false}, // a string, though it reads as a number
        {3, "\xE2\x88\x92" "1.5", "-1.5", true}, // the calculator's minus sign
    };
    expectShown(sheet, held, "typed");
    ASSERT_TRUE(window->save());
    expectShown(sheet, held, "saved");
    // Listing the calculator again closes its windows.
    const QPointer<CAppEditWindow> saved = window;
    settle();
    ASSERT_FALSE(HasFatalFailure());
    // The calculator writes its own minus sign (the log holds UTF-8 bytes).
    EXPECT_EQ(lastLogged(QStringLiteral("sheet:")), QString::fromLatin1("6|=A1*2|\"12\"|\xE2\x88\x92" "1.5"));

    // Closed and opened again: loaded from the calculator's sheet, each
    // cell shows its value as it did when typed.
    ASSERT_TRUE(pumpUntil([&] { return saved.isNull(); }));
    window = openApp(AppSpreadsheet);
    ASSERT_NE(window, nullptr);
    sheet = window->spreadsheetView();
    ASSERT_NE(sheet, nullptr);
    window->tabs()->setCurrentWidget(sheet);
    expectShown(sheet, held, "reopened");
    shoot(window, "app_editor_sheet_reopened.png");

    // A loaded formula follows too, and its edit text is the formula.
    sheet->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return sheet->hasFocus(); }));
    sheet->setCurrentCell(0, 0);
    typeKeys(sheet, QStringLiteral("7\n"));
    EXPECT_EQ(sheet->item(1, 0)->text(), QStringLiteral("14"));
    sheet->setCurrentCell(1, 0);
    QTest::keyClick(sheet, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("=A1*2"));
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(AppEditorJourney, EachCellShowsWhatTheCalculatorsSheetComputes)
{
    CAppEditWindow *window = nullptr;
    CSpreadsheetView *sheet = openSheetAtA1(window);
    ASSERT_NE(sheet, nullptr);
    // A1 holds a string, typed as the calculator writes it.
    const QString a1 = QStringLiteral("\"a\"\"b\"\"\"\"c\"");
    typeKeys(sheet, a1 + QLatin1Char('\n'));
    // Functions, powers, an error, a string, MOD: all the sheet's own, each
    // shown as the calculator's grid prints it (its digit-group mark, its
    // error text).
    const struct {
        const char *typed;
        const char *shown;
        bool right;
    } cells[] = {
        {"=SIN(0)+1", "1", true},
        {"=2^10", "1\xEF\xB9\x90" "024", true},
        {"=1/0", "Error: X/0", false},
        {"=A1", "a\"b\"\"c", false}, // the string, not its literal
        {"=MAX(3,4)", "4", true},
        {"=B1+B2", "1\xEF\xB9\x90" "025", true},
        {"=7 MOD 3", "1", true},
    };
    sheet->setCurrentCell(0, 1);
    for (const auto &c : cells)
        typeKeys(sheet, QString::fromUtf8(c.typed) + QLatin1Char('\n'));
    auto check = [&](const char *when) {
        ASSERT_NE(sheet->item(0, 0), nullptr) << when;
        EXPECT_EQ(sheet->item(0, 0)->text(), QStringLiteral("a\"b\"\"c")) << when << ", A1";
        for (int row = 0; row < int(std::size(cells)); ++row) {
            const QTableWidgetItem *item = sheet->item(row, 1);
            ASSERT_NE(item, nullptr) << when << ", B" << row + 1;
            EXPECT_EQ(item->text(), QString::fromUtf8(cells[row].shown)) << when << ", B" << row + 1;
            EXPECT_EQ(sheet->cellFormulaText(row, 1), QString::fromUtf8(cells[row].typed)) << when << ", B" << row + 1;
            const Qt::Alignment horizontal =
                Qt::Alignment(item->data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
            EXPECT_EQ(horizontal, cells[row].right ? Qt::AlignRight : Qt::AlignLeft) << when << ", B" << row + 1;
        }
    };
    check("typed");
    shoot(window, "app_editor_sheet_functions.png");

    // Pasted into column C, the same formulas show the same.
    QStringList lines;
    for (const auto &c : cells)
        lines << QString::fromUtf8(c.typed);
    sheet->setCurrentCell(0, 2);
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
    sheet->paste();
    for (int row = 0; row < int(std::size(cells)); ++row)
        EXPECT_EQ(sheet->item(row, 2)->text(), QString::fromUtf8(cells[row].shown)) << "pasted, C" << row + 1;

    // A changed A1 reaches B4, which refers to it.
    sheet->setCurrentCell(0, 0);
    typeKeys(sheet, QStringLiteral("'z\n"));
    EXPECT_EQ(sheet->item(3, 1)->text(), QStringLiteral("z"));
    sheet->setCurrentCell(0, 0);
    typeKeys(sheet, a1 + QLatin1Char('\n'));

    // Saved and loaded again: the values come back as they were typed.
    ASSERT_TRUE(window->save());
    const QPointer<CAppEditWindow> saved = window;
    settle();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(pumpUntil([&] { return saved.isNull(); }));
    window = openApp(AppSpreadsheet);
    ASSERT_NE(window, nullptr);
    sheet = window->spreadsheetView();
    ASSERT_NE(sheet, nullptr);
    window->tabs()->setCurrentWidget(sheet);
    check("reopened");
}

} // namespace
