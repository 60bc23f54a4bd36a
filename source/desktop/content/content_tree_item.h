// CCalcTreeModelItem: one row of the content tree. A calculator (or the
// local calculator, a model's root) owns its firmware context; its groups
// and their content point to it without owning it. Kinds are plain numbers:
// groups are multiples of 16 up to 288, content lies above 288.
#pragma once

#include "Tamsk/toolboxes/hash_rows.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QStandardItem>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class CFirmwareContext;

enum TTreeKind : int {
    KindRoot = 1,
    KindCalculator = 16,
    KindRealGroup = 32,
    KindComplexGroup = 48,
    KindListGroup = 64,
    KindNotesGroup = 80,
    KindMatricesGroup = 96,
    KindProgramsGroup = 112,
    KindAppsGroup = 128,
    KindExamModesGroup = 144,
    KindPollGroup = 256,
    KindResultsGroup = 288,
    KindRealVar = 512,
    KindComplexVar = 528,
    KindListVar = 544,
    KindNote = 560,
    KindMatrix = 576,
    KindProgram = 592,
    KindApp = 608,
    KindExamMode = 624,
    KindPoll = 640,
    KindResult = 768,
};

// The groups of a calculator, in the order they are built; the last two
// only in the local calculator.
enum TTreeGroup : int {
    GroupReal,
    GroupComplex,
    GroupList,
    GroupMatrices,
    GroupPrograms,
    GroupNotes,
    GroupApps,
    GroupExamModes,
    GroupPoll,
    GroupResults,
    GroupCount,
};
inline constexpr int CalculatorGroupCount = GroupPoll;

// The "&" a built-in app's name begins with; never shown.
inline constexpr char16_t BuiltInAppMark = u'&';
// The calculator id of the local calculator, also its folder's name.
inline constexpr char LocalCalculatorId[] = "ZoDave";
// The text after an item that waits for its calculator.
inline constexpr char BusyMarker[] = " ...";

// What a file holds, to tell whether it changed: a digest of its bytes;
// empty when there is no file or it cannot be read.
QByteArray fileStamp(const QString &path);

// A content window that can ask its user whether unsaved changes may go
// (Yes saves, No discards, Cancel refuses: false).
class CUnsavedChangesQuestion {
public:
    virtual bool askSaveChanges() = 0;

protected:
    ~CUnsavedChangesQuestion() = default;
};

class CCalcTreeModelItem : public QStandardItem {
public:
    CCalcTreeModelItem(const QString &text, int kind, const std::string &deviceId);
    // Closes the open window, deletes the children, then the owned context.
    ~CCalcTreeModelItem() override;
    CCalcTreeModelItem(const CCalcTreeModelItem &) = delete;
    CCalcTreeModelItem &operator=(const CCalcTreeModelItem &) = delete;

    // The display text (edit text alike) is held by the item itself rather
    // than among its values: naming a new item then costs no allocation and
    // no search, and a listing names thousands. Other roles are the base's.
    QVariant data(int role = Qt::UserRole + 1) const override;
    void multiData(QModelRoleDataSpan roleDataSpan) const override;
    void setData(const QVariant &value, int role = Qt::UserRole + 1) override;

    // The name as the firmware knows it and the display text both become text.
    void setName(const QString &text);
    // The display text: what is handed to the firmware as a content name.
    QString name() const;
    // The name as the firmware knows it (a built-in app's keeps its "&").
    QString firmwareName() const { return m_firmwareName; }

    // Makes the context current; nothing without one.
    void selectContext() const;
    // Drops the context this item owns (detached first) and makes a new one,
    // owned by the item and made current. Calculators and the local root.
    CFirmwareContext *makeContext();

    void applyKind();
    void setBold();
    // Tells the views that the display text changed although the item's own
    // text did not (a matrix's label shows its current size).
    void refreshLabel() { emitDataChanged(); }
    QIcon icon() const;
    static QIcon appIcon(int appNumber);
    static QString appIconName(int appNumber);
    static QString iconName(int kind);

    void setBusy(bool on);
    void setHelloReply(std::uint8_t byte);
    void closeWindow();
    // The stored folder name, or the one derived from the device id when
    // it is "--".
    QString folderName() const;

    static int childKindOf(int kind);
    int childKind() const { return childKindOf(kind); }
    CCalcTreeModelItem *child(int row) const;
    // The first child whose firmware name is the name, or null. Found
    // through an index of the children's names, so that filling a group
    // item by item stays linear; the index is checked against the rows on
    // every use and rebuilt when they changed.
    CCalcTreeModelItem *childNamed(const QString &name) const;
    bool hasChildNamed(const QString &text) const;
    QString uniqueChildName(const QString &base) const;
    CCalcTreeModelItem *addChild(const QString &text, int childKind, const QString &origin);
    CCalcTreeModelItem *addContentChild(const QString &name, const QString &origin);
    // The first child whose firmware name is the name, else a new content
    // child of that name from the origin; one look-up of the name when the
    // names are unique. Null when this item holds no content.
    CCalcTreeModelItem *contentChildNamed(const QString &name, const QString &origin);
    CCalcTreeModelItem *addUniqueChild(const QString &name);
    // Appends the first count groups (in TTreeGroup order) with their texts
    // in the desktop's language and remembers them.
    void appendGroups(int count);
    // Deletes every child (their windows close) and forgets the groups.
    void removeChildren();
    CCalcTreeModelItem *group(TTreeGroup which) const { return m_groups[which]; }

    // Copies a local item's saved file (and an app's note and program
    // files) from the current calculator's folder back to the folder it was
    // opened from. Each file goes to a temporary name there first and then
    // replaces the target, so a failed copy leaves the user's file as it
    // was; the failure is shown and false returned. True when there was
    // nothing to copy.
    bool copyToOrigin() const;
    // The files copyToOrigin writes in the origin folder (an app's note and
    // program files where the calculator's folder holds them); none without
    // an origin folder.
    QStringList originFiles() const;
    // The name, without extension, of the file in the origin folder that
    // the content is copied back to.
    QString originFileStem() const;
    // The extension of the files of a content kind; empty for the others.
    static QString fileExtension(int kind);

    bool isCalculator() const { return kind == KindCalculator; }
    bool canRefresh() const { return kind == KindCalculator; }
    bool canOpen() const;
    bool canRename() const;
    bool canDelete() const;
    bool canClear() const;
    bool canReset() const;
    bool canCreateChild() const;
    bool isExamMode() const { return kind == KindExamMode; }
    bool canSaveCopy() const;
    bool canCopy() const;
    // The exam configuration named "Default Exam" in any language.
    bool isDefaultExamMode() const;

    CFirmwareContext *context = nullptr;
    int kind = 0;
    int protocolVersion = 1;
    bool viaWireless = false;
    bool viaUsb = false;
    int resultId = -1;
    int appNumber = 0;
    bool builtInApp = false;
    bool infoReceived = false;
    bool contentLoaded = false;
    bool contentRequested = false;
    // A content list was asked for and has not ended yet.
    bool listing = false;
    // Linkdesk's copy still holds what it held before that list was asked
    // for: it is emptied when the list's first file or its end comes, so
    // that a list that never comes leaves the copy as it was.
    bool copyBeforeListing = false;
    // The files the firmware's fresh start wrote into the copy folder, by
    // the hash of their bytes: what the session wrote besides them is kept
    // when the copy set aside comes back.
    QHash<QString, QByteArray> freshStartFiles;
    // The files and bytes the present listing brought so far: what a wait
    // for it shows.
    int listedFiles = 0;
    qint64 listedBytes = 0;
    // The user's Refresh asked for it: its end is told in the status bar.
    bool refreshTold = false;
    bool helloReplyKnown = false;
    // Hellos sent to the calculator and replies it gave: it handles what it
    // is sent in order, so the reply to a hello tells that everything sent
    // before it was handled (CCalcTreeModel::askForAnswer).
    int hellosSent = 0;
    int helloReplies = 0;
    // Settings records the calculator sent since the item was made: the one
    // asked for before a transfer, when it comes, shows the calculator
    // answers such requests (other objects still arriving from a listing
    // tell nothing).
    int settingsStored = 0;
    std::string deviceId;
    // "--": derived from the device id (folderName()).
    QString storedFolderName;
    QString originFolder;
    // A poll or result copy waiting for its name: the item copied from.
    QString copySource;
    std::uint8_t helloReply = 0;
    bool windowOpen = false;
    QString appVersion;
    int appRevision = 0;
    QString osVersion;
    QString serialNumber;
    // The name the calculator gave in its information answer, as it gave it
    // (the display text stands in for an empty one and replaces characters
    // a folder name cannot hold).
    QString reportedName;
    // Not owned; forgotten by itself when the window is deleted.
    QPointer<QWidget> window;
    // The files of this content as this desktop last read or wrote them
    // (path -> fileStamp), so that its window can tell a change made by
    // anyone else; copyToOrigin keeps those it writes.
    mutable QHash<QString, QByteArray> fileStamps;

    // The items below this one whose windows are open, depth first with
    // the children in row order.
    QList<const CCalcTreeModelItem *> itemsWithOpenWindows() const;

private:
    // A new child of this item's calculator and folder, in no row yet.
    CCalcTreeModelItem *newChild(const QString &text, int childKind, const QString &origin) const;
    // Appends the new child, whose firmware name has the hash (nameHash), and keeps
    // the index of names when it held.
    CCalcTreeModelItem *appendChild(CCalcTreeModelItem *item, std::uint64_t hash);
    // childNamed for a name of that hash.
    CCalcTreeModelItem *childNamed(const QString &name, std::uint64_t hash) const;
    // The hash the index keeps a firmware name by: Qt's seeded one, so that
    // names a calculator makes up cannot be chosen to share slots.
    static std::uint64_t nameHash(QStringView name);
    // The first child of that name, every row looked at.
    CCalcTreeModelItem *firstChildNamed(const QString &name) const;
    void indexChildNames() const;

    QString m_firmwareName;
    QVariant m_display;
    std::array<CCalcTreeModelItem *, GroupCount> m_groups{};
    bool m_ownsContext = false;
    // The children's firmware names. It holds for the children while
    // m_indexedRows is their count: children come only through addChild
    // and contentChildNamed, which keep it (or drop it when it no longer
    // held), a removal changes the count, and a child's setName drops it.
    // Rows that moved are caught by a check of the name found.
    mutable CHashRows m_childNames;
    mutable int m_indexedRows = -1;
};
