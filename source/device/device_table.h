// The table of devices the link knows: kind, USB vendor and product ids,
// and the emulator's socket base name. The USB ids live here and only here
// (the udev rule in packaging/udev/ repeats them).
#pragma once

#include <vector>

enum Device_kind : int {
    KIND_CALCULATOR = 16,
    KIND_RF_DONGLE = 112,
};

struct Device_table_entry {
    int kind;
    int vendor_id;
    int product_id;
    const char *pipe_base_name; // null when the device has no emulator socket
};

using Device_table = std::vector<Device_table_entry>;

// Placeholder USB ids for the maker's calculator and wireless dongle.
constexpr int MAKER_VENDOR_ID = 0xA5C1;
constexpr int CALCULATOR_PRODUCT_ID = 0x0010;
constexpr int DONGLE_PRODUCT_ID = 0x0070;
// Base name of the emulator's sockets (base, base_1 .. base_9).
constexpr const char *EMULATOR_SOCKET_BASE = "vexa89";

// The calculator row, then the dongle row.
Device_table default_device_table();
