// How actions end on the status line, with a simulated calculator in a
// child process: Rename and New keep the last word while they ask, and say
// what they made; the toolbar's New program and Close all say how they
// ended; Save all during an exam gives the reason each window gave, and the
// close question stands over the window it names.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/classroom/exam_config_editor.h"
#include "source/desktop/editors/program_editor.h"
#include "source/desktop/shell/window_menu.h"
#include "tests/source/desktop/classroom/exam_journey.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

class StatusWordsJourney : public ExamJourney {
protected:
    // The main window's own action of that text (not a panel's).
    QAction *windowAction(const QString &text) const
    {
        for (QAction *action : app->findChildren<QAction *>())
            if (action->parent() == app.get() && action->text() == text)
                return action;
        return nullptr;
    }
    // The tree's open name editor.
    QLineEdit *nameEditor() const
    {
        for (QLineEdit *edit : app->treeView()->findChildren<QLineEdit *>())
            if (edit->isVisible())
                return edit;
        return nullptr;
    }
    CProgramEditorWindow *changedProgram(CCalcTreeModelItem *calculator, const QString &name)
    {
        CCalcTreeModelItem *item = CCalcTreeModel::findChildByName(calculator->group(GroupPrograms), name);
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        model->openItem(calculator, item);
        auto *editor = qobject_cast<CProgramEditorWindow *>(item->window.data());
        EXPECT_NE(editor, nullptr);
        if (editor)
            editor->view()->setPlainText(QStringLiteral("EXPORT %1()\nBEGIN\n  RETURN 5;\nEND;\n").arg(name));
        return editor;
    }
};

TEST_F(StatusWordsJourney, RenameAndNewKeepTheLastWordWhileTheyAskAndEveryActionSaysHowItEnded)
{
    CCalcTreeModelItem *alpha = startMainWith({QStringLiteral("Alpha")}).value(0);
    ASSERT_NE(alpha, nullptr);
    expand(alpha);
    saveListEdit(alpha, QStringLiteral("5"));
    const QString saved = QStringLiteral("List saved and sent to Alpha");
    ASSERT_EQ(status(), saved);

    // Rename begun and given up: nothing was decided, nothing said.
    trigger(CCalcTreeModel::findChildByName(alpha->group(GroupPrograms), QStringLiteral("AREA")),
            QStringLiteral("Rename"));
    QLineEdit *editor = nameEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(status(), saved);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(pumpUntil([&] { return nameEditor() == nullptr; }));
    EXPECT_EQ(status(), saved);

    // Programs > New: the last word stays while the name is typed, then
    // the new program is said made.
    CCalcTreeModelItem *programs = alpha->group(GroupPrograms);
    app->treeView()->setCurrentIndex(app->treeProxy()->mapFromSource(programs->index()));
    QAction *newChild = nullptr;
    for (QAction *action : app->treeContextActions(programs))
        if (action->text() == QStringLiteral("New"))
            newChild = action;
    ASSERT_NE(newChild, nullptr);
    newChild->trigger();
    editor = nameEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(status(), saved);
    editor->setText(QStringLiteral("FRESH"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The view hands the name on once back in its event loop.
    EXPECT_TRUE(pumpUntil([&] { return status() == QStringLiteral("FRESH made and sent to Alpha"); }))
        << status().toStdString();
    settle(alpha);
    EXPECT_TRUE(QFile::exists(calculators[0].folder + QStringLiteral("/FRESH.vexaprgm")));

    // The toolbar's New > Program, named in its box.
    app->fileBrowser()->setNameAsker([](const QString &, QString *typed) {
        *typed = QStringLiteral("EDGE");
        return true;
    });
    QAction *newProgram = windowAction(QStringLiteral("Program"));
    ASSERT_NE(newProgram, nullptr);
    newProgram->trigger();
    EXPECT_TRUE(status().startsWith(QStringLiteral("EDGE.vexaprgm made in "))) << status().toStdString();

    // Close all with several windows open.
    const qsizetype open = app->mdiArea()->subWindowList().size();
    ASSERT_GE(open, 2);
    {
        BoxAnswerer user({QMessageBox::No, QMessageBox::No, QMessageBox::No});
        app->windowMenu()->closeAllAction()->trigger();
    }
    EXPECT_EQ(status(), QStringLiteral("Close all: %1 windows closed").arg(open));
    EXPECT_TRUE(app->mdiArea()->subWindowList().isEmpty());
}

TEST_F(StatusWordsJourney, SaveAllDuringAnExamSaysWhyAndTheCloseQuestionNamesTheWindowItStandsOver)
{
    CCalcTreeModelItem *alpha = startMainWith({QStringLiteral("Alpha")}).value(0);
    ASSERT_NE(alpha, nullptr);
    expand(alpha);
    CExamModeEditWindow *examEditor = nullptr;
    ASSERT_NO_FATAL_FAILURE(startDefaultExam(alpha, &examEditor));
    {
        BoxAnswerer user({QMessageBox::No});
        examEditor->close();
    }

    CProgramEditorWindow *area = changedProgram(alpha, QStringLiteral("AREA"));
    ASSERT_NE(area, nullptr);
    app->mdiArea()->setActiveSubWindow(area);
    auto *toolBar = app->findChild<QToolBar *>(QStringLiteral("toolBar"));
    ASSERT_NE(toolBar, nullptr);
    QAction *saveAll = toolBar->actions().value(1);
    ASSERT_NE(saveAll, nullptr);
    saveAll->trigger();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Save all: could not save AREA. AREA was not saved: Alpha is in "
                                                   "exam mode")))
        << status().toStdString();

    BoxAnswerer user({QMessageBox::No});
    // The editor away from the main window's middle, where a box would
    // otherwise stand.
    QWidget *frame = area;
    while (frame && !qobject_cast<QMdiSubWindow *>(frame))
        frame = frame->parentWidget();
    ASSERT_NE(frame, nullptr);
    frame->setGeometry(0, 0, 300, 200);
    const QRect over(area->mapToGlobal(QPoint(0, 0)), area->size());
    area->close();
    EXPECT_EQ(user.texts, QStringList{QStringLiteral("Do you want to save your changes?")});
    EXPECT_EQ(user.informativeTexts, QStringList{QStringLiteral("Alpha : AREA has changes that are not saved.")});
    ASSERT_EQ(user.centres.size(), 1);
    EXPECT_TRUE(over.contains(user.centres.constFirst()))
        << user.centres.constFirst().x() << "," << user.centres.constFirst().y();
}

} // namespace
