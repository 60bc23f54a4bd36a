// A whole calculator over the link: a simulated calculator with sample
// content (a linkdesk-simcalc program with --sample on a private socket
// folder) backed up by the main window's backup code until the archive is
// written, and that archive restored onto it until the calculator has
// stored its last file, beside the same bytes (the archive's files) sent
// through a plain socket pair in the same run. Each backup has the
// calculator's content list come again first, as a backup of a calculator
// never opened in the tree does. The backup and restore rows time the raw
// copy in turns with their own work: raw_ms, and ratio (work / raw copy).
#include "bench/desktop/bench_application.h"
#include "bench/desktop/simulated_desk.h"
#include "source/desktop/backup/backup_restore.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/device_layer.h"

#include <benchmark/benchmark.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Generous limits for a loaded machine; a run that misses one is reported
// as an error, not timed.
constexpr int kSampleStartLimitMs = 120000;
constexpr char kSampleName[] = "Sample";

// The sample calculator and the window listing it, with settings and
// folders of their own, and a first backup of it; everything ends with it.
class CSampleDesk {
public:
    CSampleDesk()
    {
        Application();
        benchdesk::UseOwnSettings(m_dir.path());
        const QString sockets = m_dir.path() + QStringLiteral("/sockets");
        QDir().mkpath(sockets);
        if (!startCalculator(sockets)) {
            m_error = QStringLiteral("%1 did not start").arg(QStringLiteral(LINKDESK_SIMCALC_PROGRAM));
            return;
        }
        m_app = benchdesk::ShowMainWindow(m_noUsb, sockets);
        if (!benchdesk::PumpUntil([this] { return item() && item()->infoReceived; }, kSampleStartLimitMs)) {
            m_error = QStringLiteral("the window did not list the sample calculator");
            return;
        }
        m_deviceId = item()->deviceId;
        m_archive = m_app->folders().backups + QStringLiteral("/Sample.zip");
        if (!backUp(m_archive)) {
            m_error = QStringLiteral("the first backup failed");
            return;
        }
        readArchive();
        if (m_files.empty())
            m_error = QStringLiteral("the first backup holds no file");
    }
    ~CSampleDesk()
    {
        g_mainWindow = nullptr;
        m_app.reset();
        if (m_process) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    CSampleDesk(const CSampleDesk &) = delete;
    CSampleDesk &operator=(const CSampleDesk &) = delete;

    // Empty when the calculator and the window are ready.
    const QString &error() const { return m_error; }
    // The first backup, and its files' bytes in its order.
    const QString &archive() const { return m_archive; }
    const std::vector<QByteArray> &files() const { return m_files; }
    std::int64_t bytes() const
    {
        std::int64_t total = 0;
        for (const QByteArray &file : m_files)
            total += file.size();
        return total;
    }

    // The Backup action once its name is typed: the content list comes
    // again, then the archive is written. The time the list took is added
    // to listSeconds.
    bool backUp(const QString &archive, double *listSeconds = nullptr)
    {
        CCalcTreeModelItem *calculator = item();
        if (!calculator)
            return false;
        calculator->contentLoaded = false;
        CCalcTreeModel &model = *m_app->contentModel();
        QElapsedTimer timer;
        timer.start();
        const bool listed = FetchContentList(model, m_deviceId, m_app.get()) == TContentListWait::Listed;
        if (listSeconds)
            *listSeconds += double(timer.nsecsElapsed()) / 1e9;
        return listed && BackupCalculator(model, model.findCalculator(m_deviceId), archive);
    }
    // The restore the Restore action runs once the user agreed; the number
    // of files the calculator stored.
    int restore()
    {
        const TRestoreReport report = RestoreCalculator(m_app->calcTransfer(), m_deviceId, m_archive);
        return report.used && !report.cut && !report.cancelled ? report.sent : -1;
    }

private:
    bool startCalculator(const QString &sockets)
    {
        m_process = benchdesk::StartSimulatedCalculator(
            {QStringLiteral("--content-folder"), m_dir.path() + QStringLiteral("/calculator"), QStringLiteral("--name"),
             QLatin1String(kSampleName), QStringLiteral("--socket-folder"), sockets, QStringLiteral("--sample")},
            kSampleStartLimitMs);
        return m_process != nullptr;
    }
    CCalcTreeModelItem *item() const
    {
        CCalcTreeModel *model = m_app->contentModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            auto *calculator = static_cast<CCalcTreeModelItem *>(model->item(row));
            if (calculator && calculator->isCalculator() && calculator->text() == QLatin1String(kSampleName))
                return calculator;
        }
        return nullptr;
    }
    void readArchive()
    {
        QuaZip zip(m_archive);
        if (!zip.open(QuaZip::mdUnzip))
            return;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFile entry(&zip);
            if (entry.open(QIODevice::ReadOnly))
                m_files.push_back(entry.readAll());
        }
    }

    QTemporaryDir m_dir;
    benchdesk::NoUsb m_noUsb;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<CLindekApp> m_app;
    std::string m_deviceId;
    QString m_archive;
    std::vector<QByteArray> m_files;
    QString m_error;
};

// Counters every row of this file reports.
void ReportSampleBytes(benchmark::State &state, const CSampleDesk &desk)
{
    state.SetBytesProcessed(state.iterations() * desk.bytes());
    state.counters["files"] = double(desk.files().size());
    state.counters["bytes"] = double(desk.bytes());
}

// The reference: each file of the backup written whole into one end of a
// socket pair and read from the other by a second thread. Its time in
// seconds; negative when bytes went missing.
double RawSocketCopy(const std::vector<QByteArray> &files, std::int64_t total)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return -1;
    QElapsedTimer timer;
    timer.start();
    std::int64_t received = 0;
    std::thread reader([&] {
        std::vector<char> buffer(64 * 1024);
        while (received < total) {
            const ssize_t n = ::read(ends[1], buffer.data(), buffer.size());
            if (n <= 0)
                return;
            received += n;
        }
    });
    bool written = true;
    for (const QByteArray &file : files)
        for (qsizetype at = 0; written && at < file.size();) {
            const ssize_t n = ::write(ends[0], file.constData() + at, std::size_t(file.size() - at));
            written = n > 0;
            at += written ? n : 0;
        }
    ::shutdown(ends[0], SHUT_WR);
    reader.join();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    ::close(ends[0]);
    ::close(ends[1]);
    return written && received == total ? seconds : -1;
}

// Times the work in turns with the raw copy of the same bytes: the row's
// time is the work's; raw_ms and ratio (of the means) set beside it.
template <typename Work> void TimeBesideRawCopy(benchmark::State &state, const CSampleDesk &desk, Work work)
{
    double workSeconds = 0, rawSeconds = 0;
    for (auto _ : state) {
        const double raw = RawSocketCopy(desk.files(), desk.bytes());
        QElapsedTimer timer;
        timer.start();
        const bool done = work();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        if (raw < 0 || !done) {
            state.SkipWithError(raw < 0 ? "the socket pair lost bytes" : "the calculator's transfer failed");
            return;
        }
        workSeconds += seconds;
        rawSeconds += raw;
    }
    ReportSampleBytes(state, desk);
    const double runs = double(state.iterations());
    state.counters["raw_ms"] = rawSeconds * 1000 / runs;
    state.counters["ratio"] = rawSeconds > 0 ? workSeconds / rawSeconds : 0;
}

void BM_RawSocketSampleBytes(benchmark::State &state)
{
    CSampleDesk desk;
    if (!desk.error().isEmpty()) {
        state.SkipWithError(desk.error().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        const double seconds = RawSocketCopy(desk.files(), desk.bytes());
        if (seconds < 0) {
            state.SkipWithError("the socket pair lost bytes");
            return;
        }
        state.SetIterationTime(seconds);
    }
    ReportSampleBytes(state, desk);
}

// The backup: the content list comes, then the archive is written.
void BM_BackupSampleCalculator(benchmark::State &state)
{
    CSampleDesk desk;
    if (!desk.error().isEmpty()) {
        state.SkipWithError(desk.error().toStdString().c_str());
        return;
    }
    const QString archive = QFileInfo(desk.archive()).absolutePath() + QStringLiteral("/Again.zip");
    double listSeconds = 0;
    TimeBesideRawCopy(state, desk, [&] { return desk.backUp(archive, &listSeconds); });
    // The content list's share; the rest is the saving and the archive.
    state.counters["list_ms"] = listSeconds * 1000 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// The restore of that backup onto the same calculator, every file stored.
void BM_RestoreSampleCalculator(benchmark::State &state)
{
    CSampleDesk desk;
    if (!desk.error().isEmpty()) {
        state.SkipWithError(desk.error().toStdString().c_str());
        return;
    }
    TimeBesideRawCopy(state, desk, [&] { return desk.restore() == int(desk.files().size()); });
}

} // namespace

BENCHMARK(BM_RawSocketSampleBytes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BackupSampleCalculator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RestoreSampleCalculator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
