// The app file: the default blocks, the record layout, a byte-exact round
// trip through the app, and damaged files that load cleanly.
#include "Tamsk/apps/geometry/geo_state_file.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "tests/Tamsk/apps/geometry/geometry_test_support.h"

#include <bit>
#include <cstring>
#include <functional>

namespace geometry_state_file_test {

using namespace geometry;

namespace {

// Takes app files apart into their length-prefixed blocks and puts them together again, so the
// tests can check exact bytes or damage one block while the rest stays well formed. The blocks
// are, in order, the fixed state, the object records and the measure records. The fixture builds a
// construction with distinctive field values, saves it, and loads the bytes as a second app whose
// data is checked before it is saved in turn.
struct TAppFile {
    Bytes blocks[3];
    int count = 3;
};

// The blocks of an app file after its 24-byte header.
TAppFile Split(const Bytes &file)
{
    TAppFile out;
    // Starts from zero rather than the default 3, so the count tells how many blocks were really
    // read.
    out.count = 0;
    tamsk::TByteReader r(file.data(), file.size());
    r.Skip(AppFileHeaderBytes);
    while (out.count < 3 && r.Has(4)) {
        const std::uint32_t n = r.U32LE();
        const auto bytes = r.Take(n);
        // A length that runs past the end of the file makes the read fail, and that block is not
        // counted.
        if (!r.Ok())
            break;
        out.blocks[out.count++].assign(bytes.begin(), bytes.end());
    }
    return out;
}

// Writes a fresh header, then the first count blocks, each with a length taken from its present
// size. A block that a test has shortened is therefore still framed correctly, and the damage
// stays inside it.
Bytes Join(const TAppFile &f)
{
    Bytes out(AppFileHeaderBytes);
    WriteAppFileHeader(*AppTableEntry(AppGeometry), out.data());
    tamsk::TByteWriter w(out);
    for (int i = 0; i < f.count; ++i) {
        w.U32LE(static_cast<std::uint32_t>(f.blocks[i].size()));
        w.Bytes(f.blocks[i].data(), f.blocks[i].size());
    }
    return out;
}

// Reads eight little-endian bytes as the bits of a double. The caller must make sure that at + 8
// lies within the block.
double DoubleAt(const Bytes &b, std::size_t at)
{
    tamsk::TByteReader r(b.data() + at, 8);
    return std::bit_cast<double>(r.U64LE());
}

std::uint32_t U32At(const Bytes &b, std::size_t at)
{
    tamsk::TByteReader r(b.data() + at, 4);
    return r.U32LE();
}

} // namespace

class GeometryFileTest : public GeometryTest {
protected:
    std::string AppFileName() const { return app_test::Narrow(app->Name()) + ".vexaapp"; }
    // A construction of two points, a segment with a trace, a slider and a
    // measure, each with fields of its own.
    void Build()
    {
        Add("point(1+2*i)");
        Add("point(-1)");
        const int s = Add("segment(GA,GB)");
        TGeoObject &o = *data->Object(s);
        o.colour = 0x1234;
        o.displayFlags = 0x35;
        o.labelX = 2.5;
        o.trace = {{1, 2, 3, 4}, {5, 6, -7, 8}};
        // Five units are the four letters and the terminator; the name "len" below needs four for
        // the same reason.
        std::copy_n(u"side", 5, o.name);
        Add("element(0,5,2)");
        data->Object(3)->animationFlags = 0x3F;
        geometry::TCasRef expression(CasHandleFromText("distance(GA,GB)", false));
        TGeoMeasure *m = data->AddMeasure(expression.Get(), GeoAppend);
        std::copy_n(u"len", 4, m->name);
        m->measureFlags = 1;
        m->labelY = -4;
        // These go into the state block. Unusual values, the reserved word included, make a field
        // that is lost on the way show up in the byte comparison.
        data->xMin = -3;
        data->cursorPx = 17;
        data->reserved = 0xA5A5A5A5;
        data->plotFlags |= 0x100;
    }
    Bytes Saved()
    {
        app->flags |= AppFlagStateChanged;
        app->Save();
        return FileBytes(AppFileName());
    }
    // Loads the file as another instance; runs check on its construction
    // and answers the file that instance saves.
    Bytes LoadAndSave(const Bytes &file, const std::function<void(TGeoAppData &)> &check)
    {
        // The copy goes under a name of its own, so the running app's file is not overwritten.
        WriteFile("Cons.vexaapp", file);
        CApp *loaded = CApp::Load(u"Cons");
        EXPECT_NE(loaded, nullptr);
        if (!loaded)
            return {};
        TGeoAppData *d = GeoDataOf(loaded);
        EXPECT_NE(d, nullptr);
        if (d)
            check(*d);
        loaded->flags |= AppFlagStateChanged;
        loaded->Save();
        // Load hands over an instance that the test has to delete itself.
        delete loaded;
        return FileBytes("Cons.vexaapp");
    }
};

TEST_F(GeometryFileTest, AFreshFileHoldsTheDefaultBlockAndTwoEmptyBlocks)
{
    app->Reset();
    const TAppFile f = Split(FileBytes(AppFileName()));
    ASSERT_EQ(f.count, 3);
    ASSERT_EQ(f.blocks[0].size(), GeoStateBytes);
    EXPECT_EQ(std::memcmp(f.blocks[0].data(), GeoDefaultBlock(), GeoStateBytes), 0);
    EXPECT_TRUE(f.blocks[1].empty());
    EXPECT_TRUE(f.blocks[2].empty());
    const Bytes &b = f.blocks[0];
    // Fixed offsets pin the layout on disk; the comparison above would still pass if the default
    // block and the saved one changed together.
    EXPECT_EQ(DoubleAt(b, 16), -16.0);
    EXPECT_EQ(DoubleAt(b, 64), 0.1);
    EXPECT_EQ(DoubleAt(b, 120), 0.1);
    EXPECT_EQ(U32At(b, 128), 0x0Du);
    EXPECT_EQ(U32At(b, 192), 2u);
    EXPECT_EQ(U32At(b, 204), 3u);
}

TEST_F(GeometryFileTest, AnObjectRecordIsItsFixedBytesTracePointsAndArchive)
{
    const int i = Add("point(0)");
    TGeoObject &o = *data->Object(i);
    o.trace = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    const Bytes block = SaveGeoObjects(*data);
    const std::uint32_t archive = CasHooks().archiveSize(o.definition.Get());
    ASSERT_GT(archive, 0u);
    // 124 fixed bytes, then three trace points of 24 bytes each, 72 in all, then the archive.
    EXPECT_EQ(block.size(), 124u + 72u + archive);
    EXPECT_EQ(U32At(block, 120), 3u);
    // The third point starts 2 x 24 = 48 bytes into the trace. Its pixel column follows two
    // doubles, at 48 + 16 = 64.
    EXPECT_EQ(DoubleAt(block, 124 + 48), 9.0);
    EXPECT_EQ(U32At(block, 124 + 64), 11u);
    // The name comes first in the record as two-byte units, low byte first, so its second letter
    // is at offset 2.
    EXPECT_EQ(block[0], 'G');
    EXPECT_EQ(block[2], 'A');
    EXPECT_EQ(block[66], 0x11);
}

TEST_F(GeometryFileTest, SaveRestoreSaveIsByteExact)
{
    Build();
    const Bytes file = Saved();
    const TAppFile f = Split(file);
    ASSERT_EQ(f.count, 3);
    // The state block carries the object count at 136 and the measure count at 144.
    EXPECT_EQ(U32At(f.blocks[0], 136), 4u);
    EXPECT_EQ(U32At(f.blocks[0], 144), 1u);
    // A failed ASSERT leaves only this lambda, so the loaded app is still saved and its bytes are
    // still compared.
    const Bytes again = LoadAndSave(file, [](TGeoAppData &d) {
        ASSERT_EQ(d.ObjectCount(), 4);
        ASSERT_EQ(d.MeasureCount(), 1);
        EXPECT_EQ(d.Object(2)->NameUtf8(), "side");
        EXPECT_EQ(d.Object(2)->colour, 0x1234);
        EXPECT_EQ(d.Object(2)->trace.size(), 2u);
        EXPECT_EQ(d.Object(2)->trace[1].px, -7);
        EXPECT_EQ(d.Object(3)->animationFlags, 0x3F);
        EXPECT_EQ(d.measures[0]->labelY, -4);
        EXPECT_EQ(d.xMin, -3);
        EXPECT_EQ(d.FindObject(u"GA"), 0);
    });
    EXPECT_EQ(again, file);
}

TEST_F(GeometryFileTest, DamagedFilesLoadWhatComesBeforeTheDamage)
{
    Build();
    const TAppFile good = Split(Saved());
    // Offset of the second object record. The first object has no trace, so its record is just the
    // fixed bytes and the archive.
    const std::size_t second = GeoObjectRecordBytes + CasHooks().archiveSize(data->Object(0)->definition.Get());
    struct TCase {
        const char *what;
        std::function<void(TAppFile &)> damage;
        int objects;
        int measures;
    };
    // Objects are kept up to the first bad record: cutting three bytes from the end spoils the
    // fourth and leaves 3. Measures have their own block and survive damage to the objects, but a
    // short state block costs both, because the counts are in it.
    const TCase cases[] = {
        {"counts without blocks", [](TAppFile &f) { f.count = 1; }, 0, 0},
        {"no measure block", [](TAppFile &f) { f.count = 2; }, 4, 0},
        {"huge trace count in the second record",
         [&](TAppFile &f) { std::memset(f.blocks[1].data() + second + 120, 0xFF, 4); }, 1, 1},
        {"unterminated name",
         [](TAppFile &f) {
             // Filling the low byte of all 32 units leaves no zero unit to end the name.
             for (int u = 0; u < 32; ++u)
                 f.blocks[1][2 * u] = 'A';
         },
         0, 1},
        {"cut archive", [](TAppFile &f) { f.blocks[1].resize(f.blocks[1].size() - 3); }, 3, 1},
        {"cut fixed bytes", [&](TAppFile &f) { f.blocks[1].resize(second + 100); }, 1, 1},
        {"archive not ours", [](TAppFile &f) { f.blocks[1][GeoObjectRecordBytes] = 'Q'; }, 0, 1},
        {"measure archive cut", [](TAppFile &f) { f.blocks[2].resize(GeoMeasureRecordBytes + 4); }, 4, 0},
        {"short state block", [](TAppFile &f) { f.blocks[0].pop_back(); }, 0, 0},
    };
    for (const TCase &c : cases) {
        // Each case damages a fresh copy, so no damage carries over to the next.
        TAppFile f = good;
        c.damage(f);
        LoadAndSave(Join(f), [&](TGeoAppData &d) {
            EXPECT_EQ(d.ObjectCount(), c.objects) << c.what;
            EXPECT_EQ(d.MeasureCount(), c.measures) << c.what;
        });
    }
}

} // namespace geometry_state_file_test
