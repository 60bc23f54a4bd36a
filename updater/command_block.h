// The 512-byte command block through which Updater talks to a calculator in
// update mode: written at a fixed byte of the update disk and read back from
// the same place, where the calculator leaves its status. All numbers are
// little-endian; the block is built and read only through byte_io.
#pragma once

#include "Tamsk/toolboxes/byte_io.h"

#include <array>
#include <cstdint>
#include <span>

constexpr std::uint64_t kCommandBlockOffset = 87040; // start of sector 170
constexpr std::size_t kCommandBlockSize = 512;
constexpr std::uint32_t kCommandBlockMagic = 0xAA5555AA;
// A taken command comes back as 0x8000 followed by the command's 16 bits
// (0x8000BEDC); our own block read back unchanged is not an answer.
constexpr std::uint32_t kCommandTakenFlag = 0x80000000;

enum UpdateCommand : std::uint32_t {
    UPD_CMD_PROGRESS = 0xBEDC, // argument: percentage 0 to 100
    UPD_CMD_END = 0xBEC1,      // argument: 0
};

struct UpdateCommandBlock {
    std::uint32_t command = 0;
    std::uint32_t argument = 0;
};

using CommandBlockBytes = std::array<std::uint8_t, kCommandBlockSize>;

// Magic, "DRQD", block size, command and argument; the rest is zero.
inline CommandBlockBytes encodeCommandBlock(const UpdateCommandBlock &block)
{
    CommandBlockBytes bytes{};
    tamsk::TByteWriter out(bytes.data(), bytes.size());
    out.U32LE(kCommandBlockMagic);
    out.Bytes("DRQD", 4);
    out.U32LE(kCommandBlockSize);
    out.U32LE(block.command);
    out.U32LE(block.argument);
    out.Zeros(kCommandBlockSize - out.Position());
    return bytes;
}

// The calculator's reply in the same bytes: the status and its value.
// A reply too short to hold them reads as status 0 (not taken).
inline UpdateCommandBlock decodeCommandReply(std::span<const std::uint8_t> bytes)
{
    tamsk::TByteReader in(bytes);
    in.Skip(12);
    UpdateCommandBlock reply;
    reply.command = in.U32LE();
    reply.argument = in.U32LE();
    return in.Ok() ? reply : UpdateCommandBlock{};
}

// True when the reply says the calculator has taken the command.
inline bool commandTaken(const UpdateCommandBlock &reply, std::uint32_t command)
{
    return reply.command == (kCommandTakenFlag | command);
}
