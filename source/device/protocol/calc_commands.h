// Command numbers of the calculator protocol, the id of the local virtual
// calculator, and the limits the desktop's builders keep to.
#pragma once

#include <cstddef>

enum Calc_command : int {
    CMD_KEY_LAST = 220,
    CMD_SET_CLOCK = 231,
    CMD_SET_MODE = 232,
    CMD_EXAM_MODE = 234,
    CMD_DELETE_OBJECT = 235,
    CMD_CHAT_MESSAGE = 242,
    CMD_POLL = 243,
    CMD_SET_CALC_NAME = 244,
    CMD_OBJECT = 247,
    CMD_REQUEST_OBJECT = 248,
    CMD_LIST_CONTENT = 249,
    CMD_CALC_INFO = 250,
    CMD_SCREEN = 252,
    CMD_PROTOCOL_VERSION = 253,
    CMD_PROTOCOL_RESET = 254,
    CMD_HELLO = 255,
};

// Answers to CMD_HELLO: a calculator, and the emulator.
constexpr int HELLO_REPLY_CALCULATOR = 89;
constexpr int HELLO_REPLY_EMULATOR = 189;
// One-byte messages are the commands up to this one.
constexpr int LAST_ONE_BYTE_COMMAND = 221;

constexpr int PROTOCOL_VERSION_MAX = 2;
// The version of a calculator before one is recorded, and of the reset.
constexpr int PROTOCOL_VERSION_DEFAULT = 1;

constexpr const char *LOCAL_CALCULATOR_ID = "ZoDave";

constexpr std::size_t CALC_INFO_BLOCK = 112; // the block after the version byte
constexpr std::size_t EXAM_MODE_DATA_MAX = 1112;
constexpr std::size_t CALC_NAME_MAX_CHARS = 32;
constexpr std::size_t CLOCK_BYTES = 6;

// Mode bytes of CMD_SET_MODE.
constexpr int MODE_END_CLONE = 0;
constexpr int MODE_BEGIN_CLONE = 1;
constexpr int MODE_FIRMWARE_UPDATE = 3;
