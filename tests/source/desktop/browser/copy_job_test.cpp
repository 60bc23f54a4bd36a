// The copy or move job: numbered names in the source folder, the size
// texts, progress, a stop that keeps what was replaced, failures listed,
// moves, links, and the refusals at the start.
#include "source/desktop/browser/copy_job.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <filesystem>

#include <sys/stat.h>

namespace {

class CopyJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source = dir.path() + QStringLiteral("/source");
        target = dir.path() + QStringLiteral("/target");
        QDir().mkpath(source);
        QDir().mkpath(target);
    }
    static QString write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    int run(const TCopyRequest &request)
    {
        CopyJob job(stop, [this](qint64 done, qint64 total, const QString &label) {
            reports.push_back({done, total});
            labels << label;
            if (stopAfterReports && int(reports.size()) >= stopAfterReports)
                stop->store(true);
        });
        job.setKernelCopy(kernelCopy);
        const int code = job.run(request);
        errors = job.errors();
        return code;
    }
    static QList<QUrl> urls(const QStringList &paths)
    {
        QList<QUrl> out;
        for (const QString &path : paths)
            out << QUrl::fromLocalFile(path);
        return out;
    }

    QTemporaryDir dir;
    QString source, target;
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::pair<qint64, qint64>> reports;
    QStringList labels;
    QStringList errors;
    int stopAfterReports = 0;
    bool kernelCopy = true;
};

TEST_F(CopyJobTest, CopiesIntoTheirOwnFolderGetNumberedNames)
{
    const struct {
        const char *file;
        const char *first;
        const char *second;
    } cases[] = {{"a.txt", "a 2.txt", "a 3.txt"}, {"a", "a 2.", "a 3."}, {"a.b.c", "a 2.c", "a 3.c"}};
    for (const auto &c : cases) {
        const QString file = write(source + QLatin1Char('/') + QLatin1String(c.file), "x");
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(run({urls({file}), source, {}, {}}), 0);
        EXPECT_TRUE(QFile::exists(source + QLatin1Char('/') + QLatin1String(c.first))) << c.first;
        EXPECT_TRUE(QFile::exists(source + QLatin1Char('/') + QLatin1String(c.second))) << c.second;
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST(CopySizeText, ByteCountsInTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        qint64 bytes;
        const char *text;
    } cases[] = {
        {0, "0 bytes"},         {1023, "1,023 bytes"},     {1024, "1.00 KiB"},      {1536, "1.50 KiB"},
        {1048576, "1.00 MiB"},  {3200000, "3.05 MiB"},     {1610612736, "1.50 GiB"}, {qint64(1) << 40, "1.00 TiB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sizeText(c.bytes), QLatin1String(c.text)) << c.bytes;
    QLocale::setDefault(QLocale::system());
}

TEST_F(CopyJobTest, ProgressReportsEveryStepAndTheRest)
{
    // A 100-byte file: step 0, one block reported, then a final 0.
    const QString small = write(source + QStringLiteral("/small"), QByteArray(100, 's'));
    const QString large = write(source + QStringLiteral("/large"), QByteArray(64 * 1024, 'l'));
    EXPECT_EQ(run({urls({small, large}), target, {}, {}}), 0);
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports[0], (std::pair<qint64, qint64>{100, 100 + 64 * 1024}));
    EXPECT_EQ(reports[1].first, 0);
    qint64 sum = 0;
    for (const auto &report : reports)
        sum += report.first;
    EXPECT_EQ(sum, 100 + 64 * 1024);
    EXPECT_EQ(read(target + QStringLiteral("/large")), QByteArray(64 * 1024, 'l'));
    EXPECT_EQ(CopyJob::progressLabel(QStringLiteral("/short/path")), QStringLiteral("/short/path"));
    EXPECT_EQ(CopyJob::progressLabel(QStringLiteral("/a/very/long/path/that/goes/on/and/on/and/on/file.txt")),
              QStringLiteral("/.../file.txt"));
}

TEST_F(CopyJobTest, CancelKeepsTheOldTargetAndRemovesThePartialCopy)
{
    const QString file = write(source + QStringLiteral("/big"), QByteArray(512 * 1024, 'n'));
    write(target + QStringLiteral("/big"), "old");
    stopAfterReports = 3;
    EXPECT_EQ(run({urls({file}), target, {}, {target + QStringLiteral("/big")}}), 0);
    EXPECT_EQ(read(target + QStringLiteral("/big")), QByteArray("old"));
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList{"big"}) << "no backup stays behind";
    EXPECT_TRUE(errors.isEmpty()) << "a stop is no failure";

    // Completed, the replacement takes the old file's place.
    stop->store(false);
    stopAfterReports = 0;
    EXPECT_EQ(run({urls({file}), target, {}, {target + QStringLiteral("/big")}}), 0);
    EXPECT_EQ(read(target + QStringLiteral("/big")).size(), 512 * 1024);
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList{"big"});
}

TEST_F(CopyJobTest, ExistingFilesAreLeftAloneUnlessReplaced)
{
    const QString file = write(source + QStringLiteral("/f"), "new");
    write(target + QStringLiteral("/f"), "old");
    EXPECT_EQ(run({urls({file}), target, {}, {}}), 0);
    EXPECT_EQ(read(target + QStringLiteral("/f")), QByteArray("old"));
}

TEST_F(CopyJobTest, AReadErrorIsListedAndTheOldTargetStays)
{
    write(target + QStringLiteral("/mem"), "old");
    // Reading a process's own memory from address 0 fails.
    EXPECT_EQ(run({urls({QStringLiteral("/proc/self/mem")}), target, {}, {target + QStringLiteral("/mem")}}), 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("/proc/self/mem: "))) << errors[0].toStdString();
    EXPECT_EQ(read(target + QStringLiteral("/mem")), QByteArray("old"));
    // A missing source is listed too.
    EXPECT_EQ(run({urls({source + QStringLiteral("/gone")}), target, {}, {}}), 0);
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(CopyJobTest, MovesRemoveTheirSources)
{
    const QString file = write(source + QStringLiteral("/m.txt"), "move me");
    const QString folder = source + QStringLiteral("/tree");
    write(folder + QStringLiteral("/a/b.txt"), "deep");
    write(folder + QStringLiteral("/.hidden"), "h");
    EXPECT_EQ(run({urls({file, folder}), target, {file, folder}, {}}), 0);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(read(target + QStringLiteral("/m.txt")), QByteArray("move me"));
    EXPECT_EQ(read(target + QStringLiteral("/tree/a/b.txt")), QByteArray("deep"));
    EXPECT_EQ(read(target + QStringLiteral("/tree/.hidden")), QByteArray("h"));
}

TEST_F(CopyJobTest, FoldersAreCopiedWithTheirLinksAsLinks)
{
    const QString folder = source + QStringLiteral("/tree");
    write(folder + QStringLiteral("/f.txt"), "f");
    std::filesystem::create_symlink("f.txt", (folder + QStringLiteral("/link")).toStdString());
    std::filesystem::create_directory_symlink(dir.path().toStdString(), (folder + QStringLiteral("/up")).toStdString());
    EXPECT_EQ(run({urls({folder}), target, {}, {}}), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/tree/link")).symLinkTarget(),
              QFileInfo(target + QStringLiteral("/tree/f.txt")).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/tree/up")).isSymLink()) << "a link to a folder is not entered";
    EXPECT_EQ(std::filesystem::read_symlink((target + QStringLiteral("/tree/link")).toStdString()), "f.txt");
}

TEST_F(CopyJobTest, RefusalsAtTheStart)
{
    const QString folder = source + QStringLiteral("/tree");
    write(folder + QStringLiteral("/sub/f"), "f");
    EXPECT_EQ(run({urls({folder}), folder, {}, {}}), 1) << "a folder on itself";
    EXPECT_EQ(run({urls({folder}), folder + QStringLiteral("/sub"), {}, {}}), 1) << "a folder into its own sub-tree";
    EXPECT_EQ(run({urls({folder}), dir.path() + QStringLiteral("/none"), {}, {}}), 1) << "no such target";
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/sub/tree")));
}

TEST_F(CopyJobTest, AReplacedFolderComesBackWhenItsCopyStops)
{
    const QString folder = source + QStringLiteral("/tree");
    write(folder + QStringLiteral("/a"), QByteArray(64 * 1024, 'a'));
    write(folder + QStringLiteral("/b"), "b");
    write(target + QStringLiteral("/tree/old"), "old");
    stopAfterReports = 1;
    EXPECT_EQ(run({urls({folder}), target, {}, {target + QStringLiteral("/tree")}}), 0);
    EXPECT_EQ(QDir(target + QStringLiteral("/tree")).entryList(QDir::Files), QStringList{"old"});
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"tree"});

    stop->store(false);
    stopAfterReports = 0;
    EXPECT_EQ(run({urls({folder}), target, {}, {target + QStringLiteral("/tree")}}), 0);
    EXPECT_EQ(QDir(target + QStringLiteral("/tree")).entryList(QDir::Files), (QStringList{"a", "b"}));
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"tree"});
}

TEST_F(CopyJobTest, TheKernelsCopyAndTheJobsBufferGiveTheSameBytes)
{
    // Sizes around the pieces a file goes over in, an empty file among them.
    const qint64 sizes[] = {0, 1, 100, 64 * 1024, 64 * 1024 + 1, 3 * 1024 * 1024 + 7};
    const QString folder = source + QStringLiteral("/tree");
    qint64 bytes = 0;
    for (const qint64 size : sizes) {
        QByteArray content(size, '\0');
        for (qint64 i = 0; i < size; ++i)
            content[i] = char((i * 131 + size) % 251);
        write(folder + QStringLiteral("/sub/f%1").arg(size), content);
        bytes += size;
    }
    for (const bool byKernel : {true, false}) {
        SCOPED_TRACE(byKernel ? "kernel copy" : "through the buffer");
        kernelCopy = byKernel;
        reports.clear();
        const QString into = target + (byKernel ? QStringLiteral("/k") : QStringLiteral("/b"));
        QDir().mkpath(into);
        EXPECT_EQ(run({urls({folder}), into, {}, {}}), 0);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        for (const qint64 size : sizes) {
            const QString name = QStringLiteral("/sub/f%1").arg(size);
            EXPECT_EQ(read(into + QStringLiteral("/tree") + name), read(folder + name)) << size;
        }
        qint64 sum = 0;
        for (const auto &report : reports) {
            sum += report.first;
            EXPECT_EQ(report.second, bytes);
        }
        EXPECT_EQ(sum, bytes);
        // The 3 MiB file alone is reported in pieces, not byte blocks.
        EXPECT_LE(reports.size(), std::size(sizes) * 2 + 64);

        // A stop between pieces takes back the partial file either way.
        reports.clear();
        QDir(into + QStringLiteral("/tree")).removeRecursively();
        const QString large = folder + QStringLiteral("/sub/f%1").arg(sizes[std::size(sizes) - 1]);
        stopAfterReports = 3;
        EXPECT_EQ(run({urls({large}), into, {}, {}}), 0);
        EXPECT_EQ(reports.size(), 4u) << "stopped after three pieces, then the rest reported";
        EXPECT_FALSE(QFileInfo::exists(into + QStringLiteral("/f%1").arg(sizes[std::size(sizes) - 1])));
        EXPECT_TRUE(errors.isEmpty());
        stop->store(false);
        stopAfterReports = 0;
    }
}

TEST_F(CopyJobTest, PipesAndOtherSpecialFilesAreListedNotOpened)
{
    // Opening a pipe for reading would wait for a writer that never comes.
    const QString folder = source + QStringLiteral("/tree");
    write(folder + QStringLiteral("/f.txt"), "f");
    const QString inside = folder + QStringLiteral("/pipe");
    const QString dropped = source + QStringLiteral("/dropped pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(inside).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dropped).constData(), 0600), 0);
    EXPECT_EQ(run({urls({folder, dropped}), target, {}, {}}), 0);
    EXPECT_EQ(errors, (QStringList{inside + QStringLiteral(": is not a regular file"),
                                   dropped + QStringLiteral(": is not a regular file")}));
    EXPECT_EQ(read(target + QStringLiteral("/tree/f.txt")), QByteArray("f"));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/tree/pipe")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/dropped pipe")));
}

} // namespace
