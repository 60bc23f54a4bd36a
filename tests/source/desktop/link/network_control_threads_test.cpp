// The wireless classroom network through the main window and the whole
// device layer to a scripted dongle: which channel the dongle is set to,
// which name it beacons, when it starts again, and what it reports back.
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/shell/desktop_settings.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/device_table.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/desktop/link/network_name_support.h"
#include "tests/source/device/support/fake_dongle.h"
#include "tests/source/device/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStatusBar>

#include <functional>
#include <thread>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr const char *kDonglePath = "/dev/hidraw5";
constexpr const char *kDongleId = "D1";
constexpr std::uint8_t kSetChannel = 129;
constexpr std::uint8_t kBeacon = 200;

// The network name of a beacon: big-endian units from byte 4 to the zero.
std::u16string beaconName(const Bytes &beacon)
{
    std::u16string name;
    for (std::size_t at = 4; at + 1 < beacon.size(); at += 2) {
        const char16_t unit = char16_t(beacon[at] << 8 | beacon[at + 1]);
        if (unit == 0)
            break;
        name.push_back(unit);
    }
    return name;
}

// The main window with the whole device layer over a scripted dongle on
// the USB side; the dongle's time runs on a virtual clock.
class NetworkControl : public ::testing::Test {
protected:
    void start(bool automatic, int channel, const QString &ssid, bool withDongle = true)
    {
        store.set(QStringLiteral("WorkFolder"), store.work());
        store.set(QStringLiteral("Language"), 1);
        store.set(QStringLiteral("Wireless/ChannelAutoSelect"), automatic);
        store.set(QStringLiteral("Wireless/Channel"), channel);
        store.set(QStringLiteral("Wireless/SSID"), ssid);
        const QString sockets = store.dir.path() + QStringLiteral("/sockets");
        QDir().mkpath(sockets);
        if (withDongle)
            usb.plug({kDonglePath, kDongleId, "Maker", "Dongle", MAKER_VENDOR_ID, DONGLE_PRODUCT_ID, 64, 64});
        app = std::make_unique<CLindekApp>();
        Device_layer_options options;
        options.usb_transport = &usb;
        options.hotplug = Hotplug::none;
        options.socket_folder = sockets.toStdString();
        options.rf_clock = &clock;
        app->setDeviceLayerOptions(options);
        app->init();
    }
    void TearDown() override
    {
        app.reset();
        setDesktopLanguageIndex(-1);
    }

    bool pumpUntil(const std::function<bool()> &done, int limitMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > limitMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Lets the layer settle: events handled until the dongle gets no more
    // commands for a while.
    void settle()
    {
        std::size_t seen = commands().size();
        for (int quiet = 0; quiet < 10;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const std::size_t now = commands().size();
            quiet = now == seen ? quiet + 1 : 0;
            seen = now;
        }
    }
    std::vector<Bytes> commands()
    {
        std::lock_guard lock(usb.mutex);
        return usb.fake.commands;
    }
    // The channels the dongle was set to, in order, from command number from.
    std::vector<int> channelsFrom(std::size_t from)
    {
        std::vector<int> out;
        const std::vector<Bytes> all = commands();
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].size() > 2 && all[i][1] == kSetChannel)
                out.push_back(all[i][2]);
        return out;
    }
    std::vector<std::u16string> beaconNamesFrom(std::size_t from)
    {
        std::vector<std::u16string> out;
        const std::vector<Bytes> all = commands();
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].size() > 1 && all[i][1] == kBeacon)
                out.push_back(beaconName(all[i]));
        return out;
    }
    void post(int code, std::uint64_t param)
    {
        app->receive(code, kDongleId, param);
        QCoreApplication::sendPostedEvents(app.get());
    }

    PrivateSettings store;
    Fake_dongle_transport usb{kDonglePath, 64};
    Virtual_clock clock;
    std::unique_ptr<CLindekApp> app;
};

TEST_F(NetworkControl, AFixedChannelStartsAtOnceWithTheCutNameAndRestartsOnANewName)
{
    start(false, 30, kLongNetworkName);
    ASSERT_TRUE(pumpUntil([&] { return !beaconNamesFrom(0).empty(); })) << "the network starts";
    settle();
    EXPECT_EQ(app->dongleId(), kDongleId);
    EXPECT_EQ(channelsFrom(0), (std::vector<int>{30}));
    EXPECT_EQ(beaconNamesFrom(0).front(), kLongNetworkName.left(23).toStdU16String());
    EXPECT_TRUE(pumpUntil([&] { return !app->dongleFirmwareVersion().empty(); }));
    EXPECT_EQ(app->dongleFirmwareVersion(), "2.1.7");

    // The settings again, unchanged: nothing starts over.
    std::size_t mark = commands().size();
    app->applyWirelessSettings({false, 30, kLongNetworkName});
    settle();
    EXPECT_TRUE(channelsFrom(mark).empty());

    // A free channel reported: the network moves there.
    post(MSG_RF_CHANNEL, 50);
    settle();
    EXPECT_EQ(channelsFrom(mark), (std::vector<int>{50}));

    // Only the name changes: the network starts again under it, on the
    // stored channel.
    mark = commands().size();
    app->applyWirelessSettings({false, 30, QStringLiteral("Room 12")});
    settle();
    EXPECT_EQ(channelsFrom(mark), (std::vector<int>{30}));
    ASSERT_FALSE(beaconNamesFrom(mark).empty());
    EXPECT_EQ(beaconNamesFrom(mark).front(), u"Room 12");
    EXPECT_EQ(app->settings().ssid, QStringLiteral("Room 12"));

    // Unplugged: the dongle is forgotten.
    usb.unplug(kDonglePath);
    EXPECT_TRUE(pumpUntil([&] { return app->dongleId().empty(); }));
    EXPECT_EQ(app->dongleFirmwareVersion(), "");
}

TEST_F(NetworkControl, TheDefaultChannelOneIsSentAsOne)
{
    start(false, 1, QStringLiteral("Vexa_Classroom_Network"));
    ASSERT_TRUE(pumpUntil([&] { return !beaconNamesFrom(0).empty(); }));
    EXPECT_EQ(channelsFrom(0), (std::vector<int>{1}));
    EXPECT_EQ(beaconNamesFrom(0).front(), u"Vexa_Classroom_Network");
}

TEST_F(NetworkControl, AutomaticSelectionStartsOnlyOnTheChannelTheDongleFinds)
{
    start(true, 30, QStringLiteral("Room"));
    ASSERT_TRUE(pumpUntil([&] { return !channelsFrom(0).empty(); })) << "the scan begins";
    settle();
    // Still listening on its first channel: no network, no dongle followed,
    // and a change of settings starts nothing.
    EXPECT_EQ(channelsFrom(0).size(), 1u);
    EXPECT_TRUE(beaconNamesFrom(0).empty());
    EXPECT_EQ(app->dongleId(), "");
    app->applyWirelessSettings({true, 30, QStringLiteral("Other")});
    settle();
    EXPECT_EQ(channelsFrom(0).size(), 1u);

    // The listening time passes quietly: that channel is free and the
    // network starts there under the new name.
    const int heard = channelsFrom(0).front();
    clock.fire_next(clock.now_ms() + 1000);
    ASSERT_TRUE(pumpUntil([&] { return !beaconNamesFrom(0).empty(); }));
    settle();
    EXPECT_EQ(app->dongleId(), kDongleId);
    const std::vector<int> channels = channelsFrom(0);
    ASSERT_GE(channels.size(), 2u);
    EXPECT_EQ(channels.back(), heard) << "the network is set to the channel found free";
    EXPECT_EQ(beaconNamesFrom(0).front(), u"Other");
}

TEST_F(NetworkControl, TheDeviceTableLetsAWirelessCalculatorJoinTheTree)
{
    {
        std::lock_guard lock(usb.mutex);
        usb.fake.join_after_beacon(usb.fake.add_calculator("Ada", 1, MAKER_VENDOR_ID, CALCULATOR_PRODUCT_ID));
    }
    start(false, 20, QStringLiteral("Room"));
    // Beacons follow each other on the virtual clock.
    ASSERT_TRUE(pumpUntil([&] {
        if (app->contentModel()->rowCount() > 0)
            return true;
        settle();
        clock.fire_next(clock.now_ms() + 1000);
        return false;
    }));
    CCalcTreeModelItem *ada = app->contentModel()->findCalculator("Ada");
    ASSERT_NE(ada, nullptr);
    EXPECT_TRUE(ada->viaWireless);
    EXPECT_FALSE(ada->viaUsb);
}

TEST_F(NetworkControl, TheTransmitBacklogShowsForOneSecond)
{
    // No dongle whose own reports could replace the text.
    start(false, 30, QStringLiteral("Room"), false);
    post(MSG_RF_TX_PENDING, 4096);
    EXPECT_EQ(app->statusBar()->currentMessage(), QStringLiteral("Pending_tx_data: 4096"));
    QElapsedTimer shown;
    shown.start();
    ASSERT_TRUE(pumpUntil([&] { return app->statusBar()->currentMessage().isEmpty(); }));
    EXPECT_GE(shown.elapsed(), 900);
}

} // namespace
