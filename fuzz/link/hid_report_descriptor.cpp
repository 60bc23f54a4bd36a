// Feeds random HID report descriptors (device-supplied bytes) to the parser
// that finds a device's report lengths.
#include "source/device/usb/hid_report_lengths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Hid_report_lengths lengths = hid_report_lengths(data, size);
    if (lengths.input < 0 || lengths.output < 0)
        __builtin_trap();
    return 0;
}
