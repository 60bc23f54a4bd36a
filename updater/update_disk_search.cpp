#include "updater/update_disk_search.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// sysfs pads SCSI identity texts with blanks and ends them with a newline.
std::string readIdentityText(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    char text[128];
    in.read(text, sizeof text);
    std::string value(text, static_cast<std::size_t>(in.gcount()));
    while (!value.empty() && (value.back() == ' ' || value.back() == '\n' || value.back() == '\0'))
        value.pop_back();
    return value;
}

// A USB bus shows in a device's sysfs path as a folder usb<bus number>.
bool isUsbBusFolder(const std::string &name)
{
    return name.size() > 3 && name.compare(0, 3, "usb") == 0 &&
           std::all_of(name.begin() + 3, name.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool onUsbBus(const fs::path &devicePath)
{
    return std::any_of(devicePath.begin(), devicePath.end(),
                       [](const fs::path &part) { return isUsbBusFolder(part.string()); });
}

std::vector<std::string> blockDeviceNames(const fs::path &blockFolder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(blockFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.')
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool isUpdateDisk(const fs::path &sysfsRoot, const fs::path &entry, const std::string &vendor,
                  const std::string &product)
{
    std::error_code ec;
    if (fs::exists(entry / "partition", ec))
        return false;
    const fs::path device = fs::canonical(entry, ec);
    if (ec || !onUsbBus(device.lexically_relative(sysfsRoot)))
        return false;
    return readIdentityText(entry / "device" / "vendor") == vendor &&
           readIdentityText(entry / "device" / "model") == product;
}

} // namespace

std::vector<std::string> enumUpdateDisks(const UpdateDiskSystem &sys, const std::string &vendor,
                                         const std::string &product, std::size_t max)
{
    std::vector<std::string> disks;
    std::error_code ec;
    const fs::path root = fs::canonical(sys.sysfsRoot, ec);
    if (ec)
        return disks;
    for (const std::string &name : blockDeviceNames(root / "block")) {
        if (disks.size() >= max)
            break;
        if (isUpdateDisk(root, root / "block" / name, vendor, product))
            disks.push_back(sys.devRoot + "/" + name);
    }
    return disks;
}

bool isListedDisk(const UpdateDiskSystem &sys, const std::string &path, int fd)
{
    const std::string name = fs::path(path).filename().string();
    if (name.empty() || name == "." || name == ".." || !sys.deviceNumber)
        return false;
    const std::string listed = readIdentityText(fs::path(sys.sysfsRoot) / "block" / name / "dev");
    return !listed.empty() && listed == sys.deviceNumber(fd);
}

std::vector<std::string> findUpdateDisks(const UpdateDiskSystem &sys, const std::string &vendor,
                                         const std::string &product)
{
    for (int search = 0; search < kDiskSearches; ++search) {
        std::vector<std::string> disks = enumUpdateDisks(sys, vendor, product);
        if (!disks.empty())
            return disks;
        sys.sleepMs(kDiskSearchPauseMs);
    }
    return {};
}
