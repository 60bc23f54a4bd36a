// The content tree's actions as a teacher uses them, with simulated
// calculators: Send to class from the tree's menu reaches every calculator;
// Save copy and Clone to here take what an open editor shows, unsaved edits
// included; clearing the matrices saves an open matrix window before it
// closes; Reset of the default exam configuration gives its defaults back.
#include "source/desktop/backup/clone_calculator.h"
#include "source/desktop/classroom/class_sender.h"
#include "source/desktop/classroom/exam_config_editor.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/list_window.h"
#include "source/desktop/editors/note_editor.h"
#include "source/desktop/editors/program_editor.h"
#include "source/device/protocol/calc_commands.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"
#include "tests/source/desktop/simulated_calculator_window.h"
#include "tests/source/desktop/simulated_command_log.h"

#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/firmware_context/firmware_context.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Object types of the object message.
constexpr int kMatrixObject = 4;
// The exam configuration's record goes compressed.
constexpr int kAnyObject = -1;

// The entry of the tree's context menu for the item whose text starts so.
QAction *menuEntry(const CLindekApp &app, const CCalcTreeModelItem *item, const QString &text)
{
    for (QAction *action : app.treeContextActions(item))
        if (action->text().startsWith(text))
            return action;
    return nullptr;
}

// Makes the item the tree's current one and chooses the menu entry, as a
// right click and a choice do.
void choose(CLindekApp &app, CCalcTreeModelItem *item, const QString &text)
{
    app.treeView()->setCurrentIndex(app.treeProxy()->mapFromSource(item->index()));
    QAction *action = menuEntry(app, item, text);
    ASSERT_NE(action, nullptr) << "no entry " << text.toStdString() << " for " << item->text().toStdString();
    action->trigger();
}

// Appends the text at the end of an editor, as typing there does.
void typeAtEnd(QTextEdit *editor, const QString &text)
{
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(text);
}

class TreeActionsJourney : public JourneyTest {
protected:
    CCalcTreeModelItem *child(CCalcTreeModelItem *calculator, TTreeGroup group, const QString &name)
    {
        CCalcTreeModelItem *found = CCalcTreeModel::findChildByName(calculator->group(group), name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
};

TEST_F(TreeActionsJourney, SendToClassFromTheTreeReachesEveryCalculator)
{
    startCalculator(QStringLiteral("Teacher"), true);
    const int student = startCalculator(QStringLiteral("Student"), false);
    startDesktop();
    CCalcTreeModelItem *teacher = listed(QStringLiteral("Teacher"));
    ASSERT_TRUE(teacher && listed(QStringLiteral("Student")));
    expand(teacher);

    const QString welcome = QStringLiteral("try Linkdesk's backup, restore and clone");
    ASSERT_TRUE(filesHolding(calculators[student].folder, welcome).isEmpty());
    CCalcTreeModelItem *note = child(teacher, GroupNotes, QStringLiteral("Welcome"));
    CCalcTreeModelItem *lists = teacher->group(GroupList);
    ASSERT_TRUE(note && lists);
    // Offered where a sender exists, with the class it goes to; not on a
    // calculator or a group without one.
    const struct {
        const CCalcTreeModelItem *item;
        bool offered;
    } cases[] = {{note, true}, {lists, true}, {teacher, false}, {teacher->group(GroupNotes), false}};
    for (const auto &c : cases) {
        const QAction *entry = menuEntry(*app, c.item, QStringLiteral("Send to class"));
        EXPECT_EQ(entry != nullptr, c.offered) << c.item->text().toStdString();
        if (entry) {
            EXPECT_EQ(entry->text(), QStringLiteral("Send to class: (All)"));
        }
    }

    choose(*app, note, QStringLiteral("Send to class"));
    EXPECT_TRUE(pumpUntil([&] { return !filesHolding(calculators[student].folder, welcome).isEmpty(); }))
        << "the student's calculator did not get the note";
    EXPECT_TRUE(status().startsWith(QStringLiteral("Done: "))) << status().toStdString();
}

TEST_F(TreeActionsJourney, SaveCopyAndCloneTakeWhatTheOpenEditorShows)
{
    startCalculator(QStringLiteral("Source"), true);
    const int target = startCalculator(QStringLiteral("Target"), false);
    startDesktop();
    g_mainWindow = app.get();
    CCalcTreeModelItem *source = listed(QStringLiteral("Source"));
    CCalcTreeModelItem *targetItem = listed(QStringLiteral("Target"));
    ASSERT_TRUE(source && targetItem);
    expand(source);
    expand(targetItem);

    // Save copy of a program whose editor holds typed, unsaved text.
    CCalcTreeModelItem *program = child(source, GroupPrograms, QStringLiteral("SQUARES"));
    ASSERT_NE(program, nullptr);
    model->openItem(source, program);
    auto *editor = qobject_cast<CProgramEditorWindow *>(program->window.data());
    ASSERT_NE(editor, nullptr);
    typeAtEnd(editor->view(), QStringLiteral("\nEXPORT TYPED()\nBEGIN\n  RETURN 42;\nEND;\n"));
    ASSERT_TRUE(editor->isChanged());
    choose(*app, program, QStringLiteral("Copy"));
    ASSERT_NE(CCalcTreeModel::findChildByName(source->group(GroupPrograms), QStringLiteral("SQUARES Copy")), nullptr);
    EXPECT_FALSE(editor->isChanged()) << "the editor was saved first";
    const QString sourceFolder = calculators[0].folder;
    EXPECT_TRUE(pumpUntil([&] {
        const QStringList typed = filesHolding(sourceFolder, QStringLiteral("RETURN 42"));
        return typed.size() == 2;
    })) << "the program and its copy on the calculator hold the typed text: "
        << names(filesHolding(sourceFolder, QStringLiteral("RETURN 42")));

    // Clone to here after typing into a note's editor.
    CCalcTreeModelItem *note = child(source, GroupNotes, QStringLiteral("Welcome"));
    ASSERT_NE(note, nullptr);
    model->openItem(source, note);
    auto *noteEditor = qobject_cast<CNoteEditorWindow *>(note->window.data());
    ASSERT_NE(noteEditor, nullptr);
    typeAtEnd(noteEditor->view(), QStringLiteral(" Typed before the clone."));
    ASSERT_TRUE(noteEditor->isChanged());
    choose(*app, source, QStringLiteral("Clone from here"));
    TCalcTransfer transfer = app->calcTransfer();
    transfer.paceMs = 5;
    const TRestoreSendResult result = CloneToCalculator(transfer, targetItem->deviceId);
    EXPECT_GT(result.sent, 0);
    EXPECT_FALSE(noteEditor->isChanged());
    EXPECT_TRUE(pumpUntil([&] {
        return !filesHolding(calculators[target].folder, QStringLiteral("Typed before the clone.")).isEmpty();
    })) << "the clone carried the note as it was before the typing";
    g_mainWindow = nullptr;
}

// One calculator that logs what it is sent, for counting messages.
class TreeActionsLogged : public SimulatedCalculatorWindow {
protected:
    void SetUp() override
    {
        StartWith([] { logAndProcessSimulatedCommand(); });
        if (HasFatalFailure())
            return;
        ShowContentInMainWindow();
    }
    // Object messages of the type; a compressed one (a record of 128 bytes
    // or more) does not show its type in the log: any type counts (-1).
    int objectsOfType(int type) const
    {
        const QRegularExpression ofType(type < 0 ? QStringLiteral("^%1(:|$)").arg(CMD_OBJECT)
                                                 : QStringLiteral("^%1:.*:%2$").arg(CMD_OBJECT).arg(type));
        return int(readSimulatedLog(log).filter(ofType).size());
    }
};

TEST_F(TreeActionsLogged, ClearingTheMatricesSavesAnOpenMatrixWindowFirst)
{
    CCalcTreeModelItem *m1 = CCalcTreeModel::findChildByName(calc->group(GroupMatrices), QStringLiteral("M1"));
    ASSERT_NE(m1, nullptr);
    model->openItem(calc, m1);
    auto *window = qobject_cast<CCalcGridWindow *>(m1->window.data());
    ASSERT_NE(window, nullptr);
    window->model()->setData(window->model()->index(0, 0), QStringLiteral("7"));
    ASSERT_TRUE(window->isChanged());
    const int before = objectsOfType(kMatrixObject);
    {
        BoxAnswerer boxes;
        choose(*app, calc->group(GroupMatrices), QStringLiteral("Clear"));
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Are you sure you want to delete all matrices?")});
    }
    EXPECT_FALSE(m1->windowOpen);
    // The open window's matrix, then the ten cleared ones.
    EXPECT_TRUE(pumpUntil([&] { return objectsOfType(kMatrixObject) - before >= 11; }));
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(objectsOfType(kMatrixObject) - before, 11);
}

TEST_F(TreeActionsLogged, ResetGivesTheDefaultExamConfigurationItsDefaultsBack)
{
    CCalcTreeModelItem *exam = nullptr;
    CCalcTreeModelItem *group = calc->group(GroupExamModes);
    for (int row = 0; row < group->rowCount(); ++row)
        if (group->child(row)->isDefaultExamMode())
            exam = group->child(row);
    ASSERT_NE(exam, nullptr);
    ExamConfig *config = calc->context->findExamMode(exam->firmwareName().toStdU16String());
    ASSERT_NE(config, nullptr);
    config->SetDisabled(8, true);
    config->SetTimeout(90);
    config->SetOptions(ExamOptionEraseMemory);
    config->SetPassword(u"secret");
    model->openItem(calc, exam);
    ASSERT_TRUE(exam->windowOpen);
    const int before = objectsOfType(kAnyObject);

    choose(*app, exam, QStringLiteral("Reset"));
    config = calc->context->findExamMode(exam->firmwareName().toStdU16String());
    ASSERT_NE(config, nullptr);
    EXPECT_FALSE(config->IsDisabled(8));
    EXPECT_TRUE(std::all_of(config->features, config->features + ExamFeatureBytes, [](auto b) { return b == 0; }));
    EXPECT_EQ(config->timeout, 15);
    EXPECT_EQ(config->options, 0);
    EXPECT_EQ(config->password[0], u'\0');
    EXPECT_FALSE(exam->windowOpen) << "its editor closed";
    EXPECT_TRUE(pumpUntil([&] { return objectsOfType(kAnyObject) == before + 1; }))
        << "the configuration went to its calculator once";
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(objectsOfType(kAnyObject), before + 1);
}

} // namespace
