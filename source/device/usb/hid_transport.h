// Hid_transport drives real USB HID devices through hidapi's hidraw
// backend. Report lengths come from each device's report descriptor in
// sysfs; a second read-only handle on the hidraw node serves as the
// readiness descriptor that the I/O manager polls. Writes go out at once.
#pragma once

#include "source/device/transport.h"

class Hid_transport : public Transport {
public:
    Hid_transport();
    ~Hid_transport() override;
    Hid_transport(const Hid_transport &) = delete;
    Hid_transport &operator=(const Hid_transport &) = delete;

    std::vector<Link_record> enumerate(const Device_table_entry &entry) override;
    Link_handle *open(const Link_record &record, Open_failure &failure) override;
    void close(Link_handle *device) override;
    Poll_handle poll_handle(Link_handle *device) override;
    int read(Link_handle *device, std::uint8_t *buffer, std::size_t size) override;
    int write(Link_handle *device, const Ref<Device_data> &data) override;
    std::string error(Link_handle *device) override;
};

// A wide text from hidapi in the current locale's multibyte form; a
// character the locale cannot show becomes '?'.
std::string narrow_text(const wchar_t *text);
