/*
 * Derives a computer's exam identity by reading the host name, converting it to UTF-16 and hashing
 * the units. The value is stored and compared elsewhere, so a change to the conversion or the hash
 * makes identities already stored stop matching.
 */
#include "Tamsk/system/exam/exam_identity.h"

#include <unistd.h>

#include <climits>
#include <string>

namespace {

constexpr std::uint64_t kIdentityStart = 0xCBF29CE484222325ull;
constexpr std::uint64_t kIdentityMultiplier = 0x100000001B3ull;
constexpr int kNameUnits = 1024;

// The host's name as UTF-16 (its bytes taken as UTF-8; others one unit each).
std::u16string HostComputerName()
{
    // The extra zero byte ends the name even when the host fills all 1,024.
    char name[kNameUnits + 1] = {};
    if (gethostname(name, kNameUnits) != 0)
        return {};
    std::u16string out;
    const auto *p = reinterpret_cast<const unsigned char *>(name);
    while (*p) {
        std::uint32_t c = *p++;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more)
            c &= 0x3Fu >> more;
        // Bytes C3 A9 give 3, then 3 * 64 + 0x29 = 0xE9. A missing continuation byte ends the
        // character early, so the terminator is not skipped.
        while (more-- > 0 && (*p & 0xC0) == 0x80)
            c = (c << 6) | (*p++ & 0x3Fu);
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

} // namespace

std::uint64_t ExamIdentityOfName(const char16_t *name)
{
    std::uint64_t value = kIdentityStart;
    // Arithmetic wraps at 64 bits; a null or empty name yields the start value.
    for (int i = 0; name && i < kNameUnits && name[i]; ++i)
        value = value * kIdentityMultiplier + name[i];
    return value;
}

std::uint64_t ComputeExamIdentity() { return ExamIdentityOfName(HostComputerName().c_str()); }
