// Shared by the end-to-end tests of the content windows and operations: the
// simulated calculator's handler that logs each message before the firmware
// handles it.
#pragma once

#include "tests/source/desktop/simulated_link_support.h"

#include <cstdint>
#include <string>

// Logs "command:version:type" of the next message (the type of an
// uncompressed one; the command alone when the message is shorter) and lets
// the firmware handle it. Answers the command, or -1 when none was waiting.
inline int logAndProcessSimulatedCommand()
{
    std::uint8_t head[16] = {};
    const ssize_t n = peekSimulatedCommand(head, sizeof head);
    if (n >= 1) {
        std::string line = std::to_string(head[0]);
        if (n >= 7)
            line += ":" + std::to_string(head[1]) + ":" + std::to_string(head[6]);
        logSimulatedLine(line);
    }
    processSimulatedCommand();
    return n >= 1 ? head[0] : -1;
}

// The same as a child's handler of its own, for a test that needs no more.
inline void logEachSimulatedCommand() { logAndProcessSimulatedCommand(); }
