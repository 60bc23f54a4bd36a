/*
 * Reaches hidraw devices through hidapi and gives the I/O manager something to poll. Enumeration
 * joins hidapi's device list with the lengths parsed from sysfs. Opening a device opens its node
 * twice, once in hidapi for the reports and once as a plain descriptor for poll; both live in one
 * handle until close. The kernel queues reports separately for each open descriptor, so every read
 * must also empty the polled one.
 */
#include "source/device/usb/hid_transport.h"

#include "source/device/payloads.h"
#include "source/device/usb/hid_report_lengths.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <unistd.h>
#include <vector>

namespace {

class Hidapi_handle : public Link_handle {
public:
    hid_device *device = nullptr;
    int ready_fd = -1; // a second reader of the same hidraw node, only polled
};

// The cast is unchecked: a handle must come from this transport's open.
Hidapi_handle *own(Link_handle *handle) { return static_cast<Hidapi_handle *>(handle); }

constexpr std::size_t kMaxDescriptor = 4096;

// /dev/hidrawN -> its report descriptor in sysfs.
Hid_report_lengths report_lengths_of(const std::string &path)
{
    // For example /dev/hidraw3 leads to /sys/class/hidraw/hidraw3/device/report_descriptor. A path
    // of another form, or a file that cannot be opened, gives lengths of 0, which mean unknown.
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    const std::string node = path.substr(slash + 1);
    if (node.rfind("hidraw", 0) != 0)
        return {};
    const std::string sysfs = "/sys/class/hidraw/" + node + "/device/report_descriptor";
    FILE *file = std::fopen(sysfs.c_str(), "rb");
    if (!file)
        return {};
    std::vector<std::uint8_t> bytes(kMaxDescriptor);
    const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return hid_report_lengths(bytes.data(), n);
}

// Drops whatever the readiness descriptor has buffered.
void drain(int fd)
{
    std::uint8_t scratch[1024];
    // Ends when the read would block, so the descriptor must be non-blocking. A report longer than
    // the scratch buffer is cut, which is harmless as the bytes are thrown away.
    while (::read(fd, scratch, sizeof scratch) > 0) {
    }
}

} // namespace

std::string narrow_text(const wchar_t *text)
{
    std::string out;
    if (!text)
        return out;
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (; *text; ++text) {
        const std::size_t n = std::wcrtomb(buffer, *text, &state);
        if (n == static_cast<std::size_t>(-1)) {
            out += '?';
            // After a failed conversion the shift state is unspecified, so the next character
            // starts from a fresh one.
            state = std::mbstate_t{};
        } else {
            out.append(buffer, n);
        }
    }
    return out;
}

Hid_transport::Hid_transport() { hid_init(); }

Hid_transport::~Hid_transport() { hid_exit(); }

std::vector<Link_record> Hid_transport::enumerate(const Device_table_entry &entry)
{
    std::vector<Link_record> records;
    hid_device_info *list = hid_enumerate(static_cast<unsigned short>(entry.vendor_id),
                                          static_cast<unsigned short>(entry.product_id));
    for (hid_device_info *d = list; d; d = d->next) {
        Link_record r;
        // hidapi may leave the path and the texts null; narrow_text makes an empty string of a
        // null text.
        r.path = d->path ? d->path : "";
        r.serial_number = narrow_text(d->serial_number);
        r.manufacturer = narrow_text(d->manufacturer_string);
        r.product = narrow_text(d->product_string);
        r.vendor_id = d->vendor_id;
        r.product_id = d->product_id;
        const Hid_report_lengths lengths = report_lengths_of(r.path);
        r.input_report_length = lengths.input;
        r.output_report_length = lengths.output;
        records.push_back(std::move(r));
    }
    // The records hold their own copies of the strings, so the list can go.
    hid_free_enumeration(list);
    return records;
}

Link_handle *Hid_transport::open(const Link_record &record, Open_failure &failure)
{
    const std::string &path = record.path;
    hid_device *device = hid_open_path(path.c_str());
    if (!device) {
        // hidapi reports a failure only as text, so access asks again whether permission was the
        // cause. errno is looked at only after access has failed.
        failure.permission_denied = ::access(path.c_str(), R_OK | W_OK) != 0 && errno == EACCES;
        failure.text = narrow_text(hid_error(nullptr));
        return nullptr;
    }
    const int ready = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (ready < 0) {
        // errno is read before hid_close, which could change it.
        failure.permission_denied = errno == EACCES;
        failure.text = "cannot watch " + path;
        hid_close(device);
        return nullptr;
    }
    // From here hid_read returns 0 when no report waits, instead of blocking the I/O thread.
    hid_set_nonblocking(device, 1);
    auto *handle = new Hidapi_handle;
    handle->device = device;
    handle->ready_fd = ready;
    return handle;
}

void Hid_transport::close(Link_handle *device)
{
    if (!device)
        return;
    // The handle has no destructor of its own to release these, so both are closed before it is
    // deleted.
    hid_close(own(device)->device);
    ::close(own(device)->ready_fd);
    delete device;
}

Poll_handle Hid_transport::poll_handle(Link_handle *device) { return {own(device)->ready_fd, false}; }

int Hid_transport::read(Link_handle *device, std::uint8_t *buffer, std::size_t size)
{
    // Draining first means a report that arrives meanwhile leaves the
    // readiness descriptor readable: at worst one wake-up finds nothing.
    drain(own(device)->ready_fd);
    // Takes one report, while the drain removed the wake-up for all that were waiting. A caller
    // should read on until 0, or the rest sits there until another report arrives.
    return hid_read(own(device)->device, buffer, size);
}

int Hid_transport::write(Link_handle *device, const Ref<Device_data> &data)
{
    // The cursor position is the number of bytes sent, so data must be left with its cursor at the
    // end of the report, id byte first.
    return hid_write(own(device)->device, data->bytes(), data->serialiser().position());
}

std::string Hid_transport::error(Link_handle *device)
{
    return narrow_text(hid_error(device ? own(device)->device : nullptr));
}
