// Content files into object messages for one calculator: each kind's name
// and content checks, the app block, the registering of poll and result
// files, and zip archives, whose unpacking never writes outside its
// temporary folder.
#include "tests/source/desktop/content_operations_support.h"

#include "source/desktop/browser/zip_extract.h"

#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <cstdlib>

namespace {

// Feeds files written to a per-test folder through the model's send and add calls, then checks the
// messages that come out, the items in the tree and the files left on disk. The Conversions
// fixture connects one calculator and writes the input files. Tests read sent() after a step and
// rely on it to hand over only what came since the last read, so a skipped read would mix two
// steps. The zip tests build archives with writeZipOfEntries and pass them both to the model and
// straight to ExtractZip, which tells the refusals apart.
struct TZipEntry {
    QString name;
    QByteArray bytes;
    bool link = false;
};

// A zip archive of the entries, names written as given.
bool writeZipOfEntries(const QString &path, const QList<TZipEntry> &entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const TZipEntry &entry : entries) {
        QuaZipNewInfo info(entry.name);
        // The upper 16 bits of a zip entry's external attributes hold its Unix mode: octal 0120777
        // is a symbolic link (0120000) with permissions 0777. The entry's bytes are then the path
        // the link points to.
        if (entry.link)
            info.externalAttr = quint32(0120777) << 16;
        // Entries are written one at a time into the open archive, so each must be closed before
        // the next is opened.
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, info))
            return false;
        file.write(entry.bytes);
        file.close();
    }
    zip.close();
    // Closing writes the archive's central directory, so the error is read only afterwards; a
    // failure at that point would otherwise pass for a good archive.
    return zip.getZipError() == 0;
}

class Conversions : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        calc = connect(kCalculatorId, QStringLiteral("Bea"));
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use calc
        // without checking it again.
        ASSERT_NE(calc, nullptr);
        files = store.dir.path() + QStringLiteral("/files");
        QDir().mkpath(files);
    }
    // An existing file of the same name is truncated, which lets a loop rewrite one name with
    // other bytes. The local QFile closes on return, so the content is on disk before the caller
    // sends it.
    QFileInfo write(const QString &name, const QByteArray &bytes)
    {
        QFile file(files + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QFileInfo(file.fileName());
    }
    // The flat bytes of a new empty list or zero 1 x 1 matrix.
    QByteArray flatVariable(bool matrix)
    {
        // g_system is used only between selectContext and detach. A caller of this helper expects
        // g_system to be null at its end, so a return without detach would fail there.
        calc->selectContext();
        TVexaObj *obj = matrix ? g_system->ResetMatrixVar(9) : g_system->ResetListVar(9);
        std::uint32_t size = 0;
        std::uint8_t *buffer = nullptr;
        FlattenObjectToNew(obj, &size, &buffer);
        // The object can go before its bytes are read, since they were flattened into a buffer of
        // their own. QByteArray copies that buffer in turn, so it can be freed before the return.
        ReleaseObject(obj);
        QByteArray out(reinterpret_cast<const char *>(buffer), int(size));
        std::free(buffer);
        calc->context->detach();
        return out;
    }
    // A file that cannot be opened reads as empty, just like an empty one; a caller that needs the
    // file to exist must also check that the result is not empty.
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every file under the folder, relative to it.
    static QStringList filesUnder(const QString &folder)
    {
        QStringList out;
        // Hidden and System widen the listing to dot files and special files, so that a leftover
        // of such a kind is seen too. Folders are walked but not listed: an empty folder left
        // behind does not count.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(folder).relativeFilePath(it.next());
        // The iterator gives no fixed order, so the list is sorted to make results comparable.
        out.sort();
        return out;
    }

    CCalcTreeModelItem *calc = nullptr;
    QString files;
};

// A file is sent only when both its name and its object fit. M10, m1 and Mx hold sound matrix
// bytes, so only the name can refuse them; L4 is a proper list name, so there only the matrix or
// the junk inside can.
TEST_F(Conversions, MatrixAndListFilesNeedTheirNamesAndObjects)
{
    const QByteArray matrix = flatVariable(true);
    const QByteArray list = flatVariable(false);
    struct Case {
        QString file;
        QByteArray bytes;
        bool sent;
    } cases[] = {
        {QStringLiteral("M10.vexamat"), matrix, false}, {QStringLiteral("m1.vexamat"), matrix, false},
        {QStringLiteral("Mx.vexamat"), matrix, false},  {QStringLiteral("M0.vexamat"), list, false},
        {QStringLiteral("M7.vexamat"), matrix, true},   {QStringLiteral("L3.vexalist"), list, true},
        {QStringLiteral("L4.vexalist"), matrix, false}, {QStringLiteral("L4.vexalist"), QByteArray("junk"), false},
        // A dotted name is no variable's: refused, never cut to M7 or L3.
        {QStringLiteral("M7.x.vexamat"), matrix, false}, {QStringLiteral("L3.x.vexalist"), list, false},
    };
    for (const Case &c : cases) {
        const QFileInfo file = write(c.file, c.bytes);
        const bool isMatrix = c.file.endsWith(QStringLiteral("vexamat"));
        const bool result = isMatrix ? model.sendMatrixFile(file, kCalculatorId, false)
                                     : model.sendListFile(file, kCalculatorId, false);
        EXPECT_EQ(result, c.sent) << c.file.toStdString();
        const std::vector<TSentMessage> messages = sent();
        ASSERT_EQ(messages.size(), c.sent ? 1u : 0u) << c.file.toStdString();
        if (c.sent) {
            EXPECT_EQ(messages[0].type, isMatrix ? 4 : 3);
            // completeBaseName cuts only the last suffix, so M7.vexamat gives the variable name
            // M7.
            EXPECT_EQ(QString::fromStdU16String(messages[0].name), file.completeBaseName());
            EXPECT_EQ(messages[0].data, Bytes(c.bytes.begin(), c.bytes.end())) << "the file's bytes unchanged";
        }
    }
    // Whatever context the sends selected on the way must be detached again, for refused files as
    // well as sent ones.
    EXPECT_EQ(g_system, nullptr);
}

TEST_F(Conversions, NotesAreNamedByTheirWholeNameBeforeTheSuffixAndStoredFirst)
{
    // A calculator takes dots in a name: a.b.vexanote is the note a.b, and
    // never goes over the note a.
    EXPECT_TRUE(
        model.sendNoteFile(write(QStringLiteral("a.b.vexanote"), QByteArray("h\0i\0", 4)), kCalculatorId, false));
    const std::vector<TSentMessage> messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, 5);
    EXPECT_EQ(messages[0].name, u"a.b");
    // This check is fatal because the result of findChildByName is dereferenced below.
    ASSERT_TRUE(calc->group(GroupNotes)->hasChildNamed(QStringLiteral("a.b")));
    EXPECT_FALSE(calc->group(GroupNotes)->hasChildNamed(QStringLiteral("a")));
    EXPECT_EQ(CCalcTreeModel::findChildByName(calc->group(GroupNotes), QStringLiteral("a.b"))->originFolder, QString());
    // Names the firmware refuses, a missing file, a missing calculator.
    EXPECT_FALSE(model.sendNoteFile(write(QStringLiteral("1x.vexanote"), "x"), kCalculatorId, false));
    EXPECT_FALSE(model.sendNoteFile(QFileInfo(files + QStringLiteral("/none.vexanote")), kCalculatorId, false));
    EXPECT_FALSE(model.sendNoteFile(write(QStringLiteral("b.vexanote"), "x"), "nobody", false));
    // One read covers the three refusals above: a message from any of them would still be waiting
    // here.
    EXPECT_TRUE(sent().empty());
}

TEST_F(Conversions, TheLocalCalculatorRemembersTheFolderAndGetsNoMessage)
{
    CCalcTreeModel local;
    local.setFolders(folders);
    // The link is set although no message is expected: without one, the empty sent() at the end
    // would prove nothing about the local calculator.
    local.setLink(&protocol);
    local.setLocal(true);
    const QFileInfo file = write(QStringLiteral("Memo.vexanote"), QByteArray("o\0k\0", 4));
    EXPECT_TRUE(local.sendNoteFile(file, LocalCalculatorId, true));
    const CCalcTreeModelItem *item = CCalcTreeModel::findChildByName(local.rootItem()->group(GroupNotes), "Memo");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->originFolder, files);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Conversions, ProgramsAreSentAsTheirSourceTextAndFilesThatAreNoProgramAreRefusedAloud)
{
    const QString text = QStringLiteral("EXPORT Prg()\nBEGIN\nEND;");
    // The text has 23 characters, 46 bytes as UTF-16; the two zero bytes of the terminator make
    // the source 48 bytes long.
    const QByteArray source = utf16(text) + QByteArray(2, '\0');
    // Writes a number as four bytes, lowest first: 48 becomes 30 00 00 00 in hex.
    auto u32 = [](std::uint32_t v) {
        QByteArray out(4, '\0');
        for (int i = 0; i < 4; ++i)
            out[i] = char(v >> (8 * i));
        return out;
    };
    // A program file as a program not yet compiled is written.
    const QByteArray whole = u32(12) + QByteArray(12, '\0') + u32(std::uint32_t(source.size())) + source;
    // The whole file is 68 bytes: a length word of 12, the 12-byte table, a size word of 48 and
    // the 48 bytes of source. Offset 4 is therefore the first byte of the table.
    QByteArray counts = whole;
    counts[4] = 1;  // one variable, whose entry the table does not hold
    const struct {
        const char *what;
        QByteArray bytes;
        bool sent;
        // The text the message must carry, with neither the table nor the terminator: the first
        // three cases differ as files but give the same 46 bytes. An empty file still gives a
        // message, one without data.
        QString sentText;
    } cases[] = {
        {"a whole program file", whole, true, text},
        {"plain UTF-16 text", utf16(text), true, text},
        {"plain text with its terminator", source, true, text},
        {"an empty file, an empty program", QByteArray(), true, QString()},
        {"seven bytes", QByteArray("\x01\x02\x03\x04\x05\x06\x07", 7), false, {}},
        {"a program file cut short", whole.left(whole.size() - 6), false, {}},
        {"a table whose counts pass it", counts, false, {}},
        {"text with a NUL inside", utf16(QStringLiteral("a")) + QByteArray(2, '\0') + utf16(QStringLiteral("b")),
         false, {}},
    };
    const QString file = folders.calculators + QStringLiteral("/Bea/Prg.vexaprgm");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round first sends a sound program, so that a refusal has a stored file it could
        // damage. The sent() after it drops that message, leaving only the case's own to be
        // counted.
        ASSERT_TRUE(model.sendProgramFile(write(QStringLiteral("Prg.vexaprgm"), whole), kCalculatorId, false));
        sent();
        const QByteArray held = bytesOf(file);
        ASSERT_FALSE(held.isEmpty());
        // Created after the sound program went out, so it records only the status texts of the
        // case itself.
        QSignalSpy said(&model, &CCalcTreeModel::statusText);
        EXPECT_EQ(model.sendProgramFile(write(QStringLiteral("Prg.vexaprgm"), c.bytes), kCalculatorId, false), c.sent);
        const std::vector<TSentMessage> messages = sent();
        if (c.sent) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].type, 6);
            EXPECT_EQ(messages[0].name, u"Prg");
            EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(messages[0].data.data()), int(messages[0].data.size())),
                      utf16(c.sentText));
            EXPECT_TRUE(said.isEmpty());
            continue;
        }
        EXPECT_TRUE(messages.empty()) << "nothing sent";
        ASSERT_EQ(said.size(), 1) << "refused aloud";
        EXPECT_EQ(said.at(0).at(0).toString(), QStringLiteral("Program (Prg.vexaprgm) file damaged - ignored"));
        EXPECT_EQ(bytesOf(file), held) << "the program held stays";
    }
    EXPECT_TRUE(calc->group(GroupPrograms)->hasChildNamed(QStringLiteral("Prg")));
    // The base name becomes a program file only when it is a valid name.
    EXPECT_FALSE(model.sendProgramFile(write(QStringLiteral("a*b.vexaprgm"), ""), kCalculatorId, false));
    EXPECT_FALSE(QFile::exists(folders.calculators + QStringLiteral("/Bea/a*b.vexaprgm")));
    EXPECT_TRUE(sent().empty());
}

TEST_F(Conversions, AnAppWithoutCompanionsEndsInEightZeroBytes)
{
    const QByteArray app("APPFILE");
    EXPECT_TRUE(model.sendAppFile(write(QStringLiteral("Lone.vexaapp"), app), kCalculatorId, false));
    std::vector<TSentMessage> messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, 2);
    // Each part is a four-byte length, highest byte first, followed by its bytes: 7 and APPFILE,
    // then a length of 0 for each of the two absent companions, 19 bytes in all.
    const Bytes expected{0, 0, 0, 7, 'A', 'P', 'P', 'F', 'I', 'L', 'E', 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(messages[0].data, expected);

    // With its note beside it; the part files alone are refused.
    write(QStringLiteral("Duo.vexaappnote"), QByteArray("n\0", 2));
    EXPECT_TRUE(model.sendAppFile(write(QStringLiteral("Duo.vexaapp"), "A"), kCalculatorId, false));
    messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    // The note fills the first companion's place with length 2 and its two bytes; the second stays
    // a bare zero length, so the message has 4 + 1 + 4 + 2 + 4 = 15 bytes.
    EXPECT_EQ(messages[0].data, (Bytes{0, 0, 0, 1, 'A', 0, 0, 0, 2, 'n', 0, 0, 0, 0, 0}));
    EXPECT_FALSE(model.sendAppFile(QFileInfo(files + QStringLiteral("/Duo.vexaappnote")), kCalculatorId, false));
    EXPECT_TRUE(sent().empty());
}

TEST_F(Conversions, ExamConfigurationsMustBeWholeRecords)
{
    ExamConfig config;
    config.Init(u"Test");
    std::uint8_t record[ExamConfigBytes];
    config.WriteBytes(record);
    // The wrong lengths below are made from this valid record, so the length alone can be the
    // reason for a refusal. left(1155) gives a shorter one only while ExamConfigBytes is above
    // 1155.
    const QByteArray whole(reinterpret_cast<const char *>(record), int(ExamConfigBytes));
    EXPECT_FALSE(
        model.sendExamModeFile(write(QStringLiteral("Short.vexaexammode"), whole.left(1155)), kCalculatorId, false));
    EXPECT_FALSE(model.sendExamModeFile(write(QStringLiteral("Long.vexaexammode"), whole + "x"), kCalculatorId, false));
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(model.sendExamModeFile(write(QStringLiteral("Test.vexaexammode"), whole), kCalculatorId, false));
    // The last two fields of a summary are the message type and the name, here 11 for an exam
    // configuration.
    EXPECT_EQ(sentSummary(), QStringList{"247:11:Test"});
}

TEST_F(Conversions, PollFilesAreRegisteredOnce)
{
    // This model is given no link, so registering has to work without one.
    CCalcTreeModel local;
    local.setFolders(folders);
    local.setLocal(true);
    const QFileInfo poll = write(QStringLiteral("Vote.vexapoll"), "p");
    EXPECT_TRUE(local.addPollFile(poll, LocalCalculatorId, false));
    // Registering the same file again succeeds as well, but must not add a second item; the count
    // below shows that.
    EXPECT_TRUE(local.addPollFile(poll, LocalCalculatorId, false));
    const CCalcTreeModelItem *group = local.rootItem()->group(GroupPoll);
    EXPECT_EQ(childNames(group).count(QStringLiteral("Vote")), 1);
    EXPECT_EQ(CCalcTreeModel::findChildByName(group, QStringLiteral("Vote"))->originFolder, files)
        << "a second registration sets the folder";
    EXPECT_TRUE(local.addResultFile(write(QStringLiteral("R1.vexaresult"), "r"), LocalCalculatorId, true));
    EXPECT_EQ(CCalcTreeModel::findChildByName(local.rootItem()->group(GroupResults), "R1")->kind, KindResult);
    // A connected calculator has no Poll group.
    EXPECT_FALSE(model.addPollFile(poll, kCalculatorId, false));
}

TEST_F(Conversions, ZipArchivesAreUnpackedAndSentByTheirSuffixes)
{
    const QString archive = files + QStringLiteral("/bundle.zip");
    ASSERT_TRUE(writeZipOfEntries(archive, {{QStringLiteral("Prog.vexaprgm"), ""},
                                   {QStringLiteral("readme.txt"), "text"},
                                   {QStringLiteral("sub/"), ""},
                                   {QStringLiteral("sub/Memo.vexanote"), QByteArray("m\0", 2)}}));
    EXPECT_TRUE(model.sendZipFile(QFileInfo(archive), kCalculatorId, false));
    // The text file and the folder entry are passed over without failing the archive. Memo is sent
    // under its own name, without the folder it lay in.
    EXPECT_EQ(sentSummary(), (QStringList{"247:6:Prog", "247:5:Memo"}));
    EXPECT_TRUE(QDir(folders.temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << "the temporary folder is gone";
}

TEST_F(Conversions, UnsafeZipArchivesAreRefusedWhole)
{
    QSignalSpy status(&model, &CCalcTreeModel::statusText);
    // 4 MiB of zeros, which deflate shrinks to a small fraction, so the archive is far smaller
    // than its content.
    const QByteArray big(4 << 20, '\0');
    struct Case {
        // Also becomes part of the archive's name and of the target folder's, so it must be unique
        // and fit for a file name.
        const char *what;
        // The parent case puts a good note before the bad name: the whole archive is refused, so
        // Memo must not stay behind either.
        QList<TZipEntry> entries;
        TZipResult result;
    } cases[] = {
        {"parent", {{QStringLiteral("Memo.vexanote"), "ok"}, {QStringLiteral("../evil.vexanote"), "x"}}, TZipResult::UnsafeName},
        {"absolute", {{QStringLiteral("/abs.vexanote"), "x"}}, TZipResult::UnsafeName},
        {"backslash", {{QStringLiteral("a\\..\\b.vexanote"), "x"}}, TZipResult::UnsafeName},
        {"drive", {{QStringLiteral("C:/b.vexanote"), "x"}}, TZipResult::UnsafeName},
        {"link", {{QStringLiteral("link.vexanote"), "/etc/passwd", true}}, TZipResult::SymbolicLink},
        {"twice", {{QStringLiteral("a.vexanote"), "1"}, {QStringLiteral("a.vexanote"), "2"}}, TZipResult::DuplicateName},
        {"folder over a file", {{QStringLiteral("a"), "1"}, {QStringLiteral("a/b.vexanote"), "2"}}, TZipResult::DuplicateName},
        {"file over a folder", {{QStringLiteral("a/"), ""}, {QStringLiteral("a"), "2"}}, TZipResult::DuplicateName},
    };
    for (const Case &c : cases) {
        const QString archive = files + QStringLiteral("/%1.zip").arg(QLatin1String(c.what));
        ASSERT_TRUE(writeZipOfEntries(archive, c.entries)) << c.what;
        const QString into = store.dir.path() + QStringLiteral("/into-%1").arg(QLatin1String(c.what));
        QDir().mkpath(into);
        QStringList written;
        EXPECT_EQ(ExtractZip(archive, into, &written), c.result) << c.what;
        EXPECT_TRUE(written.isEmpty());
        EXPECT_TRUE(filesUnder(into).isEmpty()) << c.what << ": nothing stays";
        // The model gives only false and a status text, so the exact reason is checked on
        // ExtractZip and the same archive is then sent to see that the refusal carries through.
        EXPECT_FALSE(model.sendZipFile(QFileInfo(archive), kCalculatorId, false)) << c.what;
    }
    // Only the sends through the model can add to this count, since ExtractZip is not given the
    // model.
    EXPECT_EQ(status.size(), int(std::size(cases))) << "each refusal is reported";
    EXPECT_TRUE(sent().empty());
    // Each target folder lies directly in store.dir, so ../evil.vexanote followed from there would
    // end up at this path.
    EXPECT_FALSE(QFile::exists(store.dir.path() + QStringLiteral("/evil.vexanote")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/abs.vexanote")));

    // A bomb: what the archive declares, and what it really holds.
    const QString bomb = files + QStringLiteral("/bomb.zip");
    ASSERT_TRUE(writeZipOfEntries(bomb, {{QStringLiteral("a.vexanote"), big}, {QStringLiteral("b.vexanote"), big}}));
    QStringList written;
    TZipLimits small;
    // One 4 MiB entry fits into these 6 MiB but two make 8, so the limit must hold for the sum of
    // the entries, and the first must not stay once the second goes over.
    small.maxTotalBytes = 6 << 20;
    const QString into = store.dir.path() + QStringLiteral("/into-bomb");
    QDir().mkpath(into);
    EXPECT_EQ(ExtractZip(bomb, into, &written, small), TZipResult::TooLarge);
    EXPECT_TRUE(filesUnder(into).isEmpty());
    TZipLimits few;
    few.maxEntries = 1;
    EXPECT_EQ(ExtractZip(bomb, into, &written, few), TZipResult::TooManyEntries);
    // A file that does not exist gives the same result as one that is no archive.
    EXPECT_EQ(ExtractZip(files + QStringLiteral("/none.zip"), into, &written), TZipResult::NotAnArchive);
}

TEST(ZipEntryNames, OnlyPlainRelativeNamesPass)
{
    const struct {
        const char *name;
        bool safe;
    } cases[] = {
        {"a.vexanote", true}, {"d/e/f.vexanote", true}, {"dir/", true},     {"", false},
        {"../a", false},      {"a/../b", false},        {"./a", false},     {"/a", false},
        {"a//b", false},      {"a\\b", false},          {"C:a", false},     {"a/b:c", false},
        {"1/2/3/4/5", false},
    };
    // With 3 as the second argument, d/e/f.vexanote with its three parts passes and 1/2/3/4/5 is
    // refused. One slash at the end is allowed, as in dir/, but an empty part inside, as in a//b,
    // is not.
    for (const auto &c : cases)
        EXPECT_EQ(IsSafeZipEntryName(QString::fromLatin1(c.name), 3), c.safe) << c.name;
}

} // namespace
