// The copy job of dropped files beside `cp -r` on the same sources: one
// 1 GiB file, and a folder of 10,000 small files. Each run copies into an
// empty target folder; the sources are made once.
#include "source/desktop/browser/copy_job.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

constexpr qint64 kLargeBytes = qint64(1) << 30;
constexpr int kSmallFiles = 10000;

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
        QDir().mkpath(small);
        for (int i = 0; i < kSmallFiles; ++i) {
            QFile f(small + QStringLiteral("/f%1/n%2.txt").arg(i % 100).arg(i));
            QDir().mkpath(small + QStringLiteral("/f%1").arg(i % 100));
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

void copyWithJob(benchmark::State &state, const QString &source)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        state.ResumeTiming();
        CopyJob job(std::make_shared<std::atomic<bool>>(false), nullptr);
        benchmark::DoNotOptimize(job.run({{QUrl::fromLocalFile(source)}, target.path(), {}, {}}));
        state.PauseTiming();
        if (!job.errors().isEmpty())
            state.SkipWithError("the copy failed");
        state.ResumeTiming();
    }
}

void copyWithCp(benchmark::State &state, const QString &source)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        const std::string command = "cp -r '" + source.toStdString() + "' '" + target.path().toStdString() + "/'";
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cp failed");
    }
}

void BM_CopyJobLargeFile(benchmark::State &state) { copyWithJob(state, sources().large); }
void BM_CpLargeFile(benchmark::State &state) { copyWithCp(state, sources().large); }
void BM_CopyJobSmallFiles(benchmark::State &state) { copyWithJob(state, sources().small); }
void BM_CpSmallFiles(benchmark::State &state) { copyWithCp(state, sources().small); }

BENCHMARK(BM_CopyJobLargeFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CpLargeFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyJobSmallFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CpSmallFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
