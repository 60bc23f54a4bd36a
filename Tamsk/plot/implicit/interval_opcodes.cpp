#include "Tamsk/plot/implicit/interval_opcodes.h"

// One row per opcode; unlisted opcodes have no effect.
const std::uint16_t g_intervalOpAttributes[IntervalOpcodeCount] = {
    0x0000,  // 0 nop
    0x0000,  // 1 end
    0x0002,  // 2 =
    0x0002,  // 3 <
    0x0002,  // 4 <=
    0x0011,  // 5 NOT
    0x0102,  // 6 +
    0x0002,  // 7 -
    0x0000,  // 8
    0x0102,  // 9 *
    0x000A,  // 10 /
    0x0001,  // 11 NEG
    0x0000,  // 12
    0x0002,  // 13 ^
    0x0000,  // 14
    0x0002,  // 15 interval
    0x0001,  // 16 ABS
    0x0112,  // 17 OR
    0x0002,  // 18 guard
    0x0002,  // 19 NTHROOT
    0x0001,  // 20 SIN
    0x0001,  // 21 COS
    0x0002,  // 22 LOG base
    0x0009,  // 23 FLOOR
    0x0009,  // 24 CEILING
    0x0102,  // 25 AND
    0x0001,  // 26 ATAN
    0x0102,  // 27 MIN
    0x0102,  // 28 MAX
    0x0000,  // 29
    0x0000,  // 30
    0x0009,  // 31 SIGN
    0x0000,  // 32
    0x0009,  // 33 IP
    0x0002,  // 34 intersection
    0x0001,  // 35 LN
    0x0001,  // 36 LOG
    0x000A,  // 37 MOD
    0x010A,  // 38 GCD
    0x0000,  // 39
    0x0000,  // 40
    0x0000,  // 41
    0x0000,  // 42
    0x0000,  // 43
    0x0000,  // 44
    0x0001,  // 45 EXP
    0x0000,  // 46
    0x0001,  // 47 sqrt
    0x0001,  // 48 square
    0x0000,  // 49
    0x0000,  // 50
    0x0000,  // 51
    0x0000,  // 52
    0x0000,  // 53
    0x0000,  // 54
    0x0000,  // 55
    0x0000,  // 56
    0x0000,  // 57
    0x0000,  // 58
    0x0000,  // 59
    0x0000,  // 60
    0x0002,  // 61 ^ odd/odd
    0x0002,  // 62 ^ even/odd
    0x0002,  // 63 ^ odd/even
    0x0000,  // 64
    0x0000,  // 65
    0x0000,  // 66
    0x0000,  // 67
    0x0000,  // 68
    0x0000,  // 69
    0x0000,  // 70
    0x0000,  // 71
    0x0000,  // 72
    0x0000,  // 73
    0x0000,  // 74
    0x0000,  // 75
    0x0000,  // 76
};
