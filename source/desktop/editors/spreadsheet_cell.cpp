/*
 * Computes what a cell shows and what other cells get when they refer to it. data() prefers the
 * text told by the sheet and otherwise asks evaluatedValue(), which computes again only when the
 * cell is marked dirty. A formula goes through TFormulaReader, whose references call back into
 * evaluatedValue() of other cells, so one request can run through many cells on the same stack. An
 * invalid QVariant stands for a failure throughout and becomes text just for display.
 */
#include "source/desktop/editors/spreadsheet_cell.h"

#include <QRegularExpression>
#include <QTableWidget>

namespace {

const QString kInvalidText = QStringLiteral("####");

bool isDouble(const QVariant &value) { return value.typeId() == QMetaType::Double; }

// Recursive descent over one formula, bounded by the levels it may nest;
// the levels are shared with the cells it refers to.
class TFormulaReader {
public:
    // The text and the depth are held by reference and must outlive the reader.
    TFormulaReader(const QString &text, const QTableWidget *table, int &depth)
        : m_text(text), m_table(table), m_depth(depth)
    {
    }

    // The whole text as one expression; invalid unless it ends there.
    QVariant read()
    {
        // Leftover characters make the whole invalid: (1)2 stops after the bracket, at 3 of 4
        // characters.
        QVariant value = expression();
        return m_at == m_text.size() ? value : QVariant();
    }

private:
    // Past the end this gives a null QChar, which equals no operator, so callers need no bounds
    // check of their own.
    QChar peek() const { return m_at < m_text.size() ? m_text.at(m_at) : QChar(); }

    // Works from left to right, so 8-3-2 is 5-2 = 3. A lone term is passed on unchanged, which
    // lets =A1 yield text; with an operator both sides must be doubles, and once invalid the
    // result stays so.
    QVariant expression()
    {
        QVariant result = term();
        while (peek() == QLatin1Char('+') || peek() == QLatin1Char('-')) {
            const QChar op = m_text.at(m_at++);
            const QVariant right = term();
            if (!isDouble(result) || !isDouble(right))
                result = QVariant();
            else if (op == QLatin1Char('+'))
                result = result.toDouble() + right.toDouble();
            else
                result = result.toDouble() - right.toDouble();
        }
        return result;
    }

    // Binds tighter than expression(): in 2+3*4 it returns 12 before the sum is made. Division by
    // zero gives invalid, not infinity.
    QVariant term()
    {
        QVariant result = factor();
        while (peek() == QLatin1Char('*') || peek() == QLatin1Char('/')) {
            const QChar op = m_text.at(m_at++);
            const QVariant right = factor();
            if (!isDouble(result) || !isDouble(right))
                result = QVariant();
            else if (op == QLatin1Char('*'))
                result = result.toDouble() * right.toDouble();
            else if (right.toDouble() == 0.0)
                result = QVariant();
            else
                result = result.toDouble() / right.toDouble();
        }
        return result;
    }

    QVariant factor()
    {
        // Every level is counted; past the bound the rest is not read and
        // the formula cannot end where it should.
        if (m_depth >= Cell::MaxNesting) {
            // One beyond the end cannot equal the size that read() compares with, and peek() and
            // token() find nothing there.
            m_at = m_text.size() + 1;
            return QVariant();
        }
        ++m_depth;
        QVariant result = factorBody();
        --m_depth;
        return result;
    }

    QVariant factorBody()
    {
        if (peek() == QLatin1Char('-')) {
            ++m_at;
            // Goes through factor(), not factorBody(), so that each sign in ---1 counts as a
            // level.
            const QVariant value = factor();
            return isDouble(value) ? QVariant(-value.toDouble()) : QVariant();
        }
        if (peek() == QLatin1Char('(')) {
            ++m_at;
            QVariant value = expression();
            if (peek() != QLatin1Char(')'))
                return QVariant();
            ++m_at;
            return value;
        }
        return token();
    }

    QVariant token()
    {
        const int start = m_at;
        while (m_at < m_text.size() && (m_text.at(m_at).isLetterOrNumber() || m_text.at(m_at) == QLatin1Char('.')))
            ++m_at;
        const QString token = m_text.mid(start, m_at - start);
        static const QRegularExpression reference(QStringLiteral("^[A-Za-z][1-9][0-9]{0,2}$"));
        if (reference.match(token).hasMatch()) {
            // C12 gives column 2 and row 11, both counted from zero.
            const int column = token.at(0).toUpper().unicode() - 'A';
            const int row = token.mid(1).toInt() - 1;
            const QTableWidgetItem *item = m_table ? m_table->item(row, column) : nullptr;
            if (!item)
                return 0.0;
            return Cell::valueOf(item);
        }
        bool ok = false;
        const double number = token.toDouble(&ok);
        return ok ? QVariant(number) : QVariant();
    }

    const QString &m_text;
    const QTableWidget *m_table;
    int &m_depth;
    int m_at = 0;
};

// The levels of the evaluation under way, shared by the cells it reaches.
thread_local int t_depth = 0;

} // namespace

Cell::Cell() = default;

QTableWidgetItem *Cell::clone() const
{
    auto *copy = new Cell;
    *copy = *this;
    return copy;
}

QString Cell::formula() const { return QTableWidgetItem::data(Qt::EditRole).toString(); }

void Cell::setData(int role, const QVariant &value)
{
    // Forgotten first: storing the new formula may tell the sheet's value
    // before this returns.
    if (role == Qt::EditRole)
        m_fromSheet = false;
    QTableWidgetItem::setData(role, value);
    if (role == Qt::EditRole)
        m_dirty = true;
}

// Bypasses setData(), so no itemChanged is raised and the caller has to repaint the view.
void Cell::showSheetValue(const QString &text, bool number)
{
    m_fromSheet = true;
    m_sheetText = text;
    m_sheetNumber = number;
}

QVariant Cell::data(int role) const
{
    if (m_fromSheet && role == Qt::DisplayRole)
        return m_sheetText;
    if (m_fromSheet && role == Qt::TextAlignmentRole)
        return int((m_sheetNumber ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // The base class keeps one value for display and edit text, so without this branch the formula
    // itself would be shown.
    if (role == Qt::DisplayRole) {
        const QVariant value = evaluatedValue();
        return value.isValid() ? value.toString() : kInvalidText;
    }
    if (role == Qt::TextAlignmentRole) {
        const bool text = evaluatedValue().typeId() == QMetaType::QString;
        return int((text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
    return QTableWidgetItem::data(role);
}

// Gives the computed value even where the sheet's text is shown. The item must not be null;
// token() checks that beforehand.
QVariant Cell::valueOf(const QTableWidgetItem *item)
{
    if (const auto *cell = dynamic_cast<const Cell *>(item))
        return cell->evaluatedValue();
    const QString text = item->text();
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? QVariant(number) : QVariant(text);
}

QVariant Cell::evaluatedValue() const
{
    if (!m_dirty)
        return m_cachedValue;
    // Cleared first: a formula that refers to its own cell sees the old value.
    m_dirty = false;
    // Longer circles end too: with A1 referring to B1 and B1 to A1, the second visit to A1 finds
    // the flag cleared and returns the cached value.
    const QString text = formula();
    if (text.startsWith(QLatin1Char('\''))) {
        m_cachedValue = text.mid(1);
    } else if (text.startsWith(QLatin1Char('='))) {
        QString expression = text.mid(1);
        // The reader knows no spaces, so they have to go before it starts.
        expression.remove(QLatin1Char(' '));
        // Passing t_depth on lets a chain of references add up: with nothing cached, 64 formula
        // cells each referring to the next can be computed, while a 65th meets the bound.
        TFormulaReader reader(expression, tableWidget(), t_depth);
        m_cachedValue = reader.read();
    } else {
        // Empty text is not a number, so it stays an empty string.
        bool ok = false;
        const double number = text.toDouble(&ok);
        m_cachedValue = ok ? QVariant(number) : QVariant(text);
    }
    return m_cachedValue;
}
