// CCalcTreeView: the content tree on the left of the main window. It shows
// the connected calculators through the sort and filter proxy, remembers
// where the left button went down (a drag starts there) and gives the tree
// actions their item as an index of the content model.
#pragma once

#include <QPoint>
#include <QTreeView>

class QSortFilterProxyModel;

class CCalcTreeView : public QTreeView {
    Q_OBJECT
public:
    CCalcTreeView();

    QPoint pressPosition() const { return m_pressPosition; }
    // The current index mapped to the content model; invalid without one.
    QModelIndex currentSourceIndex() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPoint m_pressPosition;
};
