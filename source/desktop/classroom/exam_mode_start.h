// Starting and stopping exam mode on calculators from an exam configuration
// item, and resetting the default configuration. Start and Stop fill the
// exam state of the configuration's firmware system from the
// configuration, add this computer's exam identity and send the first
// 1,112 bytes of that state as an exam-mode message: from the local
// calculator to every connected calculator, from a connected calculator's
// tree to that calculator only. The password travels in the block, as the
// calculators expect; it is never logged or shown.
#pragma once

#include "source/desktop/backup/restore_sending.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

class CCalcTreeModelItem;
class QModelIndex;

// The part of the exam state an exam-mode message carries.
inline constexpr std::size_t ExamStateBlockBytes = 1112;

// Start (true) or Stop (false) for the configuration item at the index of
// the model. Start with an empty password shows "The password is invalid"
// with what a password must be, with a time-out of 0 minutes (an exam that
// would end at once) says so, and with both says both in one box; it then
// sends nothing. Stop sends whatever the password. Either ends with a
// status message naming the configuration and the calculators it went to,
// or saying that none was connected (examModeText), or why nothing was
// sent (the refusals above, a configuration Linkdesk's copy does not hold).
// connected gives the model of connected calculators (the targets of a
// local configuration), the message builders and the pace of the progress
// bar.
void StartExamMode(CCalcTreeModel &model, const QModelIndex &index, const TCalcTransfer &connected);
void StopExamMode(CCalcTreeModel &model, const QModelIndex &index, const TCalcTransfer &connected);
// The same for an item of the model, which for the local model (whose
// items lie outside its rows) is the only way in.
void StartExamMode(CCalcTreeModel &model, const CCalcTreeModelItem *item, const TCalcTransfer &connected);
void StopExamMode(CCalcTreeModel &model, const CCalcTreeModelItem *item, const TCalcTransfer &connected);

// Whether Start refuses the configuration of that name for an empty
// password or a time-out of 0 minutes; when it does, the status bar and a
// box say why. Checked before anything of a Start is stored or sent.
bool RefuseExamStart(CCalcTreeModel &model, const QString &name, bool noPassword, bool noTimeout);

// Sends the current firmware system's exam state block to every listed
// calculator, stepping the model's progress bar once per calculator, and
// hides the bar. The ids it went to (none without a link).
QStringList SendExamState(CCalcTreeModel &model, const QStringList &deviceIds, const TCalcTransfer &connected);

// What a Start or Stop with the configuration of that name says once it
// went to the calculators of those display texts.
QString examModeText(bool start, const QString &config, const QStringList &calculators);

// Reset of a configuration item: every feature enabled, time-out 15
// minutes, no password, options 0; its window closes, the configurations
// are written and the configuration is sent to its calculator.
void ResetExamConfig(CCalcTreeModel &model, CCalcTreeModelItem *item);
