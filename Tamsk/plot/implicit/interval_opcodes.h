// The instruction set of interval programs: one opcode per operation of the
// interval engine, and the attribute word of every opcode 0..76, which
// tells the interpreter and the compiler how an instruction is laid out
// (operand kind, branch-bit word) and how it may be treated (whole-register
// truth operation, commutative and associative).
#pragma once

#include <cstdint>

enum TIntervalOpcode : std::uint16_t {
    OpNop = 0,
    OpEnd = 1,
    OpEqual = 2,
    OpLess = 3,
    OpLessEqual = 4,
    OpNot = 5,
    OpAdd = 6,
    OpSub = 7,
    OpMul = 9,
    OpDiv = 10,
    OpNeg = 11,
    OpPower = 13,
    OpInterval = 15,
    OpAbs = 16,
    OpOr = 17,
    OpGuard = 18,
    OpNthRoot = 19,
    OpSin = 20,
    OpCos = 21,
    OpLogBase = 22,
    OpFloor = 23,
    OpCeil = 24,
    OpAnd = 25,
    OpAtan = 26,
    OpMin = 27,
    OpMax = 28,
    OpSign = 31,
    OpIntPart = 33,
    OpIntersect = 34,
    OpLn = 35,
    OpLog10 = 36,
    OpMod = 37,
    OpGcd = 38,
    OpExp = 45,
    OpSqrt = 47,
    OpSqr = 48,
    OpPowerOddOdd = 61,
    OpPowerEvenOdd = 62,
    OpPowerOddEven = 63,
};

inline constexpr int IntervalOpcodeCount = 77;
// The highest opcode a program may hold; a compilation that would emit a
// higher one leaves the program empty.
inline constexpr int IntervalHighestOpcode = 66;

// Attribute bits.
inline constexpr std::uint16_t OpKindMask = 0x0003;        // 0 control, 1 one source, 2 two sources
inline constexpr std::uint16_t OpBranchField = 0x000C;     // value 0x0008: a branch-bit word follows
inline constexpr std::uint16_t OpBranchWord = 0x0008;
inline constexpr std::uint16_t OpWholeRegisters = 0x0010;  // a truth-value operation on whole registers
inline constexpr std::uint16_t OpCommutative = 0x0100;     // commutative and associative

extern const std::uint16_t g_intervalOpAttributes[IntervalOpcodeCount];

inline std::uint16_t OpAttributes(int op) { return op >= 0 && op < IntervalOpcodeCount ? g_intervalOpAttributes[op] : 0; }
inline int OpOperandKind(int op) { return OpAttributes(op) & OpKindMask; }
inline bool OpHasBranchWord(int op) { return (OpAttributes(op) & OpBranchField) == OpBranchWord; }
inline bool OpIsWhole(int op) { return (OpAttributes(op) & OpWholeRegisters) != 0; }
inline bool OpIsCommutative(int op) { return (OpAttributes(op) & OpCommutative) != 0; }
// Words of one instruction: the opcode, the branch word, the registers.
inline int OpInstructionWords(int op)
{
    const int kind = OpOperandKind(op);
    return 1 + (OpHasBranchWord(op) ? 1 : 0) + (kind == 0 ? 0 : kind + 1);
}
