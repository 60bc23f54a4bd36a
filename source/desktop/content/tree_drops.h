// What a drop on the content tree sends to calculators. Each dropped file
// is first checked against what a calculator can take (a kind of content
// it holds, under a name it accepts); the files it cannot take are listed
// in one box, each with the reason, and are not sent. A file that would
// replace a note, program, app or exam configuration of the same name on
// a target calculator goes there only when the user agrees, and so does
// such a file unpacked from a dropped archive. A target in an exam started
// from Linkdesk is kept from every file and told of before any question;
// a file too large for any calculator is refused before it is asked
// about. A target that takes no
// content (exam mode, content_taking.h) is sent nothing and told of in a
// box. The rest goes through the content model's sending worker; the status
// bar then says what went where and, for each file that did not go, why
// (the conversion's own word where it gave one).
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <string>

class CCalcTreeModel;
class QFileInfo;
class QWidget;

// Why a calculator cannot take the dropped file, in a few words; empty when
// it can, or when the sending worker judges it itself (folders, archives,
// the two parts of an app).
QString DroppedFileRefusal(const QFileInfo &file);

// How a file that lies in a calculator's folder on the PC is shown to the
// user: the calculator's name, " : " and the file's name; the calculator
// is the connected one whose folder it is, else the folder's own name.
// Empty for any other file.
QString CalculatorFileLabel(const CCalcTreeModel &model, const QString &path);

// The replace question: the calculator's object (already described) and
// the file that would replace it. Yes, Yes To All, No, No To All or Cancel.
using TDropReplaceQuestion =
    std::function<QMessageBox::StandardButton(const QString &existing, const QString &replacement)>;

// The box of the replace question, as the copy into a folder asks it.
QMessageBox::StandardButton AskDropReplace(const QString &existing, const QString &replacement);

// Checks and sends the dropped files to the calculators of the ids. A
// target whose content list never came has it come first (a progress box
// of the window, whose Cancel ends the drop; a calculator that leaves
// meanwhile gets nothing). Cancel in the replace question ends the drop
// before anything is sent. No leaves the calculator's object as it is.
void SendDroppedFiles(CCalcTreeModel &model, const QList<QUrl> &urls, const QList<std::string> &deviceIds,
                      QWidget *window, const TDropReplaceQuestion &ask = AskDropReplace);

// Asks, for each calculator of the ids that lists content of the file's
// name, whether the file may replace it, as a drop asks (a calculator's
// content list comes first where it never came); the ids of those the user
// kept it from are added to keptFrom. False when the user cancelled.
bool AskFileReplacements(CCalcTreeModel &model, const QFileInfo &file, const QList<std::string> &deviceIds,
                         QWidget *window, QStringList &keptFrom, const TDropReplaceQuestion &ask = AskDropReplace);

// Sends the files unpacked from the archive into the folder to the
// calculator of the id through the sending worker, which judges each; a
// file that would replace content of its name there goes only when the
// user agrees, as a dropped file does (the question names the archive and
// the entry), and Cancel sends none of them. True when any of them went;
// those that did not are told in one word that begins with the archive's
// name, each with its reason.
bool SendUnpackedFiles(CCalcTreeModel &model, const QString &archive, const QString &folder, const QList<QUrl> &urls,
                       const std::string &deviceId, const TDropReplaceQuestion &ask = AskDropReplace);
