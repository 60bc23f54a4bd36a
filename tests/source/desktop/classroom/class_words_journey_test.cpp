// Send to the class with simulated calculator programs in child processes:
// the words that say it went name the calculators as the tree lists them,
// whatever order they connected in.
#include "source/desktop/classroom/class_sender.h"
#include "tests/source/desktop/classroom/exam_journey.h"

namespace {

class ClassWordsJourney : public ExamJourney {};

TEST_F(ClassWordsJourney, TheCalculatorsSentToAreNamedInTheTreesOrder)
{
    const QList<CCalcTreeModelItem *> items = startMainWith({QStringLiteral("Alpha"), QStringLiteral("Bravo")});
    ASSERT_TRUE(items.value(0) && items.value(1));
    // The first row renamed to come last in the tree: the rows' order is
    // then the tree's order turned round.
    auto *first = static_cast<CCalcTreeModelItem *>(model->item(0));
    auto *second = static_cast<CCalcTreeModelItem *>(model->item(1));
    ASSERT_TRUE(first && second);
    const QString kept = second->text();
    ASSERT_TRUE(model->setData(first->index(), QStringLiteral("Zulu"), Qt::EditRole));
    ASSERT_TRUE(pumpUntil([&] { return first->text() == QStringLiteral("Zulu"); })) << first->text().toStdString();
    expand(second);

    CCalcTreeModelItem *note = CCalcTreeModel::findChildByName(second->group(GroupNotes), QStringLiteral("Lesson1"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(app->classSender()->sendToClass(note, 0), 2);
    EXPECT_EQ(status(), QStringLiteral("Done: Lesson1 sent to %1, Zulu").arg(kept));
}

} // namespace
