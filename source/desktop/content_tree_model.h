// CCalcTreeModel: a content tree of calculators and what they hold. The
// main window keeps two: the connected model, shown in the content tree,
// and the local model, never shown, whose root item is the local calculator
// "ZoDave" that backs the editing of content files.
#pragma once

#include "source/desktop/content_folders.h"
#include "source/desktop/content_tree_item.h"

#include <QList>
#include <QStandardItemModel>

#include <memory>
#include <string>

class QMimeData;

class CCalcTreeModel : public QStandardItemModel {
    Q_OBJECT
public:
    explicit CCalcTreeModel(QObject *parent = nullptr);
    ~CCalcTreeModel() override;

    // Kind 1, text "Content"; kept outside the rows. The local calculator.
    CCalcTreeModelItem *rootItem() const { return m_rootItem.get(); }
    bool isLocal() const { return m_isLocal; }
    QString cloneSource() const { return m_cloneSource; }

    // The folders the local calculator reads and empties (its own inside
    // Calculators, the polls in Content).
    void setFolders(const ContentFolders &folders) { m_folders = folders; }
    const ContentFolders &folders() const { return m_folders; }

    // true builds the local calculator.
    void setLocal(bool local);
    // A new firmware context in an emptied "ZoDave" folder, and the ten
    // groups with what the started system holds. Every earlier item goes
    // (its window closes) first.
    void buildLocalCalculator();
    // The root's text in the desktop's language; the local model rebuilds.
    // The caller asks the open windows first (askSaveOpenWindows).
    void retranslate();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;

    CCalcTreeModelItem *itemAt(const QModelIndex &index) const;
    CCalcTreeModelItem *findCalculator(const std::string &deviceId) const;
    static CCalcTreeModelItem *findChildByName(const CCalcTreeModelItem *group, const QString &name);
    void setCloneSource(const QModelIndex &index);
    // Every open window below the item, depth first, may refuse to let its
    // unsaved changes go: false at the first refusal.
    bool askSaveOpenWindows(const CCalcTreeModelItem *item) const;

signals:
    void DragSend(const QMimeData *data, QList<std::string> target);

private:
    void fillLocalGroups();

    std::unique_ptr<CCalcTreeModelItem> m_rootItem;
    bool m_isLocal = false;
    QString m_cloneSource;
    ContentFolders m_folders;
};
