// Linkdesk's copies of the calculators (Calculators/<name>) across restarts
// of Linkdesk and renames, with simulated calculator programs: a restart
// sets each copy aside whole until a content list comes to refill it (a
// calculator that leaves or a Linkdesk that quits first finds it as it
// was), no folder of another name appears, and a calculator renamed from
// the tree takes its copy along.
#include "tests/source/desktop/journey_support.h"

namespace {

class CalculatorCopyJourney : public JourneyTest {
protected:
    // The folders inside Calculators, the local calculator's aside.
    QStringList copyFolders() const
    {
        QStringList out = QDir(app->folders().calculators).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        out.removeAll(QLatin1String(LocalCalculatorId));
        return out;
    }
    QString copyFolder(const QString &name) const { return app->folders().calculators + QLatin1Char('/') + name; }
};

TEST_F(CalculatorCopyJourney, RestartsKeepEachCopyUntilAContentListRefillsIt)
{
    const QStringList calcNames{QStringLiteral("Empty"), QStringLiteral("Heavy")};
    startCalculator(calcNames[0], false);
    startCalculator(calcNames[1], true);
    startDesktop();
    g_mainWindow = app.get();
    for (const QString &name : calcNames) {
        CCalcTreeModelItem *calculator = listed(name);
        ASSERT_NE(calculator, nullptr);
        expand(calculator);
    }
    const QString root = app->folders().calculators;
    const auto copyOf = [&](const QString &name) { return folderBytes(root + QLatin1Char('/') + name); };
    QMap<QString, TFileBytes> listedCopies;
    for (const QString &name : calcNames)
        listedCopies[name] = copyOf(name);
    ASSERT_GT(listedCopies[calcNames[1]].size(), listedCopies[calcNames[0]].size());
    ASSERT_EQ(copyFolders(), calcNames);

    // Quit before anything was listed: each copy is as it was, byte for byte.
    for (int restart = 1; restart <= 2; ++restart) {
        ASSERT_NE(restartDesktop(calcNames[0]), nullptr) << "restart " << restart;
        ASSERT_NE(listed(calcNames[1]), nullptr) << "restart " << restart;
        EXPECT_EQ(copyFolders(), calcNames) << "restart " << restart << ": no folder of another name";
        g_mainWindow = nullptr;
        app.reset();
        for (const QString &name : calcNames) {
            const TFileBytes copy = copyOf(name);
            EXPECT_EQ(names(copy.keys()), names(listedCopies[name].keys()))
                << "restart " << restart << ": the copy of " << name.toStdString() << " was replaced";
            EXPECT_EQ(differingFiles(listedCopies[name], copy), "") << "restart " << restart;
        }
    }

    // A calculator that leaves unlisted leaves its copy as it was; one
    // listed again refills its copy with what it holds.
    ASSERT_NE(restartDesktop(calcNames[0]), nullptr);
    ASSERT_NE(listed(calcNames[1]), nullptr);
    kill(calculators[1]);
    ASSERT_TRUE(pumpUntil([&] { return model->rowCount() == 1; }));
    EXPECT_EQ(differingFiles(listedCopies[calcNames[1]], copyOf(calcNames[1])), "");
    EXPECT_EQ(names(copyOf(calcNames[1]).keys()), names(listedCopies[calcNames[1]].keys()));
    CCalcTreeModelItem *empty = listed(calcNames[0]);
    ASSERT_NE(empty, nullptr);
    expand(empty);
    EXPECT_EQ(names(copyOf(calcNames[0]).keys()), names(listedCopies[calcNames[0]].keys()));
    EXPECT_EQ(copyFolders(), calcNames);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Empty/.kept"))) << "nothing is left aside once listed";
}

TEST_F(CalculatorCopyJourney, ACalculatorRenamedFromTheTreeTakesItsCopyAlong)
{
    CCalcTreeModelItem *calculator = startMainWith({QStringLiteral("CalcA")}).value(0);
    ASSERT_NE(calculator, nullptr);
    expand(calculator);
    const TFileBytes listedCopy = folderBytes(copyFolder(QStringLiteral("CalcA")));
    ASSERT_FALSE(listedCopy.isEmpty());

    ASSERT_TRUE(model->setData(calculator->index(), QStringLiteral("Alpha"), Qt::EditRole));
    const QString own = calculators[0].folder;
    ASSERT_TRUE(pumpUntil([&] { return filesHolding(own, QStringLiteral("Alpha")).contains(QStringLiteral("settings")); }))
        << "the calculator did not take its new name";
    EXPECT_EQ(copyFolders(), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(calculator->folderName(), QStringLiteral("Alpha"));
    EXPECT_EQ(names(folderBytes(copyFolder(QStringLiteral("Alpha"))).keys()), names(listedCopy.keys()));
    // What Linkdesk keeps of the calculator from now on goes to that copy.
    EXPECT_EQ(mirror(calculator->group(GroupPrograms)), copyFolder(QStringLiteral("Alpha")));

    calculator = restartDesktop(QStringLiteral("Alpha"));
    ASSERT_NE(calculator, nullptr);
    EXPECT_EQ(copyFolders(), QStringList{QStringLiteral("Alpha")});
    expand(calculator);
    EXPECT_EQ(names(folderBytes(copyFolder(QStringLiteral("Alpha"))).keys()), names(listedCopy.keys()));
    EXPECT_EQ(copyFolders(), QStringList{QStringLiteral("Alpha")});
}

} // namespace
