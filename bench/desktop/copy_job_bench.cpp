// The copy job of dropped files beside `cp -r` on the same sources: one
// 1 GiB file, and a folder of 10,000 small files in 100 folders. Each run
// copies into an empty target folder; the sources are made once. Both sides
// are timed by the wall clock, since cp runs in a process of its own: the
// making and the removal of the target and the writing back of what an
// earlier run left in the page cache are outside the timing.
#include "source/desktop/browser/copy_job.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr qint64 kLargeBytes = qint64(1) << 30;
constexpr int kSmallFiles = 10000;
constexpr int kSmallFolders = 100;

struct TSources {
    QTemporaryDir dir;
    QString large;
    QString small;
    TSources()
    {
        large = dir.path() + QStringLiteral("/large.bin");
        QFile file(large);
        if (file.open(QIODevice::WriteOnly)) {
            QByteArray block(1 << 20, '\0');
            for (int i = 0; i < block.size(); ++i)
                block[i] = char(i * 7);
            for (qint64 written = 0; written < kLargeBytes; written += block.size())
                file.write(block);
        }
        small = dir.path() + QStringLiteral("/small");
        for (int i = 0; i < kSmallFolders; ++i)
            QDir().mkpath(small + QStringLiteral("/f%1").arg(i));
        for (int i = 0; i < kSmallFiles; ++i) {
            QFile f(small + QStringLiteral("/f%1/n%2.txt").arg(i % kSmallFolders).arg(i));
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray(100 + i % 900, 'x'));
        }
    }
};

TSources &sources()
{
    static TSources made;
    return made;
}

// An empty target folder, with nothing of earlier runs left to write back.
std::unique_ptr<QTemporaryDir> freshTarget()
{
    auto target = std::make_unique<QTemporaryDir>();
    ::sync();
    return target;
}

void copyWithJob(benchmark::State &state, const QString &source)
{
    qint64 reported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QTemporaryDir> target = freshTarget();
        const TCopyRequest request{{QUrl::fromLocalFile(source)}, target->path(), {}, {}};
        state.ResumeTiming();
        CopyJob job(std::make_shared<std::atomic<bool>>(false),
                    [&reported](qint64 done, qint64, const QString &) { reported += done; });
        benchmark::DoNotOptimize(job.run(request));
        state.PauseTiming();
        if (!job.errors().isEmpty())
            state.SkipWithError("the copy failed");
        target.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(reported);
}

// cp itself, started directly (no shell between).
void copyWithCp(benchmark::State &state, const QString &source)
{
    const std::string from = source.toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QTemporaryDir> target = freshTarget();
        const std::string into = target->path().toStdString() + "/";
        char *const argv[] = {const_cast<char *>("cp"), const_cast<char *>("-r"), const_cast<char *>(from.c_str()),
                              const_cast<char *>(into.c_str()), nullptr};
        state.ResumeTiming();
        pid_t child = 0;
        int status = -1;
        if (::posix_spawnp(&child, "cp", nullptr, nullptr, argv, environ) == 0)
            ::waitpid(child, &status, 0);
        state.PauseTiming();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("cp failed");
        target.reset();
        state.ResumeTiming();
    }
}

void BM_CopyJobLargeFile(benchmark::State &state) { copyWithJob(state, sources().large); }
void BM_CpLargeFile(benchmark::State &state) { copyWithCp(state, sources().large); }
void BM_CopyJobSmallFiles(benchmark::State &state) { copyWithJob(state, sources().small); }
void BM_CpSmallFiles(benchmark::State &state) { copyWithCp(state, sources().small); }

BENCHMARK(BM_CopyJobLargeFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CpLargeFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyJobSmallFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CpSmallFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
