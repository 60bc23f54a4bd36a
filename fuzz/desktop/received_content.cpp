// Feeds whole messages from a calculator to the desktop's protocol
// dispatcher, and every object it hands over to the desktop's storing into
// a started calculator whose folder lies in a scratch folder: names never
// reach a file outside that folder, app lengths are read within the bytes
// that arrived, and only the serialiser's error may end a message.
#include "source/desktop/content/received_content.h"
#include "source/device/message_codes.h"
#include "source/device/message_target.h"
#include "source/device/payloads.h"
#include "source/device/protocol/calc_protocol.h"

#include "Tamsk/native/host_files.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "fuzz/fuzz_checks.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

using fuzz::Check;

// Runs each input as one message through a fresh protocol object, while a single calculator and
// its folder live on across inputs, so content stored by one input is still there for the next.
// The host passes received objects on to that calculator and answers or ignores the other calls.
// After the dispatch, no calculator may be current and the host root may hold this folder alone.
const char kFolder[] = "Calc";

// Built on the first call and kept for the life of the process. The host file root and the folder
// name are set before Start, and the context is selected only while it is being set up, then
// detached.
CFirmwareContext &Calculator()
{
    static CFirmwareContext *context = [] {
        SetHostFileRoot(fuzz::ScratchFolder("fuzz_received_content").string());
        auto *c = new CFirmwareContext;
        c->select();
        std::snprintf(c->System()->folderName, sizeof c->System()->folderName, "%s", kFolder);
        c->System()->Start(false);
        c->detach();
        return c;
    }();
    return *context;
}

class Host : public Message_target, public Calc_protocol_host {
public:
    // Messages posted back to the target are not acted on, only handed to drop_message with their
    // parameter.
    void receive(int code, const std::string &, std::uint64_t param) override { drop_message(code, param); }
    int protocol_version(const std::string &) override { return 1; }
    bool is_known_calculator(const std::string &) override { return true; }
    void set_protocol_version(const std::string &, int) override {}
    void show_status(const std::string &) override {}
    void on_short_message(const std::string &, std::uint8_t) override {}
    void on_content_list_done(const std::string &) override {}
    void store_received_object(bool, const std::string &, int type, const std::u16string &name,
                               const std::uint8_t *data, std::size_t size, const std::string &) override
    {
        StoreReceivedContent(Calculator(), type, name, data, size);
        // Leaves no calculator current after storing, which the check on g_system after the
        // dispatch relies on.
        Calculator().detach();
    }
    void store_poll_answer(const std::string &, const std::uint8_t *, std::size_t, std::uint32_t) override {}
    void add_poll_result(const std::string &, std::uint32_t) override {}
    void show_screen(const std::string &, const std::uint8_t *, std::size_t) override {}
    void toggle_help_request(const std::string &) override {}
    void add_chat_message(const std::string &, const std::u16string &) override {}
    void set_calculator_label(const std::string &, const std::u16string &) override {}
    void set_calculator_info(const std::string &, const Calc_info &) override {}
    void check_firmware_version(const std::string &) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Called for its side effect: the host file root must be set before the folder walk below,
    // even when the message stores nothing.
    Calculator();
    Host host;
    Calc_protocol protocol(&host, &host);
    auto *message = new Device_data(size);
    if (size)
        std::memcpy(message->bytes(), data, size);
    message->add_ref();
    // An exception of another type is not caught here and ends the run as a failure.
    try {
        protocol.dispatch("fuzz", message);
    } catch (const std::runtime_error &) {
    }
    Check(g_system == nullptr, "no calculator stays current");
    // Looks at the root's direct entries only; what lies inside the calculator's own folder is not
    // examined.
    for (const auto &entry : std::filesystem::directory_iterator(HostFileRoot()))
        Check(entry.path().filename() == kFolder, "nothing is written beside the calculator's folder");
    return 0;
}
