// The input and output report lengths of a HID device, from its report
// descriptor: the longest report of each kind in bytes, plus the report-id
// byte (counted even when the device numbers no reports).
#pragma once

#include <cstddef>
#include <cstdint>

struct Hid_report_lengths {
    int input = 0;
    int output = 0;
};

// Both 0 when the descriptor is malformed or declares nothing.
Hid_report_lengths hid_report_lengths(const std::uint8_t *descriptor, std::size_t size);
