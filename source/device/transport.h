// Transport is the one table of operations an I/O manager uses on one kind
// of link: find the endpoints of a device table row, open and close one,
// the descriptor to poll, read, write and the last error. One file per
// transport: USB HID (hidraw), the emulator's local sockets, and the
// scripted transport of the tests. A new kind of link is a new Transport.
#pragma once

#include "source/device/device_table.h"
#include "source/device/ref.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Device_data;

// An open endpoint; each transport derives its own record.
class Link_handle {
public:
    virtual ~Link_handle() = default;
};

// One endpoint that enumerate found.
struct Link_record {
    std::string path;
    std::string serial_number; // empty when the device reports none
    std::string manufacturer;
    std::string product;
    int vendor_id = 0;
    int product_id = 0;
    int input_report_length = 0;  // report-id byte included; 0 when unknown
    int output_report_length = 0; // likewise; 0 on a stream
};

struct Open_failure {
    bool permission_denied = false;
    std::string text;
};

// What the manager polls for a link: readable always, and writable while
// output the transport has queued is waiting for room.
struct Poll_handle {
    int fd = -1;
    bool wants_write = false;
};

class Transport {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~Transport() = default;
    // The endpoints present now for one row of the device table.
    virtual std::vector<Link_record> enumerate(const Device_table_entry &entry) = 0;
    virtual Link_handle *open(const Link_record &record, Open_failure &failure) = 0;
    virtual void close(Link_handle *link) = 0;
    virtual Poll_handle poll_handle(Link_handle *link) = 0;
    // One report (without its report-id byte) or one stream chunk; never
    // blocks. > 0 bytes read, 0 when nothing is waiting, -1 when the link
    // has ended.
    virtual int read(Link_handle *link, std::uint8_t *buffer, std::size_t size) = 0;
    // Bytes 0 .. cursor-1 of data; a transport that cannot write them at
    // once keeps its own reference and goes on in flush. -1 on failure.
    virtual int write(Link_handle *link, const Ref<Device_data> &data) = 0;
    virtual std::string error(Link_handle *link) = 0;

    // Writes more of the queued output (the link has room); -1 on failure.
    virtual int flush(Link_handle *) { return 0; }
    // Queued output has waited too long for the peer to take any of it.
    virtual bool stalled(Link_handle *, Clock::time_point) const { return false; }
    // The peer waits while its bytes are not read (a stream with flow
    // control), so that reading may pause without losing any; a device
    // whose unread reports are lost answers false.
    virtual bool holds_peer_back() const { return false; }
    // The peer is held back: it may take nothing while it waits to send,
    // so the wait for it to take queued output starts again at now.
    virtual void restart_output_wait(Link_handle *, Clock::time_point) {}
};
