/*
 * Sets up the content tree's look, sorting and drag and drop, records where a left press began,
 * and turns the current row into a source model index.
 */
#include "source/desktop/content_tree_view.h"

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
}

void CCalcTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->position().toPoint();
    QTreeView::mousePressEvent(event);
}

QModelIndex CCalcTreeView::currentSourceIndex() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return QModelIndex();
    // Sorting and filtering give the proxy its own row numbers, so its index must be mapped before
    // the source model can use it.
    if (const auto *proxy = qobject_cast<const QSortFilterProxyModel *>(model()))
        return proxy->mapToSource(current);
    return current;
}
