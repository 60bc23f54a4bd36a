/*
 * Checks hid_report_lengths against small report descriptors, well formed and broken, and checks
 * that the shipped udev rule file agrees with the default device table. The descriptor cases run
 * through one loop that compares the input and output length, while the udev test searches the
 * rule text for one line per table entry.
 */
#include "source/device/device_table.h"
#include "source/device/usb/hid_report_lengths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Vendor page, one collection, 64-byte input and output reports.
const Bytes kVendor64 = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00,
                         0x75, 0x08, 0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x01,
                         0x91, 0x02, 0xC0};

// The base is taken by value, so kVendor64 itself stays unchanged for the other cases.
Bytes with(Bytes base, std::initializer_list<std::uint8_t> tail)
{
    base.insert(base.end(), tail);
    return base;
}

} // namespace

TEST(HidReportLengths, FromTheReportDescriptor)
{
    // An expected length is the longest report's data plus one byte for the report id, so 64 bytes
    // give 65, and 16 in with 4 out give 17 and 5. A direction without a usable report gives 0,
    // not 1, and broken descriptors give 0 for both.
    const struct {
        const char *name;
        Bytes descriptor;
        int input, output;
    } cases[] = {
        {"64-byte reports, report id byte added", kVendor64, 65, 65},
        // Report 1: 8 bytes in; report 2: 16 bytes in, 4 bytes out.
        {"numbered reports: the longest counts",
         {0x85, 0x01, 0x75, 0x08, 0x95, 0x08, 0x81, 0x02, 0x85, 0x02, 0x95, 0x10, 0x81, 0x02,
          0x95, 0x04, 0x91, 0x02},
         17, 5},
        {"bits round up to bytes", {0x75, 0x01, 0x95, 0x03, 0x81, 0x02}, 2, 0},
        {"push and pop restore the sizes",
         {0x75, 0x08, 0x95, 0x02, 0xA4, 0x95, 0x10, 0x91, 0x02, 0xB4, 0x81, 0x02}, 3, 17},
        {"long item skipped", {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02}, 2, 0},
        {"item cut short", {0x75, 0x08, 0x96, 0x40}, 0, 0},
        {"pop without push", {0xB4}, 0, 0},
        {"huge report", {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02}, 0, 0},
        {"empty", {}, 0, 0},
        {"feature reports are not counted", with(kVendor64, {0x95, 0xFF, 0xB1, 0x02}), 65, 65},
    };
    for (const auto &c : cases) {
        // For the empty case data() may be a null pointer, so the function must go by the size
        // before it reads.
        const Hid_report_lengths got = hid_report_lengths(c.descriptor.data(), c.descriptor.size());
        EXPECT_EQ(got.input, c.input) << c.name;
        EXPECT_EQ(got.output, c.output) << c.name;
    }
}

TEST(UdevRule, GrantsTheSeatUserEveryUsbDeviceOfTheTable)
{
    std::ifstream file(std::string(LINKDESK_SOURCE_DIR) + "/packaging/udev/70-linkdesk.rules");
    ASSERT_TRUE(file) << "the rule file ships with the source";
    std::stringstream text;
    text << file.rdbuf();
    // The check runs from the table to the file: a device added to the table without a rule fails
    // here, but a rule with no table entry goes unnoticed.
    for (const Device_table_entry &e : default_device_table()) {
        char line[160];
        // The search is for literal text, so the rule must use the same spacing and order, and ids
        // as four lower-case hex digits with leading zeros. The finished text has 86 characters
        // and fits the buffer.
        std::snprintf(line, sizeof line,
                      "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\", "
                      "TAG+=\"uaccess\"",
                      e.vendor_id, e.product_id);
        EXPECT_NE(text.str().find(line), std::string::npos) << line;
    }
}
