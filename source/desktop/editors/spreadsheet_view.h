// CSpreadsheetView: the Spreadsheet tab of the app editor. It shows the
// cells of a calculator's Spreadsheet app, 999 rows by columns A-Z, and
// writes every cell the user changes back into the calculator's sheet,
// which stores and evaluates it. Every cell, loaded, typed or pasted,
// shows its value; after each entry the sheet takes, cells that refer to
// others show their new values. A text the sheet refuses is reported in
// the status line and the cell goes back to what the sheet holds. Enter
// stores the entry and moves on as the calculator does: down, or right
// when the sheet says so. Copy, cut, paste and delete work on cell ranges,
// through the clipboard as tab-separated text.
#pragma once

#include <QTableWidget>

#include <functional>

class QAction;

class CSpreadsheetView : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int RowCount = 999;
    static constexpr int ColumnCount = 26;

    // makeCurrent makes the editor's calculator and app current before the
    // sheet is read or written; false: the sheet is left alone.
    explicit CSpreadsheetView(std::function<bool()> makeCurrent = {});

    void loadFromSheet();
    void setCellFormulaText(int row, int column, const QString &text);
    QString cellFormulaText(int row, int column) const;
    QAction *copyAction() const { return m_copyAction; }
    QAction *pasteAction() const { return m_pasteAction; }

public slots:
    void cut();
    void copy();
    void paste();
    void del();
    void selectCurrentRow();
    void selectCurrentColumn();
    void itemChanged(QTableWidgetItem *item);
    void somethingChanged() {}

protected:
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    // The Cut, Copy and Paste keys are the sheet's while it has the focus,
    // ahead of the main window's actions of the same keys.
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool makeCurrent() const;
    // The text an item stores in the sheet: a Cell's formula (its "'"
    // strings as string literals), else what the item shows.
    static QString sheetText(const QTableWidgetItem *item);
    // Whether the sheet took the text; a refusal is reported.
    bool storeInSheet(const QString &text, int row, int column);
    // Once loaded and after each entry: every cell shows the value the
    // calculator's sheet gives it now, as the cells it refers to may have
    // changed (with no sheet, the value it computes itself).
    void showNewValues();
    // After a refusal: the item shows the sheet's content of its place.
    void showSheetContent(QTableWidgetItem *item);
    // Whether stored entries move the cursor down (else right).
    bool entryMovesDown() const;

    std::function<bool()> m_makeCurrent;
    // Set while an editor's text is committed: whether the sheet refused it,
    // and whether the cursor moves on once the editor closes.
    bool m_refused = false;
    bool m_moveOnClose = false;
    QAction *m_copyAction = nullptr;
    QAction *m_pasteAction = nullptr;
};
