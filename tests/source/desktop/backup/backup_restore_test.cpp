// Backup and restore of a calculator on a content model with a recorded
// link: the archive checked by Debian's Python zipfile, the messages a
// restore sends, archives that cannot be used, and a calculator that leaves
// part way; every backup Backup makes is one Restore takes, and a refusal
// of size names the limit.
#include "source/desktop/backup/backup_archive.h"
#include "source/desktop/backup/backup_restore.h"
#include "source/desktop/content/item_operations.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/desktop_test_support.h"

#include "Tamsk/language/files/settings_record.h"
#include "Tamsk/system/core/system_object.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

// The bytes are the UTF-8 forms of the two characters, e7 ac 94 and e8 ae b0. The last hex escape
// ends at the dot, which is no hex digit. A name going on with a digit or a letter from a to f
// would need the literal split there.
const QString kChineseName = QString::fromUtf8("\xe7\xac\x94\xe8\xae\xb0.vexanote"); // 笔记

// Each test starts with one connected calculator, Alice, and drives the real backup and restore
// code against the model. A restore is judged from two sides: linkSummary() gives the messages
// that went over the link, and folderFiles() or folderFileSet() gives the calculator's folder on
// disk. The objects sent reach that folder only through storeLocalCopies(), so a test calls it
// after the restore and before it looks at restored files.
class BackupRestore : public ContentModelTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as connect(), the folders, the model and the link
        // used below belong to it.
        ContentModelTest::SetUp();
        calc = connect("calc-1", QStringLiteral("Alice"));
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use calc
        // without checking it again.
        ASSERT_NE(calc, nullptr);
        folder = calculatorFolder(folders, calc->folderName());
        transfer.model = &model;
        transfer.link = &protocol;
        transfer.paceMs = 0;
    }

    QStringList folderFiles() const
    {
        // Hidden and system entries are listed too, so a leftover with a dot name would show in
        // the comparisons. The order is by character code: capitals come before small letters, as
        // in Largest.vexanote, Memo.vexanote, calc.settings, and the Chinese name comes last.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // Stores the copies of the objects sent that the link handed over into
    // the model, as the main window does before each object goes.
    void storeLocalCopies()
    {
        for (const Stored_object &object : host.objects)
            model.storeReceivedObject(object.id, object.type, object.name, object.data.data(), object.data.size(),
                                      QString());
        // Emptied so that a later call, as in the loops over several archives, stores only what
        // the next restore handed over.
        host.objects.clear();
    }
    QSet<QString> folderFileSet() const
    {
        // Kept in a variable because both iterators must come from the same list; two calls to
        // folderFiles() would give iterators into two different ones.
        const QStringList files = folderFiles();
        return QSet<QString>(files.cbegin(), files.cend());
    }

    // The calculator's saved state, a file with a Chinese name and count notes.
    void saveAndAdd(int count)
    {
        {
            // SaveAll() takes no calculator, so calc has to be the current one while it runs. The
            // inner block ends the guard before the plain files are written.
            TCurrentCalculator current(calc);
            g_system->SaveAll();
        }
        writeFile(folder + QLatin1Char('/') + kChineseName, "Chinese");
        writeNotes(folder, count);
    }
    static void writeNotes(const QString &where, int count)
    {
        // The number is padded to two digits, N00, N01 and so on, so name order is number order
        // for up to 100 notes. Each note's text holds its number, so two files exchanged by
        // mistake would differ from what is expected.
        for (int i = 0; i < count; ++i)
            writeFile(where + QStringLiteral("/N%1.vexanote").arg(i, 2, 10, QLatin1Char('0')),
                      QByteArray("note ") + QByteArray::number(i));
    }
    // The calculator's settings image as its save writes it: the file every
    // backup holds.
    QByteArray savedCalcSettings()
    {
        {
            TCurrentCalculator current(calc);
            g_system->SaveAll();
        }
        QFile file(folder + QStringLiteral("/calc.settings"));
        // EXPECT and not ASSERT, because an ASSERT returns without a value and so cannot stand in
        // a function that returns one. A file that does not open marks the test as failed and
        // gives an empty array.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // A folder of 40 files, one with a Chinese name, the settings image
    // among them, archived.
    QString fortyFileArchive()
    {
        const QString forty = store.dir.path() + QStringLiteral("/forty");
        QDir().mkpath(forty);
        writeFile(forty + QStringLiteral("/calc.settings"), savedCalcSettings());
        writeFile(forty + QLatin1Char('/') + kChineseName, "Chinese");
        // 38 notes, N00 to N37, together with calc.settings and the Chinese name make the 40
        // files.
        writeNotes(forty, 38);
        const QString archive = folders.backups + QStringLiteral("/forty.zip");
        EXPECT_TRUE(writeBackupZip(archive, QDir(forty)));
        return archive;
    }

    // An archive written with QuaZip: names in the given codec (no UTF-8 flag)
    // or in UTF-8 with the flag.
    QString makeArchive(const QString &name, const QList<QPair<QString, QByteArray>> &entries,
                        const char *codec = nullptr, int method = Z_DEFLATED)
    {
        const QString path = store.dir.path() + QLatin1Char('/') + name;
        QuaZip zip(path);
        // The two ways of writing names exclude each other: with a codec the names are bytes of
        // that code page, without one they are UTF-8 and marked as such in the entry.
        if (codec)
            zip.setFileNameCodec(codec);
        else
            zip.setUtf8Enabled(true);
        EXPECT_TRUE(zip.open(QuaZip::mdCreate));
        for (const auto &entry : entries) {
            QuaZipFile out(&zip);
            // The arguments after the entry's name are no password, no CRC given beforehand, the
            // method and the level. Method 0 stores the bytes as they are, so a test can find and
            // change them inside the finished archive.
            EXPECT_TRUE(out.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first), nullptr, 0, method,
                                 method == Z_DEFLATED ? Z_DEFAULT_COMPRESSION : 0));
            out.write(entry.second);
            // An archive has one entry open at a time, so each is closed before the next one
            // starts.
            out.close();
        }
        // Closing writes the central directory, without which the file is no readable archive. It
        // has to happen before the path is handed out.
        zip.close();
        return path;
    }

    // Set-mode values and object names, in order, of what was sent.
    QStringList linkSummary()
    {
        // A whole restore of one note reads "mode 1", "0:Memo.vexanote", "mode 0". A mode message
        // without data shows as "mode -1" instead of reading the front of an empty buffer, and a
        // message of another kind shows as its command number, so nothing unexpected on the link
        // goes unseen.
        QStringList out;
        for (const TSentMessage &m : sent()) {
            if (m.command == CMD_SET_MODE)
                out << QStringLiteral("mode %1").arg(m.data.empty() ? -1 : m.data.front());
            else if (m.command == CMD_OBJECT)
                out << QStringLiteral("%1:%2").arg(m.type).arg(QString::fromStdU16String(m.name));
            else
                out << QStringLiteral("command %1").arg(m.command);
        }
        return out;
    }

    // Belongs to the model and is no longer valid once the calculator is removed from it; a test
    // that removes it sets this to null.
    CCalcTreeModelItem *calc = nullptr;
    // A copy of the path, so the folder can still be looked at after the calculator has left the
    // model.
    QString folder;
    TCalcTransfer transfer;
};

// Names, methods, the UTF-8 flag and every CRC of an archive, by Python's
// zipfile: "name<TAB>method<TAB>flag" per entry, then "CRC ok".
QStringList pythonEntries(const QString &archive)
{
    // testzip() reads every entry and gives the name of the first one whose CRC is wrong, or None.
    // Bit 0x800 of an entry's flags says that its name is UTF-8.
    const char *script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    for i in z.infolist():
        print('%s\t%d\t%d' % (i.filename, i.compress_type, 1 if i.flag_bits & 0x800 else 0))
    print('CRC', 'ok' if bad is None else bad)
)";
    QProcess python;
    // With -c the first argument after the script is sys.argv[1], which is where the script looks
    // for the archive.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), archive});
    EXPECT_TRUE(python.waitForFinished(kAmpleWaitMs));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Skipping empty parts drops the piece after the last line break, so an archive of n entries
    // gives exactly n + 1 lines.
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(BackupRestore, FortyFilesGiveFortyDeflatedEntriesThatPythonReadsBack)
{
    const QString archive = fortyFileArchive();
    QStringList lines = pythonEntries(archive);
    // 40 entries and the CRC line. The CRC line is then taken off, so that the loop sees entries
    // alone.
    ASSERT_EQ(lines.size(), 41);
    EXPECT_EQ(lines.takeLast(), QStringLiteral("CRC ok"));
    QStringList names;
    for (const QString &line : lines) {
        // Method 8 is deflate, and the 1 after it is the UTF-8 flag, which is expected on plain
        // ASCII names as well.
        EXPECT_TRUE(line.endsWith(QStringLiteral("\t8\t1"))) << line.toStdString();
        names << line.section(QLatin1Char('\t'), 0, 0);
    }
    // zipfile lists entries in the order of the archive's directory, so this compares the order as
    // well as the names: N00 to N37, calc.settings, then the Chinese name.
    EXPECT_EQ(names, QDir(store.dir.path() + QStringLiteral("/forty")).entryList(QDir::Files, QDir::Name))
        << "plain names, in the folder's order";
    EXPECT_TRUE(names.contains(kChineseName));
    EXPECT_EQ(QDir(folders.backups).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("forty.zip")})
        << "no temporary file is left";
}

TEST_F(BackupRestore, ACalculatorsBackupHoldsItsSavedStateAndComesBackWhole)
{
    saveAndAdd(3);
    const QString archive = folders.backups + QStringLiteral("/alice.zip");
    QSignalSpy status(&model, &CCalcTreeModel::statusText);
    ASSERT_TRUE(BackupCalculator(model, calc, archive));
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.at(0).at(0).toString(), QStringLiteral("Backup saved : ") + QDir::toNativeSeparators(archive));
    // Listed after the backup, so that a file the backup itself might cause to be saved is counted
    // on both sides.
    const QStringList files = folderFiles();
    QStringList lines = pythonEntries(archive);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeLast(), QStringLiteral("CRC ok"));
    QStringList names;
    for (const QString &line : lines)
        names << line.section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(names, files) << "every file of the folder, the settings files too";

    QMap<QString, QByteArray> before;
    // The bytes are kept in memory before the folder is changed below, as the restore writes over
    // these same files.
    for (const QString &name : files) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        before[name] = file.readAll();
    }
    // What the folder holds later differs: the restore brings back the
    // archive's files and, as the calculator does, keeps the one it lacks.
    writeFile(folder + QStringLiteral("/Later.vexanote"), "not in the archive");
    // With the file gone from the folder, finding it there again shows that it came out of the
    // archive.
    QFile::remove(folder + QLatin1Char('/') + kChineseName);
    EXPECT_TRUE(RestoreCalculator(transfer, calc->deviceId, archive).used);
    storeLocalCopies();
    QStringList expected = files;
    expected << QStringLiteral("Later.vexanote");
    // Compared as sets, because Later.vexanote was appended to the end of the expected list and
    // not put in its sorted place.
    EXPECT_EQ(folderFileSet(),
              QSet<QString>(expected.cbegin(), expected.cend()));
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QFile file(folder + QLatin1Char('/') + it.key());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << it.key().toStdString();
        // The settings record comes back with the calculator's own name.
        const QByteArray want =
            it.key() == QLatin1String("settings") ? SettingsRecordNamed(it.value(), QStringLiteral("Alice")) : it.value();
        EXPECT_EQ(file.readAll(), want) << it.key().toStdString();
    }
}

TEST_F(BackupRestore, AFailedBackupIsShownAndLeavesNoHalfArchive)
{
    saveAndAdd(5);
    // An archive where no folder is, over a folder, and (for a user who
    // cannot read every file) from a folder with an unreadable file, where
    // the older archive stays as it was.
    const QString nowhere = store.dir.path() + QStringLiteral("/no/such/folder/a.zip");
    const QString overFolder = folders.backups + QStringLiteral("/folder.zip");
    ASSERT_TRUE(QDir().mkpath(overFolder));
    const QString kept = folders.backups + QStringLiteral("/kept.zip");
    writeFile(kept, "older archive");
    QFile unreadable(folder + QStringLiteral("/N00.vexanote"));
    ASSERT_TRUE(unreadable.setPermissions(QFileDevice::WriteOwner));
    // Asked of the system and not assumed: root reads the file whatever its permissions are. The
    // backup over the older archive would then succeed, so that case is left out.
    const bool readsAnyFile = QFile(unreadable.fileName()).open(QIODevice::ReadOnly);
    for (const QString &archive : {nowhere, overFolder, kept}) {
        if (archive == kept && readsAnyFile)
            continue;
        SCOPED_TRACE(archive.toStdString());
        // For the first two archives the note is readable again, so the failure can only come from
        // the place of the archive. For the last one the place is good and the note is what fails.
        if (archive != kept)
            unreadable.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        else
            unreadable.setPermissions(QFileDevice::WriteOwner);
        // Made anew in each pass, as is the status spy, so the counts below belong to one backup.
        BoxAnswerer boxes;
        QSignalSpy status(&model, &CCalcTreeModel::statusText);
        EXPECT_FALSE(BackupCalculator(model, calc, archive));
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.at(0).contains(QDir::toNativeSeparators(archive)));
        EXPECT_TRUE(status.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(store.dir.path() + QStringLiteral("/no")));
    EXPECT_TRUE(QFileInfo(overFolder).isDir());
    QFile older(kept);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray("older archive"));
    // The listing takes in folders and hidden entries, so neither a half-written archive nor a
    // temporary one could stay unnoticed beside the two made by the test.
    EXPECT_EQ(QDir(folders.backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("folder.zip"), QStringLiteral("kept.zip")}))
        << "no temporary file is left";
}

TEST_F(BackupRestore, RestoreSendsTheModesAroundEveryFileAndCountsTheBar)
{
    saveAndAdd(2);
    const QString archive = fortyFileArchive();
    const QStringList files = QDir(store.dir.path() + QStringLiteral("/forty")).entryList(QDir::Files, QDir::Name);
    const QStringList filesBefore = folderFiles();
    // Drops what was recorded up to here, so the summary below holds the restore's messages alone.
    sent();

    QSignalSpy maximum(&model, &CCalcTreeModel::progressMaximum);
    QSignalSpy steps(&model, &CCalcTreeModel::progressStep);
    QSignalSpy status(&model, &CCalcTreeModel::statusText);
    const TRestoreReport report = RestoreCalculator(transfer, calc->deviceId, archive);
    storeLocalCopies();
    EXPECT_TRUE(report.used);
    EXPECT_EQ(report.sent, 40);
    EXPECT_FALSE(report.cut);

    // 42 messages in all: restore mode on, the 40 objects, restore mode off. An object sent
    // outside the two mode messages, or twice, would break the comparison.
    QStringList expected{QStringLiteral("mode 1")};
    for (const QString &name : files)
        expected << QStringLiteral("0:") + name;
    expected << QStringLiteral("mode 0");
    // The objects go in archive order, the Chinese name among them.
    EXPECT_EQ(linkSummary(), expected);
    // The bar's range is set twice, to the number of entries at the start and to -1 at the end.
    ASSERT_EQ(maximum.size(), 2);
    EXPECT_EQ(maximum.at(0).at(0).toInt(), 40);
    EXPECT_EQ(maximum.at(1).at(0).toInt(), -1) << "the bar is hidden at the end";
    ASSERT_EQ(steps.size(), 40);
    // The steps count from 1 and name the entry that is about to go, so the last one is 40 and not
    // 39.
    for (int n = 0; n < 40; ++n)
        EXPECT_EQ(steps.at(n).at(0).toInt(), n + 1);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Backup restored : ") + QDir::toNativeSeparators(archive) +
                                                 QStringLiteral(" to Alice"));
    // The folder holds the archive's files and keeps the others it held.
    QSet<QString> held(filesBefore.cbegin(), filesBefore.cend());
    // Some names are in both, such as N00.vexanote, N01.vexanote and calc.settings. The set holds
    // them once, as the folder does.
    held.unite(QSet<QString>(files.cbegin(), files.cend()));
    EXPECT_EQ(folderFileSet(), held);
    EXPECT_EQ(report.restored, files);
    EXPECT_TRUE(report.notRestored.isEmpty());
}

TEST_F(BackupRestore, ArchivesThatAreNoBackupOfACalculatorAreRefusedAndChangeNothing)
{
    saveAndAdd(3);
    // Taken before the folder is listed, because it saves the calculator and may write files
    // there.
    const QByteArray settings = savedCalcSettings();
    const QStringList filesBefore = folderFiles();
    // Each row breaks one rule: some file must be there, every name must be one a calculator uses,
    // calc.settings must be present, and it must be whole. The damaged row keeps only its first
    // 100 bytes. Where two files are foreign, as in readme.zip, the reason names the first one.
    const struct {
        const char *name;
        QList<QPair<QString, QByteArray>> entries;
        const char *reason;
    } cases[] = {
        {"empty.zip", {}, "holds no files"},
        {"readme.zip", {{QStringLiteral("readme.txt"), "read me"}, {QStringLiteral("notes.md"), "# notes"}},
         "readme.txt is not a file of a calculator"},
        {"unmarked.zip", {{QStringLiteral("Memo.vexanote"), "a"}}, "holds no calc.settings"},
        {"stranger.zip", {{QStringLiteral("calc.settings"), settings}, {QStringLiteral("photo.png"), "png"}},
         "photo.png is not a file of a calculator"},
        {"damaged.zip", {{QStringLiteral("calc.settings"), settings.left(100)}, {QStringLiteral("Memo.vexanote"), "a"}},
         "calc.settings is damaged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = makeArchive(QLatin1String(c.name), c.entries);
        sent();
        QSignalSpy status(&model, &CCalcTreeModel::statusText);
        const TRestoreReport report = RestoreCalculator(transfer, calc->deviceId, archive);
        storeLocalCopies();
        EXPECT_FALSE(report.used);
        EXPECT_TRUE(report.failure.contains(QLatin1String(c.reason))) << report.failure.toStdString();
        EXPECT_TRUE(linkSummary().isEmpty()) << linkSummary().join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(folderFiles(), filesBefore);
        // One message for each refusal; a second one would hide the reason from the user.
        ASSERT_EQ(status.size(), 1);
        EXPECT_TRUE(status.at(0).at(0).toString().contains(QLatin1String(c.reason)));
    }
    // Looked at once after all the cases, so a staging folder left by any one of them fails the
    // test.
    EXPECT_TRUE(QDir(folders.temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << "the staging folders are gone";
}

TEST_F(BackupRestore, AConfirmationRefusedChangesNothing)
{
    saveAndAdd(2);
    const QString archive = fortyFileArchive();
    const QStringList filesBefore = folderFiles();
    sent();
    QString asked;
    // The question is put through the callback, and its false must stop the restore before the
    // first message. The name kept in asked also proves that the callback ran at all.
    const TRestoreReport report =
        RestoreCalculator(transfer, calc->deviceId, archive, [&](const QString &calculator, const QString &) {
            asked = calculator;
            return false;
        });
    storeLocalCopies();
    EXPECT_EQ(asked, QStringLiteral("Alice"));
    // A refused question is reported apart from an archive that cannot be used: both leave used
    // false, but only this one sets declined.
    EXPECT_TRUE(report.declined);
    EXPECT_FALSE(report.used);
    EXPECT_TRUE(linkSummary().isEmpty());
    EXPECT_EQ(folderFiles(), filesBefore);
}

TEST_F(BackupRestore, TheSettingsRecordTakesTheCalculatorsOwnName)
{
    TSettingsState state;
    state.language = 3;
    // Read back below as dark with accent 2, so changing the name must leave both parts of the
    // theme as they were.
    state.theme = 5;
    const std::u16string source = u"Source";
    std::copy(source.begin(), source.end(), state.calcName);
    // Sized beforehand because BuildSettingsRecord gets a bare pointer and no length, and writes
    // straight into this buffer.
    QByteArray record(int(SettingsRecordSize), '\0');
    BuildSettingsRecord(state, reinterpret_cast<std::uint8_t *>(record.data()));
    // Longer than CalcNameUnits, so the record can hold only its beginning.
    const QString longName(40, QLatin1Char('n'));
    const struct {
        const char *name;
        QByteArray record;
        QString given;
        // Whether the record changes, and the name it then holds.
        bool renamed;
        QString named;
    } cases[] = {
        {"another name", record, QStringLiteral("Target"), true, QStringLiteral("Target")},
        {"an empty name", record, QString(), true, QString()},
        {"a name too long", record, longName, true, longName.left(CalcNameUnits)},
        {"a record with bytes after it", record + "tail", QStringLiteral("Target"), true, QStringLiteral("Target")},
        {"its own name", record, QStringLiteral("Source"), false, QString()},
        {"no record", QByteArray("not a record"), QStringLiteral("Target"), false, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray named = SettingsRecordNamed(c.record, c.given);
        // An unchanged record is compared byte for byte and not parsed, as the row "no record"
        // holds nothing that could be parsed.
        if (!c.renamed) {
            EXPECT_EQ(named, c.record);
            continue;
        }
        TSettingsRecord parsed;
        ASSERT_TRUE(ParseSettingsRecord(std::span(reinterpret_cast<const std::uint8_t *>(named.constData()),
                                                  std::size_t(named.size())),
                                        &parsed));
        EXPECT_EQ(QString::fromStdU16String(parsed.calcName), c.named);
        EXPECT_EQ(parsed.language, 3u);
        EXPECT_TRUE(parsed.dark);
        EXPECT_EQ(parsed.accent, 2u);
        // What follows the record must survive the renaming. The row with extra bytes compares
        // "tail" with "tail", the others two empty arrays.
        EXPECT_EQ(named.mid(int(SettingsRecordSize)), c.record.mid(int(SettingsRecordSize)));
    }
}

TEST_F(BackupRestore, AnArchiveThatCannotBeUsedSendsAndChangesNothing)
{
    saveAndAdd(4);
    const QStringList filesBefore = folderFiles();
    // A stored entry whose data no longer matches its CRC.
    const QString good = makeArchive(QStringLiteral("crc.zip"), {{QStringLiteral("A.vexanote"), QByteArray(200, 'a')}},
                                     nullptr, 0);
    QFile crc(good);
    ASSERT_TRUE(crc.open(QIODevice::ReadWrite));
    QByteArray bytes = crc.readAll();
    // Found because the entry is stored and not deflated. The position is above 0, since the
    // entry's local header comes before its data.
    const qsizetype at = bytes.indexOf(QByteArray(200, 'a'));
    ASSERT_GT(at, 0);
    // One byte changes and the length stays, so the archive's structure is intact and only the CRC
    // gives the damage away.
    bytes[at + 100] = 'b';
    // Reading left the position at the end, where a write would append a second copy instead of
    // replacing the first.
    crc.seek(0);
    crc.write(bytes);
    crc.close();
    const QString garbage = store.dir.path() + QStringLiteral("/garbage.zip");
    // Starts with the signature of a local header but has no directory, so a look at the first
    // bytes alone would take it for an archive.
    writeFile(garbage, QByteArray("PK\x03\x04 this is no archive"));
    // One entry has a path that leads out of the folder it is unpacked to. The whole archive is
    // refused for it, the harmless A.vexanote included.
    const QString escaping = makeArchive(QStringLiteral("escape.zip"),
                                         {{QStringLiteral("A.vexanote"), "a"}, {QStringLiteral("../outside"), "x"}});
    const QString missing = store.dir.path() + QStringLiteral("/missing.zip");

    for (const QString &archive : {good, garbage, escaping, missing}) {
        SCOPED_TRACE(archive.toStdString());
        sent();
        QSignalSpy status(&model, &CCalcTreeModel::statusText);
        const TRestoreReport report = RestoreCalculator(transfer, calc->deviceId, archive);
        storeLocalCopies();
        EXPECT_FALSE(report.used);
        EXPECT_TRUE(linkSummary().isEmpty()) << linkSummary().join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(folderFiles(), filesBefore);
        ASSERT_EQ(status.size(), 1);
        EXPECT_FALSE(status.at(0).at(0).toString().contains(QStringLiteral("Backup restored")));
        EXPECT_FALSE(QFile::exists(store.dir.path() + QStringLiteral("/outside")));
    }
    EXPECT_TRUE(QDir(folders.temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << "the staging folders are gone";
}

TEST_F(BackupRestore, OnlyPlainEntriesUpToTheObjectLimitAreTakenAndTheOthersReported)
{
    // Exactly at the limit, so Largest.vexanote is taken, while Big.vexanote, one byte longer, is
    // passed over.
    const QByteArray largest(int(BackupEntryMaxBytes), 'x');
    const QString archive = makeArchive(QStringLiteral("mixed.zip"),
                                        {{QStringLiteral("Memo.vexanote"), "a"},
                                         {QStringLiteral("sub/B.vexanote"), "b"},
                                         {QStringLiteral("Big.vexanote"), largest + 'y'},
                                         {QStringLiteral("Largest.vexanote"), largest},
                                         {QStringLiteral("calc.settings"), savedCalcSettings()}});
    // Emptied so that the listing at the end shows only what the restore brought. This comes after
    // the archive is made, as savedCalcSettings() needs the calculator's files.
    for (const QString &name : folderFiles())
        QFile::remove(folder + QLatin1Char('/') + name);
    sent();
    QSignalSpy status(&model, &CCalcTreeModel::statusText);
    const TRestoreReport report = RestoreCalculator(transfer, calc->deviceId, archive);
    storeLocalCopies();
    EXPECT_TRUE(report.used);
    // Entries passed over do not make the archive unusable. They are reported under their full
    // names and in archive order, and the others still go.
    EXPECT_EQ(report.skipped, (QStringList{QStringLiteral("sub/B.vexanote"), QStringLiteral("Big.vexanote")}));
    EXPECT_EQ(linkSummary(), (QStringList{QStringLiteral("mode 1"), QStringLiteral("0:Memo.vexanote"),
                                          QStringLiteral("0:Largest.vexanote"), QStringLiteral("0:calc.settings"),
                                          QStringLiteral("mode 0")}));
    EXPECT_EQ(folderFiles(), (QStringList{QStringLiteral("Largest.vexanote"), QStringLiteral("Memo.vexanote"),
                                          QStringLiteral("calc.settings")}));
    // The entry from a subfolder must not leave an empty "sub" behind either.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    ASSERT_FALSE(status.isEmpty());
    const QString text = status.last().at(0).toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Backup restored : "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("sub/B.vexanote")) && text.contains(QStringLiteral("Big.vexanote")))
        << text.toStdString();
}

TEST_F(BackupRestore, NamesWithoutTheUtf8FlagAreReadAsWindows1250)
{
    // The first accented letter is in Windows-1250 but not in Latin-1, so reading the name in the
    // wrong code page gives another file name and fails the comparisons.
    const QString czech = QString::fromUtf8("P\xc5\x99\xc3\xad" "klad.vexanote"); // Příklad
    const QString archive = makeArchive(QStringLiteral("old.zip"),
                                        {{czech, "old"}, {QStringLiteral("calc.settings"), savedCalcSettings()}},
                                        BackupLegacyNameCodec);
    QSet<QString> expected = folderFileSet();
    expected << czech << QStringLiteral("calc.settings");
    sent();
    EXPECT_TRUE(RestoreCalculator(transfer, calc->deviceId, archive).used);
    storeLocalCopies();
    EXPECT_EQ(folderFileSet(), expected);
    EXPECT_EQ(linkSummary(), (QStringList{QStringLiteral("mode 1"), QStringLiteral("0:") + czech,
                                          QStringLiteral("0:calc.settings"), QStringLiteral("mode 0")}));
}

TEST_F(BackupRestore, ACalculatorThatLeavesStopsTheSendingAndKeepsTheWholeFolder)
{
    saveAndAdd(12);
    // Twelve notes, the Chinese name and the saved state, so there are well over five entries and
    // the calculator leaves in the middle.
    const QStringList files = folderFiles();
    const QString archive = folders.backups + QStringLiteral("/leaving.zip");
    ASSERT_TRUE(BackupCalculator(model, calc, archive));
    sent();
    // A copy, because removing the calculator ends the object that holds its deviceId while the
    // restore still needs it.
    const std::string id = calc->deviceId;
    // The calculator goes while the bar shows 5: entries 1-4 went.
    QObject::connect(&model, &CCalcTreeModel::progressStep, &model, [&](int step) {
        if (step == 5)
            model.removeCalculator(id);
    });
    QSignalSpy status(&model, &CCalcTreeModel::statusText);
    const TRestoreReport report = RestoreCalculator(transfer, id, archive);
    calc = nullptr;
    EXPECT_TRUE(report.cut);
    EXPECT_EQ(report.sent, 4);
    const QStringList summary = linkSummary();
    // "mode 1" and four objects.
    ASSERT_EQ(summary.size(), 5) << summary.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(summary.first(), QStringLiteral("mode 1"));
    EXPECT_FALSE(summary.contains(QStringLiteral("mode 0"))) << "nothing goes to a calculator that left";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), files);
    ASSERT_FALSE(status.isEmpty());
    const QString text = status.last().at(0).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("cut short"))) << text.toStdString();
}

TEST_F(BackupRestore, CollectedFilesFollowTheirSubFoldersAndSkipLinks)
{
    const QString root = store.dir.path() + QStringLiteral("/tree");
    QDir().mkpath(root + QStringLiteral("/b/c"));
    writeFile(root + QStringLiteral("/a.txt"), "a");
    writeFile(root + QStringLiteral("/b/c/d.txt"), "d");
    writeFile(root + QStringLiteral("/b/e.txt"), "e");
    writeFile(root + QStringLiteral("/f.txt"), "f");
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/a.txt"), root + QStringLiteral("/link.txt")));
    // The link leads to the folder that holds the tree itself; following it would come back to the
    // same link again and again.
    ASSERT_TRUE(QFile::link(store.dir.path(), root + QStringLiteral("/loop")));
    QStringList out;
    collectFolderFiles(QDir(root), out);
    // Folders are entered at their place in the name order: b comes between a.txt and f.txt, and
    // within it c comes before e.txt.
    EXPECT_EQ(out, (QStringList{root + QStringLiteral("/a.txt"), root + QStringLiteral("/b/c/d.txt"),
                                root + QStringLiteral("/b/e.txt"), root + QStringLiteral("/f.txt")}));
    // Removing a folder that is not there counts as success, so a caller need not check for it
    // first.
    EXPECT_TRUE(removeFolder(store.dir.path() + QStringLiteral("/none")));
}

TEST_F(BackupRestore, ABackupLargerThanAContentArchiveIsTakenWhole)
{
    // 270 MB of notes: more than a content archive may unpack (256 MiB).
    const QString heavy = store.dir.path() + QStringLiteral("/heavy");
    QDir().mkpath(heavy);
    writeFile(heavy + QStringLiteral("/calc.settings"), savedCalcSettings());
    constexpr int kNotes = 90;
    constexpr int kNoteBytes = 3000000;
    // The letters repeat after 26 notes, so N00 and N26 are both filled with 'a'; the number at
    // the end still tells them apart.
    const auto noteBytes = [](int i) { return QByteArray(kNoteBytes, char('a' + i % 26)) + QByteArray::number(i); };
    for (int i = 0; i < kNotes; ++i)
        writeFile(heavy + QStringLiteral("/N%1.vexanote").arg(i, 2, 10, QLatin1Char('0')), noteBytes(i));
    // 90 times 3,000,000 is 270,000,000, above the 268,435,456 bytes of 256 MiB. Should the
    // content limit be raised past that, the test stops here instead of passing without having
    // tested anything.
    ASSERT_GT(std::int64_t{kNotes} * kNoteBytes, TZipLimits().maxTotalBytes);
    const QString archive = folders.backups + QStringLiteral("/heavy.zip");
    ASSERT_TRUE(writeBackupZip(archive, QDir(heavy)));

    const QString staging = store.dir.path() + QStringLiteral("/staging");
    QDir().mkpath(staging);
    const TBackupContents contents = stageBackupArchive(archive, staging);
    ASSERT_EQ(contents.result, TZipResult::Ok) << ZipRefusalText(contents.result, BackupZipLimits()).toStdString();
    EXPECT_EQ(contents.refusal, QString());
    ASSERT_EQ(contents.files.size(), kNotes + 1);
    for (int i = 0; i < kNotes; ++i) {
        QFile note(staging + QStringLiteral("/N%1.vexanote").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(note.open(QIODevice::ReadOnly)) << i;
        // A plain comparison within EXPECT_TRUE, as EXPECT_EQ would print both arrays of three
        // million bytes on a failure.
        EXPECT_TRUE(note.readAll() == noteBytes(i)) << "note " << i << " is exact";
    }
}

TEST_F(BackupRestore, ABackupPastTheBoundIsNeitherMadeNorRestoredAndTheLimitIsNamed)
{
    saveAndAdd(2);
    // Files past either bound: a sparse file, or one file too many.
    const QString sparse = store.dir.path() + QStringLiteral("/sparse");
    QDir().mkpath(sparse);
    QFile huge(sparse + QStringLiteral("/Huge.vexanote"));
    // One byte past the bound. Growing the file by resize writes no data, so it has the size
    // without needing the disk space where the file system supports sparse files.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(BackupBytesMax + 1));
    huge.close();
    const QString many = store.dir.path() + QStringLiteral("/many");
    QDir().mkpath(many);
    // The loop includes BackupFilesMax itself and so makes one file too many, 4097 for a limit of
    // 4096.
    for (int i = 0; i <= BackupFilesMax; ++i)
        writeFile(many + QStringLiteral("/M%1.vexanote").arg(i), "m");
    const struct {
        QString folder;
        const char *limit;
    } cases[] = {
        {sparse, "The files are too large for a backup: at most 2000 MB"},
        {many, "The 4097 files are too many for a backup: at most 4096"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        QStringList files;
        collectFolderFiles(QDir(c.folder), files);
        EXPECT_EQ(BackupSizeRefusal(files), QString::fromLatin1(c.limit));
        const QString archive = folders.backups + QStringLiteral("/past.zip");
        EXPECT_FALSE(writeBackupZip(archive, QDir(c.folder)));
        // Refused before anything is written: no archive may appear under the final name.
        EXPECT_FALSE(QFile::exists(archive));
    }
    // Backup of the calculator itself says so in its box.
    writeFile(folder + QStringLiteral("/Huge.vexanote"), QByteArray());
    // Exactly at the bound and not past it. The calculator's other files bring the sum over it,
    // which shows that the limit is for all the files together.
    ASSERT_TRUE(QFile::resize(folder + QStringLiteral("/Huge.vexanote"), BackupBytesMax));
    {
        BoxAnswerer boxes;
        EXPECT_FALSE(BackupCalculator(model, calc, folders.backups + QStringLiteral("/alice.zip")));
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.at(0).contains(QStringLiteral("too large for a backup: at most 2000 MB")))
            << boxes.texts.at(0).toStdString();
    }
    // Removed before the folder is listed for the restore below.
    QFile::remove(folder + QStringLiteral("/Huge.vexanote"));

    // An archive that says it unpacks to 4 GB is refused before a byte is
    // written, and the refusal names the bound.
    const QString forged = makeArchive(QStringLiteral("forged.zip"),
                                       {{QStringLiteral("calc.settings"), savedCalcSettings()},
                                        {QStringLiteral("A.vexanote"), "a"}});
    QFile file(forged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The last central header belongs to A.vexanote, the last entry added. Searching from the end
    // finds it without reading the directory's position.
    const qsizetype central = bytes.lastIndexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    // The central header's uncompressed size, little-endian at offset 24.
    const QByteArray declared("\x00\x00\x00\xf0", 4);
    // Four bytes for four, so every offset in the archive stays valid and only the declared size
    // is untrue.
    bytes.replace(central + 24, 4, declared);
    file.seek(0);
    file.write(bytes);
    file.close();
    const QStringList filesBefore = folderFiles();
    sent();
    QSignalSpy status(&model, &CCalcTreeModel::statusText);
    const TRestoreReport report = RestoreCalculator(transfer, calc->deviceId, forged);
    EXPECT_FALSE(report.used);
    EXPECT_TRUE(linkSummary().isEmpty());
    EXPECT_EQ(folderFiles(), filesBefore);
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.at(0).at(0).toString(), QStringLiteral("Restore : ") + QDir::toNativeSeparators(forged) +
                                                 QStringLiteral(" - too large once unpacked: at most 2000 MB"));
}

} // namespace
