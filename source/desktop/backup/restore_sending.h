// What a restore and a clone share: a calculator of a content model is put
// into its restore mode (set-mode 1), sent one whole-file object per file,
// and taken out of it again (set-mode 0), with the status bar's progress
// bar counting the entries and a progress box that counts the bytes and
// whose Cancel stops the sending. Between entries the device layer's events are handled, so a
// calculator that leaves is noticed: the sending stops there and nothing
// more goes to it. The window takes no input meanwhile but the box's. The
// calculator keeps its name: the "settings" record, which holds it, goes
// with the calculator's own name in it.
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <string>

class CCalcTreeModel;
class Calc_protocol;
class ProgressBox;
class QWidget;

// Set-mode values of the link: normal operation, receiving a restore, and
// the firmware update mode.
inline constexpr int CalcModeNormal = 0;
inline constexpr int CalcModeRestore = 1;
inline constexpr int CalcModeUpdate = 3;

// Where a transfer goes: the content model that holds the calculator, the
// message builders (none: nothing is sent) and how long each progress step
// pauses, handling events, before the next message. The device layer
// delivers the queued messages in order on its own threads, so none is
// needed; events are handled while each file is stored all the same.
struct TCalcTransfer {
    CCalcTreeModel *model = nullptr;
    Calc_protocol *link = nullptr;
    int paceMs = 0;
    // The window a transfer's progress box belongs to; none: a box alone.
    QWidget *window = nullptr;
};

struct TRestoreSendResult {
    int sent = 0;
    // The files that went, in their order.
    QStringList done;
    // The calculator left before every entry was sent.
    bool cut = false;
    // The user stopped the sending with Cancel.
    bool cancelled = false;
    // The files that did not go: those not reached and those unreadable;
    // also the one that went when the calculator left or the user cancelled
    // before the calculator said it had stored it.
    QStringList unsent;
    // That file, if any: the calculator may or may not hold it.
    QString unconfirmed;
    // Nothing went: the calculator takes nothing it is sent (exam mode);
    // what the user reads of it.
    QString refusal;
};

// Whether the calculator is still one of the model's connected calculators.
bool CalculatorPresent(const TCalcTransfer &transfer, const std::string &deviceId);

// Sends the set-mode message; nothing for a calculator that is gone.
void SendCalcMode(const TCalcTransfer &transfer, const std::string &deviceId, int mode);

// The name of the file that holds a calculator's name (with its language
// and theme): the "settings" record.
inline constexpr char CalcNameFile[] = "settings";

// The "settings" record with the name in it instead of its own (at most the
// record's 32 units of it); a record that does not read as one, or that
// holds that name already, comes back as it is.
QByteArray SettingsRecordNamed(const QByteArray &record, const QString &name);

// Sets the progress maximum to the number of entries and, for entry n =
// 1, 2, ...: steps the bar to n, pauses, and sends the entry when it is a
// file (an empty path or a folder is counted and sends nothing); the
// progress box counts the bytes of the files done; a "settings" record
// goes with the name the calculator reported (SettingsRecordNamed). A file
// counts as sent, and is written into the desktop's copy of the calculator,
// once the calculator has stored it: the next goes only then, and the
// desktop's copy takes it while the calculator stores the next (or when the
// sending ends). Events are handled while each file is stored; a pause
// (paceMs) handles them before each file too. A progress box of that
// title shows itself when the sending takes more than a moment; it cannot
// be dismissed but by its Cancel. Stops when the calculator leaves or on
// Cancel; hides the bar at the end. The modes are the caller's.
TRestoreSendResult SendEntriesToCalculator(const TCalcTransfer &transfer, const std::string &deviceId,
                                           const QStringList &entries, const QString &title);

// The progress box of a transfer that runs on the GUI thread: it belongs to
// the transfer's window (modal to it once shown, after a second unless the
// transfer is half done, and in any case once it has run a few seconds),
// comes back when Escape hides it, and its Cancel is read between steps.
// Before it shows, the window takes no user input. The quit key in the box
// asks to quit as the window's Exit does (QuitAfterTransfers).
class CTransferProgress {
public:
    CTransferProgress(const QString &title, QWidget *window);
    ~CTransferProgress();
    CTransferProgress(const CTransferProgress &) = delete;
    CTransferProgress &operator=(const CTransferProgress &) = delete;

    // done more of total, and what is done now.
    void step(qint64 done, qint64 total, const QString &text);
    // How far a work of no size known ahead came (a content list that comes).
    void count(const QString &text);
    // Handles the events that come in for that long.
    void wait(int milliseconds);
    // Handles the events that come until some were handled, at most for
    // that long: a waiter sees its answer as soon as it came.
    void waitForEvents(int milliseconds);
    bool cancelled() const;

private:
    // Opens the box again when Escape hid it; the event flags to handle.
    QEventLoop::ProcessEventsFlags prepareRound();

    QPointer<ProgressBox> m_box;
    bool m_reopen = false;
    bool m_returnedAtOnce = false;
    // Opened while a cancelled transfer puts a calculator back: a quit
    // lets it finish.
    bool m_puttingBack = false;
};

// Quitting (the window's Exit, its close, the quit key in a transfer's box)
// while a transfer runs: the transfer stops as its Cancel stops it, a
// restore or a clone putting the calculator back (which runs to its end,
// told as Cancel tells it), and the window closes once no transfer runs;
// every transfer box opened meanwhile but the putting back stops at once.
// False, doing nothing, when no transfer runs.
bool QuitAfterTransfers(QWidget *window);

// Marks a transfer under way for the length of a scope, its last word (a
// box telling what stays) included: a quit closes the window only after.
class TTransferUnderWay {
public:
    TTransferUnderWay();
    ~TTransferUnderWay();
    TTransferUnderWay(const TTransferUnderWay &) = delete;
    TTransferUnderWay &operator=(const TTransferUnderWay &) = delete;
};

// Names, for the length of a scope, a calculator that a cancelled restore
// or clone puts back: a quit asked meanwhile, which waits for that, says so
// on the model's status line (QuitWaitText).
class TPutBackPending {
public:
    TPutBackPending(CCalcTreeModel *model, const QString &calculator);
    ~TPutBackPending();
    TPutBackPending(const TPutBackPending &) = delete;
    TPutBackPending &operator=(const TPutBackPending &) = delete;
};

// While a quit waits for calculators to be put back: "Quitting once <names>
// is put back as it was"; empty otherwise.
QString QuitWaitText();

// Marks the putting back of a calculator after a Cancel: a quit asked
// meanwhile does not stop it.
class TPuttingBackScope {
public:
    TPuttingBackScope();
    ~TPuttingBackScope();
    TPuttingBackScope(const TPuttingBackScope &) = delete;
    TPuttingBackScope &operator=(const TPuttingBackScope &) = delete;
};

enum class TAnswerWait { Came, Left, Cancelled };

// Handles events until the calculator's answer numbered `answer`
// (CCalcTreeModel::askForAnswer; 0, none to wait for, counts as come) came,
// the calculator left or the user cancelled in the box.
TAnswerWait WaitForAnswer(const TCalcTransfer &transfer, const std::string &deviceId, int answer,
                          CTransferProgress &progress);

// How far a calculator's content list came, as a wait for it shows it:
// "<name>: n files (size) received".
QString ListingProgressText(const QString &calculator, int files, qint64 bytes);

// Why a sending stopped early, for a status text: "cut short: the
// calculator left after n of m files" or "cancelled after n of m files",
// then "; <notDone> (k): " and the first names of the files that did not
// go; empty when all went.
QString TransferStopText(const TRestoreSendResult &result, int files, const QString &notDone);

// Whether a restore or clone is running: a second one is refused meanwhile.
bool RestoreSendingBusy();

// Marks a restore or clone as running for the length of a scope.
class TRestoreSendingScope {
public:
    TRestoreSendingScope();
    ~TRestoreSendingScope();
    TRestoreSendingScope(const TRestoreSendingScope &) = delete;
    TRestoreSendingScope &operator=(const TRestoreSendingScope &) = delete;
};
