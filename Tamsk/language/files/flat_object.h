// The flat byte format of calculator objects: one self-describing,
// little-endian byte string per object tree, used by files, the link and
// backups. Each record starts with the object's 4-byte header; pointer slots
// are 32-bit words written as zero (or 1 where only "present" matters);
// children follow depth first (list items and call arguments last first).
// The reader checks every length, count, index and nesting depth before use,
// and call nodes against their descriptor's argument counts: a truncated or
// inconsistent record is error 55 with nothing left behind.
#pragma once

#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdint>
#include <span>

// Deepest nesting of containers the reader accepts.
inline constexpr int FlatNestingLimit = 512;
// Longest descriptor name in a stream, terminating 0 included.
inline constexpr int FlatDescriptorNameUnits = 32;

// Streams longer than ObjectByteLimit (object_records.h) are never written: a tree
// that holds the same parts many times can be tiny in memory and still far
// too long as a stream. Nothing here recurses over the tree.
inline constexpr std::uint32_t FlatSizeTooBig = 0xFFFFFFFF;

// Bytes of an object's stream (4 for null), FlatSizeTooBig past the limit.
std::uint32_t ObjectFlatSize(const TVexaObj *obj);
// Writes the stream into at least ObjectFlatSize(obj) bytes; answers the
// address just past it (the destination itself when the stream is too big).
std::uint8_t *FlattenObject(const TVexaObj *obj, std::uint8_t *destination);
bool FlattenObjectInto(const TVexaObj *obj, tamsk::TByteWriter &out);
// Measures, allocates (malloc) and writes the stream. Error 38 (no buffer)
// when the stream passes the limit or memory runs out.
TErrorCode FlattenObjectChecked(const TVexaObj *obj, std::uint32_t *size, std::uint8_t **buffer);
// The same as a chunk producer's answer: 2 ("write this chunk, then free
// it") on success, 0 on failure.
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
