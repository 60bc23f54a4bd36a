// The wireless classroom network that the main window has the dongle run:
// what a dongle is told when it arrives (the device table, then a channel
// scan or the network on the stored channel) and the network record it is
// started with. The main window's side of it (the followed dongle, its
// restart after the wireless preferences change, the transmit backlog in
// the status bar) is in network_control.cpp.
#pragma once

#include "source/device/device_table.h"

#include <QString>

#include <cstdint>
#include <string>

class Message_target;

// The longest network name the dongle takes, in UTF-16 units; its record
// has room for one more, the terminating zero.
constexpr int kNetworkNameMaxUnits = 23;

// The name handed to the dongle: the first 23 UTF-16 units of the setting.
// A character whose two units would be cut apart is left out whole.
std::wstring networkNameForDongle(const QString &ssid);

// The channel byte sent for a stored channel: its low 8 bits.
std::uint8_t channelByteOf(int storedChannel);

// Posts to the Device_manager what a dongle needs first: the device table
// (which must outlive the dongle), then, with automatic selection, the
// channel scan; the dongle reports a free channel later. Without automatic
// selection the caller starts the network itself.
void postDongleSetup(Message_target *deviceManager, const std::string &dongleId, const Device_table &table,
                     bool channelAutoSelect);

// Posts a new network record (channel and name) for the dongle to start.
void postNetworkStart(Message_target *deviceManager, const std::string &dongleId, std::uint8_t channel,
                      const QString &ssid);
