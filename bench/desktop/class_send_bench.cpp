// Sending a poll to a class of ten simulated calculators: ten linkdesk-simcalc
// programs on a private socket folder and the main window that lists them.
// Reported: the time from the browser's Send to class on a poll file until
// all ten calculators have taken the poll, in milliseconds (well under a
// second: the window only queues the messages), and how long the Send
// itself held the window.
//
// A calculator handles its link messages in the order they come and says
// nothing of a poll it takes, so right after Send every calculator is
// refreshed (Refresh: its information and content list asked for again):
// when every list is in, every poll was taken before it. The refresh alone
// is measured beside it; the difference is the poll's share.
#include "bench/desktop/bench_application.h"
#include "bench/desktop/simulated_desk.h"
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/polls/poll_data.h"
#include "source/desktop/polls/result_file_registry.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/device_layer.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>


#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kCalculators = 10;
// Generous limits for a loaded machine; a run that misses one is reported
// as an error, not timed.
constexpr int kStartLimitMs = 60000;
constexpr int kReceiveLimitMs = 60000;

// Ten calculators and the window listing them, with settings and folders of
// their own; everything ends with it.
class CClassroom {
public:
    CClassroom()
    {
        Application();
        benchdesk::UseOwnSettings(m_dir.path());
        const QString sockets = m_dir.path() + QStringLiteral("/sockets");
        QDir().mkpath(sockets);
        for (int i = 1; i <= kCalculators && m_error.isEmpty(); ++i)
            startCalculator(QStringLiteral("Seat %1").arg(i), sockets);
        if (!m_error.isEmpty())
            return;
        m_app = benchdesk::ShowMainWindow(m_noUsb, sockets);
        if (!benchdesk::PumpUntil([this] { return count(false) == kCalculators; }, kStartLimitMs))
            m_error = QStringLiteral("the window did not list the ten calculators");
    }
    ~CClassroom()
    {
        g_mainWindow = nullptr;
        m_app.reset();
        for (const auto &process : m_processes) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    CClassroom(const CClassroom &) = delete;
    CClassroom &operator=(const CClassroom &) = delete;

    // Empty when the classroom is ready.
    const QString &error() const { return m_error; }

    // The poll file, saved in the Content folder and current in the browser.
    bool choosePoll()
    {
        TPollContent content =
            defaultPollContent(choosePollId(m_app->pollRegistry(), *QRandomGenerator::global()));
        TPollQuestion question;
        question.kind = PollKindMultipleChoice;
        question.text = u"Ready for the test?";
        question.choices = {u"Yes", u"No"};
        content.questions = {question};
        const QString folder = m_app->folders().content;
        if (!savePoll(content, folder, QStringLiteral("Ready"), m_app->pollRegistry()).pollWritten)
            return false;
        const QString path = folder + QStringLiteral("/Ready") + PollFileSuffix;
        CFileBrowserView *browser = m_app->fileBrowser();
        if (!benchdesk::PumpUntil([&] { return browser->fileModel()->index(path).isValid(); }, kStartLimitMs))
            return false;
        browser->setCurrentIndex(browser->fileModel()->index(path));
        return true;
    }
    void sendToClass() { m_app->fileBrowser()->sendAction()->trigger(); }
    // Refresh on every calculator.
    void refreshAll()
    {
        CCalcTreeModel *model = m_app->contentModel();
        for (int row = 0; row < model->rowCount(); ++row)
            model->refreshIndex(model->index(row, 0));
    }
    bool allRefreshed()
    {
        return benchdesk::PumpUntil([this] { return count(true) == kCalculators; }, kReceiveLimitMs);
    }

private:
    void startCalculator(const QString &name, const QString &sockets)
    {
        auto process = benchdesk::StartSimulatedCalculator(
            {QStringLiteral("--content-folder"), m_dir.path() + QStringLiteral("/calculators/") + name,
             QStringLiteral("--name"), name, QStringLiteral("--socket-folder"), sockets},
            kStartLimitMs);
        if (process)
            m_processes.push_back(std::move(process));
        else
            m_error = QStringLiteral("%1 did not start").arg(QStringLiteral(LINKDESK_SIMCALC_PROGRAM));
    }
    // The calculators listed with their information (and content list).
    int count(bool withContent) const
    {
        CCalcTreeModel *model = m_app->contentModel();
        int n = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const auto *item = static_cast<const CCalcTreeModelItem *>(model->item(row));
            n += item && item->infoReceived && (item->contentLoaded || !withContent);
        }
        return n;
    }

    QTemporaryDir m_dir;
    benchdesk::NoUsb m_noUsb;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    std::unique_ptr<CLindekApp> m_app;
    QString m_error;
};

void BM_PollToTenCalculators(benchmark::State &state)
{
    const bool sendPoll = state.range(0) != 0;
    CClassroom classroom;
    if (!classroom.error().isEmpty()) {
        state.SkipWithError(classroom.error().toStdString().c_str());
        return;
    }
    if (!classroom.choosePoll()) {
        state.SkipWithError("the poll file could not be written");
        return;
    }
    // The calculators' lists, as a user opening them asks for them.
    classroom.refreshAll();
    if (!classroom.allRefreshed()) {
        state.SkipWithError("the calculators' lists did not come");
        return;
    }
    double sendMs = 0;
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (sendPoll)
            classroom.sendToClass();
        const qint64 sent = timer.nsecsElapsed();
        classroom.refreshAll();
        if (!classroom.allRefreshed()) {
            state.SkipWithError("the calculators did not answer");
            return;
        }
        const qint64 all = timer.nsecsElapsed();
        state.SetIterationTime(double(all) / 1e9);
        sendMs += double(sent) / 1e6;
        totalMs += double(all) / 1e6;
    }
    const double runs = double(state.iterations());
    state.counters["until_all_ms"] = totalMs / runs;
    state.counters["send_held_window_ms"] = sendMs / runs;
    state.SetLabel(sendPoll ? "Send to class, then Refresh on each" : "Refresh on each alone");
}
// Argument 1: the poll and the refresh; 0: the refresh alone.
BENCHMARK(BM_PollToTenCalculators)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
