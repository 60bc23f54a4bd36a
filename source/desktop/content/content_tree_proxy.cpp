/*
 * Hides the top-level calculator rows that do not match the index chosen in a combo box: the box's
 * change signal invalidates the filter, and the base class then asks filterAcceptsRow again.
 */
#include "source/desktop/content/content_tree_proxy.h"

#include "source/desktop/content/content_tree_item.h"

#include <QComboBox>
#include <QStandardItemModel>

MyTreeSortProxyModel::MyTreeSortProxyModel(QObject *parent) : QSortFilterProxyModel(parent) {}

void MyTreeSortProxyModel::setFilterBox(QComboBox *box)
{
    // Only the old box's connections to this proxy are cut, or changes there would go on
    // refiltering.
    if (m_filterBox)
        disconnect(m_filterBox, nullptr, this, nullptr);
    m_filterBox = box;
    if (box)
        connect(box, &QComboBox::currentIndexChanged, this, [this] { invalidateFilter(); });
    invalidateFilter();
}

bool MyTreeSortProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // A destroyed box reads as null here and counts as FilterAll, as does index -1, a box with
    // nothing chosen.
    const int filter = m_filterBox ? m_filterBox->currentIndex() : FilterAll;
    if (filter <= FilterAll || sourceParent.isValid())
        return true;
    const auto *model = qobject_cast<const QStandardItemModel *>(sourceModel());
    const auto *item = model ? dynamic_cast<const CCalcTreeModelItem *>(model->item(sourceRow)) : nullptr;
    if (!item || item->kind != KindCalculator)
        return false;
    switch (filter) {
    case FilterLocal: return !item->viaWireless;
    case FilterUsb: return item->viaUsb;
    case FilterWireless: return item->viaWireless;
    case FilterEmulator: return !item->viaUsb && !item->viaWireless;
    default: return true;
    }
}
