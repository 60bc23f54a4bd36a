// Cloning one calculator's folder onto another over a recorded link.
#include "source/desktop/backup/clone_calculator.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

// Runs CloneToCalculator against a recorded link and checks exactly which messages go out, in what
// order and with which progress signals. SetUp connects Alice as the source and Bob as the target,
// then points the shared transfer at the fixture's model and protocol. A test arranges the
// source's folder on disk, marks it with setCloneSource, clones, and compares what sent() or
// linkSummary() gives.
class CloneCalculator : public ContentModelTest {
protected:
    void SetUp() override
    {
        ContentModelTest::SetUp();
        source = connect("calc-1", QStringLiteral("Alice"));
        target = connect("calc-2", QStringLiteral("Bob"));
        // Stops here on a failed connection, since source is dereferenced next; googletest then
        // skips the test body too.
        ASSERT_NE(source, nullptr);
        ASSERT_NE(target, nullptr);
        sourceFolder = calculatorFolder(folders, source->folderName());
        transfer.model = &model;
        transfer.link = &protocol;
        transfer.paceMs = 0;
    }
    // "mode n" and "type:name" of what was sent, each with its calculator.
    QStringList linkSummary()
    {
        QStringList out;
        for (const TSentMessage &m : sent()) {
            const QString id = QString::fromStdString(m.id);
            if (m.command == CMD_SET_MODE)
                out << QStringLiteral("%1 mode %2").arg(id).arg(m.data.empty() ? -1 : m.data.front());
            else
                out << QStringLiteral("%1 %2:%3").arg(id).arg(m.type).arg(QString::fromStdU16String(m.name));
        }
        return out;
    }

    CCalcTreeModelItem *source = nullptr;
    CCalcTreeModelItem *target = nullptr;
    QString sourceFolder;
    TCalcTransfer transfer;
};

TEST_F(CloneCalculator, CloneToHereBeforeCloneFromHereSendsNothing)
{
    EXPECT_TRUE(model.cloneSource().isEmpty());
    EXPECT_EQ(CloneToCalculator(transfer, target->deviceId).sent, 0);
    EXPECT_TRUE(sent().empty());
}

TEST_F(CloneCalculator, ThirtyFilesAndTwoFoldersGoInNameOrderBetweenTheModes)
{
    // Only these entries in the source's folder.
    for (const QString &file : QDir(sourceFolder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(sourceFolder + QLatin1Char('/') + file);
    QStringList names;
    // Files are created from P29 down to P00 while prepend builds the list upwards, so sending in
    // creation order would fail. The two-digit padding makes name order match number order: P02
    // comes before P10.
    for (int i = 29; i >= 0; --i) {
        const QString name = QStringLiteral("P%1.vexaprgm").arg(i, 2, 10, QLatin1Char('0'));
        writeFile(sourceFolder + QLatin1Char('/') + name, QByteArray("program ") + QByteArray::number(i));
        names.prepend(name);
    }
    ASSERT_TRUE(QDir(sourceFolder).mkdir(QStringLiteral("Zfolder")));
    ASSERT_TRUE(QDir(sourceFolder).mkdir(QStringLiteral("afolder")));
    writeFile(sourceFolder + QStringLiteral("/Zfolder/inner.txt"), "not sent");

    model.setCloneSource(source->index());
    EXPECT_EQ(model.cloneSource(), source->folderName());
    // linkSummary() is compared whole, so whatever was recorded before the clone is taken out
    // first.
    sent();
    QSignalSpy maximum(&model, &CCalcTreeModel::progressMaximum);
    QSignalSpy steps(&model, &CCalcTreeModel::progressStep);
    const TRestoreSendResult result = CloneToCalculator(transfer, target->deviceId);
    // Counts files alone: neither the two mode messages nor the folders and inner.txt are in it.
    EXPECT_EQ(result.sent, 30);
    EXPECT_FALSE(result.cut);

    const QString id = QString::fromStdString(target->deviceId);
    QStringList expected{id + QStringLiteral(" mode 1")};
    for (const QString &name : names)
        expected << id + QStringLiteral(" 0:") + name;
    expected << id + QStringLiteral(" mode 0");
    EXPECT_EQ(linkSummary(), expected);
    ASSERT_EQ(maximum.size(), 2);
    // 30 files plus the two mode messages make 32 steps, reported as 1 to 32; the second maximum,
    // -1, follows as the closing one.
    EXPECT_EQ(maximum.at(0).at(0).toInt(), 32);
    EXPECT_EQ(maximum.at(1).at(0).toInt(), -1);
    ASSERT_EQ(steps.size(), 32);
    for (int n = 0; n < 32; ++n)
        EXPECT_EQ(steps.at(n).at(0).toInt(), n + 1);
}

TEST_F(CloneCalculator, AnEmptySourceGivesTheTwoModesAndOneSourceServesManyTargets)
{
    // QDir leaves out hidden and system entries unless asked, and any file left would add a
    // message between the modes.
    for (const QString &file : QDir(sourceFolder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(sourceFolder + QLatin1Char('/') + file);
    model.setCloneSource(source->index());
    sent();
    CloneToCalculator(transfer, target->deviceId);
    // The source stays set after the first clone, and cloning it onto itself still sends both
    // modes.
    CloneToCalculator(transfer, source->deviceId);
    const QString bob = QString::fromStdString(target->deviceId);
    const QString alice = QString::fromStdString(source->deviceId);
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(linkSummary(), (QStringList{bob + QStringLiteral(" mode 1"), bob + QStringLiteral(" mode 0"),
                                          alice + QStringLiteral(" mode 1"), alice + QStringLiteral(" mode 0")}));
}

TEST_F(CloneCalculator, ASourceNameThatIsNoPlainFolderSendsNothing)
{
    const QString sentinel = folders.work + QStringLiteral("/sentinel.txt");
    writeFile(sentinel, "stays");
    for (const QString &name : {QStringLiteral(".."), QStringLiteral("../Content"), QStringLiteral("a/b")}) {
        // Set before setCloneSource, which takes the name unchanged; it is CloneSourceFolder that
        // turns it down by returning an empty path, so not even a mode message goes out.
        source->storedFolderName = name;
        model.setCloneSource(source->index());
        ASSERT_EQ(model.cloneSource(), name);
        EXPECT_TRUE(CloneSourceFolder(model).isEmpty());
        EXPECT_EQ(CloneToCalculator(transfer, target->deviceId).sent, 0);
        EXPECT_TRUE(sent().empty()) << name.toStdString();
    }
    EXPECT_TRUE(QFile::exists(sentinel));
}

} // namespace
