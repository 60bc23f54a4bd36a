// A calculator renamed in the content tree while editors of its content are
// open, with a simulated calculator program: each editor's title names it
// as the tree does, an editor with unsaved edits keeps its "*", and the
// calculator keeps the new name.
#include "source/desktop/editors/note_editor.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include <QTest>

namespace {

class CalculatorRenameTitlesJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
};

TEST_F(CalculatorRenameTitlesJourney, OpenEditorsTakeTheNewNameAndKeepTheirMark)
{
    CCalcTreeModelItem *calculator = startMainWith({QStringLiteral("Ann")}).value(0);
    ASSERT_NE(calculator, nullptr);
    expand(calculator);
    CCalcTreeModelItem *note = CCalcTreeModel::findChildByName(calculator->group(GroupNotes), QStringLiteral("Welcome"));
    CCalcTreeModelItem *program =
        CCalcTreeModel::findChildByName(calculator->group(GroupPrograms), QStringLiteral("HELLO"));
    ASSERT_TRUE(note && program);
    model->openItem(calculator, note);
    model->openItem(calculator, program);
    auto *noteEditor = qobject_cast<CNoteEditorWindow *>(note->window.data());
    auto *programEditor = qobject_cast<CProgramEditorWindow *>(program->window.data());
    ASSERT_TRUE(noteEditor && programEditor);
    QTest::keyClicks(noteEditor->view(), QStringLiteral("Unsaved"));
    ASSERT_EQ(noteEditor->windowTitle().toStdString(), "Ann : Welcome*");
    ASSERT_EQ(programEditor->windowTitle().toStdString(), "Ann : HELLO");

    // Renamed in place, as the tree's Rename edits the row.
    ASSERT_TRUE(model->setData(calculator->index(), QStringLiteral("Bea"), Qt::EditRole));
    EXPECT_EQ(noteEditor->windowTitle().toStdString(), "Bea : Welcome*");
    EXPECT_EQ(programEditor->windowTitle().toStdString(), "Bea : HELLO");
    EXPECT_TRUE(pumpUntil([&] { return !filesHolding(calculators[0].folder, QStringLiteral("Bea")).isEmpty(); }))
        << "the calculator keeps its new name";

    BoxAnswerer boxes({QMessageBox::No});
    EXPECT_TRUE(noteEditor->close());
    EXPECT_TRUE(programEditor->close());
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Bea : Welcome*")}) << "the question names the window";
}

} // namespace
