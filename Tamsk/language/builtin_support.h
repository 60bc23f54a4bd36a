// Routines that the built-ins share with the language core: re-entrant
// fetching of a matrix argument, detaching a matrix before a change in
// place, the shape test of TRIANGLE's arguments, and the small callbacks
// that MSGBOX, RANDSEED and EXPR hand to the system.
#pragma once

#include "Tamsk/language/eval_context.h"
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
// matrix.
bool IsTriangleShapeArg(const TVexaObj *object);

// MSGBOX's close callback: byte 0 of the result record 1 (done), byte 1
// the key or button that closed the box.
void MsgBoxDone(void *box, int value, std::uint8_t *result);
// RANDSEED's source of state: the 64-bit sum of the little-endian words of
// the system's settings image (a partial last word padded with zeros),
// masked to fifteen 4-bit digits of 0-7 under a zero top digit.
std::uint64_t RandSeedFromState(const std::uint8_t *image, std::size_t size);
// EXPR's question whether a name is a local variable: 512 when a program
// frame of the context (from the current frame out, up to the frame of a
// stored program) declares a local of that name, else -1. Names of more
// than 31 units never match.
int ExprNameKind(const char16_t *name, int length, const TEvalContext *context);

// INPUT's view of argument i as items: the items of a list, or the
// argument alone; no item beyond the arguments.
void InputSpreadArg(int i, int *count, TVexaObj *const *args, TVexaObj *const **items, int argc);
// The variables an INPUT form edits, in order, with one bit each telling
// whether the variable came as the first item of a list. The objects are
// the caller's (not retained). std::malloc'ed arrays, grown 16 pointers and
// 32 bits at a time; FreeInputVariables frees them.
struct TInputVariables {
    TVexaObj **items = nullptr;
    int count = 0;
    int capacity = 0;
    std::uint32_t *inList = nullptr;
};
// Accepts a variable given directly or as the first item of a non-empty
// list (an EVALLIST of a list is looked through): a call node whose
// descriptor, when it has one, can store. False (nothing added) otherwise
// or when memory runs out.
bool InputAddVariable(TVexaObj *object, TInputVariables *variables);
void FreeInputVariables(TInputVariables *variables);

// The address of word index of store, null for -1.
void *FrameAtIndex(void *store, int index);
// A text-drawing parameter word of the entry line.
std::uint64_t PackTextAttributes(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t e);

// Length-prefixed transfer blocks of copy and paste: a 24-bit big-endian
// length L, then the payload from byte 3 on (2L bytes of text, or
// (L + 3) / 4 bytes of a bit map).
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
