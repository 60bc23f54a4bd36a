#include "source/desktop/backup/restore_sending.h"

#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/dialogs/progress_box.h"
#include "source/device/protocol/calc_protocol.h"

#include "Tamsk/language/files/settings_record.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <span>

namespace {

bool g_restoreSending = false;

// Events are looked at this often while a transfer waits.
constexpr int kWaitSliceMs = 10;
// File names listed in a status text, at most.
constexpr int kUnsentNamesShown = 5;

std::span<const std::uint8_t> bytesOf(const QByteArray &bytes)
{
    return {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())};
}

// Sends the file; a "settings" record goes from a copy in a scratch folder
// with the calculator's own name in it. Whether it could be read.
bool sendEntry(CCalcTreeModel &model, const CCalcTreeModelItem *item, const QString &path)
{
    // For a calculator that never gave its name the record goes as it is.
    if (QFileInfo(path).fileName() != QLatin1String(CalcNameFile) || !item->infoReceived)
        return model.sendFileObject(item, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray record = file.readAll();
    const QByteArray named = SettingsRecordNamed(record, item->reportedName);
    if (named == record)
        return model.sendFileObject(item, path);
    const ContentFolders &folders = model.folders();
    const QString root = folders.temp.isEmpty() ? folders.calculators : folders.temp;
    if (root.isEmpty())
        return false;
    const QTemporaryDir scratch(root + QStringLiteral("/VXLD_XXXXXX"));
    QSaveFile copy(scratch.filePath(QLatin1String(CalcNameFile)));
    if (!scratch.isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(named) != named.size() || !copy.commit())
        return false;
    return model.sendFileObject(item, copy.fileName());
}

} // namespace

QByteArray SettingsRecordNamed(const QByteArray &record, const QString &name)
{
    TSettingsRecord parsed;
    if (!ParseSettingsRecord(bytesOf(record), &parsed))
        return record;
    TSettingsState state;
    state.language = parsed.language;
    const std::u16string units = name.left(CalcNameUnits).toStdU16String();
    std::copy(units.begin(), units.end(), state.calcName);
    if (std::u16string_view(state.calcName) == std::u16string_view(parsed.calcName))
        return record;
    state.theme = std::uint8_t(parsed.accent << 1 | (parsed.dark ? 1u : 0u));
    QByteArray named(int(SettingsRecordSize), '\0');
    BuildSettingsRecord(state, reinterpret_cast<std::uint8_t *>(named.data()));
    // Bytes past the record are the file's own.
    return named + record.mid(int(SettingsRecordSize));
}

CTransferProgress::CTransferProgress(const QString &title, QWidget *window) : m_box(new ProgressBox(title))
{
    if (window)
        m_box->setParent(window, m_box->windowFlags());
    // Hidden with Escape or its close button, it comes back: Cancel is the
    // way out, and until the transfer ends the window takes no other input.
    QObject::connect(m_box.data(), &QDialog::rejected, m_box.data(), [this] { m_reopen = true; });
}

CTransferProgress::~CTransferProgress() { delete m_box.data(); }

void CTransferProgress::step(qint64 done, qint64 total, const QString &text)
{
    if (m_box)
        m_box->update(done, total, text);
}

void CTransferProgress::wait(int milliseconds)
{
    QDeadlineTimer deadline(std::max(milliseconds, 0));
    do {
        if (m_box && m_reopen && !m_box->stopRequest()->load()) {
            m_reopen = false;
            m_box->open();
        }
        // Shown, the box is modal: only it takes the user's input.
        const auto flags =
            m_box && m_box->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
        const int left = int(std::max<qint64>(deadline.remainingTime(), 0));
        QCoreApplication::processEvents(flags, left);
        if (!deadline.hasExpired())
            QThread::msleep(std::min<qint64>(deadline.remainingTime(), kWaitSliceMs));
    } while (!deadline.hasExpired());
}

bool CTransferProgress::cancelled() const { return m_box && m_box->stopRequest()->load(); }

bool CalculatorPresent(const TCalcTransfer &transfer, const std::string &deviceId)
{
    const CCalcTreeModelItem *item = transfer.model ? transfer.model->findCalculator(deviceId) : nullptr;
    return item && item != transfer.model->rootItem();
}

void SendCalcMode(const TCalcTransfer &transfer, const std::string &deviceId, int mode)
{
    if (transfer.link && CalculatorPresent(transfer, deviceId))
        transfer.link->send_mode(deviceId, std::uint8_t(mode));
}

TRestoreSendResult SendEntriesToCalculator(const TCalcTransfer &transfer, const std::string &deviceId,
                                           const QStringList &entries, const QString &title)
{
    TRestoreSendResult result;
    CCalcTreeModel *model = transfer.model;
    CTransferProgress progress(title, transfer.window);
    emit model->progressMaximum(int(entries.size()));
    int n = 1;
    for (; n <= entries.size(); ++n) {
        const QString &path = entries.at(n - 1);
        emit model->progressStep(n);
        progress.step(1, entries.size(), QFileInfo(path).fileName());
        progress.wait(transfer.paceMs);
        if (progress.cancelled()) {
            result.cancelled = true;
            break;
        }
        // Looked up again after every pause: the item goes with its calculator.
        const CCalcTreeModelItem *item = CalculatorPresent(transfer, deviceId) ? model->findCalculator(deviceId)
                                                                               : nullptr;
        if (!item) {
            result.cut = true;
            break;
        }
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        if (sendEntry(*model, item, path)) {
            ++result.sent;
            result.done << path;
        } else
            result.unsent << path;
    }
    for (; n <= entries.size(); ++n)
        if (!entries.at(n - 1).isEmpty())
            result.unsent << entries.at(n - 1);
    emit model->progressMaximum(-1);
    return result;
}

QString TransferStopText(const TRestoreSendResult &result, int files, const QString &notDone)
{
    QString text;
    if (result.cut)
        text = QStringLiteral("cut short: the calculator left after %1 of %2 files").arg(result.sent).arg(files);
    else if (result.cancelled)
        text = QStringLiteral("cancelled after %1 of %2 files").arg(result.sent).arg(files);
    if (result.unsent.isEmpty())
        return text;
    QStringList names;
    for (const QString &path : result.unsent.mid(0, kUnsentNamesShown))
        names << QFileInfo(path).fileName();
    if (result.unsent.size() > kUnsentNamesShown)
        names << QStringLiteral("...");
    if (!text.isEmpty())
        text += QStringLiteral("; ");
    return text + QStringLiteral("%1 (%2): %3").arg(notDone).arg(result.unsent.size()).arg(names.join(QStringLiteral(", ")));
}

bool RestoreSendingBusy() { return g_restoreSending; }

TRestoreSendingScope::TRestoreSendingScope() { g_restoreSending = true; }

TRestoreSendingScope::~TRestoreSendingScope() { g_restoreSending = false; }
