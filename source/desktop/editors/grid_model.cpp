/*
 * Shows a calculator's real, complex and list variables, a matrix or an app's fields as table
 * cells, and carries edits back to the calculator's firmware context. The context holds the values
 * and the cells are only printed copies, filled from it and read back after an edit. An edit is
 * evaluated, the list or matrix grown if it must be, and the value assigned by the variable's
 * name. Saving writes the variables to files and sends them, for lists only those marked as
 * edited. Filling, editing and structural edits select the calculator's context before they touch
 * its variables.
 */
#include "source/desktop/editors/grid_model.h"

#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_format.h"
#include "Tamsk/system/core/system_object.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/item_operations.h"
#include "source/desktop/content/received_content.h"
#include "source/desktop/editors/grid_view.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/protocol/calc_protocol.h"

#include <QAbstractItemView>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>
#include <cstdlib>
#include <optional>

namespace {

// These numbers go with sendObject and request_object. The branches that use them are chosen by
// the Kind values, which are a separate set.
enum : int { TypeList = 3, TypeMatrix = 4, TypeComplex = 9, TypeReal = 10 };

const QString kGridFont = QStringLiteral("Droid Sans Fallback");
constexpr char16_t kImaginaryGlyph = 0xE003;
constexpr int kIconSize = 16;

std::u16string wide(const QString &text) { return text.toStdU16String(); }
QString narrow(const std::u16string &text) { return QString::fromStdU16String(text); }

// The object's text as the calculator renders it; takes the reference.
QString RenderedText(TVexaObj *obj)
{
    // A null object, an error object or a failed print gives an empty text. The reference is
    // dropped on each path, so a caller can pass a newly made object straight in and must not use
    // it afterwards.
    QString text;
    char16_t *printed = nullptr;
    if (obj && !IsErrorObject(obj) && ObjectToNewTextChecked(obj, nullptr, 0, &printed) == ErrNone && printed)
        text = QString::fromUtf16(printed);
    std::free(printed);
    DropObjectRef(obj);
    return text;
}

// A list element's text as the list's column shows it.
QString ElementText(const TVexaObj *element)
{
    // The element still belongs to its list, so no reference is dropped here, unlike in
    // RenderedText.
    QString text;
    char16_t *printed = nullptr;
    if (ObjectToNewTextChecked(element, nullptr, 0, &printed) == ErrNone && printed)
        text = QString::fromUtf16(printed);
    std::free(printed);
    return text;
}

// Item n of a matrix (row by row) as its cell shows it.
QString MatrixItemText(const TVexaMatrice *m, int n)
{
    // A real matrix packs its items into words that are unpacked and formatted directly. A complex
    // item is wrapped in a new object for the printer, and RenderedText releases that object.
    const auto item = static_cast<std::uint32_t>(n);
    if (!IsComplexMatrix(m)) {
        TBcdReal value{};
        UnpackCompactReal(MatrixWords(m)[item], &value);
        char16_t buffer[FormatRealBufferSize] = {};
        return QString::fromUtf16(FormatRealDefault(&value, buffer));
    }
    TBcdComplex value{};
    GetComplexMatrixItem(m, item, &value);
    return RenderedText(NewComplexObject(&value, 0));
}

// Inside a string literal a double quote is written twice.
QString QuotedLiteral(const QString &text)
{
    // For example, say "hi" becomes "say ""hi""", with the outer quotes added after the inner ones
    // are doubled, so that they are not doubled themselves.
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// In these apps a cell with a colour keeps the entry as it was typed, assigned as a string
// literal, instead of the value it evaluates to. isQuoted also asks for the colour flag, so the
// other cells of the same app are still stored by value.
bool IsQuotedApp(int appNumber)
{
    switch (appNumber) {
    case 0: case 1: case 5: case 6: case 7: case 17: return true;
    default: return false;
    }
}

} // namespace

CCalcGridModel::CCalcGridModel(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content, QAbstractItemView *view)
    : QStandardItemModel(nullptr), m_calculator(calculator), m_content(content), m_view(view)
{
}

int CCalcGridModel::contentKind() const { return m_content ? m_content->kind : 0; }

// The number is the second character of the content's name read as a digit: "M3" gives 3. Missing
// content or a name shorter than two characters gives -1. Callers rely on a digit standing in that
// place.
int CCalcGridModel::matrixNumber() const
{
    const QString name = m_content ? m_content->name() : QString();
    return name.size() >= 2 ? name.at(1).unicode() - u'0' : -1;
}

// The font is asked once and the answer kept for the rest of the run. Without the glyph a plain i
// stands in.
QChar CCalcGridModel::imaginaryGlyph()
{
    static const bool hasGlyph = QFontMetrics(QFont(kGridFont)).inFont(QChar(kImaginaryGlyph));
    return hasGlyph ? QChar(kImaginaryGlyph) : QChar(u'i');
}

void CCalcGridModel::report(const QString &text)
{
    emit statusText(text);
    if (g_mainWindow)
        g_mainWindow->showStatusMessage(text, FirmwareStatusMilliseconds);
}

void CCalcGridModel::moveCurrent(const QModelIndex &next)
{
    // The grid view moves only once the editor of the edit is closed.
    if (auto *grid = qobject_cast<CCalcGridView *>(m_view))
        grid->moveCurrentAfterEdit(next);
    else if (m_view)
        m_view->setCurrentIndex(next);
}

// --- Filling ---

void CCalcGridModel::reload() { refill(true); }

// With clear the table is emptied first, so cells the variable no longer has disappear. Without it
// the cells are written over in place, which is enough when a list or matrix has only grown. An
// app gets just its column and header here: its rows come from addAppRow and appendRow, and have
// to be added again after a reload.
void CCalcGridModel::refill(bool clear)
{
    if (!m_calculator || !m_calculator->context)
        return;
    m_calculator->context->select();
    if (clear) {
        setRowCount(0);
        setColumnCount(0);
    }
    switch (contentKind()) {
    case KindRealGroup: fillReals(); break;
    case KindComplexGroup: fillComplexes(); break;
    case KindListGroup: fillLists(); break;
    case KindMatrix: fillMatrix(); break;
    case KindApp:
        setColumnCount(1);
        setHorizontalHeaderLabels({trSid("Value", 215)});
        break;
    default: break;
    }
    if (m_view)
        m_view->update();
}

// Row r is real variable r. heldText, cellVariableName and save count in the same way, so the
// order of the rows must not change in one of them alone.
void CCalcGridModel::fillReals()
{
    CFirmwareContext *context = m_calculator->context;
    setRowCount(ContextRealVarCount);
    setColumnCount(1);
    QStringList headers;
    for (int r = 0; r < ContextRealVarCount; ++r) {
        const QString name = narrow(CFirmwareContext::realVarName(r));
        headers << name;
        TBcdReal value{};
        context->realVar(r, &value);
        setCell(r, 0, RenderedText(NewRealObject(&value, 0, false)), name);
    }
    setVerticalHeaderLabels(headers);
}

// Row r is Z followed by r, counted from 0, whereas the list columns start with L1.
void CCalcGridModel::fillComplexes()
{
    CFirmwareContext *context = m_calculator->context;
    setRowCount(ContextComplexVarCount);
    setColumnCount(1);
    QStringList headers;
    for (int r = 0; r < ContextComplexVarCount; ++r) {
        const QString name = QStringLiteral("Z%1").arg(r);
        headers << name;
        TBcdComplex value{};
        context->complexVar(r, &value);
        setCell(r, 0, RenderedText(NewComplexObject(&value, 0)), name);
    }
    setVerticalHeaderLabels(headers);
}

// The columns run L1, L2 and so on, with L0 last: the list of a column is (column + 1) %
// ContextListVarCount. With ten lists, column 0 is L1 and column 9 is L0. The other methods that
// turn a column into a list use the same formula and must stay in step with it.
void CCalcGridModel::fillLists()
{
    CFirmwareContext *context = m_calculator->context;
    setColumnCount(ContextListVarCount);
    setRowCount(std::max(rowCount(), 2));
    QStringList headers;
    std::vector<std::vector<std::u16string>> texts(ContextListVarCount);
    std::size_t longest = 0;
    for (int k = 1; k <= ContextListVarCount; ++k) {
        const int n = k % ContextListVarCount;
        headers << QStringLiteral("L%1").arg(n);
        context->listElementTexts(n, texts[static_cast<std::size_t>(k - 1)]);
        longest = std::max(longest, texts[static_cast<std::size_t>(k - 1)].size());
    }
    setHorizontalHeaderLabels(headers);
    // One row more than the longest list needs is left for typing a new element: lists of 3 and 5
    // elements give 6 rows. A shorter list has no items below its end, and editCell takes such an
    // empty position as a request to grow.
    setRowCount(static_cast<int>(longest) + 1);
    for (int c = 0; c < ContextListVarCount; ++c) {
        const auto &list = texts[static_cast<std::size_t>(c)];
        for (std::size_t r = 0; r < list.size(); ++r)
            setCell(static_cast<int>(r), c, narrow(list[r]), cellVariableName(QString(), static_cast<int>(r), c));
    }
}

void CCalcGridModel::fillMatrix()
{
    const QString name = m_content->name();
    const TVexaObj *obj = m_calculator->context->matrixVar(wide(name));
    // A matrix variable that does not exist leaves the table as refill prepared it, without rows
    // after a reload.
    if (!obj)
        return;
    const TVexaMatrice *m = MatrixOf(obj);
    const int rows = static_cast<int>(m->rows), columns = static_cast<int>(m->columns);
    // A free row and a free column wait for entries that enlarge the matrix, so a 2 by 3 matrix
    // fills a 3 by 4 table. growToCell subtracts this one again to get the real size.
    setRowCount(rows + 1);
    setColumnCount(columns + 1);
    const bool vector = IsVectorMatrix(m);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Items are counted row by row: in a matrix of 3 columns, row 1 and column 2 is item 1
            // * 3 + 2 = 5. A vector is addressed by the column alone. heldText has to count the
            // same way.
            setCell(r, c, MatrixItemText(m, vector ? c : r * columns + c), cellVariableName(name, r, c));
        }
}

// Reads one variable from the context, not from the table, so that the cell can show what was
// really stored. No value means that the position lies outside the list or matrix, or that the
// kind has no such variable, as with apps; editCell then falls back on the text it has. The caller
// must have checked the calculator and its context.
std::optional<QString> CCalcGridModel::heldText(int row, int column) const
{
    CFirmwareContext *context = m_calculator->context;
    switch (contentKind()) {
    case KindRealGroup: {
        TBcdReal value{};
        context->realVar(row, &value);
        return RenderedText(NewRealObject(&value, 0, false));
    }
    case KindComplexGroup: {
        TBcdComplex value{};
        context->complexVar(row, &value);
        return RenderedText(NewComplexObject(&value, 0));
    }
    case KindListGroup: {
        const TVexaObj *list = context->listVar((column + 1) % ContextListVarCount);
        if (!list || !IsObjectOfType(list, ObjList) || row >= ListCount(list))
            return std::nullopt;
        return ElementText(ListItems(list)[row]);
    }
    case KindMatrix: {
        const TVexaObj *obj = context->matrixVar(wide(m_content->name()));
        if (!obj)
            return std::nullopt;
        const TVexaMatrice *m = MatrixOf(obj);
        const bool vector = IsVectorMatrix(m);
        if (row >= int(m->rows) || column >= int(m->columns))
            return std::nullopt;
        return MatrixItemText(m, vector ? column : row * int(m->columns) + column);
    }
    default: return std::nullopt;
    }
}

// --- Cells ---

QString CCalcGridModel::assignmentText(const QString &name, const QString &entered, const QString &value, bool quoted)
{
    // An entry 1+1 with the value 2 gives L1(3):=2 when it is not quoted, and a name followed by
    // :="1+1" when it is.
    return name + QStringLiteral(":=") + (quoted ? QuotedLiteral(entered) : value);
}

// The table counts from 0 and the calculator's elements from 1: row 2 of column 0 in a list table
// is L1(3), and row 0, column 1 of matrix M1 is M1(1,2). Only matrices use the name parameter. App
// and result cells follow no formula, so their name is the one stored in the cell, and an empty
// position has an empty name.
QString CCalcGridModel::cellVariableName(const QString &name, int row, int column) const
{
    switch (contentKind()) {
    case KindRealGroup: return narrow(CFirmwareContext::realVarName(row));
    case KindComplexGroup: return QStringLiteral("Z%1").arg(row);
    case KindListGroup: return QStringLiteral("L%1(%2)").arg((column + 1) % ContextListVarCount).arg(row + 1);
    case KindMatrix: return QStringLiteral("%1(%2,%3)").arg(name).arg(row + 1).arg(column + 1);
    case KindApp:
    case KindResult:
        if (const QStandardItem *cell = item(row, column))
            return cell->data(NameRole).toString();
        return QString();
    default: return QString();
    }
}

// setItem takes ownership of the new item, deletes the one it replaces and enlarges the table when
// the position lies outside it. An item pointer taken before a refill must therefore not be used
// after it.
void CCalcGridModel::setCell(int row, int column, const QString &value, const QString &name)
{
    auto *cell = new CCalcGridModelItem(value);
    cell->setData(name, NameRole);
    cell->setToolTip(name);
    cell->setStatusTip(name);
    setItem(row, column, cell);
}

void CCalcGridModel::addAppRow(int row, const QString &value, const QString &header, const QString &name,
                               const QString &app, int number, bool hasColour, bool checked, std::uint32_t colour,
                               bool readOnly)
{
    setCell(row, 0, value, name);
    QStandardItem *cell = item(row, 0);
    cell->setData(hasColour, HasColourRole);
    cell->setData(colour, ColourRole);
    // The app name and number are kept because setChecked finds a definition by them, while
    // colours and assignments go by the variable name in NameRole.
    cell->setData(app, AppNameRole);
    cell->setData(number, NumberRole);
    cell->setData(readOnly, ReadOnlyRole);
    if (hasColour) {
        // Only a row with a colour gets a check box. Its state is set on the item and not through
        // the model's setData, so filling the table sends nothing back to the calculator.
        cell->setCheckable(true);
        cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    auto *head = new QStandardItem(header);
    head->setData(int(Qt::AlignRight), Qt::TextAlignmentRole);
    setVerticalHeaderItem(row, head);
}

void CCalcGridModel::appendRow(const QString &value, const QString &header, const QString &name,
                               const QString &appName, bool readOnly)
{
    // The row number is read before setCell, which adds the row and would move the count on by
    // one.
    const int row = rowCount();
    if (columnCount() < 1)
        setColumnCount(1);
    setCell(row, 0, value, name);
    QStandardItem *cell = item(row, 0);
    // Without a colour the row has no check box, and its entries are stored by value, never as
    // quoted text.
    cell->setData(false, HasColourRole);
    cell->setData(appName, AppNameRole);
    cell->setData(readOnly, ReadOnlyRole);
    auto *head = new QStandardItem(header);
    head->setData(int(Qt::AlignRight), Qt::TextAlignmentRole);
    setVerticalHeaderItem(row, head);
}

// The cell at a valid index of the table, without making one where there
// is none (itemFromIndex would).
QStandardItem *CCalcGridModel::cellAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.parent().isValid())
        return nullptr;
    return item(index.row(), index.column());
}

QVariant CCalcGridModel::data(const QModelIndex &index, int role) const
{
    // Positions without an item, such as the free row and column of a matrix, take the base
    // class's answer and so get neither the grid font nor a background here.
    const QStandardItem *cell = cellAt(index);
    if (!cell)
        return QStandardItemModel::data(index, role);
    switch (role) {
    case Qt::DisplayRole: {
        // The printer writes the imaginary unit as the calculator's private
        // character, which the grid's font may not have.
        QString text = cell->text();
        // Both the plain letter and the private character end up as the one glyph the font can
        // draw. Only the displayed text changes: the edit role still gives the item's own text, so
        // an entry opened for editing keeps the characters the calculator printed.
        text.replace(QLatin1Char('i'), imaginaryGlyph());
        text.replace(QChar(kImaginaryGlyph), imaginaryGlyph());
        return text;
    }
    case Qt::FontRole: return QFont(kGridFont);
    case Qt::BackgroundRole:
        return QBrush(cell->data(ReadOnlyRole).toBool() ? Qt::gray : Qt::white);
    default: break;
    }
    // Only cells with a colour answer these roles themselves: an icon filled with the colour for
    // the view, and the bare number for code that needs the value.
    if (cell->data(HasColourRole).toBool()) {
        const std::uint32_t colour = cell->data(ColourRole).toUInt();
        if (role == Qt::DecorationRole) {
            QPixmap swatch(kIconSize, kIconSize);
            swatch.fill(QColor::fromRgb(colour & 0xFFFFFFu));
            return QIcon(swatch);
        }
        if (role == ColourValueRole)
            return colour;
    }
    return QStandardItemModel::data(index, role);
}

// --- Editing ---

bool CCalcGridModel::isQuoted(const QStandardItem *cell) const
{
    return cell->data(HasColourRole).toBool() && m_content && IsQuotedApp(m_content->appNumber);
}

// An edited text goes to editCell, whose result says whether it was stored. A colour or check mark
// is offered to the calculator first, and the cell follows only when that was accepted. For those
// two roles true means that the role was handled here, not that the value was taken.
bool CCalcGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.model() != this)
        return false;
    QStandardItem *cell = cellAt(index);
    const bool exists = cell != nullptr;
    switch (role) {
    case Qt::EditRole: return editCell(index, value.toString());
    case Qt::DecorationRole:
        if (exists && m_calculator && m_calculator->context) {
            const std::uint32_t colour = value.toUInt();
            if (m_calculator->context->setColor(wide(cell->data(NameRole).toString()), colour)) {
                // Kept as 24 bits, the form in which followSharedColours compares it with the
                // calculator's colour.
                cell->setData(colour & 0xFFFFFFu, ColourRole);
                followSharedColours(cell);
            }
        }
        return true;
    case Qt::CheckStateRole:
        if (exists && m_calculator && m_calculator->context) {
            const bool checked = value.toInt() != 0;
            if (m_calculator->context->setChecked(wide(cell->data(AppNameRole).toString()),
                                                  cell->data(NumberRole).toInt(), checked))
                cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
        return true;
    default: return QStandardItemModel::setData(index, value, role);
    }
}

void CCalcGridModel::followSharedColours(const QStandardItem *changed)
{
    // Some definitions share one colour (a parametric pair, X1 with Y1): the
    // other boxes show what the calculator now holds for theirs.
    CFirmwareContext *context = m_calculator->context;
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column) {
            QStandardItem *cell = item(row, column);
            if (!cell || cell == changed || !cell->data(HasColourRole).toBool())
                continue;
            const QString name = cell->data(NameRole).toString();
            if (name.isEmpty())
                continue;
            // Each cell is compared with its own variable's colour instead of being given the
            // changed one, so unrelated definitions keep theirs. Writing only a colour that
            // differs avoids needless change signals.
            const std::uint32_t held = context->color(wide(name)) & 0xFFFFFFu;
            if (cell->data(ColourRole).toUInt() != held)
                cell->setData(held, ColourRole);
        }
}

// Evaluates twice: first the entry alone, so that an error is refused before anything changes,
// then the assignment of its value. Typing 1+1 into row 2 of column 0 when L1 has two elements
// gives the value 2, grows L1 to three elements and evaluates L1(3):=2. True means that the
// assignment was stored.
bool CCalcGridModel::editCell(const QModelIndex &index, const QString &entered)
{
    if (!m_calculator || !m_calculator->context)
        return false;
    CFirmwareContext *context = m_calculator->context;
    QStandardItem *cell = cellAt(index);
    // The extra row and column hold no cell until something is typed there.
    const bool extra = !cell && index.row() < rowCount() && index.column() < columnCount() &&
                       (contentKind() == KindListGroup || contentKind() == KindMatrix);
    if (!cell && !extra)
        return false;
    // An empty entry cannot clear a cell with a colour. For other cells the evaluator decides what
    // an empty entry means.
    if (cell && cell->data(HasColourRole).toBool() && entered.isEmpty())
        return false;
    const bool quoted = cell && isQuoted(cell);
    context->select();
    TVexaObj *result = context->evaluate(wide(entered), true, quoted);
    if (!result || IsErrorObject(result)) {
        DropObjectRef(result);
        return false;
    }
    const QString valueText = quoted ? entered : RenderedText(result);
    const int row = index.row(), column = index.column();
    // Growing can refill the table and replace its items, so the earlier cell pointer must not be
    // used from here on. The quoting was decided before this step for the same reason, and target
    // is the item that stands there now.
    QStandardItem *target = growToCell(index);
    if (!target) {
        // Nothing to assign to: the list or matrix cannot grow.
        emit dataChanged(this->index(0, 0), this->index(std::max(rowCount() - 1, 0), std::max(columnCount() - 1, 0)));
        return false;
    }
    const QString assignment =
        assignmentText(cellVariableName(m_content->name(), row, column), entered, valueText, quoted);
    // Quoting is off this time, because the assignment text already contains the finished string
    // literal.
    TVexaObj *assigned = context->evaluate(wide(assignment), true, false);
    const bool stored = assigned && !IsErrorObject(assigned);
    DropObjectRef(assigned);
    // Marked even when the assignment failed, since growToCell may already have lengthened the
    // list and that change has to be saved too.
    if (contentKind() == KindListGroup)
        markListEdited((column + 1) % ContextListVarCount);
    if (stored) {
        // The cell shows what its variable now holds, which is what saving
        // writes: a value whose text reads back as another shows that one.
        target->setText(quoted ? valueText : heldText(row, column).value_or(valueText));
        // Storing a definition also ticks its box if it was not ticked, provided the calculator
        // accepts it.
        if (target->data(HasColourRole).toBool() && target->checkState() != Qt::Checked &&
            context->setChecked(wide(target->data(AppNameRole).toString()), target->data(NumberRole).toInt(), true))
            target->setCheckState(Qt::Checked);
        // The row below, the empty extra row of a list or matrix included,
        // takes the next entry.
        if (m_view && row + 1 < rowCount()) {
            moveCurrent(this->index(row + 1, column));
            m_view->setFocus();
        }
    }
    emit dataChanged(this->index(0, 0), this->index(std::max(rowCount() - 1, 0), std::max(columnCount() - 1, 0)));
    emit layoutChanged();
    if (m_view && m_view->viewport())
        m_view->viewport()->update();
    return stored;
}

// Enlarges the list or matrix until it contains the position, and answers the item there. Null
// means that the position still has no cell, which editCell takes as nothing to assign to. Kinds
// of fixed size pass straight through to their existing item.
QStandardItem *CCalcGridModel::growToCell(const QModelIndex &index)
{
    const int row = index.row(), column = index.column();
    CSystem *system = m_calculator && m_calculator->context ? m_calculator->context->System() : nullptr;
    if (!system)
        return nullptr;
    if (contentKind() == KindListGroup) {
        const int n = (column + 1) % ContextListVarCount;
        const TVexaObj *list = m_calculator->context->listVar(n);
        const int count = list ? ListCount(list) : 0;
        if (row >= count) {
            // One attempt: a list that cannot grow is reported, not retried.
            const int code = system->InsertListItems(n, count, row + 1);
            if (code != ErrNone) {
                report(QString::fromUtf16(ErrorMessageText(code)));
                return nullptr;
            }
            // The list only grew: the cells are filled again in place, so
            // that the editor of the cell being committed stays the view's.
            refill(false);
        }
    } else if (contentKind() == KindMatrix) {
        const int n = matrixNumber();
        m_grown = false;
        const int rows = rowCount() - 1, columns = columnCount() - 1;
        // The matrix grows by at most one row and one column at a time. An entry in the free
        // corner of a 2 by 3 matrix, row 2 and column 3, does both and makes it 3 by 4. Past the
        // limit, or after a refusal, the free position keeps no item, while existing cells can
        // still be edited.
        if (rows <= GrowLimit && columns <= GrowLimit) {
            if (row >= rows && system->InsertMatrixRowsCols(n, rows, rows + 1, 0, 0) == ErrNone)
                m_grown = true;
            if (column >= columns && system->InsertMatrixRowsCols(n, 0, 0, columns, columns + 1) == ErrNone)
                m_grown = true;
            if (m_grown)
                refill(false);
        }
    }
    if (m_view && m_view->model() == this)
        m_view->setCurrentIndex(this->index(row, column));
    return item(row, column);
}

// --- Structural edits ---

void CCalcGridModel::structuralEdit(const QModelIndex &index, bool insert, bool row)
{
    // The two flags choose between inserting and deleting, and between rows and columns. Lists
    // know only the row edits; a column edit on them changes no list, though the table is still
    // loaded again.
    if (!index.isValid() || !m_calculator || !m_calculator->context)
        return;
    CFirmwareContext *context = m_calculator->context;
    context->select();
    CSystem *system = context->System();
    if (contentKind() == KindListGroup && row) {
        const int n = (index.column() + 1) % ContextListVarCount;
        markListEdited(n);
        const TVexaObj *list = context->listVar(n);
        const int count = list ? ListCount(list) : 0;
        // A position equal to the count is allowed. In a list of 3, inserting at row 3 appends an
        // element, while deleting there gives the empty range 3 to 3, because the end is cut to
        // the count.
        if (count >= index.row()) {
            if (insert)
                system->InsertListItems(n, index.row(), index.row() + 1);
            else
                system->DeleteListItems(n, index.row(), std::min(index.row() + 1, count));
        }
    } else if (contentKind() == KindMatrix) {
        // The matrix library checks the bounds: a range past the end
        // removes nothing, and a refused edit leaves the matrix as it was.
        const int n = matrixNumber(), r = index.row(), c = index.column();
        if (row && insert)
            system->InsertMatrixRowsCols(n, r, r + 1, 0, 0);
        else if (row)
            system->DeleteMatrixRowsCols(n, r, r + 1, -1, 0);
        else if (insert)
            system->InsertMatrixRowsCols(n, 0, 0, c, c + 1);
        else
            system->DeleteMatrixRowsCols(n, -1, 0, c, c + 1);
    }
    // A full reload is needed because a deletion leaves rows or columns that have to disappear.
    // The index from before it is out of date, so the same row and column are looked up afresh for
    // the view.
    reload();
    if (m_view && index.isValid() && m_view->model() == this)
        m_view->setCurrentIndex(this->index(index.row(), index.column()));
}

void CCalcGridModel::insertRow(const QModelIndex &index) { structuralEdit(index, true, true); }
void CCalcGridModel::deleteRow(const QModelIndex &index) { structuralEdit(index, false, true); }
void CCalcGridModel::insertColumn(const QModelIndex &index) { structuralEdit(index, true, false); }
void CCalcGridModel::deleteColumn(const QModelIndex &index) { structuralEdit(index, false, false); }

// --- Saving and asking again ---

bool CCalcGridModel::save()
{
    // Without a calculator or context there is nothing to write, and that counts as success.
    if (!m_calculator || !m_calculator->context)
        return true;
    TCurrentCalculator current(m_calculator);
    auto *tree = dynamic_cast<CCalcTreeModel *>(m_calculator->model());
    // Takes over the object's reference and drops it whether or not anything was sent. Without a
    // tree model nothing goes to the calculator, but the files are still written by the calls
    // outside this helper.
    const auto sendFlat = [&](TVexaObj *obj, int type, const QString &name) {
        std::uint32_t size = 0;
        std::uint8_t *buffer = nullptr;
        if (tree && obj && FlattenObjectToNew(obj, &size, &buffer) && buffer)
            tree->sendObject(m_calculator->deviceId, type, wide(name), buffer, size, false, QString());
        std::free(buffer);
        DropObjectRef(obj);
    };
    CFirmwareContext *context = m_calculator->context;
    switch (contentKind()) {
    case KindRealGroup:
        // Edits to reals are not tracked one by one, so all of them are written and sent at each
        // save. The complex variables are treated the same way.
        context->System()->SaveRealVars();
        for (int r = 0; r < ContextRealVarCount; ++r) {
            TBcdReal value{};
            context->realVar(r, &value);
            sendFlat(NewRealObject(&value, 0, false), TypeReal, narrow(CFirmwareContext::realVarName(r)));
        }
        break;
    case KindComplexGroup:
        context->System()->SaveComplexVars();
        for (int r = 0; r < ContextComplexVarCount; ++r) {
            TBcdComplex value{};
            context->complexVar(r, &value);
            sendFlat(NewComplexObject(&value, 0), TypeComplex, QStringLiteral("Z%1").arg(r));
        }
        break;
    // The files are written here too: the local calculator is no row of
    // its model, and a matrix is copied from its file to where it came from.
    case KindListGroup:
        // Only what was edited goes: a list sent again comes back from the
        // calculator's store in other bytes. A list that cannot be written
        // is neither written nor sent, and stays edited.
        m_unwrittenLists = 0;
        for (int n = 0; n < ContextListVarCount; ++n) {
            // Bit n stands for list n, not for its column, so L3 is tested with 8 and L0 with 1.
            if (!(m_editedLists & (1u << n)) || !listIsKept(n))
                continue;
            TVexaObj **slot = context->System()->ListVarSlot(n);
            // Held as the calculator holds it once it has read it, so that
            // the file here is the calculator's bytes.
            if (TVexaObj *sent = slot ? ListAsSent(*slot) : nullptr) {
                ReplaceHeld(*slot, sent);
            } else if (slot && IsObjectOfType(*slot, ObjList)) {
                // A list that has no sendable form is noted and passed over, so the remaining
                // edited lists are still saved.
                m_unwrittenLists |= 1u << n;
                continue;
            }
            context->System()->SaveListVar(n);
            std::uint32_t size = 0;
            std::uint8_t *buffer = nullptr;
            if (tree && slot && FlattenObjectToNew(*slot, &size, &buffer) && buffer)
                tree->sendObject(m_calculator->deviceId, TypeList, wide(QStringLiteral("L%1").arg(n)), buffer, size,
                                 false, QString());
            std::free(buffer);
        }
        // Lists that were dealt with lose their mark, and the unwritable ones keep it, so the next
        // save tries them again. The false result lets the caller report them through
        // unwrittenText.
        m_editedLists = m_unwrittenLists;
        if (m_unwrittenLists)
            return false;
        break;
    case KindMatrix:
        context->System()->SaveMatrixVar(matrixNumber());
        if (tree)
            tree->sendMatrix(m_calculator, matrixNumber());
        // Its label in the tree shows the size saved.
        if (m_content)
            m_content->refreshLabel();
        break;
    default: break;
    }
    return true;
}

// A list the calculator keeps a file of, or one that holds something now.
// An empty list that has no file is what every list is before it is first
// given a value: it is neither written nor sent, or the calculator would
// gain a file for it.
bool CCalcGridModel::listIsKept(int n) const
{
    CSystem *system = m_calculator->context->System();
    if (system->listState[n] == VarDefault)
        return false;
    TVexaObj **slot = system->ListVarSlot(n);
    if (!slot || !*slot)
        return false;
    // Checks what the list holds before looking for a file: a list with elements, or a variable
    // holding some other object, needs no file to count as kept.
    if (!IsObjectOfType(*slot, ObjList) || ListCount(*slot) > 0)
        return true;
    // The name is built from a single digit, which suits list numbers 0 to 9. A list emptied by
    // the user still has its file and is kept, so the emptying is saved as well.
    const char16_t name[] = {u'L', char16_t(u'0' + n), 0};
    if (CalcFileSize(FileKindList, name) > 0)
        return true;
    // Putting the state back to default makes the next call stop at its first test, without
    // looking for the file again.
    system->listState[n] = VarDefault;
    return false;
}

// The marks add up as bits: editing L1 and L3 gives 2 + 8 = 10. They last until save or
// requestFromCalculator resets them.
void CCalcGridModel::markListEdited(int n) { m_editedLists |= 1u << n; }

// Describes the outcome of the last save of lists, named in column order with L0 at the end. An
// empty text means that none was left unwritten.
QString CCalcGridModel::unwrittenText() const
{
    QStringList names;
    for (int k = 1; k <= ContextListVarCount; ++k)
        if (m_unwrittenLists & (1u << (k % ContextListVarCount)))
            names << QStringLiteral("L%1").arg(k % ContextListVarCount);
    if (names.isEmpty())
        return QString();
    return QStringLiteral("%1 holds what a list file cannot keep.").arg(names.join(QStringLiteral(", ")));
}

void CCalcGridModel::requestFromCalculator()
{
    // The calculator's own values are about to be asked for, so local edits no longer count as
    // something to save. The marks go even when there is no link to ask through.
    m_editedLists = 0;
    if (!m_calculator || !m_link)
        return;
    m_calculator->selectContext();
    const std::string &id = m_calculator->deviceId;
    // Only the requests are made here, one for each variable of the kind. The table is not
    // refilled, so it shows new values only after a later reload.
    switch (contentKind()) {
    case KindRealGroup:
        for (int r = 0; r < ContextRealVarCount; ++r)
            m_link->request_object(id, TypeReal, CFirmwareContext::realVarName(r));
        break;
    case KindComplexGroup:
        for (int r = 0; r < ContextComplexVarCount; ++r)
            m_link->request_object(id, TypeComplex, wide(QStringLiteral("Z%1").arg(r)));
        break;
    case KindListGroup:
        for (int n = 0; n < ContextListVarCount; ++n)
            m_link->request_object(id, TypeList, wide(QStringLiteral("L%1").arg(n)));
        break;
    case KindMatrix: m_link->request_object(id, TypeMatrix, wide(m_content->name())); break;
    default: break;
    }
}
