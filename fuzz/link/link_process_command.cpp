// Feeds arbitrary bytes from the PC link to the calculator side's command
// handler on a started calculator: every message is read within its length,
// refused ones are skipped whole, and nothing is written outside the
// calculator's folder. Each input starts from a calculator out of exam mode
// at protocol version 1, with no popups or queued events left over.
#include "Tamsk/link/link_commands.h"
#include "Tamsk/link/link_ends.h"
#include "Tamsk/link/link_senders.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/started_calculator.h"

#include <filesystem>

namespace {

using fuzz::Check;

// A content list sends every object the calculator holds, saving each app
// first; a few per input reach all it does, and more only repeat that work
// until the input outlasts the fuzzer's time limit.
constexpr int kContentListsRun = 4;

struct TInput {
    const std::uint8_t *data = nullptr;
    std::size_t size = 0, at = 0;
};
TInput g_input;

// The started calculator, its link ends reading the input (set once).
CFirmwareContext &Calculator()
{
    static const bool ready = [] {
        fuzz::StartedCalculator("fuzz_link_process_command");
        TLinkEnds ends;
        ends.connected = [] { return true; };
        ends.dataPending = [] { return static_cast<int>(g_input.size - g_input.at); };
        ends.send = [](const std::uint8_t *bytes, std::uint32_t size, int, int) {
            Check(bytes != nullptr && size > 0, "a sent message has bytes");
            return size;
        };
        ends.receive = [](std::uint8_t *buffer, std::uint32_t n) {
            std::uint32_t i = 0;
            for (; i < n && g_input.at < g_input.size; ++i)
                buffer[i] = g_input.data[g_input.at++];
            return i;
        };
        SetLinkEnds(ends);
        return true;
    }();
    (void)ready;
    return fuzz::StartedCalculator("fuzz_link_process_command");
}

void Settle(CSystem &system)
{
    fuzz::RunPendingActions(system);
    fuzz::CloseMessageBoxes();
    g_eventQueue->Clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CFirmwareContext &calculator = Calculator();
    calculator.select();
    CSystem &system = *calculator.System();
    system.examState.active = 0;
    system.eventLoopDepth = 0;
    SetLinkProtocolVersion(1);
    g_input = {data, size, 0};
    int contentLists = 0;
    for (int i = 0; i < 256 && g_input.at < g_input.size; ++i) {
        if (g_input.data[g_input.at] == LinkListContent && ++contentLists > kContentListsRun)
            break;
        const std::size_t before = g_input.at;
        LinkProcessCommand();
        Check(g_input.at > before, "every command reads at least its first byte");
        Check(g_input.at <= g_input.size, "nothing is read past the input");
    }
    Settle(system);
    Check(std::filesystem::is_directory(HostFileRoot()), "the root stays");
    for (const auto &entry : std::filesystem::directory_iterator(HostFileRoot()))
        Check(entry.path().filename() == "Calc", "nothing is written beside the calculator's folder");
    g_input = {};
    return 0;
}
