// CWindowKeys: the keys of a window's own actions, taken while the focus is
// inside the window ahead of the main window's actions of the same keys
// (Ctrl+C is both the window's Copy and the main window's Edit > Copy, and
// Qt fires neither of two shortcuts that match at once).
#pragma once

#include <QObject>

class QAction;
class QKeyEvent;
class QWidget;

class CWindowKeys : public QObject {
    Q_OBJECT
public:
    // The keys of the actions added to owner (QWidget::addAction) whose
    // shortcut context is the owner or its window; owner owns the filter.
    explicit CWindowKeys(QWidget *owner);

    // Also a child that would use the keys itself before the owner sees
    // them (an item view copies its current item's text on Ctrl+C).
    void watch(QWidget *child);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The enabled action of the owner that the key triggers, or null.
    QAction *actionOf(const QKeyEvent *event) const;

    QWidget *m_owner;
};
