// The DeziZezavure app's stored state: a 120-byte block (record 0 of the
// app file, read and written byte for byte, little-endian) and the name of
// the statistics app that receives exported data (record 1, UTF-16 with its
// terminating 0). In memory the name lives beside the block, keyed by the
// block's address; the block's own name slot (offset 116) is always 0.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CApp;
struct TAppDescriptor;

namespace streamer {

inline constexpr std::uint32_t StateBytes = 120;
inline constexpr int ColumnRecords = 5;
inline constexpr int ColumnRecordBytes = 5;

// Offsets of the block.
inline constexpr std::size_t OffsetViewStart = 32;
inline constexpr std::size_t OffsetViewEnd = 48;
inline constexpr std::size_t OffsetReserved = 64;
inline constexpr std::size_t OffsetExperimentLength = 80;
inline constexpr std::size_t OffsetExperimentSamples = 96;
inline constexpr std::size_t OffsetFlagsA = 112;
inline constexpr std::size_t OffsetFlagsB = 113;
inline constexpr std::size_t OffsetNameSlot = 116;

// Flags A.
inline constexpr std::uint8_t FlagSwitchAfterExport = 0x01;
inline constexpr std::uint8_t FlagEventWithEntry = 0x02;
inline constexpr std::uint8_t FlagOverlay = 0x04;
inline constexpr int DisplayFilterShift = 3;
inline constexpr std::uint8_t DisplayFilterMask = 0x18;
inline constexpr int ExportFilterShift = 5;
inline constexpr std::uint8_t ExportFilterMask = 0xE0;
// Flags B.
inline constexpr std::uint8_t FlagFixedHistory = 0x01;
inline constexpr int TriggerShift = 1;
inline constexpr std::uint8_t TriggerMask = 0x06;

// Byte 4 of a column record: set when the column is not exported.
inline constexpr std::uint8_t ColumnUnchecked = 0x02;

inline constexpr char16_t DefaultTargetName[] = u"Statistics 2Var";

// The initial image of the block (a new or reset app).
const std::uint8_t *DefaultStateBlock();

// Record r (0 time or entry, 1..4 CH 1..CH 4) of a block.
int ColumnIndex(const std::uint8_t *block, int record);
bool ColumnExported(const std::uint8_t *block, int record);
void SetColumnIndex(std::uint8_t *block, int record, int index);
void SetColumnExported(std::uint8_t *block, int record, bool exported);
// All five target columns differ (exported or not).
bool ColumnsDistinct(const std::uint8_t *block);

TBcdReal StateReal(const std::uint8_t *block, std::size_t offset);
void SetStateReal(std::uint8_t *block, std::size_t offset, const TBcdReal &value);

int DisplayFilter(const std::uint8_t *block);
int ExportFilter(const std::uint8_t *block);
int TriggerEdge(const std::uint8_t *block);
void SetTriggerEdge(std::uint8_t *block, int edge);

// "C1" .. "C0" (or "D1" .. "D0" for Statistics 1Var) for column index 0..9.
std::u16string ColumnText(int index, bool oneVar);

// The target name of a block: the initial name for a block that never came
// from a file, the name of record 1 for one that did, "" (no name) when the
// file had none.
std::u16string TargetName(const void *block);
// Gives the block (already the app's state) its name; the app is marked
// changed.
void StreamerSetTargetApp(CApp *app, const std::u16string &name);

// The app's block, loaded on demand (null when the app is not this app).
const std::uint8_t *StateOf(CApp *app);
// The same, marked changed.
std::uint8_t *StateForWrite(CApp *app);

// The class hooks. Record 0 must be 120 bytes; of its reals, a zero reads
// with exponent 0 and one that is no finished value as the initial one.
// Record 1 is the name, which counts only with an even length ending in a 0
// unit.
bool ReadRecord(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor);
int WriteRecord(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor);
void ReleaseState(CApp *app);

} // namespace streamer
