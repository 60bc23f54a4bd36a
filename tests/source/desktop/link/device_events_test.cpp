// Device events in the main window: which event types are handled, what
// arrives and departs, how calculator messages are dispatched, the one
// "IO Error" box, and the clock bytes.
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/link/device_events.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/device_table.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/ref.h"
#include "source/device/usb/usb_manager.h"
#include "source/device/wireless/rf_dongle.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/device/support/recording_target.h"
#include "tests/source/device/support/scripted_transport.h"
#include "tests/source/device/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QStatusBar>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each test gets a window of its own over private settings, with a device layer that has no
// hotplug and a transport on which nothing is plugged in, so the events come from the tests
// themselves. They go in through receive() and are handled before the helper returns, which lets
// an expectation follow directly without any waiting.
class DeviceEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.set(QStringLiteral("WorkFolder"), store.work());
        store.set(QStringLiteral("Language"), 1);
        QDir().mkpath(store.dir.path() + QStringLiteral("/sockets"));
        app = std::make_unique<CLindekApp>();
        // The options must be in place before init(), and the socket folder they name was created
        // just above.
        app->setDeviceLayerOptions(
            {&noUsb, Hotplug::none, (store.dir.path() + QStringLiteral("/sockets")).toStdString(), {}});
        app->init();
    }
    void TearDown() override
    {
        // The window goes first, while the transport it was given still exists. The language index
        // is set by a free function and not on the window, so it has to be put back separately or
        // it would carry over into the next test.
        app.reset();
        setDesktopLanguageIndex(-1);
    }

    // sendPostedEvents delivers at once whatever receive() has queued for the window, so no event
    // loop has to run. Depending on the code, param is a plain number or the reference to a
    // payload, which then belongs to the receiver.
    void post(int code, const std::string &id, std::uint64_t param)
    {
        app->receive(code, id, param);
        QCoreApplication::sendPostedEvents(app.get());
    }
    // io may be null, for a calculator that is on neither USB nor wireless. The default kind, 16,
    // adds a calculator row; the dongle below arrives as 112 and adds none.
    void arrive(const std::string &id, Message_target *io, int kind = 16)
    {
        post(MSG_DEVICE_ARRIVED, id, make_ref<Device_arrived>(kind, 0, 0, io).into_param());
    }
    // The first byte is the command and the second, where there is one, its version: {249, 1} is
    // command 249 in version 1 with no content after it.
    void message(const std::string &id, const Bytes &bytes)
    {
        auto d = make_ref<Device_data>(bytes.size());
        d->serialiser().write(bytes.data(), bytes.size());
        // Received data is read from its start.
        d->serialiser().reset(0);
        post(MSG_RECEIVED, id, d.into_param());
    }
    // Null when the id has no row. Look the item up again after a second arrival of the same id,
    // since that replaces it.
    CCalcTreeModelItem *calculator(const std::string &id) { return app->contentModel()->findCalculator(id); }

    PrivateSettings store;
    Scripted_transport noUsb;
    std::unique_ptr<CLindekApp> app;
};

// An arrival doesn't name its transport; the item's flags follow from the target passed as io: a
// USB_manager sets viaUsb, an RF_dongle sets viaWireless, and null sets neither.
TEST_F(DeviceEvents, CalculatorsArriveWithTheirTransportAndDepart)
{
    Recording_target sink;
    const Device_table table = default_device_table();
    USB_manager usb(&sink, &table, &noUsb, Hotplug::none);
    Virtual_clock clock;
    RF_dongle dongle("dongle", &sink, &sink, &sink, clock);

    arrive("usb", &usb);
    arrive("pipe", nullptr);
    arrive("rf", &dongle);
    struct Case {
        std::string id;
        bool usb, wireless;
    } cases[] = {{"usb", true, false}, {"pipe", false, false}, {"rf", false, true}};
    ASSERT_EQ(app->contentModel()->rowCount(), 3);
    for (const Case &c : cases) {
        CCalcTreeModelItem *item = calculator(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        // The trailing dots stand for content that isn't loaded yet; the message that ends the
        // list takes them off.
        EXPECT_EQ(item->text(), QStringLiteral("Vexa Orvane ...")) << c.id;
        EXPECT_EQ(item->viaUsb, c.usb) << c.id;
        EXPECT_EQ(item->viaWireless, c.wireless) << c.id;
    }
    // The same id again replaces the item.
    arrive("pipe", nullptr);
    EXPECT_EQ(app->contentModel()->rowCount(), 3);

    // A dongle comes and goes without touching any calculator.
    arrive("dongle-1", nullptr, 112);
    EXPECT_EQ(app->dongleId(), "") << "followed once its network starts on the channel it finds";
    post(MSG_RF_CHANNEL, "dongle-1", 50);
    auto version = make_ref<RF_fw_version>("1.07");
    post(MSG_RF_FW_VERSION, "dongle-1", version.into_param());
    EXPECT_EQ(app->dongleId(), "dongle-1");
    EXPECT_EQ(app->dongleFirmwareVersion(), "1.07");
    post(MSG_DEVICE_DEPARTED, "dongle-1", 0);
    // The departure clears the id and the firmware version together, so nothing of the departed
    // dongle remains.
    EXPECT_EQ(app->dongleId(), "");
    EXPECT_EQ(app->dongleFirmwareVersion(), "");
    EXPECT_EQ(app->contentModel()->rowCount(), 3);

    post(MSG_DEVICE_DEPARTED, "usb", 0);
    post(MSG_DEVICE_DEPARTED, "unknown", 0);
    // Only the known id took a row with it: 3 rows less the one of "usb" leaves 2, and "unknown"
    // changed nothing.
    EXPECT_EQ(calculator("usb"), nullptr);
    EXPECT_EQ(app->contentModel()->rowCount(), 2);
}

TEST_F(DeviceEvents, OnlyTheHandledTypesAreHandled)
{
    // The channel starts the network on that dongle; the pending count is shown.
    post(MSG_RF_CHANNEL, "dongle-2", 0x10B);
    // No arrival was posted for this id; the channel report alone makes it the followed dongle.
    EXPECT_EQ(app->dongleId(), "dongle-2");
    post(MSG_RF_TX_PENDING, "dongle-2", 5);
    EXPECT_EQ(app->statusBar()->currentMessage(), QStringLiteral("Pending_tx_data: 5"));

    // Others go, their payloads released (the leak checker sees to that).
    post(MSG_DEVICE_ERROR, "x", make_ref<Device_error>("broken").into_param());
    post(MSG_RF_SSID, "x", make_ref<SSID>().into_param());
    post(MSG_SEND, "x", make_ref<Device_data>(1).into_param());
    // This param is the plain number 3, not a payload reference as in the three posts before it.
    post(MSG_RF_NETWORK, "x", 3);
    EXPECT_EQ(app->contentModel()->rowCount(), 0);
    EXPECT_EQ(app->ioErrorBox(), nullptr);
}

TEST_F(DeviceEvents, CalculatorMessagesAreDispatchedByCommandAndVersion)
{
    arrive("c", nullptr);
    CCalcTreeModelItem *item = calculator("c");
    // A one-byte answer: its second byte is never read.
    message("c", {89, 0xEE});
    EXPECT_TRUE(item->helloReplyKnown);
    EXPECT_EQ(item->helloReply, 89);
    // Version 3 and unknown commands are dropped silently.
    message("c", {249, 3});
    message("c", {251, 1});
    // Had version 3 of command 249 been taken for version 1, the dots would be gone here.
    EXPECT_TRUE(item->text().endsWith(QStringLiteral(" ...")));
    EXPECT_EQ(app->ioErrorBox(), nullptr);
    // The end of the list, version 1.
    item->contentRequested = true;
    message("c", {249, 1});
    EXPECT_TRUE(item->contentLoaded);
    EXPECT_FALSE(item->text().endsWith(QStringLiteral(" ...")));
}

TEST_F(DeviceEvents, ATruncatedMessageOpensOneIoErrorBox)
{
    arrive("c", nullptr);
    // One byte follows the version, fewer than the handler of command 253 reads, so the serialiser
    // runs out and its error text becomes the text of the box.
    message("c", {253, 1, 0});
    QMessageBox *box = app->ioErrorBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("IO Error"));
    EXPECT_EQ(box->text(), QStringLiteral("Serialiser read underrun"));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->parent(), nullptr);
    // More errors while it is open go to the status bar.
    message("c", {242, 1});
    EXPECT_EQ(app->ioErrorBox(), box);
    EXPECT_EQ(app->statusBar()->currentMessage(), QStringLiteral("Serialiser read underrun"));
    box->close();
    // Closing only schedules the deletion of the box. Deferred deletes are delivered by name here
    // because no event loop runs to do it; afterwards box dangles and must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app->ioErrorBox(), nullptr);
    message("c", {250, 1, 0, 0});
    EXPECT_EQ(app->ioErrorBox(), nullptr) << "a short information block is no error";
    message("c", {247, 1, 0});
    // The first box is gone, so the next error opens a new one instead of going to the status bar.
    EXPECT_NE(app->ioErrorBox(), nullptr);
    EXPECT_NE(calculator("c"), nullptr);
}

// The order is year, month, day, hour, minute, second. The year byte is the low byte of the years
// since 2000: 2013 gives 13, while 2256 gives 256, which wraps to 0, the same byte as for 2000.
TEST(ClockBytes, OneInstantAsSixBytes)
{
    struct Case {
        QDateTime when;
        std::array<std::uint8_t, 6> bytes;
    } cases[] = {
        {QDateTime(QDate(2013, 12, 31), QTime(23, 59, 59)), {13, 12, 31, 23, 59, 59}},
        {QDateTime(QDate(2256, 1, 2), QTime(3, 4, 5)), {0, 1, 2, 3, 4, 5}},
        {QDateTime(QDate(2000, 2, 29), QTime(0, 0, 0)), {0, 2, 29, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        std::uint8_t out[6];
        clockBytesOf(c.when, out);
        EXPECT_EQ(std::to_array(out), c.bytes) << c.when.toString().toStdString();
    }
}

} // namespace
