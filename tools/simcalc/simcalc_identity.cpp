/*
 * Makes a serial number from the content folder's path and gives it to the link together with the
 * firmware's version text.
 */
#include "tools/simcalc/simcalc_identity.h"

#include "Tamsk/link/link_senders.h"

#include <cstdint>
#include <cstdio>

namespace {

// 64-bit FNV-1a: the same on every machine and every run.
std::uint64_t FolderHash(const std::string &text)
{
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (const char c : text) {
        // Without the cast a signed char such as 0xC3 would widen to a negative number and flip
        // the upper bits of the hash too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3u;
    }
    return hash;
}

} // namespace

std::string SimcalcSerialNumber(const TSimcalcFolder &folder)
{
    char serial[LinkInfoTextMax + 1] = {};
    // The low 48 bits fill exactly twelve hexadecimal digits; a smaller value gets leading zeros.
    const std::uint64_t hash = FolderHash(folder.root + "/" + folder.name) & 0xFFFFFFFFFFFFu;
    std::snprintf(serial, sizeof serial, "SIM%012llX", static_cast<unsigned long long>(hash));
    return serial;
}

void SetSimcalcIdentity(const TSimcalcFolder &folder)
{
    char version[LinkInfoTextMax + 1] = {};
    LinkFirmwareVersionText(version);
    SetLinkIdentity(version, SimcalcSerialNumber(folder).c_str());
}
