// Dropped archives with archives inside: the whole nest shares one
// allowance of bytes and entries, so inner archives whose entries overlap
// (many names, one stored body) cannot multiply what is written; an entry
// larger than the largest object is refused before it is written; the
// unpacking runs while the window's events go on, and its Cancel stops it
// with nothing left behind.
#include "tests/source/desktop/content_operations_support.h"

#include "source/desktop/browser/zip_extract.h"
#include "source/desktop/dialogs/progress_box.h"

#include "Tamsk/link/link_header.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <atomic>

namespace {

// Builds zip files that unpack to far more than their size on disk and checks what ExtractZipNest
// and the model's sendZipFile make of them. zipOf writes an ordinary archive, overlapping repeats
// its directory entry over the one stored body, and nest joins the two into an outer archive.
// Tests that call ExtractZipNest compare its result, the reported path and what remains in the
// into folder. The last two go through the model to a connected calculator and read refusals from
// its statusText signal.
struct TEntry {
    QString name;
    QByteArray bytes;
};

// Writes the entries in the given order and returns the finished file's bytes, read back after
// closing because closing is what writes the zip's directory. An archive or entry that cannot be
// opened gives an empty array.
QByteArray zipOf(const QString &path, const QList<TEntry> &entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    for (const TEntry &entry : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name)))
            return QByteArray();
        file.write(entry.bytes);
        file.close();
    }
    zip.close();
    QFile written(path);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

// Zip numbers are little-endian: the bytes 50 4b 05 06 read as 0x06054b50. The cast to quint8
// keeps a signed char of 0x80 or more from spreading its sign bit. The caller keeps at + 3 inside
// the array.
quint32 u32At(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}
quint16 u16At(const QByteArray &b, qsizetype at) { return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8); }
void putU16(QByteArray &b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
void putU32(QByteArray &b, quint32 v)
{
    putU16(b, quint16(v & 0xFFFF));
    putU16(b, quint16(v >> 16));
}

// A zip of count entries that all point at the one stored body of a zip of
// one entry: the names are the entry's name with its first digits
// numbered ("e000.zip", "e001.zip" ...), each as long as the stored one.
QByteArray overlapping(const QByteArray &single, int count)
{
    // The end record of a zip without a comment is exactly 22 bytes, so it starts here; a shorter
    // input or a wrong signature gives an empty result.
    const qsizetype end = single.size() - 22;  // no archive comment
    if (end < 0 || u32At(single, end) != 0x06054b50u)
        return QByteArray();
    // The end record holds the directory's offset at byte 16. A directory header is 46 fixed bytes
    // followed by name, extra field and comment, whose lengths lie at bytes 28, 30 and 32.
    const qsizetype directory = qsizetype(u32At(single, end + 16));
    const qsizetype nameLength = u16At(single, directory + 28);
    const qsizetype headerLength = 46 + nameLength + u16At(single, directory + 30) + u16At(single, directory + 32);
    const QByteArray header = single.mid(directory, headerLength);
    // Everything before the directory is kept unchanged, so the offset stored in each copied
    // header still finds the body.
    QByteArray out = single.left(directory);
    QByteArray central;
    for (int i = 0; i < count; ++i) {
        QByteArray entry = header;
        const QByteArray numbered = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
        // Skips the 46 fixed bytes and the leading e, then overwrites three digits: i = 7 turns
        // e000.zip into e007.zip, and the stored name length stays right. A count above 1000 would
        // give four digits and overwrite the dot.
        entry.replace(46 + 1, numbered.size(), numbered);
        central += entry;
    }
    out += central;
    // The new end record: signature, two disk numbers, the entry count for this disk and in all,
    // the directory's size and offset, and a comment length of zero.
    putU32(out, 0x06054b50u);
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, quint16(count));
    putU16(out, quint16(count));
    putU32(out, quint32(central.size()));
    putU32(out, quint32(directory));
    putU16(out, 0);
    return out;
}

class ZipNest : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        ASSERT_NE(connect(kCalculatorId, QStringLiteral("Bea")), nullptr);
        files = store.dir.path() + QStringLiteral("/files");
        into = store.dir.path() + QStringLiteral("/into");
        QDir().mkpath(files);
        QDir().mkpath(into);
    }
    // An outer archive of count overlapping inner archives, each holding
    // the entries.
    QString nest(const QString &name, const QList<TEntry> &innerEntries, int count)
    {
        // The inner archive has to be named e000.zip, since overlapping numbers the three
        // characters after the first.
        const QByteArray inner = zipOf(files + QStringLiteral("/e000.zip"), innerEntries);
        const QByteArray single = zipOf(files + QStringLiteral("/single.zip"), {{QStringLiteral("e000.zip"), inner}});
        const QByteArray outer = overlapping(single, count);
        EXPECT_FALSE(outer.isEmpty());
        QFile file(files + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(outer);
        QFile::remove(files + QStringLiteral("/e000.zip"));
        QFile::remove(files + QStringLiteral("/single.zip"));
        return file.fileName();
    }
    // Lists plain and hidden files at any depth. Folders are left out, so an empty result does not
    // show that no folder remains.
    QStringList filesUnder(const QString &folder)
    {
        QStringList out;
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            out << it.next();
        return out;
    }

    QString files, into;
};

TEST_F(ZipNest, OverlappingInnerArchivesShareOneAllowance)
{
    // Twenty names for one inner archive of ten entries of 300,000 bytes:
    // 3 MB each, 60 MB in all from a few kilobytes.
    QList<TEntry> entries;
    for (int i = 0; i < 10; ++i)
        entries << TEntry{QStringLiteral("part%1.txt").arg(i), QByteArray(300000, 'z')};
    const QString bomb = nest(QStringLiteral("bomb.zip"), entries, 20);
    ASSERT_LT(QFileInfo(bomb).size(), 64 * 1024);

    TZipLimits limits;
    // 16 MiB is 16,777,216 bytes: one inner archive of 3,000,000 fits easily, but six together
    // need 18,000,000. An allowance counted anew for each inner archive would let all twenty
    // through.
    limits.maxTotalBytes = 16 << 20;
    std::int64_t written = 0;
    const TZipNest refused = ExtractZipNest(bomb, into, limits, 4, nullptr,
                                            [&](std::int64_t wrote, std::int64_t) { written += wrote; });
    EXPECT_EQ(refused.result, TZipResult::TooLarge);
    EXPECT_LE(written, limits.maxTotalBytes) << "bounded as a whole";
    EXPECT_TRUE(refused.where.startsWith(QStringLiteral("bomb.zip/e0"))) << refused.where.toStdString();
    EXPECT_TRUE(refused.files.isEmpty());
    EXPECT_TRUE(filesUnder(into).isEmpty()) << "nothing stays";

    // The same entries counted against the whole nest.
    limits.maxTotalBytes = std::int64_t{64} << 20;
    // 64 MiB is 67,108,864 bytes and covers the 60,000,000, so the entry count is what refuses.
    // Each inner archive has ten entries, far below 150, but twenty of them have 200.
    limits.maxEntries = 150;
    const TZipNest tooMany = ExtractZipNest(bomb, into, limits, 4);
    EXPECT_EQ(tooMany.result, TZipResult::TooManyEntries);
    EXPECT_TRUE(filesUnder(into).isEmpty());

    limits.maxEntries = 4096;
    // The same archive unpacks once both limits are wide enough. The 200 files are 20 times 10;
    // the inner archives themselves are not in the list.
    const TZipNest whole = ExtractZipNest(bomb, into, limits, 4);
    EXPECT_EQ(whole.result, TZipResult::Ok);
    EXPECT_EQ(whole.files.size(), 200);
}

TEST_F(ZipNest, AnEntryLargerThanTheLargestObjectIsRefusedUnwritten)
{
    struct Case {
        const char *what;
        qsizetype bytes;
        TZipResult result;
    } const cases[] = {
        {"the largest object", qsizetype(LINK_MAX_OBJECT_DATA), TZipResult::Ok},
        {"one byte more", qsizetype(LINK_MAX_OBJECT_DATA) + 1, TZipResult::EntryTooLarge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The content is one repeated letter and compresses to little, so writing out the inner
        // archive itself stays below the 64 KiB checked for the refused case.
        const QString archive = nest(QStringLiteral("big.zip"), {{QStringLiteral("Big.vexanote"), QByteArray(c.bytes, 'a')}}, 3);
        TZipLimits limits;
        limits.maxEntryBytes = LINK_MAX_OBJECT_DATA;
        std::int64_t written = 0;
        const TZipNest result = ExtractZipNest(archive, into, limits, 4, nullptr,
                                               [&](std::int64_t wrote, std::int64_t) { written += wrote; });
        EXPECT_EQ(result.result, c.result);
        if (c.result == TZipResult::Ok) {
            EXPECT_EQ(result.files.size(), 3);
            // The accepted files are removed because the next case expects an empty folder.
            QDir(into).removeRecursively();
            QDir().mkpath(into);
            continue;
        }
        EXPECT_EQ(result.where, QStringLiteral("big.zip/e000.zip"));
        EXPECT_LT(written, 64 * 1024) << "refused before its bytes were written";
        EXPECT_TRUE(filesUnder(into).isEmpty());
    }
}

// The expected texts give a size in MiB or MB when it is a whole number of them, otherwise in
// bytes: 256 << 20 becomes 256 MiB, 2000000000 becomes 2000 MB and 1000 stays as bytes. An entry
// limit of -1 leaves the figure out.
TEST(ZipRefusal, ARefusalOfSizeOrCountNamesTheLimitItMet)
{
    struct Case {
        TZipResult result;
        std::int64_t totalBytes;
        int entries;
        std::int64_t entryBytes;
        const char *text;
    } const cases[] = {
        {TZipResult::TooLarge, std::int64_t{256} << 20, 4096, -1, "too large once unpacked: at most 256 MiB"},
        {TZipResult::TooLarge, 2000000000, 4096, -1, "too large once unpacked: at most 2000 MB"},
        {TZipResult::TooLarge, 1000, 4096, -1, "too large once unpacked: at most 1000 bytes"},
        {TZipResult::TooManyEntries, 1000, 4096, -1, "too many entries: at most 4096"},
        {TZipResult::EntryTooLarge, 1000, 4096, 3072000,
         "an entry is larger than the largest object: at most 3072000 bytes"},
        {TZipResult::EntryTooLarge, 1000, 4096, -1, "an entry is larger than the largest object"},
        {TZipResult::NotAnArchive, 1000, 4096, 5, "not a zip archive"},
        {TZipResult::Ok, 1000, 4096, 5, ""},
    };
    for (const Case &c : cases) {
        TZipLimits limits;
        limits.maxTotalBytes = c.totalBytes;
        limits.maxEntries = c.entries;
        limits.maxEntryBytes = c.entryBytes;
        EXPECT_EQ(ZipRefusalText(c.result, limits).toStdString(), c.text);
    }
}

TEST_F(ZipNest, ArchivesInsideAreUnpackedInPlaceDownToTheNestingLimit)
{
    // d1.zip holds d2.zip ... holds d5.zip: four archives are unpacked, the
    // fifth is one too deep.
    QByteArray innermost = zipOf(files + QStringLiteral("/t.zip"), {{QStringLiteral("Deep.vexanote"), "d"}});
    // Built from the inside out: the pass for level 4 wraps d5.zip's bytes, and the pass for level
    // 1 leaves the contents of d1.zip. t.zip can be reused because innermost holds the bytes in
    // memory.
    for (int level = 4; level >= 1; --level)
        innermost = zipOf(files + QStringLiteral("/t.zip"),
                          {{QStringLiteral("L%1.vexanote").arg(level), "n"},
                           {QStringLiteral("sub/d%1.zip").arg(level + 1), innermost},
                           {QStringLiteral("After%1.vexanote").arg(level), "a"}});
    QFile outer(files + QStringLiteral("/d1.zip"));
    ASSERT_TRUE(outer.open(QIODevice::WriteOnly));
    outer.write(innermost);
    outer.close();

    const TZipNest nested = ExtractZipNest(outer.fileName(), into, TZipLimits(), 4);
    ASSERT_EQ(nested.result, TZipResult::Ok);
    QStringList names;
    for (const QString &path : nested.files)
        names << QFileInfo(path).fileName();
    // An inner archive is unpacked at its own place in the order: After1 comes last because it is
    // stored behind d2.zip, whose whole content goes first.
    EXPECT_EQ(names, (QStringList{"L1.vexanote", "L2.vexanote", "L3.vexanote", "L4.vexanote", "After4.vexanote",
                                  "After3.vexanote", "After2.vexanote", "After1.vexanote"}));
    // Too much depth is reported, not refused: the result stays Ok, d5.zip is named by its whole
    // path and Deep.vexanote is not among the files.
    EXPECT_EQ(nested.tooDeep, QStringList{"d1.zip/sub/d2.zip/sub/d3.zip/sub/d4.zip/sub/d5.zip"});
    for (const QString &path : nested.files)
        EXPECT_TRUE(path.startsWith(into + QLatin1Char('/'))) << path.toStdString();
}

TEST_F(ZipNest, AStopRequestEndsTheUnpackingWithNothingLeft)
{
    QList<TEntry> entries;
    for (int i = 0; i < 4; ++i)
        entries << TEntry{QStringLiteral("N%1.vexanote").arg(i), QByteArray(200000, 'n')};
    const QString archive = nest(QStringLiteral("many.zip"), entries, 5);
    std::atomic<bool> stop{false};
    int blocks = 0;
    // Stopped from the progress report of the third block.
    const TZipNest result = ExtractZipNest(archive, into, TZipLimits(), 4, &stop, [&](std::int64_t, std::int64_t) {
        // The flag is set from inside the report, so a count that ends at exactly 3 shows that no
        // further block was reported after it.
        if (++blocks == 3)
            stop = true;
    });
    EXPECT_EQ(result.result, TZipResult::Cancelled);
    EXPECT_EQ(blocks, 3);
    EXPECT_TRUE(result.files.isEmpty());
    EXPECT_TRUE(filesUnder(into).isEmpty());
}

TEST_F(ZipNest, ADroppedNestIsUnpackedWhileTheWindowRunsAndRefusedAloud)
{
    QSignalSpy status(&model, &CCalcTreeModel::statusText);
    const QString big = nest(QStringLiteral("big.zip"),
                             {{QStringLiteral("Big.vexanote"), QByteArray(qsizetype(LINK_MAX_OBJECT_DATA) + 1, 'a')}}, 40);
    bool eventsRan = false;
    // The test is blocked inside sendZipFile until that returns, so this timer can fire in time
    // only if the call itself runs the event loop.
    QTimer::singleShot(0, &model, [&] { eventsRan = true; });
    EXPECT_FALSE(model.sendZipFile(QFileInfo(big), kCalculatorId, false));
    EXPECT_TRUE(eventsRan) << "the window's events ran while the archive was unpacked";
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.at(0).at(0).toString(),
              QStringLiteral("big.zip/e000.zip: an entry is larger than the largest object: at most 3072000 bytes"));
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(filesUnder(folders.temp).isEmpty());

    // A nest that fits: every content file of every inner archive is sent.
    const QString fits = nest(QStringLiteral("fits.zip"), {{QStringLiteral("Memo.vexanote"), QByteArray("m\0", 2)}}, 3);
    status.clear();
    EXPECT_TRUE(model.sendZipFile(QFileInfo(fits), kCalculatorId, false));
    EXPECT_TRUE(status.isEmpty());
    EXPECT_EQ(sentSummary(), (QStringList{"247:5:Memo", "247:5:Memo", "247:5:Memo"}));
    // Folders count here too, so the unpacking folder itself must be gone.
    EXPECT_TRUE(QDir(folders.temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ZipNest, CancelInTheProgressBoxStopsADroppedNest)
{
    QSignalSpy status(&model, &CCalcTreeModel::statusText);
    QList<TEntry> entries;
    for (int i = 0; i < 40; ++i)
        entries << TEntry{QStringLiteral("N%1.vexanote").arg(i), QByteArray(2000000, 'n')};
    const QString archive = nest(QStringLiteral("slow.zip"), entries, 3);
    // Pressed as soon as the window's events run, long before 240 MB are
    // unpacked.
    bool pressed = false;
    // Queued before the call because sendZipFile blocks; it fires from the event loop the call
    // runs. With no progress box up by then, pressed stays false and the test fails.
    QTimer::singleShot(0, &model, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<ProgressBox *>(widget)) {
                box->cancelButton()->click();
                pressed = true;
            }
    });
    EXPECT_FALSE(model.sendZipFile(QFileInfo(archive), kCalculatorId, false));
    EXPECT_TRUE(pressed);
    ASSERT_EQ(status.size(), 1);
    const QString text = status.at(0).at(0).toString();
    // How far the unpacking gets depends on timing, so the path between the archive's name and the
    // closing words is left open.
    EXPECT_TRUE(text.startsWith(QStringLiteral("slow.zip")) && text.endsWith(QStringLiteral(": unpacking cancelled")))
        << text.toStdString();
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(filesUnder(folders.temp).isEmpty());
}

} // namespace
