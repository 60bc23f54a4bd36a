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

bool CCalcTreeModel::refuseInExam(const CCalcTreeModelItem *item, const QString &what)
{
    if (!item || m_isLocal || !inExamFromHere(item->deviceId))
        return false;
    const CCalcTreeModelItem *calculator = findCalculator(item->deviceId);
    QString name = calculator ? calculator->text() : QString::fromStdString(item->deviceId);
    if (name.endsWith(QLatin1String(BusyMarker)))
        name.chop(int(sizeof BusyMarker) - 1);
    emit statusText(inExamText(name, what));
    return true;
}
