// The connected calculators of the content tree: their arrival and
// greeting, the information answer that names them, gives them a folder and
// rebuilds their firmware, the loading of their content, and what they send.
#include "source/desktop/content/content_tree_model.h"

#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/content/received_content.h"
#include "source/desktop/link/device_events.h"
#include "source/desktop/shell/build_identity.h"
#include "source/desktop/shell/languages.h"
#include "source/device/message_codes.h"
#include "source/device/protocol/calc_commands.h"
#include "source/device/protocol/calc_protocol.h"

#include "Tamsk/native/host_file_writer.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace {

const QString kCalculatorText = QStringLiteral("Vexa Orvane");
const QString kEmulatorText = QStringLiteral("Vexa Orvane Emulated");
const QString kDerivedFolder = QStringLiteral("--");
// The whole screen the monitor shows of each calculator: full size for its
// Large images, else half size.
constexpr std::uint8_t kMonitorScreenFull = 9;
constexpr std::uint8_t kMonitorScreenHalf = 11;
// Room left in the firmware's folder-name field for a "_n" suffix.
constexpr int kFolderBaseBytes = 240;

// Deletes every file directly inside the folder; folders stay.
void deleteFilesInFolder(const QString &path)
{
    const QDir dir(path);
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(file));
}

// Where a calculator's copy waits, inside its folder, from the firmware's
// fresh start until a content list refills the folder.
const QString kKeptCopy = QStringLiteral(".kept");

// The files of the copy in `path` go aside into its kept folder, unless a
// copy waits there already (then what the folder holds now is the fresh
// start's, which goes).
void setCopyAside(const QString &path)
{
    QDir dir(path);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    if (QFileInfo(dir.filePath(kKeptCopy)).isDir() || files.isEmpty()) {
        deleteFilesInFolder(path);
        return;
    }
    if (!dir.mkdir(kKeptCopy)) {
        deleteFilesInFolder(path);
        return;
    }
    for (const QString &file : files)
        if (!dir.rename(file, kKeptCopy + QLatin1Char('/') + file))
            QFile::remove(dir.filePath(file));
}

} // namespace

QHash<QString, QByteArray> CCalcTreeModel::folderFileHashes(const QString &path)
{
    FlushHostFiles();
    QHash<QString, QByteArray> out;
    const QDir dir(path);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(dir.filePath(name));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
            out.insert(name, hash.result());
    }
    return out;
}

void CCalcTreeModel::putCopyBack(const QString &path, const QHash<QString, QByteArray> &freshStart)
{
    QDir dir(path);
    if (path.isEmpty() || !QFileInfo(dir.filePath(kKeptCopy)).isDir())
        return;
    // What the fresh start wrote goes; what the session wrote or changed
    // since (an edit kept, an object sent) stays over the copy's own.
    const QHash<QString, QByteArray> now = folderFileHashes(path);
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (freshStart.value(it.key()) == it.value())
            QFile::remove(dir.filePath(it.key()));
    const QDir kept(dir.filePath(kKeptCopy));
    for (const QString &file : kept.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!QFileInfo::exists(dir.filePath(file)))
            dir.rename(kKeptCopy + QLatin1Char('/') + file, file);
    removeFolderTree(kept.path());
}

namespace {

// The display text without the busy marker.
QString plainText(const CCalcTreeModelItem *item)
{
    QString text = item->text();
    const QString busy = QString::fromLatin1(BusyMarker);
    if (text.endsWith(busy))
        text.chop(busy.size());
    return text;
}

// Cut to whole characters whose UTF-8 form fits the bytes.
QString fitUtf8(QString text, int bytes)
{
    while (text.toUtf8().size() > bytes)
        text.chop(text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
    return text;
}

// The current firmware's copy folder: its file layer finds the folder by
// this name, in UTF-8.
void setSystemFolder(const QString &name)
{
    const QByteArray folder = name.toUtf8();
    std::memset(g_system->folderName, 0, sizeof g_system->folderName);
    std::memcpy(g_system->folderName, folder.constData(),
                std::min<std::size_t>(std::size_t(folder.size()), HostFolderNameMax));
}

// The current firmware started from its copy folder, speaking the
// desktop's language.
void startInDesktopLanguage()
{
    g_system->Start(false);
    const int language = desktopLanguageIndex();
    if (language >= 1 && language <= kLanguageCount)
        g_system->settings.language = std::uint32_t(language);
}

TTreeGroup treeGroupOf(TReceivedGroup group)
{
    switch (group) {
    case TReceivedGroup::Matrices: return GroupMatrices;
    case TReceivedGroup::Programs: return GroupPrograms;
    case TReceivedGroup::Notes: return GroupNotes;
    case TReceivedGroup::Apps: return GroupApps;
    case TReceivedGroup::ExamModes: return GroupExamModes;
    default: return GroupCount;
    }
}

} // namespace

void CCalcTreeModel::sendConnectSequence(CCalcTreeModelItem *item)
{
    if (!m_link)
        return;
    const std::string deviceId = item->deviceId;
    m_link->send_hello(deviceId);
    ++item->hellosSent;
    m_link->request_calc_info(deviceId);
    m_link->send_protocol_reset(deviceId);
    std::uint8_t clock[6];
    clockBytesOf(QDateTime::currentDateTime(), clock);
    m_link->send_clock(deviceId, clock);
}

void CCalcTreeModel::addCalculator(const std::string &deviceId, bool viaUsb, bool viaWireless)
{
    removeCalculator(deviceId);
    auto *item = new CCalcTreeModelItem(kCalculatorText, KindCalculator, deviceId);
    item->setData(QString::fromStdString(deviceId), Qt::UserRole);
    item->viaUsb = viaUsb;
    item->viaWireless = viaWireless;
    item->contentLoaded = false;
    item->setBusy(true);
    sendConnectSequence(item);
    appendRow(item);
}

void CCalcTreeModel::removeCalculator(const std::string &deviceId)
{
    // The local calculator is no row of this model and never goes here.
    for (int row = 0; row < rowCount(); ++row) {
        const CCalcTreeModelItem *top = static_cast<CCalcTreeModelItem *>(item(row));
        if (top && top->deviceId == deviceId) {
            // Put back once its firmware has written its last.
            const QString copy = copyFolderOf(top);
            const QHash<QString, QByteArray> freshStart = top->freshStartFiles;
            removeRow(row);
            putCopyBack(copy, freshStart);
            return;
        }
    }
}

void CCalcTreeModel::setCalculatorName(const std::string &deviceId, const QString &givenName)
{
    CCalcTreeModelItem *item = findCalculator(deviceId);
    if (!item || item == m_rootItem.get())
        return;
    item->reportedName = givenName;
    QString name = givenName;
    if (name.isEmpty() && item->helloReplyKnown)
        name = item->helloReply == HELLO_REPLY_CALCULATOR ? kCalculatorText
               : item->helloReply == HELLO_REPLY_EMULATOR ? kEmulatorText
                                                          : QString();
    // The tree shows the calculator's own name; only its folder is made of
    // what a file system holds.
    item->setText(readableName(name));
    if (item->contentRequested)
        item->setBusy(true);
    item->infoReceived = true;
    retitleWindowsBelow(item);
    if (m_link)
        m_link->request_screen(deviceId, m_monitorScale == 1 ? kMonitorScreenFull : kMonitorScreenHalf);
}

void CCalcTreeModel::setCalculatorInfo(const std::string &deviceId, std::uint32_t buildLow, std::uint32_t buildHigh,
                                       int revision, const QString &osVersion, const QString &serialNumber)
{
    CCalcTreeModelItem *item = findCalculator(deviceId);
    if (!item || item == m_rootItem.get())
        return;
    item->appVersion = buildCodeText(std::uint64_t{buildHigh} << 32 | buildLow);
    item->appRevision = revision;
    item->osVersion = osVersion;
    item->serialNumber = serialNumber;
    // The rebuild closes the calculator's windows: their changes are asked
    // for first, and a refusal keeps the content as it is.
    const bool listedBefore = item->contentLoaded;
    if (!askSaveOpenWindows(item))
        return;
    // The question waited on the user: the calculator may have gone, or its
    // content list come, which a rebuild now would empty.
    item = findCalculator(deviceId);
    if (!item || item == m_rootItem.get() || (item->contentLoaded && !listedBefore))
        return;
    // Asked again (a refresh, a new name), the calculator keeps its copy:
    // under a new name the copy moves with it.
    const QString before = item->storedFolderName;
    item->storedFolderName = uniqueFolderName(item);
    if (!before.isEmpty() && before != item->storedFolderName)
        moveCopy(before, item->storedFolderName);
    item->originFolder.clear();
    buildCalculator(item);
}

void CCalcTreeModel::moveCopyToName(CCalcTreeModelItem *calculator, const QString &name)
{
    // Before its information answer the calculator has no copy to move.
    if (calculator->storedFolderName.isEmpty())
        return;
    const QString before = calculator->storedFolderName;
    calculator->reportedName = name;
    const QString after = uniqueFolderName(calculator);
    if (after == before)
        return;
    moveCopy(before, after);
    // The calculator's items and its firmware find the copy by this name.
    const std::function<void(CCalcTreeModelItem *)> rename = [&](CCalcTreeModelItem *item) {
        item->storedFolderName = after;
        for (int row = 0; row < item->rowCount(); ++row)
            if (CCalcTreeModelItem *child = item->child(row))
                rename(child);
    };
    rename(calculator);
    if (calculator->context) {
        calculator->selectContext();
        setSystemFolder(calculator->folderName());
        calculator->context->detach();
    }
}

void CCalcTreeModel::moveCopy(const QString &from, const QString &to) const
{
    const QString source = calculatorFolder(m_folders, from);
    const QString target = calculatorFolder(m_folders, to);
    if (source.isEmpty() || target.isEmpty() || source == target)
        return;
    // A copy already kept under the new name is the calculator's: it stays,
    // and so does the old one, which may be another calculator's.
    QDir calculators(m_folders.calculators);
    const QDir held(target);
    if (!held.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return;
    if (!calculators.rmdir(to) || !calculators.rename(from, to))
        calculators.mkdir(to);
}

QString CCalcTreeModel::uniqueFolderName(const CCalcTreeModelItem *item) const
{
    // Every candidate is one plain folder name: a name or serial number
    // from the calculator never reaches another folder.
    const QString name = calculatorFolderBase(item->reportedName.isEmpty() ? plainText(item) : item->reportedName);
    QString base = fitUtf8(safeFolderComponent(name), kFolderBaseBytes);
    const QDir calculators(m_folders.calculators);
    const bool usable = !name.isEmpty() && !m_folders.calculators.isEmpty() &&
                        (calculators.mkdir(base) || QFileInfo(calculators.filePath(base)).isDir());
    if (!usable) {
        base = item->serialNumber == kDerivedFolder || item->serialNumber.isEmpty()
                   ? deviceFolderName(item->deviceId, item->viaUsb || item->viaWireless)
                   : safeFolderComponent(item->serialNumber);
        base = fitUtf8(base, kFolderBaseBytes);
    }
    // The local calculator's folder is never shared, and names that differ
    // only in case are one folder where the file system ignores case.
    auto taken = [&](const QString &candidate) {
        if (candidate.compare(QLatin1String(LocalCalculatorId), Qt::CaseInsensitive) == 0)
            return true;
        for (int row = 0; row < rowCount(); ++row) {
            const auto *other = static_cast<const CCalcTreeModelItem *>(QStandardItemModel::item(row));
            if (other && other != item && other->isCalculator() && !other->storedFolderName.isEmpty() &&
                other->folderName().compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    // Only so many names are taken: the loop ends.
    QString candidate = base;
    for (int counter = 2; taken(candidate); ++counter)
        candidate = QStringLiteral("%1_%2").arg(base, QString::number(counter));
    return candidate;
}

void CCalcTreeModel::buildCalculator(CCalcTreeModelItem *item)
{
    if (!item->context)
        item->makeContext();
    item->selectContext();
    setSystemFolder(item->folderName());
    // The firmware starts afresh, as the tree does; an existing copy waits
    // aside until a content list refills the folder (restartEmptied) or the
    // calculator leaves unlisted (putCopyBack).
    const QString path = calculatorFolder(m_folders, item->folderName());
    if (!path.isEmpty())
        setCopyAside(path);
    startInDesktopLanguage();
    item->freshStartFiles = path.isEmpty() ? QHash<QString, QByteArray>() : folderFileHashes(path);
    item->removeChildren();
    item->appendGroups(CalculatorGroupCount);
    item->context->detach();
}

void CCalcTreeModel::restartEmptied(CCalcTreeModelItem *item)
{
    item->copyBeforeListing = false;
    if (!item->context)
        return;
    item->selectContext();
    const QString path = calculatorFolder(m_folders, item->folderName());
    if (!path.isEmpty()) {
        deleteFilesInFolder(path);
        removeFolderTree(path + QLatin1Char('/') + kKeptCopy);
    }
    startInDesktopLanguage();
    item->context->detach();
}

QString CCalcTreeModel::copyFolderOf(const CCalcTreeModelItem *calculator) const
{
    return calculator->storedFolderName.isEmpty() ? QString() : calculatorFolder(m_folders, calculator->folderName());
}

void CCalcTreeModel::onItemExpanded(const QModelIndex &index)
{
    CCalcTreeModelItem *item = itemAt(index);
    if (!item || !item->isCalculator())
        return;
    if (!item->infoReceived) {
        if (m_link)
            m_link->request_calc_info(item->deviceId);
        return;
    }
    if (item->contentLoaded)
        return;
    if (m_link) {
        m_link->set_link_busy(item->deviceId, LINK_BUSY_BULK);
        m_link->request_content_list(item->deviceId);
        startListing(item);
    }
    item->contentRequested = true;
    item->setBusy(true);
}

void CCalcTreeModel::refreshCalculator(CCalcTreeModelItem *item, bool loadContent)
{
    if (!item || !item->isCalculator())
        return;
    item->contentLoaded = false;
    item->refreshTold = false;
    item->setBusy(true);
    sendConnectSequence(item);
    if (loadContent && m_link) {
        m_link->set_link_busy(item->deviceId, LINK_BUSY_BULK);
        m_link->request_content_list(item->deviceId);
        startListing(item);
    }
}

void CCalcTreeModel::refreshIndex(const QModelIndex &index)
{
    CCalcTreeModelItem *item = itemAt(index);
    if (!item || !item->canRefresh())
        return;
    const std::string deviceId = item->deviceId;
    // The rebuild closes the calculator's windows: answered now, they close
    // at once and the list that comes is not asked for again.
    const bool settled = askCloseOpenWindows(deviceId);
    // The question waited on the user: the calculator may have gone.
    item = findCalculator(deviceId);
    if (!item || item == m_rootItem.get())
        return;
    const QString name = plainText(item);
    if (!settled) {
        emit statusText(QStringLiteral("%1 was not listed again: its open windows keep their changes").arg(name));
        return;
    }
    refreshCalculator(item, true);
    item->refreshTold = true;
    emit statusText(QStringLiteral("Listing %1 again...").arg(name));
}

void CCalcTreeModel::retranslateCalculators()
{
    for (int row = 0; row < rowCount(); ++row) {
        auto *calculator = static_cast<CCalcTreeModelItem *>(item(row));
        if (calculator && calculator->canRefresh() && askSaveOpenWindows(calculator))
            refreshCalculator(calculator, true);
    }
}

void CCalcTreeModel::onShortMessage(const std::string &deviceId, std::uint8_t byte)
{
    if (CCalcTreeModelItem *item = findCalculator(deviceId); item && item != m_rootItem.get())
        item->setHelloReply(byte);
}

void CCalcTreeModel::onContentListDone(const std::string &deviceId)
{
    CCalcTreeModelItem *item = findCalculator(deviceId);
    if (!item || item == m_rootItem.get())
        return;
    if (item->copyBeforeListing)
        restartEmptied(item);
    item->contentLoaded = true;
    item->listing = false;
    item->setBusy(false);
    if (m_link)
        m_link->set_link_busy(deviceId, LINK_BUSY_IDLE);
    if (item->refreshTold) {
        item->refreshTold = false;
        emit statusText(QStringLiteral("%1 is listed again").arg(plainText(item)));
    }
}

void CCalcTreeModel::startListing(CCalcTreeModelItem *item)
{
    item->listing = true;
    item->copyBeforeListing = true;
    item->listedFiles = 0;
    item->listedBytes = 0;
}

QString CCalcTreeModel::shownName(const CCalcTreeModelItem *calculator)
{
    return plainText(calculator);
}

QStringList CCalcTreeModel::calculatorNames(const QStringList &deviceIds) const
{
    QStringList names;
    for (const QString &id : deviceIds) {
        const CCalcTreeModelItem *calculator = findCalculator(id.toStdString());
        names << (calculator && calculator != m_rootItem.get() ? plainText(calculator) : id);
    }
    // The tree lists calculators by name, as the locale orders text.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    return names;
}

int CCalcTreeModel::protocolVersion(const std::string &deviceId) const
{
    const CCalcTreeModelItem *item = findCalculator(deviceId);
    return item ? item->protocolVersion : PROTOCOL_VERSION_DEFAULT;
}

int CCalcTreeModel::askForAnswer(const std::string &deviceId)
{
    CCalcTreeModelItem *item = findCalculator(deviceId);
    if (!m_link || !item || item == m_rootItem.get() || !item->helloReplyKnown)
        return 0;
    m_link->send_hello(deviceId);
    return ++item->hellosSent;
}

bool CCalcTreeModel::answerCame(const std::string &deviceId, int number) const
{
    const CCalcTreeModelItem *item = findCalculator(deviceId);
    return item && item != m_rootItem.get() && item->helloReplies >= number;
}

bool CCalcTreeModel::isFirmwareFile(const QString &fileName)
{
    const QString upper = fileName.toUpper();
    return upper == QLatin1String("APPSDISK.DAT") || upper == QLatin1String("KORVAARM.ROM") ||
           upper == QLatin1String("MASTER.DAT");
}

bool CCalcTreeModel::sendFileObject(const CCalcTreeModelItem *item, const QString &path)
{
    if (!item)
        return false;
    FlushHostFiles();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (m_link)
        m_link->send_object(item->deviceId, ReceivedFile, QFileInfo(path).fileName().toStdU16String(),
                            reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()),
                            true, std::string());
    return true;
}

bool CCalcTreeModel::sendSettingsFile(const CCalcTreeModelItem *item, const QString &fileName,
                                      const QString &folderName)
{
    if (!item)
        return false;
    const QString folder = calculatorFolder(m_folders, folderName.isEmpty() ? item->folderName() : folderName);
    // A file name that is not one component would leave the folder.
    if (folder.isEmpty() || safeFolderComponent(fileName) != fileName)
        return false;
    return sendFileObject(item, folder + QLatin1Char('/') + fileName);
}

bool CCalcTreeModel::storeReceivedObject(const std::string &deviceId, int type, const std::u16string &name,
                                         const std::uint8_t *data, std::size_t size, const QString &origin)
{
    if (const auto taking = m_filesTaking.find(deviceId); type == ReceivedFile && taking != m_filesTaking.end()) {
        const QString file = QString::fromStdU16String(name);
        if (taking->second.names.contains(file)) {
            taking->second.files.insert(file, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
            return true;
        }
    }
    CCalcTreeModelItem *calculator = findCalculator(deviceId);
    if (calculator && name == u"settings")
        ++calculator->settingsStored;
    if (calculator && calculator->listing) {
        ++calculator->listedFiles;
        calculator->listedBytes += qint64(size);
    }
    // A calculator without its information answer has no context yet.
    if (!calculator || !calculator->context)
        return true;
    if (calculator->listing && calculator->copyBeforeListing)
        restartEmptied(calculator);
    // A whole content list comes at once: its files go to disk behind it.
    std::optional<THostFilesBehind> behind;
    if (calculator->listing)
        behind.emplace();
    // The local calculator holds what the desktop's editors edit.
    const TReceivedResult result = StoreReceivedContent(*calculator->context, type, name, data, size,
                                                        m_isLocal ? TProgramFit::KeepText : TProgramFit::Refuse);
    if (!result.status.empty())
        emit statusText(QString::fromStdString(result.status));
    const TTreeGroup which = treeGroupOf(result.group);
    CCalcTreeModelItem *group = which == GroupCount ? nullptr : calculator->group(which);
    if (group) {
        CCalcTreeModelItem *child = group->contentChildNamed(QString::fromStdU16String(name), origin);
        if (child) {
            child->originFolder = origin;
            if (which == GroupApps) {
                child->appNumber = result.appNumber;
                child->builtInApp = result.builtInApp;
                child->setIcon(child->icon());
            }
        }
    }
    calculator->context->detach();
    return !result.refused;
}

void CCalcTreeModel::startTakingFiles(const std::string &deviceId, const QStringList &names)
{
    m_filesTaking[deviceId] = TFilesTaking{names, {}};
}

QHash<QString, QByteArray> CCalcTreeModel::takenFiles(const std::string &deviceId)
{
    const auto taking = m_filesTaking.find(deviceId);
    if (taking == m_filesTaking.end())
        return {};
    const QHash<QString, QByteArray> files = taking->second.files;
    m_filesTaking.erase(taking);
    return files;
}
