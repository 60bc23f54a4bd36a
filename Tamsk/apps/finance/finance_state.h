// The Finance app's state block: 1,024 bytes stored whole as chunk 0 of the
// app file, the time-value-of-money variables and the amortization table's
// record at fixed offsets, the rest other worksheets' bytes that the app
// keeps without using. The entry list (16-byte entries) travels as chunk 1;
// in memory it is kept beside the block, whose pointer slot stays zero.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/ui/tables/num_view_range.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct TAppDescriptor;

namespace financeapp {

inline constexpr std::uint32_t StateBytes = 1024;
inline constexpr std::uint32_t EntryBytes = 16;

// Byte offsets of the block.
enum TFinanceOffset : std::uint32_t {
    OffsetN = 0,
    OffsetIPYR = 16,
    OffsetPV = 32,
    OffsetPMT = 48,
    OffsetFV = 64,
    OffsetPPYR = 80,
    OffsetCPYR = 96,
    OffsetBEG = 112,
    OffsetReset12 = 128,
    OffsetPrincipal = 144,
    OffsetInterest = 160,
    OffsetReset0 = 192,
    OffsetGroupSize = 208,
    OffsetRange = 224,
    OffsetCalcType = 328,
    OffsetEntryCount = 664,
    OffsetEntryList = 668,
};
// Word indexes of the variables (offset / 4).
inline constexpr int WordOf(std::uint32_t offset) { return static_cast<int>(offset / 4); }

// The TVM values in the order of the form's fields 0-4.
enum TTvmField : int { FieldN = 0, FieldIPYR = 1, FieldPV = 2, FieldPMT = 3, FieldFV = 4 };
inline constexpr std::uint32_t TvmOffsets[5] = {OffsetN, OffsetIPYR, OffsetPV, OffsetPMT, OffsetFV};

// The block's fields as values; opaque holds every byte that is not one of
// them, so that writing reproduces what was read.
struct TFinanceAppData {
    TBcdReal tvm[5]{};
    TBcdReal ppyr{}, cpyr{}, beg{};
    TBcdReal reset12{}, principal{}, interest{}, reset0{}, groupSize{};
    TNumViewRange range{};
    std::uint32_t calcType = 0;
    std::uint32_t entryCount = 0;
    std::uint8_t opaque[StateBytes]{};
};

// Field by field; false (out unspecified) when the size is not 1,024, a
// real of the app is not a valid real, or the table record is damaged
// (mode other than computed or list, negative column counts, a list count
// that no chunk holds). The list pointer is read as null.
bool ReadFinanceData(const std::uint8_t *bytes, std::size_t size, TFinanceAppData *out);
// Field by field into 1,024 bytes; the pointer slot is written as zero.
void WriteFinanceData(const TFinanceAppData &data, std::uint8_t out[StateBytes]);

// The default block (static, valid for the program's life).
const std::uint8_t *DefaultState();
// Resets the form's values of a block in place (the defaults of the
// variables, the word at 128 to 12 and those at 144, 160, 192 to 0).
void ResetTvmValues(std::uint8_t *state);

// The entry list of an instance's state block (by its descriptor's block).
const std::vector<std::uint8_t> *EntryList(const TAppDescriptor *descriptor);
void FreeEntryList(const TAppDescriptor *descriptor);

// The app file's chunk hooks (TAppChunkReader, TAppChunkWriter).
bool ReadStateChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor);
int WriteStateChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor);

// Typed access to the reals of a state block.
TBcdReal StateReal(const std::uint8_t *state, std::uint32_t offset);
void SetStateReal(std::uint8_t *state, std::uint32_t offset, const TBcdReal &value);

} // namespace financeapp
