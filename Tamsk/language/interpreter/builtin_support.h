// Routines that the built-ins share with the language core: re-entrant
// fetching of a matrix argument, detaching a matrix before a change in
// place, the shape test of TRIANGLE's arguments, and the small callbacks
// that MSGBOX, RANDSEED and EXPR hand to the system.
#pragma once

#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/toolboxes/object_header.h"

#include <cstddef>
#include <cstdint>

// Argument n evaluated, for a handler whose arguments arrive unevaluated.
// First call: *out is the request to evaluate it (return it as it is),
// answer false. Re-entry: *out the value, now the handler's, answer true
// when it is a matrix; any other value is released and *out is the static
// error 24 (an error value is handed on as it is). Any later call: *out the
// value of the slot, false.
bool FetchMatrixArg(TVexaObj **args, int argc, int n, TVexaObj **out);
// Replaces the matrix in *slot (which holds one reference) by a copy of its
// own with count 1, releasing the old one; 38 when no copy can be made.
TErrorCode DetachMatrixArg(TVexaObj **slot);
// False for a list of no item or more than 4, and for a non-empty complex
// matrix: an argument TRIANGLE's two-dimensional forms do not take.
bool IsTriangleShapeArg(const TVexaObj *object);

// The record MSGBOX waits on while its box is open: done, and the key or
// button that closed the box (its low byte).
struct TMsgBoxResult {
    bool done = false;
    std::uint8_t value = 0;
};
// MSGBOX's close callback: marks the record done with the value.
void MsgBoxDone(void *box, int value, TMsgBoxResult *result);
// RANDSEED's source of state: the 64-bit sum of the little-endian words of
// the system's settings image (a partial last word padded with zeros),
// masked to fifteen 4-bit digits of 0-7 under a zero top digit.
std::uint64_t RandSeedFromState(const std::uint8_t *image, std::size_t size);
// What EXPR's parser learns of a name that is a local variable: a variable
// taking up to 16 subscripts (the parser's maximum * 256 + minimum).
inline constexpr int ExprLocalKind = 16 << 8;
// EXPR's question what a name of the running program is, asked by the
// parser with the evaluation context EXPR runs in: ExprLocalKind when a
// program frame of the context (from the current frame out, up to the frame
// of a stored program) declares a local of that name; else the argument
// range of the running program's own variable or function of that name,
// exported or not; -1 for any other name.
int ExprNameKind(const char16_t *name, int length, void *context);

// INPUT's view of argument i as items: the items of a list, or the
// argument alone; no item beyond the arguments.
void InputSpreadArg(int i, int *count, TVexaObj *const *args, TVexaObj *const **items, int argc);

// Length-prefixed transfer blocks, such as the record a popup keeps of the
// pixels it covers: a 24-bit big-endian length L, then the payload from
// byte 3 on (2L bytes of text or 16-bit units, or (L + 3) / 4 bytes of a
// bit map).
struct TTransferBlock {
    std::uint8_t *bytes = nullptr;
    std::size_t size = 0;
};
inline constexpr std::uint32_t TransferLengthLimit = 0xFFFFFF;
// A new block (std::malloc) of payloadBytes + 3 bytes with length L
// written and the first payload byte 0; an empty block for L = 0 or L above
// the limit, or when memory runs out.
TTransferBlock NewTransferBlock(std::uint32_t length, std::size_t payloadBytes);
// The length of a block of size bytes and its payload, when the block holds
// the header and the payload bytes that the length asks for (bytesPerUnit
// 2 for text; 0 for a bit map of (L + 3) / 4 bytes). False otherwise.
bool ReadTransferBlock(const std::uint8_t *block, std::size_t size, int bytesPerUnit, std::uint32_t *length,
                       const std::uint8_t **payload);
