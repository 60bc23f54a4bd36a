/*
 * A table view that edits calculator variables through a CCalcGridModel: it builds the context
 * menu, moves cell text to and from the clipboard, and passes structural edits and colour changes
 * on to the model. The menu's actions belong to the view and are reused, while the menu around
 * them is built for each request according to the kind of content. Handlers work on the current
 * cell and return without effect when the model is of another type. A move of the current cell
 * requested during a commit is parked in m_afterEdit and carried out by closeEditor, so commitData
 * has to run before closeEditor.
 */
#include "source/desktop/editors/grid_view.h"

#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/dialogs/colour_chooser.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/shell/languages.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

namespace {

// Leaves *chosen untouched when the dialog is cancelled, so callers must check the result first.
// QColor::rgb() carries alpha in its top byte; the mask drops it, turning 0xFFFF8000 into
// 0xFF8000.
bool AskWithDialog(std::uint32_t initial, std::uint32_t *chosen)
{
    CColorChooseDialog dialog(initial);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *chosen = dialog.chosenColor().rgb() & 0xFFFFFFu;
    return true;
}

// Shared by all views of the process, and never null, because setColourAsk puts the dialog back
// when given null.
CCalcGridView::TColourAsk g_colourAsk = AskWithDialog;

} // namespace

void CCalcGridView::setColourAsk(TColourAsk ask) { g_colourAsk = ask ? ask : AskWithDialog; }

CCalcGridView::CCalcGridView() : QTableView(nullptr)
{
    setShowGrid(true);
    setFont(QFont(QStringLiteral("Droid Sans Fallback")));
    verticalHeader()->setDefaultSectionSize(RowHeight);
    horizontalHeader()->setDefaultSectionSize(ColumnWidth);
    setContextMenuPolicy(Qt::CustomContextMenu);

    // The view is the parent of each action, so the actions outlive any single menu and are
    // deleted with the view.
    auto make = [this](void (CCalcGridView::*slot)(), const QString &icon = QString()) {
        auto *action = new QAction(this);
        if (!icon.isEmpty())
            action->setIcon(QIcon(icon));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_cut = make(&CCalcGridView::onCut, QStringLiteral(":/cut.ico"));
    m_copy = make(&CCalcGridView::onCopy, QStringLiteral(":/copy.ico"));
    m_paste = make(&CCalcGridView::onPaste, QStringLiteral(":/paste.ico"));
    m_insert = make(&CCalcGridView::onInsert);
    m_delete = make(&CCalcGridView::onDelete);
    m_insertRow = make(&CCalcGridView::onInsertRow);
    m_insertColumn = make(&CCalcGridView::onInsertColumn);
    m_deleteRow = make(&CCalcGridView::onDeleteRow);
    m_deleteColumn = make(&CCalcGridView::onDeleteColumn);
    m_changeColour = make(&CCalcGridView::onChooseColor);
    // Has to follow the creation of all ten actions, since it dereferences each of them.
    retranslate();
    connect(this, &QWidget::customContextMenuRequested, this, &CCalcGridView::onContextMenu);
}

void CCalcGridView::retranslate()
{
    m_cut->setText(trSid("Cut", 1408));
    m_copy->setText(trSid("Copy", 86));
    m_paste->setText(trSid("Paste", 854));
    m_insert->setText(trSid("Insert", 591));
    m_delete->setText(trSid("Delete", 592));
    m_insertRow->setText(trSid("Insert row", 1994));
    m_insertColumn->setText(trSid("Insert column", 1995));
    m_deleteRow->setText(trSid("Delete row", 1996));
    m_deleteColumn->setText(trSid("Delete column", 1997));
    m_changeColour->setText(trSid("Change color", 2000));
}

// Returns null when the point hits no cell or the model is of another type. The caller owns the
// menu, but destroying it leaves the view's actions alive, because adding an existing action to a
// QMenu does not transfer ownership.
std::unique_ptr<QMenu> CCalcGridView::makeContextMenu(const QPoint &point)
{
    const QModelIndex index = indexAt(point);
    auto *grid = qobject_cast<CCalcGridModel *>(model());
    if (!index.isValid() || !grid)
        return nullptr;
    // Setting the texts again for each menu lets a change of language show without rebuilding the
    // view.
    retranslate();
    auto menu = std::make_unique<QMenu>(this);
    const bool selected = selectionModel() && selectionModel()->hasSelection();
    m_cut->setEnabled(selected);
    m_copy->setEnabled(selected);
    m_paste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    menu->addAction(m_cut);
    menu->addAction(m_copy);
    menu->addAction(m_paste);
    menu->addSeparator();
    switch (grid->contentKind()) {
    case KindListGroup:
        menu->addAction(m_insert);
        menu->addAction(m_delete);
        break;
    case KindMatrix: {
        // The submenu is a child of the menu and goes with it; only the actions inside are kept
        // for next time.
        QMenu *insert = menu->addMenu(trSid("Insert", 591));
        insert->addAction(m_insertRow);
        insert->addAction(m_insertColumn);
        QMenu *remove = menu->addMenu(trSid("Delete", 592));
        remove->addAction(m_deleteRow);
        remove->addAction(m_deleteColumn);
        break;
    }
    case KindApp: menu->addAction(m_changeColour); break;
    default: break;
    }
    return menu;
}

void CCalcGridView::onContextMenu(const QPoint &point)
{
    // exec() blocks until the menu closes, so the unique_ptr keeps it alive for as long as it is
    // shown.
    if (std::unique_ptr<QMenu> menu = makeContextMenu(point))
        menu->exec(QCursor::pos());
}

void CCalcGridView::onClearContents() {}

namespace {

CCalcGridModel *GridOf(QTableView *view) { return qobject_cast<CCalcGridModel *>(view->model()); }

} // namespace

void CCalcGridView::moveCurrentAfterEdit(const QModelIndex &next)
{
    if (!m_committing) {
        setCurrentIndex(next);
        return;
    }
    // Moving now would close the editor inside its own commit, and its
    // close that follows would find no editor of this view.
    m_afterEdit = next;
}

void CCalcGridView::commitData(QWidget *editor)
{
    // Taken before the base class writes the value, to tell afterwards whether the current cell
    // changed during the commit.
    const QModelIndex edited = currentIndex();
    m_committing = true;
    // Drops any target left from an earlier commit, so that only a move requested during this one
    // can be carried out.
    m_afterEdit = QPersistentModelIndex();
    QTableView::commitData(editor);
    m_committing = false;
    // Only an edit of the current cell moves on: a click elsewhere that
    // ended the edit keeps the cell clicked.
    if (currentIndex() != edited)
        m_afterEdit = QPersistentModelIndex();
}

void CCalcGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base class goes first: it releases the editor and may move the current cell itself
    // according to the hint. A parked target is applied after that and so wins.
    QTableView::closeEditor(editor, hint);
    const QModelIndex next = m_afterEdit;
    m_afterEdit = QPersistentModelIndex();
    // The model may have been replaced since the target was parked; an index of another model must
    // not become current here.
    if (next.isValid() && next.model() == model())
        setCurrentIndex(next);
}

// Copies the bounding rectangle of the selection, with tabs between columns and newlines between
// rows. Selecting only (0,0) and (2,1) gives three lines of two fields, unselected cells included,
// so positions survive a paste.
QString CCalcGridView::selectedText() const
{
    const QModelIndexList cells = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty() || !model())
        return QString();
    int top = cells.first().row(), bottom = top, left = cells.first().column(), right = left;
    for (const QModelIndex &cell : cells) {
        top = std::min(top, cell.row());
        bottom = std::max(bottom, cell.row());
        left = std::min(left, cell.column());
        right = std::max(right, cell.column());
    }
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        QStringList fields;
        // The stored text: an "i" stays an "i".
        for (int c = left; c <= right; ++c)
            fields << model()->data(model()->index(r, c), Qt::EditRole).toString();
        lines << fields.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void CCalcGridView::onCopy() { QGuiApplication::clipboard()->setText(selectedText()); }

// A variable's cell cannot be emptied: Cut copies, and the values stay.
void CCalcGridView::onCut() { onCopy(); }

void CCalcGridView::onPaste()
{
    CCalcGridModel *grid = GridOf(this);
    const QModelIndex start = currentIndex();
    QString text = QGuiApplication::clipboard()->text();
    if (!grid || !start.isValid() || text.isEmpty())
        return;
    // A final newline ends the last row rather than starting another: "1\n2\n" is two lines, not
    // three.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        for (int j = 0; j < fields.size(); ++j) {
            // Each field as if typed: a list or matrix grows at its extra
            // row, and a cell beyond the grid takes nothing.
            const int row = start.row() + i, column = start.column() + j;
            // With the start at row 2, column 1, "5\t6\n7" puts 5 in (2,1), 6 in (2,2) and 7 in
            // (3,1). Trimming also removes the carriage return of Windows line ends. An empty
            // field leaves its cell as it is but still takes up its column.
            const QString field = fields.at(j).trimmed();
            // The sizes are read again for each field, so a row added by an earlier setData can
            // take the next line.
            if (!field.isEmpty() && row < grid->rowCount() && column < grid->columnCount())
                grid->setData(grid->index(row, column), field, Qt::EditRole);
        }
    }
    // The index is made afresh from the numbers, since the edits may have changed the grid or
    // moved the current cell.
    setCurrentIndex(grid->index(start.row(), start.column()));
}

// Serves both the list's Insert and, through onInsertRow, the matrix's Insert row.
void CCalcGridView::onInsert()
{
    if (CCalcGridModel *grid = GridOf(this))
        grid->insertRow(currentIndex());
}

void CCalcGridView::onDelete()
{
    if (CCalcGridModel *grid = GridOf(this))
        grid->deleteRow(currentIndex());
}

void CCalcGridView::onInsertRow() { onInsert(); }
void CCalcGridView::onDeleteRow() { onDelete(); }

void CCalcGridView::onInsertColumn()
{
    if (CCalcGridModel *grid = GridOf(this))
        grid->insertColumn(currentIndex());
}

void CCalcGridView::onDeleteColumn()
{
    if (CCalcGridModel *grid = GridOf(this))
        grid->deleteColumn(currentIndex());
}

void CCalcGridView::onChooseColor()
{
    CCalcGridModel *grid = GridOf(this);
    const QModelIndex index = currentIndex();
    if (!grid || !index.isValid())
        return;
    // A cell without a colour value gives 0, so the chooser then starts at black.
    const std::uint32_t initial = grid->data(index, CCalcGridModel::ColourValueRole).toUInt();
    std::uint32_t chosen = 0;
    const bool taken = g_colourAsk(initial, &chosen);
    // The chooser is a window of its own: once it is gone, the editor's
    // window is the active one again and the grid has the keyboard, as
    // before it opened, whatever window the system activated instead.
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
    // The colour is read through ColourValueRole but written through DecorationRole. After a
    // cancel, chosen is still 0 and must not be stored.
    if (taken)
        grid->setData(index, chosen, Qt::DecorationRole);
}
