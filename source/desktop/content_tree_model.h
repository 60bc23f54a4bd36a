// CCalcTreeModel: a content tree of calculators and what they hold. The
// main window keeps two: the connected model, shown in the content tree,
// and the local model, never shown, whose root item is the local calculator
// "ZoDave" that backs the editing of content files.
#pragma once

#include "source/desktop/content_folders.h"
#include "source/desktop/content_tree_item.h"

#include <QList>
#include <QStandardItemModel>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Calc_protocol;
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

    // --- Connected calculators ---
    // Where the model's requests to calculators go; none: nothing is sent.
    void setLink(Calc_protocol *link) { m_link = link; }
    // A new item "Vexa Orvane ..." (an older one of that id goes first),
    // greeted with hello, information, protocol reset and the clock.
    void addCalculator(const std::string &deviceId, bool viaUsb, bool viaWireless);
    void removeCalculator(const std::string &deviceId);
    // The information answer, in this order.
    void setCalculatorName(const std::string &deviceId, const QString &name);
    void setCalculatorInfo(const std::string &deviceId, std::uint32_t buildLow, std::uint32_t buildHigh,
                           int revision, const QString &osVersion, const QString &serialNumber);
    // One plain folder name inside Calculators that no other calculator
    // uses: the display text, else (when that cannot be a folder) the
    // serial number, else the name derived from the device id.
    QString uniqueFolderName(const CCalcTreeModelItem *item) const;
    // A calculator expanded in the tree: its content list is asked for once
    // its information has arrived.
    void onItemExpanded(const QModelIndex &index);
    void refreshCalculator(CCalcTreeModelItem *item, bool loadContent);
    void refreshIndex(const QModelIndex &index);
    void onShortMessage(const std::string &deviceId, std::uint8_t byte);
    void onContentListDone(const std::string &deviceId);
    // The recorded protocol version; 1 for an unknown calculator.
    int protocolVersion(const std::string &deviceId) const;
    static bool isFirmwareFile(const QString &fileName);
    // Sends one file as a whole-file object (type 0), stored first in the
    // calculator's own content as if it had sent it; false, sending nothing,
    // when the file cannot be read.
    bool sendFileObject(const CCalcTreeModelItem *item, const QString &path);
    // A file of the calculator folder of that name (empty: the item's own).
    bool sendSettingsFile(const CCalcTreeModelItem *item, const QString &fileName, const QString &folderName);

    // Stores a received object in the calculator's content and gives it its
    // tree item; origin is the folder a local copy came from.
    void storeReceivedObject(const std::string &deviceId, int type, const std::u16string &name,
                             const std::uint8_t *data, std::size_t size, const QString &origin);

signals:
    void DragSend(const QMimeData *data, QList<std::string> target);
    // A report for the status bar, shown until replaced.
    void statusText(const QString &text);

private:
    void fillLocalGroups();
    // The information answer's rebuild: the context (made on the first),
    // its folder emptied, the firmware started afresh, the eight groups.
    void buildCalculator(CCalcTreeModelItem *item);
    void sendConnectSequence(const std::string &deviceId);
    void retranslateCalculators();

    std::unique_ptr<CCalcTreeModelItem> m_rootItem;
    bool m_isLocal = false;
    QString m_cloneSource;
    ContentFolders m_folders;
    Calc_protocol *m_link = nullptr;
};
