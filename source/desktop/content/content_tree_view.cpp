/*
 * Turns mouse, drop and editing events of the tree into calls on the content model. The view may
 * show that model directly or through a sort and filter proxy, so an index is mapped to the source
 * before itemAt sees it, and an item is mapped back before the view selects or edits it. A press
 * stores its position, and later moves start a drag from there. New and copied items begin with an
 * empty name in an open editor; the model's setData gives them their content, and closeEditor
 * removes those still unnamed.
 */
#include "source/desktop/content/content_tree_view.h"

#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

CCalcTreeView::CCalcTreeView() : QTreeView(nullptr)
{
    setHeaderHidden(true);
    sortByColumn(0, Qt::AscendingOrder);
    setAnimated(true);
    setAlternatingRowColors(false);
    setRootIsDecorated(true);
    setIndentation(15);
    setSortingEnabled(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // A drop goes into a calculator, never between two: the indicator
    // frames the row that takes it.
    setDragDropOverwriteMode(true);
}

void CCalcTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->position().toPoint();
    QTreeView::mousePressEvent(event);
}

void CCalcTreeView::dropEvent(QDropEvent *event)
{
    // The position is read at the moment of the drop, so rows that scrolled meanwhile are found
    // where they are now.
    const QPoint at = event->position().toPoint();
    // The whole width of a row is the row: its indentation and branch mark
    // too, which the base view takes for the empty viewport.
    const QModelIndex under = viewport()->rect().contains(at) ? indexAt(at) : QModelIndex();
    // Row and column -1 mean "onto this index" in Qt's drop calls, not between two rows; an
    // invalid index means the empty area below the rows. The model is asked first, and a refused
    // drop changes nothing.
    if (model() && model()->canDropMimeData(event->mimeData(), event->dropAction(), -1, -1, under))
        model()->dropMimeData(event->mimeData(), event->dropAction(), -1, -1, under);
    // Nothing is taken from the drag's source: the calculators get copies.
    event->ignore();
    // The base dropEvent is not called, so its closing steps are done here: without them the view
    // would stay in its dragging state and the drop indicator would remain painted.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

QModelIndex CCalcTreeView::currentSourceIndex() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return QModelIndex();
    if (const auto *proxy = qobject_cast<const QSortFilterProxyModel *>(model()))
        return proxy->mapToSource(current);
    return current;
}

CCalcTreeModel *CCalcTreeView::contentModel() const
{
    if (const auto *proxy = qobject_cast<const QSortFilterProxyModel *>(model()))
        return qobject_cast<CCalcTreeModel *>(proxy->sourceModel());
    return qobject_cast<CCalcTreeModel *>(model());
}

// A row the filter hides has no place in the proxy and gives an invalid index, so callers that
// edit or scroll test the result.
QModelIndex CCalcTreeView::viewIndexOf(const CCalcTreeModelItem *item) const
{
    if (!item)
        return QModelIndex();
    if (const auto *proxy = qobject_cast<const QSortFilterProxyModel *>(model()))
        return proxy->mapFromSource(item->index());
    return item->index();
}

// Builds paths from the item's kind and name without looking whether the files exist. A note "A"
// in folder F gives F/A.vexanote; an app gives three URLs with the same base name, and a
// calculator gives its folder alone.
QList<QUrl> CCalcTreeView::dragUrls(const CCalcTreeModelItem *item, const QString &calculators)
{
    if (!item)
        return {};
    QStringList suffixes;
    switch (item->kind) {
    case KindCalculator: break;
    case KindNote: suffixes << QStringLiteral(".vexanote"); break;
    case KindMatrix: suffixes << QStringLiteral(".vexamat"); break;
    case KindProgram: suffixes << QStringLiteral(".vexaprgm"); break;
    case KindApp:
        suffixes << QStringLiteral(".vexaappnote") << QStringLiteral(".vexaappprgm") << QStringLiteral(".vexaapp");
        break;
    case KindExamMode: suffixes << QStringLiteral(".vexaexammode"); break;
    default: return {};
    }
    // The calculator's folder, made when missing; a folder name that is not
    // one plain component gives none and no drag.
    ContentFolders folders;
    folders.calculators = calculators;
    const QString folder = calculatorFolder(folders, item->folderName());
    if (folder.isEmpty())
        return {};
    if (item->kind == KindCalculator)
        return {QUrl::fromLocalFile(folder)};
    QList<QUrl> urls;
    for (const QString &suffix : suffixes)
        urls << QUrl::fromLocalFile(folder + QLatin1Char('/') + item->name() + suffix);
    return urls;
}

void CCalcTreeView::mouseMoveEvent(QMouseEvent *event)
{
    // The base view's handling never runs: no rubber band, no built-in drag.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Small movements during a click are not yet a drag.
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    // The item is the one under the press, not under the pointer, which may have reached another
    // row by now.
    const QModelIndex pressed = indexAt(m_pressPosition);
    CCalcTreeModel *content = contentModel();
    if (!pressed.isValid() || !content)
        return;
    const auto *proxy = qobject_cast<const QSortFilterProxyModel *>(model());
    const CCalcTreeModelItem *item = content->itemAt(proxy ? proxy->mapToSource(pressed) : pressed);
    const QList<QUrl> urls = dragUrls(item, content->folders().calculators);
    if (urls.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setUrls(urls);
    // The drag takes over the mime data, and Qt disposes of the drag object itself after exec, so
    // neither is deleted here.
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

void CCalcTreeView::editSourceItem(const CCalcTreeModelItem *item)
{
    const QModelIndex index = viewIndexOf(item);
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    scrollTo(index);
    edit(index);
}

void CCalcTreeView::newChildOfCurrent()
{
    CCalcTreeModel *content = contentModel();
    CCalcTreeModelItem *group = content ? content->itemAt(currentSourceIndex()) : nullptr;
    if (!group || !group->canCreateChild())
        return;
    // The empty name marks the child as not yet made: setData creates the content when a valid
    // name is typed, and closeEditor removes the row when none was.
    CCalcTreeModelItem *child = group->addContentChild(QString(), QString());
    if (!child)
        return;
    // The group is opened before the editor starts, so that the row being edited is visible.
    expand(viewIndexOf(group));
    editSourceItem(child);
}

void CCalcTreeView::renameCurrent()
{
    CCalcTreeModel *content = contentModel();
    const CCalcTreeModelItem *item = content ? content->itemAt(currentSourceIndex()) : nullptr;
    if (item && item->canRename())
        edit(currentIndex());
}

void CCalcTreeView::saveCopyOfCurrent()
{
    CCalcTreeModel *content = contentModel();
    if (!content)
        return;
    if (const CCalcTreeModelItem *copy = content->saveCopy(currentSourceIndex()))
        setCurrentIndex(viewIndexOf(copy));
}

CCalcTreeModelItem *CCalcTreeView::copyCurrent()
{
    CCalcTreeModel *content = contentModel();
    const QModelIndex source = currentSourceIndex();
    CCalcTreeModelItem *item = content ? content->itemAt(source) : nullptr;
    if (!item)
        return nullptr;
    if (const CCalcTreeModelItem *copy = content->startCopy(source))
        editSourceItem(copy);
    // The source item is answered even when no copy was started; null means that there was no
    // current item or no content model.
    return item;
}

void CCalcTreeView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Read before the base call, which may move the current index to a neighbour when the hint
    // asks for the next or previous item.
    const QModelIndex index = currentIndex();
    QTreeView::closeEditor(editor, hint);
    CCalcTreeModel *content = contentModel();
    const auto *proxy = qobject_cast<const QSortFilterProxyModel *>(model());
    CCalcTreeModelItem *item = content && index.isValid() ? content->itemAt(proxy ? proxy->mapToSource(index) : index)
                                                          : nullptr;
    // The delegate commits its text before it closes the editor, so a name still empty here was
    // cancelled or refused.
    if (item && item->kind > KindResultsGroup && item->firmwareName().isEmpty() && item->parent())
        item->parent()->removeRow(item->row());
}

void CCalcTreeView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // Calculators are the top rows; their items go with them.
    QModelIndex top = currentIndex();
    // Climbs to the calculator row: with a note below row 2 current, removing rows 2 to 3 finds
    // top row 2 and clears the selection. This comes before the base call, which would otherwise
    // pick a new current row.
    while (top.isValid() && top.parent().isValid())
        top = top.parent();
    if (!parent.isValid() && top.isValid() && top.row() >= start && top.row() <= end && selectionModel()) {
        selectionModel()->clearSelection();
        selectionModel()->clearCurrentIndex();
    }
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}
