// Exam mode started from a calculator's default configuration, with a
// simulated calculator program in a child process: that configuration has a
// time-out of 0 minutes, and an exam started with it would end on the
// calculator as it begins, so the tree's Start refuses it and says why; its
// editor offers the first time-out, with which the calculator stays in exam
// mode and the desktop says so.
#include "source/desktop/classroom/exam_config_editor.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/exam/exam_config.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ExamTimeoutJourney : public JourneyTest {
protected:
    // The editor reaches the connected calculators through the main window.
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
    // The active mark of the exam state the calculator stored.
    static bool inExam(const QString &folder)
    {
        const QByteArray state = readFile(folder + QStringLiteral("/testmode.settings"));
        return !state.isEmpty() && state.at(0) != 0;
    }
};

TEST_F(ExamTimeoutJourney, AConfigurationWhoseExamWouldEndAtOnceIsRefusedAndItsEditorOffersATimeOut)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), false);
    startDesktop();
    g_mainWindow = app.get();
    CCalcTreeModelItem *alphaItem = listed(QStringLiteral("Alpha"));
    ASSERT_NE(alphaItem, nullptr);
    expand(alphaItem);
    const QString onCalculator = calculators[std::size_t(alpha)].folder;
    CCalcTreeModelItem *exams = alphaItem->group(GroupExamModes);
    ASSERT_TRUE(exams && exams->rowCount() > 0);
    auto *defaultExam = static_cast<CCalcTreeModelItem *>(exams->child(0));
    ASSERT_EQ(defaultExam->text(), QStringLiteral("Default Exam"));

    // The calculator's default configuration, given a password but no
    // time-out, started from the tree.
    {
        TCurrentCalculator current(alphaItem);
        ASSERT_TRUE(current.ok());
        ExamConfig *config = g_system->FindExamMode(u"Default Exam");
        ASSERT_NE(config, nullptr);
        ASSERT_EQ(config->timeout, 0) << "the calculator's default has no time-out";
        config->SetPassword(u"1234");
        g_system->SaveExamModes();
    }
    {
        BoxAnswerer boxes({}, QStringLiteral("exam-no-timeout"));
        trigger(defaultExam, QStringLiteral("Start"));
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.first().contains(QStringLiteral("time-out is 0 minutes"))) << boxes.texts.first().toStdString();
    }
    EXPECT_FALSE(status().contains(QStringLiteral("Exam mode started"))) << status().toStdString();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Exam mode not started with Default Exam"))) << status().toStdString();
    settle(alphaItem);
    EXPECT_FALSE(inExam(onCalculator));

    // Its editor offers fifteen minutes, and its Start begins an exam that
    // lasts: the calculator is in exam mode and it is said.
    model->openItem(alphaItem, defaultExam);
    auto *editor = qobject_cast<CExamModeEditWindow *>(defaultExam->window.data());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->timeoutList()->currentData().toInt(), 15);
    EXPECT_EQ(editor->passwordField()->text(), QStringLiteral("1234"));
    {
        BoxAnswerer boxes;
        editor->startButton()->click();
        EXPECT_TRUE(boxes.texts.isEmpty()) << names(boxes.texts);
    }
    EXPECT_EQ(status().toStdString(), "Exam mode started with Default Exam on Alpha");
    settle(alphaItem);
    EXPECT_TRUE(inExam(onCalculator));
}

} // namespace
