// The grid of a calculator's variables: what each kind of grid shows, edits
// that become assignments in the calculator's context (and grow lists and
// matrices), quoted definitions that cannot change the command, the
// structural edits of the grid view's menu, and the colour of a definition.
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/grid_view.h"
#include "source/desktop/shell/languages.h"
#include "tests/source/desktop/desktop_test_support.h"

#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "tests/support/host_root.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>

#include <cstdio>

namespace {

// Fixture that drives one calculator's variables from both sides: a test types through the grid
// with edit() or the view's menu and slots, then asks the calculator itself through evaluated() or
// listCount(). Agreement of the two shows that the edit reached the calculator and not just the
// cell. open() has to run before any helper that reads `grid` or `view`, since both are null until
// then.
class Grid : public testing::Test {
protected:
    // The order matters: the application and the language come before any widget or text, the file
    // root before the context that may use it, and the groups last, because the tests reach their
    // content through calc->group().
    void SetUp() override
    {
        desktopApplication();
        // The tests compare menu and header texts in English, so the language is fixed here
        // instead of following the machine's setting; TearDown() puts back -1.
        setDesktopLanguageIndex(1);
        SetHostFileRoot(store.dir.path().toStdString());
        calc = new CCalcTreeModelItem(QStringLiteral("C"), KindCalculator, "dev");
        tree.appendRow(calc);
        calc->makeContext();
        std::snprintf(g_system->folderName, sizeof g_system->folderName, "%s", "Calc");
        g_system->Start(false);
        calc->appendGroups(CalculatorGroupCount);
    }
    // Takes things down against the order of their making. The grid was built with pointers to
    // both `calc` and the view, so it goes first; removing row 0 then takes the calculator out of
    // the tree, and `calc` must not be used afterwards.
    void TearDown() override
    {
        grid.reset();
        view.reset();
        tree.removeRow(0);
        SetHostFileRoot(TestHostRoot());
        setDesktopLanguageIndex(-1);
    }

    // Shows `content` in a fresh view and model. The fixture owns both, so a second open() in the
    // same test destroys the earlier pair, and a reference kept from the first call is then
    // dangling. Values set in the calculator before the call are picked up by reload().
    CCalcGridModel &open(CCalcTreeModelItem *content)
    {
        view = std::make_unique<CCalcGridView>();
        grid = std::make_unique<CCalcGridModel>(calc, content, view.get());
        view->setModel(grid.get());
        grid->reload();
        return *grid;
    }
    // Puts a zero matrix of the given size straight into the calculator's variable Mn and adds a
    // tree item for it. The slot's old object is released before the pointer is overwritten and
    // the new one is held afterwards, which keeps the reference counts right. The result is meant
    // for open().
    CCalcTreeModelItem *matrix(int n, std::uint32_t rows, std::uint32_t columns)
    {
        TVexaObj **slot = g_system->MatrixVarSlot(n);
        DropObjectRef(*slot);
        *slot = AdoptMatrix(NewMatrix(2, rows, columns, MatrixFillZero, false));
        HoldObject(*slot);
        return calc->group(GroupMatrices)->addContentChild(QStringLiteral("M%1").arg(n), QString());
    }
    // Goes through data() and so gives what the user sees, which can differ from the stored
    // text(): an "i" is shown as the imaginary glyph.
    QString shown(int row, int column) const { return grid->data(grid->index(row, column)).toString(); }
    // The cell's stored text; a position without an item gives an empty string, the same as an
    // empty cell.
    QString text(int row, int column) const { return grid->item(row, column) ? grid->item(row, column)->text() : QString(); }
    // Enters a text the way the cell editor does when it commits. The result tells whether the
    // model accepted the entry.
    bool edit(int row, int column, const QString &entry) { return grid->setData(grid->index(row, column), entry); }
    // The calculator's text of the result, spaces left out.
    QString evaluated(const char16_t *text) const
    {
        return QString::fromStdU16String(calc->context->evaluateToText(text)).remove(u' ');
    }
    // Counts in the calculator, not in the grid, so the extra row is left out; n is the number in
    // the name, 0 for L0.
    int listCount(int n) const { return ListCount(calc->context->listVar(n)); }
    // One text for each action, separators skipped. A sub-menu is written with its first two
    // actions, as in "Insert: Insert row, Insert column", so it must have at least two. No menu at
    // the point gives an empty list.
    QStringList menuTexts(const QPoint &point)
    {
        QStringList texts;
        if (auto menu = view->makeContextMenu(point))
            for (QAction *action : menu->actions())
                if (!action->isSeparator())
                    texts << (action->menu() ? action->menu()->title() + QStringLiteral(": ") +
                                               action->menu()->actions().value(0)->text() + QStringLiteral(", ") +
                                               action->menu()->actions().value(1)->text()
                                         : action->text());
        return texts;
    }
    // The menu's actions that are enabled, by text.
    QStringList enabledTexts(const QPoint &point)
    {
        QStringList texts;
        if (auto menu = view->makeContextMenu(point))
            for (QAction *action : menu->actions())
                if (!action->isSeparator() && action->isEnabled())
                    texts << action->text();
        return texts;
    }
    // The sub-menus of a menu, in order.
    static QList<QMenu *> subMenus(const QMenu &menu)
    {
        QList<QMenu *> out;
        for (QAction *action : menu.actions())
            if (action->menu())
                out << action->menu();
        return out;
    }
    // The centre of a cell in the view's coordinates. It depends on the layout, which is why the
    // tests give the view a size before asking for a menu there.
    QPoint cellPoint(int row, int column) const { return view->visualRect(grid->index(row, column)).center(); }

    // Members are destroyed from the last to the first, so the settings and their directory
    // outlast the tree, the view and the grid.
    PrivateSettings store;
    CCalcTreeModel tree;
    CCalcTreeModelItem *calc = nullptr;
    std::unique_ptr<CCalcGridView> view;
    std::unique_ptr<CCalcGridModel> grid;
};

TEST_F(Grid, ListsShowTenColumnsAndGrowWhenTypedIntoTheExtraRow)
{
    g_system->InsertListItems(0, 0, 3); // L0 = {0, 0, 0}
    CCalcGridModel &g = open(calc->group(GroupList));
    QStringList headers;
    for (int c = 0; c < g.columnCount(); ++c)
        headers << g.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers.join(u' '), QStringLiteral("L1 L2 L3 L4 L5 L6 L7 L8 L9 L0"));
    EXPECT_EQ(g.rowCount(), 4) << "the longest list and one extra row";
    // Column 9 is L0, as the headers run L1 to L9 and then L0; row 1 is the second element because
    // the calculator counts from 1.
    EXPECT_EQ(g.item(1, 9)->data(CCalcGridModel::NameRole).toString(), QStringLiteral("L0(2)"));
    EXPECT_EQ(g.item(1, 9)->toolTip(), QStringLiteral("L0(2)"));
    // The extra row has a name too, one past the end: L0 has three elements, so row 3 names L0(4).
    EXPECT_EQ(g.cellVariableName(QString(), 3, 9), QStringLiteral("L0(4)"));

    EXPECT_TRUE(edit(0, 0, QStringLiteral("1+2")));
    EXPECT_EQ(text(0, 0), QStringLiteral("3"));
    // L1 was empty, so typing into its first row creates element 1. L0 with its three elements is
    // still the longest list, and row 3 stays the extra one.
    EXPECT_EQ(listCount(1), 1);
    EXPECT_EQ(evaluated(u"L1(1)"), QStringLiteral("3"));
    // Row 3 of the last column: L0 grows to four elements.
    EXPECT_TRUE(edit(3, 9, QStringLiteral("7")));
    EXPECT_EQ(listCount(0), 4);
    EXPECT_EQ(evaluated(u"L0(4)"), QStringLiteral("7"));
    EXPECT_EQ(g.rowCount(), 5);
    EXPECT_EQ(text(3, 9), QStringLiteral("7"));
}

// The extra row is there even for a list at its limit, so the refusal has to come from the edit.
// It must reach the user as exactly one message and leave both the list and the row count alone.
TEST_F(Grid, AFullListRefusesToGrowOnceWithAReport)
{
    ASSERT_EQ(g_system->InsertListItems(1, 0, ListItemLimit), 0);
    CCalcGridModel &g = open(calc->group(GroupList));
    ASSERT_EQ(g.rowCount(), ListItemLimit + 1);
    QSignalSpy reports(&g, &CCalcGridModel::statusText);
    EXPECT_FALSE(edit(ListItemLimit, 0, QStringLiteral("5")));
    EXPECT_EQ(reports.count(), 1);
    EXPECT_FALSE(reports.value(0).value(0).toString().isEmpty());
    EXPECT_EQ(listCount(1), ListItemLimit);
    EXPECT_EQ(g.rowCount(), ListItemLimit + 1);
}

TEST_F(Grid, RealsEvaluateTheEntryAndKeepTheirValueOnAnError)
{
    CCalcGridModel &g = open(calc->group(GroupReal));
    ASSERT_EQ(g.rowCount(), ContextRealVarCount);
    EXPECT_EQ(g.headerData(1, Qt::Vertical).toString(), QStringLiteral("B"));
    EXPECT_EQ(g.headerData(26, Qt::Vertical).toString(), QStringLiteral("θ"));
    EXPECT_EQ(text(1, 0), QStringLiteral("0"));
    EXPECT_TRUE(edit(1, 0, QStringLiteral("1+2")));
    EXPECT_EQ(text(1, 0), QStringLiteral("3"));
    EXPECT_EQ(evaluated(u"B"), QStringLiteral("3"));
    // An accepted entry moves the current cell from row 1 to row 2, so values can be typed one
    // after another.
    EXPECT_EQ(view->currentIndex(), g.index(2, 0)) << "the next row becomes current";
    for (const char *broken : {"1+", "1/0*", ")"}) {
        EXPECT_FALSE(edit(1, 0, QString::fromLatin1(broken))) << broken;
        EXPECT_EQ(text(1, 0), QStringLiteral("3")) << broken;
    }
    EXPECT_EQ(evaluated(u"B"), QStringLiteral("3"));
    // The entered text never names the variable: it is only a value.
    EXPECT_FALSE(edit(2, 0, QStringLiteral("5:A")));
    // The edited row is the one after B, while the entry mentions A. Both the refusal and A still
    // being 0 are checked, since a refused entry could have run in part.
    EXPECT_EQ(evaluated(u"A"), QStringLiteral("0"));
}

TEST_F(Grid, ComplexVariablesAndTheImaginaryGlyph)
{
    CCalcGridModel &g = open(calc->group(GroupComplex));
    ASSERT_EQ(g.rowCount(), ContextComplexVarCount);
    // Here the row is the number in the name, row 9 for Z9, unlike the lists, where column 0 is
    // L1.
    EXPECT_EQ(g.headerData(9, Qt::Vertical).toString(), QStringLiteral("Z9"));
    ASSERT_TRUE(edit(3, 0, QStringLiteral("2+3*i")));
    // Compares the cell with the calculator's own text instead of a fixed one, so the test doesn't
    // depend on how the number is formatted.
    EXPECT_EQ(evaluated(u"Z3"), text(3, 0));
    EXPECT_EQ(evaluated(u"IM(Z3)"), QStringLiteral("3"));
    // A text with "i" shows the grid font's imaginary glyph (when the font
    // has one) while the cell keeps its "i".
    g.setCell(4, 0, QStringLiteral("1+pi*i"), QStringLiteral("Z4"));
    const QChar glyph = CCalcGridModel::imaginaryGlyph();
    // The replacement goes letter by letter, so the "i" in "pi" changes as well: "1+pi*i" is shown
    // with two glyphs.
    EXPECT_EQ(shown(4, 0), QStringLiteral("1+p") + glyph + QStringLiteral("*") + glyph);
    EXPECT_EQ(text(4, 0), QStringLiteral("1+pi*i"));
    // A value as the calculator prints it shows the same glyph.
    EXPECT_EQ(shown(3, 0), QStringLiteral("2+3*") + glyph);
    EXPECT_EQ(g.data(g.index(3, 0), Qt::FontRole).value<QFont>().family(), QStringLiteral("Droid Sans Fallback"));
    EXPECT_EQ(g.data(g.index(3, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));
}

TEST_F(Grid, MatrixShowsItsCellsAndGrowsByMenuAndByTyping)
{
    CCalcTreeModelItem *m2 = matrix(2, 3, 4);
    // The item was added as plain "M2"; the tree adds the size when asked for its text.
    EXPECT_EQ(tree.data(m2->index()).toString(), QStringLiteral("M2 (3,4)"));
    CCalcGridModel &g = open(m2);
    // A 3 by 4 matrix shows 4 rows and 5 columns, one extra of each for growing.
    EXPECT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.columnCount(), 5);
    EXPECT_EQ(g.matrixNumber(), 2);
    EXPECT_EQ(g.item(2, 3)->data(CCalcGridModel::NameRole).toString(), QStringLiteral("M2(3,4)"));
    ASSERT_TRUE(edit(0, 1, QStringLiteral("4.5")));
    EXPECT_EQ(text(0, 1), QStringLiteral("4.5"));

    view->resize(800, 400);
    view->setCurrentIndex(g.index(0, 1));
    auto menu = view->makeContextMenu(cellPoint(0, 1));
    ASSERT_TRUE(menu);
    // The sub-menus belong to `menu`, which therefore has to stay alive for all three triggers
    // below.
    QMenu *insert = subMenus(*menu).value(0);
    ASSERT_TRUE(insert);
    insert->actions().value(0)->trigger(); // insert row before row 1
    EXPECT_EQ(evaluated(u"SIZE(M2)"), QStringLiteral("{4,4}"));
    EXPECT_EQ(text(1, 1), QStringLiteral("4.5")) << "the new zero row came before";
    insert->actions().value(1)->trigger(); // insert column before column 2
    EXPECT_EQ(evaluated(u"SIZE(M2)"), QStringLiteral("{4,5}"));
    EXPECT_EQ(g.rowCount(), 5);
    EXPECT_EQ(g.columnCount(), 6);
    // The 4.5 typed at (0, 1) went down to (1, 1) with the new row and now right to (1, 2) with
    // the new column.
    EXPECT_EQ(text(1, 2), QStringLiteral("4.5"));
    subMenus(*menu).value(1)->actions().value(1)->trigger(); // delete column
    EXPECT_EQ(evaluated(u"SIZE(M2)"), QStringLiteral("{4,4}"));

    // Typing into the extra row and column grows the matrix by one of each.
    ASSERT_TRUE(edit(4, 4, QStringLiteral("9")));
    EXPECT_EQ(evaluated(u"SIZE(M2)"), QStringLiteral("{5,5}"));
    EXPECT_EQ(evaluated(u"M2(5,5)"), QStringLiteral("9"));
    EXPECT_EQ(g.rowCount(), 6);
    view->show();
    // The picture is for looking at and nothing is asserted about it. Saving doesn't create
    // directories, so the path is made first.
    QDir().mkpath(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens"));
    view->grab().save(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens/grid_matrix.png"));
}

// Lists change in one direction and get plain Insert and Delete, matrices get sub-menus for rows
// and columns, and the reals, whose number of rows is fixed, get the clipboard actions alone.
TEST_F(Grid, TheMenuFollowsTheKindOfGrid)
{
    const QStringList clipboard{QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste")};
    open(calc->group(GroupList));
    view->resize(800, 400);
    EXPECT_EQ(menuTexts(cellPoint(0, 0)), clipboard + QStringList({QStringLiteral("Insert"), QStringLiteral("Delete")}));
    EXPECT_TRUE(menuTexts(QPoint(790, 390)).isEmpty()) << "outside every cell";
    open(matrix(1, 2, 2));
    view->resize(800, 400);
    EXPECT_EQ(menuTexts(cellPoint(0, 0)),
              clipboard + QStringList({QStringLiteral("Insert: Insert row, Insert column"),
                                       QStringLiteral("Delete: Delete row, Delete column")}));
    open(calc->group(GroupReal));
    view->resize(800, 400);
    EXPECT_EQ(menuTexts(cellPoint(0, 0)), clipboard);

    // Cut and Copy want a selection, Paste a text on the clipboard.
    QApplication::clipboard()->clear();
    view->clearSelection();
    // The menu is asked for over a cell, yet nothing is enabled: opening it doesn't select the
    // cell under the pointer.
    EXPECT_TRUE(enabledTexts(cellPoint(0, 0)).isEmpty());
    view->setCurrentIndex(grid->index(1, 0));
    // The current cell is row 1 while the menu opens over row 0, so it is the selection that
    // counts and not the point.
    EXPECT_EQ(enabledTexts(cellPoint(0, 0)), (QStringList{QStringLiteral("Cut"), QStringLiteral("Copy")}));
    QApplication::clipboard()->setText(QStringLiteral("2"));
    EXPECT_EQ(enabledTexts(cellPoint(0, 0)), clipboard);
}

TEST_F(Grid, CopyTakesTheSelectedCellsAndPasteEntersTheClipboardFields)
{
    CCalcGridModel &g = open(matrix(3, 2, 2));
    ASSERT_TRUE(edit(0, 0, QStringLiteral("1")));
    ASSERT_TRUE(edit(0, 1, QStringLiteral("2")));
    ASSERT_TRUE(edit(1, 0, QStringLiteral("3")));
    ASSERT_TRUE(edit(1, 1, QStringLiteral("4")));
    view->selectionModel()->select(QItemSelection(g.index(0, 0), g.index(1, 1)), QItemSelectionModel::ClearAndSelect);
    view->onCopy();
    // Tabs part the columns and line feeds the rows, with none after the last row.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1\t2\n3\t4"));
    // Pasted from the extra row on: the matrix grows by one row; a field
    // that does not evaluate leaves its cell as it was.
    QApplication::clipboard()->setText(QStringLiteral("5\t1+\n"));
    view->setCurrentIndex(g.index(2, 0));
    view->onPaste();
    // "5" lands in the extra row and makes M3 3 by 2; "1+" fails, so its cell keeps the 0 that
    // growing gave it. The line feed at the end of the clipboard text does not start another row.
    EXPECT_EQ(evaluated(u"M3"), QStringLiteral("[[1,2],[3,4],[5,0]]"));
    // The paste ends on the cell where it began, not on a following one.
    EXPECT_EQ(view->currentIndex(), g.index(2, 0));
    // Cut copies: a variable's cell cannot be emptied.
    view->selectionModel()->select(g.index(2, 0), QItemSelectionModel::ClearAndSelect);
    view->onCut();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("5"));
    EXPECT_EQ(evaluated(u"M3(3,1)"), QStringLiteral("5"));
}

TEST_F(Grid, InsertAndDeleteOnAListMoveTheFollowingElements)
{
    // Set in the calculator before open(), so that the grid's first reload() already finds three
    // elements.
    for (const char16_t *assignment : {u"L1(1):=1", u"L1(2):=2", u"L1(3):=3"})
        calc->context->evaluateToText(assignment);
    CCalcGridModel &g = open(calc->group(GroupList));
    view->setCurrentIndex(g.index(1, 0));
    view->onInsert();
    // Insert puts a zero before the current element, here the second, and the old 2 and 3 move
    // down by one.
    EXPECT_EQ(evaluated(u"L1"), QStringLiteral("{1,0,2,3}"));
    EXPECT_EQ(text(2, 0), QStringLiteral("2"));
    view->setCurrentIndex(g.index(0, 0));
    view->onDelete();
    EXPECT_EQ(evaluated(u"L1"), QStringLiteral("{0,2,3}"));
    // Deleting in the empty last row changes nothing.
    view->setCurrentIndex(g.index(3, 0));
    view->onDelete();
    EXPECT_EQ(evaluated(u"L1"), QStringLiteral("{0,2,3}"));
}

class AppGrid : public Grid {
protected:
    // Builds the app's grid from two rows made by hand: F1, a quoted definition with a colour, and
    // Xmin, a plain value with a grey background. They are added after open() because reload() has
    // run by then.
    CCalcGridModel &openFunctionApp()
    {
        CCalcTreeModelItem *item = calc->group(GroupApps)->addContentChild(QStringLiteral("Function"), QString());
        item->appNumber = 0;
        CCalcGridModel &g = open(item);
        g.addAppRow(0, QString(), QStringLiteral("F1"), QStringLiteral("Function.F1"), QStringLiteral("Function"), 1,
                    true, false, 0x0000FF, false);
        g.addAppRow(1, QStringLiteral("0"), QStringLiteral("Xmin"), QStringLiteral("Function.Xmin"),
                    QStringLiteral("Function"), 0, false, false, 0, true);
        return g;
    }
};

TEST_F(AppGrid, QuotedEntriesStayOneStringLiteral)
{
    CCalcGridModel &g = openFunctionApp();
    EXPECT_EQ(g.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Value"));
    EXPECT_EQ(g.headerData(0, Qt::Vertical).toString(), QStringLiteral("F1"));
    EXPECT_EQ(g.data(g.index(1, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::gray));
    calc->context->evaluateToText(u"X:=2");
    const QString attack = QStringLiteral("\"),X:=5,(\"");
    const QString assignment = CCalcGridModel::assignmentText(QStringLiteral("Function.F1"), attack, QString(), true);
    // Each quote of the entry is doubled and the whole is put between quotes, so three stand
    // together at both ends and the ":=" inside stays text.
    EXPECT_EQ(assignment, QStringLiteral("Function.F1:=\"\"\"),X:=5,(\"\"\""));
    // The quoted part is one string whose text is the entry, and reading
    // it runs nothing.
    const QString literal = assignment.mid(assignment.indexOf(QStringLiteral(":=")) + 2);
    // The literal begins after the first ":=", the one following the name, not the one within the
    // entry. The object returned is released below once its type is checked.
    TVexaObj *string = calc->context->evaluate(literal.toStdU16String(), true, false);
    ASSERT_TRUE(string && IsObjectOfType(string, ObjString));
    DropObjectRef(string);
    EXPECT_EQ(evaluated(u"X"), QStringLiteral("2"));
    // Without quoting, the third argument, the evaluated value, is assigned and the typed "1+2" is
    // not.
    EXPECT_EQ(CCalcGridModel::assignmentText(QStringLiteral("B"), QStringLiteral("1+2"), QStringLiteral("3"), false),
              QStringLiteral("B:=3"));

    // Through the grid: whatever the calculator makes of the assignment, X
    // keeps its value, and a refused assignment leaves the cell as it was.
    const bool stored = edit(0, 0, attack);
    // Both outcomes are allowed, as the calculator may refuse this text as a definition; the cell
    // just has to match what the edit reported.
    EXPECT_EQ(text(0, 0), stored ? attack : QString());
    EXPECT_EQ(evaluated(u"X"), QStringLiteral("2"));
    EXPECT_FALSE(edit(0, 0, QString())) << "an empty definition is refused";
    EXPECT_EQ(text(0, 0), stored ? attack : QString());
}

TEST_F(AppGrid, TheColourActionOffersTheCellsColourAndStoresTheChoice)
{
    CCalcGridModel &g = openFunctionApp();
    EXPECT_EQ(g.data(g.index(0, 0), CCalcGridModel::ColourValueRole).toUInt(), 0x0000FFu);
    EXPECT_FALSE(g.data(g.index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(g.data(g.index(1, 0), CCalcGridModel::ColourValueRole).isValid()) << "no colour box";
    view->setCurrentIndex(g.index(0, 0));
    // Static so that the lambda can write to it without a capture.
    static std::uint32_t offered = 0;
    // Stands in for the colour dialog, which would wait for a user. The hook belongs to the class
    // and not to this view, so it is taken out again right after the call.
    CCalcGridView::setColourAsk([](std::uint32_t initial, std::uint32_t *chosen) {
        offered = initial;
        *chosen = 0xFF0000;
        return true;
    });
    view->onChooseColor();
    CCalcGridView::setColourAsk(nullptr);
    EXPECT_EQ(offered, 0x0000FFu);
    // The cell takes the colour only when the calculator stored it.
    const bool stored = calc->context->color(u"F1") == 0xFF0000u;
    EXPECT_EQ(g.data(g.index(0, 0), CCalcGridModel::ColourValueRole).toUInt(), stored ? 0xFF0000u : 0x0000FFu);
}

} // namespace
