// A restore or a clone onto a calculator whose List window holds an edit
// not saved, with simulated calculator programs in child processes and both
// sides' bytes compared: the edit is asked for once, before anything is
// sent; Cancel sends nothing and keeps the edit; No lets the transfer go,
// after which the calculator, Linkdesk's copy of it and the tree hold the
// same files and the word at the end names no file as not taken. A clone
// carries the source's edit, saved and named, and never saves nor sends a
// third calculator's edit.
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/list_window.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QMdiArea>

namespace {

const QString kOpenWindowShots = QStringLiteral("/tmp/shots/open-windows");

class OpenWindowsTransfer : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        QDir().mkpath(kOpenWindowShots);
    }
    // The calculator's List window, open with L1's first value changed
    // and not saved.
    CCalcGridWindow *editedLists(CCalcTreeModelItem *calculator, const QString &value)
    {
        expand(calculator);
        CCalcTreeModelItem *lists = calculator->group(GroupList);
        model->openItem(calculator, lists);
        auto *window = qobject_cast<CCalcGridWindow *>(lists->window.data());
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        EXPECT_TRUE(window->model()->setData(window->model()->index(0, 0), value, Qt::EditRole));
        EXPECT_TRUE(window->isChanged());
        return window;
    }
    void shoot(const QString &name)
    {
        pumpUntil([] { return false; }, 200);
        EXPECT_TRUE(app->grab().save(kOpenWindowShots + QLatin1Char('/') + name));
    }
    // The calculator's files but for the record holding its own name.
    static TFileBytes withoutSettings(TFileBytes files)
    {
        files.remove(QStringLiteral("settings"));
        return files;
    }
};

TEST_F(OpenWindowsTransfer, ARestoreAsksForTheOpenEditFirstAndListsWhatTheCalculatorHolds)
{
    const int source = startCalculator(QStringLiteral("CalcA"), true);
    const int target = startCalculator(QStringLiteral("Empty"), false);
    startDesktop();
    CCalcTreeModelItem *sourceItem = listed(QStringLiteral("CalcA"));
    CCalcTreeModelItem *targetItem = listed(QStringLiteral("Empty"));
    ASSERT_TRUE(sourceItem && targetItem);
    const QString archive = app->folders().backups + QStringLiteral("/bkA.zip");
    {
        FileDialogAnswerer dialog(archive);
        trigger(sourceItem, QStringLiteral("Backup"));
        ASSERT_TRUE(status().startsWith(QStringLiteral("Backup saved : "))) << status().toStdString();
    }
    const TFileBytes sourceFiles = folderBytes(calculators[std::size_t(source)].folder);
    const QString targetFolder = calculators[std::size_t(target)].folder;
    CCalcGridWindow *window = editedLists(targetItem, QStringLiteral("8"));
    ASSERT_NE(window, nullptr);
    const TFileBytes targetBefore = folderBytes(targetFolder);

    // Cancel at the question about the edit: nothing is sent, the edit
    // stays.
    {
        FileDialogAnswerer dialog(archive);
        BoxAnswerer user({QMessageBox::Yes, QMessageBox::Cancel}, QStringLiteral("restore-cancel"));
        trigger(targetItem, QStringLiteral("Restore"));
        ASSERT_EQ(user.texts.size(), 2) << names(user.texts);
        EXPECT_EQ(user.texts.at(1), QStringLiteral("Do you want to save your changes?"));
    }
    EXPECT_EQ(status(), QStringLiteral("Restore : %1 - not restored; nothing was sent").arg(archive));
    shoot(QStringLiteral("restore-cancelled.png"));
    EXPECT_TRUE(targetItem->group(GroupList)->windowOpen);
    EXPECT_TRUE(window->isChanged());
    EXPECT_EQ(window->model()->data(window->model()->index(0, 0)).toString(), QStringLiteral("8"));
    EXPECT_EQ(differingFiles(targetBefore, folderBytes(targetFolder)), "");
    EXPECT_EQ(names(folderBytes(targetFolder).keys()), names(targetBefore.keys()));

    // No: the edit goes, the window closes, and the restore is whole.
    QStringList statusSeen;
    const QObject scope;
    QObject::connect(model, &CCalcTreeModel::statusText, &scope, [&](const QString &text) { statusSeen << text; });
    {
        FileDialogAnswerer dialog(archive);
        BoxAnswerer user({QMessageBox::Yes, QMessageBox::No}, QStringLiteral("restore-no"));
        trigger(targetItem, QStringLiteral("Restore"));
        ASSERT_EQ(user.texts.size(), 2) << "no word of files not taken: " << names(user.texts);
        EXPECT_EQ(user.texts.at(1), QStringLiteral("Do you want to save your changes?"));
    }
    EXPECT_EQ(statusSeen, QStringList{QStringLiteral("Backup restored : %1 to Empty").arg(archive)})
        << "said once, when done";
    EXPECT_EQ(status(), QStringLiteral("Backup restored : %1 to Empty").arg(archive));
    shoot(QStringLiteral("restore-done.png"));
    EXPECT_FALSE(targetItem->group(GroupList)->windowOpen);
    const TFileBytes targetFiles = folderBytes(targetFolder);
    EXPECT_EQ(differingFiles(withoutSettings(sourceFiles), targetFiles), "");
    // Linkdesk's copy holds the calculator's files, byte for byte, and the
    // tree lists them.
    ASSERT_TRUE(targetItem->contentLoaded);
    const TFileBytes copy = folderBytes(mirror(targetItem));
    EXPECT_EQ(names(copy.keys()), names(targetFiles.keys()));
    EXPECT_EQ(differingFiles(targetFiles, copy), "");
    EXPECT_GT(targetItem->group(GroupPrograms)->rowCount(), 0);
    EXPECT_GT(targetItem->group(GroupNotes)->rowCount(), 0);
}

TEST_F(OpenWindowsTransfer, ACloneAsksOnlyForTheTargetsEditsAndSendsNoOtherCalculatorsEdit)
{
    const int source = startCalculator(QStringLiteral("Source"), true);
    const int target = startCalculator(QStringLiteral("Target"), true);
    const int third = startCalculator(QStringLiteral("Third"), true);
    startDesktop();
    CCalcTreeModelItem *sourceItem = listed(QStringLiteral("Source"));
    CCalcTreeModelItem *targetItem = listed(QStringLiteral("Target"));
    CCalcTreeModelItem *thirdItem = listed(QStringLiteral("Third"));
    ASSERT_TRUE(sourceItem && targetItem && thirdItem);
    const QString list = QStringLiteral("/L1.vexalist");
    const QByteArray sourceList = fileBytes(calculators[std::size_t(source)].folder + list);
    const QByteArray thirdList = fileBytes(calculators[std::size_t(third)].folder + list);
    ASSERT_FALSE(sourceList.isEmpty());
    CCalcGridWindow *sourceWindow = editedLists(sourceItem, QStringLiteral("71"));
    CCalcGridWindow *thirdWindow = editedLists(thirdItem, QStringLiteral("73"));
    CCalcGridWindow *targetWindow = editedLists(targetItem, QStringLiteral("72"));
    ASSERT_TRUE(sourceWindow && thirdWindow && targetWindow);
    trigger(sourceItem, QStringLiteral("Clone from here"));

    const struct {
        QMessageBox::StandardButton answer;
        bool cloned;
    } answers[] = {{QMessageBox::Cancel, false}, {QMessageBox::No, true}};
    for (const auto &a : answers) {
        SCOPED_TRACE(a.cloned ? "No" : "Cancel");
        BoxAnswerer user({QMessageBox::Yes, a.answer}, QStringLiteral("clone"));
        trigger(targetItem, QStringLiteral("Clone to here"));
        ASSERT_EQ(user.texts.size(), 2) << "the target's edit alone is asked for: " << names(user.texts);
        EXPECT_EQ(user.texts.at(1), QStringLiteral("Do you want to save your changes?"));
        EXPECT_EQ(user.titles.at(1), targetWindow->windowTitle());
        if (a.cloned) {
            ASSERT_TRUE(pumpUntil([&] { return targetItem->contentLoaded; }));
            EXPECT_TRUE(status().startsWith(QStringLiteral("Clone to here : Target now holds the content of Source")))
                << status().toStdString();
            EXPECT_TRUE(status().endsWith(QStringLiteral("; saved on Source first: List"))) << status().toStdString();
        } else {
            EXPECT_EQ(status(), QStringLiteral("Clone to here : Target - not cloned; its open windows keep their "
                                               "changes and nothing was sent"));
            EXPECT_TRUE(targetWindow->isChanged());
            EXPECT_TRUE(sourceWindow->isChanged()) << "nothing is saved when nothing goes";
        }
        shoot(a.cloned ? QStringLiteral("clone-done.png") : QStringLiteral("clone-cancelled.png"));
    }
    // The source's edit was saved and went to the target; the third
    // calculator's edit stays in its window, unsaved and unsent.
    EXPECT_FALSE(sourceWindow->isChanged());
    const QByteArray savedList = fileBytes(calculators[std::size_t(source)].folder + list);
    EXPECT_NE(savedList, sourceList);
    EXPECT_TRUE(pumpUntil([&] { return fileBytes(calculators[std::size_t(target)].folder + list) == savedList; }));
    EXPECT_EQ(fileBytes(calculators[std::size_t(third)].folder + list), thirdList);
    EXPECT_TRUE(thirdWindow->isChanged());
}

} // namespace
