// Device_port is one open link endpoint held by an I/O manager: a USB HID
// device or an emulator socket, with what it was found through and the
// report lengths its device object needs.
#pragma once

#include "source/device/device_table.h"
#include "source/device/link_budget.h"

#include <memory>
#include <string>

class Hid_handle;

struct Device_port {
    Device_table_entry entry{};
    std::string device_id;
    std::string manufacturer;
    std::string product;
    std::string path;
    int input_report_length = 0;  // report-id byte included
    int output_report_length = 0; // report-id byte included; 0 for a stream
    Hid_handle *hid = nullptr;    // USB: the backend's open device
    int socket = -1;              // emulator: the connected stream socket
    std::shared_ptr<Link_budget> budget; // charged with every payload read
};
