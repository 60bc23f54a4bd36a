// Which calculators content goes to and the pushing of it there: the two
// target rules, the sending worker that hands dropped files to the file
// conversions once per target, the senders of an app and of an exam
// configuration to a list of calculators, and the monitor's screen
// request. Nothing here waits for an answer, nor between messages: each is
// queued for the device layer, which delivers it on its own threads.
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/folder_names.h"

#include "source/desktop/content/item_operations.h"
#include "source/device/protocol/calc_protocol.h"

#include "Tamsk/link/link_objects.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"

#include <QApplication>
#include <QMessageBox>

#include <vector>

namespace {

// These two codes are the last argument of request_screen; requestMonitorScreens picks one of them
// by the monitor's scale.
constexpr std::uint8_t kScreenFull = 9;
constexpr std::uint8_t kScreenHalf = 11;

enum TConversion { ConvertNone, ConvertNote, ConvertProgram, ConvertList, ConvertMatrix, ConvertApp, ConvertExam, ConvertZip };

// The comparison is exact, case included: "zip" gives ConvertZip, while "ZIP" runs through the
// table and ends at ConvertNone, which sends nothing.
TConversion conversionOf(const QString &suffix)
{
    // All three app suffixes lead to sendAppFile, which returns false for the note and program
    // parts and picks them up itself beside the vexaapp file.
    static const struct {
        const char *suffix;
        TConversion conversion;
    } table[] = {
        {"vexanote", ConvertNote},  {"vexaprgm", ConvertProgram},    {"vexalist", ConvertList},
        {"vexamat", ConvertMatrix}, {"vexaapp", ConvertApp},         {"vexaappnote", ConvertApp},
        {"vexaappprgm", ConvertApp}, {"vexaexammode", ConvertExam}, {"zip", ConvertZip},
    };
    for (const auto &row : table)
        if (suffix == QLatin1String(row.suffix))
            return row.conversion;
    return ConvertNone;
}

} // namespace

// Null for the local calculator, and also while m_link is not set, so a caller tests the result
// before it sends.
Calc_protocol *CCalcTreeModel::linkFor(const std::string &deviceId) const
{
    return deviceId == LocalCalculatorId ? nullptr : m_link;
}

// Goes over the link only; unlike sendObject with localCopy set, it puts nothing into the
// calculator's content here.
void CCalcTreeModel::sendTextObject(const std::string &deviceId, int type, const QString &name,
                                    const std::u16string &text)
{
    if (Calc_protocol *link = linkFor(deviceId))
        link->send_text_object(deviceId, type, name.toStdU16String(), text);
}

void CCalcTreeModel::sendDeleteObject(const std::string &deviceId, int type, const QString &name)
{
    if (Calc_protocol *link = linkFor(deviceId))
        link->send_delete_object(deviceId, type, name.toStdU16String());
}

void CCalcTreeModel::connectedCalculators(QStringList &out) const
{
    out.clear();
    for (int row = 0; row < rowCount(); ++row) {
        const QString id = item(row) ? item(row)->data(Qt::UserRole).toString() : QString();
        if (id != QLatin1String(LocalCalculatorId))
            out << id;
    }
}

// Without a monitor callback, or when it returns an empty list, the targets are the connected
// calculators.
void CCalcTreeModel::targetCalculators(QStringList &out) const
{
    out = m_monitorTargets ? m_monitorTargets() : QStringList();
    if (out.isEmpty())
        connectedCalculators(out);
}

// Returns the bare names of the files that at least one target took. A file refused by one
// calculator and taken by another is listed once; with no device ids the result is empty.
QStringList CCalcTreeModel::sendFilesToCalculators(const QList<QUrl> &urls, const QList<std::string> &deviceIds)
{
    QStringList sent;
    // Only a lone app part gets the box. Among several files it is passed over by sendAppFile
    // without a message, since the vexaapp file may be in the same drop and brings its parts
    // along.
    if (urls.size() == 1) {
        const QString suffix = QFileInfo(urls.constFirst().toLocalFile()).suffix();
        if (suffix == QLatin1String("vexaappnote") || suffix == QLatin1String("vexaappprgm")) {
            // The part of an app is named, in the box and in the status bar.
            const QString part = readableName(QFileInfo(urls.constFirst().toLocalFile()).fileName());
            const QString why = QStringLiteral("You must send an vexaapp file to send an application.");
            emit statusText(QStringLiteral("%1: %2").arg(part, why));
            QMessageBox box(QMessageBox::Critical, QStringLiteral("App Send Error"),
                            why + QStringLiteral("\n\n") + part, QMessageBox::Ok, QApplication::activeWindow());
            box.setTextFormat(Qt::PlainText);
            box.exec();
            return sent;
        }
    }
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo file(url.toLocalFile());
        if (file.isDir() || file.suffix().isEmpty())
            continue;
        const TConversion conversion = conversionOf(file.suffix());
        bool went = false;
        // Each target runs the whole conversion again, because names and contents are checked in
        // that calculator's own context; an archive is therefore unpacked once per target.
        for (const std::string &id : deviceIds) {
            bool done = false;
            switch (conversion) {
            // The false is keepFolder: the stored object gets an empty origin folder instead of
            // the path the file came from.
            case ConvertNote: done = sendNoteFile(file, id, false); break;
            case ConvertProgram: done = sendProgramFile(file, id, false); break;
            case ConvertList: done = sendListFile(file, id, false); break;
            case ConvertMatrix: done = sendMatrixFile(file, id, false); break;
            case ConvertApp: done = sendAppFile(file, id, false); break;
            case ConvertExam: done = sendExamModeFile(file, id, false); break;
            case ConvertZip: done = sendZipFile(file, id, false); break;
            case ConvertNone: break;
            }
            went = went || done;
        }
        if (went)
            sent << file.fileName();
    }
    return sent;
}

// LinkObjectData runs once, before the loop, and each target gets the same bytes. It works on the
// current calculator, so the app's own calculator must be selected by the caller, as sendAppItem
// does.
void CCalcTreeModel::sendApp(CApp *app, const QStringList &deviceIds)
{
    std::vector<std::uint8_t> data;
    // The app's files are brought up to date and read in the app layout.
    const bool made = app && g_system && LinkObjectData(app->Name(), 2, data);
    emit progressMaximum(int(deviceIds.size()));
    for (int i = 0; made && i < deviceIds.size(); ++i) {
        // With localCopy false nothing is stored in the target's content here, and for the local
        // calculator the call has no effect.
        sendObject(deviceIds[i].toStdString(), 2, app->Name(), data.data(), data.size(), false, QString());
        emit progressStep(i + 1);
    }
    // Sent even when no data could be made, so that the progress started above is always ended.
    emit progressMaximum(-1);
}

void CCalcTreeModel::sendAppItem(const CCalcTreeModelItem *item, QStringList deviceIds)
{
    // Must stay alive until sendApp returns, because the app's data is read there.
    TCurrentCalculator current(item);
    if (!current.ok())
        return;
    CApp *app = item->context->findApp(item->firmwareName().toStdU16String());
    if (!app)
        return;
    // An empty list means the calculator the item belongs to.
    if (deviceIds.isEmpty())
        deviceIds << QString::fromStdString(item->deviceId);
    sendApp(app, deviceIds);
}

// With no targets the list stays empty, and sendAppItem then falls back to the item's own
// calculator.
void CCalcTreeModel::sendAppToTargets(const CCalcTreeModelItem *item)
{
    QStringList targets;
    targetCalculators(targets);
    sendAppItem(item, targets);
}

void CCalcTreeModel::sendExamConfig(const std::u16string &name, const QStringList &deviceIds)
{
    // The whole record, zero-filled; nothing is sent for a configuration
    // the calculator does not hold.
    std::vector<std::uint8_t> data;
    const bool made = g_system && LinkObjectData(name.c_str(), 11, data);
    // Brings the record to exactly ExamConfigBytes, padding a shorter one and cutting a longer
    // one; sendExamModeFile likewise accepts that size alone. When made is false the zeros are
    // never sent.
    data.resize(ExamConfigBytes, 0);
    emit progressMaximum(int(deviceIds.size()));
    for (int i = 0; made && i < deviceIds.size(); ++i) {
        sendObject(deviceIds[i].toStdString(), 11, name, data.data(), data.size(), false, QString());
        emit progressStep(i + 1);
    }
    emit progressMaximum(-1);
}

void CCalcTreeModel::requestMonitorScreens(const QModelIndex &index)
{
    const CCalcTreeModelItem *item = itemAt(index);
    // A scale of 1 asks with kScreenFull, any other value with kScreenHalf.
    if (item && m_link)
        m_link->request_screen(item->deviceId, m_monitorScale == 1 ? kScreenFull : kScreenHalf);
}
