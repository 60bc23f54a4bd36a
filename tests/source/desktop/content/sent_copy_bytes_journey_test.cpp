// Content saved or sent from the desktop, with a simulated calculator
// program: once the calculator has stored it, the desktop's copy of the
// calculator holds the very bytes of the calculator's file, for every kind
// of content, so that a backup packed from the copy is what the calculator
// holds.
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/list_window.h"
#include "tests/source/desktop/journey_support.h"

#include "Tamsk/system/firmware_context/firmware_context.h"

#include <QUrl>

namespace {

struct TSentFile {
    // The file dropped on the calculator, made from one of its own.
    const char *dropped;
    const char *from;
    // The files it makes on both sides.
    QStringList made;
};

class SentCopyBytesJourney : public JourneyTest {
protected:
    // Waits until the calculator has handled all it was sent.
    void waitUntilStored(const CCalcTreeModelItem *calculator)
    {
        const int answer = model->askForAnswer(calculator->deviceId);
        ASSERT_GT(answer, 0);
        ASSERT_TRUE(pumpUntil([&] { return model->answerCame(calculator->deviceId, answer); }));
    }
    // "" when the copy holds each named file with the calculator's bytes.
    std::string copyDiffers(const CCalcTreeModelItem *calculator, int index, const QStringList &files)
    {
        const TFileBytes onCalculator = folderBytes(calculators[index].folder);
        const TFileBytes copy = folderBytes(mirror(calculator));
        TFileBytes want;
        for (const QString &name : files) {
            EXPECT_TRUE(onCalculator.contains(name)) << name.toStdString() << " is not on the calculator";
            want[name] = onCalculator.value(name);
        }
        return differingFiles(want, copy);
    }
};

TEST_F(SentCopyBytesJourney, AListSavedFromItsEditorIsTheCalculatorsBytesInTheCopy)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), true);
    startDesktop();
    CCalcTreeModelItem *calculator = listed(QStringLiteral("Alpha"));
    ASSERT_TRUE(calculator);
    expand(calculator);

    CCalcTreeModelItem *lists = calculator->group(GroupList);
    model->openItem(calculator, lists);
    auto *window = qobject_cast<CCalcGridWindow *>(lists->window.data());
    ASSERT_NE(window, nullptr);
    // A value typed over an element of L1, and three down the empty L3.
    QAbstractItemModel *grid = window->model();
    ASSERT_TRUE(grid->setData(grid->index(1, 0), QStringLiteral("60"), Qt::EditRole));
    for (int row = 0; row < 3; ++row)
        ASSERT_TRUE(grid->setData(grid->index(row, 2), QString::number(5 + row), Qt::EditRole));
    ASSERT_TRUE(window->save());
    waitUntilStored(calculator);

    const QStringList files = folderBytes(calculators[alpha].folder).keys().filter(QStringLiteral(".vexalist"));
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(copyDiffers(calculator, alpha, files), "");
    EXPECT_EQ(names(folderBytes(mirror(calculator)).keys().filter(QStringLiteral(".vexalist"))), names(files));
    // The lists keep what was typed, here and on the calculator.
    EXPECT_EQ(QString::fromStdU16String(calculator->context->evaluateToText(u"L3")).remove(u' '),
              QStringLiteral("{5,6,7}"));
    model->refreshCalculator(calculator, true);
    ASSERT_TRUE(pumpUntil([&] { return calculator->contentLoaded; }));
    EXPECT_EQ(copyDiffers(calculator, alpha, files), "") << "listed again";
    EXPECT_EQ(QString::fromStdU16String(calculator->context->evaluateToText(u"L3")).remove(u' '),
              QStringLiteral("{5,6,7}"));
}

TEST_F(SentCopyBytesJourney, EveryKindOfFileDroppedOnACalculatorIsTheCalculatorsBytesInTheCopy)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), true);
    startDesktop();
    CCalcTreeModelItem *calculator = listed(QStringLiteral("Alpha"));
    ASSERT_TRUE(calculator);
    expand(calculator);
    const QString own = calculators[alpha].folder;
    const QString drops = store.dir.path() + QStringLiteral("/drops");
    ASSERT_TRUE(QDir().mkpath(drops));

    const TSentFile cases[] = {
        // A list file whose counts are not the ones the calculator gives
        // the list it reads: it stores the list in its own bytes.
        {"L4.vexalist", "L1.vexalist", {QStringLiteral("L4.vexalist")}},
        {"M4.vexamat", "M1.vexamat", {QStringLiteral("M4.vexamat")}},
        {"Dropped.vexanote", "Welcome.vexanote", {QStringLiteral("Dropped.vexanote")}},
        {"SQUARES.vexaprgm", "SQUARES.vexaprgm", {QStringLiteral("SQUARES.vexaprgm")}},
        {"Dropped.vexaexammode", "Default Exam.vexaexammode", {QStringLiteral("Dropped.vexaexammode")}},
        {"MyFunction.vexaapp",
         "MyFunction.vexaapp",
         {QStringLiteral("MyFunction.vexaapp"), QStringLiteral("MyFunction.vexaappnote"),
          QStringLiteral("MyFunction.vexaappprgm")}},
    };
    for (const TSentFile &c : cases) {
        SCOPED_TRACE(c.dropped);
        QByteArray bytes = folderBytes(own).value(QLatin1String(c.from));
        ASSERT_FALSE(bytes.isEmpty()) << c.from;
        if (QLatin1String(c.dropped).endsWith(QLatin1String(".vexalist")))
            bytes[0] = char(7);
        const QString path = drops + QLatin1Char('/') + QLatin1String(c.dropped);
        writeFile(path, bytes);
        if (QLatin1String(c.dropped).endsWith(QLatin1String(".vexaapp")))
            for (const char *suffix : {".vexaappnote", ".vexaappprgm"})
                writeFile(drops + QStringLiteral("/MyFunction") + QLatin1String(suffix),
                          folderBytes(own).value(QStringLiteral("MyFunction") + QLatin1String(suffix)));
        app->sendFilesToCalculators({QUrl::fromLocalFile(path)}, {calculator->deviceId});
        waitUntilStored(calculator);
        EXPECT_EQ(copyDiffers(calculator, alpha, c.made), "");
    }
}

} // namespace
