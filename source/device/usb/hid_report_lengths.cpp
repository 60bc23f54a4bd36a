/*
 * Walks a report descriptor item by item, as a small state machine. Global items change the
 * current size, count and report id; an input or output item then adds size times count bits to
 * the total of the current report. When the bytes run out, the largest total of each direction is
 * turned into a length. A truncated item, a pop without a push or an absurd total gives up at once
 * with both lengths 0, so a caller gets no half-counted result.
 */
#include "source/device/usb/hid_report_lengths.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

enum Item_type { item_main = 0, item_global = 1 };
enum Main_tag { tag_input = 8, tag_output = 9 };
enum Global_tag { tag_report_size = 7, tag_report_id = 8, tag_report_count = 9, tag_push = 10, tag_pop = 11 };

// No HID report is anywhere near this; larger totals mean a bad descriptor.
constexpr std::uint64_t kMaxReportBits = 8ull * 65536;

struct Globals {
    std::uint32_t report_size = 0;
    std::uint32_t report_count = 0;
    std::uint32_t report_id = 0;
};

} // namespace

Hid_report_lengths hid_report_lengths(const std::uint8_t *descriptor, std::size_t size)
{
    // Totals are kept by report id because one report's fields may be spread over several items; a
    // descriptor without ids collects everything under 0.
    std::map<std::uint32_t, std::uint64_t> input_bits, output_bits;
    Globals globals;
    std::vector<Globals> stack;
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t prefix = descriptor[at++];
        if (prefix == 0xFE) { // long item: [size][tag][data]
            if (size - at < 2)
                return {};
            const std::size_t skip = 2u + descriptor[at];
            if (size - at < skip)
                return {};
            at += skip;
            continue;
        }
        // The low two bits code the data size: 0, 1 and 2 mean themselves, 3 means four bytes.
        const std::size_t n = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (size - at < n)
            return {};
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < n; ++i)
            value |= std::uint32_t{descriptor[at + i]} << (8 * i);
        at += n;
        const int type = (prefix >> 2) & 3, tag = prefix >> 4;
        if (type == item_global) {
            switch (tag) {
            case tag_report_size: globals.report_size = value; break;
            case tag_report_count: globals.report_count = value; break;
            case tag_report_id: globals.report_id = value; break;
            case tag_push: stack.push_back(globals); break;
            case tag_pop:
                if (stack.empty())
                    return {};
                globals = stack.back();
                stack.pop_back();
                break;
            default: break;
            }
        } else if (type == item_main && (tag == tag_input || tag == tag_output)) {
            auto &bits = (tag == tag_input ? input_bits : output_bits)[globals.report_id];
            // The product of two 32-bit values plus a total within the limit still fits 64 bits,
            // so the check below sees the true sum.
            bits += std::uint64_t{globals.report_size} * globals.report_count;
            if (bits > kMaxReportBits)
                return {};
        }
    }
    auto longest = [](const std::map<std::uint32_t, std::uint64_t> &reports) {
        std::uint64_t bits = 0;
        for (const auto &r : reports)
            bits = std::max(bits, r.second);
        // Bits round up to whole bytes before the id byte is added: 504 bits give 63 + 1 = 64, a
        // single bit gives 2. No bits at all stays 0, not 1.
        return bits ? static_cast<int>((bits + 7) / 8 + 1) : 0;
    };
    return {longest(input_bits), longest(output_bits)};
}
