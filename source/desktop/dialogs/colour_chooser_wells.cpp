/*
 * Draws a grid of cells and tracks two positions in it: the current cell, which a press or the
 * arrow keys move, and the selected cell, which a release or Space sets and announces through the
 * selected signal. Painting runs from paintEvent through drawCell for frame and focus to
 * drawCellContents, which the colour well overrides to paint from its owner's array. The colour
 * well also holds back the selection when a press becomes a drag, and writes dropped colours
 * straight into that array.
 */
#include "source/desktop/dialogs/colour_chooser_wells.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>
#include <algorithm>

namespace {

constexpr int kFrameInset = 3;
constexpr int kLargestWidth = 640;
constexpr int kLargestHeight = 480;

} // namespace

QWellArray::QWellArray(int rows, int columns, QWidget *parent)
    : QWidget(parent), m_rows(std::max(rows, 0)), m_columns(std::max(columns, 0))
{
    setFocusPolicy(Qt::StrongFocus);
}

QSize QWellArray::sizeHint() const
{
    // One row of ten cells asks for 280 by 24 pixels; larger grids are capped at 640 by 480.
    return QSize(m_columns * CellWidth, m_rows * CellHeight).boundedTo(QSize(kLargestWidth, kLargestHeight));
}

int QWellArray::cellLeft(int column) const
{
    // Right to left, column 0 sits at the right edge: with ten columns its left is 9 * 28 = 252.
    // columnAt does the reverse and must change together with this.
    return (isRightToLeft() ? m_columns - 1 - column : column) * CellWidth;
}

QRect QWellArray::cellRect(int row, int column) const
{
    return QRect(cellLeft(column), cellTop(row), CellWidth, CellHeight);
}

int QWellArray::rowAt(int y) const { return y / CellHeight; }

int QWellArray::columnAt(int x) const
{
    const int column = x / CellWidth;
    return isRightToLeft() ? m_columns - 1 - column : column;
}

QBrush QWellArray::cellFill(int row, int column) const
{
    if (m_brushes.empty() || !inside(row, column))
        return QBrush();
    return m_brushes[static_cast<std::size_t>(row * m_columns + column)];
}

void QWellArray::setCellFill(int row, int column, const QBrush &brush)
{
    // The table is made on the first call, even for a cell outside the grid. Once it exists,
    // drawCellContents fills cells from it instead of drawing the crossed white default.
    if (m_brushes.empty())
        m_brushes.assign(static_cast<std::size_t>(m_rows * m_columns), QBrush());
    if (inside(row, column))
        m_brushes[static_cast<std::size_t>(row * m_columns + column)] = brush;
}

void QWellArray::repaintCell(int row, int column)
{
    if (inside(row, column))
        update(cellRect(row, column));
}

void QWellArray::setCurrentCell(int row, int column)
{
    if (row == m_currentRow && column == m_currentColumn)
        return;
    // One negative coordinate clears both, so "no current cell" has the single form (-1, -1).
    if (row < 0 || column < 0)
        row = column = -1;
    const int oldRow = m_currentRow, oldColumn = m_currentColumn;
    m_currentRow = row;
    m_currentColumn = column;
    // Both cells are repainted after the members change, so the old one loses its focus rectangle
    // and the new one gains it. repaintCell ignores positions outside the grid.
    repaintCell(oldRow, oldColumn);
    repaintCell(row, column);
}

void QWellArray::selectCell(int row, int column)
{
    if (row < 0 || column < 0)
        row = column = -1;
    const int oldRow = m_selectedRow, oldColumn = m_selectedColumn;
    m_selectedRow = row;
    m_selectedColumn = column;
    repaintCell(oldRow, oldColumn);
    repaintCell(row, column);
    // Clearing the selection emits nothing. Selecting the same cell again does emit, as there is
    // no early return here, unlike in setCurrentCell.
    if (row >= 0)
        emit selected(row, column);
    // A well placed directly in a popup menu closes that menu once a choice is made.
    if (isVisible())
        if (auto *menu = qobject_cast<QMenu *>(parentWidget()))
            menu->close();
}

void QWellArray::paintEvent(QPaintEvent *event)
{
    if (m_rows == 0 || m_columns == 0)
        return;
    const QRect area = event->rect();
    int firstColumn = columnAt(area.left()), lastColumn = columnAt(area.right());
    // In a mirrored layout the left edge of the area has the highest column, so the ends are
    // swapped to let the loop count upwards.
    if (isRightToLeft())
        std::swap(firstColumn, lastColumn);
    int firstRow = rowAt(area.top()), lastRow = rowAt(area.bottom());
    // Turns an end outside the grid into the last index, for when the widget is larger than its
    // cells. An area wholly beyond the grid leaves first above last, and nothing is drawn.
    auto limit = [](int value, int count) { return value < 0 || value >= count ? count - 1 : value; };
    lastColumn = limit(lastColumn, m_columns);
    lastRow = limit(lastRow, m_rows);
    firstColumn = std::max(firstColumn, 0);
    firstRow = std::max(firstRow, 0);
    QPainter painter(this);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const QRect rect = cellRect(row, column);
            painter.save();
            // Each cell is drawn with its own corner as the origin; save and restore keep the
            // shift and any pen change from reaching the next cell.
            painter.translate(rect.topLeft());
            drawCell(&painter, row, column, QRect(0, 0, rect.width(), rect.height()));
            painter.restore();
        }
}

void QWellArray::drawCell(QPainter *painter, int row, int column, const QRect &rect)
{
    const QStyle *style = this->style();
    const int frameWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = frameWidth;
    frame.midLineWidth = 1;
    // The inset leaves room for the focus rectangle around the frame: a 28 by 24 cell gets a 22 by
    // 18 frame, and a frame width of 1 leaves 20 by 16 for the contents.
    frame.rect = rect.adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset);
    frame.state = QStyle::State_Enabled | QStyle::State_Sunken;
    style->drawPrimitive(QStyle::PE_Frame, &frame, painter, this);
    if (row == m_currentRow && column == m_currentColumn && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect;
        focus.state |= QStyle::State_KeyboardFocusChange;
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
    drawCellContents(painter, row, column,
                     frame.rect.adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth));
}

void QWellArray::drawCellContents(QPainter *painter, int row, int column, const QRect &rect)
{
    if (!m_brushes.empty()) {
        painter->fillRect(rect, cellFill(row, column));
        return;
    }
    painter->fillRect(rect, Qt::white);
    painter->setPen(Qt::black);
    painter->drawLine(rect.topLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomLeft());
}

void QWellArray::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    setCurrentCell(rowAt(at.y()), columnAt(at.x()));
}

void QWellArray::mouseReleaseEvent(QMouseEvent *)
{
    // The cell pressed is the one selected, even if the button is released over another.
    selectCell(m_currentRow, m_currentColumn);
}

void QWellArray::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        if (m_currentColumn > 0)
            setCurrentCell(m_currentRow, m_currentColumn - 1);
        break;
    case Qt::Key_Right:
        if (m_currentColumn < m_columns - 1)
            setCurrentCell(m_currentRow, m_currentColumn + 1);
        break;
    case Qt::Key_Up:
        if (m_currentRow > 0)
            setCurrentCell(m_currentRow - 1, m_currentColumn);
        break;
    case Qt::Key_Down:
        if (m_currentRow < m_rows - 1)
            setCurrentCell(m_currentRow + 1, m_currentColumn);
        break;
    case Qt::Key_Space:
        selectCell(m_currentRow, m_currentColumn);
        break;
    default:
        // Unused keys go on to the parent, so that a dialog still gets its Enter and Escape.
        event->ignore();
        return;
    }
}

// The focus rectangle depends on hasFocus, so the current cell is repainted whenever focus comes
// or goes.
void QWellArray::focusInEvent(QFocusEvent *) { repaintCell(m_currentRow, m_currentColumn); }

void QWellArray::focusOutEvent(QFocusEvent *) { repaintCell(m_currentRow, m_currentColumn); }

QColorWell::QColorWell(QWidget *parent, int rows, int columns, std::uint32_t *values)
    : QWellArray(rows, columns, parent), m_values(values)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setAcceptDrops(true);
}

std::uint32_t *QColorWell::valueAt(int row, int column) const
{
    if (!m_values || row < 0 || row >= numRows() || column < 0 || column >= numColumns())
        return nullptr;
    // Values run column by column, while the brush table runs row by row. With two rows, cell (1,
    // 3) is value 1 + 3 * 2 = 7; with one row the index is simply the column.
    return m_values + row + column * numRows();
}

void QColorWell::drawCellContents(QPainter *painter, int row, int column, const QRect &rect)
{
    if (const std::uint32_t *value = valueAt(row, column))
        painter->fillRect(rect, QColor::fromRgba(*value));
}

void QColorWell::mousePressEvent(QMouseEvent *event)
{
    // Taken before the base class moves the current cell, so that a drag can put it back on the
    // selected one. The row is kept in x and the column in y.
    m_selectionAtPress = QPoint(selectedRow(), selectedColumn());
    QWellArray::mousePressEvent(event);
    m_pressed = true;
    m_pressPosition = event->position().toPoint();
}

void QColorWell::mouseMoveEvent(QMouseEvent *event)
{
    QWellArray::mouseMoveEvent(event);
    if (!m_pressed)
        return;
    if ((m_pressPosition - event->position().toPoint()).manhattanLength() <= QApplication::startDragDistance())
        return;
    // A press that turns into a drag picks nothing.
    setCurrentCell(m_selectionAtPress.x(), m_selectionAtPress.y());
    // Cleared before the drag starts, so that a later release selects nothing and further moves do
    // not start a second drag.
    m_pressed = false;
    // The colour comes from the press position, since the current cell has just been reset and the
    // pointer may already be over a neighbour.
    const std::uint32_t *value = valueAt(rowAt(m_pressPosition.y()), columnAt(m_pressPosition.x()));
    if (!value)
        return;
    const QColor colour = QColor::fromRgba(*value);
    auto *mime = new QMimeData;
    mime->setColorData(colour);
    QPixmap pixmap(CellWidth, CellHeight);
    pixmap.fill(colour);
    {
        // The painter's scope ends here so that it has finished with the pixmap before the drag
        // takes it.
        QPainter painter(&pixmap);
        painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    }
    auto *drag = new QDrag(this);
    // The drag takes ownership of the mime data, so it is not deleted here.
    drag->setMimeData(mime);
    drag->setPixmap(pixmap);
    drag->exec(Qt::CopyAction);
}

void QColorWell::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    QWellArray::mouseReleaseEvent(event);
    m_pressed = false;
}

namespace {

QColor DroppedColour(const QMimeData *mime)
{
    // Data without a colour gives an invalid QColor, which the drag and drop handlers use as their
    // test for refusal.
    return mime ? qvariant_cast<QColor>(mime->colorData()) : QColor();
}

} // namespace

void QColorWell::dragEnterEvent(QDragEnterEvent *event)
{
    if (DroppedColour(event->mimeData()).isValid())
        event->accept();
    else
        event->ignore();
}

void QColorWell::dragMoveEvent(QDragMoveEvent *event)
{
    if (!DroppedColour(event->mimeData()).isValid()) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    // The current cell follows the pointer to show where the colour would land; the selection
    // stays as it was.
    setCurrentCell(rowAt(at.y()), columnAt(at.x()));
    event->accept();
}

void QColorWell::dragLeaveEvent(QDragLeaveEvent *)
{
    if (hasFocus() && parentWidget())
        parentWidget()->setFocus();
}

void QColorWell::dropEvent(QDropEvent *event)
{
    const QColor colour = DroppedColour(event->mimeData());
    const QPoint at = event->position().toPoint();
    std::uint32_t *value = valueAt(rowAt(at.y()), columnAt(at.x()));
    // Refused before anything is written if there is no colour or no cell under the pointer. An
    // accepted colour is stored fully opaque, whatever alpha it was dragged with.
    if (!colour.isValid() || !value) {
        event->ignore();
        return;
    }
    *value = 0xFF000000u | (colour.rgb() & 0xFFFFFFu);
    // Only the array and the picture change: no selected signal is sent, so the owner gets the new
    // colour by reading its values.
    update();
    event->accept();
}
