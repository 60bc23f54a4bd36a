// Hidapi_backend drives real USB HID devices through hidapi's hidraw
// backend. Report lengths come from each device's report descriptor in
// sysfs; a second read-only handle on the hidraw node serves as the
// readiness descriptor that the USB manager polls.
#pragma once

#include "source/device/usb/hid_backend.h"

class Hidapi_backend : public Hid_backend {
public:
    Hidapi_backend();
    ~Hidapi_backend() override;

    std::vector<Hid_device_record> enumerate(int vendor_id, int product_id) override;
    Hid_handle *open(const std::string &path, Hid_open_failure &failure) override;
    void close(Hid_handle *device) override;
    int read_fd(Hid_handle *device) override;
    int read(Hid_handle *device, std::uint8_t *buffer, std::size_t size) override;
    int write(Hid_handle *device, const std::uint8_t *data, std::size_t size) override;
    std::string error(Hid_handle *device) override;
};

// A wide text from hidapi in the current locale's multibyte form; a
// character the locale cannot show becomes '?'.
std::string narrow_text(const wchar_t *text);
