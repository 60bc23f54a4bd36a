// The wireless classroom network: what a dongle is told when it arrives,
// the name and channel it gets, and when a change of the wireless settings
// starts its network again.
#include "source/desktop/link/network_control.h"
#include "source/desktop/shell/desktop_settings.h"
#include "source/device/device_table.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "tests/source/desktop/link/network_name_support.h"
#include "tests/source/device/support/recording_target.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// A name of up to 23 UTF-16 units passes unchanged and a longer one is cut. With 21 x's the
// two-unit character ends exactly at unit 23 and stays; with 22 it would need unit 24, so it is
// dropped whole and 22 units are sent.
TEST(NetworkName, CutToTwentyThreeUnitsWithoutSplittingACharacter)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // two units
    const QString x21(21, QLatin1Char('x')), x22(22, QLatin1Char('x'));
    struct Case {
        QString setting;
        QString sent;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("Vexa_Classroom_Network"), QStringLiteral("Vexa_Classroom_Network")},
        {kLongNetworkName, kLongNetworkName.left(23)},
        {kLongNetworkName.left(23), kLongNetworkName.left(23)},
        {x21 + smile + QStringLiteral("yz"), x21 + smile},
        {x22 + smile, x22},
    };
    for (const Case &c : cases) {
        const std::wstring name = networkNameForDongle(c.setting);
        EXPECT_EQ(name, c.sent.toStdWString()) << c.setting.toStdString();
        // Counted after converting back to QString, because where wchar_t has 32 bits a surrogate
        // pair is a single element of the wstring and its size() would be too small.
        EXPECT_LE(QString::fromStdWString(name).size(), kNetworkNameMaxUnits);
    }
}

// Nothing is clamped or refused: 0x132 (306) is sent as 0x32 (50), and -1 as 0xFF (255).
TEST(NetworkName, TheChannelByteIsTheLowByteOfTheStoredChannel)
{
    const std::pair<int, int> cases[] = {{1, 1}, {0, 0}, {30, 30}, {90, 90}, {0x132, 0x32}, {-1, 0xFF}};
    for (const auto &[stored, sent] : cases)
        EXPECT_EQ(channelByteOf(stored), sent) << stored;
}

TEST(DongleSetup, TheTableGoesFirstThenTheScanOnlyWithAutomaticSelection)
{
    const Device_table table = default_device_table();
    // The message carries the address of the caller's table, not a copy, so the table has to
    // outlive the handling of the message.
    const auto tableParam = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&table));
    for (const bool automatic : {true, false}) {
        // A new recorder for each round, so that the second count doesn't include the messages of
        // the first.
        Recording_target manager;
        postDongleSetup(&manager, "dg", table, automatic);
        const std::vector<Recorded_message> sent = manager.messages();
        // An ASSERT, since the lines below index into sent. With a fixed channel the table is the
        // only message; postNetworkStart is a separate call.
        ASSERT_EQ(sent.size(), automatic ? 2u : 1u) << automatic;
        EXPECT_EQ(sent[0].code, MSG_RF_DEVICE_TABLE);
        EXPECT_EQ(sent[0].device_id, "dg");
        EXPECT_EQ(sent[0].param, tableParam);
        if (automatic) {
            EXPECT_EQ(sent[1].code, MSG_RF_SCAN);
            EXPECT_EQ(sent[1].device_id, "dg");
            EXPECT_EQ(sent[1].param, 0u);
        }
    }
}

TEST(DongleSetup, TheNetworkRecordCarriesTheChannelAndTheCutName)
{
    Recording_target manager;
    postNetworkStart(&manager, "dg", 30, kLongNetworkName);
    const std::vector<Recorded_message> sent = manager.of(MSG_RF_START_NETWORK);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].device_id, "dg");
    const SSID *network = payload_of<SSID>(sent[0].param);
    EXPECT_EQ(network->channel, 30);
    EXPECT_EQ(network->name, kLongNetworkName.left(23).toStdWString());
    // One reference, the receiver's: the recorder gives it back (the leak
    // checker sees that it was the last).
}

// Turning automatic selection on or off restarts in either direction. A different channel counts
// only while the channel is fixed: 30 to 40 restarts under current but not under automatic. The
// name is compared exactly, so "room" and "Room " both differ from "Room".
TEST(WirelessSettings, ARestartIsDecidedByTheSwitchTheChannelWhenFixedAndTheName)
{
    DesktopSettings current;
    current.channelAutoSelect = false;
    current.channel = 30;
    current.ssid = QStringLiteral("Room");
    // Copied once the channel and name are set, so the two settings differ in the switch alone.
    DesktopSettings automatic = current;
    automatic.channelAutoSelect = true;
    struct Case {
        const DesktopSettings *current;
        WirelessSettings chosen;
        bool restart;
    } cases[] = {
        {&current, {false, 30, QStringLiteral("Room")}, false},
        {&current, {true, 30, QStringLiteral("Room")}, true},
        {&current, {false, 40, QStringLiteral("Room")}, true},
        {&current, {false, 30, QStringLiteral("room")}, true},
        {&automatic, {true, 40, QStringLiteral("Room")}, false},
        {&automatic, {false, 30, QStringLiteral("Room")}, true},
        {&automatic, {true, 30, QStringLiteral("Room ")}, true},
    };
    int row = 0;
    for (const Case &c : cases)
        EXPECT_EQ(wirelessRestartNeeded(*c.current, c.chosen), c.restart) << "row " << row++;
}

} // namespace
