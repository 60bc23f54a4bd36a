// Updater reads the calculator's reply to a command block back from the
// disk: any bytes must decode without reading past them, and a block built
// from the decoded fields must decode to the same fields.
#include "updater/command_block.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const UpdateCommandBlock reply = decodeCommandReply({data, size});
    commandTaken(reply, UPD_CMD_PROGRESS);
    const CommandBlockBytes again = encodeCommandBlock(reply);
    const UpdateCommandBlock back = decodeCommandReply(again);
    if (back.command != reply.command || back.argument != reply.argument)
        std::abort();
    return 0;
}
