/*
 * Shows a calculator's grid as a table and turns context menu choices into edits of its
 * CCalcGridModel. The constructor makes the actions once; each menu request picks those that fit
 * the content kind, and the chosen slot then works on the current index. The editing slots look
 * the model up anew, so with no model, or one of another class, they do nothing. The colour
 * question goes through one hook shared by all views.
 */
#include "source/desktop/grid_view.h"

#include "source/desktop/colour_chooser.h"
#include "source/desktop/content_tree_item.h"
#include "source/desktop/grid_model.h"
#include "source/desktop/languages.h"

#include <QAction>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>

namespace {

// Returns false on cancel and leaves *chosen as it was.
bool AskWithDialog(std::uint32_t initial, std::uint32_t *chosen)
{
    CColorChooseDialog dialog(initial);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *chosen = dialog.chosenColor().rgb() & 0xFFFFFFu;
    return true;
}

CCalcGridView::TColourAsk g_colourAsk = AskWithDialog;

} // namespace

// A null ask brings the dialog back, so the hook is never null and onChooseColor calls it
// unchecked.
void CCalcGridView::setColourAsk(TColourAsk ask) { g_colourAsk = ask ? ask : AskWithDialog; }

CCalcGridView::CCalcGridView() : QTableView(nullptr)
{
    setShowGrid(true);
    setFont(QFont(QStringLiteral("Droid Sans Fallback")));
    verticalHeader()->setDefaultSectionSize(RowHeight);
    horizontalHeader()->setDefaultSectionSize(ColumnWidth);
    setContextMenuPolicy(Qt::CustomContextMenu);

    // The view is each action's parent, so the actions outlive the menus that borrow them.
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
    // Sets the text of all ten actions, so it must come after the last of them is made.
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

// Returns null when the point hits no cell, the model is of another class or the content kind has
// nothing to offer; otherwise the caller owns the menu.
std::unique_ptr<QMenu> CCalcGridView::makeContextMenu(const QPoint &point)
{
    const QModelIndex index = indexAt(point);
    auto *grid = qobject_cast<CCalcGridModel *>(model());
    if (!index.isValid() || !grid)
        return nullptr;
    // The texts are set again for each menu, so a language changed since the last one shows.
    retranslate();
    // Cut, Copy and Paste would change nothing in the grid: not offered.
    auto menu = std::make_unique<QMenu>(this);
    switch (grid->contentKind()) {
    case KindListGroup:
        menu->addAction(m_insert);
        menu->addAction(m_delete);
        break;
    case KindMatrix: {
        // The submenus belong to the menu and go with it; the actions in them stay with the view.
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
    if (menu->actions().isEmpty())
        return nullptr;
    return menu;
}

void CCalcGridView::onContextMenu(const QPoint &point)
{
    // exec returns once the menu has closed, so the menu outlives the choice made in it. The point
    // is relative to the view, while exec needs a screen position, hence the cursor's.
    if (std::unique_ptr<QMenu> menu = makeContextMenu(point))
        menu->exec(QCursor::pos());
}

void CCalcGridView::onCut() {}
void CCalcGridView::onCopy() {}
void CCalcGridView::onPaste() {}
void CCalcGridView::onClearContents() {}

namespace {

CCalcGridModel *GridOf(QTableView *view) { return qobject_cast<CCalcGridModel *>(view->model()); }

} // namespace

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

// Matrix rows take the same path as list entries: the model's insertRow and deleteRow serve both
// kinds.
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
    // The colour is read under ColourValueRole but written under DecorationRole; a cell without a
    // value gives 0 as the starting colour.
    const std::uint32_t initial = grid->data(index, CCalcGridModel::ColourValueRole).toUInt();
    std::uint32_t chosen = 0;
    if (g_colourAsk(initial, &chosen))
        grid->setData(index, chosen, Qt::DecorationRole);
}
