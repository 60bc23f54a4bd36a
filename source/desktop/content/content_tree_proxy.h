// MyTreeSortProxyModel: the sort and filter proxy between the connected
// content model and the content tree. Sorting is the base's; the filter is
// the main window's connection box: 0 "All", 1 "Local" (USB and emulator),
// 2 "USB", 3 "Wireless", 4 "Emulator". It tests calculators only; what lies
// below a calculator shows whenever the calculator does.
#pragma once

#include <QPointer>
#include <QSortFilterProxyModel>

class QComboBox;

class MyTreeSortProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum TConnectionFilter { FilterAll, FilterLocal, FilterUsb, FilterWireless, FilterEmulator };

    explicit MyTreeSortProxyModel(QObject *parent = nullptr);
    // The filter follows the box's current index from now on.
    void setFilterBox(QComboBox *box);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QPointer<QComboBox> m_filterBox;
};
