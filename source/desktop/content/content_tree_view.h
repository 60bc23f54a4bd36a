// CCalcTreeView: the content tree on the left of the main window. It shows
// the connected calculators through the sort and filter proxy, remembers
// where the left button went down (a drag starts there) and gives the tree
// actions their item as an index of the content model. A calculator or a
// content item is dragged as the URLs of its files in the calculator's
// folder on the PC.
#pragma once

#include <QList>
#include <QPoint>
#include <QTreeView>
#include <QUrl>

class CCalcTreeModel;
class CCalcTreeModelItem;
class QSortFilterProxyModel;

class CCalcTreeView : public QTreeView {
    Q_OBJECT
public:
    CCalcTreeView();

    QPoint pressPosition() const { return m_pressPosition; }
    // The current index mapped to the content model; invalid without one.
    QModelIndex currentSourceIndex() const;
    // The content model behind the proxy; null without one.
    CCalcTreeModel *contentModel() const;

    // The files a drag of the item carries, in order; none for kinds that
    // are not dragged. calculators is the Calculators content folder.
    static QList<QUrl> dragUrls(const CCalcTreeModelItem *item, const QString &calculators);

    // The tree actions that edit names in place. New: an empty-named child
    // of the current group, expanded and in edit mode. Save copy: the copy
    // becomes current. Copy (polls, results): the copy's name is edited;
    // the source item is answered.
    void newChildOfCurrent();
    void renameCurrent();
    void saveCopyOfCurrent();
    CCalcTreeModelItem *copyCurrent();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // Files dropped on a row, on its branch mark or on the line between it
    // and the next go to the calculator of the row under the pointer, as
    // the tree shows it then (it may have scrolled during the drag); only
    // below the last row, where no row is, do they go to the class.
    void dropEvent(QDropEvent *event) override;
    // A new item whose name was never set goes again.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    // A calculator row that goes (it left, or the filter hides it) while it
    // or an item below it is current leaves nothing current or selected:
    // the base would pass the current row to a sibling, and the next action
    // would go to a calculator the user never chose.
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;

private:
    void editSourceItem(const CCalcTreeModelItem *item);
    QModelIndex viewIndexOf(const CCalcTreeModelItem *item) const;

    QPoint m_pressPosition;
};
