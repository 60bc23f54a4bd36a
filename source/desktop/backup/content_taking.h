// Whether a calculator takes the content it is sent. A calculator in exam
// mode answers a hello and sends its information, yet skips every object it
// is sent and every request for one, and tells no one: asked for its
// "settings" record ahead of a hello, it answers the hello alone. A drop, a
// restore and a clone ask first, and send nothing to a calculator that
// would skip it, so that neither the calculator nor the desktop's copy of
// it changes.
#pragma once

#include "source/desktop/backup/restore_sending.h"

#include <QString>
#include <QStringList>

#include <string>

enum class TContentTaking { Takes, Refuses, Left, Cancelled };

// Asks the calculator for its "settings" record and waits, handling events,
// for its answer to the hello behind it: Takes when the record came first
// (it enters the desktop's copy, which holds what the calculator holds),
// Refuses when the answer came alone, Left when the calculator left
// meanwhile, Cancelled on the progress box's Cancel. A calculator that never
// answered a hello cannot tell, nor can one reached by no link: Takes.
TContentTaking AskContentTaking(const TCalcTransfer &transfer, const std::string &deviceId,
                                CTransferProgress &progress);

// What the user reads of a calculator (its name as shown) that answered the
// probe without its record: that it did not take the files (their names,
// readable), what it answered and that why is not known (a calculator in
// exam mode answers so, and so does one whose record cannot be read), and
// that nothing was sent, so it and the desktop's copy of it keep what they
// hold.
QString ContentRefusedText(const QString &calculator, const QStringList &files);

// What the user reads of a calculator that left while it was asked: that
// nothing was sent to it, and the files that were to go.
QString ContentLeftText(const QString &calculator, const QStringList &files);

// What listing a calculator again after a restore or a clone found.
struct TListedAfter {
    // The list came whole: the tree and the desktop's copy hold what the
    // calculator holds.
    bool listed = false;
    // The calculator answered without listing its content (exam mode).
    bool refused = false;
    // Of the files sent, the programs, notes, apps and exam configurations
    // it does not list: it did not take them.
    QStringList notTaken;
};

// Has the calculator list its content again (its copy rebuilt from that
// list) and waits for the list, handling events, with a progress box of
// that title that counts the files and bytes that came and whose Cancel
// stops waiting; a hello behind the request tells
// a calculator that does not list. Then names the files sent whose content
// it does not list.
TListedAfter ListAgainAfter(const TCalcTransfer &transfer, const std::string &deviceId, const QStringList &files,
                            const QString &title);

// What the user reads of it, for the calculator's name as shown; empty when
// the list came and holds every file.
QString ListedAfterText(const QString &calculator, const TListedAfter &listed);
