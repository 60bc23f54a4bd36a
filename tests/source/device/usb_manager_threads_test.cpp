/*
 * Runs a real USB_manager thread against a scripted backend and checks what it posts to a
 * recording target: arrivals, departures, errors and received reports. A test plugs link records
 * into the backend, starts the manager with MSG_START and drives it with further messages. Without
 * a hotplug listener, a newly plugged device is noticed at the next rescan. The settle methods
 * wait until earlier messages have been handled, so that a test can also check what was not
 * posted. The manager reaches the table, backend and target through pointers, so it is stopped and
 * joined before they go away.
 */
#include "source/device/device_table.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/usb/usb_manager.h"
#include "tests/source/device/support/recording_target.h"
#include "tests/source/device/support/scripted_transport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace std::chrono_literals;

namespace {

Link_record calculator(const std::string &path, const std::string &serial)
{
    // The lengths of 65 count the report id, which leaves 64 data bytes.
    return {path, serial, "Maker", "Calculator", MAKER_VENDOR_ID, CALCULATOR_PRODUCT_ID, 65, 65};
}

Link_record dongle(const std::string &path)
{
    return {path, "D1", "Maker", "Dongle", MAKER_VENDOR_ID, DONGLE_PRODUCT_ID, 65, 65};
}

// Builds a payload for MSG_SEND with byte 0, the report id, left at zero and first in byte 1, so n
// must be at least 2. The reference added here travels with the message, and the caller keeps none
// to release.
std::uint64_t report(std::size_t n, std::uint8_t first)
{
    auto *d = new Device_data(n);
    std::memset(d->bytes(), 0, n);
    d->bytes()[1] = first;
    d->serialiser().reset(n);
    d->add_ref();
    return param_of(d);
}

// The manager is created by start rather than with the fixture, so a test can plug its devices
// first and have the initial scan find them. It is null until then, which is why TearDown checks
// it.
struct Usb : ::testing::Test {
    Device_table table = default_device_table();
    Scripted_transport backend;
    Recording_target dm;
    std::unique_ptr<USB_manager> usb;

    void start()
    {
        usb = std::make_unique<USB_manager>(&dm, &table, &backend, Hotplug::none);
        usb->start();
        usb->post_no_device(MSG_START, 0);
    }
    void rescan() { usb->post_no_device(MSG_DEVICE_CHANGE, 0); }
    // Waits until the manager has handled everything posted so far.
    void settle()
    {
        // The probe carries two references, one for the manager and one for the test. No device
        // has this id, so the manager just drops the payload when its turn comes, after the
        // messages posted earlier. The count falling to 1 is the sign.
        auto *probe = new Device_data(1);
        probe->add_ref();
        probe->add_ref();
        usb->receive(MSG_SEND, "no such device", param_of(probe));
        for (int i = 0; i < 500 && probe->count() > 1; ++i)
            std::this_thread::sleep_for(1ms);
        probe->release();
    }
    void TearDown() override
    {
        if (usb) {
            usb->post_no_device(MSG_STOP, 0);
            usb->join();
            usb.reset();
        }
        // The handle count is read only after the join and the reset, when the manager has closed
        // its devices.
        EXPECT_EQ(backend.open_handles(), 0) << "every opened device is closed";
    }
};

} // namespace

TEST_F(Usb, EnumerationReportsEachDeviceWithItsLengthsAndKind)
{
    backend.plug(calculator("/dev/hidraw1", "C1"));
    // Without a serial the path serves as the id. The unequal lengths would expose a swap of input
    // and output.
    backend.plug({"/dev/hidraw2", "", "M", "P", MAKER_VENDOR_ID, CALCULATOR_PRODUCT_ID, 33, 17});
    backend.plug(dongle("/dev/hidraw3"));
    backend.plug({"/dev/hidraw4", "X", "Other", "Mouse", 0x1234, 0x5678, 8, 0});
    start();
    ASSERT_TRUE(dm.wait_for(MSG_DEVICE_ARRIVED, 3));
    settle();
    const auto arrivals = dm.of(MSG_DEVICE_ARRIVED);
    ASSERT_EQ(arrivals.size(), 3u) << "devices outside the table are left alone";
    const struct {
        const char *id;
        int kind, in, out;
    } want[] = {{"C1", 16, 65, 65}, {"/dev/hidraw2", 16, 33, 17}, {"D1", 112, 65, 65}};
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        const auto *notice = payload_of<Device_arrived>(arrivals[i].param);
        EXPECT_EQ(arrivals[i].device_id, want[i].id);
        EXPECT_EQ(notice->kind, want[i].kind) << want[i].id;
        EXPECT_EQ(notice->input_report_length, want[i].in) << want[i].id;
        EXPECT_EQ(notice->output_report_length, want[i].out) << want[i].id;
        EXPECT_EQ(notice->io_manager, usb.get());
    }
}

TEST_F(Usb, RescansPostOnlyChangesAndUnplugDeparts)
{
    backend.plug(calculator("/dev/hidraw1", "C1"));
    start();
    ASSERT_TRUE(dm.wait_for(MSG_DEVICE_ARRIVED));
    rescan();
    settle();
    EXPECT_EQ(dm.messages().size(), 1u) << "a change that adds nothing posts nothing";
    EXPECT_EQ(backend.opens("/dev/hidraw1"), 1);

    backend.unplug("/dev/hidraw1"); // no listener: the failing read asks for the rescan
    ASSERT_TRUE(dm.wait_for(MSG_DEVICE_DEPARTED));
    EXPECT_EQ(dm.of(MSG_DEVICE_DEPARTED)[0].device_id, "C1");

    // The same serial at another node gives a second arrival, because the departure has already
    // removed C1.
    backend.plug(calculator("/dev/hidraw5", "C1"));
    rescan();
    ASSERT_TRUE(dm.wait_for(MSG_DEVICE_ARRIVED, 2)) << "replugged, found again";
}

TEST_F(Usb, AFailedOpenIsNotADeviceAndAMissingPermissionIsSaidOnce)
{
    // The first flag makes the open fail, the second makes the failure a refused permission. So
    // hidraw1 fails silently and hidraw2 fails with a report.
    backend.plug(calculator("/dev/hidraw1", "C1"), true, false);
    backend.plug(calculator("/dev/hidraw2", "C2"), true, true);
    start();
    rescan();
    settle();
    EXPECT_EQ(dm.count(MSG_DEVICE_ARRIVED), 0u);
    EXPECT_GE(backend.opens("/dev/hidraw1"), 2) << "tried again at the next rescan";
    const auto errors = dm.of(MSG_DEVICE_ERROR);
    ASSERT_EQ(errors.size(), 1u) << "only the refusal is reported, and only once";
    EXPECT_EQ(errors[0].device_id, "/dev/hidraw2");
    EXPECT_NE(payload_of<Device_error>(errors[0].param)->text.find("70-linkdesk.rules"),
              std::string::npos);

    // Plugged again without the flags, the same node now opens, so an earlier failure must not bar
    // the path for good.
    backend.plug(calculator("/dev/hidraw1", "C1"));
    rescan();
    ASSERT_TRUE(dm.wait_for(MSG_DEVICE_ARRIVED));
}

TEST_F(Usb, FullReportsAreDeliveredAndShortOnesDropped)
{
    backend.plug(calculator("/dev/hidraw1", "C1"));
    start();
    ASSERT_TRUE(dm.wait_for(MSG_DEVICE_ARRIVED));
    std::vector<std::uint8_t> full(64, 7), shorter(20, 8);
    full[0] = 0;
    // The short report goes first. If it were delivered, it would reach the target ahead of the
    // full one and the count of 1 would fail.
    backend.feed("/dev/hidraw1", shorter);
    backend.feed("/dev/hidraw1", full);
    ASSERT_TRUE(dm.wait_for(MSG_RECEIVED));
    settle();
    const auto got = dm.data_of(MSG_RECEIVED);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], full) << "input length - 1 bytes, without the report id";
    EXPECT_EQ(dm.of(MSG_RECEIVED)[0].device_id, "C1");
}

TEST_F(Usb, CalculatorWritesArePacedAndDongleWritesAreNot)
{
    backend.plug(calculator("/dev/hidraw1", "C1"));
    backend.plug(dongle("/dev/hidraw2"));
    start();
    ASSERT_TRUE(dm.wait_for(MSG_DEVICE_ARRIVED, 2));
    for (int i = 0; i < 10; ++i) {
        usb->receive(MSG_SEND, "C1", report(65, static_cast<std::uint8_t>(i)));
        usb->receive(MSG_SEND, "D1", report(65, static_cast<std::uint8_t>(i)));
    }
    settle();
    const auto calc = backend.writes("/dev/hidraw1");
    ASSERT_EQ(calc.size(), 10u);
    for (std::size_t i = 1; i < calc.size(); ++i) {
        EXPECT_GE(calc[i].when - calc[i - 1].when, 1ms) << "write " << i;
        EXPECT_EQ(calc[i].bytes[1], i) << "in order";
    }
    EXPECT_EQ(calc[0].bytes.size(), 65u);
    // Each dongle write follows a calculator write directly, without a pause.
    const auto dongle_writes = backend.writes("/dev/hidraw2");
    ASSERT_EQ(dongle_writes.size(), 10u);
    // Nine pauses of at least 1 ms put 9 ms or more between the first and the last calculator
    // write. Each dongle write must trail its calculator write by less than that whole span, a
    // wide limit that a busy machine can still meet.
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_LT(dongle_writes[i].when - calc[i].when, calc.back().when - calc.front().when);
}

TEST_F(Usb, AWriteErrorIsReportedAndThePortStays)
{
    backend.plug(calculator("/dev/hidraw1", "C1"));
    start();
    ASSERT_TRUE(dm.wait_for(MSG_DEVICE_ARRIVED));
    backend.fail_writes("/dev/hidraw1", "I/O error");
    usb->receive(MSG_SEND, "C1", report(65, 1));
    ASSERT_TRUE(dm.wait_for(MSG_DEVICE_ERROR));
    const auto e = dm.of(MSG_DEVICE_ERROR)[0];
    EXPECT_EQ(e.device_id, "C1");
    EXPECT_EQ(payload_of<Device_error>(e.param)->text, "I/O error");
    // Unlike a failing read, a failing write does not end the port, so no departure may follow.
    EXPECT_EQ(dm.count(MSG_DEVICE_DEPARTED), 0u);
}

TEST_F(Usb, TwoDevicesWithTheSameSerialStayTwoDevices)
{
    backend.plug(calculator("/dev/hidraw1", "SAME"));
    backend.plug(calculator("/dev/hidraw2", "SAME"));
    start();
    ASSERT_TRUE(dm.wait_for(MSG_DEVICE_ARRIVED, 2));
    rescan();
    settle();
    const auto arrivals = dm.of(MSG_DEVICE_ARRIVED);
    ASSERT_EQ(arrivals.size(), 2u) << "stable ids: a rescan adds nothing";
    EXPECT_NE(arrivals[0].device_id, arrivals[1].device_id);

    backend.unplug("/dev/hidraw1");
    rescan();
    ASSERT_TRUE(dm.wait_for(MSG_DEVICE_DEPARTED));
    // A further rescan would post a second departure, or a new arrival for the remaining device,
    // if the ids depended on which devices are present at the time.
    rescan();
    settle();
    EXPECT_EQ(dm.count(MSG_DEVICE_DEPARTED), 1u);
    EXPECT_EQ(dm.count(MSG_DEVICE_ARRIVED), 2u) << "the other keeps its id across rescans";
    EXPECT_EQ(backend.opens("/dev/hidraw2"), 1);
}

TEST_F(Usb, StopRightAfterStartEndsTheThreads)
{
    backend.plug(calculator("/dev/hidraw1", "C1"));
    usb = std::make_unique<USB_manager>(&dm, &table, &backend, Hotplug::udev);
    usb->start();
    usb->post_no_device(MSG_START, 0);
    usb->post_no_device(MSG_STOP, 0);
    usb->join();
    // TearDown posts MSG_STOP and joins once more, so both have to be harmless on a manager that
    // has already ended.
    EXPECT_FALSE(usb->is_running());
}

namespace {

// One USB manager on a scripted backend, for tests that need several.
struct Usb_rig {
    Device_table table = default_device_table();
    Scripted_transport backend;
    Recording_target dm;
    // Declared last, so it is built after the members it points to and destroyed before them.
    USB_manager usb{&dm, &table, &backend, Hotplug::none};

    Usb_rig()
    {
        usb.start();
        usb.post_no_device(MSG_START, 0);
    }
    ~Usb_rig()
    {
        usb.post_no_device(MSG_STOP, 0);
        usb.join();
    }
    // Waits until the manager has handled everything posted so far.
    void settle()
    {
        auto *probe = new Device_data(1);
        probe->add_ref();
        probe->add_ref();
        usb.receive(MSG_SEND, "no such device", param_of(probe));
        for (int i = 0; i < 500 && probe->count() > 1; ++i)
            std::this_thread::sleep_for(1ms);
        probe->release();
    }
};

std::vector<std::uint8_t> full_report(std::uint8_t first)
{
    std::vector<std::uint8_t> r(64, 0);
    r[1] = first;
    return r;
}

} // namespace

TEST(UsbReadFailure, EndsThePortAndADevicePresentComesBackFreshlyOpened)
{
    const struct {
        const char *name;
        void (*act)(Scripted_transport &);
        const char *new_path;
    } cases[] = {
        {"a read fails, still plugged in",
         [](Scripted_transport &b) { b.fail_next_read("/dev/hidraw1"); }, "/dev/hidraw1"},
        {"unplugged and at once replugged at another node",
         [](Scripted_transport &b) {
             b.unplug("/dev/hidraw1");
             b.plug(calculator("/dev/hidraw2", "C1"));
         },
         "/dev/hidraw2"},
        {"unplugged and at once replugged at the same node",
         [](Scripted_transport &b) {
             // The list of devices looks the same before and after, so only the failing read on
             // the old handle can tell the manager that anything changed.
             b.unplug("/dev/hidraw1");
             b.plug(calculator("/dev/hidraw1", "C1"));
         },
         "/dev/hidraw1"},
    };
    for (const auto &c : cases) {
        Usb_rig rig;
        rig.backend.plug(calculator("/dev/hidraw1", "C1"));
        rig.usb.post_no_device(MSG_DEVICE_CHANGE, 0);
        ASSERT_TRUE(rig.dm.wait_for(MSG_DEVICE_ARRIVED)) << c.name;
        rig.settle(); // no rescan is pending when the device changes
        c.act(rig.backend);
        ASSERT_TRUE(rig.dm.wait_for(MSG_DEVICE_DEPARTED)) << c.name;
        // No device change is posted: the manager looks again by itself.
        ASSERT_TRUE(rig.dm.wait_for(MSG_DEVICE_ARRIVED, 2, 3000ms)) << c.name;
        EXPECT_EQ(rig.dm.of(MSG_DEVICE_ARRIVED)[1].device_id, "C1") << c.name;
        // Opens are counted per node: hidraw1 is opened before and after the failure, so 2, while
        // hidraw2 is opened just once.
        EXPECT_EQ(rig.backend.opens(c.new_path), std::string(c.new_path) == "/dev/hidraw1" ? 2 : 1)
            << c.name;
        EXPECT_EQ(rig.backend.open_handles(), 1) << c.name << ": the dead handle is closed";
        ASSERT_TRUE(rig.backend.feed(c.new_path, full_report(42))) << c.name;
        ASSERT_TRUE(rig.dm.wait_for(MSG_RECEIVED)) << c.name << ": the new handle is read";
        EXPECT_EQ(rig.dm.data_of(MSG_RECEIVED)[0][1], 42) << c.name;
    }
}

TEST(UsbReportLengths, ADeviceWithoutUsableLengthsIsRefusedOnceWithAnError)
{
    const struct {
        // Lengths include the report id, so 2 leaves a single data byte and is refused like 0.
        int in, out;
    } cases[] = {{0, 0}, {65, 0}, {0, 65}, {2, 65}, {65, 2}};
    for (const auto &c : cases) {
        Usb_rig rig;
        Link_record record = calculator("/dev/hidraw1", "C1");
        record.input_report_length = c.in;
        record.output_report_length = c.out;
        rig.backend.plug(record);
        // The second change makes the manager look at the same unusable device again, which must
        // not repeat the error.
        rig.usb.post_no_device(MSG_DEVICE_CHANGE, 0);
        rig.usb.post_no_device(MSG_DEVICE_CHANGE, 0);
        ASSERT_TRUE(rig.dm.wait_for(MSG_DEVICE_ERROR)) << c.in << "/" << c.out;
        rig.settle();
        EXPECT_EQ(rig.dm.count(MSG_DEVICE_ARRIVED), 0u) << c.in << "/" << c.out;
        EXPECT_EQ(rig.backend.opens("/dev/hidraw1"), 0) << c.in << "/" << c.out;
        const auto errors = rig.dm.of(MSG_DEVICE_ERROR);
        ASSERT_EQ(errors.size(), 1u) << "said once while it stays plugged in";
        EXPECT_EQ(errors[0].device_id, "/dev/hidraw1");
        EXPECT_NE(payload_of<Device_error>(errors[0].param)->text.find("report"), std::string::npos);
    }
}

TEST(UsbFlood, ADeviceWhoseReportsAreNotTakenIsDroppedAtTheBound)
{
    Usb_rig rig; // its target holds every report it gets, as a stuck reader would
    rig.backend.plug(calculator("/dev/hidraw1", "C1"));
    rig.usb.post_no_device(MSG_DEVICE_CHANGE, 0);
    ASSERT_TRUE(rig.dm.wait_for(MSG_DEVICE_ARRIVED));
    const std::size_t per_report = 64 + LINK_PAYLOAD_COST;
    // The bound divided by the charge for one report gives the reports that fit, and 1000 more go
    // clearly past it. The loop allows four times that, so it ends even if the device is never
    // dropped.
    const std::size_t enough = LINK_QUEUE_BOUND / per_report + 1000;
    std::size_t fed = 0;
    while (fed < 4 * enough && rig.backend.feed("/dev/hidraw1", full_report(1))) {
        ++fed;
        if (fed % 256 == 0)
            std::this_thread::sleep_for(1ms); // let the reader keep up
    }
    ASSERT_TRUE(rig.dm.wait_for(MSG_DEVICE_DEPARTED, 1, 10000ms)) << fed << " reports fed";
    const auto errors = rig.dm.of(MSG_DEVICE_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].device_id, "C1");
    EXPECT_NE(payload_of<Device_error>(errors[0].param)->text.find("disconnected"), std::string::npos);
    // One report of slack covers the one that crosses the bound.
    EXPECT_LE(rig.dm.count(MSG_RECEIVED) * per_report, LINK_QUEUE_BOUND + per_report)
        << "nothing beyond the bound was taken";
    EXPECT_EQ(rig.backend.open_handles(), 0);

    rig.usb.post_no_device(MSG_DEVICE_CHANGE, 0);
    // The held reports still count against the device, so this rescan must not bring a second
    // arrival.
    EXPECT_FALSE(rig.dm.wait_for(MSG_DEVICE_ARRIVED, 2, 300ms)) << "not taken back while its data waits";
    rig.dm.release_all(); // the reader catches up
    rig.usb.post_no_device(MSG_DEVICE_CHANGE, 0);
    ASSERT_TRUE(rig.dm.wait_for(MSG_DEVICE_ARRIVED)) << "then found again";
}
