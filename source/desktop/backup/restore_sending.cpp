#include "source/desktop/backup/restore_sending.h"

#include "source/desktop/browser/copy_job.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/content/received_content.h"
#include "source/desktop/dialogs/progress_box.h"
#include "source/device/protocol/calc_protocol.h"

#include "Tamsk/language/files/settings_record.h"
#include "Tamsk/native/host_file_writer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace {

bool g_restoreSending = false;

// Events are looked at this often while a transfer waits.
constexpr int kWaitSliceMs = 10;
// A wait shorter than this returned without blocking.
constexpr qint64 kAtOnceNs = 100000;

std::span<const std::uint8_t> bytesOf(const QByteArray &bytes)
{
    return {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())};
}

// The bytes the file goes with: a "settings" record with the calculator's
// own name in it (one that never gave its name gets it as it is). False
// when the file cannot be read.
bool entryBytes(const CCalcTreeModelItem *item, const QString &path, QByteArray &bytes)
{
    // What the firmware still holds back is written first.
    FlushHostFiles();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    if (QFileInfo(path).fileName() == QLatin1String(CalcNameFile) && item->infoReceived)
        bytes = SettingsRecordNamed(bytes, item->reportedName);
    return true;
}

// A file the calculator has stored, written into the desktop's copy of the
// calculator (as if the calculator had sent it) while the calculator
// stores the next one, or once the sending ends.
struct TStoredFile {
    std::string deviceId;
    std::u16string name;
    QByteArray bytes;
};

void writeCopy(CCalcTreeModel &model, std::optional<TStoredFile> &stored)
{
    if (!stored)
        return;
    model.storeReceivedObject(stored->deviceId, ReceivedFile, stored->name,
                              reinterpret_cast<const std::uint8_t *>(stored->bytes.constData()),
                              std::size_t(stored->bytes.size()), QString());
    stored.reset();
}

enum class TEntryEnd { Stored, Unreadable, Left, Cancelled };

// Sends one file and waits until the calculator has stored it (its answer
// to the hello that follows it), the calculator leaves or the user cancels;
// only a file stored enters the desktop's copy: it becomes the stored file,
// once the one before it was written there while the calculator worked. A
// calculator that never answered a hello cannot tell: its file counts as
// stored once it went.
TEntryEnd sendEntry(const TCalcTransfer &transfer, CTransferProgress &progress, const CCalcTreeModelItem *item,
                    const QString &path, std::optional<TStoredFile> &stored)
{
    CCalcTreeModel &model = *transfer.model;
    const std::string deviceId = item->deviceId;
    QByteArray bytes;
    if (!entryBytes(item, path, bytes))
        return TEntryEnd::Unreadable;
    const std::u16string name = QFileInfo(path).fileName().toStdU16String();
    if (transfer.link && !transfer.link->send_object(deviceId, ReceivedFile, name,
                                                     reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                                     std::size_t(bytes.size()), false, std::string()))
        return TEntryEnd::Unreadable;
    const int answer = transfer.link ? model.askForAnswer(deviceId) : 0;
    writeCopy(model, stored);
    // The progress the box shows is painted meanwhile too.
    progress.wait(0);
    switch (WaitForAnswer(transfer, deviceId, answer, progress)) {
    case TAnswerWait::Left: return TEntryEnd::Left;
    case TAnswerWait::Cancelled: return TEntryEnd::Cancelled;
    case TAnswerWait::Came: break;
    }
    stored = TStoredFile{deviceId, name, std::move(bytes)};
    return TEntryEnd::Stored;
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

namespace {

// A transfer box in being, and whether it puts a calculator back.
struct TLiveBox {
    const CTransferProgress *owner = nullptr;
    QPointer<ProgressBox> box;
    bool puttingBack = false;
};

// Transfer boxes in being, transfers under way, whether a calculator is
// being put back, and whether the user asked to quit during a transfer.
std::vector<TLiveBox> g_liveBoxes;
int g_transfersUnderWay = 0;
int g_puttingBack = 0;
bool g_quitAsked = false;
// The calculators that a cancelled restore or clone would put back, with
// the model whose status line speaks of them.
struct TPendingPutBack {
    const TPutBackPending *owner = nullptr;
    QPointer<CCalcTreeModel> model;
    QString calculator;
};
std::vector<TPendingPutBack> g_pendingPutBacks;
// How often a quit asked during a transfer looks whether it has ended.
constexpr int kQuitRetryMs = 50;
// A transfer box not shown yet shows once the transfer has run this long,
// however far it came.
constexpr int kShowAnywayMs = 2000;

bool transferRuns() { return !g_liveBoxes.empty() || g_transfersUnderWay > 0; }

// Closes the window, as its Exit does, once no transfer runs any more. The
// looks are the application's: a window gone meanwhile ends the quit.
void closeOnceIdle(QPointer<QWidget> window)
{
    if (window && transferRuns()) {
        QTimer::singleShot(kQuitRetryMs, QCoreApplication::instance(), [window] { closeOnceIdle(window); });
        return;
    }
    g_quitAsked = false;
    if (window)
        window->close();
}

} // namespace

bool QuitAfterTransfers(QWidget *window)
{
    if (!transferRuns())
        return false;
    // Each stops as its Cancel stops it; a calculator being put back is let
    // finish.
    const std::vector<TLiveBox> live = g_liveBoxes;
    for (const TLiveBox &each : live)
        if (each.box && !each.puttingBack)
            each.box->cancelButton()->click();
    if (!g_quitAsked) {
        g_quitAsked = true;
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [owner = QPointer<QWidget>(window ? window->window() : nullptr)] { closeOnceIdle(owner); });
    }
    // Putting a calculator back takes a while: the user is told why the
    // window stays.
    const QString waiting = QuitWaitText();
    QList<CCalcTreeModel *> told;
    for (const TPendingPutBack &each : g_pendingPutBacks)
        if (each.model && !told.contains(each.model.data())) {
            told << each.model.data();
            emit each.model->statusText(waiting);
        }
    return true;
}

TPutBackPending::TPutBackPending(CCalcTreeModel *model, const QString &calculator)
{
    g_pendingPutBacks.push_back({this, model, calculator});
}

TPutBackPending::~TPutBackPending()
{
    std::erase_if(g_pendingPutBacks, [this](const TPendingPutBack &each) { return each.owner == this; });
}

QString QuitWaitText()
{
    if (!g_quitAsked || g_pendingPutBacks.empty())
        return QString();
    QStringList names;
    for (const TPendingPutBack &each : g_pendingPutBacks)
        if (!names.contains(each.calculator))
            names << each.calculator;
    return QStringLiteral("Quitting once %1 %2 put back as it was")
        .arg(readableNames(names), names.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

TTransferUnderWay::TTransferUnderWay() { ++g_transfersUnderWay; }

TTransferUnderWay::~TTransferUnderWay() { --g_transfersUnderWay; }

TPuttingBackScope::TPuttingBackScope() { ++g_puttingBack; }

TPuttingBackScope::~TPuttingBackScope() { --g_puttingBack; }

CTransferProgress::CTransferProgress(const QString &title, QWidget *window)
    : m_box(new ProgressBox(title)), m_puttingBack(g_puttingBack > 0)
{
    g_liveBoxes.push_back({this, m_box, m_puttingBack});
    if (window)
        m_box->setParent(window, m_box->windowFlags());
    // Hidden with Escape or its close button, it comes back: Cancel is the
    // way out, and until the transfer ends the window takes no other input.
    QObject::connect(m_box.data(), &QDialog::rejected, m_box.data(), [this] { m_reopen = true; });
    // A transfer half done at a second may still run long: it shows all the
    // same a little later, so that its Cancel is at hand.
    QTimer::singleShot(kShowAnywayMs, m_box.data(), [box = m_box.data()] {
        if (!box->isVisible() && !box->stopRequest()->load())
            box->open();
    });
    // A quit asked during the transfer stops what comes after it too.
    if (g_quitAsked && !m_puttingBack)
        m_box->cancelButton()->click();
    // The quit key, which the box keeps from its window, quits as the
    // window's Exit does.
    if (!window)
        return;
    auto *quit = new QShortcut(QKeySequence::Quit, m_box.data());
    QObject::connect(quit, &QShortcut::activated, m_box.data(),
                     [owner = QPointer<QWidget>(window->window())] { QuitAfterTransfers(owner); });
}

CTransferProgress::~CTransferProgress()
{
    std::erase_if(g_liveBoxes, [this](const TLiveBox &each) { return each.owner == this; });
    delete m_box.data();
}

void CTransferProgress::step(qint64 done, qint64 total, const QString &text)
{
    if (m_box)
        m_box->update(done, total, text);
}

QEventLoop::ProcessEventsFlags CTransferProgress::prepareRound()
{
    if (m_box && m_reopen && !m_box->stopRequest()->load()) {
        m_reopen = false;
        m_box->open();
    }
    // Shown, the box is modal: only it takes the user's input.
    return m_box && m_box->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
}

void CTransferProgress::wait(int milliseconds)
{
    QDeadlineTimer deadline(std::max(milliseconds, 0));
    do {
        const auto flags = prepareRound();
        const int left = int(std::max<qint64>(deadline.remainingTime(), 0));
        QCoreApplication::processEvents(flags, left);
        if (!deadline.hasExpired())
            QThread::msleep(std::min<qint64>(deadline.remainingTime(), kWaitSliceMs));
    } while (!deadline.hasExpired());
}

void CTransferProgress::waitForEvents(int milliseconds)
{
    // Input held back while the box is hidden may keep the wait from
    // blocking: a short pause then, so that waiting never spins.
    if (m_returnedAtOnce)
        QThread::msleep(1);
    const auto flags = prepareRound();
    // Ends the wait at the latest.
    QTimer slice;
    slice.setSingleShot(true);
    slice.start(std::max(milliseconds, 0));
    QElapsedTimer waited;
    waited.start();
    QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
    m_returnedAtOnce = waited.nsecsElapsed() < kAtOnceNs;
}

void CTransferProgress::count(const QString &text)
{
    if (m_box)
        m_box->showCount(text);
}

bool CTransferProgress::cancelled() const { return m_box && m_box->stopRequest()->load(); }

TAnswerWait WaitForAnswer(const TCalcTransfer &transfer, const std::string &deviceId, int answer,
                          CTransferProgress &progress)
{
    while (answer != 0 && !transfer.model->answerCame(deviceId, answer)) {
        if (!CalculatorPresent(transfer, deviceId))
            return TAnswerWait::Left;
        if (progress.cancelled())
            return TAnswerWait::Cancelled;
        progress.waitForEvents(kWaitSliceMs);
    }
    return TAnswerWait::Came;
}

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

namespace {

// What an entry weighs: its file's bytes; nothing for a folder or a link to
// one, which sends nothing.
qint64 entrySize(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() ? std::max<qint64>(info.size(), 0) : 0;
}

} // namespace

TRestoreSendResult SendEntriesToCalculator(const TCalcTransfer &transfer, const std::string &deviceId,
                                           const QStringList &entries, const QString &title)
{
    TRestoreSendResult result;
    CCalcTreeModel *model = transfer.model;
    CTransferProgress progress(title, transfer.window);
    std::optional<TStoredFile> stored;
    // The status bar's bar counts the entries; the box moves with the
    // bytes, as a backup's does: a few large notes take the time, not the
    // many small files before them.
    qint64 total = 0;
    for (const QString &path : entries)
        total += entrySize(path);
    emit model->progressMaximum(int(entries.size()));
    int n = 1;
    for (; n <= entries.size(); ++n) {
        const QString &path = entries.at(n - 1);
        const QString name = QFileInfo(path).fileName();
        const qint64 size = entrySize(path);
        emit model->progressStep(n);
        progress.step(0, total, name);
        // Events are handled while each file is stored (sendEntry); a pause
        // handles them too, once the file before is in the copy.
        if (transfer.paceMs > 0) {
            writeCopy(*model, stored);
            progress.wait(transfer.paceMs);
        }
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
        const bool file = !path.isEmpty() && QFileInfo(path).isFile();
        const TEntryEnd end = file ? sendEntry(transfer, progress, item, path, stored) : TEntryEnd::Unreadable;
        if (end == TEntryEnd::Stored || end == TEntryEnd::Unreadable)
            progress.step(size, total, name);
        if (!file)
            continue;
        if (end == TEntryEnd::Stored) {
            ++result.sent;
            result.done << path;
            continue;
        }
        result.unsent << path;
        if (end == TEntryEnd::Unreadable)
            continue;
        // It went, but whether it was stored is not known.
        result.unconfirmed = path;
        (end == TEntryEnd::Left ? result.cut : result.cancelled) = true;
        ++n;
        break;
    }
    writeCopy(*model, stored);
    for (; n <= entries.size(); ++n)
        if (!entries.at(n - 1).isEmpty())
            result.unsent << entries.at(n - 1);
    emit model->progressMaximum(-1);
    return result;
}

QString ListingProgressText(const QString &calculator, int files, qint64 bytes)
{
    return QStringLiteral("%1: %2 (%3) received")
        .arg(readableName(calculator),
             files == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(files), sizeText(bytes));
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
    for (const QString &path : result.unsent)
        names << QFileInfo(path).fileName();
    if (!text.isEmpty())
        text += QStringLiteral("; ");
    // One pass: a name holding "%3" stays as it is.
    return text + QStringLiteral("%1 (%2): %3")
                      .arg(notDone, QString::number(result.unsent.size()), readableNames(names));
}

bool RestoreSendingBusy() { return g_restoreSending; }

TRestoreSendingScope::TRestoreSendingScope() { g_restoreSending = true; }

TRestoreSendingScope::~TRestoreSendingScope() { g_restoreSending = false; }
