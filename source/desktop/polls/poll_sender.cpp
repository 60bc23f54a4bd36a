/*
 * Saves polls under fresh ids, sends a poll file's bytes to the class and hands incoming answers
 * to the result registry. The poll id ties these steps together: sending reads it back from the
 * very bytes it sends to find the Results item, so the save has to be finished before the file is
 * opened. A poll newly made in the content browser goes through the same save when it has no file
 * yet.
 */
#include "source/desktop/polls/poll_sender.h"

#include "source/desktop/browser/content_browser.h"
#include "source/desktop/classroom/class_sender.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/content_window.h"
#include "source/desktop/polls/poll_data.h"
#include "source/desktop/polls/poll_result_items.h"
#include "source/desktop/polls/result_file.h"
#include "source/desktop/polls/result_file_registry.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/protocol/calc_protocol.h"

#include "Tamsk/toolboxes/byte_io.h"

#include <QFile>
#include <QRandomGenerator>

namespace {

CCalcTreeModel *g_resultsModel = nullptr;

} // namespace

void setPollResultsModel(CCalcTreeModel *local) { g_resultsModel = local; }

QString pollFolderOfItem(const CCalcTreeModel &model, const CCalcTreeModelItem &item)
{
    return item.originFolder.isEmpty() ? model.folders().content : item.originFolder;
}

bool resavePollFile(const QString &folder, const QString &name, PollResultRegistry &registry)
{
    const std::uint32_t id = choosePollId(registry, *QRandomGenerator::global());
    std::optional<TPollContent> content;
    if (std::optional<PollForm> form = readPollFile(folder + QLatin1Char('/') + name + PollFileSuffix))
        content = pollContentOf(*form);
    if (!content)
        content = defaultPollContent(id);
    // A poll read from its file still carries the id it was last saved with; replacing it keeps
    // the new round of answers apart from the earlier one.
    content->id = id;
    return savePoll(*content, folder, name, registry).pollWritten;
}

void filePollAnswer(const CCalcTreeModel &model, PollResultRegistry &registry, const std::string &deviceId,
                    std::uint32_t formId, const std::uint8_t *data, std::size_t size)
{
    // Both names start as the device id, so an answer from a calculator the model does not know is
    // still filed.
    QString calcName = QString::fromStdString(deviceId);
    QString devId = calcName;
    if (const CCalcTreeModelItem *calculator = model.findCalculator(deviceId)) {
        calcName = calculator->folderName();
        devId = calculator->text();
    }
    registry.setAnswer(static_cast<int>(formId), calcName, devId, data, size);
}

int CClassSender::sendPollToClass(const CCalcTreeModelItem *item)
{
    const QString folder = pollFolderOfItem(*m_model, *item);
    const QString name = item->name();
    // The poll goes out as its editor shows it: an open editor saves first,
    // a closed one is saved as a newly opened editor would save it.
    if (auto *editor = item->windowOpen ? qobject_cast<CCalcWindow *>(item->window.data()) : nullptr)
        editor->save();
    else if (m_pollRegistry)
        resavePollFile(folder, name, *m_pollRegistry);

    QFile file(folder + QLatin1Char('/') + name + PollFileSuffix);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    // A short read or an empty file ends here with 0, before any progress is shown or anything is
    // sent.
    if (bytes.size() != file.size() || bytes.isEmpty())
        return 0;
    const QStringList targets = classTargets();
    Calc_protocol *link = m_link ? m_link() : nullptr;
    int sent = 0;
    emit progressMaximum(int(targets.size()));
    for (int i = 0; i < targets.size(); ++i) {
        // Each call adds 1 or 0, so three targets of which one fails give 2. Without a link
        // nothing is sent, but the progress still runs through all targets.
        sent += link && link->send_poll(targets[i].toStdString(), name.toStdU16String(),
                                        reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                        std::size_t(bytes.size()));
        step(i + 1);
    }
    emit progressMaximum(-1);
    // The poll's Results item in the local calculator shows what comes back.
    CCalcTreeModel *local = g_resultsModel ? g_resultsModel : g_mainWindow ? g_mainWindow->localModel() : nullptr;
    // The record opens with the poll id as four little-endian bytes: 2A 01 00 00 reads as 298. The
    // Ok() test below keeps a failed read from making a Results item.
    tamsk::TByteReader record(bytes.constData(), std::size_t(bytes.size()));
    const std::uint32_t pollId = record.U32(tamsk::TByteOrder::Little);
    if (local && m_pollRegistry && record.Ok())
        addPollResult(*local, *m_pollRegistry, resultIdOf(pollId));
    return sent;
}

bool CFileBrowserView::newPollFile(CCalcTreeModelItem *item, const QString &folder, const QString &name)
{
    if (!m_localModel->renamePollFile(item, name, QString()))
        return false;
    // Opening a poll without a file writes it with the defaults at once.
    PollResultRegistry *registry = m_classSender ? m_classSender->pollRegistry() : nullptr;
    // A file that is already there is left alone, since saving it again would give it another poll
    // id.
    if (registry && !QFile::exists(folder + QLatin1Char('/') + name + PollFileSuffix))
        resavePollFile(folder, name, *registry);
    return true;
}
