// The files of M0-M9 and L0-L9. A matrix file holds the matrix record: its
// 16-byte header (u16 count, u8 type, u8 extra, i32 dimensions, u32 rows,
// u32 columns) and rows x columns elements as u64 compact reals, two per
// element for a complex matrix, all little-endian. A list file holds the
// list's flat stream.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::uint32_t MatrixFileHeaderBytes = 16;

// A new matrix (count 0) from a whole file, null when the bytes are not
// exactly one matrix record of a shape the calculator can hold.
TVexaObj *MatrixFromFileBytes(const std::uint8_t *bytes, std::size_t size);
// The file bytes of a matrix; false for anything else.
bool MatrixToFileBytes(const TVexaObj *matrix, std::vector<std::uint8_t> &out);
// A new list (count 0) from a whole file, null when it does not decode to a list.
TVexaObj *ListFromFileBytes(const std::uint8_t *bytes, std::size_t size);
