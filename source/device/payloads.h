// The payload classes that messages of the device layer carry by pointer:
// message bytes, arrival notices, error texts and the wireless notices.
// They hold data only; their life is governed by Ref_count.
#pragma once

#include "source/device/link_budget.h"
#include "source/device/ref_count.h"
#include "source/device/serialiser.h"

#include <cstdint>
#include <memory>
#include <string>

class Message_target;

// A message or packet: the bytes are owned by the payload; the serialiser's
// cursor starts at 0. Sent data ends at the cursor; received data is whole.
class Device_data : public Ref_count {
public:
    explicit Device_data(std::size_t n) : m_serialiser(n) {}
    ~Device_data() override
    {
        if (m_budget)
            m_budget->refund(m_charge);
    }
    Serialiser &serialiser() { return m_serialiser; }
    std::uint8_t *bytes() { return m_serialiser.data(); }
    std::size_t size() const { return m_serialiser.size(); }

    // Counts these bytes against the budget of the device whose peer sent
    // them, until the payload is destroyed; once only. A stream chunk not
    // yet split into messages is charged for the most it may become: one
    // message per byte.
    void charge_to(const std::shared_ptr<Link_budget> &budget, bool unsplit_chunk = false)
    {
        if (m_budget || !budget)
            return;
        m_budget = budget;
        m_charge = unsplit_chunk ? size() * (1 + LINK_PAYLOAD_COST) + LINK_PAYLOAD_COST : size() + LINK_PAYLOAD_COST;
        m_budget->charge(m_charge);
    }
    // A chunk taken in by its reassembly costs its bytes from here on: the
    // messages made from it are charged on their own.
    void settle_charge()
    {
        const std::size_t own = size() + LINK_PAYLOAD_COST;
        if (!m_budget || m_charge <= own)
            return;
        m_budget->refund(m_charge - own);
        m_charge = own;
    }
    const std::shared_ptr<Link_budget> &budget() const { return m_budget; }

private:
    Serialiser m_serialiser;
    std::shared_ptr<Link_budget> m_budget;
    std::size_t m_charge = 0;
};

class Device_arrived : public Ref_count {
public:
    Device_arrived(int kind, int input_length, int output_length, Message_target *io_manager)
        : kind(kind), input_report_length(input_length),
          output_report_length(output_length), io_manager(io_manager)
    {
    }
    int kind;
    int input_report_length;  // report-id byte included
    int output_report_length; // report-id byte included; 0: unsegmented link
    Message_target *io_manager;
};

class Device_error : public Ref_count {
public:
    explicit Device_error(std::string text) : text(std::move(text)) {}
    std::string text;
};

class SSID : public Ref_count {
public:
    std::uint8_t channel = 0;
    std::wstring name;
    int announcement_kind = 0; // 1 or 2, set only on a heard announcement
};

class RF_fw_version : public Ref_count {
public:
    explicit RF_fw_version(std::string text) : text(std::move(text)) {}
    std::string text;
};
