// The screen projector: its window and picture sizes, the stream of
// requests (the whole screen first, then changes, each as soon as a frame
// arrives), the pause after fast frames, the watchdog, switching between
// calculators and closing.
#include "source/desktop/screens/screen_projector.h"
#include "source/desktop/screens/screen_view.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/screen_room.h"
#include "tests/source/desktop/screen_link_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Kept outside the fixture because countPause is a free function and has no fixture to reach.
// SetUp sets it back to zero, so each test counts its own pauses.
int g_pauses = 0;
// The frames' clock, which the tests move.
qint64 g_nowMs = 0;
qint64 testNow() { return g_nowMs; }
// Takes the place of the projector's wait: it checks the length asked for and counts the call, but
// does not sleep and does not move g_nowMs. A pause therefore cannot change the frame intervals a
// test sets up.
void countPause(int ms)
{
    EXPECT_EQ(ms, CCalcScreenProjectorWindow::PauseMs);
    ++g_pauses;
}

class Projector : public testing::Test {
protected:
    // The application must exist before a widget is made. The language is fixed because tests
    // compare titles and menu texts, and the pause and clock hooks are in place before the window
    // exists. g_nowMs starts from the same value for each test.
    void SetUp() override
    {
        desktopApplication();
        setDesktopLanguageIndex(1);
        g_pauses = 0;
        CCalcScreenProjectorWindow::setPause(countPause);
        g_nowMs = 1000;
        CCalcScreenProjectorWindow::setClock(testNow);
        // The tests use the id dev-1 for Alice and dev-2 for Bob.
        link.add(QStringLiteral("Alice"));
        link.add(QStringLiteral("Bob"));
        projector = std::make_unique<CCalcScreenProjectorWindow>();
        projector->setLinkModel(&link.model);
        projector->setup(nullptr, nullptr);
        projector->show();
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and the link model it was given are still there.
        // The hooks and the language outlive the fixture, so they are put back afterwards for the
        // next test.
        projector.reset();
        CCalcScreenProjectorWindow::setPause(nullptr);
        CCalcScreenProjectorWindow::setClock(nullptr);
        setDesktopLanguageIndex(-1);
    }
    void frame(const char *id, bool decoded = true)
    {
        // Mode 12 decodes nothing: the frame costs no decoding time.
        static const std::uint8_t nothing[] = {12};
        if (decoded)
            projector->showScreen(image.data(), image.size(), QString::fromLatin1(id));
        else
            projector->showScreen(nothing, sizeof nothing, QString::fromLatin1(id));
    }

    // Declared before the other members, so it is built before the calculators and the window and
    // destroyed after them.
    PrivateSettings store;
    RecordedCalculators link;
    std::unique_ptr<CCalcScreenProjectorWindow> projector;
    // The encoded form of stripedScreen(0x001F); a test decodes it through showScreen and compares
    // the view's pixels with that same pattern.
    std::vector<std::uint8_t> image = screenImage(8, stripedScreen(0x001F));
};

TEST(ProjectorSizes, WindowsGrowByTheScreenAndPicturesKeepItsProportions)
{
    // Each factor adds 320 x 240 to the window. The picture is 15 narrower than the window and its
    // height is three quarters of its width less one: 347 gives 332, and 332 * 3 / 4 - 1 = 248.
    const struct {
        int factor;
        QSize window, view;
    } cases[] = {
        {1, {347, 290}, {332, 248}},
        {2, {667, 530}, {652, 488}},
        {3, {987, 770}, {972, 728}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CCalcScreenProjectorWindow::windowSize(c.factor), c.window);
        EXPECT_EQ(CCalcScreenProjectorWindow::viewSize(c.window), c.view);
    }
    // Too wide a window: the height decides; too tall: the width.
    EXPECT_EQ(CCalcScreenProjectorWindow::viewSize({1015, 340}), QSize(400, 300));
    // The width leaves 415 - 15 = 400, and 400 * 3 / 4 - 1 = 299; the spare height of the window
    // is not used.
    EXPECT_EQ(CCalcScreenProjectorWindow::viewSize({415, 1040}), QSize(400, 299));
}

TEST(ProjectorPause, FramesCloserThan25msArePaused)
{
    // The limit itself does not pause: 24 ms does, 25 ms does not. An interval of 0, two frames at
    // the same moment, pauses too.
    const struct {
        qint64 interval;
        bool pauses;
    } cases[] = {{0, true}, {1, true}, {10, true}, {24, true}, {25, false}, {30, false}, {10000, false}};
    for (const auto &c : cases)
        EXPECT_EQ(CCalcScreenProjectorWindow::pausesAfter(c.interval), c.pauses) << c.interval;
}

TEST_F(Projector, TheSizeChoicesAndDoubleClicksResizeTheWindowAndItsPicture)
{
    EXPECT_EQ(projector->size(), QSize(347, 290));
    EXPECT_EQ(projector->minimumSize(), QSize(347, 290));
    EXPECT_TRUE(projector->sizeAction(1)->isChecked());
    // Factor 1 comes last on purpose: the double clicks below start from the smallest window.
    const struct {
        int factor;
        QSize window, view;
    } cases[] = {{3, {987, 770}, {972, 728}}, {2, {667, 530}, {652, 488}}, {1, {347, 290}, {332, 248}}};
    // A screen smaller than a size takes the window as large as it has room.
    const QSize room = screenRoom(projector.get());
    for (const auto &c : cases) {
        projector->sizeAction(c.factor)->trigger();
        // Width and height are limited separately. With room for 800 x 600, 987 x 770 becomes 800
        // x 600 while 667 x 530 stays; for a limited window the picture's size comes from
        // viewSize, as the table has no number for it.
        const QSize window = c.window.boundedTo(room);
        EXPECT_EQ(projector->size(), window) << c.factor;
        EXPECT_EQ(projector->view()->size(),
                  window == c.window ? c.view : CCalcScreenProjectorWindow::viewSize(window)) << c.factor;
    }
    const QSize steps[] = {{667, 530}, {987, 770}, {347, 290}};
    for (const QSize &expected : steps) {
        QTest::mouseDClick(projector->view(), Qt::LeftButton);
        EXPECT_EQ(projector->size(), expected.boundedTo(room));
    }
    EXPECT_TRUE(projector->sizeAction(1)->isChecked()) << "the checked size stays";
}

TEST_F(Projector, AProjectionAsksForTheWholeScreenThenForChangesAfterEachFrame)
{
    projector->project(QStringLiteral("dev-1"), QStringLiteral("Alice"));
    EXPECT_EQ(projector->windowTitle(), QStringLiteral("Project : Alice"));
    // sent() hands over what went out since the previous call, so each comparison below covers
    // only the steps just before it.
    EXPECT_EQ(link.sent(), QStringList({QStringLiteral("busy:dev-1:2"), QStringLiteral("screen:dev-1:8")}));
    EXPECT_TRUE(projector->watchdog()->isActive());
    EXPECT_EQ(projector->watchdog()->interval(), 10000);
    frame("dev-1");
    frame("dev-1");
    frame("dev-2");
    EXPECT_EQ(link.sent(), QStringList({QStringLiteral("screen:dev-1:4"), QStringLiteral("screen:dev-1:4")}))
        << "frames of another calculator are ignored";
    // A step of 997 is 3 rows and 37 columns, so the samples move across the stripes instead of
    // staying in one column. ASSERT stops at the first wrong pixel.
    for (int i = 0; i < ScreenImageWidth * ScreenImageHeight; i += 997)
        ASSERT_EQ(projector->view()->pixels()[i], stripedScreen(0x001F)[std::size_t(i)]);
    // A silent calculator is asked again by the watchdog, for changes.
    projector->onTimer();
    EXPECT_EQ(link.sent(), QStringList{QStringLiteral("screen:dev-1:4")});
}

TEST_F(Projector, FastFramesArePausedAndSlowOnesAreNot)
{
    projector->project(QStringLiteral("dev-1"), QStringLiteral("Alice"));
    // Frames well apart are never paused.
    for (int i = 0; i < 3; ++i) {
        g_nowMs += 40;
        frame("dev-1", false);
    }
    EXPECT_EQ(g_pauses, 0) << "40 ms apart";
    // Back to back: paused.
    g_nowMs += 40;
    // This frame comes 40 ms after the last and is not paused; it sets the time the next one is
    // measured from. Only the frame 5 ms later falls under the 25 ms limit, hence a count of one.
    frame("dev-1", false);
    g_nowMs += 5;
    frame("dev-1", false);
    EXPECT_EQ(g_pauses, 1) << "5 ms after the previous frame";
}

TEST_F(Projector, ProjectingAnotherCalculatorIdlesTheFirstAndStartsOver)
{
    projector->project(QStringLiteral("dev-1"), QStringLiteral("Alice"));
    frame("dev-1");
    link.sent();
    projector->project(QStringLiteral("dev-2"), QStringLiteral("Bob"));
    // The order counts: the first calculator is told it is idle before the second is told it is
    // busy and asked for its screen.
    EXPECT_EQ(link.sent(), QStringList({QStringLiteral("busy:dev-1:1"), QStringLiteral("busy:dev-2:2"),
                                        QStringLiteral("screen:dev-2:8")}));
    EXPECT_TRUE(projector->showsCalculator(QStringLiteral("dev-2")));
    EXPECT_FALSE(projector->showsCalculator(QStringLiteral("dev-1")));
    // The same calculator again: no idle notice, the whole screen again.
    projector->project(QStringLiteral("dev-2"), QStringLiteral("Bob"));
    EXPECT_EQ(link.sent(), QStringList({QStringLiteral("busy:dev-2:2"), QStringLiteral("screen:dev-2:8")}));
}

TEST_F(Projector, ClosingIdlesTheCalculatorAndStopsAsking)
{
    projector->project(QStringLiteral("dev-1"), QStringLiteral("Alice"));
    link.sent();
    projector->close();
    EXPECT_EQ(link.sent(), QStringList{QStringLiteral("busy:dev-1:1")});
    EXPECT_FALSE(projector->watchdog()->isActive());
}

TEST_F(Projector, TheMenuKeepsTheCalculatorInTheTitleAndOffersTheThreeSizes)
{
    projector->project(QStringLiteral("dev-1"), QStringLiteral("Alice"));
    // The caller owns the menu it gets, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(projector->makeContextMenu());
    EXPECT_EQ(projector->windowTitle(), QStringLiteral("Project : Alice"));
    // The first entry is Large, so triggering it is a change of size, after which the title must
    // still name the calculator.
    menu->actions().at(0)->trigger();
    EXPECT_EQ(projector->windowTitle(), QStringLiteral("Project : Alice")) << "after a change of size";
    EXPECT_EQ(menu->title(), QStringLiteral("Image size"));
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    EXPECT_EQ(texts, QStringList({QStringLiteral("Large"), QStringLiteral("Medium"), QStringLiteral("Small")}));
}

} // namespace
