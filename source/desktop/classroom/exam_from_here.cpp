// What the desktop knows of the exams it started: a calculator in exam mode
// skips every object it is sent and tells no one, so an operation aimed at
// one changes neither it nor Linkdesk's copy of it, and says so.
#include "source/desktop/content/content_tree_model.h"

#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/folder_names.h"

#include <limits>

void CCalcTreeModel::noteExamSent(const std::string &deviceId, bool started, std::int64_t seconds)
{
    if (!started) {
        m_examsFromHere.erase(deviceId);
        return;
    }
    // The calculator ends the exam at its own time plus the duration.
    const qint64 ms = seconds > std::numeric_limits<qint64>::max() / 1000 ? std::numeric_limits<qint64>::max()
                                                                          : qint64(seconds) * 1000;
    m_examsFromHere[deviceId] = QDeadlineTimer(ms);
}

bool CCalcTreeModel::inExamFromHere(const std::string &deviceId) const
{
    const auto found = m_examsFromHere.find(deviceId);
    return found != m_examsFromHere.end() && !found->second.hasExpired();
}

QString CCalcTreeModel::inExamText(const QString &calculator, const QString &what)
{
    return QStringLiteral("%1: %2 is in exam mode, started from Linkdesk, and takes nothing it is sent. Nothing was "
                          "sent; %2 and Linkdesk's copy of it keep what they hold. Stop the exam first.")
        .arg(what, readableName(calculator));
}

QString CCalcTreeModel::notListedText(const QString &calculator, const QString &what)
{
    return QStringLiteral("%1: %2 has not listed its content yet (a calculator in exam mode lists nothing) and may "
                          "take nothing it is sent. Nothing was sent; %2 and Linkdesk's copy of it keep what they "
                          "hold. Wait for the listing, or stop the exam first.")
        .arg(what, readableName(calculator));
}

bool CCalcTreeModel::refuseInExam(const CCalcTreeModelItem *item, const QString &what, bool listedFirst)
{
    if (!item || m_isLocal)
        return false;
    const CCalcTreeModelItem *calculator = findCalculator(item->deviceId);
    const QString name = calculator ? shownName(calculator) : QString::fromStdString(item->deviceId);
    if (inExamFromHere(item->deviceId)) {
        emit statusText(inExamText(name, what));
        return true;
    }
    // While the listing it was asked for has not come, Linkdesk's copy is
    // no picture of the calculator's content: one in an exam started
    // elsewhere, or before Linkdesk was started again, ignores the listing
    // and every object alike.
    if (listedFirst && calculator && calculator != m_rootItem.get() && calculator->listing) {
        emit statusText(notListedText(name, what));
        return true;
    }
    return false;
}
