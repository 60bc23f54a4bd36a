// Exam mode started from a calculator's default configuration, with a
// simulated calculator program in a child process: that configuration has a
// time-out of 0 minutes, and an exam started with it would end on the
// calculator as it begins, so the tree's Start refuses it and says why; its
// editor offers the first time-out, with which the calculator stays in exam
// mode and the desktop says so.
#include "source/desktop/classroom/exam_config_editor.h"
#include "source/desktop/content/item_operations.h"
#include "tests/source/desktop/classroom/exam_journey.h"

#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/exam/exam_config.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

using ExamTimeoutJourney = ExamJourney;

TEST_F(ExamTimeoutJourney, AConfigurationWhoseExamWouldEndAtOnceIsRefusedAndItsEditorOffersATimeOut)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), false);
    startDesktop();
    g_mainWindow = app.get();
    CCalcTreeModelItem *alphaItem = listed(QStringLiteral("Alpha"));
    ASSERT_NE(alphaItem, nullptr);
    expand(alphaItem);
    const QString onCalculator = calculators[std::size_t(alpha)].folder;
    CCalcTreeModelItem *exams = alphaItem->group(GroupExamModes);
    ASSERT_TRUE(exams && exams->rowCount() > 0);
    auto *defaultExam = static_cast<CCalcTreeModelItem *>(exams->child(0));
    ASSERT_EQ(defaultExam->text(), QStringLiteral("Default Exam"));

    // The calculator's default configuration, given a password but no
    // time-out, started from the tree.
    {
        TCurrentCalculator current(alphaItem);
        ASSERT_TRUE(current.ok());
        ExamConfig *config = g_system->FindExamMode(u"Default Exam");
        ASSERT_NE(config, nullptr);
        ASSERT_EQ(config->timeout, 0) << "the calculator's default has no time-out";
        config->SetPassword(u"1234");
        g_system->SaveExamModes();
    }
    {
        BoxAnswerer boxes({}, QStringLiteral("exam-no-timeout"));
        trigger(defaultExam, QStringLiteral("Start"));
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.first().contains(QStringLiteral("time-out is 0 minutes"))) << boxes.texts.first().toStdString();
    }
    EXPECT_FALSE(status().contains(QStringLiteral("Exam mode started"))) << status().toStdString();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Exam mode not started with Default Exam"))) << status().toStdString();
    settle(alphaItem);
    EXPECT_FALSE(inExam(onCalculator));

    // Its editor offers fifteen minutes, and its Start begins an exam that
    // lasts: the calculator is in exam mode and it is said.
    model->openItem(alphaItem, defaultExam);
    auto *editor = qobject_cast<CExamModeEditWindow *>(defaultExam->window.data());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->timeoutList()->currentData().toInt(), 15);
    EXPECT_EQ(editor->passwordField()->text(), QStringLiteral("1234"));
    {
        BoxAnswerer boxes;
        editor->startButton()->click();
        EXPECT_TRUE(boxes.texts.isEmpty()) << names(boxes.texts);
    }
    EXPECT_EQ(status().toStdString(), "Exam mode started with Default Exam on Alpha");
    settle(alphaItem);
    EXPECT_TRUE(inExam(onCalculator));
}

// The calculator's own default configuration has neither a password nor a
// time-out. Start from the tree looks at both, password first, and says
// every reason in one box and on the status bar, so that one change lets
// the exam start; the password's reason is worded as ever. Start in the
// editor refuses what it shows alike. A refused Start stores and sends
// nothing: the calculator's file and Linkdesk's copy stay as they were.
TEST_F(ExamTimeoutJourney, StartSaysEveryReasonItRefusesAConfigurationForPasswordFirst)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), false);
    startDesktop();
    g_mainWindow = app.get();
    CCalcTreeModelItem *alphaItem = listed(QStringLiteral("Alpha"));
    ASSERT_NE(alphaItem, nullptr);
    expand(alphaItem);
    const QString onCalculator = calculators[std::size_t(alpha)].folder;
    CCalcTreeModelItem *exams = alphaItem->group(GroupExamModes);
    ASSERT_TRUE(exams && exams->rowCount() > 0);
    auto *defaultExam = static_cast<CCalcTreeModelItem *>(exams->child(0));
    ASSERT_EQ(defaultExam->text(), QStringLiteral("Default Exam"));

    const QString file = QStringLiteral("/Default Exam.vexaexammode");
    const char *const kNoPasswordBox = "The password is invalid: a password has 1 to 31 characters, and Default Exam "
                                       "has none. Give the configuration a password first.";
    const struct {
        const char *what;
        int minutes;  // chosen in the editor and saved first; 0: as the calculator made it
        bool editor;  // Start pressed in the configuration's editor, not the tree's
        const char *box;      // the box's text starts so
        const char *boxToo;   // and holds this, when given
        const char *status;
    } cases[] = {
        {"plain", 0, false, "The password is invalid: a password has 1 to 31 characters, and Default Exam has none",
         "0 minutes",
         "Exam mode not started with Default Exam: the password is invalid (a password has 1 to 31 characters, and "
         "it has none) and its time-out is 0 minutes"},
        // The editor shows the first time-out for none: only the password
        // is wanting, and what it shows is neither stored nor sent.
        {"from its editor", 0, true, kNoPasswordBox, nullptr,
         "Exam mode not started with Default Exam: the password is invalid: a password has 1 to 31 characters, and it "
         "has none"},
        {"with a time-out", 30, false, kNoPasswordBox, nullptr,
         "Exam mode not started with Default Exam: the password is invalid: a password has 1 to 31 characters, and it "
         "has none"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.minutes != 0) {
            model->openItem(alphaItem, defaultExam);
            auto *editor = qobject_cast<CExamModeEditWindow *>(defaultExam->window.data());
            ASSERT_NE(editor, nullptr);
            editor->timeoutList()->setCurrentIndex(editor->timeoutList()->findData(c.minutes));
            ASSERT_TRUE(editor->save());
            editor->close();
            settle(alphaItem);
        }
        const QByteArray calculatorHeld = readFile(onCalculator + file);
        const QByteArray linkdeskHeld = readFile(mirror(alphaItem) + file);
        ASSERT_FALSE(calculatorHeld.isEmpty());
        ASSERT_EQ(linkdeskHeld, calculatorHeld);
        BoxAnswerer boxes({}, QStringLiteral("exam-refused"));
        if (c.editor) {
            model->openItem(alphaItem, defaultExam);
            auto *editor = qobject_cast<CExamModeEditWindow *>(defaultExam->window.data());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->timeoutList()->currentText(), QStringLiteral("15 Minutes"));
            editor->startButton()->click();
        } else {
            trigger(defaultExam, QStringLiteral("Start"));
        }
        ASSERT_EQ(boxes.texts.size(), 1) << "one box: " << names(boxes.texts);
        EXPECT_TRUE(boxes.texts.first().startsWith(QLatin1String(c.box))) << boxes.texts.first().toStdString();
        if (c.boxToo)
            EXPECT_TRUE(boxes.texts.first().contains(QLatin1String(c.boxToo))) << boxes.texts.first().toStdString();
        else
            EXPECT_EQ(boxes.texts.first(), QLatin1String(c.box));
        EXPECT_EQ(status(), QLatin1String(c.status));
        settle(alphaItem);
        EXPECT_FALSE(inExam(onCalculator)) << "nothing was sent";
        EXPECT_EQ(readFile(onCalculator + file), calculatorHeld) << "the calculator's copy";
        EXPECT_EQ(readFile(mirror(alphaItem) + file), linkdeskHeld) << "Linkdesk's copy";
    }
}

// The editor shows a configuration without a time-out with the first one,
// 15 minutes, as the calculator's own screen does; its Start stores what it
// shows, and the calculator is sent the configuration too, so that it and
// Linkdesk's copy hold the same, which the editor shows when opened again.
TEST_F(ExamTimeoutJourney, TheEditorsStartLeavesTheCalculatorAndLinkdesksCopyHoldingWhatItShows)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), false);
    startDesktop();
    g_mainWindow = app.get();
    CCalcTreeModelItem *alphaItem = listed(QStringLiteral("Alpha"));
    ASSERT_NE(alphaItem, nullptr);
    expand(alphaItem);
    const QString onCalculator = calculators[std::size_t(alpha)].folder;
    const QString file = QStringLiteral("/Default Exam.vexaexammode");
    CCalcTreeModelItem *exams = alphaItem->group(GroupExamModes);
    ASSERT_TRUE(exams && exams->rowCount() > 0);
    auto *defaultExam = static_cast<CCalcTreeModelItem *>(exams->child(0));
    ASSERT_EQ(defaultExam->text(), QStringLiteral("Default Exam"));
    // The time-out and the password as a file holds them.
    const auto held = [&](const QString &folder) {
        ExamConfig config;
        const QByteArray bytes = readFile(folder + file);
        config.ReadBytes(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
        return std::pair{int(config.timeout), QString::fromUtf16(config.password)};
    };
    ASSERT_EQ(held(onCalculator).first, 0) << "the calculator's default has no time-out";

    model->openItem(alphaItem, defaultExam);
    auto *editor = qobject_cast<CExamModeEditWindow *>(defaultExam->window.data());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->timeoutList()->currentText(), QStringLiteral("15 Minutes"));
    editor->passwordField()->setText(QStringLiteral("1234"));
    {
        BoxAnswerer boxes;
        editor->startButton()->click();
        EXPECT_TRUE(boxes.texts.isEmpty()) << names(boxes.texts);
    }
    EXPECT_EQ(status().toStdString(), "Exam mode started with Default Exam on Alpha");
    settle(alphaItem);
    EXPECT_TRUE(inExam(onCalculator));
    const std::pair<int, QString> shown{15, QStringLiteral("1234")};
    EXPECT_EQ(held(mirror(alphaItem)), shown) << "Linkdesk's copy";
    EXPECT_EQ(held(onCalculator), shown) << "the calculator";

    editor->stopButton()->click();
    EXPECT_EQ(status().toStdString(), "Exam mode stopped with Default Exam on Alpha");
    settle(alphaItem);
    EXPECT_FALSE(inExam(onCalculator));
    EXPECT_EQ(held(onCalculator), shown);
    // Start and Stop leave the window marked changed: saved, it closes
    // without a question.
    ASSERT_TRUE(editor->save());
    editor->close();
    // Listed again, the calculator's configuration is what the editor shows.
    model->refreshCalculator(alphaItem, true);
    ASSERT_TRUE(pumpUntil([&] { return alphaItem->contentLoaded; }));
    defaultExam = static_cast<CCalcTreeModelItem *>(CCalcTreeModel::findChildByName(
        alphaItem->group(GroupExamModes), QStringLiteral("Default Exam")));
    ASSERT_NE(defaultExam, nullptr);
    model->openItem(alphaItem, defaultExam);
    editor = qobject_cast<CExamModeEditWindow *>(defaultExam->window.data());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->timeoutList()->currentData().toInt(), 15);
    EXPECT_EQ(editor->passwordField()->text(), QStringLiteral("1234"));
}

} // namespace
