/*
 * Sends one content item of a calculator to the class's calculators. sendToClass saves the open
 * editor, takes the targets and picks a sender by the item's kind; that sender makes the item's
 * calculator current and reads the content there. Variables, lists and matrices go out as flat
 * objects, notes and programs as text, in both cases after keepCopy has let the target's local
 * copy take them, while exam modes and apps are handed to the model. m_keptFrom and m_refusals
 * belong to a single sending: the first narrows the targets until the senders are done, the second
 * gathers what report says when nothing went.
 */
#include "source/desktop/classroom/class_sender.h"

#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/item_operations.h"
#include "source/desktop/content/tree_drops.h"
#include "source/desktop/shell/languages.h"
#include "source/device/protocol/calc_protocol.h"

#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include <cstdlib>
#include <vector>

namespace {

// Object types of the object message.
enum : int { TypeList = 3, TypeMatrix = 4, TypeNote = 5, TypeProgram = 6, TypeComplex = 9, TypeReal = 10 };

// A sending that went says so for this long; one that did not stays.
constexpr int kDoneMs = 10000;

// An editor that can save offers a save() slot.
void saveOpenEditor(CCalcTreeModelItem *item)
{
    QWidget *window = item->windowOpen ? item->window.data() : nullptr;
    // The slot is looked up first, so a window without one is simply left alone. The direct
    // connection runs the save before this function returns, and only then does the caller read
    // the content.
    if (window && window->metaObject()->indexOfMethod("save()") >= 0)
        QMetaObject::invokeMethod(window, "save", Qt::DirectConnection);
}

// The caller owns the returned buffer and releases it with std::free. A null object or a failed
// flattening gives null, which sendFlatToEach takes as nothing to send; a buffer allocated before
// the failure is released here.
std::uint8_t *flatten(const TVexaObj *obj, std::uint32_t *size)
{
    std::uint8_t *buffer = nullptr;
    *size = 0;
    if (!obj || !FlattenObjectToNew(obj, size, &buffer)) {
        std::free(buffer);
        return nullptr;
    }
    return buffer;
}

} // namespace

CClassSender::CClassSender(CCalcTreeModel *model, QObject *parent)
    : QObject(parent), m_model(model)
{
}

// Worked out anew at each call, and the senders call it themselves, so m_keptFrom must stay set
// until they have returned. The local calculator is taken out because it is no device to send to.
QStringList CClassSender::classTargets() const
{
    QStringList targets;
    m_model->targetCalculators(targets);
    targets.removeAll(QString::fromLatin1(LocalCalculatorId));
    targets.removeIf([this](const QString &id) { return m_keptFrom.contains(id); });
    // One in an exam started from here would skip what it is sent.
    targets.removeIf([this](const QString &id) { return m_model->inExamFromHere(id.toStdString()); });
    return targets;
}

// Uses the opposite exam test of classTargets, so no id is in both lists. m_keptFrom plays no part
// here: a calculator the user kept out is still listed when it is in an exam.
QStringList CClassSender::classInExam() const
{
    QStringList targets;
    m_model->targetCalculators(targets);
    targets.removeAll(QString::fromLatin1(LocalCalculatorId));
    targets.removeIf([this](const QString &id) { return !m_model->inExamFromHere(id.toStdString()); });
    return targets;
}

void CClassSender::step(int number) { emit progressStep(number); }

// An invalid index, or one of another model, returns 0 without a status message; items of the
// other model have to come through the overload that takes an item.
int CClassSender::sendToClass(const QModelIndex &index, int listNumber)
{
    if (!index.isValid() || index.model() != m_model)
        return 0;
    return sendToClass(m_model->itemAt(index), listNumber);
}

// The editor is saved before anything is read, and the refusals of the previous sending are
// dropped before new ones can come in. A result of 0 is still reported with its reason, while a
// negative one ends without a message.
int CClassSender::sendToClass(CCalcTreeModelItem *item, int listNumber)
{
    if (!item)
        return 0;
    saveOpenEditor(item);
    m_refusals.clear();
    // The class as it is when the sending starts, for the last word.
    const QStringList targets = classTargets();
    const QStringList inExam = classInExam();
    int sent = 0;
    switch (item->kind) {
    case KindRealGroup: sent = sendRealsToClass(item); break;
    case KindComplexGroup: sent = sendComplexToClass(item); break;
    case KindListGroup: sent = sendListsToClass(item, listNumber); break;
    case KindMatrix: sent = sendMatrixToClass(item); break;
    case KindNote: sent = sendNoteToClass(item); break;
    case KindProgram: sent = sendProgramToClass(item); break;
    case KindApp: sent = sendAppToClass(item); break;
    case KindExamMode: sent = sendExamModeToClass(item); break;
    case KindPoll: sent = sendPollToClass(item); break;
    // A kind that Send to class is not offered for.
    default: sent = -1; break;
    }
    // Cleared only now, since each sender asks classTargets again and would otherwise reach the
    // calculators the user kept out. The report below is not affected, as it uses the list taken
    // before the sending.
    m_keptFrom.clear();
    if (sent < 0)
        return 0;
    // Follows the choice made in sendListsToClass: 3 is reported as "L3", while 0 or a number past
    // the last list sends the whole group and is reported under the item's own text.
    const QString what = item->kind == KindListGroup && listNumber > 0 && listNumber < ContextListVarCount
                             ? QStringLiteral("L%1").arg(listNumber)
                             : item->text();
    report(what, sent, targets, inExam);
    return sent;
}

bool CClassSender::askReplacements(const QFileInfo &file)
{
    // Earlier answers go first, or classTargets would leave out the calculators kept last time and
    // they would not be asked about again.
    m_keptFrom.clear();
    const QStringList targets = classTargets();
    QList<std::string> ids;
    for (const QString &id : targets)
        ids << id.toStdString();
    const QString what = file.completeBaseName();
    QStringList kept;
    if (!AskFileReplacements(*m_model, file, ids, QApplication::activeWindow(), kept)) {
        emit statusMessage(QStringLiteral("%1 was not sent: cancelled").arg(what), 0);
        return false;
    }
    // The test for an empty class matters because 0 kept of 0 targets would also count as all
    // kept. Without a class the answer is true, and the sending that follows says that no
    // calculator is connected. With 3 targets, 3 kept ends here, while 2 kept leaves one to send
    // to.
    if (!targets.isEmpty() && kept.size() == targets.size()) {
        emit statusMessage(QStringLiteral("%1 was not sent: %2 keep what they hold under that name")
                               .arg(what, calculatorNames(kept).join(QStringLiteral(", "))),
                           0);
        return false;
    }
    // Stays in force until the next sending has run or clearKept is called.
    m_keptFrom = kept;
    return true;
}

QStringList CClassSender::calculatorNames(const QStringList &ids) const
{
    return m_model->calculatorNames(ids);
}

// The first case that fits decides the message. Calculators in an exam come before all else, so
// that their being left out is told even when the others were served; then success, then no
// targets, then the refusals gathered by keepCopy. What remains is put down to content that could
// not be read. A timeout of 0 keeps the message up.
void CClassSender::report(const QString &what, int sent, const QStringList &targets, const QStringList &inExam)
{
    const QStringList names = calculatorNames(targets);
    if (!inExam.isEmpty()) {
        // What went, then what did not and why; it stays to be read.
        const QString went = sent > 0 ? trSid("Done", 2464) + QStringLiteral(": ") +
                                            QStringLiteral("%1 sent to %2. ").arg(what, names.join(QStringLiteral(", ")))
                                      : QString();
        emit statusMessage(went + QStringLiteral("%1 was not sent to %2, in exam mode started from Linkdesk: a "
                                                 "calculator in exam mode takes nothing it is sent, and Linkdesk's "
                                                 "copy of it keeps what it holds.")
                                      .arg(what, calculatorNames(inExam).join(QStringLiteral(", "))),
                           0);
        return;
    }
    if (sent > 0)
        emit statusMessage(trSid("Done", 2464) + QStringLiteral(": ") +
                               QStringLiteral("%1 sent to %2").arg(what, names.join(QStringLiteral(", "))),
                           kDoneMs);
    else if (targets.isEmpty())
        emit statusMessage(QStringLiteral("%1 was not sent: no calculator of the class is connected").arg(what), 0);
    else if (!m_refusals.isEmpty())
        emit statusMessage(QStringLiteral("%1 was not sent to %2: %3")
                               .arg(what, names.join(QStringLiteral(", ")), m_refusals.join(QLatin1Char(' '))),
                           0);
    else
        emit statusMessage(QStringLiteral("%1 was not sent to %2: it could not be read")
                               .arg(what, names.join(QStringLiteral(", "))),
                           0);
}

// True means that the object may go out, not that a copy was stored: types outside the four below,
// such as reals and complex numbers, and calculators without a context pass without being stored.
bool CClassSender::keepCopy(const QString &id, int type, const std::u16string &name, const std::uint8_t *data,
                            std::size_t size)
{
    // Lists, matrices, notes and programs are what a drop sends too.
    if (type != TypeList && type != TypeMatrix && type != TypeNote && type != TypeProgram)
        return true;
    const CCalcTreeModelItem *calculator = m_model->findCalculator(id.toStdString());
    if (!calculator || !calculator->context)
        return true;
    // The sending calculator is current again once the copy is stored.
    TCurrentCalculator target(calculator);
    // Why the copy refuses it (a program too large to compile) is what the
    // last word says.
    QStringList said;
    // The lambda writes to a local variable by reference, so the connection has to be cut before
    // this function returns. Listening only around the one call keeps other status texts out of
    // the refusals.
    const QMetaObject::Connection listening =
        connect(m_model, &CCalcTreeModel::statusText, this, [&said](const QString &text) { said << text; });
    const bool kept = m_model->keepSentCopy(id.toStdString(), type, name, data, size, QString());
    disconnect(listening);
    // Each text is kept once: if four calculators refuse a program with the same words, the report
    // says them once.
    if (!kept)
        for (const QString &text : said)
            if (!m_refusals.contains(text))
                m_refusals << text;
    return kept;
}

// The order of the conditions matters: without a link or data no copy is touched, and an object
// the copy refuses is not sent. Each target adds 0 or 1, so 4 targets of which one refuses give 3.
int CClassSender::sendFlatToEach(const QStringList &targets, int type, const std::u16string &name,
                                 const std::uint8_t *data, std::size_t size)
{
    Calc_protocol *link = m_link ? m_link() : nullptr;
    int sent = 0;
    for (const QString &id : targets)
        sent += link && data && keepCopy(id, type, name, data, size) &&
                link->send_object(id.toStdString(), type, name, data, size, false, std::string());
    return sent;
}

// Counts messages, not variables: 10 variables for 3 targets give at most 30. flat hands over a
// buffer that is freed here; a null one sends nothing, yet its step still counts, so the bar
// reaches its end. With no targets the bar is never shown.
int CClassSender::sendVariables(int count, int type, const std::function<std::u16string(int)> &name,
                                const std::function<std::uint8_t *(int, std::uint32_t *)> &flat)
{
    const QStringList targets = classTargets();
    if (targets.isEmpty())
        return 0;
    int sent = 0;
    emit progressMaximum(count);
    for (int i = 0; i < count; ++i) {
        std::uint32_t size = 0;
        std::uint8_t *buffer = flat(i, &size);
        sent += sendFlatToEach(targets, type, name(i), buffer, size);
        std::free(buffer);
        step(i + 1);
    }
    emit progressMaximum(-1);
    return sent;
}

// The lambdas read g_system only when sendVariables calls them, so the item's calculator has to
// stay current until that call returns. keepCopy switches to a target in between and gives the
// place back before the next variable is read.
int CClassSender::sendRealsToClass(const CCalcTreeModelItem *item)
{
    TCurrentCalculator current(item);
    if (!current.ok())
        return 0;
    g_system->SaveRealVars();
    return sendVariables(
        ContextRealVarCount, TypeReal, [](int i) { return CFirmwareContext::realVarName(i); },
        [](int i, std::uint32_t *size) { return flatten(g_system->realVars[i], size); });
}

int CClassSender::sendComplexToClass(const CCalcTreeModelItem *item)
{
    TCurrentCalculator current(item);
    if (!current.ok())
        return 0;
    g_system->SaveComplexVars();
    return sendVariables(
        ContextComplexVarCount, TypeComplex, [](int i) { return QStringLiteral("Z%1").arg(i).toStdU16String(); },
        [](int i, std::uint32_t *size) { return flatten(g_system->complexVars[i], size); });
}

// As 0 stands for the whole group, L0 alone cannot be asked for here; sendOneListToClass does
// that. A 4 gives the range 4 to 4.
int CClassSender::sendListsToClass(const CCalcTreeModelItem *item, int listNumber)
{
    if (listNumber > 0 && listNumber < ContextListVarCount)
        return sendListRange(item, listNumber, listNumber);
    return sendListRange(item, 0, ContextListVarCount - 1);
}

// Goes straight to sendListRange, past sendToClass, and therefore does the saving, clearing and
// reporting itself. Here n = 0 means L0 and nothing else.
int CClassSender::sendOneListToClass(CCalcTreeModelItem *group, int n)
{
    if (!group || group->kind != KindListGroup || n < 0 || n >= ContextListVarCount)
        return 0;
    saveOpenEditor(group);
    m_refusals.clear();
    const QStringList targets = classTargets();
    const QStringList inExam = classInExam();
    const int sent = sendListRange(group, n, n);
    m_keptFrom.clear();
    report(QStringLiteral("L%1").arg(n), sent, targets, inExam);
    return sent;
}

// Both ends are included, and the callers have already checked them against ContextListVarCount.
int CClassSender::sendListRange(const CCalcTreeModelItem *item, int first, int last)
{
    TCurrentCalculator current(item);
    if (!current.ok())
        return 0;
    g_system->SaveListVar(-1);
    const QStringList targets = classTargets();
    if (targets.isEmpty())
        return 0;
    int sent = 0;
    for (int n = first; n <= last; ++n) {
        TVexaObj **slot = g_system->ListVarSlot(n);
        std::uint32_t size = 0;
        std::uint8_t *buffer = flatten(slot ? *slot : nullptr, &size);
        // The bar starts over for each list: 10 lists for 3 targets run from 1 to 3 ten times. An
        // empty slot still takes its steps but sends nothing.
        emit progressMaximum(int(targets.size()));
        for (int i = 0; i < targets.size(); ++i) {
            sent += sendFlatToEach({targets[i]}, TypeList, QStringLiteral("L%1").arg(n).toStdU16String(), buffer, size);
            step(i + 1);
        }
        std::free(buffer);
    }
    emit progressMaximum(-1);
    return sent;
}

int CClassSender::sendMatrixToClass(const CCalcTreeModelItem *item)
{
    const QString name = item->name();
    // Accepts "M" and one more character, and the range check below then lets only digits through:
    // "M3" gives 3, "MA" gives 17 and is refused, "M10" is too long and gives -1.
    const int n = name.size() == 2 && name.at(0) == QLatin1Char('M') ? name.at(1).unicode() - u'0' : -1;
    if (n < 0 || n > 9)
        return 0;
    TCurrentCalculator current(item);
    if (!current.ok())
        return 0;
    // Asked before the slot, so that no matrix file is read when there is nobody to send it to.
    const QStringList targets = classTargets();
    if (targets.isEmpty())
        return 0;
    // The slot is read from the matrix's file when it is not in memory yet.
    TVexaObj **slot = g_system->MatrixVarSlot(n);
    std::uint32_t size = 0;
    std::uint8_t *buffer = flatten(slot ? *slot : nullptr, &size);
    int sent = 0;
    emit progressMaximum(int(targets.size()));
    for (int i = 0; i < targets.size(); ++i) {
        sent += sendFlatToEach({targets[i]}, TypeMatrix, name.toStdU16String(), buffer, size);
        step(i + 1);
    }
    emit progressMaximum(-1);
    std::free(buffer);
    return sent;
}

// The text travels in two forms: as bytes for the local copy and as the string itself for the
// link. Unlike a null flat object, an empty text is sent too, with a size of 0.
int CClassSender::sendTextToEach(int type, const QString &name, const std::u16string &text)
{
    const QStringList targets = classTargets();
    if (targets.isEmpty())
        return 0;
    Calc_protocol *link = m_link ? m_link() : nullptr;
    int sent = 0;
    emit progressMaximum(int(targets.size()));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 * text.size());
    for (const char16_t unit : text) {
        // Low byte first, whatever the machine's own order: the unit 0x20AC becomes AC, 20. No
        // terminating zero is added, so the size is exactly twice the number of units.
        bytes.push_back(std::uint8_t(unit));
        bytes.push_back(std::uint8_t(unit >> 8));
    }
    for (int i = 0; i < targets.size(); ++i) {
        sent += link && keepCopy(targets[i], type, name.toStdU16String(), bytes.data(), bytes.size()) &&
                link->send_text_object(targets[i].toStdString(), type, name.toStdU16String(), text);
        step(i + 1);
    }
    emit progressMaximum(-1);
    return sent;
}

int CClassSender::sendNoteToClass(const CCalcTreeModelItem *item)
{
    TCurrentCalculator current(item);
    if (!current.ok())
        return 0;
    const TNote *note = item->context->findNote(item->name().toStdU16String());
    // Held in a string of its own, because the item's calculator may itself be a target, and
    // keepCopy then stores into the context this pointer came from. A note without text becomes an
    // empty string.
    const std::u16string text = note && note->text ? std::u16string(note->text) : std::u16string();
    return sendTextToEach(TypeNote, item->name(), text);
}

int CClassSender::sendProgramToClass(const CCalcTreeModelItem *item)
{
    TCurrentCalculator current(item);
    if (!current.ok())
        return 0;
    // A program that is not found or has no text is treated as an empty text, as with notes.
    CProgram *program = item->context->findProgram(item->name().toStdU16String());
    const char16_t *source = program ? program->GetText() : nullptr;
    return sendTextToEach(TypeProgram, item->name(), source ? std::u16string(source) : std::u16string());
}

int CClassSender::sendExamModeToClass(const CCalcTreeModelItem *item)
{
    TCurrentCalculator current(item);
    if (!current.ok())
        return 0;
    const std::u16string name = item->firmwareName().toStdU16String();
    const QStringList targets = classTargets();
    // The link is only tested here, both for being set and for returning something; the model does
    // the sending. A missing configuration gives 0, as does a class without targets.
    if (targets.isEmpty() || !item->context->findExamMode(name) || !m_link || !m_link())
        return 0;
    m_model->sendExamConfig(name, targets);
    // One for each target handed to the model; no outcome per calculator is known here, and no
    // refusals are gathered.
    return int(targets.size());
}

int CClassSender::sendAppToClass(const CCalcTreeModelItem *item)
{
    TCurrentCalculator current(item);
    if (!current.ok())
        return 0;
    const QStringList targets = classTargets();
    // Looked up under the firmware name, not the text shown in the tree. The conditions and the
    // count returned follow sendExamModeToClass.
    if (targets.isEmpty() || !item->context->findApp(item->firmwareName().toStdU16String()) || !m_link ||
        !m_link())
        return 0;
    m_model->sendAppItem(item, targets);
    return int(targets.size());
}
