// The message codes of the device layer, and which of them carry a
// reference-counted payload in their parameter (so that a dropped or
// ignored message can release it).
#pragma once

#include <cstdint>

enum Message_code : int {
    MSG_START = 4096,
    MSG_STOP = 4097,
    MSG_TIMER = 4098,
    MSG_DEVICE_ARRIVED = 4099,
    MSG_DEVICE_DEPARTED = 4100,
    MSG_REMOVE_DEVICE = 4101,
    MSG_SEND = 4102,
    MSG_RECEIVED = 4103,
    MSG_DEVICE_CHANGE = 4104,
    MSG_DEVICE_ERROR = 4105,
    MSG_SET_LOGGING = 4106,
    // device -> I/O manager: the peer overran the device's budget; end the
    // port with a MSG_DEVICE_ERROR and a departure. Param 0.
    MSG_DROP_DEVICE = 4107,
    MSG_RF_SCAN = 8192,
    MSG_RF_START_NETWORK = 8193,
    MSG_RF_DEVICE_TABLE = 8194,
    MSG_RF_SSID = 8195,
    MSG_RF_NETWORK = 8200,
    MSG_RF_CHANNEL = 8201,
    MSG_RF_FW_VERSION = 8202,
    MSG_RF_CONNECTING = 8203,
    MSG_LINK_BUSY = 8204,
    MSG_RF_TX_PENDING = 8205,
};

// The GUI event type of a message is its code plus this.
constexpr int MESSAGE_EVENT_OFFSET = 1000;

// Link-busy values: a bulk transfer begins, and the link is idle again.
constexpr int LINK_BUSY_BULK = 2;
constexpr int LINK_BUSY_IDLE = 1;

inline bool carries_payload(int code)
{
    static constexpr int with_payload[] = {
        MSG_DEVICE_ARRIVED, MSG_SEND, MSG_RECEIVED, MSG_DEVICE_ERROR,
        MSG_RF_START_NETWORK, MSG_RF_SSID, MSG_RF_FW_VERSION,
    };
    for (int c : with_payload)
        if (c == code)
            return true;
    return false;
}

// Releases the payload of a message that nobody will handle.
void drop_message(int code, std::uint64_t param);
