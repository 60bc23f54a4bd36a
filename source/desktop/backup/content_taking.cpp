/*
 * Finds out whether a calculator accepts content before a transfer, and which of the sent files it
 * holds after one. Both checks rest on order: a request goes out first and a hello behind it, so a
 * hello answered without the requested data means that the request was passed over. The waits
 * handle events, during which a calculator can leave, so its item is looked up again by id
 * afterwards instead of being kept. The clone code asks before it sends and lists again once it is
 * done; putting a calculator back lists again with no file names, just to renew the copy. The text
 * functions turn these results into what the user reads.
 */
#include "source/desktop/backup/content_taking.h"

#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/content/received_content.h"
#include "source/device/protocol/calc_protocol.h"

#include <QFileInfo>

namespace {

// Events are looked at this often while the answer is awaited.
constexpr int kTakingWaitMs = 10;

// The record every calculator keeps (its name, language and theme): small,
// and nothing the desktop's copy holds in its firmware's memory.
const std::u16string kProbeFile = u"settings";

} // namespace

TContentTaking AskContentTaking(const TCalcTransfer &transfer, const std::string &deviceId,
                                CTransferProgress &progress)
{
    CCalcTreeModel &model = *transfer.model;
    if (!CalculatorPresent(transfer, deviceId))
        return TContentTaking::Left;
    const CCalcTreeModelItem *item = model.findCalculator(deviceId);
    // The presence check above is what allows the item to be used here without a null test. Takes
    // means no more than "not known to refuse": the transfer goes ahead unprobed.
    if (!transfer.link || !item->helloReplyKnown)
        return TContentTaking::Takes;
    // Read before the request, since only a rise counts: with 2 before, 3 afterwards gives Takes
    // and a 2 that stays gives Refuses. A record stored earlier thus proves nothing.
    const int stored = item->settingsStored;
    // Must go out ahead of the hello; the other way round, the answer could come before the record
    // and a willing calculator would be taken for a refusing one.
    transfer.link->request_object(deviceId, ReceivedFile, kProbeFile);
    const int answer = model.askForAnswer(deviceId);
    switch (WaitForAnswer(transfer, deviceId, answer, progress)) {
    case TAnswerWait::Left: return TContentTaking::Left;
    case TAnswerWait::Cancelled: return TContentTaking::Cancelled;
    case TAnswerWait::Came: break;
    }
    // The answer may have come and the calculator left within the same wait, so presence is
    // checked once more and the item from before the wait is not used again.
    if (!CalculatorPresent(transfer, deviceId))
        return TContentTaking::Left;
    return model.findCalculator(deviceId)->settingsStored > stored ? TContentTaking::Takes : TContentTaking::Refuses;
}

QString ContentRefusedText(const QString &calculator, const QStringList &files)
{
    // No files gives the general wording, one file its name, and three "the 3 files (...)".
    const QString what = files.isEmpty()      ? QStringLiteral("what it was sent")
                         : files.size() == 1 ? readableName(files.constFirst())
                                             : QStringLiteral("the %1 files (%2)")
                                                   .arg(QString::number(files.size()), readableNames(files));
    // Only the probe's answer is known: a calculator in exam mode answers so,
    // and so does one whose record cannot be read.
    return QStringLiteral("%1 did not take %2: asked for its settings, it answered without sending them, so it "
                          "would take nothing it is sent; a calculator in exam mode answers so, but why this one "
                          "did is not known. Nothing was sent; %1 and Linkdesk's copy of it keep what they hold.")
        .arg(readableName(calculator), what);
}

QString ContentLeftText(const QString &calculator, const QStringList &files)
{
    return QStringLiteral("%1 was disconnected before anything was sent to it: nothing was sent (%2).")
        .arg(readableName(calculator), readableNames(files));
}

namespace {

// The group a calculator lists a file of that suffix in, by its base name;
// GroupCount for files not listed by name.
TTreeGroup listedGroupOf(const QString &suffix)
{
    // Suffixes are compared case-sensitively. A file whose suffix has no row here, "settings" for
    // one, is never reported as not taken.
    static const struct {
        const char *suffix;
        TTreeGroup group;
    } kListed[] = {
        {"vexaprgm", GroupPrograms},
        {"vexanote", GroupNotes},
        {"vexaapp", GroupApps},
        {"vexaexammode", GroupExamModes},
    };
    for (const auto &row : kListed)
        if (suffix == QLatin1String(row.suffix))
            return row.group;
    return GroupCount;
}

// Without the group's item nothing of that kind is listed, so the answer is false. Apps match
// under their bare name or with the built-in mark in front, as a sent file's name may lack the
// mark.
bool listsObject(const CCalcTreeModelItem *calculator, TTreeGroup group, const QString &name)
{
    const CCalcTreeModelItem *items = calculator->group(group);
    return items && (items->childNamed(name) ||
                     (group == GroupApps && items->childNamed(QChar(BuiltInAppMark) + name)));
}

} // namespace

TListedAfter ListAgainAfter(const TCalcTransfer &transfer, const std::string &deviceId, const QStringList &files,
                            const QString &title)
{
    // Returned as it is, with neither listed nor refused set, when the calculator left, the user
    // cancelled or no answer can be awaited; ListedAfterText then gives an empty text.
    TListedAfter result;
    CCalcTreeModel &model = *transfer.model;
    if (!CalculatorPresent(transfer, deviceId))
        return result;
    model.refreshCalculator(model.findCalculator(deviceId), true);
    // A calculator that never answered a hello cannot tell whether it
    // lists: its list comes when it comes.
    const int answer = model.askForAnswer(deviceId);
    if (answer == 0)
        return result;
    CTransferProgress progress(title, transfer.window);
    // The list's length is not known ahead: the box counts what came.
    int shownFiles = -1;
    for (;;) {
        if (!CalculatorPresent(transfer, deviceId) || progress.cancelled())
            return result;
        const CCalcTreeModelItem *item = model.findCalculator(deviceId);
        // Tested before the answer: when list and answer both came in one round of events, the
        // list counts and the calculator is not reported as refusing.
        if (item->contentLoaded)
            break;
        // Starting from -1, the first round shows even a count of 0; after that the text changes
        // only when the number of files does, not for bytes alone.
        if (item->listedFiles != shownFiles) {
            shownFiles = item->listedFiles;
            progress.count(ListingProgressText(CCalcTreeModel::shownName(item), item->listedFiles, item->listedBytes));
        }
        // Answered behind the request, yet nothing listed.
        if (model.answerCame(deviceId, answer)) {
            result.refused = true;
            return result;
        }
        progress.waitForEvents(kTakingWaitMs);
    }
    result.listed = true;
    const CCalcTreeModelItem *calculator = model.findCalculator(deviceId);
    for (const QString &file : files) {
        // Takes full paths as well as bare names. The suffix is what follows the last dot:
        // "a.b.vexanote" is looked for among the notes as "a.b".
        const QFileInfo info(file);
        const TTreeGroup group = listedGroupOf(info.suffix());
        if (group != GroupCount && !listsObject(calculator, group, info.completeBaseName()))
            result.notTaken << info.fileName();
    }
    return result;
}

QString ListedAfterText(const QString &calculator, const TListedAfter &listed)
{
    // Comes first because a refusal leaves listed false too, and the next test would then return
    // an empty text for it.
    if (listed.refused)
        return QStringLiteral("%1 answered without listing its content, as a calculator in exam mode does: it may "
                              "not have taken what it was sent.")
            .arg(readableName(calculator));
    if (!listed.listed || listed.notTaken.isEmpty())
        return QString();
    const bool one = listed.notTaken.size() == 1;
    const QString what = one ? readableName(listed.notTaken.constFirst())
                             : QStringLiteral("%1 (%2 files)")
                                   .arg(readableNames(listed.notTaken), QString::number(listed.notTaken.size()));
    // All names go in through one arg call, so that a name holding "%2" is not itself replaced.
    return QStringLiteral("%1 did not take %2: listed again, it does not hold %3; a calculator refuses content whose "
                          "name or size it cannot hold, or that its memory cannot take.")
        .arg(readableName(calculator), what, one ? QStringLiteral("it") : QStringLiteral("them"));
}
