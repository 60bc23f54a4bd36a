/*
 * Drives Device_manager with a recording app and test devices that write to one shared journal, so
 * a test can compare the order in which a message reached the app and the device. The dispatch
 * cases handle a message at once on the test's own thread. The cases that call start queue
 * messages with receive, let the manager's thread work through them and compare the journal after
 * join. Messages that carry a payload own one reference to it, and several tests check who gives
 * that reference back.
 */
#include "source/device/device_manager.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "tests/source/device/support/recording_target.h"
#include "tests/source/device/support/test_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Makes the parameter of an arrival message. The add_ref supplies the one reference that travels
// with the message, so a notice made here is meant for exactly one dispatch or receive.
std::uint64_t arrival(int kind = 16)
{
    auto *notice = new Device_arrived(kind, 65, 65, nullptr);
    notice->add_ref();
    return param_of(notice);
}

std::string entry(const char *who, int code, const char *id)
{
    return std::string(who) + ":" + std::to_string(code) + ":" + id;
}

// The order of the fields matters. The app and the factories take the journal's address, and the
// manager takes the addresses of the app and the factories, so the manager is declared last: it is
// built after what it points to and destroyed before it.
struct Manager_fixture : ::testing::Test {
    Journal journal;
    Recording_target app{&journal};
    Device_factory_map factories = test_factories(&journal);
    Device_manager manager{&app, &factories};
    // The count is static and outlives a fixture, so it must go back to zero or a test would see
    // devices destroyed by the one before it.
    void SetUp() override { Test_device::destroyed = 0; }
};

} // namespace

using DeviceManager = Manager_fixture;

TEST_F(DeviceManager, ArrivalCreatesOneDevicePerIdAndReachesTheAppFirst)
{
    manager.dispatch(MSG_DEVICE_ARRIVED, "calc-1", arrival());
    // A second arrival for an id whose device is still present makes no new device, which is why
    // three arrivals give a count of two. The notice is still passed on to both the app and the
    // existing device.
    manager.dispatch(MSG_DEVICE_ARRIVED, "calc-1", arrival());
    manager.dispatch(MSG_DEVICE_ARRIVED, "calc-2", arrival());
    EXPECT_EQ(manager.device_count(), 2u);
    const std::vector<std::string> want = {
        entry("app", MSG_DEVICE_ARRIVED, "calc-1"), entry("device", MSG_DEVICE_ARRIVED, "calc-1"),
        entry("app", MSG_DEVICE_ARRIVED, "calc-1"), entry("device", MSG_DEVICE_ARRIVED, "calc-1"),
        entry("app", MSG_DEVICE_ARRIVED, "calc-2"), entry("device", MSG_DEVICE_ARRIVED, "calc-2"),
    };
    EXPECT_EQ(journal.entries(), want);
    // The app holds its own reference to each notice (the device released its own).
    for (const auto &m : app.of(MSG_DEVICE_ARRIVED))
        EXPECT_EQ(payload_of<Device_arrived>(m.param)->count(), 1);
}

TEST_F(DeviceManager, UnknownKindCreatesNothingButStillTellsTheApp)
{
    // The factories have no entry for kind 112, so there is nothing to create, yet the app must
    // hear of the arrival all the same.
    manager.dispatch(MSG_DEVICE_ARRIVED, "dongle", arrival(112));
    EXPECT_EQ(manager.device_count(), 0u);
    EXPECT_EQ(app.count(MSG_DEVICE_ARRIVED), 1u);
}

TEST_F(DeviceManager, DepartureReachesTheAppBeforeTheDeviceAndRemovalDeletes)
{
    manager.dispatch(MSG_DEVICE_ARRIVED, "calc", arrival());
    manager.dispatch(MSG_DEVICE_DEPARTED, "calc", 0);
    const auto log = journal.entries();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], entry("app", MSG_DEVICE_DEPARTED, "calc"));
    EXPECT_EQ(log[3], entry("device", MSG_DEVICE_DEPARTED, "calc"));
    EXPECT_EQ(manager.device_count(), 1u) << "removal is a message of its own";
    manager.dispatch(MSG_REMOVE_DEVICE, "calc", 1); // the instance its request names
    EXPECT_EQ(manager.device_count(), 0u);
    EXPECT_EQ(Test_device::destroyed, 1);
}

TEST_F(DeviceManager, MessagesForUnknownIdsAreDroppedAndReleased)
{
    auto *data = new Device_data(8);
    data->add_ref();
    // The first reference goes with the message and the second stays here. A count of 1 after the
    // dispatch therefore shows that the dropped message gave back its own reference and no more.
    data->add_ref(); // the test keeps one to watch the count
    manager.dispatch(MSG_SEND, "nobody", param_of(data));
    EXPECT_EQ(data->count(), 1);
    data->release();
    EXPECT_TRUE(journal.entries().empty());
}

TEST_F(DeviceManager, ErrorsGoToTheAppOnlyAndLoggingIsIgnored)
{
    manager.dispatch(MSG_DEVICE_ARRIVED, "calc", arrival());
    auto *error = new Device_error("broken");
    error->add_ref();
    manager.dispatch(MSG_DEVICE_ERROR, "calc", param_of(error));
    // The three journal entries expected below are the arrival at the app, the arrival at the
    // device and the error at the app. This message adds none.
    manager.dispatch(MSG_SET_LOGGING, "", 1);
    const auto errors = app.of(MSG_DEVICE_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(payload_of<Device_error>(errors[0].param)->text, "broken");
    EXPECT_EQ(journal.entries().size(), 3u) << "the device saw only its arrival";
}

TEST_F(DeviceManager, StopOnItsThreadDestroysDevicesAndHandlesNothingAfter)
{
    manager.start();
    manager.receive(MSG_START, "", 0);
    manager.receive(MSG_DEVICE_ARRIVED, "a", arrival());
    manager.receive(MSG_DEVICE_ARRIVED, "b", arrival());
    manager.receive(MSG_STOP, "", 0);
    // Both messages from here on are queued behind the stop. They name a device that existed and
    // an id that never did, so neither traffic nor a new arrival may be handled once the stop has
    // been taken.
    auto *late = new Device_data(4);
    late->add_ref();
    manager.receive(MSG_SEND, "a", param_of(late));
    manager.receive(MSG_DEVICE_ARRIVED, "c", arrival());
    // After join the manager's thread has ended, so the count, the devices and the journal can be
    // read without racing it.
    manager.join();
    EXPECT_EQ(Test_device::destroyed, 2);
    EXPECT_EQ(manager.device_count(), 0u);
    const std::vector<std::string> want = {
        entry("app", MSG_DEVICE_ARRIVED, "a"), entry("device", MSG_DEVICE_ARRIVED, "a"),
        entry("app", MSG_DEVICE_ARRIVED, "b"), entry("device", MSG_DEVICE_ARRIVED, "b"),
    };
    EXPECT_EQ(journal.entries(), want) << "nothing queued behind the stop is handled";
}

TEST_F(DeviceManager, ADepartureAndAReArrivalBackToBackLeaveTheNewDeviceInPlace)
{
    manager.start();
    manager.receive(MSG_DEVICE_ARRIVED, "calc", arrival());
    // The old device's removal request is queued behind the second arrival.
    manager.receive(MSG_DEVICE_DEPARTED, "calc", 0);
    // This arrival finds the departed device still present and replaces it, which raises the
    // destroyed count to 1. The loop below waits for that as its sign that the second arrival is
    // being handled, and gives up after 500 sleeps of a millisecond so that a failure cannot hang
    // the test.
    manager.receive(MSG_DEVICE_ARRIVED, "calc", arrival());
    auto *data = new Device_data(4);
    data->add_ref();
    // Sent once the second arrival was handled, so behind the old device's
    // removal request (queued while the departure was handled).
    for (int i = 0; i < 500 && Test_device::destroyed == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    manager.receive(MSG_SEND, "calc", param_of(data));
    manager.receive(MSG_STOP, "", 0);
    manager.join();
    const std::vector<std::string> want = {
        entry("app", MSG_DEVICE_ARRIVED, "calc"),  entry("device", MSG_DEVICE_ARRIVED, "calc"),
        entry("app", MSG_DEVICE_DEPARTED, "calc"), entry("device", MSG_DEVICE_DEPARTED, "calc"),
        entry("app", MSG_DEVICE_ARRIVED, "calc"),  entry("device", MSG_DEVICE_ARRIVED, "calc"),
        entry("device", MSG_SEND, "calc"),
    };
    EXPECT_EQ(journal.entries(), want) << "the calculator that arrived again still gets its traffic";
    EXPECT_EQ(Test_device::destroyed, 2) << "the departed device, then the new one at stop";
}

TEST_F(DeviceManager, ARemovalRequestDeletesOnlyTheDeviceThatMadeIt)
{
    // Device instances are numbered as they are created: this arrival makes instance 1 and the one
    // after the departure makes instance 2. A removal carries the number, not just the id, so the
    // late request for 1 leaves instance 2 alone although both are called "calc".
    manager.dispatch(MSG_DEVICE_ARRIVED, "calc", arrival());
    manager.dispatch(MSG_DEVICE_DEPARTED, "calc", 0);
    manager.dispatch(MSG_DEVICE_ARRIVED, "calc", arrival());
    EXPECT_EQ(Test_device::destroyed, 1) << "the departed device made way for the new one";
    manager.dispatch(MSG_REMOVE_DEVICE, "calc", 1); // the first device's request, late
    EXPECT_EQ(manager.device_count(), 1u);
    manager.dispatch(MSG_REMOVE_DEVICE, "calc", 2);
    EXPECT_EQ(manager.device_count(), 0u);
}
