// What the device layer's threads hand the GUI thread: one posted event per
// message, carrying the message code, the device id and the 64-bit
// parameter; and the six clock bytes the set-clock and exam-mode messages
// carry.
#pragma once

#include <QDateTime>
#include <QEvent>

#include <cstdint>
#include <string>

// A device-layer message on its way to the main window. A payload that no
// handler takes goes back when the event is destroyed.
class CMessageEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 1);

    CMessageEvent(int code, std::string deviceId, std::uint64_t param);
    ~CMessageEvent() override;
    CMessageEvent(const CMessageEvent &) = delete;
    CMessageEvent &operator=(const CMessageEvent &) = delete;

    int code() const { return m_code; }
    const std::string &deviceId() const { return m_deviceId; }
    std::uint64_t param() const { return m_param; }
    // The parameter, whose payload reference the caller now holds.
    std::uint64_t takeParam();

private:
    int m_code;
    std::string m_deviceId;
    std::uint64_t m_param;
    bool m_taken = false;
};

// One instant of local time as year - 2000 (modulo 256), month, day, hour,
// minute, second.
void clockBytesOf(const QDateTime &when, std::uint8_t (&out)[6]);
