// A scripted sensor interface behind the host's streamer calls, with its own
// clock (GetTicks). It answers identify (8), the ID request (4, with a type 4
// or 5 report), a configuration (250, echoed with the interface's current
// IDs), start (1, then data packets of 12-bit big-endian samples while the
// clock advances), stop (2) and keep-alive (18). Faults: dropped replies,
// reads cut short, wrong packet types or length bytes, IDs changed at any time.
#pragma once

#include "Tamsk/native/host_clock.h"
#include "Tamsk/native/host_streamer.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

class TFakeSensor {
public:
    using TPacket = std::vector<std::uint8_t>;
    enum TWave { Constant, Ramp, Sine };
    struct TChannel {
        std::uint16_t id = 0;          // reported ID (12 bits); 0 = no sensor
        TWave wave = Constant;
        std::uint16_t level = 2048;    // constant value, ramp start, sine centre
    };

    TChannel channel[4];
    std::uint8_t idReportType = 4;     // 4 or 5
    bool answerStart = true;           // false: data without a type-1 answer
    // Faults.
    int dropReplies = 0;               // the next n replies are lost
    int readLimit = 64;                // a read gives at most this many bytes
    int wrongType = -1;                // >= 0: replies carry this type
    int lengthDelta = 0;               // added to every reply's length byte
    std::uint8_t noiseNibble = 0x50;   // high nibble of each sample's first byte

    std::uint64_t now = 1000;
    std::vector<TPacket> sent;         // every packet the app sent
    std::deque<TPacket> queue;         // packets waiting to be read
    bool streaming = false;
    TPacket config;                    // the last configuration received

    TFakeSensor() = default;
    TFakeSensor(const TFakeSensor &) = delete;
    TFakeSensor &operator=(const TFakeSensor &) = delete;
    ~TFakeSensor() { Uninstall(); }

    void Install(bool connected = true)
    {
        Current() = this;
        m_connected = connected;
        THostStreamer s;
        s.connected = [](void *u) { return static_cast<TFakeSensor *>(u)->m_connected; };
        s.send = [](void *u, const std::uint8_t *b, int n) { return static_cast<TFakeSensor *>(u)->OnSend(b, n); };
        s.receive = [](void *u, std::uint8_t *b, int n, std::uint32_t) {
            return static_cast<TFakeSensor *>(u)->OnReceive(b, n);
        };
        s.dataPending = [](void *u) { return int(!static_cast<TFakeSensor *>(u)->queue.empty()); };
        s.user = this;
        SetHostStreamer(s);
        THostSource clock;
        clock.ticks = [] { return Current() ? Current()->now : std::uint64_t(0); };
        SetHostSource(clock);
    }

    void Uninstall()
    {
        if (Current() != this)
            return;
        ResetHostStreamer();
        ResetHostSource();
        Current() = nullptr;
    }

    // Moves the clock on; while streaming, the data packets that fell due.
    void Advance(std::uint64_t ms)
    {
        now += ms;
        if (!streaming || config.size() < 27)
            return;
        int n = ActiveCount();
        int perPacket = config[26] + 1;
        std::uint64_t a, b;
        RateOf(a, b);
        std::uint64_t due = (now - m_streamStart) * a / (b * std::uint64_t(n ? n : 1));
        while (n && due >= m_setsSent + std::uint64_t(perPacket))
            Reply(DataPacket(perPacket));
    }

    // New IDs; with report set, an ID report follows at once.
    void ChangeIds(std::uint16_t id0, std::uint16_t id1, std::uint16_t id2, std::uint16_t id3, bool report)
    {
        const std::uint16_t ids[4] = {id0, id1, id2, id3};
        for (int i = 0; i < 4; ++i)
            channel[i].id = ids[i];
        if (report)
            Reply(IdReport(idReportType));
    }

    void Push(const TPacket &packet) { queue.push_back(packet); }

    // Packets the app sent with command c (byte 3).
    int CountSent(std::uint8_t c) const
    {
        int n = 0;
        for (const TPacket &p : sent)
            n += p.size() > 3 && p[3] == c;
        return n;
    }

    std::vector<std::uint8_t> SentCommands() const
    {
        std::vector<std::uint8_t> out;
        for (const TPacket &p : sent)
            out.push_back(p.size() > 3 ? p[3] : 0);
        return out;
    }

    // The value channel i sends for its k-th sample.
    std::uint16_t SampleOf(int i, std::uint64_t k) const
    {
        const TChannel &c = channel[i];
        switch (c.wave) {
        case Ramp: return std::uint16_t((c.level + k) % 4096);
        case Sine:
            return std::uint16_t(std::lround(c.level + 1000.0 * std::sin(double(k) * 6.283185307179586 / 64.0)));
        default: return c.level;
        }
    }

    static TPacket Header(std::uint8_t type, int size)
    {
        TPacket p(std::size_t(size), 0);
        p[0] = 0xBC;
        p[1] = 0x9E;
        p[2] = std::uint8_t(size - 1);
        p[3] = type;
        return p;
    }

    TPacket IdReport(std::uint8_t type) const
    {
        TPacket p = Header(type, 34);
        PutIds(p);
        return p;
    }

private:
    static TFakeSensor *&Current()
    {
        static TFakeSensor *current = nullptr;
        return current;
    }

    void PutIds(TPacket &p) const
    {
        for (int i = 0; i < 4; ++i) {
            p[std::size_t(5 + 2 * i)] = std::uint8_t((p[std::size_t(5 + 2 * i)] & 0xF0) | ((channel[i].id >> 8) & 0x0F));
            p[std::size_t(6 + 2 * i)] = std::uint8_t(channel[i].id);
        }
    }

    int ActiveCount() const
    {
        int n = 0;
        for (int i = 0; i < 4; ++i)
            n += config[std::size_t(5 + 2 * i)] != 0x0F;
        return n;
    }

    // One raw sample every b / a ms (per channel in the fast class, a set).
    void RateOf(std::uint64_t &a, std::uint64_t &b) const
    {
        a = 1;
        std::uint16_t word1 = std::uint16_t(config[22] << 8 | config[23]);
        switch (config[21]) {
        case 0: a = 567; b = 128; return;
        case 3: b = 10; return;
        case 4: b = 20; return;
        default: b = word1 == 0 ? 40 : word1 == 1 ? 100 : word1 == 22 ? 1000 : 5000; return;
        }
    }

    TPacket DataPacket(int sets)
    {
        int n = ActiveCount();
        TPacket p = Header(9, 4 + sets * 2 * n);
        std::size_t pos = 4;
        for (int s = 0; s < sets; ++s, ++m_setsSent)
            for (int i = 0; i < 4; ++i) {
                if (config[std::size_t(5 + 2 * i)] == 0x0F)
                    continue;
                std::uint16_t v = SampleOf(i, m_setsSent);
                p[pos++] = std::uint8_t(noiseNibble | (v >> 8));
                p[pos++] = std::uint8_t(v);
            }
        return p;
    }

    void Reply(TPacket p)
    {
        if (dropReplies > 0) {
            --dropReplies;
            return;
        }
        if (wrongType >= 0)
            p[3] = std::uint8_t(wrongType);
        p[2] = std::uint8_t(p[2] + lengthDelta);
        queue.push_back(p);
    }

    int OnSend(const std::uint8_t *bytes, int n)
    {
        TPacket p(bytes, bytes + n);
        sent.push_back(p);
        if (n < 4)
            return n;
        switch (p[3]) {
        case 8: Reply(Header(8, 8)); break;
        case 4: Reply(IdReport(idReportType)); break;
        case 250:
            config = p;
            PutIds(p);
            Reply(p);
            break;
        case 1:
            streaming = true;
            m_streamStart = now;
            m_setsSent = 0;
            if (answerStart)
                Reply(Header(1, 4));
            break;
        case 2: streaming = false; break;
        case 18: Reply(Header(18, 4)); break;
        default: break;
        }
        return n;
    }

    // One packet per read; a read cut short loses the rest of the packet.
    int OnReceive(std::uint8_t *buffer, int n)
    {
        if (queue.empty())
            return 0;
        TPacket p = queue.front();
        queue.pop_front();
        int count = int(p.size());
        if (count > n)
            count = n;
        if (count > readLimit)
            count = readLimit;
        for (int i = 0; i < count; ++i)
            buffer[i] = p[std::size_t(i)];
        return count;
    }

    bool m_connected = true;
    std::uint64_t m_streamStart = 0;
    std::uint64_t m_setsSent = 0;
};
