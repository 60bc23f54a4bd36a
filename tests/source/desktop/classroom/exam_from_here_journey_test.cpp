// A calculator in an exam started from Linkdesk, with simulated calculator
// programs in child processes: an editor's Save, a rename, a delete, a Save
// copy and Send to the class aimed at it send it nothing, change nothing
// of Linkdesk's copy of it and say so, while the class's other calculator
// is sent what it was sent. Settings the calculator saved during its exam
// are in Linkdesk's copy after the Stop, and a save goes to it again.
#include "source/desktop/classroom/class_sender.h"
#include "source/desktop/classroom/exam_config_editor.h"
#include "source/desktop/editors/program_editor.h"
#include "tests/source/desktop/classroom/exam_journey.h"

#include "Tamsk/system/content/calc_settings.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <span>

namespace {

class ExamFromHereJourney : public ExamJourney {
protected:
    CCalcTreeModelItem *childOf(CCalcTreeModelItem *calculator, TTreeGroup group, const QString &name)
    {
        return CCalcTreeModel::findChildByName(calculator->group(group), name);
    }
    QModelIndex indexOf(const CCalcTreeModelItem *item) const { return item ? item->index() : QModelIndex(); }
    // The program's editor with the text typed in it.
    CProgramEditorWindow *editedProgram(CCalcTreeModelItem *calculator, const QString &name, const QString &text)
    {
        CCalcTreeModelItem *item = childOf(calculator, GroupPrograms, name);
        EXPECT_NE(item, nullptr) << name.toStdString();
        if (!item)
            return nullptr;
        model->openItem(calculator, item);
        auto *editor = qobject_cast<CProgramEditorWindow *>(item->window.data());
        EXPECT_NE(editor, nullptr);
        if (editor)
            editor->view()->setPlainText(text);
        return editor;
    }
};

const QString kChanged = QStringLiteral("EXPORT AREA(R)\nBEGIN\n  RETURN 3*R;\nEND;\n");

TEST_F(ExamFromHereJourney, WhatIsAimedAtACalculatorInExamIsNotSentNorKeptAndItsSettingsFollowAfterTheStop)
{
    const QList<CCalcTreeModelItem *> items = startMainWith({QStringLiteral("Alpha"), QStringLiteral("Bravo")});
    CCalcTreeModelItem *alpha = items.value(0);
    CCalcTreeModelItem *bravo = items.value(1);
    ASSERT_TRUE(alpha && bravo);
    expand(alpha);
    expand(bravo);
    const QString onAlpha = calculators[0].folder;
    const QString onBravo = calculators[1].folder;

    // The exam started from Alpha's default configuration in its editor.
    CExamModeEditWindow *examEditor = nullptr;
    ASSERT_NO_FATAL_FAILURE(startDefaultExam(alpha, &examEditor));
    ASSERT_TRUE(inExam(onAlpha));
    const TFileBytes alphaBefore = folderBytes(onAlpha);
    const TFileBytes copyBefore = folderBytes(mirror(alpha));

    struct TAimed {
        const char *what;
        std::function<void()> act;
        // What the status line begins with.
        QString said;
    };
    const TAimed aimed[] = {
        {"an editor's Save", [&] {
             CProgramEditorWindow *editor = editedProgram(alpha, QStringLiteral("AREA"), kChanged);
             ASSERT_NE(editor, nullptr);
             EXPECT_FALSE(editor->save());
             BoxAnswerer user({QMessageBox::No});
             editor->close();
         },
         QStringLiteral("AREA was not saved: Alpha is in exam mode")},
        {"the exam editor's Save", [&] { EXPECT_FALSE(examEditor->save()); },
         QStringLiteral("Default Exam was not saved: Alpha is in exam mode")},
        {"a rename", [&] {
             EXPECT_FALSE(model->setData(indexOf(childOf(alpha, GroupPrograms, QStringLiteral("AREA"))),
                                         QStringLiteral("AREA2"), Qt::EditRole));
         },
         QStringLiteral("AREA was not renamed: Alpha is in exam mode")},
        {"a delete", [&] {
             BoxAnswerer user;
             model->deleteIndex(indexOf(childOf(alpha, GroupNotes, QStringLiteral("Welcome"))));
         },
         QStringLiteral("Welcome was not deleted: Alpha is in exam mode")},
        {"a Save copy", [&] {
             EXPECT_EQ(model->saveCopy(childOf(alpha, GroupPrograms, QStringLiteral("SQUARES"))), nullptr);
         },
         QStringLiteral("No copy of SQUARES was made: Alpha is in exam mode")},
        {"Send to the class", [&] {
             EXPECT_EQ(app->classSender()->sendToClass(childOf(bravo, GroupNotes, QStringLiteral("Lesson1")), 0), 1);
         },
         QStringLiteral("Done: Lesson1 sent to Bravo. Lesson1 was not sent to Alpha, in exam mode")},
    };
    for (const TAimed &a : aimed) {
        SCOPED_TRACE(a.what);
        a.act();
        EXPECT_TRUE(status().startsWith(a.said)) << status().toStdString();
        settle(alpha);
    }
    settle(bravo);
    const TFileBytes alphaAfter = folderBytes(onAlpha);
    const TFileBytes copyAfter = folderBytes(mirror(alpha));
    EXPECT_EQ(names(alphaAfter.keys()), names(alphaBefore.keys()));
    EXPECT_EQ(differingFiles(alphaBefore, alphaAfter), "") << "the calculator holds what it held";
    EXPECT_EQ(names(copyAfter.keys()), names(copyBefore.keys()));
    EXPECT_EQ(differingFiles(copyBefore, copyAfter), "") << "Linkdesk's copy holds what it held";
    EXPECT_EQ(fileBytes(onBravo + QStringLiteral("/Lesson1.vexanote")),
              fileBytes(mirror(bravo) + QStringLiteral("/Lesson1.vexanote")));

    // During the exam the calculator saved its settings anew (here: the
    // angle the exam asked for, written into its file as it writes it).
    // Stopped, its settings are in Linkdesk's copy.
    const QString settings = QStringLiteral("/calc.settings");
    QByteArray saved = fileBytes(onAlpha + settings);
    ASSERT_GE(saved.size(), qsizetype(CalcSettingsImageSize));
    TCalcSettings taken{};
    ASSERT_TRUE(ReadCalcSettingsImage(
        std::span(reinterpret_cast<const std::uint8_t *>(saved.constData()), CalcSettingsImageSize), taken));
    taken.angle = taken.angle == 0 ? 1 : 0;
    WriteCalcSettingsImage(taken, reinterpret_cast<std::uint8_t *>(saved.data()));
    writeFile(onAlpha + settings, saved);
    ASSERT_NE(fileBytes(mirror(alpha) + settings), saved);
    examEditor->stopButton()->click();
    ASSERT_EQ(status(), QStringLiteral("Exam mode stopped with Default Exam on Alpha"));
    settle(alpha);
    ASSERT_FALSE(inExam(onAlpha));
    EXPECT_TRUE(pumpUntil([&] { return fileBytes(mirror(alpha) + settings) == saved; }))
        << fileBytes(mirror(alpha) + settings).size() << " bytes in Linkdesk's copy, " << saved.size()
        << " on the calculator";
    EXPECT_EQ(fileBytes(onAlpha + settings), saved);
    // Out of the exam, a save reaches the calculator again.
    CProgramEditorWindow *editor = editedProgram(alpha, QStringLiteral("AREA"), kChanged);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->save());
    EXPECT_EQ(status(), QStringLiteral("AREA saved and sent to Alpha"));
    settle(alpha);
    EXPECT_TRUE(fileBytes(onAlpha + QStringLiteral("/AREA.vexaprgm")).contains(utf16(QStringLiteral("RETURN 3*R;"))));
    EXPECT_EQ(fileBytes(onAlpha + QStringLiteral("/AREA.vexaprgm")),
              fileBytes(mirror(alpha) + QStringLiteral("/AREA.vexaprgm")));
    ASSERT_TRUE(examEditor->save());
    examEditor->close();
}

} // namespace
