/*
 * Runs the folder functions against real directories made in a QTemporaryDir and looks at the disk
 * afterwards. makeContentFolders creates the set and returns its paths; calculatorFolder,
 * makeTempFileName and installedFirmwareVersion work from that result, while removeFolderTree
 * takes a plain path. Tests share no state, as a temporary directory goes when its object leaves
 * scope.
 */
#include "source/desktop/content/content_folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Makes an empty file, or empties one that exists. The folder must be there already, since opening
// a file creates no directories.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(ContentFolders, FoldersAreMadeUnderTheWorkFolderWithoutItsTrailingSeparator)
{
    QTemporaryDir root;
    for (const char *tail : {"", "/", "\\"}) {
        // The character's code keeps the three cases in folders of their own: the empty tail gives
        // w0, the slash w47 and the backslash w92.
        const QString work = root.path() + QStringLiteral("/w") + QString::number(tail[0]);
        const ContentFolders f = makeContentFolders(work + QLatin1String(tail), 1, false);
        EXPECT_EQ(f.work, work) << tail;
        EXPECT_EQ(f.content, work + QStringLiteral("/Content"));
        EXPECT_EQ(f.calculators, work + QStringLiteral("/Calculators"));
        EXPECT_EQ(f.backups, work + QStringLiteral("/Backups"));
        // Without logging the path stays empty, and the check after the loop makes sure no folder
        // was created either.
        EXPECT_EQ(f.logs, QString());
        EXPECT_EQ(f.temp, work + QStringLiteral("/Temp"));
        EXPECT_EQ(f.firmware, work + QStringLiteral("/Firmware"));
        EXPECT_EQ(f.results, work + QStringLiteral("/Content/Results"));
        EXPECT_EQ(f.examModes, work + QStringLiteral("/Content/Exam Modes"));
        for (const QString &path : {f.content, f.calculators, f.backups, f.temp, f.firmware, f.results, f.examModes})
            EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();
        EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/Logs")));
    }
}

TEST(ContentFolders, LogsFolderOnlyWithLoggingAndNamesInTheFolderLanguage)
{
    QTemporaryDir root;
    const ContentFolders f = makeContentFolders(root.path() + QStringLiteral("/w"), 3, true);
    EXPECT_EQ(f.logs, root.path() + QStringLiteral("/w/Logs"));
    EXPECT_TRUE(QFileInfo(f.logs).isDir());
    // A folder language outside the table still names every folder.
    const ContentFolders odd = makeContentFolders(root.path() + QStringLiteral("/x"), 0, false);
    // The text that stands in for a missing name is itself used as the folder name, so the path
    // remains usable.
    EXPECT_EQ(odd.content, root.path() + QStringLiteral("/x/No SID found"));
}

TEST(ContentFolders, CalculatorFolderIsMadeForOneSafeNameOnly)
{
    QTemporaryDir root;
    const ContentFolders f = makeContentFolders(root.path() + QStringLiteral("/w"), 1, false);
    const QString made = calculatorFolder(f, QStringLiteral("ZoDave"));
    EXPECT_EQ(made, f.calculators + QStringLiteral("/ZoDave"));
    EXPECT_TRUE(QFileInfo(made).isDir());
    // Names that would lead elsewhere than one level below Calculators give an empty path: "" and
    // "." mean that folder itself, ".." its parent, and the others contain a separator of either
    // kind.
    for (const char *bad : {"", ".", "..", "a/b", "../x", "a\\b", "/abs"})
        EXPECT_EQ(calculatorFolder(f, QString::fromLatin1(bad)), QString()) << bad;
    // This is where "../x" would have ended up, so the refusal must come before anything is
    // created.
    EXPECT_FALSE(QFileInfo::exists(f.work + QStringLiteral("/x")));
}

TEST(ContentFolders, TempNameIsFreeAndInTheTempFolder)
{
    QTemporaryDir root;
    const ContentFolders f = makeContentFolders(root.path() + QStringLiteral("/w"), 1, false);
    // No file is created between the two calls, so the names must differ by more than a check of
    // what is on the disk.
    const QString a = makeTempFileName(f), b = makeTempFileName(f);
    EXPECT_TRUE(a.startsWith(f.temp + QStringLiteral("/VXLD_")));
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_NE(a, b);
}

TEST(ContentFolders, RemoveFolderTreeDeletesEverythingButNeverFollowsALink)
{
    QTemporaryDir root;
    const QString outside = root.path() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    touch(outside + QStringLiteral("/keep.txt"));
    const QString tree = root.path() + QStringLiteral("/tree");
    QDir().mkpath(tree + QStringLiteral("/sub/deeper"));
    // A listing that leaves out hidden entries would miss this file, and the folder could then not
    // be removed as empty.
    touch(tree + QStringLiteral("/.hidden"));
    touch(tree + QStringLiteral("/sub/deeper/file"));
    // Links to a folder and to a file, at different depths: both must go while their target
    // outside the tree stays.
    ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/sub/link")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep.txt"), tree + QStringLiteral("/filelink")));

    EXPECT_TRUE(removeFolderTree(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));

    // A link given as the tree itself goes as a link.
    ASSERT_TRUE(QFile::link(outside, root.path() + QStringLiteral("/top")));
    EXPECT_TRUE(removeFolderTree(root.path() + QStringLiteral("/top")));
    // isSymLink looks at the link itself, whereas exists would answer for the folder behind it.
    EXPECT_FALSE(QFileInfo(root.path() + QStringLiteral("/top")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));

    // A path that is not there counts as removed.
    EXPECT_TRUE(removeFolderTree(root.path() + QStringLiteral("/missing")));
}

TEST(ContentFolders, RemoveFolderTreeStopsAtAnEntryItCannotDelete)
{
    QTemporaryDir root;
    const QString tree = root.path() + QStringLiteral("/tree");
    QDir().mkpath(tree + QStringLiteral("/locked"));
    touch(tree + QStringLiteral("/locked/file"));
    // Deleting an entry needs write permission on its folder. Read and execute stay, so the folder
    // can still be listed and entered.
    QFile::setPermissions(tree + QStringLiteral("/locked"), QFile::ReadOwner | QFile::ExeOwner);
    // The result is kept and checked later, because the permissions must be restored first for the
    // temporary directory to be cleaned up.
    const bool removed = removeFolderTree(tree);
    QFile::setPermissions(tree + QStringLiteral("/locked"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Root is not held back by permission bits, so there the file is gone and nothing is left to
    // check.
    if (QFile(tree + QStringLiteral("/locked/file")).exists()) { // not running as root
        EXPECT_FALSE(removed);
        EXPECT_TRUE(QFileInfo(tree).isDir());
    }
}

TEST(ContentFolders, InstalledFirmwareVersionIsTheEightCharacterMarker)
{
    // The marker is version_ in lower case with exactly eight characters after it: version_1234567
    // has seven and is passed over, even beside a valid one.
    struct Case {
        std::vector<const char *> files;
        const char *expected;
    } cases[] = {
        {{"version_1234567", "version_20140331"}, "20140331"},
        {{"version_1234567"}, ""},
        {{"Version_20140331"}, ""},
        {{"firmware.bin"}, ""},
        {{}, ""},
    };
    for (const Case &c : cases) {
        // A new root for each case, so markers of the case before are not found again.
        QTemporaryDir root;
        const ContentFolders f = makeContentFolders(root.path() + QStringLiteral("/w"), 1, false);
        for (const char *name : c.files)
            touch(f.firmware + QLatin1Char('/') + QLatin1String(name));
        EXPECT_EQ(installedFirmwareVersion(f), QString::fromLatin1(c.expected)) << c.files.size();
    }
    // A default set has an empty firmware path, which must give no version.
    EXPECT_EQ(installedFirmwareVersion(ContentFolders{}), QString());
}

} // namespace
