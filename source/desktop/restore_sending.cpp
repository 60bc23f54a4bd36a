/*
 * Sends a list of files to one calculator at a set pace, reporting progress through the model's
 * signals. Events are handled between entries, so the calculator may leave midway; it is therefore
 * kept by device id and looked up again before each file. A separate flag, held by a scope object,
 * tells other code that a restore is running.
 */
#include "source/desktop/restore_sending.h"

#include "source/desktop/content_tree_item.h"
#include "source/desktop/content_tree_model.h"
#include "source/device/protocol/calc_protocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace {

bool g_restoreSending = false;

// The pause after a progress step; the device layer's events keep coming
// in meanwhile, so a departure is seen before the next entry.
void pause(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    do {
        const int left = int(std::max<qint64>(deadline.remainingTime(), 0));
        // User input is held back, so a click cannot start something else in the middle of the
        // sending.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, left);
        // Sleeps at most 10 ms at a time, which avoids a busy loop and still lets events in during
        // a long pause.
        if (!deadline.hasExpired())
            QThread::msleep(std::min<qint64>(deadline.remainingTime(), 10));
    } while (!deadline.hasExpired());
}

} // namespace

// The root item does not count as a calculator. Without a model item is null, so the second line
// does not reach transfer.model.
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

// transfer.model must not be null. An empty path or a missing file still takes its step and pause
// but is not counted: three entries with the second empty can give sent = 2.
TRestoreSendResult SendEntriesToCalculator(const TCalcTransfer &transfer, const std::string &deviceId,
                                           const QStringList &entries)
{
    TRestoreSendResult result;
    CCalcTreeModel *model = transfer.model;
    emit model->progressMaximum(int(entries.size()));
    for (int n = 1; n <= entries.size(); ++n) {
        emit model->progressStep(n);
        pause(transfer.paceMs);
        // Looked up again after every pause: the item goes with its calculator.
        const CCalcTreeModelItem *item = CalculatorPresent(transfer, deviceId) ? model->findCalculator(deviceId)
                                                                               : nullptr;
        if (!item) {
            result.cut = true;
            break;
        }
        const QString &path = entries.at(n - 1);
        if (!path.isEmpty() && QFileInfo(path).isFile() && model->sendFileObject(item, path))
            ++result.sent;
    }
    // Reached after a cut as well, so the progress is ended in either case.
    emit model->progressMaximum(-1);
    return result;
}

bool RestoreSendingBusy() { return g_restoreSending; }

// A plain flag and not a count: the end of an inner scope would clear it for the outer one, so
// scopes must not be nested.
TRestoreSendingScope::TRestoreSendingScope() { g_restoreSending = true; }

TRestoreSendingScope::~TRestoreSendingScope() { g_restoreSending = false; }
