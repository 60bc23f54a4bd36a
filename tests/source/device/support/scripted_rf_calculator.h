// A calculator on the wireless network, scripted for tests and written from
// the packet rules alone: it takes the desktop's data packets in order and
// acknowledges each, checks them byte for byte, answers polls with its own
// data packets (from the index the desktop expects) or with its receive
// state, and joins with a Connect record.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

class Scripted_rf_calculator {
public:
    using Bytes = std::vector<std::uint8_t>;

    Scripted_rf_calculator(std::string name, std::uint8_t address, std::uint32_t vendor,
                           std::uint32_t product, int report_length = 64)
        : name(std::move(name)), address(address), vendor_id(vendor), product_id(product),
          m_report(static_cast<std::size_t>(report_length))
    {
    }

    std::string name;
    std::uint8_t address;
    std::uint32_t vendor_id, product_id;
    bool silent = false;               // answers nothing
    std::deque<Bytes> outgoing;        // link messages still to send
    std::vector<Bytes> received;       // whole link messages from the desktop
    std::vector<std::string> errors;   // packets that broke the rules

    // [address][u32 vendor][u32 product][length][name], big-endian.
    Bytes connect_record() const
    {
        Bytes r = {address};
        put32(r, vendor_id);
        put32(r, product_id);
        r.push_back(static_cast<std::uint8_t>(name.size()));
        r.insert(r.end(), name.begin(), name.end());
        return r;
    }
    // A report (no report id) of the radio type carrying the Connect record.
    Bytes connect_report(std::uint8_t type) const
    {
        Bytes r = {0, type};
        const Bytes c = connect_record();
        r.insert(r.end(), c.begin(), c.end());
        return padded(r);
    }

    // A data packet as written to the dongle, report id included: the
    // acknowledgement report.
    std::optional<Bytes> on_data(const Bytes &packet)
    {
        if (silent)
            return std::nullopt;
        check(packet.size() == m_report, "report length");
        const std::uint8_t sequence = packet[1];
        check(packet[0] == 0, "report id");
        check(packet[2] == address, "address");
        check(sequence == (m_rx_base + m_rx_next) % 16, "sequence");
        std::size_t at = 3;
        if (m_rx_next == 0) {
            check(packet[3] == static_cast<std::uint8_t>(m_rx_completed), "message id");
            m_rx_size = std::size_t{packet[4]} << 8 | packet[5];
            m_rx_count = count(m_rx_size);
            m_rx_message.clear();
            at = 6;
        }
        const std::size_t n = std::min(packet.size() - at, m_rx_size - m_rx_message.size());
        m_rx_message.insert(m_rx_message.end(), packet.begin() + at, packet.begin() + at + n);
        for (std::size_t i = at + n; i < packet.size(); ++i)
            check(packet[i] == 0, "filler");
        if (++m_rx_next == m_rx_count) {
            received.push_back(m_rx_message);
            ++m_rx_completed;
            m_rx_base += m_rx_count;
            m_rx_next = 0;
        }
        return padded({static_cast<std::uint8_t>(sequence & 0x0F)});
    }

    // A poll with the desktop's receive state: data packets or the
    // calculator's own receive state.
    std::vector<Bytes> on_poll(std::uint32_t completed, std::uint32_t next_index)
    {
        if (silent)
            return {};
        if (m_tx && completed == m_tx_started) {
            m_tx_base += m_tx_count;
            m_tx.reset();
        }
        if (!m_tx && !outgoing.empty()) {
            m_tx = outgoing.front();
            outgoing.pop_front();
            ++m_tx_started;
            m_tx_count = count(m_tx->size());
        }
        std::vector<Bytes> out;
        if (!m_tx || next_index >= m_tx_count) {
            Bytes answer = {0, 139};
            put32(answer, m_rx_completed);
            put32(answer, m_rx_next);
            out.push_back(padded(answer));
            return out;
        }
        for (std::uint32_t i = next_index; i < m_tx_count && i < next_index + 7; ++i)
            out.push_back(data_packet(i));
        return out;
    }

    Bytes data_packet(std::uint32_t i) const
    {
        Bytes p = {0, static_cast<std::uint8_t>((m_tx_base + i) % 16)};
        std::size_t from = 0;
        if (i == 0) {
            p.push_back(static_cast<std::uint8_t>(m_tx_started - 1));
            p.push_back(static_cast<std::uint8_t>(m_tx->size() >> 8));
            p.push_back(static_cast<std::uint8_t>(m_tx->size()));
        } else {
            from = i * (m_report - 3) - 3;
        }
        const std::size_t n = std::min(m_report - 1 - p.size(), m_tx->size() - from);
        p.insert(p.end(), m_tx->begin() + from, m_tx->begin() + from + n);
        return padded(p);
    }

    Bytes padded(Bytes r) const
    {
        r.resize(m_report - 1, 0);
        return r;
    }

private:
    static void put32(Bytes &b, std::uint32_t v)
    {
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(static_cast<std::uint8_t>(v >> s));
    }
    std::uint32_t count(std::size_t size) const
    {
        return static_cast<std::uint32_t>((size + 3 + m_report - 4) / (m_report - 3));
    }
    void check(bool ok, const char *what)
    {
        if (!ok)
            errors.push_back(what);
    }

    std::size_t m_report;
    std::uint32_t m_rx_base = 0, m_rx_next = 0, m_rx_count = 0, m_rx_completed = 0;
    std::size_t m_rx_size = 0;
    Bytes m_rx_message;
    std::optional<Bytes> m_tx;
    std::uint32_t m_tx_started = 0, m_tx_base = 0, m_tx_count = 0;
};
