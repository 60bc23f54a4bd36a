#include "source/desktop/backup/restore_put_back.h"

#include "source/desktop/backup/backup_restore.h"
#include "source/desktop/backup/content_taking.h"
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/content/received_content.h"
#include "source/device/protocol/calc_protocol.h"

#include "Tamsk/native/host_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QSet>
#include <QTemporaryDir>

namespace {

// The calculator's copy folder; empty when the calculator is gone.
QString copyFolderOf(const TCalcTransfer &transfer, const std::string &deviceId)
{
    if (!CalculatorPresent(transfer, deviceId))
        return QString();
    const CCalcTreeModel &model = *transfer.model;
    return calculatorFolder(model.folders(), model.findCalculator(deviceId)->folderName());
}

// The object of a file the link can delete from a calculator, by its
// suffix: notes, programs, apps and exam configurations, which the
// calculator's own delete takes with their files. An app's parts go with
// the app, which is deleted only when the calculator did not hold it.
struct TDeletable {
    int type = -1;
    QString name;
};

TDeletable deletableOf(const QString &file, const QStringList &added)
{
    static const struct {
        const char *suffix;
        int type;
    } kDeletable[] = {
        {"vexanote", ReceivedNote},   {"vexaprgm", ReceivedProgram},    {"vexaexammode", ReceivedExamMode},
        {"vexaapp", ReceivedApp},     {"vexaappnote", ReceivedApp},     {"vexaappprgm", ReceivedApp},
    };
    const QFileInfo info(file);
    for (const auto &row : kDeletable) {
        if (info.suffix() != QLatin1String(row.suffix))
            continue;
        const QString name = info.completeBaseName();
        if (row.type == ReceivedApp && !added.contains(name + QStringLiteral(".vexaapp")))
            return {};
        return {row.type, name};
    }
    return {};
}

// A file's bytes; empty when it cannot be read.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The app files of those names as the calculator holds them, asked of it as
// whole files: a listing has the calculator write each app's file anew as
// it sends it, in bytes that may differ from those it held (a fresh start's
// state of a built-in app is written back as a read of it leaves it). Those
// it does not hold do not come. Whether the answer came, the calculator
// left or the user cancelled the wait.
TContentListWait takeAppFiles(const TCalcTransfer &transfer, const std::string &deviceId, const QStringList &names,
                              const QString &title, QHash<QString, QByteArray> &files)
{
    QStringList apps;
    for (const QString &name : names)
        if (QFileInfo(name).suffix() == QLatin1String("vexaapp"))
            apps << name;
    if (apps.isEmpty())
        return TContentListWait::Listed;
    CCalcTreeModel &model = *transfer.model;
    model.startTakingFiles(deviceId, apps);
    for (const QString &name : apps)
        transfer.link->request_object(deviceId, ReceivedFile, name.toStdU16String());
    // The calculator answers the hello once it has sent all that it holds.
    const int answer = model.askForAnswer(deviceId);
    CTransferProgress progress(title, transfer.window);
    const TAnswerWait waited = WaitForAnswer(transfer, deviceId, answer, progress);
    files = model.takenFiles(deviceId);
    if (answer == 0 || waited == TAnswerWait::Left)
        return TContentListWait::Left;
    return waited == TAnswerWait::Cancelled ? TContentListWait::Cancelled : TContentListWait::Listed;
}

} // namespace

CPutBackFiles::CPutBackFiles() = default;

CPutBackFiles::~CPutBackFiles() = default;

TContentListWait CPutBackFiles::keep(const TCalcTransfer &transfer, const std::string &deviceId,
                                     const QStringList &names, const QString &title)
{
    CCalcTreeModel &model = *transfer.model;
    if (!CalculatorPresent(transfer, deviceId))
        return TContentListWait::Left;
    // Without a hello answered, neither the list's end nor a file stored can
    // be waited for.
    if (!transfer.link || !model.findCalculator(deviceId)->helloReplyKnown)
        return TContentListWait::Listed;
    QHash<QString, QByteArray> asHeld;
    if (const TContentListWait taken = takeAppFiles(transfer, deviceId, names, title, asHeld);
        taken != TContentListWait::Listed)
        return taken;
    const TContentListWait listed = FetchContentList(model, deviceId, transfer.window, title);
    if (listed != TContentListWait::Listed)
        return listed;
    const QString copy = copyFolderOf(transfer, deviceId);
    const QString root = model.folders().temp.isEmpty() ? model.folders().calculators : model.folders().temp;
    m_folder = std::make_unique<QTemporaryDir>(root + QStringLiteral("/VXPB_XXXXXX"));
    if (copy.isEmpty() || !m_folder->isValid())
        return TContentListWait::Listed;
    // What the desktop's firmware still holds back is written first.
    FlushHostFiles();
    m_added.clear();
    for (const QString &name : names) {
        const QString own = copy + QLatin1Char('/') + name;
        const QString kept = m_folder->filePath(name);
        if (const auto held = asHeld.constFind(name); held != asHeld.cend()) {
            QFile file(kept);
            if (!file.open(QIODevice::WriteOnly) || file.write(*held) != held->size() || !file.flush())
                return TContentListWait::Listed;
        } else if (!QFileInfo(own).isFile()) {
            m_added << name;
        } else if (!QFile::copy(own, kept)) {
            return TContentListWait::Listed;
        }
    }
    m_kept = true;
    m_pending = std::make_unique<TPutBackPending>(&model, CCalcTreeModel::shownName(model.findCalculator(deviceId)));
    return TContentListWait::Listed;
}

TPutBack CPutBackFiles::putBack(const TCalcTransfer &transfer, const std::string &deviceId,
                                const TRestoreSendResult &sent, const QString &sentTitle)
{
    TPutBack result;
    if (!m_kept || !sent.cancelled)
        return result;
    result.made = true;
    // A quit asked meanwhile waits for it: the calculator is never left
    // half put back, and the status line and the boxes' title say so.
    const TPuttingBackScope puttingBack;
    const QString quitWait = QuitWaitText();
    if (!quitWait.isEmpty())
        emit transfer.model->statusText(quitWait);
    const QString title = quitWait.isEmpty() ? sentTitle : sentTitle + QStringLiteral(" - ") + quitWait;
    // What went, the one not yet confirmed too: the calculator may hold it.
    QStringList went;
    for (const QString &path : sent.done)
        went << QFileInfo(path).fileName();
    if (!sent.unconfirmed.isEmpty())
        went << QFileInfo(sent.unconfirmed).fileName();
    QStringList own;
    for (const QString &name : went)
        if (!m_added.contains(name))
            own << m_folder->filePath(name);
    QSet<QString> stays;
    if (!own.isEmpty())
        for (const QString &path : SendEntriesToCalculator(transfer, deviceId, own, title).unsent)
            stays << QFileInfo(path).fileName();
    // The calculator starts again from its own files.
    SendCalcMode(transfer, deviceId, CalcModeNormal);
    bool listed = false;
    if (CalculatorPresent(transfer, deviceId)) {
        QSet<QString> asked;
        for (const QString &name : went) {
            if (!m_added.contains(name))
                continue;
            const TDeletable object = deletableOf(name, m_added);
            const QString key = QString::number(object.type) + QLatin1Char(':') + object.name;
            if (object.type < 0 || asked.contains(key))
                continue;
            asked << key;
            transfer.link->send_delete_object(deviceId, object.type, object.name.toStdU16String());
        }
        // Listed again, its copy holds what it holds: whatever it still
        // lists of what it did not hold stays.
        listed = ListAgainAfter(transfer, deviceId, {}, title).listed;
    }
    const QString copy = copyFolderOf(transfer, deviceId);
    for (const QString &name : went)
        if (m_added.contains(name) && (!listed || copy.isEmpty() || QFileInfo::exists(copy + QLatin1Char('/') + name)))
            stays << name;
    // Each of its own files that its copy, listed again, does not hold in
    // its own bytes stays too: the calculator took it, but wrote it anew as
    // it listed it.
    if (listed && !copy.isEmpty()) {
        FlushHostFiles();
        for (const QString &name : went)
            if (!m_added.contains(name) &&
                bytesOf(copy + QLatin1Char('/') + name) != bytesOf(m_folder->filePath(name)))
                stays << name;
    }
    for (const QString &name : went)
        if (stays.contains(name) && !result.stay.contains(name))
            result.stay << name;
    result.cut = !CalculatorPresent(transfer, deviceId);
    return result;
}

QString PutBackText(const QString &calculator, const TPutBack &putBack, const QString &sentAs)
{
    const QString name = readableName(calculator);
    if (putBack.stay.isEmpty())
        return QStringLiteral("%1 was put back as it was").arg(name);
    // One pass: a name holding "%3" stays as it is.
    return QStringLiteral("%1 was not wholly put back%2; %3 stay as %4: %5")
        .arg(name, putBack.cut ? QStringLiteral(" (it left)") : QString(),
             putBack.stay.size() == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(putBack.stay.size()),
             sentAs, readableNames(putBack.stay));
}

void ShowPutBackShort(QWidget *parent, const QString &title, const QString &transfer, const QString &calculator,
                      const TPutBack &putBack, const QString &sentAs)
{
    if (!putBack.made || putBack.stay.isEmpty())
        return;
    QString text = QStringLiteral("%1 was cancelled. %2 was put back as it was before, but for these files, which "
                                  "stay as %3 (%4): %5.")
                       .arg(transfer, calculator, sentAs, QString::number(putBack.stay.size()),
                            readableNames(putBack.stay));
    text += putBack.cut ? QStringLiteral("\n\nThe calculator left before it was put back and may still be in its "
                                         "restore mode. Connect it again; its other files are as they were.")
                        : QStringLiteral("\n\nIts other files are as they were.");
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDetailedText(QStringLiteral("Stay as %1:\n%2").arg(sentAs, putBack.stay.join(QLatin1Char('\n'))));
    box.exec();
}
