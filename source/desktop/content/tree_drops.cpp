#include "source/desktop/content/tree_drops.h"

#include "source/desktop/backup/backup_restore.h"
#include "source/desktop/backup/content_taking.h"
#include "source/desktop/browser/copy_job.h"
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/shell/languages.h"

#include "Tamsk/link/link_header.h"
#include "Tamsk/system/content/note_table.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

// What the calculator makes of a file of each extension (exact case, as
// the sending worker compares): the group its object is listed in, and a
// fixed variable name ("L" or "M" and a digit) where the kind has one.
enum class TDropKind { Named, Variable, Judged };

struct TDropSuffix {
    const char *suffix;
    TDropKind kind;
    TTreeGroup group;     // Named: where an object of that name is listed
    const char *variable; // Variable: the letter of L0-L9 or M0-M9
    const char *whatItIs; // Variable: for the refusal
};

constexpr TDropSuffix kDropSuffixes[] = {
    {"vexanote", TDropKind::Named, GroupNotes, nullptr, nullptr},
    {"vexaprgm", TDropKind::Named, GroupPrograms, nullptr, nullptr},
    {"vexaapp", TDropKind::Named, GroupApps, nullptr, nullptr},
    {"vexaexammode", TDropKind::Named, GroupExamModes, nullptr, nullptr},
    {"vexalist", TDropKind::Variable, GroupCount, "L", "a list"},
    {"vexamat", TDropKind::Variable, GroupCount, "M", "a matrix"},
    {"vexaappnote", TDropKind::Judged, GroupCount, nullptr, nullptr},
    {"vexaappprgm", TDropKind::Judged, GroupCount, nullptr, nullptr},
    {"zip", TDropKind::Judged, GroupCount, nullptr, nullptr},
};

// Names longer than this are cut in the box, in their middle.
constexpr int kShownNameChars = 60;
constexpr int kShownNameTail = 16;
// The calculator takes names of at most this many characters.
constexpr int kContentNameChars = 29;

const TDropSuffix *dropSuffix(const QString &suffix)
{
    for (const TDropSuffix &row : kDropSuffixes)
        if (suffix == QLatin1String(row.suffix))
            return &row;
    return nullptr;
}

// A file name as the box shows it: a control character (a line break
// among them) escaped, so the name never reads as another; a long name cut
// in its middle.
QString shownName(const QString &name)
{
    QString shown = readableName(name);
    if (shown.size() > kShownNameChars)
        shown = shown.left(kShownNameChars - kShownNameTail - 1) + QChar(0x2026) + shown.right(kShownNameTail);
    return shown;
}

QString nameRefusal(const QString &name)
{
    if (name.size() > kContentNameChars)
        return QStringLiteral("its name is longer than the %1 characters a calculator takes").arg(kContentNameChars);
    for (const QChar c : name)
        if (c.unicode() < 0x20)
            return QStringLiteral("its name holds a line break or another control character");
    if (!IsValidName(reinterpret_cast<const char16_t *>(name.utf16())))
        return QStringLiteral("a calculator does not take \"%1\" as a name").arg(shownName(name));
    return QString();
}

// Why a file of that size goes to no calculator, in the Content panel's
// units; sizes that read alike there are told to the byte.
QString sizeRefusal(qint64 size)
{
    QString shown = sizeText(size);
    QString limit = sizeText(qint64(LINK_MAX_OBJECT_DATA));
    if (shown == limit) {
        shown = QStringLiteral("%1 bytes").arg(size);
        limit = QStringLiteral("%1 bytes").arg(LINK_MAX_OBJECT_DATA);
    }
    return QStringLiteral("its size (%1) is too large: a calculator takes at most %2").arg(shown, limit);
}

QString plainText(const CCalcTreeModelItem *item)
{
    QString text = item->text();
    const QString busy = QString::fromLatin1(BusyMarker);
    if (text.endsWith(busy))
        text.chop(busy.size());
    return text;
}

CCalcTreeModelItem *connectedCalculator(const CCalcTreeModel &model, const std::string &deviceId)
{
    CCalcTreeModelItem *item = model.findCalculator(deviceId);
    return item && item != model.rootItem() ? item : nullptr;
}

// The object of that name the calculator lists in the group; a built-in
// app is listed under its mark.
const CCalcTreeModelItem *listedObject(const CCalcTreeModelItem *calculator, TTreeGroup group, const QString &name)
{
    const CCalcTreeModelItem *items = calculator->group(group);
    if (!items)
        return nullptr;
    if (const CCalcTreeModelItem *found = items->childNamed(name))
        return found;
    return group == GroupApps ? items->childNamed(QChar(BuiltInAppMark) + name) : nullptr;
}

QString describeObject(const CCalcTreeModel &model, const CCalcTreeModelItem *calculator, const QString &name,
                       const QString &suffix)
{
    const QString folder = calculatorFolder(model.folders(), calculator->folderName());
    const QFileInfo mirror(folder + QLatin1Char('/') + name + QLatin1Char('.') + suffix);
    QString text =
        QStringLiteral("<p><b>%1</b></p>").arg((plainText(calculator) + QStringLiteral(" : ") + name).toHtmlEscaped());
    if (mirror.isFile())
        text += QStringLiteral("<p>%1: %2").arg(trSid("Size", 313), sizeText(mirror.size()));
    return text + QStringLiteral("<p><p>");
}

QString describeFile(const CCalcTreeModel &model, const QFileInfo &file, const QString &given)
{
    const QString label = given.isEmpty() ? CalculatorFileLabel(model, file.filePath()) : given;
    return QStringLiteral("<p><b>%1</b></p><p>%2: %3<br>%4: %5")
        .arg((label.isEmpty() ? QDir::toNativeSeparators(file.filePath()) : label).toHtmlEscaped(),
             trSid("Modified", 2508), file.lastModified().toString(), trSid("Size", 313), sizeText(file.size()));
}

bool isOwnMirrorFile(const CCalcTreeModel &model, const CCalcTreeModelItem *calculator, const QFileInfo &file)
{
    const QString own = QDir::cleanPath(model.folders().calculators + QLatin1Char('/') + calculator->folderName());
    return QDir::cleanPath(file.absolutePath()) == own;
}

// One dropped file that goes on, and the targets it goes to.
struct TDropped {
    QUrl url;
    std::vector<bool> toTarget;
    // How the question names the file where its path means nothing to the
    // user (a file unpacked from an archive); empty: by its path.
    QString label = {};
};

// Asks, for every file that would replace content of its name on a target,
// whether it may; No keeps the file from that target. With fetchLists the
// targets' content lists come first where they never came. False when the
// user cancelled: nothing is to be sent. A calculator's own file kept from
// it is told in own.
bool askReplacements(CCalcTreeModel &model, std::vector<TDropped> &going, const QList<std::string> &deviceIds,
                     QWidget *window, bool fetchLists, const TDropReplaceQuestion &ask, QStringList *own = nullptr)
{
    // What a target holds is known once its content list came; one that is
    // to get nothing is not asked for it.
    for (int t = 0; fetchLists && t < deviceIds.size(); ++t) {
        const std::string &id = deviceIds[t];
        const CCalcTreeModelItem *calculator = connectedCalculator(model, id);
        bool gets = false;
        for (const TDropped &dropped : going)
            gets = gets || dropped.toTarget[std::size_t(t)];
        if (!calculator || calculator->contentLoaded || !gets)
            continue;
        if (FetchContentList(model, id, window, trSid("Send", 124)) == TContentListWait::Cancelled) {
            emit model.statusText(QStringLiteral("The drop was cancelled: nothing was sent"));
            return false;
        }
    }
    QMessageBox::StandardButton last = QMessageBox::NoButton;
    for (TDropped &dropped : going) {
        const QFileInfo file(dropped.url.toLocalFile());
        const TDropSuffix *row = dropSuffix(file.suffix());
        if (file.isDir() || !row || row->kind != TDropKind::Named)
            continue;
        for (int t = 0; t < deviceIds.size(); ++t) {
            const CCalcTreeModelItem *calculator = connectedCalculator(model, deviceIds[t]);
            if (!dropped.toTarget[std::size_t(t)] || !calculator ||
                !listedObject(calculator, row->group, file.completeBaseName()))
                continue;
            // The calculator's own file dropped back on it changes nothing.
            if (isOwnMirrorFile(model, calculator, file)) {
                dropped.toTarget[std::size_t(t)] = false;
                if (own)
                    *own << QStringLiteral("%1 is %2's own, which holds it already")
                                .arg(shownName(file.fileName()), plainText(calculator));
                continue;
            }
            const QMessageBox::StandardButton answer =
                last == QMessageBox::YesToAll || last == QMessageBox::NoToAll
                    ? last
                    : ask(describeObject(model, calculator, file.completeBaseName(), file.suffix()),
                          describeFile(model, file, dropped.label));
            last = answer;
            if (answer == QMessageBox::No || answer == QMessageBox::NoToAll) {
                dropped.toTarget[std::size_t(t)] = false;
            } else if (answer != QMessageBox::Yes && answer != QMessageBox::YesToAll) {
                emit model.statusText(QStringLiteral("The drop was cancelled: nothing was sent"));
                return false;
            }
        }
    }
    return true;
}

// What a sending said: what went where, and each file that did not go with
// why (the conversion's own word where it gave one).
struct TDropSent {
    QStringList said;
    QStringList notTaken;
};

// The words the conversions gave of the file, empty when none. A word is
// the file's when it names the file or its object whole: in brackets, or
// ahead of a colon that begins it (PP.vexaprgm is never told QPP.vexaprgm's
// word).
QString wordsOf(const QFileInfo &file, const QStringList &heard)
{
    const QString shown = readableName(file.fileName());
    const QString byName = QLatin1Char('(') + shown + QLatin1Char(')');
    const QString byStart = shown + QStringLiteral(": ");
    const QString byObject = QLatin1Char('(') + readableName(file.completeBaseName()) + QLatin1Char(')');
    QStringList words;
    for (const QString &text : heard) {
        const bool ofFile = text.startsWith(byStart) || text.contains(byName);
        if (!ofFile && !text.contains(byObject))
            continue;
        // A word of the object names the file it came from too.
        words << (ofFile ? text : shownName(file.fileName()) + QStringLiteral(": ") + text);
    }
    words.removeDuplicates();
    return words.join(QStringLiteral("; "));
}

// The word the conversions gave of the file, or why its content is no
// calculator's where they gave none.
QString whyNotTaken(const QFileInfo &file, const QStringList &heard)
{
    const QString words = wordsOf(file, heard);
    if (!words.isEmpty())
        return words;
    return QStringLiteral("%1: it does not hold what a calculator takes (damaged, or of another kind)")
        .arg(shownName(file.fileName()));
}

// Targets that take the same files go together, each file to every one of
// them before the next file, as the worker sends. What the conversions say
// meanwhile is heard, so that a file refused is told with its reason.
TDropSent sendGoing(CCalcTreeModel &model, const std::vector<TDropped> &going, const QList<std::string> &deviceIds)
{
    TDropSent result;
    QStringList heard;
    const QMetaObject::Connection listening =
        QObject::connect(&model, &CCalcTreeModel::statusText, &model, [&heard](const QString &text) { heard << text; });
    std::vector<bool> done(std::size_t(deviceIds.size()), false);
    for (int t = 0; t < deviceIds.size(); ++t) {
        if (done[std::size_t(t)])
            continue;
        QList<std::string> targets;
        for (int u = t; u < deviceIds.size(); ++u) {
            bool same = true;
            for (const TDropped &dropped : going)
                same = same && dropped.toTarget[std::size_t(u)] == dropped.toTarget[std::size_t(t)];
            if (same) {
                targets << deviceIds[u];
                done[std::size_t(u)] = true;
            }
        }
        QList<QUrl> files;
        for (const TDropped &dropped : going)
            if (dropped.toTarget[std::size_t(t)])
                files << dropped.url;
        const QStringList sent = files.isEmpty() ? QStringList() : model.sendFilesToCalculators(files, targets);
        bool present = false;
        for (const std::string &id : targets)
            present = present || connectedCalculator(model, id);
        for (const QUrl &url : files) {
            const QFileInfo file(url.toLocalFile());
            if (file.isDir())
                continue;
            if (!sent.contains(file.fileName()))
                result.notTaken << (present ? whyNotTaken(file, heard)
                                            : shownName(file.fileName()) +
                                                  QStringLiteral(": the calculator left before it was sent"));
            else if (file.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0) {
                // An archive sent in part: its files that did not go.
                if (const QString words = wordsOf(file, heard); !words.isEmpty())
                    result.notTaken << words;
            }
        }
        if (sent.isEmpty())
            continue;
        QStringList names;
        for (const std::string &id : targets)
            if (const CCalcTreeModelItem *calculator = connectedCalculator(model, id))
                names << plainText(calculator);
        QStringList shown;
        for (const QString &name : sent)
            shown << shownName(name);
        result.said << QStringLiteral("Sent to %1: %2").arg(names.join(QStringLiteral(", ")),
                                                           shown.join(QStringLiteral(", ")));
    }
    QObject::disconnect(listening);
    result.notTaken.removeDuplicates();
    return result;
}

// Keeps every file from the targets in an exam started here, which take
// nothing, and tells each in refusals: before anything is asked.
void keepFromExamTargets(const CCalcTreeModel &model, std::vector<TDropped> &going, const QList<std::string> &deviceIds,
                         QStringList &refusals)
{
    for (int t = 0; t < deviceIds.size(); ++t) {
        const CCalcTreeModelItem *calculator = connectedCalculator(model, deviceIds[t]);
        if (!calculator || !model.inExamFromHere(deviceIds[t]))
            continue;
        QStringList files;
        for (TDropped &dropped : going) {
            if (dropped.toTarget[std::size_t(t)] && !QFileInfo(dropped.url.toLocalFile()).isDir())
                files << shownName(QFileInfo(dropped.url.toLocalFile()).fileName());
            dropped.toTarget[std::size_t(t)] = false;
        }
        if (files.isEmpty())
            continue;
        const QString what = files.size() == 1 ? QStringLiteral("%1 was not sent").arg(files.constFirst())
                                               : QStringLiteral("%1 files were not sent").arg(files.size());
        refusals << CCalcTreeModel::inExamText(plainText(calculator), what);
    }
}

// Asks every target that is to get a file whether it takes content; one
// that would skip every file gets none, and what it did not take is told in
// a box. False when the user cancelled: nothing is to be sent.
bool keepFromRefusingTargets(CCalcTreeModel &model, std::vector<TDropped> &going, const QList<std::string> &deviceIds,
                             QWidget *window, QStringList &refusals)
{
    CTransferProgress asking(trSid("Send", 124), window);
    for (int t = 0; t < deviceIds.size(); ++t) {
        QStringList files;
        for (const TDropped &dropped : going)
            if (dropped.toTarget[std::size_t(t)])
                files << QFileInfo(dropped.url.toLocalFile()).fileName();
        const CCalcTreeModelItem *calculator = connectedCalculator(model, deviceIds[t]);
        if (files.isEmpty() || !calculator)
            continue;
        const QString name = plainText(calculator);
        TCalcTransfer transfer;
        transfer.model = &model;
        transfer.link = model.linkOf(deviceIds[t]);
        transfer.window = window;
        switch (AskContentTaking(transfer, deviceIds[t], asking)) {
        case TContentTaking::Cancelled:
            emit model.statusText(QStringLiteral("The drop was cancelled: nothing was sent"));
            return false;
        case TContentTaking::Refuses:
            refusals << ContentRefusedText(name, files);
            for (TDropped &dropped : going)
                dropped.toTarget[std::size_t(t)] = false;
            break;
        case TContentTaking::Left:
            // Gone while asked: nothing goes to it, and no file is blamed.
            refusals << ContentLeftText(name, files);
            for (TDropped &dropped : going)
                dropped.toTarget[std::size_t(t)] = false;
            break;
        case TContentTaking::Takes: break;
        }
    }
    return true;
}

} // namespace

QString DroppedFileRefusal(const QFileInfo &file)
{
    if (file.isDir())
        return QString();
    const QString suffix = file.suffix();
    if (suffix.isEmpty())
        return QStringLiteral("it has no extension, so it is no calculator content");
    const TDropSuffix *row = dropSuffix(suffix);
    if (!row)
        return QStringLiteral("a calculator takes no .%1 files").arg(shownName(suffix));
    const QString name = file.completeBaseName();
    // Refused before any question about what it would replace.
    if (row->kind != TDropKind::Judged && file.size() > qint64(LINK_MAX_OBJECT_DATA))
        return sizeRefusal(file.size());
    switch (row->kind) {
    case TDropKind::Judged: return QString();
    case TDropKind::Variable: {
        const QString letter = QLatin1String(row->variable);
        if (name.size() != 2 || !name.startsWith(letter) || name.at(1) < QLatin1Char('0') ||
            name.at(1) > QLatin1Char('9'))
            return QStringLiteral("%1 is named %2")
                .arg(QLatin1String(row->whatItIs), letter + QStringLiteral("0 to ") + letter + QStringLiteral("9"));
        return QString();
    }
    case TDropKind::Named: return nameRefusal(name);
    }
    return QString();
}

QString CalculatorFileLabel(const CCalcTreeModel &model, const QString &path)
{
    const QFileInfo file(path);
    const QString root = QDir::cleanPath(model.folders().calculators);
    const QString folder = QDir::cleanPath(file.absolutePath());
    if (root.isEmpty() || QDir::cleanPath(QFileInfo(folder).absolutePath()) != root)
        return QString();
    const QString folderName = QFileInfo(folder).fileName();
    QString calculator = folderName;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto *item = static_cast<const CCalcTreeModelItem *>(model.item(row));
        if (item && item->isCalculator() && item->folderName() == folderName)
            calculator = plainText(item);
    }
    return calculator + QStringLiteral(" : ") + file.fileName();
}

QMessageBox::StandardButton AskDropReplace(const QString &existing, const QString &replacement)
{
    QMessageBox box(
        QMessageBox::Question, trSid("Replace", 2505), trSid("Replace:%1with:%2", 2507).arg(existing, replacement),
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll | QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText(trSid("Yes", 2528));
    box.button(QMessageBox::YesToAll)->setText(trSid("Yes To All", 2509));
    box.button(QMessageBox::No)->setText(trSid("No", 2529));
    box.button(QMessageBox::NoToAll)->setText(trSid("No To All", 2510));
    box.button(QMessageBox::Cancel)->setText(trSid("Cancel", 5));
    box.setDefaultButton(QMessageBox::No);
    return QMessageBox::StandardButton(box.exec());
}

void SendDroppedFiles(CCalcTreeModel &model, const QList<QUrl> &urls, const QList<std::string> &deviceIds,
                      QWidget *window, const TDropReplaceQuestion &ask)
{
    // What an earlier action said is not this drop's word.
    emit model.statusText(QString());
    QStringList refused;
    std::vector<TDropped> going;
    bool namedContent = false;
    for (const QUrl &url : urls) {
        const QFileInfo file(url.toLocalFile());
        const QString why = url.isLocalFile() ? DroppedFileRefusal(file) : QString();
        if (!why.isEmpty()) {
            refused << QStringLiteral("%1: %2").arg(shownName(file.fileName()), why);
            continue;
        }
        const TDropSuffix *row = dropSuffix(file.suffix());
        // An archive's files are asked about as they are unpacked, against
        // the content list that comes now.
        const bool archive = row && QLatin1String(row->suffix) == QLatin1String("zip");
        namedContent = namedContent || (row && (row->kind == TDropKind::Named || archive) && !file.isDir());
        going.push_back({url, std::vector<bool>(std::size_t(deviceIds.size()), true), QString()});
    }
    QString refusedTo;
    if (!refused.isEmpty()) {
        QStringList targets;
        for (const std::string &deviceId : deviceIds)
            if (const CCalcTreeModelItem *calculator = connectedCalculator(model, deviceId))
                targets << plainText(calculator);
        refusedTo = targets.isEmpty() ? QStringLiteral("the calculator") : readableNames(targets);
        QMessageBox box(QMessageBox::Warning, QString(),
                        QStringLiteral("Not sent to %1:\n").arg(refusedTo) + refused.join(QLatin1Char('\n')),
                        QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    if (going.empty()) {
        // The box tells each file; the status bar keeps the outcome and, as
        // the box, to whom it did not go.
        if (!refused.isEmpty())
            emit model.statusText(QStringLiteral("Nothing was sent to %1: ").arg(refusedTo) +
                                  refused.join(QStringLiteral("; ")));
        return;
    }

    QStringList refusals;
    keepFromExamTargets(model, going, deviceIds, refusals);
    std::vector<std::vector<bool>> beforeAsked;
    for (const TDropped &dropped : going)
        beforeAsked.push_back(dropped.toTarget);
    QStringList own;
    if (namedContent && !askReplacements(model, going, deviceIds, window, true, ask, &own))
        return;
    // The calculators a file was kept from by the user's No.
    QStringList keptOn;
    for (int t = 0; t < deviceIds.size(); ++t) {
        bool keptHere = false;
        for (std::size_t f = 0; f < going.size(); ++f)
            keptHere = keptHere || (beforeAsked[f][std::size_t(t)] && !going[f].toTarget[std::size_t(t)]);
        if (const CCalcTreeModelItem *calculator = connectedCalculator(model, deviceIds[t]); keptHere && calculator)
            keptOn << plainText(calculator);
    }
    if (!keepFromRefusingTargets(model, going, deviceIds, window, refusals))
        return;
    if (!refusals.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, trSid("Send", 124), refusals.join(QStringLiteral("\n\n")),
                        QMessageBox::Ok, window);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    const TDropSent sent = sendGoing(model, going, deviceIds);
    // Each file that did not go is told with its reason, after what went.
    const QString notTaken = sent.notTaken.join(QStringLiteral("; "));
    QStringList words = sent.said;
    words << refusals;
    if (!sent.said.isEmpty()) {
        if (!notTaken.isEmpty())
            words << QStringLiteral("Not sent: ") + notTaken;
        emit model.statusText(words.join(QStringLiteral("; ")));
    } else if (!notTaken.isEmpty()) {
        emit model.statusText(QStringLiteral("Nothing was sent: ") + (words << notTaken).join(QStringLiteral("; ")));
    } else if (!refusals.isEmpty()) {
        emit model.statusText(refusals.join(QStringLiteral("; ")));
    } else if (!own.isEmpty()) {
        emit model.statusText(QStringLiteral("Nothing was sent: ") + own.join(QStringLiteral("; ")));
    } else {
        emit model.statusText(!keptOn.isEmpty()
                                  ? QStringLiteral("Nothing was sent: %1 %2 what %3 under those names")
                                        .arg(keptOn.join(QStringLiteral(", ")),
                                             keptOn.size() == 1 ? QStringLiteral("keeps") : QStringLiteral("keep"),
                                             keptOn.size() == 1 ? QStringLiteral("it holds")
                                                                : QStringLiteral("they hold"))
                                  : QStringLiteral("Nothing was sent"));
    }
}

bool AskFileReplacements(CCalcTreeModel &model, const QFileInfo &file, const QList<std::string> &deviceIds,
                         QWidget *window, QStringList &keptFrom, const TDropReplaceQuestion &ask)
{
    // Only named content replaces content of its name.
    const TDropSuffix *row = dropSuffix(file.suffix());
    if (file.isDir() || !row || row->kind != TDropKind::Named)
        return true;
    std::vector<TDropped> going{
        {QUrl::fromLocalFile(file.filePath()), std::vector<bool>(std::size_t(deviceIds.size()), true), QString()}};
    if (!askReplacements(model, going, deviceIds, window, true, ask))
        return false;
    for (int t = 0; t < deviceIds.size(); ++t)
        if (!going.front().toTarget[std::size_t(t)])
            keptFrom << QString::fromStdString(deviceIds[t]);
    return true;
}

bool SendUnpackedFiles(CCalcTreeModel &model, const QString &archive, const QString &folder, const QList<QUrl> &urls,
                       const std::string &deviceId, const TDropReplaceQuestion &ask)
{
    const QString shown = readableName(QFileInfo(archive).fileName());
    // The sending worker judges each file as it goes; only a file that
    // would replace the calculator's content of its name waits for the
    // user's word, as a dropped one does.
    std::vector<TDropped> going;
    bool namedContent = false;
    for (const QUrl &url : urls) {
        const QFileInfo file(url.toLocalFile());
        const TDropSuffix *row = dropSuffix(file.suffix());
        namedContent = namedContent || (row && row->kind == TDropKind::Named && !file.isDir());
        // Named as the user knows it: the archive and the entry in it (each
        // archive of the nest is unpacked into a numbered folder of its own).
        const QString entry = QDir(folder).relativeFilePath(file.filePath()).section(QLatin1Char('/'), 1);
        going.push_back(
            {url, std::vector<bool>(1, true), QFileInfo(archive).fileName() + QStringLiteral(" : ") + entry});
    }
    const QList<std::string> deviceIds{deviceId};
    // The drop had the content list come; what is not listed is not asked
    // about.
    if (namedContent && !askReplacements(model, going, deviceIds, nullptr, false, ask)) {
        emit model.statusText(shown + QStringLiteral(": cancelled; none of its files was sent"));
        return false;
    }
    // The entries that did not go are told with their reasons, under the
    // archive's name, so that the drop of the archive tells them.
    const TDropSent sent = sendGoing(model, going, deviceIds);
    if (!sent.notTaken.isEmpty())
        emit model.statusText(shown + QStringLiteral(": not sent from it: ") +
                              sent.notTaken.join(QStringLiteral("; ")));
    else if (sent.said.isEmpty())
        emit model.statusText(shown + QStringLiteral(": none of its files was sent; the calculator keeps what it "
                                                     "holds under those names"));
    return !sent.said.isEmpty();
}
