// The calculator the user chose in the tree leaves: nothing is chosen
// after it, neither while it is away nor once it is back, so that the next
// key, toolbar or menu action never reaches a calculator the user did not
// choose.
#include "tests/source/desktop/journey_support.h"

#include <QItemSelectionModel>

namespace {

struct TChosenRow {
    const char *what;
    // The calculator's own row, else one of its groups.
    bool group;
};

const TChosenRow kChosenRows[] = {
    {"the calculator", false},
    {"its programs group", true},
};

class SelectedDepartureJourney : public JourneyTest, public ::testing::WithParamInterface<TChosenRow> {
protected:
    QModelIndex current() const { return app->treeView()->currentIndex(); }
    QModelIndexList selected() const { return app->treeView()->selectionModel()->selectedIndexes(); }
    // The name of the calculator of the view's current row; empty without one.
    QString currentCalculator() const
    {
        CCalcTreeModelItem *item = model->itemAt(app->treeView()->currentSourceIndex());
        CCalcTreeModelItem *calculator = item ? model->calculatorOf(item) : nullptr;
        return calculator ? CCalcTreeModel::shownName(calculator) : QString();
    }
};

TEST_P(SelectedDepartureJourney, NoOtherCalculatorIsChosenWhenTheChosenOneLeaves)
{
    const TChosenRow row = GetParam();
    const QList<CCalcTreeModelItem *> listedItems = startMainWith({QStringLiteral("Empty"), QStringLiteral("Heavy")});
    ASSERT_EQ(listedItems.size(), 2);
    CCalcTreeModelItem *heavy = listedItems[1];
    ASSERT_NE(heavy, nullptr);
    const QModelIndex chosen = row.group ? heavy->group(GroupPrograms)->index() : heavy->index();
    app->treeView()->setCurrentIndex(app->treeProxy()->mapFromSource(chosen));
    ASSERT_EQ(currentCalculator(), QStringLiteral("Heavy")) << row.what;
    ASSERT_FALSE(selected().isEmpty()) << row.what;

    kill(calculators[1]);
    ASSERT_TRUE(pumpUntil([&] { return model->rowCount() == 1; })) << row.what;
    EXPECT_TRUE(status().startsWith(QStringLiteral("Heavy was disconnected"))) << status().toStdString();
    EXPECT_FALSE(current().isValid()) << row.what << ": " << currentCalculator().toStdString() << " is current";
    EXPECT_TRUE(selected().isEmpty()) << row.what;

    startCalculator(QStringLiteral("Heavy"), false);
    ASSERT_NE(listed(QStringLiteral("Heavy")), nullptr);
    EXPECT_FALSE(current().isValid()) << row.what << ": " << currentCalculator().toStdString() << " is current";
    EXPECT_TRUE(selected().isEmpty()) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, SelectedDepartureJourney, ::testing::ValuesIn(kChosenRows),
                         [](const ::testing::TestParamInfo<TChosenRow> &info) {
                             return info.param.group ? std::string("Group") : std::string("Calculator");
                         });

} // namespace
