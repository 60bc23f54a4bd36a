#include "source/desktop/editors/spreadsheet_view.h"

#include "source/desktop/editors/spreadsheet_cell.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"

#include "Tamsk/apps/spreadsheet/sheet_desktop_access.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>

#include <cstdlib>
#include <memory>

namespace {

// More boxes than one store can open; a bound, not an expectation.
constexpr int kMaxMessageBoxes = 8;

// How long a refused entry's report stays in the status line.
constexpr int kRefusalMessageMs = 10000;

// The sheet reports a refused entry in a message box on the calculator's
// screen, where nobody would close it: the boxes are closed and their
// texts returned.
QString takeSheetMessages()
{
    QStringList texts;
    for (int i = 0; i < kMaxMessageBoxes && g_desktop; ++i) {
        auto *box = dynamic_cast<CMessageBox *>(g_desktop->Focus());
        if (!box)
            break;
        if (box->Text())
            texts << QString::fromUtf16(box->Text());
        MessageBoxOk();
    }
    return texts.join(QLatin1Char(' '));
}

// The sheet's name of a cell: its column letter and row number (A1).
QString cellName(int row, int column) { return QString(QChar(u'A' + column)) + QString::number(row + 1); }

// The value the sheet shows for a cell, as its grid prints it.
QString sheetCellValue(int row, int column, bool *number)
{
    std::unique_ptr<char16_t, decltype(&std::free)> text(spreadsheet::GetCellValueText(row, column, number),
                                                        &std::free);
    return text ? QString::fromUtf16(text.get()) : QString();
}

QString sheetCellText(int row, int column)
{
    std::unique_ptr<char16_t, decltype(&std::free)> text(spreadsheet::GetCellDisplayText(row, column), &std::free);
    return text ? QString::fromUtf16(text.get()) : QString();
}

// The calculator writes numbers with its own minus sign and exponent mark;
// the user types, and a Cell reads, "-" and "E".
constexpr char16_t kSheetMinus = u'\u2212';
constexpr char16_t kSheetExponent = u'\u1D07';

// The formula of a Cell for what the sheet holds: a string literal
// ("a""b") becomes "'" + its text, as the user types a string; anything
// else is written as typed, its string literals left as they are.
QString cellFormulaOf(const QString &held)
{
    if (held.size() < 2 || !held.startsWith(QLatin1Char('"')) || !held.endsWith(QLatin1Char('"'))) {
        QString typed = held;
        bool quoted = false;
        for (QChar &c : typed) {
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (!quoted && c == QChar(kSheetMinus))
                c = QLatin1Char('-');
            else if (!quoted && c == QChar(kSheetExponent))
                c = QLatin1Char('E');
        }
        return typed;
    }
    QString text = held.mid(1, held.size() - 2);
    text.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return QLatin1Char('\'') + text;
}

QTableWidgetSelectionRange firstRange(const QTableWidget &table)
{
    const QList<QTableWidgetSelectionRange> ranges = table.selectedRanges();
    return ranges.isEmpty() ? QTableWidgetSelectionRange() : ranges.first();
}

} // namespace

CSpreadsheetView::CSpreadsheetView(std::function<bool()> makeCurrent)
    : QTableWidget(nullptr), m_makeCurrent(std::move(makeCurrent))
{
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // A place typed into that held nothing becomes a Cell, as loaded places
    // are.
    setItemPrototype(new Cell);
    loadFromSheet();
    m_copyAction = new QAction(QIcon(QStringLiteral(":/images/copy.png")), trSid("Copy", 86), this);
    m_copyAction->setShortcut(QKeySequence::Copy);
    m_pasteAction = new QAction(QIcon(QStringLiteral(":/images/paste.png")), trSid("Paste", 854), this);
    m_pasteAction->setShortcut(QKeySequence::Paste);
    // Only while the sheet has the focus: the main window's Copy and Paste
    // keep their keys elsewhere.
    m_copyAction->setShortcutContext(Qt::WidgetShortcut);
    m_pasteAction->setShortcutContext(Qt::WidgetShortcut);
    connect(m_copyAction, &QAction::triggered, this, &CSpreadsheetView::copy);
    connect(m_pasteAction, &QAction::triggered, this, &CSpreadsheetView::paste);
    addAction(m_copyAction);
    addAction(m_pasteAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(this, &QTableWidget::itemChanged, this, &CSpreadsheetView::itemChanged);
}

namespace {

// The sheet's own clipboard keys and their slots.
struct TSheetKey {
    QKeySequence::StandardKey key;
    void (CSpreadsheetView::*slot)();
};

constexpr TSheetKey kSheetKeys[] = {
    {QKeySequence::Cut, &CSpreadsheetView::cut},
    {QKeySequence::Copy, &CSpreadsheetView::copy},
    {QKeySequence::Paste, &CSpreadsheetView::paste},
};

const TSheetKey *sheetKeyOf(const QKeyEvent *event)
{
    for (const TSheetKey &each : kSheetKeys)
        if (event->matches(each.key))
            return &each;
    return nullptr;
}

} // namespace

bool CSpreadsheetView::event(QEvent *event)
{
    // Overridden here, the key reaches keyPressEvent instead of a shortcut
    // that the main window claims as well.
    if (event->type() == QEvent::ShortcutOverride && state() != EditingState &&
        sheetKeyOf(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QTableWidget::event(event);
}

void CSpreadsheetView::keyPressEvent(QKeyEvent *event)
{
    if (const TSheetKey *key = sheetKeyOf(event); key && state() != EditingState) {
        (this->*key->slot)();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

bool CSpreadsheetView::makeCurrent() const { return !m_makeCurrent || m_makeCurrent(); }

void CSpreadsheetView::loadFromSheet()
{
    const spreadsheet::CSheetAction action;
    const QSignalBlocker quiet(this);
    setRowCount(0);
    setColumnCount(0);
    setShowGrid(true);
    setRowCount(RowCount);
    setColumnCount(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c)
        setHorizontalHeaderItem(c, new QTableWidgetItem(QString(QChar(u'A' + c))));
    if (makeCurrent()) {
        const int rows = std::min(spreadsheet::GetUsedRowCount(), RowCount);
        const int columns = std::min(spreadsheet::GetUsedColumnCount(), ColumnCount);
        // Cells, as typed ones are: each shows its value, a formula's edit
        // text is the formula.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                auto *cell = new Cell;
                cell->setData(Qt::EditRole, cellFormulaOf(sheetCellText(r, c)));
                setItem(r, c, cell);
            }
    }
    showNewValues();
    setCurrentCell(0, 0);
}

QString CSpreadsheetView::sheetText(const QTableWidgetItem *item)
{
    const auto *cell = dynamic_cast<const Cell *>(item);
    if (!cell)
        return item->text();
    // "'" + text is a string here; the sheet takes a string literal, in
    // which a double quote is written twice.
    const QString formula = cell->formula();
    if (!formula.startsWith(QLatin1Char('\'')))
        return formula;
    QString text = formula.mid(1);
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool CSpreadsheetView::storeInSheet(const QString &text, int row, int column)
{
    bool stored = false;
    QString said;
    if (makeCurrent()) {
        stored = spreadsheet::SetCellText(reinterpret_cast<const char16_t *>(text.utf16()), row, column);
        said = takeSheetMessages();
    }
    if (g_mainWindow && (!stored || !said.isEmpty())) {
        const QString report = stored ? said
                               : said.isEmpty()
                                   ? QStringLiteral("%1 was not stored.").arg(cellName(row, column))
                                   : QStringLiteral("%1 was not stored: %2").arg(cellName(row, column), said);
        g_mainWindow->showStatusMessage(report, stored ? FirmwareStatusMilliseconds : kRefusalMessageMs);
    }
    if (stored)
        showNewValues();
    return stored;
}

void CSpreadsheetView::showNewValues()
{
    const spreadsheet::CSheetAction action;
    if (!makeCurrent() || !spreadsheet::HasCurrentSheet()) {
        // No sheet to ask: each cell computes its value again itself.
        for (int r = 0; r < RowCount; ++r)
            for (int c = 0; c < ColumnCount; ++c)
                if (auto *cell = dynamic_cast<Cell *>(item(r, c)))
                    cell->forgetValue();
        viewport()->update();
        return;
    }
    // Only places the sheet uses can show a value; any other cell shows
    // none.
    const int rows = std::min(spreadsheet::GetUsedRowCount(), RowCount);
    const int columns = std::min(spreadsheet::GetUsedColumnCount(), ColumnCount);
    for (int r = 0; r < RowCount; ++r)
        for (int c = 0; c < ColumnCount; ++c) {
            auto *cell = dynamic_cast<Cell *>(item(r, c));
            if (!cell)
                continue;
            bool number = false;
            const QString shown = r < rows && c < columns ? sheetCellValue(r, c, &number) : QString();
            cell->showSheetValue(shown, number);
        }
    viewport()->update();
}

void CSpreadsheetView::showSheetContent(QTableWidgetItem *item)
{
    if (!makeCurrent())
        return;
    const QString held = cellFormulaOf(sheetCellText(item->row(), item->column()));
    if (item->data(Qt::EditRole).toString() == held)
        return;
    // Not a change of the user's: the sheet is not told again.
    const QSignalBlocker quiet(this);
    item->setData(Qt::EditRole, held);
}

void CSpreadsheetView::itemChanged(QTableWidgetItem *item)
{
    if (!item)
        return;
    // The entry and the values shown after it, within one limit.
    const spreadsheet::CSheetAction action;
    if (storeInSheet(sheetText(item), item->row(), item->column()))
        return;
    m_refused = true;
    showSheetContent(item);
    showNewValues();
}

bool CSpreadsheetView::entryMovesDown() const { return !makeCurrent() || spreadsheet::EntryMovesDown(); }

void CSpreadsheetView::commitData(QWidget *editor)
{
    m_refused = false;
    QTableWidget::commitData(editor);
    // A refused entry keeps the cursor in its cell, as on the calculator.
    m_moveOnClose = !m_refused;
}

void CSpreadsheetView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter (and Return) close the editor with this hint; a click elsewhere
    // or Tab moves by itself.
    const bool move = m_moveOnClose && hint == QAbstractItemDelegate::SubmitModelCache;
    m_moveOnClose = false;
    QTableWidget::closeEditor(editor, hint);
    if (!move)
        return;
    const bool down = entryMovesDown();
    const int row = currentRow() + (down ? 1 : 0), column = currentColumn() + (down ? 0 : 1);
    if (row < RowCount && column < ColumnCount)
        setCurrentCell(row, column);
}

QString CSpreadsheetView::cellFormulaText(int row, int column) const
{
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->data(Qt::EditRole).toString() : QString();
}

void CSpreadsheetView::setCellFormulaText(int row, int column, const QString &text)
{
    QTableWidgetItem *cell = item(row, column);
    if (!cell) {
        cell = new Cell;
        // Placed empty without a report; the text below is the one change.
        const QSignalBlocker quiet(this);
        setItem(row, column, cell);
    }
    cell->setData(Qt::EditRole, text);
}

void CSpreadsheetView::copy()
{
    const QTableWidgetSelectionRange range = firstRange(*this);
    QStringList lines;
    for (int i = 0; i < range.rowCount(); ++i) {
        QStringList fields;
        for (int j = 0; j < range.columnCount(); ++j)
            fields << cellFormulaText(range.topRow() + i, range.leftColumn() + j);
        lines << fields.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void CSpreadsheetView::cut()
{
    copy();
    del();
}

void CSpreadsheetView::del()
{
    const spreadsheet::CSheetAction action;
    const QList<QTableWidgetItem *> items = selectedItems();
    for (QTableWidgetItem *cell : items) {
        const int row = cell->row(), column = cell->column();
        delete cell;
        // The sheet forgets the cell too.
        storeInSheet(QString(), row, column);
    }
}

void CSpreadsheetView::paste()
{
    const QTableWidgetSelectionRange range = firstRange(*this);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    const int rows = int(lines.size());
    const int columns = int(lines.first().count(QLatin1Char('\t'))) + 1;
    const bool single = range.rowCount() == 1 && range.columnCount() == 1;
    if (!single && (range.rowCount() != rows || range.columnCount() != columns)) {
        QMessageBox::information(
            this, trSid("Spreadsheet", 1444),
            trSid("The information cannot be pasted because the copy and paste areas are not the same size", 2012),
            QMessageBox::Ok);
        return;
    }
    // Every cell pasted, and the values shown after each, within one limit.
    const spreadsheet::CSheetAction action;
    for (int i = 0; i < rows; ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        const int row = range.topRow() + i;
        // A shorter line fills only the fields it has.
        for (int j = 0; j < columns && j < fields.size(); ++j) {
            const int column = range.leftColumn() + j;
            if (row < RowCount && column < ColumnCount)
                setCellFormulaText(row, column, fields.at(j));
        }
    }
}

void CSpreadsheetView::selectCurrentRow() { selectRow(currentRow()); }

void CSpreadsheetView::selectCurrentColumn() { selectColumn(currentColumn()); }
