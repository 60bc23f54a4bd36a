// Linkdesk started again while a calculator is in the exam it started, with
// a simulated calculator program in a child process: the calculator lists
// nothing, and a save aimed at it is refused for that, sends nothing and
// leaves Linkdesk's copy as it was; the calculator's name carries no mark
// of the listing under way in the window's title nor in the Stop's words.
#include "source/desktop/classroom/exam_config_editor.h"
#include "source/desktop/classroom/exam_mode_start.h"
#include "source/desktop/editors/list_window.h"
#include "tests/source/desktop/classroom/exam_journey.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using ExamRestartJourney = ExamJourney;

TEST_F(ExamRestartJourney, ACalculatorThatListedNothingSinceTheRestartIsSentNothingAndNamedWithoutTheMark)
{
    CCalcTreeModelItem *alpha = startMainWith({QStringLiteral("Alpha")}).value(0);
    ASSERT_NE(alpha, nullptr);
    expand(alpha);
    const QString onAlpha = calculators[0].folder;
    CExamModeEditWindow *examEditor = nullptr;
    ASSERT_NO_FATAL_FAILURE(startDefaultExam(alpha, &examEditor));
    ASSERT_TRUE(inExam(onAlpha));
    {
        BoxAnswerer user({QMessageBox::No});
        examEditor->close();
    }

    alpha = restartDesktop(QStringLiteral("Alpha"));
    ASSERT_NE(alpha, nullptr);
    // Opened, as a user opens it: the listing is asked for and never comes.
    app->treeView()->expand(app->treeProxy()->mapFromSource(alpha->index()));
    settle(alpha);
    ASSERT_TRUE(inExam(onAlpha)) << "the calculator is still in its exam";
    ASSERT_FALSE(alpha->contentLoaded);
    const TFileBytes alphaBefore = folderBytes(onAlpha);
    const TFileBytes copyBefore = folderBytes(mirror(alpha));

    CCalcTreeModelItem *lists = alpha->group(GroupList);
    model->openItem(alpha, lists);
    auto *window = qobject_cast<CCalcGridWindow *>(lists->window.data());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Alpha : List"));
    QAbstractItemModel *grid = window->model();
    ASSERT_TRUE(grid->setData(grid->index(0, 0), QStringLiteral("99"), Qt::EditRole));
    EXPECT_FALSE(window->save());
    EXPECT_TRUE(status().startsWith(QStringLiteral("List was not saved: Alpha has not listed its content yet")))
        << status().toStdString();
    settle(alpha);
    EXPECT_EQ(differingFiles(alphaBefore, folderBytes(onAlpha)), "") << "the calculator holds what it held";
    const TFileBytes copyAfter = folderBytes(mirror(alpha));
    EXPECT_EQ(names(copyAfter.keys()), names(copyBefore.keys()));
    EXPECT_EQ(differingFiles(copyBefore, copyAfter), "") << "Linkdesk's copy holds what it held";
    {
        BoxAnswerer user({QMessageBox::No});
        window->close();
    }

    // Stopped from the Content's configuration, which reaches every
    // connected calculator.
    CCalcTreeModel *local = app->localModel();
    CCalcTreeModelItem *config = CCalcTreeModel::findChildByName(local->rootItem()->group(GroupExamModes),
                                                                 QStringLiteral("Default Exam"));
    ASSERT_NE(config, nullptr);
    StopExamMode(*local, config, app->calcTransfer());
    EXPECT_EQ(status(), QStringLiteral("Exam mode stopped with Default Exam on Alpha"));
}

} // namespace
