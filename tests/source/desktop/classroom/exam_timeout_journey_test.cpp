// Exam mode started from a configuration's editor, with a simulated
// calculator program in a child process: the calculator's own default
// configuration has a time-out of 0 minutes, and an exam started with it
// would end on the calculator as it begins, so Start refuses it and says
// why; with a time-out chosen, the calculator is in exam mode and the desktop
// says so.
#include "source/desktop/classroom/exam_config_editor.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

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

TEST_F(ExamTimeoutJourney, AConfigurationWhoseExamWouldEndAtOnceIsRefusedAndAChosenTimeOutStartsTheExam)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), false);
    startDesktop();
    g_mainWindow = app.get();
    CCalcTreeModelItem *alphaItem = listed(QStringLiteral("Alpha"));
    ASSERT_NE(alphaItem, nullptr);
    expand(alphaItem);
    const QString onCalculator = calculators[std::size_t(alpha)].folder;

    // The calculator's default configuration, opened in its editor.
    CCalcTreeModelItem *exams = alphaItem->group(GroupExamModes);
    ASSERT_TRUE(exams && exams->rowCount() > 0);
    auto *defaultExam = static_cast<CCalcTreeModelItem *>(exams->child(0));
    ASSERT_EQ(defaultExam->text(), QStringLiteral("Default Exam"));
    model->openItem(alphaItem, defaultExam);
    auto *editor = qobject_cast<CExamModeEditWindow *>(defaultExam->window.data());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->timeoutList()->currentData().toInt(), 0) << "the calculator's default has no time-out";
    editor->passwordField()->setText(QStringLiteral("1234"));

    {
        BoxAnswerer boxes({}, QStringLiteral("exam-no-timeout"));
        editor->startButton()->click();
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.first().contains(QStringLiteral("time-out is 0 minutes"))) << boxes.texts.first().toStdString();
    }
    EXPECT_FALSE(status().contains(QStringLiteral("Exam mode started"))) << status().toStdString();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Exam mode not started with Default Exam"))) << status().toStdString();
    settle(alphaItem);
    EXPECT_FALSE(inExam(onCalculator));

    // Fifteen minutes chosen: the calculator is in exam mode and it is said.
    editor->timeoutList()->setCurrentIndex(editor->timeoutList()->findData(15));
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
