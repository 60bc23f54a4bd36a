// CCalcTreeModel: a content tree of calculators and what they hold. The
// main window keeps two: the connected model, shown in the content tree,
// and the local model, never shown, whose root item is the local calculator
// "ZoDave" that backs the editing of content files.
#pragma once

#include "source/desktop/browser/zip_extract.h"
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QStandardItemModel>
#include <QStringList>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CApp;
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
    // The base's roles with the display text, which items hold apart.
    QMap<int, QVariant> itemData(const QModelIndex &index) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;

    CCalcTreeModelItem *itemAt(const QModelIndex &index) const;
    CCalcTreeModelItem *findCalculator(const std::string &deviceId) const;
    static CCalcTreeModelItem *findChildByName(const CCalcTreeModelItem *group, const QString &name);
    void setCloneSource(const QModelIndex &index);
    // Every open window below the item, depth first, may refuse to let its
    // unsaved changes go: false at the first refusal.
    bool askSaveOpenWindows(const CCalcTreeModelItem *item) const;
    // The calculator's open windows are asked for their changes, then close
    // without asking again: what replaces its content (a restore, a clone)
    // never writes over an edit the user has not answered for. False on
    // Cancel, when they all stay open, and when the calculator left.
    bool askCloseOpenWindows(const std::string &deviceId);

    // --- Connected calculators ---
    // Where the model's requests to calculators go; none: nothing is sent.
    void setLink(Calc_protocol *link) { m_link = link; }
    // The message builders for one calculator; none for the local one.
    Calc_protocol *linkOf(const std::string &deviceId) const { return linkFor(deviceId); }
    // A new item "Vexa Orvane ..." (an older one of that id goes first),
    // greeted with hello, information, protocol reset and the clock.
    void addCalculator(const std::string &deviceId, bool viaUsb, bool viaWireless);
    void removeCalculator(const std::string &deviceId);
    // The information answer, in this order.
    void setCalculatorName(const std::string &deviceId, const QString &name);
    void setCalculatorInfo(const std::string &deviceId, std::uint32_t buildLow, std::uint32_t buildHigh,
                           int revision, const QString &osVersion, const QString &serialNumber);
    // One plain folder name inside Calculators that neither another
    // calculator nor the local calculator uses, compared without case: the
    // display text, else (when that cannot be a folder) the serial number,
    // else the name derived from the device id; "_2", "_3" ... follow a
    // name that is taken.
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
    // Sends a hello that the calculator answers once it has handled all it
    // was sent before; the number of that answer for answerCame, 0 when the
    // calculator is gone or has never answered a hello (nothing is sent).
    int askForAnswer(const std::string &deviceId);
    // Whether the answer of that number has come (false once it is gone).
    bool answerCame(const std::string &deviceId, int number) const;
    // Sends one file as a whole-file object (type 0), stored first in the
    // calculator's own content as if it had sent it; false, sending nothing,
    // when the file cannot be read.
    bool sendFileObject(const CCalcTreeModelItem *item, const QString &path);
    // A file of the calculator folder of that name (empty: the item's own).
    bool sendSettingsFile(const CCalcTreeModelItem *item, const QString &fileName, const QString &folderName);

    // Stores a received object in the calculator's content and gives it its
    // tree item; origin is the folder a local copy came from. False when it
    // was refused whole (said in the status bar).
    bool storeReceivedObject(const std::string &deviceId, int type, const std::u16string &name,
                             const std::uint8_t *data, std::size_t size, const QString &origin);
    // While a taking of these file names runs, the calculator's whole files
    // of those names (as a request for them brings them) are taken aside as
    // they came, not into its copy; takenFiles ends it and gives them.
    void startTakingFiles(const std::string &deviceId, const QStringList &names);
    QHash<QString, QByteArray> takenFiles(const std::string &deviceId);

    // --- Item operations ---
    // The window of a content kind, made for the calculator item and the
    // item and set up with both; each window fills its own row. A kind
    // without a window opens nothing.
    using TWindowFactory = QWidget *(*)(CCalcTreeModel *model, CCalcTreeModelItem *calculator,
                                        CCalcTreeModelItem *item);
    static void setWindowFactory(int kind, TWindowFactory factory);
    void openIndex(const QModelIndex &index);
    void openItem(CCalcTreeModelItem *calculator, CCalcTreeModelItem *item);
    // The calculator item (a connected one, or the local root) of an item.
    CCalcTreeModelItem *calculatorOf(const CCalcTreeModelItem *item) const;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool renameNote(CCalcTreeModelItem *item, const QString &newName, const QString &oldName);
    bool renameProgram(CCalcTreeModelItem *item, const QString &newName, const QString &oldName);
    bool renameExamMode(CCalcTreeModelItem *item, const QString &newName, const QString &oldName);
    bool renameApp(CCalcTreeModelItem *item, const QString &newName, const QString &oldName);
    bool renamePollFile(CCalcTreeModelItem *item, const QString &newName, const QString &oldName);
    void deleteIndex(const QModelIndex &index);
    // Whether the item was deleted: false when the user cancelled or it
    // could not be.
    bool deleteItem(CCalcTreeModelItem *item, bool ask);
    void clearIndex(const QModelIndex &index);
    void resetIndex(const QModelIndex &index);
    void resetApp(CCalcTreeModelItem *item);
    void saveCopyOfNote(CCalcTreeModelItem *item, CCalcTreeModelItem *copy);
    void saveCopyOfProgram(CCalcTreeModelItem *item, CCalcTreeModelItem *copy);
    void saveCopyOfExamMode(CCalcTreeModelItem *item, CCalcTreeModelItem *copy);
    void saveCopyOfApp(CCalcTreeModelItem *item, CCalcTreeModelItem *copy);
    // On the current firmware system: Mn (0-9) as a type 4 object.
    void sendMatrix(const CCalcTreeModelItem *item, int n);
    // L0-L9 of the item's calculator, each as a type 3 object.
    void sendLists(const CCalcTreeModelItem *item);

    // --- Duplicating ---
    // Save copy of a note, program, app or exam configuration; the copy's
    // item, or null when nothing was copied.
    CCalcTreeModelItem *saveCopy(const QModelIndex &index);
    CCalcTreeModelItem *saveCopy(CCalcTreeModelItem *item);
    // Copy of a poll or result: a new empty-named item that remembers the
    // source; committing its name copies the file. Null for other kinds.
    CCalcTreeModelItem *startCopy(const QModelIndex &index);
    CCalcTreeModelItem *startCopy(CCalcTreeModelItem *item);

    // --- Conversions of content files into objects for one calculator ---
    bool sendNoteFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder);
    bool sendProgramFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder);
    bool sendMatrixFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder);
    bool sendListFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder);
    bool sendAppFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder);
    bool sendExamModeFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder);
    bool addPollFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder);
    bool addResultFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder);
    // The archive and the archives inside it (all of them bounded as one:
    // 256 MiB, no entry over the largest object), unpacked off the GUI
    // thread with a progress box and Cancel; a refusal goes to the status
    // bar and sends nothing.
    bool sendZipFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder);
    // Stores the object in the calculator's content as if it had sent it
    // (localCopy), then sends it unless the calculator is the local one.
    bool sendObject(const std::string &deviceId, int type, const std::u16string &name, const std::uint8_t *data,
                    std::size_t size, bool localCopy, const QString &folder);
    // The first half of sendObject: the object stored in Linkdesk's copy of
    // the calculator as the calculator stores it; false when the copy
    // refuses it, and then it is not to be sent either.
    bool keepSentCopy(const std::string &deviceId, int type, const std::u16string &name, const std::uint8_t *data,
                      std::size_t size, const QString &folder);

    // --- Sending ---
    void connectedCalculators(QStringList &out) const;
    void targetCalculators(QStringList &out) const;
    // What the screen monitor lists as its targets; none: every connected one.
    void setMonitorTargets(std::function<QStringList()> targets) { m_monitorTargets = std::move(targets); }
    // Each file, by its suffix, to every calculator before the next file.
    // The names of the files that went to at least one of them.
    QStringList sendFilesToCalculators(const QList<QUrl> &urls, const QList<std::string> &deviceIds);
    void sendApp(CApp *app, const QStringList &deviceIds);
    void sendAppItem(const CCalcTreeModelItem *item, QStringList deviceIds);
    void sendAppToTargets(const CCalcTreeModelItem *item);
    void sendExamConfig(const std::u16string &name, const QStringList &deviceIds);
    void requestMonitorScreens(const QModelIndex &index);
    // 1 (Large) asks for full-size screens, others half-size.
    void setMonitorScale(int scale) { m_monitorScale = scale; }

    // --- Exam mode this desktop started ---
    // A calculator sent an exam Start from here takes nothing it is sent
    // until it is sent a Stop from here or the exam's time is over; kept by
    // the calculator's id, so that it outlasts a reconnection.
    void noteExamSent(const std::string &deviceId, bool started, std::int64_t seconds);
    bool inExamFromHere(const std::string &deviceId) const;
    // When the item's calculator is in such an exam, or was asked for its
    // content list and has not answered (one in an exam answers no
    // listing, so Linkdesk cannot tell): says in the status line that `what` was not done, that
    // nothing was sent and that Linkdesk's copy keeps what it holds, and
    // answers true. Without listedFirst (the calculator's own name, which
    // is no content) only an exam from here refuses.
    bool refuseInExam(const CCalcTreeModelItem *item, const QString &what, bool listedFirst = true);
    static QString inExamText(const QString &calculator, const QString &what);
    static QString notListedText(const QString &calculator, const QString &what);
    // The calculator's name as messages and titles give it: without the
    // mark of a listing under way.
    static QString shownName(const CCalcTreeModelItem *calculator);
    // The shown names of the calculators of those ids, in the tree's order.
    QStringList calculatorNames(const QStringList &deviceIds) const;

    // --- Drag and drop ---
    QStringList mimeTypes() const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    void DragSend(const QMimeData *data, QList<std::string> target);
    // The sending progress: maximum, then steps 1, 2, ...; hidden: -1.
    void progressMaximum(int maximum);
    void progressStep(int step);
    // A report for the status bar, shown until replaced.
    void statusText(const QString &text);

private:
    // A content list was asked of the calculator: none of it has come yet.
    static void startListing(CCalcTreeModelItem *item);
    void fillLocalGroups();
    // The information answer's rebuild: the context (made on the first),
    // the files of its copy set aside (kept until a content list comes or
    // the calculator leaves), the firmware started afresh, the eight
    // groups.
    void buildCalculator(CCalcTreeModelItem *item);
    // As a content list that refills it begins to come: the folder and the
    // copy set aside emptied, and the firmware started afresh on it.
    void restartEmptied(CCalcTreeModelItem *item);
    // The copy kept in the folder `from` goes to `to` (the calculator was
    // renamed), unless `to` holds a copy already; then both stay.
    void moveCopy(const QString &from, const QString &to) const;
    // The calculator's copy folder; none before its information answer.
    QString copyFolderOf(const CCalcTreeModelItem *calculator) const;
    // A copy set aside in the folder and never refilled by a content list
    // comes back in place of what the fresh start wrote (freshStart, from
    // folderFileHashes); what the session wrote besides stays.
    static void putCopyBack(const QString &path, const QHash<QString, QByteArray> &freshStart);
    // The folder's files by the SHA-256 of their bytes.
    static QHash<QString, QByteArray> folderFileHashes(const QString &path);
    // The calculator renamed from here: its copy, its items and its
    // firmware go to the folder of the new name.
    void moveCopyToName(CCalcTreeModelItem *calculator, const QString &name);
    void sendConnectSequence(CCalcTreeModelItem *item);
    void retranslateCalculators();
    bool readConversionFile(const QFileInfo &file, const std::string &deviceId, QByteArray &bytes,
                            CCalcTreeModelItem **calculator);
    bool registerFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder, TTreeGroup which,
                      int kind);
    QString pollFolderOf(const CCalcTreeModelItem *item) const;
    // A dropped archive's nest unpacked into the folder on a worker thread
    // while the events run, with the progress box.
    TZipNest unpackZipNest(const QString &archive, const QString &folder);
    bool deleteNote(CCalcTreeModelItem *item, bool ask);
    bool deleteMatrix(CCalcTreeModelItem *item, bool ask);
    bool deleteProgram(CCalcTreeModelItem *item, bool ask);
    bool deleteApp(CCalcTreeModelItem *item);
    bool deleteExamMode(CCalcTreeModelItem *item, bool ask);
    bool deletePoll(CCalcTreeModelItem *item, bool ask);
    bool deleteResult(CCalcTreeModelItem *item, bool ask);
    void retitleWindow(const CCalcTreeModelItem *item) const;
    // The windows open on the calculator's content, after it was renamed.
    void retitleWindowsBelow(const CCalcTreeModelItem *calculator) const;
    // The message builders for one calculator; nothing for the local one.
    Calc_protocol *linkFor(const std::string &deviceId) const;
    void sendTextObject(const std::string &deviceId, int type, const QString &name, const std::u16string &text);
    void sendDeleteObject(const std::string &deviceId, int type, const QString &name);

    std::unique_ptr<CCalcTreeModelItem> m_rootItem;
    bool m_isLocal = false;
    QString m_cloneSource;
    ContentFolders m_folders;
    Calc_protocol *m_link = nullptr;
    std::function<QStringList()> m_monitorTargets;
    int m_monitorScale = 0;
    std::map<std::string, QDeadlineTimer> m_examsFromHere;
    // The takings of whole files under way, by calculator.
    struct TFilesTaking {
        QStringList names;
        QHash<QString, QByteArray> files;
    };
    std::map<std::string, TFilesTaking> m_filesTaking;
};
