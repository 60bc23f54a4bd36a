// The Spreadsheet app's editor window: cells typed into its sheet reach the
// calculator's sheet at once, and answering "No" when the changed window
// closes puts the sheet back as it was when the window opened or saved.
#include "source/desktop/editors/app_editor.h"
#include "source/desktop/editors/content_windows.h"
#include "source/desktop/editors/spreadsheet_view.h"
#include "tests/source/desktop/content_operations_support.h"

#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/firmware_hooks.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

class SheetEditorDiscard : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        registerContentWindows();
        InstallFirmwareHooks();
        calc = connect("calc-1", QStringLiteral("Calc"));
    }
    void TearDown() override
    {
        ContentModelTest::TearDown();
        unregisterContentWindows();
    }
    CAppEditWindow *openSheet()
    {
        if (!item) {
            item = calc->group(GroupApps)->addContentChild(
                QStringLiteral("&") + QString::fromUtf16(AppEnglishName(AppSpreadsheet)), QString());
            item->appNumber = AppSpreadsheet;
            item->builtInApp = true;
        }
        model.openItem(calc, item);
        return qobject_cast<CAppEditWindow *>(item->window.data());
    }
    // Keys as the keyboard sends them, to the widget with the focus inside
    // the view ("\n" is Return).
    static void type(QWidget *view, const QString &keys)
    {
        for (const QChar key : keys) {
            // The open cell editor takes the keys, else the view.
            QWidget *target = view;
            for (QLineEdit *editor : view->findChildren<QLineEdit *>())
                if (editor->isVisible())
                    target = editor;
            if (key == QLatin1Char('\n')) {
                QTest::keyClick(target, Qt::Key_Return);
                QCoreApplication::processEvents();
            } else {
                QTest::keyClicks(target, QString(key));
            }
        }
    }
    QString cell(const char16_t *reference) const
    {
        return QString::fromStdU16String(calc->context->evaluateToText(reference)).remove(u' ');
    }

    CCalcTreeModelItem *calc = nullptr;
    CCalcTreeModelItem *item = nullptr;
};

TEST_F(SheetEditorDiscard, NoOnClosingPutsTheSheetBack)
{
    CAppEditWindow *window = openSheet();
    ASSERT_NE(window, nullptr);
    CSpreadsheetView *sheet = window->spreadsheetView();
    ASSERT_NE(sheet, nullptr);
    window->show();
    sheet->setFocus();
    sheet->setCurrentCell(0, 0);
    type(sheet, QStringLiteral("5\n"));
    ASSERT_EQ(cell(u"Spreadsheet.A1"), QStringLiteral("5"));
    ASSERT_TRUE(window->save());
    const QString emptyB2 = cell(u"Spreadsheet.B2");

    // Edits after the save: A1 changed, B2 filled.
    sheet->setCurrentCell(0, 0);
    type(sheet, QStringLiteral("8\n"));
    sheet->setCurrentCell(1, 1);
    type(sheet, QStringLiteral("=A1*2\n"));
    ASSERT_EQ(cell(u"Spreadsheet.A1"), QStringLiteral("8"));
    ASSERT_EQ(cell(u"Spreadsheet.B2"), QStringLiteral("16"));
    EXPECT_TRUE(window->isChanged());
    {
        BoxAnswerer boxes({QMessageBox::No});
        EXPECT_TRUE(window->close());
    }
    EXPECT_EQ(cell(u"Spreadsheet.A1"), QStringLiteral("5"));
    EXPECT_EQ(cell(u"Spreadsheet.B2"), emptyB2);

    // Opened again, the window shows the sheet as it was saved.
    window = openSheet();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->spreadsheetView(), nullptr);
    EXPECT_EQ(window->spreadsheetView()->item(0, 0) ? window->spreadsheetView()->item(0, 0)->text() : QString(),
              QStringLiteral("5"));
    window->contentItem()->closeWindow();
}

} // namespace
