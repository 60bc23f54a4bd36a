// Exam configurations from files, with a simulated calculator program in a
// child process: a file renamed by hand holds a record that still names the
// configuration it was copied from. Started from the file browser, or
// dropped on the calculator and started from the tree, it starts exam mode
// under the file's name (the old program ended without a word), and the
// calculator holds it under that name.
#include "source/desktop/browser/content_browser.h"
#include "tests/source/desktop/classroom/exam_journey.h"

#include "Tamsk/system/exam/exam_config.h"

#include <QAction>

namespace {

class ExamFileNameJourney : public ExamJourney {
protected:
    // A configuration file of that name whose record names another.
    QString configurationFile(const QString &fileName, const char16_t *recordName)
    {
        ExamConfig config;
        config.Init(recordName);
        config.SetPassword(u"1234");
        config.SetTimeout(30);
        QByteArray bytes(int(ExamConfigBytes), '\0');
        config.WriteBytes(reinterpret_cast<std::uint8_t *>(bytes.data()));
        const QString path = app->folders().content + QLatin1Char('/') + fileName + QStringLiteral(".vexaexammode");
        writeFile(path, bytes);
        return path;
    }
    // The name the record of the calculator's file of that name holds.
    static QString recordName(const QString &folder, const QString &name)
    {
        const QByteArray bytes = readFile(folder + QLatin1Char('/') + name + QStringLiteral(".vexaexammode"));
        ExamConfig config;
        config.ReadBytes(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
        return bytes.isEmpty() ? QString() : QString::fromUtf16(config.name);
    }
};

TEST_F(ExamFileNameJourney, AConfigurationFileWhoseRecordNamesAnotherStartsUnderTheFilesName)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), false);
    startDesktop();
    g_mainWindow = app.get();
    CCalcTreeModelItem *alphaItem = listed(QStringLiteral("Alpha"));
    ASSERT_NE(alphaItem, nullptr);
    expand(alphaItem);
    const QString onCalculator = calculators[std::size_t(alpha)].folder;

    // From the file browser: Start and Stop on the file.
    const QString quiz = configurationFile(QStringLiteral("Quiz"), u"Default Exam");
    CFileBrowserView *browser = app->fileBrowser();
    ASSERT_TRUE(pumpUntil([&] { return browser->fileModel()->index(quiz).isValid(); }));
    browser->setCurrentIndex(browser->fileModel()->index(quiz));
    {
        BoxAnswerer boxes;
        browser->startAction()->trigger();
        EXPECT_TRUE(boxes.texts.isEmpty()) << names(boxes.texts);
    }
    EXPECT_EQ(status().toStdString(), "Exam mode started with Quiz on Alpha");
    settle(alphaItem);
    EXPECT_TRUE(inExam(onCalculator));
    browser->stopAction()->trigger();
    EXPECT_EQ(status().toStdString(), "Exam mode stopped with Quiz on Alpha");
    settle(alphaItem);
    EXPECT_FALSE(inExam(onCalculator));

    // Dropped on the calculator: it holds it under the file's name, and the
    // tree's Start starts it.
    const QString test = configurationFile(QStringLiteral("Test"), u"Quiz");
    dropOnCalculator(alphaItem, {test});
    settle(alphaItem);
    EXPECT_EQ(recordName(onCalculator, QStringLiteral("Test")), QStringLiteral("Test"));
    EXPECT_EQ(recordName(mirror(alphaItem), QStringLiteral("Test")), QStringLiteral("Test"));
    EXPECT_TRUE(recordName(onCalculator, QStringLiteral("Quiz")).isEmpty()) << "no configuration of the old name";
    auto *item = static_cast<CCalcTreeModelItem *>(
        CCalcTreeModel::findChildByName(alphaItem->group(GroupExamModes), QStringLiteral("Test")));
    ASSERT_NE(item, nullptr);
    {
        BoxAnswerer boxes;
        trigger(item, QStringLiteral("Start"));
        EXPECT_TRUE(boxes.texts.isEmpty()) << names(boxes.texts);
    }
    EXPECT_EQ(status().toStdString(), "Exam mode started with Test on Alpha");
    settle(alphaItem);
    EXPECT_TRUE(inExam(onCalculator));
    trigger(item, QStringLiteral("Stop"));
    settle(alphaItem);
    EXPECT_FALSE(inExam(onCalculator));
}

} // namespace
