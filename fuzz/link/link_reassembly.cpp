// Feeds random report and stream-chunk sequences through a calculator
// device's reassembly, and every message it rebuilds through the object
// header's CRC check and decompression.
//
// Input: byte 0 picks the link (even: HID reports of 65 bytes, odd: stream);
// then records of [length byte][that many bytes], each one report or chunk.
#include "Tamsk/link/link_header.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/tamsk_calculator.h"

#include <cstring>
#include <memory>

namespace {

class Sink : public Message_target {
public:
    void receive(int code, const std::string &, std::uint64_t param) override
    {
        if (code == MSG_RECEIVED) {
            auto *message = payload_of<Device_data>(param);
            TLinkHeader header(message->bytes(), message->size());
            std::uint16_t crc;
            (void)header.IsCompressed();
            (void)header.DataSize();
            std::vector<std::uint8_t> copy = header.Decompress();
            if (!copy.empty())
                (void)TLinkHeader(copy.data(), copy.size()).SetCrc(crc);
            (void)header.SetCrc(crc);
        }
        drop_message(code, param);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    Sink sink;
    std::unique_ptr<Device> calc(Tamsk_calculator::create("fuzz", &sink, &sink, &sink));
    const bool stream = data[0] & 1;
    auto *notice = new Device_arrived(16, stream ? 10240 : 65, stream ? 0 : 65, &sink);
    notice->add_ref();
    calc->handle_message(MSG_DEVICE_ARRIVED, param_of(notice));

    std::size_t at = 1;
    while (at < size) {
        std::size_t n = data[at++];
        if (n > size - at)
            n = size - at;
        auto *piece = new Device_data(stream ? n : 64);
        std::memset(piece->bytes(), 0, piece->size());
        std::memcpy(piece->bytes(), data + at, stream ? n : std::min<std::size_t>(n, 64));
        piece->add_ref();
        calc->handle_message(MSG_RECEIVED, param_of(piece));
        at += n;
    }
    return 0;
}
