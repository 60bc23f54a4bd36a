// Cloning as a teacher does it, with simulated calculator programs: Clone
// from here on a calculator with content, Clone to here on a fresh one. The
// fresh calculator's folder then holds every file the desktop keeps of the
// source, byte for byte (the settings record with its own name), and listed
// again it holds what the source holds. Clone to here asks first, and No
// sends nothing.
#include "source/desktop/backup/clone_calculator.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

namespace {

class CloneJourney : public JourneyTest {};

TEST_F(CloneJourney, TheTargetHoldsTheSourcesContent)
{
    startCalculator(QStringLiteral("Source"), true);
    const int target = startCalculator(QStringLiteral("Target"), false);
    startDesktop();
    CCalcTreeModelItem *sourceItem = listed(QStringLiteral("Source"));
    CCalcTreeModelItem *targetItem = listed(QStringLiteral("Target"));
    ASSERT_TRUE(sourceItem && targetItem);
    expand(sourceItem);
    expand(targetItem);

    trigger(sourceItem, QStringLiteral("Clone from here"));
    ASSERT_EQ(model->cloneSource(), sourceItem->folderName());
    const TFileBytes sent = folderBytes(mirror(sourceItem));
    // Clone to here as its action runs it, at a quicker pace.
    TCalcTransfer transfer = app->calcTransfer();
    transfer.paceMs = 5;
    const TRestoreSendResult result = CloneToCalculator(transfer, targetItem->deviceId);
    EXPECT_FALSE(result.cut);
    EXPECT_EQ(result.sent, int(sent.size()));

    // The settings record goes with the target's own name.
    TFileBytes expected = sent;
    expected[QStringLiteral("settings")] =
        SettingsRecordNamed(sent.value(QStringLiteral("settings")), QStringLiteral("Target"));
    const QString targetFolder = calculators[target].folder;
    pumpUntil([&] { return differingFiles(expected, folderBytes(targetFolder)).empty(); });
    EXPECT_EQ(differingFiles(expected, folderBytes(targetFolder)), "");

    for (CCalcTreeModelItem *item : {sourceItem, targetItem})
        model->refreshCalculator(item, true);
    ASSERT_TRUE(pumpUntil([&] { return sourceItem->contentLoaded && targetItem->contentLoaded; }));
    TFileBytes sourceCopy = folderBytes(mirror(sourceItem));
    const TFileBytes targetCopy = folderBytes(mirror(targetItem));
    sourceCopy[QStringLiteral("settings")] =
        SettingsRecordNamed(sourceCopy.value(QStringLiteral("settings")), QStringLiteral("Target"));
    EXPECT_EQ(names(targetCopy.keys()), names(sourceCopy.keys()));
    EXPECT_EQ(differingFiles(sourceCopy, targetCopy), "");
    EXPECT_EQ(targetItem->text(), QStringLiteral("Target")) << "the target keeps its name";
    for (const auto &[group, name] : {std::pair{GroupNotes, QStringLiteral("Welcome")},
                                      std::pair{GroupPrograms, QStringLiteral("SQUARES")},
                                      std::pair{GroupMatrices, QStringLiteral("M2")}})
        EXPECT_NE(CCalcTreeModel::findChildByName(targetItem->group(group), name), nullptr) << name.toStdString();
}

TEST_F(CloneJourney, CloneToHereAsksFirstAndNoLeavesTheTargetAsItWas)
{
    startCalculator(QStringLiteral("Source"), true);
    const int target = startCalculator(QStringLiteral("Target"), true);
    startDesktop();
    CCalcTreeModelItem *sourceItem = listed(QStringLiteral("Source"));
    CCalcTreeModelItem *targetItem = listed(QStringLiteral("Target"));
    ASSERT_TRUE(sourceItem && targetItem);
    expand(sourceItem);
    expand(targetItem);
    // The target's own program, which the source's would replace.
    const QString targetFolder = calculators[std::size_t(target)].folder;
    const QString own = QStringLiteral("EXPORT AREA(R)\nBEGIN\n  RETURN 7*R;\nEND;");
    writeFile(app->folders().content + QStringLiteral("/AREA.vexaprgm"), utf16(own));
    app->sendFilesToCalculators({QUrl::fromLocalFile(app->folders().content + QStringLiteral("/AREA.vexaprgm"))},
                                {targetItem->deviceId});
    ASSERT_TRUE(pumpUntil([&] { return !filesHolding(targetFolder, QStringLiteral("RETURN 7*R;")).isEmpty(); }));
    trigger(sourceItem, QStringLiteral("Clone from here"));
    const TFileBytes before = folderBytes(targetFolder);

    {
        BoxAnswerer user({QMessageBox::No}, QStringLiteral("clone-question"));
        trigger(targetItem, QStringLiteral("Clone to here"));
        ASSERT_EQ(user.texts.size(), 1) << "Clone to here asks before it replaces content";
        EXPECT_EQ(user.titles.constFirst(), QStringLiteral("Clone to here"));
        for (const QString &part : {QStringLiteral("clone Source onto Target"), QStringLiteral("replace")})
            EXPECT_TRUE(user.texts.constFirst().contains(part)) << user.texts.constFirst().toStdString();
    }
    EXPECT_EQ(status(), QStringLiteral("Clone to here : Target - not cloned; nothing was sent"));
    // The calculator answers a new listing after what it was sent before.
    model->refreshCalculator(targetItem, true);
    ASSERT_TRUE(pumpUntil([&] { return targetItem->contentLoaded; }));
    EXPECT_EQ(differingFiles(before, folderBytes(targetFolder)), "");
    EXPECT_EQ(folderBytes(targetFolder).keys(), before.keys());

    {
        BoxAnswerer user({QMessageBox::Yes});
        trigger(targetItem, QStringLiteral("Clone to here"));
        EXPECT_EQ(user.texts.size(), 1);
    }
    ASSERT_TRUE(pumpUntil([&] { return targetItem->contentLoaded; }));
    EXPECT_TRUE(filesHolding(targetFolder, QStringLiteral("RETURN 7*R;")).isEmpty()) << "Yes cloned the source's AREA";
    EXPECT_TRUE(status().startsWith(QStringLiteral("Clone to here : Target now holds the content of Source")))
        << status().toStdString();
}

// Clone to here says what the target now holds once it has been listed
// again, as a restore does: before, the tree and the desktop's copy still
// show its earlier content. Said once, when done.
TEST_F(CloneJourney, TheWordThatTheTargetNowHoldsTheContentComesOnceItIsListedAgain)
{
    startCalculator(QStringLiteral("Source"), true);
    startCalculator(QStringLiteral("Target"), false);
    startDesktop();
    CCalcTreeModelItem *sourceItem = listed(QStringLiteral("Source"));
    CCalcTreeModelItem *targetItem = listed(QStringLiteral("Target"));
    ASSERT_TRUE(sourceItem && targetItem);
    expand(sourceItem);
    expand(targetItem);
    ASSERT_EQ(CCalcTreeModel::findChildByName(targetItem->group(GroupPrograms), QStringLiteral("SQUARES")), nullptr);
    trigger(sourceItem, QStringLiteral("Clone from here"));

    struct TSaid {
        QString text;
        bool listed;
        bool showsProgram;
    };
    QList<TSaid> said;
    const QObject scope;
    QObject::connect(model, &CCalcTreeModel::statusText, &scope, [&](const QString &text) {
        said << TSaid{text, targetItem->contentLoaded,
                      CCalcTreeModel::findChildByName(targetItem->group(GroupPrograms), QStringLiteral("SQUARES")) !=
                          nullptr};
    });
    {
        BoxAnswerer user({QMessageBox::Yes});
        trigger(targetItem, QStringLiteral("Clone to here"));
        EXPECT_EQ(user.texts.size(), 1) << names(user.texts);
    }
    ASSERT_EQ(said.size(), 1) << "said once";
    EXPECT_TRUE(said.constFirst().text.startsWith(QStringLiteral("Clone to here : Target now holds the content of Source")))
        << said.constFirst().text.toStdString();
    EXPECT_TRUE(said.constFirst().listed) << "said before the target was listed again";
    EXPECT_TRUE(said.constFirst().showsProgram) << "said while the tree showed the target's earlier content";
    EXPECT_EQ(status(), said.constFirst().text);
}

} // namespace
