/*
 * Checks how a folder of firmware files becomes a list of files with disk offsets.
 * packageFileOffset maps a name to its place, selectPackageFiles applies that rule to a folder,
 * and packageFileRoom tells how many bytes a file at a given place may take. Tests that need files
 * build them in a temporary tree that is removed when its FakeUpdateDiskTree goes out of scope. An
 * empty list is the answer both for a missing folder and for a refused one.
 */
#include "updater/firmware_package.h"

#include "tests/updater/fake_update_disk.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace {

TEST(FirmwarePackage, PlacesTheThreeFilesByNameInAnyCase)
{
    struct Case {
        const char *name;
        bool known;
        quint64 offset;
    } cases[] = {
        {"APPSDISK.DAT", true, 5242880}, {"appsdisk.dat", true, 5242880},
        {"Master.Dat", true, 1048576},   {"KORVAARM.ROM", true, 0},
        {"DRQBOOT0.BIN", false, 0},      {"MASTER.DAT.bak", false, 0},
        {"version_20240101", false, 0},  {"", false, 0},
    };
    for (const Case &c : cases) {
        // KORVAARM.ROM belongs at offset 0, so the preset 99 shows that the function stored the
        // zero itself. For unknown names only the return value is checked.
        quint64 offset = 99;
        EXPECT_EQ(packageFileOffset(QString::fromLatin1(c.name), offset), c.known) << c.name;
        if (c.known) {
            EXPECT_EQ(offset, c.offset) << c.name;
        }
    }
}

TEST(FirmwarePackage, SelectsOnlyPackageFilesOfTheFolder)
{
    FakeUpdateDiskTree tree;
    const QString folder = QString::fromStdString(tree.folder("Firmware"));
    // The ROM is there only under a name with a leading dot and, below, as a folder, so offset 0
    // must not turn up in the result.
    for (const char *name : {"appsdisk.dat", "Master.Dat", "notes.txt", "DRQBOOT0.BIN", ".KORVAARM.ROM"})
        writeFileBytes(QDir(folder).filePath(QString::fromLatin1(name)).toStdString(), {1});
    QDir(folder).mkdir(QStringLiteral("KORVAARM.ROM"));   // a folder, not a file

    QStringList names;
    for (const UpdateFileEntry &entry : selectPackageFiles(folder)) {
        EXPECT_TRUE(QDir::isAbsolutePath(entry.path));
        names << QFileInfo(entry.path).fileName() + QLatin1Char('@') + QString::number(entry.diskOffset);
    }
    // Sorting makes the listing order irrelevant. It goes by character code, upper case first,
    // which puts Master.Dat before appsdisk.dat.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Master.Dat@1048576"),
                                  QStringLiteral("appsdisk.dat@5242880")}));
    EXPECT_TRUE(selectPackageFiles(folder + QStringLiteral("/missing")).isEmpty());
    EXPECT_TRUE(selectPackageFiles(QString()).isEmpty());
}

TEST(FirmwarePackage, EachFileHasTheRoomUpToTheNextPlace)
{
    // The room is the distance to the next occupied place: for MASTER.DAT 5242880 - 1048576 =
    // 4194304 bytes, which is 0x400000.
    const struct {
        const char *name;
        quint64 room;
    } cases[] = {
        {"KORVAARM.ROM", 87040},                               // the command block follows
        {"MASTER.DAT", 0x400000},                              // APPSDISK.DAT's place follows
        {"APPSDISK.DAT", std::numeric_limits<quint64>::max()}, // the end of the disk decides
    };
    for (const auto &c : cases) {
        quint64 offset = 0;
        ASSERT_TRUE(packageFileOffset(QString::fromLatin1(c.name), offset)) << c.name;
        EXPECT_EQ(packageFileRoom(offset), c.room) << c.name;
    }
}

// A link or a pipe under a package file's name is selected, so that the
// writer refuses the package instead of writing the rest of it.
TEST(FirmwarePackage, KeepsALinkOrAPipeInPlaceOfAPackageFile)
{
    FakeUpdateDiskTree tree;
    const QString folder = QString::fromStdString(tree.folder("Firmware"));
    const std::string target = tree.folder("elsewhere") + "/master";
    writeFileBytes(target, {1});
    const std::string base = folder.toStdString();
    ASSERT_EQ(::symlink(target.c_str(), (base + "/MASTER.DAT").c_str()), 0);
    // QDir::Files alone leaves out broken links and pipes, so a listing without QDir::System would
    // lose this entry and the next one.
    ASSERT_EQ(::symlink("/nonexistent", (base + "/APPSDISK.DAT").c_str()), 0);
    ASSERT_EQ(::mkfifo((base + "/KORVAARM.ROM").c_str(), 0600), 0);

    QStringList names;
    for (const UpdateFileEntry &entry : selectPackageFiles(folder))
        names << QFileInfo(entry.path).fileName();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("APPSDISK.DAT"), QStringLiteral("KORVAARM.ROM"),
                                  QStringLiteral("MASTER.DAT")}));
}

TEST(FirmwarePackage, RefusesAFolderHoldingAFileTwiceInDifferentCase)
{
    // The pairs can exist side by side only on a case-sensitive file system. In the last row
    // master.dat.bak is no package name and so is no second MASTER.DAT.
    const struct {
        std::vector<const char *> names;
        bool refused;
    } cases[] = {
        {{"MASTER.DAT", "master.dat"}, true},
        {{"APPSDISK.DAT", "MASTER.DAT", "AppsDisk.dat"}, true},
        {{"KORVAARM.ROM", "korvaarm.rom", "notes.txt"}, true},
        {{"APPSDISK.DAT", "MASTER.DAT", "KORVAARM.ROM", "master.dat.bak"}, false},
    };
    for (const auto &c : cases) {
        FakeUpdateDiskTree tree;
        const QString folder = QString::fromStdString(tree.folder("Firmware"));
        for (const char *name : c.names)
            writeFileBytes(QDir(folder).filePath(QString::fromLatin1(name)).toStdString(), {1});
        EXPECT_EQ(selectPackageFiles(folder).isEmpty(), c.refused)
            << c.names.size() << " files, the last " << c.names.back();
    }
}

} // namespace
