// What the exam-mode journeys share: a desktop whose main window the exam
// editor reaches the connected calculators through, a wait until a
// calculator has handled all it was sent, and the exam state a
// calculator stored.
#pragma once

#include "source/desktop/shell/main_window.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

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
    // The active mark of the exam state the calculator stored.
    static bool inExam(const QString &folder)
    {
        const QByteArray state = readFile(folder + QStringLiteral("/testmode.settings"));
        return !state.isEmpty() && state.at(0) != 0;
    }
};
