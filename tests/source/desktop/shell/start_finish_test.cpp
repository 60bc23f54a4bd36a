// The start in two parts: init builds what the window shows; the rest
// (application fonts, the file browser's root, the local calculator, the
// window icon, the device layer) follows the first paint, or a moment into
// the event loop, or comes first when something reaches it.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/desktop/simulated_link_support.h"
#include "tests/source/device/support/scripted_transport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

class StartFinish : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.set(QStringLiteral("WorkFolder"), store.work());
        QDir().mkpath(store.dir.path() + QStringLiteral("/sockets"));
    }
    void TearDown() override { setDesktopLanguageIndex(-1); }

    std::unique_ptr<CLindekApp> initialised()
    {
        auto app = std::make_unique<CLindekApp>();
        app->setDeviceLayerOptions(
            {&noUsb, Hotplug::none, (store.dir.path() + QStringLiteral("/sockets")).toStdString(), {}});
        app->init();
        return app;
    }

    // What the whole start leaves, read through the window's accessors.
    static void expectWholeStart(CLindekApp &app)
    {
        EXPECT_TRUE(app.startFinished());
        EXPECT_FALSE(app.windowIcon().isNull());
        CFileBrowserView *browser = app.fileBrowser();
        ASSERT_NE(browser->fileModel(), nullptr);
        EXPECT_EQ(browser->model(), browser->fileModel());
        EXPECT_EQ(browser->fileModel()->filePath(browser->rootIndex()), QDir::cleanPath(app.folders().content));
        const CCalcTreeModelItem *local = app.localModel()->rootItem();
        EXPECT_EQ(local->deviceId, std::string(LocalCalculatorId));
        EXPECT_EQ(local->rowCount(), int(GroupCount));
        EXPECT_TRUE(QDir(app.calculatorFolder(QString::fromLatin1(LocalCalculatorId))).exists());
        ASSERT_NE(app.deviceLayer(), nullptr);
        EXPECT_NE(app.protocol(), nullptr);
    }

    PrivateSettings store;
    Scripted_transport noUsb;
};

TEST_F(StartFinish, InitLeavesTheLaterPartToTheEventLoopAndAShownWindowFinishesIt)
{
    auto app = initialised();
    EXPECT_FALSE(app->startFinished());
    // What the window shows is there already.
    EXPECT_EQ(app->windowTitle(), QStringLiteral("Vexa Linkdesk"));
    EXPECT_FALSE(app->contentModel()->isLocal());
    app->show();
    ASSERT_TRUE(pumpUntil([&] { return app->startFinished(); }));
    expectWholeStart(*app);
}

TEST_F(StartFinish, AWindowNeverShownFinishesItsStartToo)
{
    auto app = initialised();
    ASSERT_TRUE(pumpUntil([&] { return app->startFinished(); }));
    expectWholeStart(*app);
}

// Whatever reaches the later part's work first finishes the start then,
// without waiting for the event loop, and only once.
TEST_F(StartFinish, ReachingWhatTheLaterPartMakesFinishesTheStartAtOnce)
{
    using TReach = std::function<bool(CLindekApp &)>;
    const std::vector<std::pair<const char *, TReach>> reaches = {
        {"file browser", [](CLindekApp &app) { return app.fileBrowser() != nullptr; }},
        {"local model", [](CLindekApp &app) { return app.localModel() != nullptr; }},
        {"device layer", [](CLindekApp &app) { return app.deviceLayer() != nullptr; }},
        {"protocol", [](CLindekApp &app) { return app.protocol() != nullptr; }},
    };
    for (const auto &[name, reach] : reaches) {
        SCOPED_TRACE(name);
        auto app = initialised();
        ASSERT_FALSE(app->startFinished());
        EXPECT_TRUE(reach(*app));
        expectWholeStart(*app);
        Device_layer *layer = app->deviceLayer();
        // The paint's or the timer's turn finds it done.
        app->show();
        app->finishStart();
        QCoreApplication::processEvents();
        EXPECT_EQ(app->deviceLayer(), layer);
    }
}

// What waits for the whole start (the due update check) hears of it once,
// when everything is there, whichever way the start was finished.
TEST_F(StartFinish, StartDoneIsSaidOnceWithTheWholeStart)
{
    using TFinish = std::function<void(CLindekApp &)>;
    const std::vector<std::pair<const char *, TFinish>> finishes = {
        {"event loop", [](CLindekApp &app) { ASSERT_TRUE(pumpUntil([&] { return app.startFinished(); })); }},
        {"reached early", [](CLindekApp &app) { app.deviceLayer(); }},
        {"called twice",
         [](CLindekApp &app) {
             app.finishStart();
             app.finishStart();
         }},
    };
    for (const auto &[name, finish] : finishes) {
        SCOPED_TRACE(name);
        auto app = initialised();
        int said = 0;
        bool wholeWhenSaid = false;
        QObject::connect(app.get(), &CLindekApp::startDone, app.get(), [&] {
            ++said;
            wholeWhenSaid = app->startFinished() && app->deviceLayer() != nullptr;
        });
        finish(*app);
        QCoreApplication::processEvents();
        EXPECT_EQ(said, 1);
        EXPECT_TRUE(wholeWhenSaid);
    }
}

// Closed before its later part ran, the window starts no device layer and
// no local calculator, and its start is never said done.
TEST_F(StartFinish, AWindowClosedFirstStartsNothingMore)
{
    auto app = initialised();
    int said = 0;
    QObject::connect(app.get(), &CLindekApp::startDone, app.get(), [&] { ++said; });
    EXPECT_TRUE(app->close());
    app->finishStart();
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->startFinished());
    EXPECT_EQ(app->deviceLayer(), nullptr);
    EXPECT_EQ(app->localModel()->rootItem()->rowCount(), 0);
    EXPECT_EQ(said, 0);
}

} // namespace
