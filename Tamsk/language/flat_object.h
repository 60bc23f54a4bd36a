// The flat byte format of calculator objects: one self-describing,
// little-endian byte string per object tree, used by files, the link and
// backups. Each record starts with the object's 4-byte header; pointer slots
// are 32-bit words written as zero (or 1 where only "present" matters);
// children follow depth first (list items and call arguments last first).
// The reader checks every length, count, index and nesting depth before use:
// a truncated or inconsistent record is error 55 with nothing left behind.
#pragma once

#include "Tamsk/language/object_header.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdint>
#include <span>

// Deepest nesting of containers the reader accepts.
inline constexpr int FlatNestingLimit = 512;
// Longest descriptor name in a stream, terminating 0 included.
inline constexpr int FlatDescriptorNameUnits = 32;

// Bytes of an object's stream (4 for null; saturates at 0xFFFFFFFF).
std::uint32_t ObjectFlatSize(const TVexaObj *obj);
// Writes the stream into at least ObjectFlatSize(obj) bytes; answers the
// address just past it.
std::uint8_t *FlattenObject(const TVexaObj *obj, std::uint8_t *destination);
bool FlattenObjectInto(const TVexaObj *obj, tamsk::TByteWriter &out);
// Measures, allocates (malloc) and writes the stream; answers 2, the chunk
// producer's "write this chunk, then free it". Out of memory: 0, no buffer.
int FlattenObjectToNew(const TVexaObj *obj, std::uint32_t *size, std::uint8_t **buffer);

// Reads one object at *cursor from *remaining bytes and advances both past
// it. Answers a new tree with count 0, null for a null marker (or no input),
// or the static error 55 with the cursor unmoved.
TVexaObj *UnflattenObject(std::int32_t *remaining, const std::uint8_t **cursor);
TVexaObj *UnflattenObject(tamsk::TByteReader &in);

// Size helpers reading a record's own header (0 when it is too short).
std::uint32_t FlatStringSize(std::span<const std::uint8_t> record);
std::uint32_t FlatListHeaderSize(std::span<const std::uint8_t> record);
std::uint32_t FlatUserFunctionSize(std::span<const std::uint8_t> record);
