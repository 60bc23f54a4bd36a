// CCalcGridView: the table of a CCalcGridModel, with a context menu for the
// structural edits of lists and matrices and the colour of app definitions.
// Cell editing is the table's own; every accepted edit goes through the
// model's setData. Copy puts the selected cells on the clipboard as
// tab-separated text; Paste enters the clipboard's fields into the cells
// from the current one on, as if typed.
#pragma once

#include <QPersistentModelIndex>
#include <QTableView>
#include <cstdint>
#include <memory>

class QAction;
class QMenu;

class CCalcGridView : public QTableView {
    Q_OBJECT
public:
    static constexpr int RowHeight = 20;
    static constexpr int ColumnWidth = 140;

    CCalcGridView();

    // The context menu for a point of the viewport; null outside every cell
    // or when it would offer nothing. The caller owns it.
    std::unique_ptr<QMenu> makeContextMenu(const QPoint &point);
    // The chooser's colour for the current cell, as the dialog would answer
    // it; the hook lets tests answer without a modal dialog.
    using TColourAsk = bool (*)(std::uint32_t initial, std::uint32_t *chosen);
    static void setColourAsk(TColourAsk ask);
    // Makes the index current after an edit of the current cell: at once,
    // or, while the cell's editor commits, once that editor is closed.
    void moveCurrentAfterEdit(const QModelIndex &next);
    // The selected cells as lines of tab-separated texts.
    QString selectedText() const;

public slots:
    void onContextMenu(const QPoint &point);
    void onCut();
    void onCopy();
    void onPaste();
    void onInsert();
    void onDelete();
    void onChooseColor();
    void onClearContents();
    void onInsertColumn();
    void onInsertRow();
    void onDeleteColumn();
    void onDeleteRow();

protected slots:
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void retranslate();

    bool m_committing = false;
    QPersistentModelIndex m_afterEdit;

    QAction *m_cut;
    QAction *m_copy;
    QAction *m_paste;
    QAction *m_insert;
    QAction *m_delete;
    QAction *m_insertRow;
    QAction *m_insertColumn;
    QAction *m_deleteRow;
    QAction *m_deleteColumn;
    QAction *m_changeColour;
};
