// Feeds random whole messages from a calculator to the desktop's protocol
// dispatcher and parsers; only the serialiser's error may end a message.
// A received object's stream is read as the desktop stores it, then printed,
// written back and evaluated like any object from outside.
#include "fuzz/object_consumers.h"

#include "Tamsk/language/objects/object_memory.h"
#include "source/device/message_codes.h"
#include "source/device/message_target.h"
#include "source/device/payloads.h"
#include "source/device/protocol/calc_protocol.h"

#include <cstring>
#include <stdexcept>

namespace {

// Stands at both ends of the protocol, as the target of its messages and as its host. The host's
// answers are constants, so a message takes the same path whatever came before it, and only the
// callbacks that receive raw bytes do any work.
class Sink : public Message_target, public Calc_protocol_host {
public:
    void receive(int code, const std::string &, std::uint64_t param) override { drop_message(code, param); }
    int protocol_version(const std::string &) override { return 1; }
    bool is_known_calculator(const std::string &) override { return true; }
    void set_protocol_version(const std::string &, int) override {}
    void show_status(const std::string &) override {}
    void on_short_message(const std::string &, std::uint8_t) override {}
    void on_content_list_done(const std::string &) override {}
    void store_received_object(bool, const std::string &, int, const std::u16string &,
                               const std::uint8_t *data, std::size_t size, const std::string &) override
    {
        // The whole buffer is read first, because the object reader may stop before its end and
        // would then miss a size that is too large.
        touch(data, size);
        consume(data, size);
    }
    void store_poll_answer(const std::string &, const std::uint8_t *data, std::size_t size,
                           std::uint32_t) override
    {
        touch(data, size);
    }
    void add_poll_result(const std::string &, std::uint32_t) override {}
    void show_screen(const std::string &, const std::uint8_t *image, std::size_t size) override
    {
        touch(image, size);
    }
    void toggle_help_request(const std::string &) override {}
    void add_chat_message(const std::string &, const std::u16string &) override {}
    void set_calculator_label(const std::string &, const std::u16string &) override {}
    void set_calculator_info(const std::string &, const Calc_info &) override {}
    void check_firmware_version(const std::string &) override {}

private:
    static void consume(const std::uint8_t *data, std::size_t size)
    {
        // Both counts are taken before the object exists; they match again below only if
        // ConsumeObject gives up the object it is handed.
        const int poolFree = ObjectPoolFreeCount();
        const int live = ObjRegistryLiveCount();
        // The reader counts down in a signed 32-bit number, so a size of 0x80000000 would turn
        // negative without the clamp.
        std::int32_t remaining = static_cast<std::int32_t>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size);
        const std::uint8_t *cursor = data;
        TVexaObj *obj = UnflattenObject(&remaining, &cursor);
        if (obj && obj != ErrorObject(ErrInvalidObject))
            fuzz::ConsumeObject(obj, true);
        // Checked after a refused stream too, so parts built before the refusal count as leaks.
        fuzz::Check(ObjectPoolFreeCount() == poolFree, "pool blocks left behind");
        fuzz::Check(ObjRegistryLiveCount() == live, "registered objects left behind");
    }
    // Reads every byte handed over, so an overread shows up.
    static void touch(const std::uint8_t *data, std::size_t size)
    {
        // Volatile keeps the reads: the sum is never used, and a plain variable would let the
        // compiler drop the loop.
        volatile std::uint8_t sum = 0;
        for (std::size_t i = 0; i < size; ++i)
            sum = sum + data[i];
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Built anew for each input, so no protocol state carries over.
    Sink sink;
    Calc_protocol protocol(&sink, &sink);
    auto *message = new Device_data(size);
    // An empty input may come with a null pointer, which memcpy must not be given.
    if (size)
        std::memcpy(message->bytes(), data, size);
    message->add_ref();
    // Any other exception, such as std::out_of_range, is not a runtime_error and ends the run as a
    // finding.
    try {
        protocol.dispatch("fuzz", message);
    } catch (const std::runtime_error &) {
    }
    return 0;
}
