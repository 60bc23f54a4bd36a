// What a restore and a clone share: a calculator of a content model is put
// into its restore mode (set-mode 1), sent one whole-file object per file,
// and taken out of it again (set-mode 0), with the status bar's progress
// bar counting the entries. Between entries the device layer's events are
// handled (user input is not), so a calculator that leaves is noticed: the
// sending stops there and nothing more goes to it.
#pragma once

#include <QStringList>

#include <string>

class CCalcTreeModel;
class Calc_protocol;

// Set-mode values of the link: normal operation, receiving a restore, and
// the firmware update mode.
inline constexpr int CalcModeNormal = 0;
inline constexpr int CalcModeRestore = 1;
inline constexpr int CalcModeUpdate = 3;

// Where a transfer goes: the content model that holds the calculator, the
// message builders (none: nothing is sent) and the pause after each
// progress step.
struct TCalcTransfer {
    CCalcTreeModel *model = nullptr;
    Calc_protocol *link = nullptr;
    int paceMs = 200;
};

struct TRestoreSendResult {
    int sent = 0;
    // The calculator left before every entry was sent.
    bool cut = false;
};

// Whether the calculator is still one of the model's connected calculators.
bool CalculatorPresent(const TCalcTransfer &transfer, const std::string &deviceId);

// Sends the set-mode message; nothing for a calculator that is gone.
void SendCalcMode(const TCalcTransfer &transfer, const std::string &deviceId, int mode);

// Sets the progress maximum to the number of entries and, for entry n =
// 1, 2, ...: steps the bar to n, pauses, and sends the entry when it is a
// file (an empty path is counted and sends nothing). Stops when the
// calculator leaves; hides the bar at the end. The modes are the caller's.
TRestoreSendResult SendEntriesToCalculator(const TCalcTransfer &transfer, const std::string &deviceId,
                                           const QStringList &entries);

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
