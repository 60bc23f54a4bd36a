// Putting a calculator back as it was when the user cancels a restore or a
// clone part way. Before anything is sent, the calculator's files of the
// names about to be sent are kept aside: its apps' files asked of it as whole
// files, as it holds them (a listing has it write them anew), the others from
// the desktop's copy of it, which, once listed, holds them byte for byte.
// After Cancel, still in the restore mode, each file that went gets its own
// bytes back; then the restore mode ends, so that the calculator starts again
// from its files; each note, program, app or exam configuration that went and
// that the calculator did not hold before is deleted, and the calculator is
// listed again, so that its copy holds what it holds. What could not be put
// back, a file of its own that the copy listed again does not hold in its own
// bytes among them, is told by name, never passed over.
#pragma once

#include "source/desktop/backup/restore_sending.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

enum class TContentListWait;
class QTemporaryDir;
class QWidget;

// What putting a calculator back did.
struct TPutBack {
    // It took place: the sending was cancelled, and the calculator's own
    // files were kept aside first.
    bool made = false;
    // The calculator left before it was done: it may still be in its
    // restore mode.
    bool cut = false;
    // The files that stay as the transfer sent them, in the order they went:
    // those whose own bytes did not go back, and those the calculator did
    // not hold that are still there (or could not be seen gone: the
    // calculator was not listed again).
    QStringList stay;
};

// The calculator's files of the names a transfer is about to send.
class CPutBackFiles {
public:
    CPutBackFiles();
    ~CPutBackFiles();
    CPutBackFiles(const CPutBackFiles &) = delete;
    CPutBackFiles &operator=(const CPutBackFiles &) = delete;

    // Asks the calculator for its app files of those names as whole files,
    // then has its content list come when it never came (boxes of that title
    // wait for both, as a backup's does), then keeps aside those app files as
    // they came and the copy's other files of those names; the names neither
    // holds are those the transfer adds. A calculator that cannot tell when
    // its list came (it never answered a hello, or no link reaches it) keeps
    // nothing: kept() stays false. Whether the list came, the calculator left
    // or the user cancelled the wait.
    TContentListWait keep(const TCalcTransfer &transfer, const std::string &deviceId, const QStringList &names,
                          const QString &title);
    bool kept() const { return m_kept; }

    // After a sending that was cancelled, in the restore mode still: sends
    // back the kept bytes of each file that went (the one not yet confirmed
    // too), ends the restore mode, deletes what went that the calculator did
    // not hold, and has the calculator listed again (boxes of that title);
    // each file that went whose own bytes its copy then does not hold stays.
    // Nothing at all (made false) when nothing was kept or the sending was
    // not cancelled.
    TPutBack putBack(const TCalcTransfer &transfer, const std::string &deviceId, const TRestoreSendResult &sent,
                     const QString &title);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    bool m_kept = false;
    // The names the calculator did not hold.
    QStringList m_added;
    // Kept aside, the calculator is named to a quit that waits for it.
    std::unique_ptr<TPutBackPending> m_pending;
};

// The status bar's words of it, for the calculator's name as shown: "<name>
// was put back as it was", or that it was not wholly put back and the files
// that stay (as they were <sentAs>, "restored" or "cloned").
QString PutBackText(const QString &calculator, const TPutBack &putBack, const QString &sentAs);

// A box of that title telling the files that stay, when some do: the
// transfer's text comes first.
void ShowPutBackShort(QWidget *parent, const QString &title, const QString &transfer, const QString &calculator,
                      const TPutBack &putBack, const QString &sentAs);
