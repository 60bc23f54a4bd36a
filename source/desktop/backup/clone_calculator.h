// Cloning: Clone from here remembers a calculator's folder name in the
// connected model (CCalcTreeModel::setCloneSource); Clone to here sends
// every file of that folder to another calculator as a restore does, so the
// source need not be connected any more and may be cloned onto many
// calculators one after another.
#pragma once

#include "source/desktop/backup/restore_sending.h"

#include <functional>
#include <string>

class QModelIndex;

// The clone source's folder: the Calculators folder and the remembered
// name, which must be one plain folder name; empty when there is no source.
QString CloneSourceFolder(const CCalcTreeModel &model);

// Sends the clone source's folder to the calculator of that id, once it
// shows it takes content (one in exam mode takes none: nothing is sent and
// the result's refusal says so, naming the files). The source's open
// windows holding changes are saved first, so that the clone carries what
// the user typed there (the status bar names them); no other calculator's
// window is saved. Then set-mode 1,
// the progress maximum the number of its entries (folders first, then by
// name; hidden files too), a whole-file object for each file (folders are
// counted and send nothing; the "settings" record with the target's own
// name, so that it keeps its name), set-mode 0; the target's content is
// then to be listed again (contentLoaded is cleared). Nothing at all
// without a source.
// The result says how many files went. The status bar names the target
// and the source: that the target now holds the source's content, or why
// nothing was sent (no source, another restore or clone running, the
// target gone), or, when the calculator left, the user cancelled or a file
// could not be read, which files did not go. A target that tells when it
// stored a file is listed first when it never was, and its own files of the
// source's names kept aside: cancelled, the clone puts it back as it was
// (restore_put_back.h) and says so, or names the files that stay as cloned.
// The id is a copy: the calculator's item may go while the clone runs.
TRestoreSendResult CloneToCalculator(const TCalcTransfer &transfer, std::string deviceId);

// Whether the user wants the source's content cloned onto the target,
// both as the user knows them.
using TCloneConfirm = std::function<bool(const QString &source, const QString &target)>;

// The Clone to here action on the calculator item at the index: a target
// in an exam started from Linkdesk is told of at once, in the status bar
// and a box, and nothing is asked or sent; otherwise it asks first, as Restore does (a box on the transfer's window unless a confirm
// is given), and No sends nothing; then the target's open windows are
// asked for their changes and closed, and Cancel sends nothing. A target still connected is listed
// again, so that the tree and the desktop's copy show what it now holds,
// and the status bar's word comes once it is; a target that takes no
// content, or to which nothing was sent, is told of and not listed again. A
// clone that did not go whole ends with a box telling what was and was not
// cloned and what the target now holds; one cancelled and put back says so
// in the status bar, with a box naming the files that stay as cloned when
// some do.
void CloneToCalculatorAt(const TCalcTransfer &transfer, const QModelIndex &index, const TCloneConfirm &confirm = {});
