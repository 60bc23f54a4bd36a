// The Geometry app's saved state: three blocks of the app file. Block 0 is
// the 208-byte state block, block 1 the object records (124 fixed bytes,
// 24 bytes per trace point, the archived definition), block 2 the measure
// records (98 fixed bytes, the archived expression). All numbers are
// little-endian; the pointer slots and the CAS-value slot of the state
// block are written as zero and never read. Definitions go through the CAS
// binding's archive.
#pragma once

#include "Tamsk/apps/geometry/geo_data.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace geometry {

inline constexpr std::uint32_t GeoStateBytes = 208;
inline constexpr std::size_t GeoObjectRecordBytes = 124;
inline constexpr std::size_t GeoMeasureRecordBytes = 98;
inline constexpr std::size_t GeoTracePointBytes = 24;

// The state block of the construction: its window, flags, cursor, list
// view states and counts.
void WriteGeoBlock(const TGeoAppData &data, std::uint8_t out[GeoStateBytes]);
// Takes a state block's settings into data (the construction is left as
// it is; the counts are not taken: they come from the records read).
// False for a block of another size.
bool ReadGeoBlock(const std::uint8_t *bytes, std::size_t size, TGeoAppData *data);
// The default block of a new or reset app.
const std::uint8_t *GeoDefaultBlock();

// Whether a definition's archive reads back as a definition, so that a
// saved construction keeps it.
bool GeoDefinitionReadsBack(const void *definition);

// Block 1 and block 2. A record whose definition has no archive (one past
// the largest object) is left out, so that the rest of the construction
// stays readable; *dropped, when given, counts those records so that the
// user can be told.
std::vector<std::uint8_t> SaveGeoObjects(const TGeoAppData &data, int *dropped = nullptr);
std::vector<std::uint8_t> SaveGeoMeasures(const TGeoAppData &data, int *dropped = nullptr);
// Appends the records of a block, up to the first that does not fit in
// the rest of the block, whose name does not end within its 32 units or
// whose archive is not whole. A record whose whole archive does not read
// back (or reads back undefined) is passed over. Answers the number of
// records read.
int RestoreGeoObjects(TGeoAppData &data, const std::uint8_t *bytes, std::size_t size);
int RestoreGeoMeasures(TGeoAppData &data, const std::uint8_t *bytes, std::size_t size);

} // namespace geometry
