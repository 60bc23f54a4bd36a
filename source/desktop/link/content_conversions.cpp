// One content file into the object message a calculator expects, for one
// target calculator of the model: the object is stored in that
// calculator's content at once, as if the calculator had sent it, and then
// sent over the link (the local calculator gets no message). Poll and
// result files are only registered as items; a zip archive is unpacked
// with the archives inside it, off the GUI thread and with a Cancel, and
// its files go through the sending worker again.
#include "source/desktop/content/content_tree_model.h"

#include "source/desktop/browser/zip_extract.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/content/item_operations.h"
#include "source/desktop/content/received_content.h"
#include "source/desktop/content/tree_drops.h"
#include "source/desktop/dialogs/progress_box.h"
#include "source/desktop/link/program_file_text.h"
#include "source/device/protocol/calc_protocol.h"

#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/link/link_header.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/firmware_context/firmware_context.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Zip archives inside zip archives, at most this deep.
constexpr int kMaxZipNesting = 4;

const QString kAppSuffix = QStringLiteral("vexaapp");
const QString kAppNoteSuffix = QStringLiteral("vexaappnote");
const QString kAppProgramSuffix = QStringLiteral("vexaappprgm");

QString folderText(const QFileInfo &file, bool keepFolder) { return keepFolder ? file.path() : QString(); }

// "L" or "M" and one digit, upper case only.
bool isVariableName(const QString &name, QChar letter)
{
    return name.size() == 2 && name.at(0) == letter && name.at(1) >= QLatin1Char('0') &&
           name.at(1) <= QLatin1Char('9');
}

bool readAll(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > qint64(LINK_MAX_OBJECT_DATA))
        return false;
    bytes = file.readAll();
    return file.error() == QFile::NoError;
}

void appendU32(std::vector<std::uint8_t> &out, std::size_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

void appendBytes(std::vector<std::uint8_t> &out, const QByteArray &bytes)
{
    const std::size_t at = out.size();
    out.resize(at + std::size_t(bytes.size()));
    if (!bytes.isEmpty())
        std::memcpy(out.data() + at, bytes.constData(), std::size_t(bytes.size()));
}

void appendUtf16(std::vector<std::uint8_t> &out, const char16_t *text)
{
    for (; text && *text; ++text) {
        out.push_back(std::uint8_t(*text));
        out.push_back(std::uint8_t(*text >> 8));
    }
}

// Whether the bytes hold one flat object of that type.
bool holdsObjectOfType(const QByteArray &bytes, TObjType type)
{
    std::int32_t remaining = std::int32_t(bytes.size());
    const auto *cursor = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    TVexaObj *obj = UnflattenObject(&remaining, &cursor);
    if (!obj)
        return false;
    const bool matches = ObjectType(obj) == type;
    ReleaseObject(obj);
    return matches;
}

// Tells why the file was not taken: its name, readable, and the reason.
void refuseFile(CCalcTreeModel &model, const QFileInfo &file, const QString &why)
{
    emit model.statusText(QStringLiteral("%1: %2 - ignored").arg(readableName(file.fileName()), why));
}

// A name the calculator does not take for an object of the type.
bool nameRefused(CCalcTreeModel &model, const QFileInfo &file, int type, const std::u16string &name)
{
    if (LinkObjectNameAllowed(type, name.c_str()))
        return false;
    const QString why = DroppedFileRefusal(file);
    refuseFile(model, file, why.isEmpty() ? QStringLiteral("a calculator does not take its name") : why);
    return true;
}

} // namespace

bool CCalcTreeModel::sendObject(const std::string &deviceId, int type, const std::u16string &name,
                                const std::uint8_t *data, std::size_t size, bool localCopy, const QString &folder)
{
    if (size > LINK_MAX_OBJECT_DATA)
        return false;
    // What the calculator's own copy refuses is not sent to it either.
    if (localCopy && !keepSentCopy(deviceId, type, name, data, size, folder))
        return false;
    if (Calc_protocol *link = linkFor(deviceId))
        link->send_object(deviceId, type, name, data, size, false, std::string());
    return true;
}

bool CCalcTreeModel::keepSentCopy(const std::string &deviceId, int type, const std::u16string &name,
                                  const std::uint8_t *data, std::size_t size, const QString &folder)
{
    if (size > LINK_MAX_OBJECT_DATA)
        return false;
    // A list is kept here in the bytes the calculator writes for the list
    // it reads, so that the copy is the calculator's file.
    const std::vector<std::uint8_t> list =
        type == ReceivedList ? ListBytesAsStored(data, size) : std::vector<std::uint8_t>();
    const bool asStored = !list.empty() && list.size() <= LINK_MAX_OBJECT_DATA;
    return storeReceivedObject(deviceId, type, name, asStored ? list.data() : data, asStored ? list.size() : size,
                               folder);
}

bool CCalcTreeModel::readConversionFile(const QFileInfo &file, const std::string &deviceId, QByteArray &bytes,
                                        CCalcTreeModelItem **calculator)
{
    *calculator = findCalculator(deviceId);
    if (!*calculator || !(*calculator)->context)
        return false;
    (*calculator)->selectContext();
    if (file.size() > qint64(LINK_MAX_OBJECT_DATA)) {
        emit statusText(QStringLiteral("Object (%1) size (%2) too large - ignored: a calculator takes at most %3 "
                                       "bytes")
                            .arg(readableName(file.fileName()), QString::number(file.size()),
                                 QString::number(LINK_MAX_OBJECT_DATA)));
        return false;
    }
    if (readAll(file.filePath(), bytes))
        return true;
    emit statusText(QStringLiteral("%1: it cannot be read - ignored").arg(readableName(file.fileName())));
    return false;
}

bool CCalcTreeModel::sendNoteFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder)
{
    CCalcTreeModelItem *calculator = nullptr;
    QByteArray bytes;
    TCurrentCalculator current(findCalculator(deviceId));
    const std::u16string name = file.completeBaseName().toStdU16String();
    if (nameRefused(*this, file, 5, name) || !readConversionFile(file, deviceId, bytes, &calculator))
        return false;
    return sendObject(deviceId, 5, name, reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                      std::size_t(bytes.size()), true, folderText(file, keepFolder));
}

bool CCalcTreeModel::sendProgramFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder)
{
    CCalcTreeModelItem *calculator = nullptr;
    QByteArray bytes;
    TCurrentCalculator current(findCalculator(deviceId));
    // The program store writes a file of this name: only a name the
    // firmware accepts may become one.
    const std::u16string name = file.completeBaseName().toStdU16String();
    if (nameRefused(*this, file, 6, name) || !readConversionFile(file, deviceId, bytes, &calculator))
        return false;
    // Read in memory: a file that is no program replaces nothing.
    std::vector<std::uint8_t> text;
    if (!programFileText(bytes, text)) {
        emit statusText(QStringLiteral("Program (%1) file damaged - ignored").arg(readableName(file.fileName())));
        return false;
    }
    return sendObject(deviceId, 6, name, text.data(), text.size(), true, folderText(file, keepFolder));
}

bool CCalcTreeModel::sendMatrixFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder)
{
    if (!isVariableName(file.completeBaseName(), QLatin1Char('M'))) {
        refuseFile(*this, file, DroppedFileRefusal(file));
        return false;
    }
    CCalcTreeModelItem *calculator = nullptr;
    QByteArray bytes;
    TCurrentCalculator current(findCalculator(deviceId));
    if (!readConversionFile(file, deviceId, bytes, &calculator))
        return false;
    if (!holdsObjectOfType(bytes, ObjMatrix)) {
        refuseFile(*this, file, QStringLiteral("it holds no matrix (damaged)"));
        return false;
    }
    return sendObject(deviceId, 4, file.completeBaseName().toStdU16String(),
                      reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()), true,
                      folderText(file, keepFolder));
}

bool CCalcTreeModel::sendListFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder)
{
    if (!isVariableName(file.completeBaseName(), QLatin1Char('L'))) {
        refuseFile(*this, file, DroppedFileRefusal(file));
        return false;
    }
    CCalcTreeModelItem *calculator = nullptr;
    QByteArray bytes;
    TCurrentCalculator current(findCalculator(deviceId));
    if (!readConversionFile(file, deviceId, bytes, &calculator))
        return false;
    if (!holdsObjectOfType(bytes, ObjList)) {
        refuseFile(*this, file, QStringLiteral("it holds no list (damaged)"));
        return false;
    }
    return sendObject(deviceId, 3, file.completeBaseName().toStdU16String(),
                      reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()), true,
                      folderText(file, keepFolder));
}

bool CCalcTreeModel::sendAppFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder)
{
    // The note and program files travel only with their app file.
    if (file.suffix() != kAppSuffix)
        return false;
    CCalcTreeModelItem *calculator = nullptr;
    QByteArray bytes;
    TCurrentCalculator current(findCalculator(deviceId));
    const std::u16string name = file.completeBaseName().toStdU16String();
    if (nameRefused(*this, file, 2, name) || !readConversionFile(file, deviceId, bytes, &calculator))
        return false;
    const QString companion = file.path() + QLatin1Char('/') + file.completeBaseName() + QLatin1Char('.');
    const QString programPath = companion + kAppProgramSuffix;
    char16_t *program = ReadProgramFileText(reinterpret_cast<const char16_t *>(programPath.utf16()));
    QByteArray note;
    if (!readAll(companion + kAppNoteSuffix, note))
        note.clear();

    std::vector<std::uint8_t> text;
    appendUtf16(text, program);
    std::free(program);
    std::vector<std::uint8_t> data;
    data.reserve(12 + std::size_t(bytes.size()) + std::size_t(note.size()) + text.size());
    appendU32(data, std::size_t(bytes.size()));
    appendBytes(data, bytes);
    appendU32(data, std::size_t(note.size()));
    appendBytes(data, note);
    appendU32(data, text.size());
    appendBytes(data, QByteArray::fromRawData(reinterpret_cast<const char *>(text.data()), qsizetype(text.size())));
    return sendObject(deviceId, 2, name, data.data(), data.size(), true, folderText(file, keepFolder));
}

bool CCalcTreeModel::sendExamModeFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder)
{
    CCalcTreeModelItem *calculator = nullptr;
    QByteArray bytes;
    TCurrentCalculator current(findCalculator(deviceId));
    const std::u16string name = file.completeBaseName().toStdU16String();
    // Only a whole configuration record is one.
    if (nameRefused(*this, file, 11, name) || !readConversionFile(file, deviceId, bytes, &calculator))
        return false;
    if (std::size_t(bytes.size()) != ExamConfigBytes) {
        refuseFile(*this, file, QStringLiteral("it is no exam configuration (damaged)"));
        return false;
    }
    // A configuration goes by its file's name, as every content file does.
    // A record that names another (a file renamed or copied by hand) is
    // stored and sent under the file's name, as a rename writes it, so that
    // it is found by the name the tree and the browser show.
    ExamConfig config;
    config.ReadBytes(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
    if (std::u16string_view(config.name) != name) {
        std::fill(std::begin(config.name), std::end(config.name), u'\0');
        std::copy_n(name.begin(), std::min<std::size_t>(name.size(), ExamNameUnits - 1), config.name);
        config.WriteBytes(reinterpret_cast<std::uint8_t *>(bytes.data()));
    }
    return sendObject(deviceId, 11, name, reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                      std::size_t(bytes.size()), true, folderText(file, keepFolder));
}

bool CCalcTreeModel::registerFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder,
                                  TTreeGroup which, int kind)
{
    CCalcTreeModelItem *calculator = findCalculator(deviceId);
    CCalcTreeModelItem *group = calculator ? calculator->group(which) : nullptr;
    if (!group)
        return false;
    const QString name = file.completeBaseName();
    if (CCalcTreeModelItem *known = findChildByName(group, name))
        known->originFolder = file.path();
    else
        group->addChild(name, kind, folderText(file, keepFolder));
    return true;
}

bool CCalcTreeModel::addPollFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder)
{
    return registerFile(file, deviceId, keepFolder, GroupPoll, KindPoll);
}

bool CCalcTreeModel::addResultFile(const QFileInfo &file, const std::string &deviceId, bool keepFolder)
{
    return registerFile(file, deviceId, keepFolder, GroupResults, KindResult);
}

bool CCalcTreeModel::sendZipFile(const QFileInfo &file, const std::string &deviceId, bool)
{
    if (m_folders.temp.isEmpty())
        return false;
    QTemporaryDir folder(m_folders.temp + QStringLiteral("/VXLD_XXXXXX"));
    if (!folder.isValid())
        return false;
    const TZipNest nest = unpackZipNest(file.filePath(), folder.path());
    for (const QString &inner : nest.tooDeep)
        emit statusText(inner + QStringLiteral(": archives nested too deep"));
    if (nest.result != TZipResult::Ok) {
        emit statusText(nest.where + QStringLiteral(": ") + ZipRefusalText(nest.result, ContentZipLimits()));
        return false;
    }
    // Inner archives are unpacked already: none of these is one.
    QList<QUrl> urls;
    for (const QString &path : nest.files)
        urls << QUrl::fromLocalFile(path);
    // What would replace content of its name is asked about first, as for
    // a dropped file. The archive went when one of its files went.
    return !urls.isEmpty() && SendUnpackedFiles(*this, file.filePath(), folder.path(), urls, deviceId);
}

TZipNest CCalcTreeModel::unpackZipNest(const QString &archive, const QString &folder)
{
    const TZipLimits limits = ContentZipLimits();
    const QString title = QFileInfo(archive).fileName();
    // Shows itself after a second; its Cancel raises the stop request.
    ProgressBox box(title);
    const std::shared_ptr<const std::atomic<bool>> stop = box.stopRequest();
    const TZipProgress progress = [&box, title](std::int64_t wrote, std::int64_t declared) {
        QMetaObject::invokeMethod(
            &box, [&box, title, wrote, declared] { box.update(wrote, declared, title); }, Qt::QueuedConnection);
    };
    TZipNest nest;
    // The window keeps answering while the worker unpacks; the worker only
    // touches the files, never the model.
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { nest = ExtractZipNest(archive, folder, limits, kMaxZipNesting, stop.get(), progress); }));
    // Queued: the end is seen inside the loop even when it comes first.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec();
    worker->wait();
    return nest;
}
