// The screen windows end to end: the main window and a simulated calculator
// in a child process. "Get screen capture" shows the calculator's screen
// pixel for pixel, the monitor lists the calculator, the projector streams
// it and closes when the calculator goes away. Pictures of the windows go
// to the folder LINKDESK_SCREENSHOTS names, when it is set.
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/content_tree_proxy.h"
#include "source/desktop/content/content_tree_view.h"
#include "source/desktop/screens/screen_capture_window.h"
#include "source/desktop/screens/screen_monitor.h"
#include "source/desktop/screens/screen_projector.h"
#include "source/desktop/screens/screen_view.h"
#include "source/device/protocol/calc_commands.h"
#include "tests/source/desktop/simulated_calculator_window.h"
#include "tests/source/desktop/simulated_command_log.h"

#include "Tamsk/ui/windows/desktop.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Where the child writes the screen it has just sent.
char g_screenDump[512] = {};

// Logs each message; after a screen answer, writes the calculator's screen
// words (320 x 240) to the dump file.
void LogAndDumpScreen()
{
    const int command = logAndProcessSimulatedCommand();
    // Other commands leave the dump as it is. The pointer checks cover a command handled while
    // there is no desktop or no pixels to copy.
    if (command != CMD_SCREEN || !g_desktop || !g_desktop->ScreenPixels())
        return;
    const int fd = open(g_screenDump, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    // Two bytes a pixel: 320 * 240 * 2 = 153600 bytes. A test may read while this is being
    // written, so readers wait until the file has its full length.
    const std::size_t bytes = std::size_t(g_desktop->width) * std::size_t(g_desktop->height) * 2;
    [[maybe_unused]] const ssize_t n = write(fd, g_desktop->ScreenPixels(), bytes);
    close(fd);
}

class ScreenWindowsEndToEnd : public SimulatedCalculatorWindow {
protected:
    void SetUp() override
    {
        // The path must be in the global before StartWith, because the child process works with
        // the value it had when the child was started.
        const QByteArray dump = (store.dir.path() + QStringLiteral("/screen.raw")).toLocal8Bit();
        std::snprintf(g_screenDump, sizeof g_screenDump, "%s", dump.constData());
        StartWith(LogAndDumpScreen);
        // A failed ASSERT inside StartWith only leaves StartWith. Without this check the lines
        // below would use a main window that may not exist.
        if (HasFatalFailure())
            return;
        g_mainWindow = app.get();
        monitor = app->monitorWindow();
    }
    // Gives an empty vector when there is no dump yet and fewer words when it is only partly
    // written, so the size tells whether the screen is whole: 153600 bytes make 76800 words.
    std::vector<std::uint16_t> calculatorScreen() const
    {
        QFile file(QString::fromLocal8Bit(g_screenDump));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        std::vector<std::uint16_t> words(std::size_t(bytes.size()) / 2);
        std::memcpy(words.data(), bytes.constData(), words.size() * 2);
        return words;
    }
    // Finds an entry of the calculator's context menu by its text; null when it is not offered,
    // which the caller has to check.
    QAction *treeAction(const QString &text) const
    {
        for (QAction *action : app->treeContextActions(calc))
            if (action->text() == text)
                return action;
        return nullptr;
    }

    CCalcScreenMonitorWindow *monitor = nullptr;
};

TEST_F(ScreenWindowsEndToEnd, GetScreenCaptureShowsTheCalculatorsScreenPixelForPixel)
{
    // The view shows the proxy model, while the item's index belongs to the source model, so it
    // has to be mapped first.
    app->treeView()->setCurrentIndex(app->treeProxy()->mapFromSource(calc->index()));
    QAction *capture = treeAction(QStringLiteral("Get screen capture"));
    ASSERT_NE(capture, nullptr);
    // A dump left by an earlier screen answer would end the wait for a whole screen at once, with
    // an old picture.
    QFile::remove(QString::fromLocal8Bit(g_screenDump));
    capture->trigger();
    auto *window = qobject_cast<CCalcScreenCaptureWindow *>(calc->window.data());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(app->mdiArea()->subWindowList().size(), 1);
    EXPECT_FALSE(monitor->isEnabled()) << "the monitor rests while a capture window is open";
    EXPECT_EQ(window->size(), QSize(370, 400));
    ASSERT_TRUE(pumpUntil([&] { return calculatorScreen().size() == ScreenImagePixels; }));
    const std::vector<std::uint16_t> screen = calculatorScreen();
    ASSERT_TRUE(pumpUntil([&] {
        // Only the lower 15 bits are compared: 0xFFFF on the calculator and 0x7FFF in the view
        // count as the same colour.
        return std::equal(screen.begin(), screen.end(), window->view()->pixels(),
                          [](std::uint16_t a, std::uint16_t b) { return (a & 0x7FFF) == (b & 0x7FFF); });
    })) << "the picture equals the calculator's screen";
    const QImage shown = window->view()->image();
    // Samples every seventh row and every fifth column, 35 * 64 = 2240 pixels, shifted by the
    // margin the view draws around the screen.
    for (int y = 0; y < ScreenImageHeight; y += 7)
        for (int x = 0; x < ScreenImageWidth; x += 5)
            ASSERT_EQ(shown.pixel(x + CCalcScreenView::Margin, y + CCalcScreenView::Margin) & 0xFFFFFF,
                      ScreenWordToRgb(screen[std::size_t(y) * ScreenImageWidth + std::size_t(x)]));
    shoot(app.get(), "capture.png");
    window->close();
    EXPECT_TRUE(monitor->isEnabled());
    EXPECT_FALSE(calc->windowOpen);
    // The last whole screen goes to the monitor now.
    ASSERT_TRUE(pumpUntil([&] { return monitor->hasCalculator(QString::fromStdString(calc->deviceId)); }));
}

TEST_F(ScreenWindowsEndToEnd, TheMonitorListsTheCalculatorAndTheProjectorStreamsItUntilItGoes)
{
    const QString id = QString::fromStdString(calc->deviceId);
    ASSERT_TRUE(pumpUntil([&] { return monitor->hasCalculator(id); }));
    EXPECT_EQ(monitor->findItem(id)->text(), calc->text());
    monitor->show();
    app->resize(1100, 760);
    shoot(app.get(), "monitor.png");

    // onProject works on the list's current item, so the calculator is chosen first.
    monitor->list()->setCurrentItem(monitor->findItem(id));
    monitor->onProject();
    ASSERT_FALSE(app->projectorClosed());
    CCalcScreenProjectorWindow *projector = app->projectorWindow();
    EXPECT_TRUE(projector->isVisible());
    EXPECT_FALSE(monitor->isEnabled());
    // After the first request, another goes out when a frame arrives or the 10 second watchdog
    // fires, so a count growing past six shows the stream running.
    ASSERT_TRUE(pumpUntil([&] { return projector->requestCounter() > 6; })) << "frames keep coming";
    shoot(projector, "projector.png");

    // Turns null by itself when the window is deleted. The plain pointer must not be used once the
    // calculator is killed.
    QPointer<CCalcScreenProjectorWindow> watched = projector;
    killCalculator();
    ASSERT_TRUE(pumpUntil([&] { return app->projectorClosed(); })) << "the calculator went away";
    EXPECT_TRUE(monitor->isEnabled());
    EXPECT_FALSE(monitor->hasCalculator(id));
    // The projector counts as closed before it is deleted, so events are pumped further. The
    // result is not needed here, as the next line checks the same condition with a message.
    pumpUntil([&] { return watched.isNull(); });
    EXPECT_TRUE(watched.isNull()) << "a closed projector is deleted";
}

} // namespace
