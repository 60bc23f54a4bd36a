// The exam editor's Start and Stop, with a simulated calculator program:
// each writes and sends the configuration as the window shows it, so the
// window holds nothing unsaved after either (no "*" in its title) and
// closes without asking; the calculator went into and out of exam mode.
#include "tests/source/desktop/classroom/exam_journey.h"

namespace {

class ExamEditorSavedJourney : public ExamJourney {};

TEST_F(ExamEditorSavedJourney, StartAndStopLeaveNothingToSave)
{
    CCalcTreeModelItem *calculator = startMainWith({QStringLiteral("Ann")}).value(0);
    ASSERT_NE(calculator, nullptr);
    expand(calculator);
    CExamModeEditWindow *editor = nullptr;
    startDefaultExam(calculator, &editor);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(inExam(calculators[0].folder));
    EXPECT_FALSE(editor->isChanged());
    EXPECT_FALSE(editor->windowTitle().endsWith(QLatin1Char('*'))) << editor->windowTitle().toStdString();

    editor->passwordField()->setText(QStringLiteral("1234"));
    editor->stopButton()->click();
    settle(calculator);
    EXPECT_FALSE(inExam(calculators[0].folder));
    EXPECT_FALSE(editor->windowTitle().endsWith(QLatin1Char('*'))) << editor->windowTitle().toStdString();

    BoxAnswerer boxes;
    EXPECT_TRUE(editor->close());
    EXPECT_EQ(boxes.texts, QStringList()) << "closing asks nothing";
}

} // namespace
