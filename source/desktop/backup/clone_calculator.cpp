#include "source/desktop/backup/clone_calculator.h"

#include "source/desktop/backup/content_taking.h"
#include "source/desktop/backup/restore_put_back.h"
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/content_window.h"
#include "source/desktop/shell/languages.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace {

QString cloneTitle() { return trSid("Clone to here", 2053); }

// The source as the user knows it: the display text of the calculator
// whose folder it is while that one is listed, else the folder's name.
QString sourceName(const CCalcTreeModel &model)
{
    const QString folder = model.cloneSource();
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto *item = static_cast<const CCalcTreeModelItem *>(model.item(row));
        if (item && item->isCalculator() && item->folderName() == folder)
            return item->text();
    }
    return folder;
}

// The source's open windows holding changes are saved, so that its folder
// holds what the user typed there; their items' names.
QStringList saveSourceWindows(const CCalcTreeModel &model)
{
    QStringList saved;
    const QString folder = model.cloneSource();
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto *item = static_cast<const CCalcTreeModelItem *>(model.item(row));
        if (!item || !item->isCalculator() || item->folderName() != folder)
            continue;
        for (const CCalcTreeModelItem *open : item->itemsWithOpenWindows()) {
            auto *window = qobject_cast<CCalcWindow *>(open->window.data());
            if (window && window->isChanged() && window->save())
                saved << open->text();
        }
    }
    return saved;
}

QString targetName(const CCalcTreeModel &model, const std::string &deviceId)
{
    const CCalcTreeModelItem *item = model.findCalculator(deviceId);
    return item && item != model.rootItem() ? item->text() : QString::fromStdString(deviceId);
}

// What a clone onto a calculator in an exam started here says.
QString inExamCloneText(const QString &target)
{
    return CCalcTreeModel::inExamText(target, QStringLiteral("Nothing was cloned"));
}

QStringList fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    return names;
}

// A clone that did not go whole: what went, what did not, and what the
// target holds now.
void showCloneStopped(QWidget *parent, const TRestoreSendResult &result, const QString &source,
                      const QString &target)
{
    const QStringList done = fileNames(result.done);
    const QStringList notDone = fileNames(result.unsent);
    const int files = int(done.size() + notDone.size());
    QString text;
    if (result.cut)
        text = QStringLiteral("The clone of %1 onto %2 was cut short: the calculator left after %3 of %4 files.");
    else if (result.cancelled)
        text = QStringLiteral("The clone of %1 onto %2 was cancelled after %3 of %4 files.");
    else
        text = QStringLiteral("The clone of %1 onto %2 is not whole: %3 of %4 files went; the others could not be "
                              "read.");
    // One pass: a name holding "%3" stays as it is.
    text = text.arg(source, target, QString::number(done.size()), QString::number(files));
    text += QStringLiteral("\n\nCloned (%1): %2").arg(done.size()).arg(readableNames(done));
    text += QStringLiteral("\nNot cloned (%1): %2").arg(notDone.size()).arg(readableNames(notDone));
    if (!result.unconfirmed.isEmpty())
        text += QStringLiteral("\n%1 went, but the calculator had not yet said it stored it: it may hold it.")
                    .arg(QFileInfo(result.unconfirmed).fileName());
    if (result.cut)
        text += QStringLiteral("\n\n%1 holds its earlier content, with the cloned files replacing those of the same "
                               "names, and may still be in its restore mode. Connect it again and clone once more.")
                    .arg(target);
    else if (result.cancelled)
        text += QStringLiteral("\n\n%1 holds its earlier content, with the cloned files replacing those of the same "
                               "names; it has left its restore mode. Clone once more to finish.")
                    .arg(target);
    else
        text += QStringLiteral("\n\n%1 holds the cloned files; its files of the names not cloned are as they were.")
                    .arg(target);
    QMessageBox box(QMessageBox::Warning, cloneTitle(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDetailedText(QStringLiteral("Cloned:\n%1\n\nNot cloned:\n%2")
                            .arg(done.join(QLatin1Char('\n')), notDone.join(QLatin1Char('\n'))));
    box.exec();
}

// Whether the user wants the target's content replaced, as Restore asks.
bool askCloneOnto(QWidget *parent, const QString &source, const QString &target)
{
    QMessageBox box(QMessageBox::Question, cloneTitle(),
                    QStringLiteral("Do you want to clone %1 onto %2?\nThe files of %1 replace those of the same "
                                   "names on %2.")
                        .arg(source, target),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(trSid("Yes", 2528));
    box.button(QMessageBox::No)->setText(trSid("No", 2529));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// What a clone did and what the status bar is to say of it once done.
struct TCloneOutcome {
    TRestoreSendResult result;
    QString status;
    // Something was sent: the target is to be listed again.
    bool sent = false;
    // Cancelled, the target was put back as it was (and listed again), but
    // for the files this names.
    TPutBack putBack;
};

TCloneOutcome cloneUntold(const TCalcTransfer &transfer, const std::string &deviceId);

} // namespace

QString CloneSourceFolder(const CCalcTreeModel &model)
{
    const QString source = model.cloneSource();
    // The same check as every calculator folder: one plain component.
    return source.isEmpty() ? QString() : calculatorFolder(model.folders(), source);
}

TRestoreSendResult CloneToCalculator(const TCalcTransfer &transfer, std::string deviceId)
{
    const TCloneOutcome outcome = cloneUntold(transfer, deviceId);
    emit transfer.model->statusText(outcome.status);
    return outcome.result;
}

namespace {

TCloneOutcome cloneUntold(const TCalcTransfer &transfer, const std::string &deviceId)
{
    CCalcTreeModel &model = *transfer.model;
    const QString folder = CloneSourceFolder(model);
    const QString source = sourceName(model);
    const QString target = targetName(model, deviceId);
    TCloneOutcome outcome;
    auto refuse = [&](const QString &why) {
        outcome.status = cloneTitle() + QStringLiteral(" : ") + target + QStringLiteral(" - ") + why;
        return outcome;
    };
    if (folder.isEmpty())
        return refuse(QStringLiteral("no calculator was chosen with Clone from here; nothing was sent"));
    if (RestoreSendingBusy())
        return refuse(QStringLiteral("another restore or clone is running; nothing was sent"));
    if (!CalculatorPresent(transfer, deviceId))
        return refuse(QStringLiteral("the calculator is not connected; nothing was sent"));
    // In an exam started here it takes nothing: it is not asked.
    if (model.inExamFromHere(deviceId)) {
        outcome.result.refusal = inExamCloneText(target);
        outcome.status = outcome.result.refusal;
        return outcome;
    }
    const TRestoreSendingScope busy;
    QStringList entries;
    QStringList files;
    const auto listSource = [&] {
        entries.clear();
        files.clear();
        for (const QFileInfo &entry : QDir(folder).entryInfoList(
                 QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::DirsFirst | QDir::Name)) {
            // A folder, or a link to anything, is counted and sends nothing.
            const bool file = entry.isFile() && !entry.isSymLink();
            entries << (file ? entry.filePath() : QString());
            if (file)
                files << entry.fileName();
        }
    };
    listSource();
    // A target that would skip every file gets none.
    TContentTaking taking = TContentTaking::Takes;
    {
        CTransferProgress asking(cloneTitle(), transfer.window);
        taking = AskContentTaking(transfer, deviceId, asking);
    }
    if (taking == TContentTaking::Left)
        return refuse(QStringLiteral("the calculator is not connected; nothing was sent"));
    if (taking == TContentTaking::Cancelled)
        return refuse(QStringLiteral("cancelled; nothing was sent"));
    if (taking == TContentTaking::Refuses) {
        outcome.result.refusal = ContentRefusedText(target, files);
        outcome.status = cloneTitle() + QStringLiteral(" : ") + outcome.result.refusal;
        return outcome;
    }
    // The clone carries what the user typed into the source's windows; no
    // other calculator's edit is saved.
    const QStringList saved = saveSourceWindows(model);
    if (!saved.isEmpty())
        listSource();
    // The target's own files of those names are kept aside, so that a
    // Cancel can put it back as it was.
    CPutBackFiles own;
    switch (own.keep(transfer, deviceId, files, cloneTitle())) {
    case TContentListWait::Listed: break;
    case TContentListWait::Left: return refuse(QStringLiteral("the calculator is not connected; nothing was sent"));
    case TContentListWait::Cancelled: return refuse(QStringLiteral("cancelled; nothing was sent"));
    }
    SendCalcMode(transfer, deviceId, CalcModeRestore);
    outcome.sent = true;
    outcome.result = SendEntriesToCalculator(transfer, deviceId, entries, trSid("Clone to here", 2053));
    const TRestoreSendResult &result = outcome.result;
    const QString savedText =
        saved.isEmpty() ? QString()
                        : QStringLiteral("; saved on %1 first: %2").arg(source, saved.join(QStringLiteral(", ")));
    // Cancelled, the target gets its own files back, which ends its restore
    // mode, and is listed again.
    outcome.putBack = own.putBack(transfer, deviceId, result, cloneTitle());
    if (outcome.putBack.made) {
        outcome.status = cloneTitle() + QStringLiteral(" : ") + source + QStringLiteral(" onto ") + target +
                         QStringLiteral(" - cancelled; ") +
                         PutBackText(target, outcome.putBack, QStringLiteral("cloned")) + savedText;
        return outcome;
    }
    SendCalcMode(transfer, deviceId, CalcModeNormal);
    // The target's content list is no longer the one the desktop holds.
    if (CalculatorPresent(transfer, deviceId))
        transfer.model->findCalculator(deviceId)->contentLoaded = false;
    // Whole or not, the clone ends with a word naming both calculators, and
    // the source's windows saved for it.
    const int fileCount = int(files.size());
    const QString stopped = TransferStopText(result, fileCount, QStringLiteral("not cloned"));
    if (fileCount == 0 && stopped.isEmpty())
        outcome.status = cloneTitle() + QStringLiteral(" : ") +
                         QStringLiteral("%1 holds no file; nothing was cloned onto %2").arg(source, target);
    else if (stopped.isEmpty())
        outcome.status = cloneTitle() + QStringLiteral(" : ") +
                         QStringLiteral("%1 now holds the content of %2 (%3 files)")
                             .arg(target, source, QString::number(fileCount)) +
                         savedText;
    else
        outcome.status = cloneTitle() + QStringLiteral(" : ") + source + QStringLiteral(" onto ") + target +
                         QStringLiteral(" - ") + stopped + savedText;
    return outcome;
}

} // namespace

void CloneToCalculatorAt(const TCalcTransfer &transfer, const QModelIndex &index, const TCloneConfirm &confirm)
{
    const CCalcTreeModelItem *item = transfer.model->itemAt(index);
    if (!item || !item->isCalculator())
        return;
    const std::string deviceId = item->deviceId;
    const QString source = sourceName(*transfer.model);
    const QString target = item->text();
    // A quit meanwhile stops it as Cancel does and waits until the target
    // is put back and what stays is told.
    const TTransferUnderWay underWay;
    // Said at once, before the question.
    if (!CloneSourceFolder(*transfer.model).isEmpty() && transfer.model->inExamFromHere(deviceId)) {
        const QString refusal = inExamCloneText(CCalcTreeModel::shownName(item));
        emit transfer.model->statusText(refusal);
        QMessageBox box(QMessageBox::Warning, cloneTitle(), refusal, QMessageBox::Ok, transfer.window);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    // The target's content is replaced only when the user says so; without
    // a source the clone itself says why nothing goes.
    if (!CloneSourceFolder(*transfer.model).isEmpty()) {
        const bool agreed =
            confirm ? confirm(source, target) : askCloneOnto(transfer.window, source, target);
        if (!agreed) {
            emit transfer.model->statusText(cloneTitle() + QStringLiteral(" : ") + target +
                                            QStringLiteral(" - not cloned; nothing was sent"));
            return;
        }
        // The clone replaces what the target's open windows show: their
        // changes are settled first. The source goes as its folder holds
        // it, never with an edit not saved.
        if (!transfer.model->askCloseOpenWindows(deviceId)) {
            emit transfer.model->statusText(cloneTitle() + QStringLiteral(" : ") + target +
                                            QStringLiteral(" - not cloned; its open windows keep their changes and "
                                                           "nothing was sent"));
            return;
        }
    }
    const TCloneOutcome outcome = cloneUntold(transfer, deviceId);
    const TRestoreSendResult &result = outcome.result;
    if (!outcome.sent) {
        // Nothing changed on either side: the target is not listed again.
        emit transfer.model->statusText(outcome.status);
        if (!result.refusal.isEmpty()) {
            QMessageBox box(QMessageBox::Warning, cloneTitle(), result.refusal, QMessageBox::Ok, transfer.window);
            box.setTextFormat(Qt::PlainText);
            box.exec();
        }
        return;
    }
    // Put back, it was listed again already.
    if (outcome.putBack.made) {
        emit transfer.model->statusText(outcome.status);
        ShowPutBackShort(transfer.window, cloneTitle(), QStringLiteral("The clone of %1 onto %2").arg(source, target),
                         target, outcome.putBack, QStringLiteral("cloned"));
        return;
    }
    // Listed again, the tree and the desktop's copy show what it now holds;
    // the files it does not list are told. The clone's word comes after,
    // once it is done: what the target now holds is known only then.
    const TListedAfter listed = ListAgainAfter(transfer, deviceId, result.done, cloneTitle());
    const QString notTaken = ListedAfterText(target, listed);
    emit transfer.model->statusText(notTaken.isEmpty() ? outcome.status
                                                       : cloneTitle() + QStringLiteral(" : ") + notTaken);
    if (result.cut || result.cancelled || !result.unsent.isEmpty()) {
        showCloneStopped(transfer.window, result, source, target);
    } else if (!notTaken.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, cloneTitle(), notTaken, QMessageBox::Ok, transfer.window);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}
