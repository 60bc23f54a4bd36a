// TTextAccum collects the 8-bit text of the formatted-print engine. In the
// fixed mode it writes into a caller's buffer and cuts the text at the
// capacity; with may-grow set the text moves to a heap block that grows up
// to a maximum. The length counts every byte asked for, also those cut off.
#pragma once

#include <cstdint>

struct TTextAccum {
    char *base;                // the caller's buffer
    char *text;                // where the text is written; null once released
    std::int32_t length;       // bytes asked to be written so far
    std::int32_t capacity;     // size of the text area, the NUL included
    std::int32_t maximum;      // largest heap capacity when growing
    std::uint8_t allocFailed;  // a heap request failed
    std::uint8_t tooBig;       // text was cut at the capacity or the maximum
    std::uint8_t mayGrow;      // the text may move to a growing heap block
};

// Sets up an empty accumulator on buffer (which may be null when capacity is
// 0). A maximum above the capacity allows growing on the heap up to it.
void TextAccumInit(TTextAccum *acc, char *buffer, int capacity, int maximum);

// Appends n bytes (n <= 0 appends nothing). The length grows by n, saturating
// at INT32_MAX, also when nothing can be copied.
void TextAccumAppend(TTextAccum *acc, const char *bytes, int n);

// Appends n copies of one byte, as TextAccumAppend.
void TextAccumAppendRun(TTextAccum *acc, char byte, int n);

// Writes the NUL at min(length, capacity - 1) and returns the text (null when
// there is none). A heap text still belongs to the accumulator.
char *TextAccumFinish(TTextAccum *acc);

// Releases a heap text (never the caller's buffer) and forgets it.
void TextAccumReset(TTextAccum *acc);
