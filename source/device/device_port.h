// Device_port is one open link endpoint held by an I/O manager: the
// transport and its open handle (closed when the port goes away), what the
// endpoint was found through, and the report lengths its device object
// needs.
#pragma once

#include "source/device/device_table.h"
#include "source/device/link_budget.h"
#include "source/device/transport.h"

#include <cstddef>
#include <memory>
#include <string>

class Device_port {
public:
    Device_port(Transport *transport, Link_handle *link) : m_transport(transport), m_link(link) {}
    ~Device_port() { m_transport->close(m_link); }
    Device_port(const Device_port &) = delete;
    Device_port &operator=(const Device_port &) = delete;

    Transport &transport() const { return *m_transport; }
    Link_handle *link() const { return m_link; }
    // A segmented link carries whole reports, read without their report-id
    // byte; a stream chunk may be as long as the input length.
    bool segmented() const { return output_report_length != 0; }
    std::size_t read_size() const
    {
        const int size = segmented() ? input_report_length - 1 : input_report_length;
        return size > 0 ? static_cast<std::size_t>(size) : 0;
    }

    Device_table_entry entry{};
    std::string device_id;
    std::string manufacturer;
    std::string product;
    std::string path;
    int input_report_length = 0;  // report-id byte included
    int output_report_length = 0; // report-id byte included; 0 for a stream
    std::shared_ptr<Link_budget> budget; // charged with every payload read

private:
    Transport *m_transport;
    Link_handle *m_link;
};
