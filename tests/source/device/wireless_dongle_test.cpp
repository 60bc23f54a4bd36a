// The wireless dongle on a virtual clock, with a fake dongle and scripted
// calculators behind it: set-up, channel scan, network start, beacons,
// joins, departures, the scheduler and message exchanges.
#include "source/device/device_table.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "tests/source/device/support/dongle_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_by_thirteens(std::size_t n, std::uint8_t seed)
{
    // The step of 13 is odd, so any 256 bytes in a row are all different, and bytes lost or moved
    // show up in a comparison. With seed 1 the bytes run 1, 14, 27, and byte 20 wraps from 261 to
    // 5.
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i * 13 + seed);
    return b;
}

Bytes report64(Bytes head)
{
    // Zero padding to 64 bytes lets a test compare the whole report, so stray bytes after a
    // command fail too. A longer head is cut.
    head.resize(64, 0);
    return head;
}

struct Dongle : ::testing::Test {
    Dongle_rig rig;

    void ready()
    {
        rig.arrive();
        rig.give_table();
    }
    std::vector<std::uint64_t> channels_found()
    {
        std::vector<std::uint64_t> out;
        for (const auto &m : rig.app.of(MSG_RF_CHANNEL))
            out.push_back(m.param);
        return out;
    }
    // Only scripts the calculator. It joins once the clock has run past a beacon, so a test calls
    // this after start_network and then run_for.
    Scripted_rf_calculator &join(const std::string &name, std::uint8_t address)
    {
        Scripted_rf_calculator &c =
            rig.fake.add_calculator(name, address, MAKER_VENDOR_ID, CALCULATOR_PRODUCT_ID);
        rig.fake.join_after_beacon(c);
        return c;
    }
    std::vector<std::string> ids(int code)
    {
        std::vector<std::string> out;
        for (const auto &e : rig.events(code))
            out.push_back(e.id);
        return out;
    }
};

} // namespace

TEST_F(Dongle, AsksForItsFirmwareVersionOnArrivalAndStopsTheTextAtByte200)
{
    rig.arrive();
    ASSERT_FALSE(rig.writes.empty());
    EXPECT_EQ(rig.writes[0].second, report64({0, 133}));
    ASSERT_EQ(rig.app.count(MSG_RF_FW_VERSION), 1u);
    const Recorded_message notice = rig.app.of(MSG_RF_FW_VERSION)[0];
    EXPECT_EQ(notice.device_id, Dongle_rig::kId);
    EXPECT_EQ(payload_of<RF_fw_version>(notice.param)->text, "2.1.7");
    EXPECT_EQ(rig.dongle->firmware_version(), "2.1.7");
}

TEST_F(Dongle, ADongleWithReportsTooShortForItsCommandsIsNotUsed)
{
    Dongle_rig small(8);
    small.arrive();
    EXPECT_TRUE(small.writes.empty());
}

TEST_F(Dongle, AScanOnAQuietBandReportsEachConfirmedChannelAfterASecond)
{
    ready();
    rig.post(MSG_RF_SCAN);
    // Running for 0 ms handles what is due now without moving the clock, so the wait below starts
    // at the moment the channel is set.
    rig.run_for(0);
    EXPECT_EQ(rig.writes_of(129).at(0).second, report64({0, 129, 30}));
    EXPECT_EQ(rig.writes_of(130).at(0).second, report64({0, 130, 0}));
    // 999 ms followed by 1 ms pins the report to exactly 1000 ms after the channel is set.
    rig.run_for(999);
    EXPECT_TRUE(channels_found().empty());
    rig.run_for(1);
    EXPECT_EQ(channels_found(), std::vector<std::uint64_t>{30});
    rig.run_for(8000);
    // One channel a second: 9 s in all give 9 channels in steps of 10 from 30, with 0 following
    // 90.
    EXPECT_EQ(channels_found(), (std::vector<std::uint64_t>{30, 40, 50, 60, 70, 80, 90, 0, 10}));
    for (const auto &m : rig.app.of(MSG_RF_CHANNEL))
        EXPECT_EQ(m.device_id, Dongle_rig::kId);
}

TEST_F(Dongle, AnAnnouncementSkipsItsChannel)
{
    const struct {
        std::uint8_t type;
        int kind;
    } cases[] = {{200, 2}, {232, 1}};
    for (const auto &c : cases) {
        Dongle_rig r;
        r.fake.heard[40] = {c.type, u"Lab \u00e9"};
        r.arrive();
        r.give_table();
        r.post(MSG_RF_SCAN);
        r.run_for(3000);
        std::vector<std::uint64_t> found;
        for (const auto &m : r.app.of(MSG_RF_CHANNEL))
            found.push_back(m.param);
        // Channel 40 takes none of the 3 s. Channel 30 is reported at 1 s, 40 is passed over as
        // soon as it is heard, and 50 and 60 follow at 2 s and 3 s.
        EXPECT_EQ(found, (std::vector<std::uint64_t>{30, 50, 60})) << "type " << int(c.type);
        const auto heard = r.app.of(MSG_RF_SSID);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].device_id, "");
        const SSID *ssid = payload_of<SSID>(heard[0].param);
        EXPECT_EQ(ssid->channel, 40);
        EXPECT_EQ(ssid->name, L"Lab \u00e9");
        EXPECT_EQ(ssid->announcement_kind, c.kind);
    }
}

TEST_F(Dongle, AChannelTheDongleNeverConfirmsStopsTheScan)
{
    rig.fake.unconfirmed_channels = {30};
    ready();
    rig.post(MSG_RF_SCAN);
    rig.run_for(5000);
    EXPECT_TRUE(channels_found().empty());
    // The scan begins at 30, so the single write of a channel shows that it neither retries nor
    // moves on within 5 s.
    EXPECT_EQ(rig.writes_of(129).size(), 1u);
}

TEST_F(Dongle, AnEmptyNetworkBeaconsEvery200MsAndNothingElse)
{
    ready();
    rig.writes.clear();
    const std::uint32_t start = rig.clock.now_ms();
    rig.start_network(55, L"Room 12");
    rig.run_for(1000);
    // One channel write plus beacons at 0, 200, 400, 600, 800 and 1000 ms make 7, as the end of
    // the run is included.
    ASSERT_EQ(rig.writes.size(), 7u);
    EXPECT_EQ(rig.writes[0].second, report64({0, 129, 55}));
    // Byte 3 is the next free address, 1 while nobody has joined. The name follows as two bytes
    // for each character, high byte first, so R becomes 0 and 82.
    Bytes beacon = {0, 200, 0, 1};
    for (char16_t u : std::u16string(u"Room 12"))
        beacon.insert(beacon.end(), {0, static_cast<std::uint8_t>(u)});
    for (std::size_t i = 1; i < rig.writes.size(); ++i) {
        EXPECT_EQ(rig.writes[i].first - start, (i - 1) * 200) << "beacon " << i;
        EXPECT_EQ(rig.writes[i].second, report64(beacon));
    }
}

TEST_F(Dongle, JoinAndConnectGiveAnArrivalAndSilenceADeparture)
{
    ready();
    rig.start_network(55);
    Scripted_rf_calculator &ada = join("Ada", 1);
    rig.run_for(300); // it joins after the next beacon
    const auto arrived = rig.events(MSG_DEVICE_ARRIVED);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].id, "Ada");
    EXPECT_EQ(arrived[0].kind, KIND_CALCULATOR);
    Bytes accept = {0, 201, 1};
    const Bytes record = ada.connect_record();
    accept.insert(accept.end(), record.begin(), record.end());
    EXPECT_EQ(rig.writes_of(201).at(0).second, report64(accept));
    EXPECT_EQ(rig.writes_of(130).at(0).second, report64({0, 130, 1}));

    // Polled and answering, it stays; silent for 10 s, it departs.
    rig.run_for(20000);
    EXPECT_TRUE(rig.events(MSG_DEVICE_DEPARTED).empty());
    ada.silent = true;
    // The 10 s count from the last answer, not from the moment it falls silent, and 9.9 s and 10.1
    // s leave room on both sides for that difference.
    rig.run_for(9900);
    EXPECT_TRUE(rig.events(MSG_DEVICE_DEPARTED).empty());
    rig.run_for(200);
    EXPECT_EQ(ids(MSG_DEVICE_DEPARTED), std::vector<std::string>{"Ada"});
    EXPECT_EQ(rig.dongle->connection_count(), 0u);

    // A send for it now departs the stale device again.
    rig.calculator_sends("Ada", {255});
    rig.run_for(300);
    EXPECT_EQ(ids(MSG_DEVICE_DEPARTED), (std::vector<std::string>{"Ada", "Ada"}));
}

TEST_F(Dongle, AReconnectUnderTheSameNameOnlyArrives)
{
    ready();
    rig.start_network(55);
    Scripted_rf_calculator &ada = join("Ada", 1);
    rig.run_for(300);
    rig.fake.join_after_beacon(ada);
    rig.run_for(300);
    EXPECT_EQ(ids(MSG_DEVICE_ARRIVED), (std::vector<std::string>{"Ada", "Ada"}));
    EXPECT_TRUE(rig.events(MSG_DEVICE_DEPARTED).empty());
    // The new connection replaces the old one of the same name, so the count stays at 1 although
    // Ada joined twice.
    EXPECT_EQ(rig.dongle->connection_count(), 1u);
}

TEST_F(Dongle, ConnectsFromUnknownKindsOrUnfitNamesAreRefused)
{
    ready();
    rig.start_network(55);
    // The name becomes the device id, so an empty one or the dongle's own id could not stand for a
    // calculator. The first is turned away for its vendor and product instead.
    rig.fake.join_after_beacon(rig.fake.add_calculator("Mouse", 1, 0x1234, 0x5678));
    rig.fake.join_after_beacon(rig.fake.add_calculator("", 2, MAKER_VENDOR_ID, CALCULATOR_PRODUCT_ID));
    rig.fake.join_after_beacon(
        rig.fake.add_calculator(Dongle_rig::kId, 3, MAKER_VENDOR_ID, CALCULATOR_PRODUCT_ID));
    rig.run_for(1000);
    // All three joins are answered, so the refusal comes later, at the connect, and leaves neither
    // an arrival nor a connection.
    EXPECT_EQ(rig.writes_of(201).size(), 3u);
    EXPECT_TRUE(rig.events(MSG_DEVICE_ARRIVED).empty());
    EXPECT_EQ(rig.dongle->connection_count(), 0u);
}

TEST_F(Dongle, ASecondNetworkStartDepartsEveryCalculatorAndStartsAtAddress1)
{
    ready();
    rig.start_network(55);
    join("Ada", 1);
    join("Bob", 2);
    rig.run_for(600);
    ASSERT_EQ(rig.dongle->connection_count(), 2u);
    EXPECT_EQ(rig.writes_of(200).back().second[3], 3) << "next free address";
    rig.start_network(65);
    auto departed = ids(MSG_DEVICE_DEPARTED);
    // The order of these departures is left open, so they are sorted before comparing.
    std::sort(departed.begin(), departed.end());
    EXPECT_EQ(departed, (std::vector<std::string>{"Ada", "Bob"}));
    EXPECT_EQ(rig.dongle->connection_count(), 0u);
    rig.run_for(0);
    EXPECT_EQ(rig.writes_of(129).back().second[2], 65);
    EXPECT_EQ(rig.writes_of(200).back().second[3], 1);
}

TEST_F(Dongle, UnpluggingDepartsTheCalculatorsBeforeTheDongle)
{
    ready();
    rig.start_network(55);
    join("Ada", 1);
    join("Bob", 2);
    rig.run_for(600);
    rig.app.release_all();
    rig.post(MSG_DEVICE_DEPARTED);
    rig.pump();
    std::vector<std::string> order;
    for (const auto &e : rig.dm_events)
        if (e.code == MSG_DEVICE_DEPARTED || e.code == MSG_REMOVE_DEVICE)
            order.push_back(std::to_string(e.code) + ":" + e.id);
    // Two departures come first and the removal of the dongle last, so nobody is told about a
    // calculator whose dongle is already gone.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[2], std::to_string(MSG_REMOVE_DEVICE) + ":" + Dongle_rig::kId);
    ASSERT_EQ(rig.app.count(MSG_RF_TX_PENDING), 1u);
    EXPECT_EQ(rig.app.of(MSG_RF_TX_PENDING)[0].param, 0u);
}

TEST_F(Dongle, AStrayDataPacketOutsideAnExchangeIsDiscarded)
{
    ready();
    rig.start_network(55);
    // Lets the first beacon out, so that the next is due at 200 ms and the 199 ms below must stay
    // without a write.
    rig.run_for(0);
    const std::size_t writes = rig.writes.size();
    rig.report(report64({0, 3, 0, 0, 1, 'x'}));
    rig.report({0, 201, 1}); // a join cut short is dropped too
    rig.report({});
    rig.run_for(199);
    EXPECT_EQ(rig.writes.size(), writes);
    EXPECT_TRUE(rig.dm_events.empty());
    rig.run_for(1);
    EXPECT_EQ(rig.writes.size(), writes + 1) << "the next beacon";
}

TEST_F(Dongle, MessagesTravelEachWayByteExact)
{
    ready();
    rig.start_network(55);
    Scripted_rf_calculator &ada = join("Ada", 1);
    rig.run_for(300);
    const Bytes to_calc = bytes_by_thirteens(2000, 1);
    rig.calculator_sends("Ada", to_calc);
    const Bytes from_calc = bytes_by_thirteens(700, 2);
    ada.outgoing.push_back(from_calc);
    rig.run_for(2000);

    // A message holds at most 980 bytes, so 2000 bytes arrive as 980, 980 and 40.
    ASSERT_EQ(ada.received.size(), 3u);
    EXPECT_EQ(ada.received[0], Bytes(to_calc.begin(), to_calc.begin() + 980));
    EXPECT_EQ(ada.received[1], Bytes(to_calc.begin() + 980, to_calc.begin() + 1960));
    EXPECT_EQ(ada.received[2], Bytes(to_calc.begin() + 1960, to_calc.end()));
    EXPECT_TRUE(ada.errors.empty()) << ada.errors.front();
    const auto got = rig.events(MSG_RECEIVED, "Ada");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, from_calc);
    const auto pending = rig.app.of(MSG_RF_TX_PENDING);
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending.front().param, 2000u);
    EXPECT_EQ(pending.back().param, 0u);
}

TEST_F(Dongle, LinkBusyCountsEachBulkCalculatorOnce)
{
    ready();
    rig.start_network(55);
    join("Ada", 1);
    rig.run_for(300);
    // Values 2 and 7 mark a calculator as bulk and 1 clears it. The repeats of 2 and 1 must
    // neither count Ada twice nor take the count below 0.
    const struct {
        int value;
        int bulk;
    } steps[] = {{2, 1}, {2, 1}, {7, 1}, {1, 0}, {1, 0}};
    for (const auto &s : steps) {
        rig.link_busy("Ada", s.value);
        rig.run_for(50);
        EXPECT_EQ(rig.dongle->bulk_count(), s.bulk) << "after " << s.value;
    }
}

TEST_F(Dongle, BulkCalculatorsAreServedWithinBulkCountPlus8)
{
    ready();
    rig.start_network(55);
    for (std::uint8_t a = 1; a <= 12; ++a)
        join("C" + std::to_string(a), a);
    rig.run_for(4000);
    ASSERT_EQ(rig.dongle->connection_count(), 12u);
    rig.link_busy("C5", 2);
    rig.run_for(100);
    const std::size_t from = rig.writes.size();
    rig.run_for(3000);
    // The calculator each poll serves, in order.
    std::vector<int> served;
    // In a 139 write, byte 2 is the address of the calculator polled. Starting at from leaves out
    // the polls made before C5 became bulk.
    for (std::size_t i = from; i < rig.writes.size(); ++i)
        if (rig.writes[i].second[1] == 139)
            served.push_back(rig.writes[i].second[2]);
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < served.size(); ++i)
        if (served[i] == 5)
            at.push_back(i);
    ASSERT_GE(at.size(), 5u);
    // With one bulk calculator the limit is 1 + 8 = 9 others between two turns. A plain round over
    // 12 calculators would put 11 between them and fail.
    for (std::size_t k = 1; k < at.size(); ++k)
        EXPECT_LE(at[k] - at[k - 1] - 1, 1u + 8u) << "others served between its turns";
    const auto normal = std::count(served.begin(), served.end(), 6);
    EXPECT_GT(static_cast<long>(at.size()), normal) << "served more often than an idle calculator";
}
