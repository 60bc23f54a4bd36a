#include "source/desktop/content/content_tree_item.h"

#include "source/desktop/browser/content_browser.h"
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/shell/languages.h"

#include "Tamsk/native/host_files.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

#include <utility>
#include <vector>

#include <iterator>

namespace {

struct TKindRow {
    int kind;
    const char *icon;
    int childKind;
};

// Kinds with an icon or a child kind.
constexpr TKindRow kKinds[] = {
    {KindCalculator, ":/calc.ico", 0},
    {KindRealGroup, ":/R_32x32.png", KindRealVar},
    {KindComplexGroup, ":/Z_32x32.png", KindComplexVar},
    {KindListGroup, ":/L_32x32.png", KindListVar},
    {KindNotesGroup, ":/N_32x32.png", KindNote},
    {KindMatricesGroup, ":/M_32x32.png", KindMatrix},
    {KindProgramsGroup, ":/P_32x32.png", KindProgram},
    {KindAppsGroup, ":/A_32x32.png", KindApp},
    {KindExamModesGroup, ":/E_32x32.png", KindExamMode},
    {KindPollGroup, ":/poll.png", KindPoll},
    {KindResultsGroup, ":/results.png", KindResult},
    {KindNote, ":/Note.ico", 0},
    {KindMatrix, ":/table.ico", 0},
    {KindProgram, ":/program.ico", 0},
    {KindPoll, ":/poll.png", 0},
    {KindResult, ":/results.png", 0},
};

const TKindRow *kindRow(int kind)
{
    for (const TKindRow &row : kKinds)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// By the firmware's app number.
constexpr const char *kAppIcons[] = {
    "FunctionX48",          "SolveX48",          "StatisticsOneX48",      "StatisticsTwoX48",
    "InferenceX48",         "ParametricX48",     "PolarX48",              "SequenceX48",
    "FinanceX48",           "LinearSolverX48",   "TriangleSolverX48",     "LinearExplorerX48",
    "QuadraticExplorerX48", "TrigonometryExplorerX48", "DeziZezavureX48", "GeometryX48",
    "SpreadsheetX48",       "AdvGrapherX48",
};

struct TGroupRow {
    int kind;
    const char *english;
    int textId;
};

// In TTreeGroup order.
constexpr TGroupRow kGroups[GroupCount] = {
    {KindRealGroup, "Real", 207},
    {KindComplexGroup, "Complex", 196},
    {KindListGroup, "List", 198},
    {KindMatricesGroup, "Matrices", 607},
    {KindProgramsGroup, "Programs", 605},
    {KindNotesGroup, "Notes", 606},
    {KindAppsGroup, "Application Library", 128},
    {KindExamModesGroup, "Exam Configurations", 2495},
    {KindPollGroup, "Poll", 2009},
    {KindResultsGroup, "Results", 2496},
};

// The icons made so far, by file. Making an icon reads its resource, and a
// listing gives thousands of items a handful of icons; copies share one.
// Dropped with the application, before its pixmaps can no longer go.
QHash<QString, QIcon> *g_icons = nullptr;

QIcon cachedIcon(const QString &file)
{
    if (!g_icons) {
        g_icons = new QHash<QString, QIcon>;
        qAddPostRoutine([] {
            delete g_icons;
            g_icons = nullptr;
        });
    }
    auto found = g_icons->constFind(file);
    if (found == g_icons->cend())
        found = g_icons->insert(file, QIcon(file));
    return found.value();
}

QIcon kindIcon(int kind, int appNumber)
{
    if (kind == KindApp)
        return CCalcTreeModelItem::appIcon(appNumber);
    const QString file = CCalcTreeModelItem::iconName(kind);
    return file.isEmpty() ? QIcon() : cachedIcon(file);
}

void setBoldFont(QStandardItem &item)
{
    QFont bold = item.font();
    bold.setBold(true);
    item.setFont(bold);
}

// A kind's flags, icon and font on an item (an app's icon by its number).
void applyKindTo(QStandardItem &item, int kind, int appNumber)
{
    item.setEditable(kind > KindResultsGroup);
    item.setIcon(kindIcon(kind, appNumber));
    if (kind == KindRoot) {
        item.setCheckable(false);
        item.setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        setBoldFont(item);
    } else if (kind == KindCalculator) {
        item.setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        setBoldFont(item);
        item.setEditable(true);
    }
}

// What a new item of a kind holds besides its name: the kind's flags and
// icon, set as a lone item sets them. Made once per kind; a new item copies
// it and shares its values, the name being held apart, so that a listing of
// thousands of items sets no value per item. The root and calculators,
// whose bold font follows the application's, are made in full every time.
// Dropped with the application, as the icons are.
QHash<int, QStandardItem *> *g_prototypes = nullptr;

const QStandardItem &kindPrototype(int kind)
{
    static const QStandardItem kFull;
    if (kind == KindRoot || kind == KindCalculator)
        return kFull;
    if (!g_prototypes) {
        g_prototypes = new QHash<int, QStandardItem *>;
        qAddPostRoutine([] {
            qDeleteAll(*g_prototypes);
            delete g_prototypes;
            g_prototypes = nullptr;
        });
    }
    // Looked up without the detach and insertion checks of operator[]:
    // every item of a listing passes here.
    const auto found = std::as_const(*g_prototypes).constFind(kind);
    if (found != g_prototypes->cend())
        return *found.value();
    auto *prototype = new QStandardItem;
    applyKindTo(*prototype, kind, 0);
    g_prototypes->insert(kind, prototype);
    return *prototype;
}

const QString kBusy = QString::fromLatin1(BusyMarker);
const QString kDerivedFolder = QStringLiteral("--");

// Copies source over target through a temporary file beside the target.
bool replaceFile(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = source + QStringLiteral(": ") + in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = target + QStringLiteral(": ") + out.errorString();
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            *error = source + QStringLiteral(": ") + in.errorString();
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            *error = target + QStringLiteral(": ") + out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        *error = target + QStringLiteral(": ") + out.errorString();
        return false;
    }
    return true;
}

} // namespace

CCalcTreeModelItem::CCalcTreeModelItem(const QString &text, int itemKind, const std::string &id)
    : QStandardItem(kindPrototype(itemKind)), kind(itemKind), deviceId(id), m_firmwareName(text), m_display(text)
{
    // The name is held as setName holds it; a new item has no parent or
    // model to be told.
    if (itemKind == KindRoot || itemKind == KindCalculator)
        applyKind();
    if (text.startsWith(QChar(BuiltInAppMark)))
        setText(text.mid(1));
}

CCalcTreeModelItem::~CCalcTreeModelItem()
{
    closeWindow();
    // Children close their windows while the context they use still exists.
    removeChildren();
    if (m_ownsContext && context) {
        context->detach();
        delete context;
    }
    context = nullptr;
}

QVariant CCalcTreeModelItem::data(int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_display;
    return QStandardItem::data(role);
}

void CCalcTreeModelItem::multiData(QModelRoleDataSpan roleDataSpan) const
{
    // The base answers from its values, which never hold the text: it is
    // put in here, for both roles, as data() gives it.
    QStandardItem::multiData(roleDataSpan);
    for (QModelRoleData &roleData : roleDataSpan)
        if (roleData.role() == Qt::DisplayRole || roleData.role() == Qt::EditRole)
            roleData.setData(m_display);
}

void CCalcTreeModelItem::setData(const QVariant &value, int role)
{
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        QStandardItem::setData(value, role);
        return;
    }
    // An equal text changes nothing and tells nobody, as in the base.
    if (value.isValid() && m_display.isValid() && m_display.metaType() == value.metaType() && m_display == value)
        return;
    m_display = value;
    emitDataChanged();
}

void CCalcTreeModelItem::setName(const QString &text)
{
    m_firmwareName = text;
    setText(text);
    // Every item of the tree is one of these.
    if (const auto *group = static_cast<const CCalcTreeModelItem *>(parent()))
        group->m_indexedRows = -1;
}

QString CCalcTreeModelItem::name() const { return text(); }

void CCalcTreeModelItem::selectContext() const
{
    if (context)
        context->select();
}

CFirmwareContext *CCalcTreeModelItem::makeContext()
{
    if (m_ownsContext && context) {
        context->detach();
        delete context;
    }
    context = new CFirmwareContext;
    m_ownsContext = true;
    context->select();
    return context;
}

void CCalcTreeModelItem::applyKind() { applyKindTo(*this, kind, appNumber); }

void CCalcTreeModelItem::setBold() { setBoldFont(*this); }

QString CCalcTreeModelItem::appIconName(int number)
{
    if (number >= 0 && number < int(std::size(kAppIcons)))
        return QStringLiteral(":/apps/%1.png").arg(QLatin1String(kAppIcons[number]));
    return QStringLiteral(":/app.ico");
}

QIcon CCalcTreeModelItem::appIcon(int number) { return cachedIcon(appIconName(number)); }

QString CCalcTreeModelItem::iconName(int itemKind)
{
    const TKindRow *row = kindRow(itemKind);
    return row && row->icon ? QString::fromLatin1(row->icon) : QString();
}

QIcon CCalcTreeModelItem::icon() const { return kindIcon(kind, appNumber); }

void CCalcTreeModelItem::setBusy(bool on)
{
    const QString current = text();
    if (on && !current.endsWith(kBusy))
        setText(current + kBusy);
    else if (!on && current.endsWith(kBusy))
        setText(QString(current).remove(kBusy));
}

void CCalcTreeModelItem::setHelloReply(std::uint8_t byte)
{
    if (byte != 89 && byte != 189)
        return;
    ++helloReplies;
    if (helloReplyKnown)
        return;
    helloReply = byte;
    helloReplyKnown = true;
}

void CCalcTreeModelItem::closeWindow()
{
    if (!windowOpen)
        return;
    // Forgotten first: a window that removes its item as it closes finds
    // nothing left to close.
    windowOpen = false;
    QPointer<QWidget> open = window;
    window = nullptr;
    if (open)
        open->close();
}

QString CCalcTreeModelItem::folderName() const
{
    if (storedFolderName != kDerivedFolder)
        return storedFolderName;
    return deviceFolderName(deviceId, viaUsb || viaWireless);
}

int CCalcTreeModelItem::childKindOf(int itemKind)
{
    const TKindRow *row = kindRow(itemKind);
    return row ? row->childKind : 0;
}

CCalcTreeModelItem *CCalcTreeModelItem::child(int row) const
{
    return static_cast<CCalcTreeModelItem *>(QStandardItem::child(row));
}

void CCalcTreeModelItem::indexChildNames() const
{
    const int rows = rowCount();
    m_childNames.Clear();
    m_childNames.Reserve(std::size_t(rows));
    for (int row = 0; row < rows; ++row)
        if (const CCalcTreeModelItem *item = child(row))
            m_childNames.Insert(nameHash(item->m_firmwareName), row);
    m_indexedRows = rows;
}

std::uint64_t CCalcTreeModelItem::nameHash(QStringView name)
{
    // Taken once: the hashes kept must stay comparable.
    static const std::size_t seed = QHashSeed::globalSeed();
    return qHash(name, seed);
}

CCalcTreeModelItem *CCalcTreeModelItem::firstChildNamed(const QString &name) const
{
    for (int row = 0; row < rowCount(); ++row)
        if (CCalcTreeModelItem *item = child(row); item && item->m_firmwareName == name)
            return item;
    return nullptr;
}

CCalcTreeModelItem *CCalcTreeModelItem::childNamed(const QString &name) const
{
    return childNamed(name, nameHash(name));
}

CCalcTreeModelItem *CCalcTreeModelItem::childNamed(const QString &name, std::uint64_t hash) const
{
    if (m_indexedRows != rowCount())
        indexChildNames();
    // Rows that moved without changing their count (a sort) are indexed
    // again once.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            indexChildNames();
        const int row = m_childNames.Find(hash);
        if (row == CHashRows::NotHeld)
            return nullptr;
        if (row == CHashRows::HeldTwice)
            return firstChildNamed(name);
        if (CCalcTreeModelItem *item = child(row); item && item->m_firmwareName == name)
            return item;
    }
    // Indexed afresh, the one child of that hash holds another name.
    return nullptr;
}

bool CCalcTreeModelItem::hasChildNamed(const QString &text) const
{
    for (int row = 0; row < rowCount(); ++row)
        if (QStandardItem::child(row) && QStandardItem::child(row)->text() == text)
            return true;
    return false;
}

QString CCalcTreeModelItem::uniqueChildName(const QString &base) const
{
    QStringList taken;
    for (int row = 0; row < rowCount(); ++row)
        if (QStandardItem::child(row))
            taken << QStandardItem::child(row)->text();
    return uniqueName(base, taken);
}

CCalcTreeModelItem *CCalcTreeModelItem::newChild(const QString &text, int childKindValue, const QString &origin) const
{
    auto *item = new CCalcTreeModelItem(text, childKindValue, deviceId);
    item->storedFolderName = storedFolderName;
    item->context = context;
    item->originFolder = origin;
    return item;
}

CCalcTreeModelItem *CCalcTreeModelItem::appendChild(CCalcTreeModelItem *item, std::uint64_t hash)
{
    // While the views are told of the row, the index is not to be used
    // (what they look for indexes the rows afresh) and is marked so: an
    // index that no longer held (a row went) might otherwise match the
    // new count by chance, and a rename there drops it as ever.
    constexpr int kBeingAppended = -2;
    const int row = rowCount();
    const bool indexed = m_indexedRows == row;
    m_indexedRows = kBeingAppended;
    appendRow(item);
    if (m_indexedRows == rowCount())
        return item; // indexed afresh meanwhile, the new row with the others
    if (indexed && m_indexedRows == kBeingAppended && rowCount() == row + 1 && child(row) == item) {
        m_childNames.Insert(hash, row);
        m_indexedRows = row + 1;
    } else {
        m_indexedRows = -1;
    }
    return item;
}

CCalcTreeModelItem *CCalcTreeModelItem::addChild(const QString &text, int childKindValue, const QString &origin)
{
    CCalcTreeModelItem *item = newChild(text, childKindValue, origin);
    return appendChild(item, nameHash(item->m_firmwareName));
}

CCalcTreeModelItem *CCalcTreeModelItem::contentChildNamed(const QString &contentName, const QString &origin)
{
    const int contentKind = childKind();
    if (!contentKind)
        return nullptr;
    // One hash of the name finds the child, or places the new one.
    const std::uint64_t hash = nameHash(contentName);
    if (CCalcTreeModelItem *item = childNamed(contentName, hash))
        return item;
    return appendChild(newChild(contentName, contentKind, origin), hash);
}

CCalcTreeModelItem *CCalcTreeModelItem::addContentChild(const QString &contentName, const QString &origin)
{
    const int contentKind = childKind();
    return contentKind ? addChild(contentName, contentKind, origin) : nullptr;
}

CCalcTreeModelItem *CCalcTreeModelItem::addUniqueChild(const QString &contentName)
{
    const int contentKind = childKind();
    return contentKind ? addChild(uniqueChildName(contentName), contentKind, QString()) : nullptr;
}

void CCalcTreeModelItem::appendGroups(int count)
{
    for (int i = 0; i < count && i < GroupCount; ++i)
        m_groups[i] = addChild(trSid(kGroups[i].english, kGroups[i].textId), kGroups[i].kind, QString());
}

void CCalcTreeModelItem::removeChildren()
{
    m_groups.fill(nullptr);
    if (rowCount() > 0)
        removeRows(0, rowCount());
    m_childNames.Clear();
    m_indexedRows = -1;
}

QString CCalcTreeModelItem::fileExtension(int itemKind)
{
    int fileKind = -1;
    switch (itemKind) {
    case KindNote: fileKind = FileKindNote; break;
    case KindMatrix: fileKind = FileKindMatrix; break;
    case KindProgram: fileKind = FileKindProgram; break;
    case KindApp: fileKind = FileKindApp; break;
    case KindExamMode: fileKind = FileKindExamMode; break;
    default: return QString();
    }
    return QString::fromUtf16(FileKindExtension(fileKind));
}

QString CCalcTreeModelItem::originFileStem() const
{
    // The file the content was loaded from, when it lies in the origin
    // folder and holds this content under a longer name: the note a of
    // a.b.vexanote goes back there, never over a.vexanote, a file of its
    // own. An app's companion files go by the content's name alone.
    const QFileInfo source(data(CFileBrowserView::SourceFileRole).toString());
    if (kind == KindApp || source.fileName().isEmpty() || originFolder.isEmpty() ||
        QDir::cleanPath(source.absolutePath()) != QDir::cleanPath(originFolder) ||
        source.baseName() != m_firmwareName || QLatin1Char('.') + source.suffix() != fileExtension(kind))
        return m_firmwareName;
    const QString stem = source.completeBaseName();
    return safeFolderComponent(stem) == stem ? stem : m_firmwareName;
}

QByteArray fileStamp(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (!digest.addData(&file))
        return QByteArray();
    return digest.result();
}

QStringList CCalcTreeModelItem::originFiles() const
{
    const QString extension = fileExtension(kind);
    if (originFolder.isEmpty() || extension.isEmpty() || m_firmwareName.isEmpty() ||
        safeFolderComponent(m_firmwareName) != m_firmwareName)
        return {};
    const QString target = originFolder + QLatin1Char('/') + originFileStem();
    QStringList files{target + extension};
    if (kind == KindApp)
        for (const int extra : {FileKindAppNote, FileKindAppProgram})
            if (QFileInfo::exists(target + QString::fromUtf16(FileKindExtension(extra))))
                files << target + QString::fromUtf16(FileKindExtension(extra));
    return files;
}

bool CCalcTreeModelItem::copyToOrigin() const
{
    const QString extension = fileExtension(kind);
    if (originFolder.isEmpty() || extension.isEmpty())
        return true;
    QStringList extensions{extension};
    if (kind == KindApp)
        extensions << QString::fromUtf16(FileKindExtension(FileKindAppNote))
                   << QString::fromUtf16(FileKindExtension(FileKindAppProgram));
    selectContext();
    QString error;
    // A name that is not one path component could reach another folder.
    if (!g_system || m_firmwareName.isEmpty() || safeFolderComponent(m_firmwareName) != m_firmwareName) {
        error = m_firmwareName;
    } else {
        const QString source = currentSystemFolder() + QLatin1Char('/') + m_firmwareName;
        const QString target = originFolder + QLatin1Char('/') + originFileStem();
        for (int i = 0; i < extensions.size() && error.isEmpty(); ++i) {
            // An app without a note or a program leaves those files alone.
            if (i > 0 && !QFile::exists(source + extensions[i]))
                continue;
            replaceFile(source + extensions[i], target + extensions[i], &error);
            // What is there now is what this desktop wrote.
            if (error.isEmpty())
                fileStamps[target + extensions[i]] = fileStamp(target + extensions[i]);
        }
    }
    if (error.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Critical, trSid("Vexa Linkdesk", 2035),
                    trSid("Error:", 652) + QLatin1Char(' ') + error, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return false;
}

bool CCalcTreeModelItem::isDefaultExamMode() const
{
    return kind == KindExamMode &&
           IsStringInAnyLanguage(1758, reinterpret_cast<const char16_t *>(m_firmwareName.utf16()));
}

bool CCalcTreeModelItem::canOpen() const
{
    return kind > KindResultsGroup || kind == KindRealGroup || kind == KindComplexGroup || kind == KindListGroup;
}

bool CCalcTreeModelItem::canRename() const
{
    switch (kind) {
    case KindCalculator: case KindNote: case KindProgram: case KindPoll: case KindResult: return true;
    case KindExamMode: return !isDefaultExamMode();
    case KindApp: return !builtInApp;
    default: return false;
    }
}

bool CCalcTreeModelItem::canDelete() const
{
    switch (kind) {
    case KindNote: case KindMatrix: case KindProgram: case KindPoll: case KindResult: return true;
    case KindExamMode: return !isDefaultExamMode();
    case KindApp: return !builtInApp;
    default: return false;
    }
}

bool CCalcTreeModelItem::canClear() const
{
    switch (kind) {
    case KindListGroup: case KindMatricesGroup: return true;
    case KindNotesGroup: case KindProgramsGroup: case KindAppsGroup: case KindPollGroup: case KindResultsGroup:
        return rowCount() > 0;
    default: return false;
    }
}

bool CCalcTreeModelItem::canReset() const
{
    return (kind == KindExamMode && isDefaultExamMode()) || (kind == KindApp && builtInApp);
}

bool CCalcTreeModelItem::canCreateChild() const
{
    return kind == KindNotesGroup || kind == KindProgramsGroup || kind == KindExamModesGroup || kind == KindPollGroup;
}

bool CCalcTreeModelItem::canSaveCopy() const
{
    return kind == KindNote || kind == KindProgram || kind == KindApp || kind == KindExamMode;
}

bool CCalcTreeModelItem::canCopy() const { return kind == KindPoll || kind == KindResult; }

QList<const CCalcTreeModelItem *> CCalcTreeModelItem::itemsWithOpenWindows() const
{
    QList<const CCalcTreeModelItem *> items;
    // Depth first with an explicit stack: children in row order.
    std::vector<std::pair<const CCalcTreeModelItem *, int>> stack{{this, 0}};
    while (!stack.empty()) {
        auto &[parent, row] = stack.back();
        if (row >= parent->rowCount()) {
            stack.pop_back();
            continue;
        }
        const CCalcTreeModelItem *child = parent->child(row++);
        if (!child)
            continue;
        if (child->windowOpen && child->window)
            items << child;
        stack.emplace_back(child, 0);
    }
    return items;
}
