// What the exam-mode journeys share: a desktop whose main window the exam
// editor reaches the connected calculators through, a wait until a
// calculator has handled all it was sent, and the exam state a
// calculator stored.
#pragma once

#include "source/desktop/classroom/exam_config_editor.h"
#include "source/desktop/shell/main_window.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QLineEdit>
#include <QPushButton>

class ExamJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
    // Waits until the calculator has handled all it was sent.
    void settle(const CCalcTreeModelItem *calculator)
    {
        const int answer = model->askForAnswer(calculator->deviceId);
        ASSERT_GT(answer, 0);
        ASSERT_TRUE(pumpUntil([&] { return model->answerCame(calculator->deviceId, answer); }));
    }
    // Starts an exam on the calculator as a teacher does: its Default Exam
    // opened in the editor, a password, Start; waits until the calculator
    // has handled it. The editor stays open (editor, when given).
    void startDefaultExam(CCalcTreeModelItem *calculator, CExamModeEditWindow **editor = nullptr)
    {
        CCalcTreeModelItem *exam =
            CCalcTreeModel::findChildByName(calculator->group(GroupExamModes), QStringLiteral("Default Exam"));
        ASSERT_NE(exam, nullptr);
        model->openItem(calculator, exam);
        auto *examEditor = qobject_cast<CExamModeEditWindow *>(exam->window.data());
        ASSERT_NE(examEditor, nullptr);
        examEditor->passwordField()->setText(QStringLiteral("1234"));
        examEditor->startButton()->click();
        ASSERT_EQ(status(), QStringLiteral("Exam mode started with Default Exam on ") + calculator->name());
        settle(calculator);
        if (editor)
            *editor = examEditor;
    }
    // The active mark of the exam state the calculator stored.
    static bool inExam(const QString &folder)
    {
        const QByteArray state = readFile(folder + QStringLiteral("/testmode.settings"));
        return !state.isEmpty() && state.at(0) != 0;
    }
};
