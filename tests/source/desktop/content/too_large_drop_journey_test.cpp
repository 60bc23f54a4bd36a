// A file too large for a calculator dropped on one, with a simulated
// calculator program: it is refused in a box before anything is asked,
// nothing is sent, and the status names the file, its size and the largest
// a calculator takes.
#include "tests/source/desktop/content_operations_support.h"
#include "tests/source/desktop/journey_support.h"

#include "Tamsk/link/link_header.h"

namespace {

class TooLargeDropJourney : public JourneyTest {
protected:
    void TearDown() override
    {
        g_mainWindow = nullptr;
        JourneyTest::TearDown();
    }
};

TEST_F(TooLargeDropJourney, TheStatusNamesTheLimit)
{
    const int alpha = startCalculator(QStringLiteral("Alpha"), false);
    startDesktop();
    g_mainWindow = app.get();
    CCalcTreeModelItem *calculator = listed(QStringLiteral("Alpha"));
    ASSERT_TRUE(calculator);
    const QString path = app->folders().content + QStringLiteral("/Huge.vexanote");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(LINK_MAX_OBJECT_DATA) + 1));
    }
    // Refused in a box before anything is asked or sent.
    BoxAnswerer boxes;
    dropOnCalculator(calculator, {path});
    const QString why = QStringLiteral("Huge.vexanote: its size (%1 bytes) is too large: a calculator takes at most %2 "
                                       "bytes")
                            .arg(qint64(LINK_MAX_OBJECT_DATA) + 1)
                            .arg(LINK_MAX_OBJECT_DATA);
    // One byte over reads as the limit in the Content panel's units: both
    // are told to the byte; the box and the status line name the calculator.
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts.at(0), QStringLiteral("Not sent to Alpha:\n") + why);
    EXPECT_EQ(status(), QStringLiteral("Nothing was sent to Alpha: ") + why);
    const int answer = model->askForAnswer(calculator->deviceId);
    ASSERT_GT(answer, 0);
    ASSERT_TRUE(pumpUntil([&] { return model->answerCame(calculator->deviceId, answer); }));
    EXPECT_FALSE(QFile::exists(calculators[std::size_t(alpha)].folder + QStringLiteral("/Huge.vexanote")));
    EXPECT_FALSE(QFile::exists(mirror(calculator) + QStringLiteral("/Huge.vexanote")));
}

} // namespace
