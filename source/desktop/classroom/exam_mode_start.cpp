/*
 * Turns an exam configuration into an exam state and queues it for calculators. Start and Stop, by
 * index or by item, all run through sendFromItem, which looks up the configuration, fills the
 * shared g_system->examState from it and picks the targets. SendExamState then serializes that
 * same shared state, so it must be filled, with the right firmware system current, before the
 * call. Reset takes another path: it changes the stored configuration itself, saves it and sends
 * it as a configuration, leaving the exam state alone.
 */
#include "source/desktop/classroom/exam_mode_start.h"

#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/item_operations.h"
#include "source/desktop/content/received_content.h"
#include "source/desktop/link/device_events.h"
#include "source/desktop/shell/languages.h"
#include "source/device/protocol/calc_protocol.h"

#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/exam/exam_identity.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::uint16_t kResetTimeoutMinutes = 15;
constexpr std::int64_t kSecondsPerMinute = 60;
const std::u16string kCalcSettingsFile = u"calc.settings";

// The configuration of the item, found through (and making current) the
// item's firmware context; null when there is none.
ExamConfig *configOf(const CCalcTreeModelItem *item)
{
    if (!item || item->kind != KindExamMode || !item->context)
        return nullptr;
    // The lookup goes by the item's firmware name, not by the text it shows, so an item can exist
    // in the tree and still give null here.
    return item->context->findExamMode(item->firmwareName().toStdU16String());
}

// Why Start refuses the configuration, password first, then time-out:
// the status bar's words and the box's text; none when it may start.
struct TStartRefusal {
    // An empty status means that Start may go on; RefuseExamStart tests nothing else. The box text
    // may hold a line break, the status is a single line.
    QString status;
    QString box;
};

// What a password must be, which the configuration's lacks.
QString passwordRule(const QString &name)
{
    // One unit of the password array is kept for the closing zero, hence the minus one; the copy
    // loop in sendFromItem stops at the same limit.
    return QStringLiteral("a password has 1 to %1 characters, and %2 has none").arg(ExamPasswordUnits - 1).arg(name);
}

TStartRefusal startRefusal(const QString &name, bool noPassword, bool noTimeout)
{
    // The status text names the configuration in this prefix and can say "it" afterwards. The
    // password box opens with the translated sentence instead, so its rule has to carry the name.
    const QString refused = QStringLiteral("Exam mode not started with %1: ").arg(name);
    const QString invalid = trSid("The password is invalid", 1);
    // The calculator ends an exam whose end time has come as it begins.
    if (noPassword && noTimeout)
        return {refused + QStringLiteral("the password is invalid (%1) and its time-out is 0 minutes")
                              .arg(passwordRule(QStringLiteral("it"))),
                invalid + QStringLiteral(": %1.\nThe time-out of %2 is 0 minutes too, so the exam would end at "
                                         "once. Give the configuration a password and choose a time-out first.")
                              .arg(passwordRule(name), name)};
    if (noPassword)
        return {refused + QStringLiteral("the password is invalid: %1").arg(passwordRule(QStringLiteral("it"))),
                invalid + QStringLiteral(": %1. Give the configuration a password first.").arg(passwordRule(name))};
    // Reached with a password present, so the time-out is the only reason left. No translated
    // sentence belongs to this case, and both places show the same text.
    if (noTimeout) {
        const QString text = refused + QStringLiteral("its time-out is 0 minutes, so the exam would end at once. "
                                                      "Choose a time-out in the configuration first.");
        return {text, text};
    }
    return {};
}

} // namespace

// Takes two flags instead of a configuration, so the values tested need not be stored in one yet.
bool RefuseExamStart(CCalcTreeModel &model, const QString &name, bool noPassword, bool noTimeout)
{
    // Every reason at once, so that one change of the configuration lets it
    // start.
    const TStartRefusal refusal = startRefusal(name, noPassword, noTimeout);
    if (refusal.status.isEmpty())
        return false;
    emit model.statusText(refusal.status);
    showItemError(refusal.box);
    return true;
}

namespace {

void sendFromItem(CCalcTreeModel &model, const CCalcTreeModelItem *item, const TCalcTransfer &connected, bool start)
{
    if (!item || item->kind != KindExamMode)
        return;
    TCurrentCalculator current(item);
    // Null covers both a calculator that could not be made current and a name its context does not
    // know; the user gets the same message for either.
    const ExamConfig *config = current.ok() ? configOf(item) : nullptr;
    if (!config) {
        // Nothing is sent; the user is told, never left without a word.
        const QString text = (start ? QStringLiteral("Exam mode not started with %1: ")
                                    : QStringLiteral("Exam mode not stopped with %1: "))
                                 .arg(item->text()) +
                             QStringLiteral("Linkdesk's copy of the calculator holds no configuration of that name "
                                            "(its file may name another). List the calculator again, or add the file "
                                            "again.");
        emit model.statusText(text);
        showItemError(text);
        return;
    }
    TExamState &state = g_system->examState;
    // The loop below copies no closing zero, so the whole array is cleared first. Otherwise "xy"
    // after an earlier "abcdef" would go out as "xycdef".
    std::fill(std::begin(state.password), std::end(state.password), u'\0');
    for (int i = 0; i < ExamPasswordUnits - 1 && config->password[i]; ++i)
        state.password[i] = config->password[i];
    // Only Start is checked: a Stop must still go out when the configuration has no password or a
    // time-out of 0.
    if (start && RefuseExamStart(model, item->text(), state.password[0] == u'\0', config->timeout == 0))
        return;
    state.active = start ? 1 : 0;
    std::copy_n(config->FeatureBits(), ExamFeatureBytes, state.features);
    // The calculator adds its own time to the duration to make the end.
    state.endTime = std::int64_t{config->timeout} * kSecondsPerMinute;
    state.identity = ComputeExamIdentity();
    state.options = config->options;

    QStringList targets;
    // A local configuration goes to whatever is connected. Without a connected model the list
    // stays empty, which ends in the "no calculator is connected" message and not in an error.
    if (model.isLocal()) {
        if (connected.model)
            connected.model->connectedCalculators(targets);
    } else {
        targets << QString::fromStdString(item->deviceId);
    }
    const QStringList sent = SendExamState(model, targets, connected);
    // Names come from the ids really queued, not from the targets: without a link the list is
    // empty although targets were found.
    const QStringList names = (connected.model ? *connected.model : model).calculatorNames(sent);
    emit model.statusText(examModeText(start, item->text(), names));
}

} // namespace

// An empty list is worded as a failure, so callers need no check of their own before showing the
// text.
QString examModeText(bool start, const QString &config, const QStringList &calculators)
{
    if (calculators.isEmpty())
        return (start ? QStringLiteral("Exam mode not started with %1: no calculator is connected")
                      : QStringLiteral("Exam mode not stopped with %1: no calculator is connected"))
            .arg(config);
    // One calculator stands by its name alone; two give "2 calculators: A, B".
    const QString where = calculators.size() == 1
                              ? calculators.constFirst()
                              : QStringLiteral("%1 calculators: %2")
                                    .arg(QString::number(calculators.size()), calculators.join(QStringLiteral(", ")));
    const QString text =
        start ? QStringLiteral("Exam mode started with %1 on %2") : QStringLiteral("Exam mode stopped with %1 on %2");
    // Both places are filled in one pass, so a configuration whose name contains "%2" does not
    // swallow the calculator names.
    return text.arg(config, where);
}

void StartExamMode(CCalcTreeModel &model, const QModelIndex &index, const TCalcTransfer &connected)
{
    sendFromItem(model, model.itemAt(index), connected, true);
}

void StopExamMode(CCalcTreeModel &model, const QModelIndex &index, const TCalcTransfer &connected)
{
    sendFromItem(model, model.itemAt(index), connected, false);
}

void StartExamMode(CCalcTreeModel &model, const CCalcTreeModelItem *item, const TCalcTransfer &connected)
{
    sendFromItem(model, item, connected, true);
}

void StopExamMode(CCalcTreeModel &model, const CCalcTreeModelItem *item, const TCalcTransfer &connected)
{
    sendFromItem(model, item, connected, false);
}

QStringList SendExamState(CCalcTreeModel &model, const QStringList &deviceIds, const TCalcTransfer &connected)
{
    QStringList sent;
    if (!g_system)
        return sent;
    std::uint8_t state[ExamStateBytes];
    g_system->examState.WriteBytes(state);
    const bool start = g_system->examState.active != 0;
    // Despite its name, endTime holds a duration here, as sendFromItem left it: a time-out of 15
    // minutes arrives as 900 seconds. noteExamSent builds its deadline from it.
    const std::int64_t seconds = g_system->examState.endTime;
    // The note of a running exam belongs in the model of the connected calculators, because
    // refuseInExam looks it up there; a local model never refuses.
    CCalcTreeModel &calculators = connected.model ? *connected.model : model;
    emit model.progressMaximum(int(deviceIds.size()));
    // Counting from 1 lets n serve as the progress step, so the last calculator reaches the
    // maximum; the list index is n - 1.
    for (int n = 1; n <= deviceIds.size(); ++n) {
        // The clock is read anew for each calculator, so a later message does not carry the time
        // of the first.
        std::uint8_t clock[6];
        clockBytesOf(QDateTime::currentDateTime(), clock);
        const std::string id = deviceIds.at(n - 1).toStdString();
        // The local calculator is no device to send to. A skipped id still advances the bar but is
        // missing from the returned list.
        if (connected.link && id != LocalCalculatorId) {
            connected.link->send_exam_mode(id, state, ExamStateBlockBytes, clock);
            sent << deviceIds.at(n - 1);
            calculators.noteExamSent(id, start, seconds);
            // Beginning its exam the calculator saved its settings anew;
            // out of it, it sends them, and Linkdesk's copy follows.
            if (!start)
                connected.link->request_object(id, ReceivedFile, kCalcSettingsFile);
        }
        // Only queued for the device layer: the next goes at once.
        emit model.progressStep(n);
    }
    // The serialized state carries the password, hence this fill before returning; an early return
    // added above would need it too.
    std::fill(std::begin(state), std::end(state), std::uint8_t{0});
    emit model.progressMaximum(-1);
    return sent;
}

void ResetExamConfig(CCalcTreeModel &model, CCalcTreeModelItem *item)
{
    TCurrentCalculator current(item);
    ExamConfig *config = current.ok() ? configOf(item) : nullptr;
    if (!config)
        return;
    // A set bit blocks its feature, so all zeros enable everything.
    std::fill_n(config->FeatureBits(), ExamFeatureBytes, std::uint8_t{0});
    config->SetTimeout(kResetTimeoutMinutes);
    config->SetPassword(u"");
    config->SetOptions(0);
    // An open editor was filled with the values from before the reset.
    item->closeWindow();
    g_system->SaveExamModes();
    // The call is given a name and not the configuration, so the fields above must be set before
    // it.
    model.sendExamConfig(item->firmwareName().toStdU16String(), {QString::fromStdString(item->deviceId)});
}
