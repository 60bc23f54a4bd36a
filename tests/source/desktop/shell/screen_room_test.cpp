// A window of its own on a desktop scaled to 150%: its size and place keep
// it within the screen's own pixels, not only within the logical ones that
// Qt rounds up (a 1600x1000 screen is 1067x667 logical pixels, which are
// 1601x1001 on the screen). The scale is the process's from its start, so
// the cases run in a child of this test program started at that scale.
#include "source/desktop/shell/screen_room.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>

namespace {

constexpr const char *kScaledChild = "LINKDESK_SCALED_SCREEN_CHILD";
const QRect kScreenPixels(0, 0, 1600, 1000);

// Where a logical rectangle lies in the screen's pixels: Qt maps the place
// and the size each by the ratio, rounded to the nearest.
QRect inScreenPixels(const QRect &logical, qreal ratio)
{
    return {QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
            QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio))};
}

// The child's part: each window, placed and sized as the program places
// and sizes its own, lies within the screen's pixels.
void windowsLieWithinTheScreensPixels()
{
    desktopApplication();
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->devicePixelRatio(), 1.5);
    ASSERT_EQ(inScreenPixels(QRect(QPoint(), screen->size()), 1.5), QRect(0, 0, 1601, 1001))
        << "the screen is not the one the cases are for";
    const struct {
        const char *what;
        QPoint place;
        QSize wanted;
    } cases[] = {
        {"the main window's first start", {67, 67}, {1000, 600}},
        {"a size kept from a larger screen", {0, 0}, {1400, 860}},
        {"a size kept from a larger screen, placed low", {500, 300}, {2100, 1290}},
        {"the projector at Large", {100, 100}, {987, 667}},
        {"a window that fits", {10, 10}, {400, 300}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.move(c.place);
        window.resize(c.wanted);
        window.show();
        QCoreApplication::processEvents();
        resizeWithinScreen(&window, c.wanted);
        QCoreApplication::processEvents();
        const QRect frame = inScreenPixels(window.frameGeometry(), 1.5);
        EXPECT_TRUE(kScreenPixels.contains(frame))
            << frame.width() << "x" << frame.height() << "+" << frame.x() << "+" << frame.y();
        // No more is taken from the window than the screen needs.
        EXPECT_GE(frame.width(), std::min(qRound(c.wanted.width() * 1.5), kScreenPixels.width() - 2));
        EXPECT_GE(frame.height(), std::min(qRound(c.wanted.height() * 1.5), kScreenPixels.height() - 2));
    }
}

TEST(ScreenRoom, AtOneAndAHalfAWindowAndItsFrameLieWithinTheScreensPixels)
{
    if (qEnvironmentVariableIsSet(kScaledChild)) {
        windowsLieWithinTheScreensPixels();
        return;
    }
    desktopApplication();
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"windowFrameMargins": false, "screens": [{"name": "Scaled", "x": 0, "y": 0,
                  "width": 1600, "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kScaledChild), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    // The child runs the one case whatever share of the cases this run has.
    for (const char *name : {"QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "GTEST_TOTAL_SHARDS",
                             "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
        environment.remove(QString::fromLatin1(name));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ScreenRoom.AtOneAndAHalfAWindowAndItsFrameLieWithinTheScreensPixels")});
    ASSERT_TRUE(child.waitForFinished(-1));
    const QString said = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("[  PASSED  ] 1 test"))) << said.toStdString();
}

} // namespace
