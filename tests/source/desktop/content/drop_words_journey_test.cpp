// What a drop or a clone says of each file, with simulated calculator
// programs and the calculators' folders looked at: a name holding dots
// arrives whole and is told as taken; two files whose names end alike each
// get their own reason; an archive none of whose entries went says so,
// entry by entry; a calculator that leaves while it is asked is told as
// gone, not the file as damaged; and one that does not answer the question
// for its settings is not said to be in exam mode.
#include "tests/source/desktop/browser/zip_test_support.h"
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include "source/desktop/dialogs/progress_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

namespace {

class DropWordsJourney : public JourneyTest {
protected:
    QString contentFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = app->folders().content + QLatin1Char('/') + name;
        writeFile(path, bytes);
        return path;
    }
    QStringList calculatorFiles(int i) const
    {
        return QDir(calculators[std::size_t(i)].folder).entryList(QDir::Files, QDir::Name);
    }
    // Bytes no program file holds.
    static QByteArray noise(quint32 seed)
    {
        QByteArray bytes;
        QRandomGenerator random(seed);
        for (int i = 0; i < 4096; ++i)
            bytes.append(char(random.bounded(256)));
        return bytes;
    }
    // Alpha started, listed and expanded, its hello answered: a drop on it
    // asks it first. Null when a step fails.
    CCalcTreeModelItem *askableAlpha(int &alpha)
    {
        alpha = startCalculator(QStringLiteral("Alpha"), false);
        startDesktop();
        CCalcTreeModelItem *item = listed(QStringLiteral("Alpha"));
        if (!item)
            return nullptr;
        expand(item);
        return pumpUntil([&] { return item->helloReplyKnown; }) ? item : nullptr;
    }
    QString goodProgram()
    {
        return newContentProgram(QStringLiteral("GOOD"), QStringLiteral("EXPORT GOOD()\nBEGIN\n  RETURN 1;\nEND;\n"));
    }
};

TEST_F(DropWordsJourney, ANameHoldingDotsArrivesWholeAndIsToldAsTaken)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), false);
    const int beta = startCalculator(QStringLiteral("Beta"), false);
    startDesktop();
    CCalcTreeModelItem *alphaItem = listed(QStringLiteral("Alpha"));
    CCalcTreeModelItem *betaItem = listed(QStringLiteral("Beta"));
    ASSERT_TRUE(alphaItem && betaItem);
    expand(alphaItem);
    expand(betaItem);
    const QByteArray text = utf16(QStringLiteral("dots kept"));
    const QString note = contentFile(QStringLiteral("n.o.t.e.vexanote"), text);
    {
        BoxAnswerer boxes({QMessageBox::Yes});
        dropOnCalculator(alphaItem, {note});
    }
    EXPECT_TRUE(status().startsWith(QStringLiteral("Sent to Alpha: n.o.t.e.vexanote"))) << status().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return calculatorFiles(alpha).contains(QStringLiteral("n.o.t.e.vexanote")); }))
        << names(calculatorFiles(alpha));
    EXPECT_FALSE(calculatorFiles(alpha).contains(QStringLiteral("n.vexanote"))) << names(calculatorFiles(alpha));
    EXPECT_TRUE(
        fileBytes(calculators[std::size_t(alpha)].folder + QStringLiteral("/n.o.t.e.vexanote")).startsWith(text));

    // Cloned, the note arrives under its whole name and is not told as
    // refused.
    expand(alphaItem);
    trigger(alphaItem, QStringLiteral("Clone from here"));
    BoxAnswerer boxes({QMessageBox::Yes}, QStringLiteral("dotted-clone"));
    trigger(betaItem, QStringLiteral("Clone to here"));
    EXPECT_EQ(boxes.texts.size(), 1) << names(boxes.texts);
    EXPECT_FALSE(status().contains(QStringLiteral("did not take"))) << status().toStdString();
    EXPECT_TRUE(status().contains(QStringLiteral("now holds"))) << status().toStdString();
    EXPECT_TRUE(calculatorFiles(beta).contains(QStringLiteral("n.o.t.e.vexanote"))) << names(calculatorFiles(beta));
}

TEST_F(DropWordsJourney, FilesWhoseNamesEndAlikeEachGetTheirOwnReason)
{
    startCalculator(QStringLiteral("Alpha"), false);
    startDesktop();
    CCalcTreeModelItem *alphaItem = listed(QStringLiteral("Alpha"));
    ASSERT_TRUE(alphaItem);
    expand(alphaItem);
    const QString pp = contentFile(QStringLiteral("PP.vexaprgm"), noise(1));
    const QString qpp = contentFile(QStringLiteral("QPP.vexaprgm"), noise(2));
    BoxAnswerer boxes;
    dropOnCalculator(alphaItem, {qpp, pp});
    const QString said = status();
    EXPECT_EQ(said.count(QStringLiteral("Program (QPP.vexaprgm) file damaged")), 1) << said.toStdString();
    EXPECT_EQ(said.count(QStringLiteral("Program (PP.vexaprgm) file damaged")), 1) << said.toStdString();
}

TEST_F(DropWordsJourney, AnArchiveNoneOfWhoseFilesWentNamesEachWithItsReason)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), false);
    startDesktop();
    CCalcTreeModelItem *alphaItem = listed(QStringLiteral("Alpha"));
    ASSERT_TRUE(alphaItem);
    expand(alphaItem);
    const QByteArray program = utf16(QStringLiteral("EXPORT F()\nBEGIN\n  RETURN 1;\nEND;\n"));
    const QStringList before = calculatorFiles(alpha);
    const QString archive = contentFile(
        QStringLiteral("z2nl.zip"),
        zipBytes({{QStringLiteral("NL\nZ.vexaprgm"), program}, {QStringLiteral("%1%2.vexaprgm"), program}}));
    BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Yes});
    dropOnCalculator(alphaItem, {archive});
    const QString said = status();
    EXPECT_FALSE(said.contains(QStringLiteral("Sent to"))) << said.toStdString();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Nothing was sent: z2nl.zip: "))) << said.toStdString();
    for (const QString &entry : {QStringLiteral("NL\\nZ.vexaprgm: "), QStringLiteral("%1%2.vexaprgm: ")})
        EXPECT_TRUE(said.contains(entry)) << said.toStdString();
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(calculatorFiles(alpha), before);
}

TEST_F(DropWordsJourney, ACalculatorThatLeavesWhileAskedIsToldAsGoneAndTheFileIsNotBlamed)
{
    int alpha = -1;
    CCalcTreeModelItem *alphaItem = askableAlpha(alpha);
    ASSERT_TRUE(alphaItem);
    const QString program = goodProgram();
    // Held still, the calculator answers nothing; it is ended while the drop
    // waits for its answer: once the box of the asking is there, the
    // question has been sent.
    ASSERT_TRUE(holdStill(calculators[std::size_t(alpha)]));
    QProcess &process = *calculators[std::size_t(alpha)].process;
    QTimer asked;
    QObject::connect(&asked, &QTimer::timeout, &process, [&] {
        const QWidgetList widgets = QApplication::allWidgets();
        const auto isBox = [](const QWidget *widget) { return qobject_cast<const ProgressBox *>(widget) != nullptr; };
        if (std::any_of(widgets.cbegin(), widgets.cend(), isBox)) {
            asked.stop();
            process.kill();
        }
    });
    asked.start(1);
    BoxAnswerer boxes({}, QStringLiteral("left-while-asked"));
    dropOnCalculator(alphaItem, {program});
    const QString said = status();
    EXPECT_TRUE(said.contains(QStringLiteral("Alpha was disconnected before anything was sent to it")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("GOOD.vexaprgm"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("damaged"))) << said.toStdString();
}

TEST_F(DropWordsJourney, ACalculatorThatDoesNotSendItsSettingsIsNotSaidToBeInExamMode)
{
    int alpha = -1;
    CCalcTreeModelItem *alphaItem = askableAlpha(alpha);
    ASSERT_TRUE(alphaItem);
    const QString program = goodProgram();
    // Its settings record gone from its folder, the calculator answers the
    // request for it with nothing.
    ASSERT_TRUE(QFile::remove(calculators[std::size_t(alpha)].folder + QStringLiteral("/settings")));
    BoxAnswerer boxes({}, QStringLiteral("no-settings"));
    dropOnCalculator(alphaItem, {program});
    ASSERT_EQ(boxes.texts.size(), 1) << names(boxes.texts);
    const QString said = boxes.texts.constFirst();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Alpha did not take GOOD.vexaprgm: "))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("not known"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("as a calculator in exam mode does"))) << said.toStdString();
}

} // namespace
