// The saved part of a graphing app's state block as a table of fields
// (offset, kind, count, test). The head and the numeric range are shared
// sub-tables that each app joins with fields of its own; one codec checks a
// block against its table and copies the fields alone, every other byte
// (the slots of what lives beside the block) written zero.
#pragma once

#include "Tamsk/apps/graphing/graphing_state_head.h"
#include "Tamsk/apps/graphing/graphing_state_words.h"

#include <cstddef>
#include <cstdint>

namespace graphing {

enum TFieldKind : std::uint8_t {
    FieldReals,   // 16-byte reals, each valid
    FieldWords,   // 32-bit words
    FieldBytes,   // kept as they are
    FieldText,    // UTF-16 units with a NUL among them; the units after it zero
};

// What the first word of a field must be.
enum TFieldTest : std::uint8_t {
    TestAny,
    TestPlotFlags,     // cursor style (bits 4-5) and method (bits 6-7) at most 2
    TestCursorStyle,   // cursor style at most 2
    TestAtMostOne,     // a table type or a plot type: 0 or 1
};

struct TStateField {
    std::uint32_t offset;
    TFieldKind kind;
    std::uint16_t count;   // reals, words, bytes or units
    TFieldTest test;
};

inline constexpr int MaxStateFields = 16;

struct TStateLayout {
    std::uint32_t savedBytes;    // chunk 0 of the app file
    std::uint32_t stateBytes;    // the whole block in the app's data
    // The word that counts what the block keeps beside itself (a list,
    // entries, an array): read as zero, written as the heap's count.
    std::uint32_t countOffset;
    TStateField fields[MaxStateFields]{};
    int fieldCount = 0;

    constexpr TStateLayout &Add(std::uint32_t offset, TFieldKind kind, int count, TFieldTest test = TestAny)
    {
        if (fieldCount < MaxStateFields)
            fields[fieldCount++] = {offset, kind, static_cast<std::uint16_t>(count), test};
        return *this;
    }
    // The head: eight reals, the flags, then the checked word, the app's
    // own word and the colours.
    constexpr TStateLayout &AddHead(TFieldTest flagsTest)
    {
        return Add(OffsetXmin, FieldReals, HeadReals)
            .Add(OffsetFlags, FieldWords, 1, flagsTest)
            .Add(OffsetChecked, FieldWords, 2 + HeadColours);
    }
    // A numeric range at `at`: its five reals, the table type, the first
    // column, column count and list count, then (past the list pointer)
    // the spare word.
    constexpr TStateLayout &AddRange(std::uint32_t at, TFieldTest typeTest)
    {
        return Add(at, FieldReals, 5)
            .Add(at + RangeType, FieldWords, 1, typeTest)
            .Add(at + RangeFirstColumn, FieldWords, 3)
            .Add(at + RangeSpare, FieldWords, 1);
    }
};

// Whether `size` bytes are a block of the table: exactly its saved size,
// every real valid, every test passed, every text ended.
bool AcceptableBlock(const TStateLayout &layout, const std::uint8_t *bytes, std::size_t size);
// The fields of `from` into the saved part of `to`, every other byte zero;
// the two may be the same block.
void CopyFields(const TStateLayout &layout, const std::uint8_t *from, std::uint8_t *to);

} // namespace graphing
