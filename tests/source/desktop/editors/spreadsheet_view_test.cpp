// The spreadsheet view: cells without a sheet and their little formula
// language, pasted cells showing the sheet's values,
// the sheet's used range loaded, copy and paste of ranges through the
// clipboard, Delete reaching the sheet, and edits going to the editor's own
// calculator whatever calculator is current.
#include "source/desktop/editors/app_editor.h"
#include "source/desktop/editors/content_windows.h"
#include "source/desktop/editors/spreadsheet_cell.h"
#include "source/desktop/editors/spreadsheet_view.h"
#include "tests/source/desktop/content_operations_support.h"

#include "Tamsk/apps/spreadsheet/sheet_desktop_access.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/language/programs/program_store.h"
#include "tests/Tamsk/system/core/short_eval_limit.h"

#include <QClipboard>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// The cell's value and alignment in a table of its own.
struct TShown {
    QString text;
    Qt::Alignment alignment;
};

TShown shownFormula(const QString &formula)
{
    QTableWidget table(3, 3);
    auto *cell = new Cell;
    table.setItem(0, 0, cell);
    cell->setData(Qt::EditRole, formula);
    return {cell->text(), Qt::Alignment(cell->data(Qt::TextAlignmentRole).toInt())};
}

TEST(SpreadsheetCell, EvaluatesItsFormula)
{
    desktopApplication();
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter;
    const struct {
        const char *formula;
        const char *shown;
        Qt::Alignment alignment;
    } cases[] = {
        {"=1+2*3", "7", right},
        {"=4/0", "####", right},
        {"=(1+2", "####", right},
        {"'12", "12", left},
        {"12", "12", right},
        {"abc", "abc", left},
        {"= 2 * (3 - 1) / 4", "1", right},
        {"=-(2+1)", "-3", right},
        {"=--2", "2", right},
        {"=1+", "####", right},
        {"=1)", "####", right},
        {"=x", "####", right},
        {"=", "####", right},
        {"=2.5*2", "5", right},
        {"=A9", "0", right},  // an empty place counts 0
    };
    for (const auto &c : cases) {
        const TShown shown = shownFormula(QString::fromLatin1(c.formula));
        EXPECT_EQ(shown.text, QString::fromLatin1(c.shown)) << c.formula;
        EXPECT_EQ(shown.alignment, c.alignment) << c.formula;
    }
}

TEST(SpreadsheetCell, NestingIsBoundedAndCellsReferToOneAnother)
{
    desktopApplication();
    const QString deep = QStringLiteral("=") + QString(10000, QLatin1Char('(')) + QStringLiteral("1") +
                         QString(10000, QLatin1Char(')'));
    EXPECT_EQ(shownFormula(deep).text, QStringLiteral("####"));
    EXPECT_EQ(shownFormula(QStringLiteral("=") + QString(10000, QLatin1Char('-')) + QStringLiteral("1")).text,
              QStringLiteral("####"));
    const QString fine = QStringLiteral("=") + QString(40, QLatin1Char('(')) + QStringLiteral("1") +
                         QString(40, QLatin1Char(')'));
    EXPECT_EQ(shownFormula(fine).text, QStringLiteral("1"));

    QTableWidget table(3, 3);
    auto *a1 = new Cell, *b1 = new Cell, *c1 = new Cell;
    table.setItem(0, 0, a1);
    table.setItem(0, 1, b1);
    table.setItem(0, 2, c1);
    table.setItem(1, 0, new QTableWidgetItem(QStringLiteral("10")));
    a1->setData(Qt::EditRole, QStringLiteral("=b1*2"));
    b1->setData(Qt::EditRole, QStringLiteral("=A2+1"));
    c1->setData(Qt::EditRole, QStringLiteral("=C1+1"));
    EXPECT_EQ(a1->text(), QStringLiteral("22"));
    EXPECT_EQ(c1->text(), QStringLiteral("####")) << "its own old value, none yet";
    // A loop of references ends, on the old value of the first cell.
    b1->setData(Qt::EditRole, QStringLiteral("=A1"));
    a1->setData(Qt::EditRole, QStringLiteral("=B1+1"));
    EXPECT_EQ(a1->text(), QStringLiteral("23"));
    // A clone keeps formula and value.
    std::unique_ptr<QTableWidgetItem> copy(table.item(1, 0)->clone());
    EXPECT_EQ(copy->text(), QStringLiteral("10"));
}

class SpreadsheetView : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        registerContentWindows();
        calc = connect("calc-1", QStringLiteral("Calc"));
        other = connect("calc-2", QStringLiteral("Other"));
    }
    void TearDown() override
    {
        ContentModelTest::TearDown();
        unregisterContentWindows();
    }
    // The Spreadsheet app's item, as the calculator's content list makes it.
    static CCalcTreeModelItem *sheetItem(CCalcTreeModelItem *calculator)
    {
        CCalcTreeModelItem *apps = calculator->group(GroupApps);
        for (int row = 0; row < apps->rowCount(); ++row)
            if (apps->child(row)->appNumber == AppSpreadsheet)
                return apps->child(row);
        CCalcTreeModelItem *item = apps->addContentChild(
            QStringLiteral("&") + QString::fromUtf16(AppEnglishName(AppSpreadsheet)), QString());
        item->appNumber = AppSpreadsheet;
        item->builtInApp = true;
        return item;
    }
    CAppEditWindow *openSheet(CCalcTreeModelItem *calculator)
    {
        CCalcTreeModelItem *item = sheetItem(calculator);
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        model.openItem(calculator, item);
        return qobject_cast<CAppEditWindow *>(item->window.data());
    }
    // The content text of a cell of the calculator's sheet (0-based).
    static QString sheetText(CCalcTreeModelItem *calculator, int row, int column)
    {
        calculator->context->select();
        CApp *app = calculator->context->findApp(sheetItem(calculator)->firmwareName().toStdU16String());
        g_system->StartApp(app, false);
        std::unique_ptr<char16_t, decltype(&std::free)> text(spreadsheet::GetCellDisplayText(row, column), &std::free);
        return text ? QString::fromUtf16(text.get()) : QString();
    }
    static void enter(CCalcTreeModelItem *calculator, const char16_t *text, int row, int column)
    {
        calculator->context->select();
        CApp *app = calculator->context->findApp(sheetItem(calculator)->firmwareName().toStdU16String());
        g_system->StartApp(app, false);
        EXPECT_TRUE(spreadsheet::SetCellText(text, row, column));
    }

    CCalcTreeModelItem *calc = nullptr;
    CCalcTreeModelItem *other = nullptr;
};

TEST_F(SpreadsheetView, LoadsExactlyTheUsedRange)
{
    enter(calc, u"1", 0, 0);
    enter(calc, u"2", 2, 1);
    CAppEditWindow *window = openSheet(calc);
    ASSERT_NE(window, nullptr);
    CSpreadsheetView *view = window->spreadsheetView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->rowCount(), 999);
    EXPECT_EQ(view->columnCount(), 26);
    EXPECT_EQ(view->horizontalHeaderItem(25)->text(), QStringLiteral("Z"));
    int items = 0;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            items += view->item(r, c) != nullptr;
    EXPECT_EQ(items, 6) << "A1, B1, A2, B2, A3, B3";
    EXPECT_EQ(view->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(view->item(2, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(view->currentRow(), 0);
    window->contentItem()->closeWindow();
}

TEST_F(SpreadsheetView, PastedFormulasReachTheSheetAsTheirText)
{
    CAppEditWindow *window = openSheet(calc);
    ASSERT_NE(window, nullptr);
    CSpreadsheetView *view = window->spreadsheetView();
    ASSERT_EQ(view->item(3, 0), nullptr) << "pasted into empty places";
    window->setWindowTitle(QStringLiteral("Calc : Spreadsheet"));
    view->setCurrentCell(3, 0);
    QApplication::clipboard()->setText(QStringLiteral("=1+2*3\t=4/0\t'12\n12\t=(1+2"));
    view->paste();
    EXPECT_EQ(view->item(3, 0)->text(), QStringLiteral("7"));
    // What the calculator's sheet shows: its error text, and a formula it
    // completed with the missing parenthesis.
    EXPECT_EQ(view->item(3, 1)->text(), QStringLiteral("Error: X/0"));
    EXPECT_EQ(view->item(3, 2)->text(), QStringLiteral("12"));
    EXPECT_EQ(view->item(4, 0)->text(), QStringLiteral("12"));
    EXPECT_EQ(view->item(4, 1)->text(), QStringLiteral("3"));
    EXPECT_EQ(view->item(4, 2), nullptr) << "a shorter line fills only its fields";
    EXPECT_TRUE(window->isChanged());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calc : Spreadsheet*"));
    // The sheet got the formula, not what the view shows.
    EXPECT_EQ(sheetText(calc, 3, 0), QStringLiteral("=1+2*3"));
    EXPECT_EQ(sheetText(calc, 4, 0), QStringLiteral("12"));
    EXPECT_EQ(sheetText(calc, 3, 2), QStringLiteral("\"12\"")) << "'12 is a string there too";

    // Copying A4:B5 gives two lines of two fields, the formulas.
    view->setRangeSelected(QTableWidgetSelectionRange(3, 0, 4, 1), true);
    view->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("=1+2*3\t=4/0\n12\t=(1+2"));
    window->markSaved();
    window->contentItem()->closeWindow();
}

TEST_F(SpreadsheetView, PasteNeedsTheSameSizeOrOneCell)
{
    CAppEditWindow *window = openSheet(calc);
    ASSERT_NE(window, nullptr);
    CSpreadsheetView *view = window->spreadsheetView();
    QApplication::clipboard()->setText(QStringLiteral("1\t2\t3\n4\t5\t6"));
    view->clearSelection();
    {
        BoxAnswerer boxes;
        view->paste();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral(
                                   "The information cannot be pasted because the copy and paste areas are not the "
                                   "same size")});
        EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Spreadsheet")});
    }
    view->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString()) << "nothing selected copies nothing";

    QApplication::clipboard()->setText(QStringLiteral("1\t2\t3\n4\t5\t6"));
    view->setRangeSelected(QTableWidgetSelectionRange(5, 5, 6, 6), true);
    {
        BoxAnswerer boxes;
        view->paste();
        EXPECT_EQ(boxes.texts.size(), 1);
    }
    EXPECT_EQ(view->item(5, 5), nullptr);

    // Into the last row and column: what lands beyond them is dropped.
    view->clearSelection();
    view->setCurrentCell(998, 24);
    view->paste();
    EXPECT_EQ(view->item(998, 24)->text(), QStringLiteral("1"));
    EXPECT_EQ(view->item(998, 25)->text(), QStringLiteral("2"));
    EXPECT_EQ(sheetText(calc, 998, 25), QStringLiteral("2"));

    // Delete empties the view's cells and the sheet's.
    view->setCurrentCell(998, 25);
    view->del();
    EXPECT_EQ(view->item(998, 25), nullptr);
    EXPECT_EQ(sheetText(calc, 998, 25), QString());
    EXPECT_EQ(sheetText(calc, 998, 24), QStringLiteral("1"));
    window->markSaved();
    window->contentItem()->closeWindow();
}

TEST_F(SpreadsheetView, AnEditReachesOnlyTheEditorsCalculator)
{
    CAppEditWindow *window = openSheet(calc);
    ASSERT_NE(window, nullptr);
    CSpreadsheetView *view = window->spreadsheetView();
    // Another calculator, with its sheet app, becomes current meanwhile.
    enter(other, u"5", 0, 0);
    view->setCurrentCell(0, 0);
    QApplication::clipboard()->setText(QStringLiteral("42"));
    view->paste();
    EXPECT_EQ(sheetText(calc, 0, 0), QStringLiteral("42"));
    EXPECT_EQ(sheetText(other, 0, 0), QStringLiteral("5"));
    // So does a cell typed into.
    enter(other, u"6", 1, 1);
    view->setItem(1, 1, new QTableWidgetItem(QStringLiteral("7")));
    view->item(1, 1)->setText(QStringLiteral("8"));
    EXPECT_EQ(sheetText(calc, 1, 1), QStringLiteral("8"));
    EXPECT_EQ(sheetText(other, 1, 1), QStringLiteral("6"));
    window->markSaved();
    window->contentItem()->closeWindow();
}

// The tests of the system's time limit: a short one.
class SpreadsheetViewStopped : public SpreadsheetView {
    ShortEvalLimit m_limit;
};

// One paste of four looping formulas stores each cell and shows the sheet's
// values after each store: all of it ends within one time limit. TICK
// counts its calls, then loops: once the first has spent the limit, every
// later evaluation of the paste starts past it and runs no step.
TEST_F(SpreadsheetViewStopped, APasteEvaluatesWithinOneLimit)
{
    calc->context->select();
    auto *program = new CProgram;
    program->Init(u"TICK", true, nullptr, 0);
    ASSERT_TRUE(g_system->AddProgram(program));
    const std::u16string_view source =
        u"EXPORT COUNTED:=0;\nEXPORT TICK()\nBEGIN\n COUNTED:=COUNTED+1;\n WHILE 1 DO END;\n RETURN 0;\nEND;";
    auto *text = static_cast<char16_t *>(std::malloc(2 * (source.size() + 1)));
    std::copy(source.begin(), source.end(), text);
    text[source.size()] = 0;
    ASSERT_TRUE(program->SetText(text, true, false));
    CAppEditWindow *window = openSheet(calc);
    ASSERT_NE(window, nullptr);
    CSpreadsheetView *view = window->spreadsheetView();
    view->setCurrentCell(0, 0);
    view->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
    QApplication::clipboard()->setText(QStringLiteral("=TICK()\t=TICK()\n=TICK()\t=TICK()"));
    view->paste();
    EXPECT_EQ(view->item(0, 0)->text(), QStringLiteral("\u2026")) << "the mark of a value cut short";
    EXPECT_EQ(sheetText(calc, 1, 1), QStringLiteral("=TICK"));
    calc->context->select();
    EXPECT_EQ(QString::fromStdU16String(calc->context->evaluateToText(u"COUNTED")), QStringLiteral("1"));
    window->markSaved();
    window->contentItem()->closeWindow();
}

} // namespace
