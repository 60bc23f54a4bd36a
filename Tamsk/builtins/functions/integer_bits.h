// Handlers that make, convert and inspect integer objects (fixed-width
// binary integers shown in a base) and the bitwise operations on them:
// SETBITS, GETBITS, SETBASE, GETBASE, B→R, R→B, BITAND, BITOR, BITXOR,
// BITNOT, BITSL and BITSR. Defaults come from the Home Bits setting. Reals
// take part through their 64-bit two's-complement pattern.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

#include <cstdint>

TVexaObj *SetBitsHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *GetBitsHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SetBaseHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *GetBaseHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *BaseToRealHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *RealToBaseHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *BitAndHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *BitOrHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *BitXorHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *BitNotHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *BitShiftLeftHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *BitShiftRightHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// value shifted by count places (left or right); 64 places or more shift
// every bit out, leaving copies of the sign bit after an arithmetic right
// shift.
std::uint64_t ShiftBits(std::uint64_t value, std::uint64_t count, bool left, bool arithmetic);
