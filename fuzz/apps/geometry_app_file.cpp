// Feeds the Geometry app's file readers with arbitrary app files: the
// 24-byte header, then up to three length-prefixed blocks (the state
// block, the object records, the measure records). Whatever is read saves
// to blocks that read back to the same construction and save again to the
// same bytes.
#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/apps/geometry/geo_state_file.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "fuzz/fuzz_checks.h"

#include <cstdint>
#include <vector>

using fuzz::Check;
using namespace geometry;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct TSaved {
    Bytes block;
    Bytes objects;
    Bytes measures;
};

TSaved Save(const TGeoAppData &d)
{
    TSaved s;
    s.block.resize(GeoStateBytes);
    WriteGeoBlock(d, s.block.data());
    s.objects = SaveGeoObjects(d);
    s.measures = SaveGeoMeasures(d);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    tamsk::TByteReader in(data, size);
    in.Skip(24);
    Bytes blocks[3];
    int count = 0;
    while (count < 3 && in.Has(4)) {
        const std::uint32_t n = in.U32LE();
        const auto bytes = in.Take(n < in.Remaining() ? n : in.Remaining());
        blocks[count++].assign(bytes.begin(), bytes.end());
    }
    TGeoAppData d;
    if (count == 0 || !ReadGeoBlock(blocks[0].data(), blocks[0].size(), &d))
        return 0;
    const int objects = count > 1 ? RestoreGeoObjects(d, blocks[1].data(), blocks[1].size()) : 0;
    const int measures = count > 2 ? RestoreGeoMeasures(d, blocks[2].data(), blocks[2].size()) : 0;
    Check(objects == d.ObjectCount() && measures == d.MeasureCount(), "the counts are the records read");

    const TSaved first = Save(d);
    TGeoAppData again;
    Check(ReadGeoBlock(first.block.data(), first.block.size(), &again), "a written block reads again");
    RestoreGeoObjects(again, first.objects.data(), first.objects.size());
    RestoreGeoMeasures(again, first.measures.data(), first.measures.size());
    Check(again.ObjectCount() == d.ObjectCount(), "every saved object reads back");
    Check(again.MeasureCount() == d.MeasureCount(), "every saved measure reads back");
    const TSaved second = Save(again);
    Check(second.block == first.block && second.objects == first.objects && second.measures == first.measures,
          "a construction read back saves to the same bytes");
    return 0;
}
