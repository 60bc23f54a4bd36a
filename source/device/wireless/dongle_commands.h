// The wire form of the wireless dongle: the commands the desktop writes (one
// output report each: report id 0, big-endian numbers, zero filler to the
// full length), the reports it reads (without their report-id byte), the
// Connect record of a joining calculator, and the dongle's timer values.
// Parsers read through the Serialiser and raise its error on a short report.
#pragma once

#include "source/device/payloads.h"
#include "source/device/ref.h"

#include <cstdint>
#include <string>

enum RF_command : std::uint8_t {
    RF_CMD_SET_CHANNEL = 129,
    RF_CMD_SELECT_PEER = 130,
    RF_CMD_FW_VERSION = 133,
    RF_CMD_POLL = 139,
    RF_CMD_BEACON = 200,
    RF_CMD_JOIN_ACCEPT = 201,
};

// Reports of the dongle itself: a first byte of RF_OWN_REPORT or more.
constexpr std::uint8_t RF_OWN_REPORT = 128;
enum RF_report : std::uint8_t {
    RF_REPORT_CHANNEL = 129,
    RF_REPORT_FW_VERSION = 133,
    RF_REPORT_POLL_SENT = 139,
    RF_REPORT_POLL_FAILED = 155,
};

// Packets from the radio network (first byte below RF_OWN_REPORT): the
// second byte is the type; a type below 128 is a data packet whose second
// byte is its sequence.
enum RF_net_type : std::uint8_t {
    RF_NET_CONNECT = 137,
    RF_NET_DISCONNECT = 138,
    RF_NET_POLL_ANSWER = 139,
    RF_NET_ANNOUNCEMENT = 200,      // another network's announcement, kind 2
    RF_NET_JOIN = 201,
    RF_NET_ANNOUNCEMENT_KIND1 = 232, // another network's announcement, kind 1
};
constexpr std::uint8_t RF_NET_DATA_LIMIT = 128;

// MSG_TIMER values (high word 0). A scan timer carries its channel in bits
// 16 to 23.
enum RF_timer_value : std::uint32_t {
    TID_SCAN = 4096,
    TID_SCHEDULE = 4097,
    TID_CONNECT_TIMEOUT = 4098,
    TID_TX_TIMEOUT = 4099,
    TID_POLL_TIMEOUT = 4100,
    TID_RX_TIMEOUT = 4101,
    TID_CHANNEL_IDLE_TIMEOUT = 4102,
};
inline std::uint32_t scan_timer_value(std::uint8_t channel) { return TID_SCAN + channel * 65536u; }

// Delays in milliseconds.
constexpr std::uint32_t RF_SCAN_LISTEN_MS = 1000;
constexpr std::uint32_t RF_SCHEDULE_BUSY_MS = 40;
constexpr std::uint32_t RF_SCHEDULE_IDLE_MS = 200;
constexpr std::uint32_t RF_CONNECT_TIMEOUT_MS = 100;
constexpr std::uint32_t RF_EXCHANGE_TIMEOUT_MS = 40;
// A beacon goes out once this much has passed since the last one.
constexpr std::uint32_t RF_BEACON_AFTER_MS = 180;
// A calculator silent this long is disconnected at its next time-out.
constexpr std::uint32_t RF_SILENCE_LIMIT_MS = 10000;
// The scan starts from here, so that its first channel is 30.
constexpr std::uint8_t RF_SCAN_START_CHANNEL = 120;
constexpr std::uint8_t RF_CHANNEL_STEP = 10;
constexpr std::uint8_t RF_CHANNEL_COUNT = 100;

// Every command with an empty name fits a report this long (report id
// included); a dongle with shorter reports is not used.
constexpr int RF_MIN_REPORT_LENGTH = 13;

// [address][u32 vendor id][u32 product id][name length][name bytes]
struct Connect {
    std::uint8_t address = 0;
    std::uint32_t vendor_id = 0;
    std::uint32_t product_id = 0;
    std::string name;
};

// [u32 messages received][u32 next packet index]
struct RF_poll_state {
    std::uint32_t messages = 0;
    std::uint32_t next_index = 0;
};

Ref<Device_data> set_channel_command(int report_length, std::uint8_t channel);
Ref<Device_data> select_peer_command(int report_length, std::uint8_t address);
Ref<Device_data> fw_version_command(int report_length);
Ref<Device_data> poll_command(int report_length, std::uint8_t address, const RF_poll_state &state);
// The name as UTF-16 with its terminating 0, cut to what fits.
Ref<Device_data> beacon_command(int report_length, std::uint8_t next_free_address,
                                const std::wstring &network_name);
// Echoes the joiner's record; its name is cut to what fits.
Ref<Device_data> join_accept_command(int report_length, const Connect &record);

// Report readers; each starts at the byte after the report's first two.
Connect read_connect(Device_data &report);
RF_poll_state read_poll_answer(Device_data &report);
// Up to the first byte below 32 or of 128 and above, or the report's end.
std::string read_fw_version(Device_data &report);
// UTF-16 code units after one unused byte, up to a 0 unit or until fewer
// than 2 bytes remain.
std::wstring read_announced_name(Device_data &report);
// 2 for RF_NET_ANNOUNCEMENT, 1 for RF_NET_ANNOUNCEMENT_KIND1, else 0.
int announcement_kind(std::uint8_t type);
