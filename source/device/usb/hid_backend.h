// Hid_backend is the one table of operations the USB manager uses on HID
// devices: enumerate, open, close, read, write, error text, and a file
// descriptor to poll for readiness. One implementation per transport:
// hidapi on hidraw for real devices, a scripted one in the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A backend's open device; each backend derives its own record.
class Hid_handle {
public:
    virtual ~Hid_handle() = default;
};

struct Hid_device_record {
    std::string path;
    std::string serial_number; // empty when the device reports none
    std::string manufacturer;
    std::string product;
    int vendor_id = 0;
    int product_id = 0;
    int input_report_length = 0;  // report-id byte included; 0 when unknown
    int output_report_length = 0; // likewise
};

struct Hid_open_failure {
    bool permission_denied = false;
    std::string text;
};

class Hid_backend {
public:
    virtual ~Hid_backend() = default;
    // Vendor 0 with product 0 lists every HID device.
    virtual std::vector<Hid_device_record> enumerate(int vendor_id, int product_id) = 0;
    virtual Hid_handle *open(const std::string &path, Hid_open_failure &failure) = 0;
    virtual void close(Hid_handle *device) = 0;
    // Readable (poll) when a report may be waiting.
    virtual int read_fd(Hid_handle *device) = 0;
    // One input report without its report-id byte; never blocks.
    // > 0 bytes read, 0 when none is waiting, -1 on error.
    virtual int read(Hid_handle *device, std::uint8_t *buffer, std::size_t size) = 0;
    // A whole output report, report-id byte first; -1 on error.
    virtual int write(Hid_handle *device, const std::uint8_t *data, std::size_t size) = 0;
    virtual std::string error(Hid_handle *device) = 0;
};
