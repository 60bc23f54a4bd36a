// QWellArray: a fixed grid of cells picked with the mouse or the keyboard;
// QColorWell: a well array whose cells show colours, which can be dragged
// out of a cell and dropped onto one.
#pragma once

#include <QBrush>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <vector>

class QPainter;

class QWellArray : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int selectedColumn READ selectedColumn)
    Q_PROPERTY(int selectedRow READ selectedRow)
public:
    static constexpr int CellWidth = 28;
    static constexpr int CellHeight = 24;

    QWellArray(int rows, int columns, QWidget *parent);

    int selectedColumn() const { return m_selectedColumn; }
    int selectedRow() const { return m_selectedRow; }
    int currentRow() const { return m_currentRow; }
    int currentColumn() const { return m_currentColumn; }
    int numRows() const { return m_rows; }
    int numColumns() const { return m_columns; }

    // The stored brush; none without a table or outside the grid.
    QBrush cellFill(int row, int column) const;
    int cellLeft(int column) const;
    int cellTop(int row) const { return row * CellHeight; }
    QRect cellRect(int row, int column) const;
    void repaintCell(int row, int column);
    // The cell under a point (mirrored in a right-to-left layout).
    int rowAt(int y) const;
    int columnAt(int x) const;

    QSize sizeHint() const override;

public slots:
    virtual void setCurrentCell(int row, int column);
    virtual void selectCell(int row, int column);
    virtual void setCellFill(int row, int column, const QBrush &brush);

signals:
    void selected(int row, int column);

protected:
    virtual void drawCell(QPainter *painter, int row, int column, const QRect &rect);
    virtual void drawCellContents(QPainter *painter, int row, int column, const QRect &rect);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool inside(int row, int column) const { return row >= 0 && row < m_rows && column >= 0 && column < m_columns; }

    int m_rows;
    int m_columns;
    int m_currentRow = 0;
    int m_currentColumn = 0;
    int m_selectedRow = -1;
    int m_selectedColumn = -1;
    std::vector<QBrush> m_brushes;
};

class QColorWell : public QWellArray {
    Q_OBJECT
public:
    // The colour of cell (row, column) is values[row + column * rows]; the
    // values are the owner's and must outlive the well.
    QColorWell(QWidget *parent, int rows, int columns, std::uint32_t *values);

protected:
    void drawCellContents(QPainter *painter, int row, int column, const QRect &rect) override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::uint32_t *valueAt(int row, int column) const;

    std::uint32_t *m_values;
    bool m_pressed = false;
    QPoint m_pressPosition;
    QPoint m_selectionAtPress{-1, -1}; // (row, column)
};
