#include "Tamsk/apps/geometry/geo_state_file.h"

#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

namespace geometry {

namespace {

void Double(tamsk::TByteWriter &out, double d) { out.U64LE(std::bit_cast<std::uint64_t>(d)); }
double Double(tamsk::TByteReader &in) { return std::bit_cast<double>(in.U64LE()); }

void Name(tamsk::TByteWriter &out, const char16_t (&name)[GeoNameUnits])
{
    for (char16_t c : name)
        out.U16LE(c);
}

// A name field; false when no unit of the 32 ends it.
bool Name(tamsk::TByteReader &in, char16_t (&name)[GeoNameUnits])
{
    bool ended = false;
    for (char16_t &c : name) {
        c = in.U16LE();
        ended = ended || c == 0;
    }
    return in.Ok() && ended;
}

// The archive of a value; false when it has none.
bool Archive(const void *handle, std::vector<std::uint8_t> *out)
{
    const TCasHooks &hooks = CasHooks();
    if (!handle || !hooks.archiveSize || !hooks.archiveWrite)
        return false;
    const std::uint32_t size = hooks.archiveSize(handle);
    if (size == 0)
        return false;
    out->resize(size);
    return hooks.archiveWrite(handle, out->data(), size);
}

// Room for one more record: the buffer grows by eight times the record.
void Reserve(std::vector<std::uint8_t> &buffer, std::size_t need)
{
    if (buffer.capacity() - buffer.size() < need)
        buffer.reserve(buffer.capacity() + 8 * need);
}

// The definition archived after the fixed bytes; null when it does not
// read back or reads back undefined. The reader moves past a whole
// archive, read back or not; *whole tells whether there was one (the
// records after it can then still be read).
void *Definition(tamsk::TByteReader &in, bool *whole)
{
    std::size_t used = 0;
    const std::size_t start = in.Position();
    const std::span<const std::uint8_t> rest = in.Take(in.Remaining());
    void *handle = geocas::ReadArchivePrefix(rest.data(), rest.size(), &used);
    *whole = in.Ok() && used > 0;
    if (!*whole) {
        if (handle)
            CasHooks().release(handle);
        return nullptr;
    }
    in.Seek(start + used);
    if (handle && geocas::IsUndefined(handle)) {
        CasHooks().release(handle);
        handle = nullptr;
    }
    return handle;
}

// The fixed fields of an object record between its colour and its trace:
// four bytes, two zero bytes, six doubles.
constexpr std::uint8_t TGeoObject::*kObjectBytes[] = {&TGeoObject::displayFlags, &TGeoObject::labelFontSize,
                                                      &TGeoObject::animationFlags, &TGeoObject::pauseTicks};
constexpr double TGeoObject::*kObjectDoubles[] = {&TGeoObject::paramMin,  &TGeoObject::paramMax,
                                                  &TGeoObject::paramStep, &TGeoObject::labelUnitsPerPixel,
                                                  &TGeoObject::labelX,    &TGeoObject::labelY};

// Block 1 and block 2 share their walk: a record is its name, the fixed
// bytes of its kind and the archive of its definition. A record whose
// definition has no archive is left out (and counted in *dropped).
template <typename T>
std::vector<std::uint8_t> SaveRecords(const std::vector<std::unique_ptr<T>> &records, int *dropped,
                                      std::size_t (*fixedBytes)(const T &),
                                      void (*writeFixed)(tamsk::TByteWriter &, const T &))
{
    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> archive;
    for (const auto &record : records) {
        if (!Archive(record->definition.Get(), &archive)) {
            if (dropped)
                ++*dropped;
            continue;
        }
        Reserve(buffer, fixedBytes(*record) + archive.size());
        tamsk::TByteWriter w(buffer);
        Name(w, record->name);
        writeFixed(w, *record);
        w.Bytes(archive.data(), archive.size());
    }
    return buffer;
}

// Reads records while the rest of the block holds a whole fixed part.
// readOne reads the name, the fixed bytes and the definition: null when
// they do not make a record, with *whole telling whether the record was
// whole all the same, its definition's archive only refused. Such a
// record is passed over, so that one unreadable definition costs no other
// record; the block ends at any other bad record.
template <typename T>
int RestoreRecords(TGeoAppData &data, const std::uint8_t *bytes, std::size_t size, std::size_t recordBytes,
                   std::unique_ptr<T> (*readOne)(tamsk::TByteReader &, TGeoAppData &, bool *),
                   std::vector<std::unique_ptr<T>> &into)
{
    tamsk::TByteReader r(bytes, size);
    int read = 0;
    while (!r.AtEnd() && r.Has(recordBytes)) {
        bool whole = false;
        std::unique_ptr<T> record = readOne(r, data, &whole);
        if (!record) {
            if (whole)
                continue;
            break;
        }
        into.push_back(std::move(record));
        ++read;
    }
    return read;
}

std::size_t ObjectBytes(const TGeoObject &o) { return GeoObjectRecordBytes + GeoTracePointBytes * o.trace.size(); }

void WriteObject(tamsk::TByteWriter &w, const TGeoObject &o)
{
    w.U16LE(o.colour);
    for (std::uint8_t TGeoObject::*field : kObjectBytes)
        w.U8(o.*field);
    w.Zeros(2);
    for (double TGeoObject::*field : kObjectDoubles)
        Double(w, o.*field);
    w.U32LE(static_cast<std::uint32_t>(o.trace.size()));
    for (const TGeoTracePoint &p : o.trace) {
        Double(w, p.x);
        Double(w, p.y);
        w.U32LE(static_cast<std::uint32_t>(p.px));
        w.U32LE(static_cast<std::uint32_t>(p.py));
    }
}

std::unique_ptr<TGeoObject> ReadObject(tamsk::TByteReader &r, TGeoAppData &data, bool *whole)
{
    *whole = false;
    // The fixed bytes are copied over what the constructor derived.
    TGeoObject fixed;
    if (!Name(r, fixed.name))
        return nullptr;
    fixed.colour = r.U16LE();
    for (std::uint8_t TGeoObject::*field : kObjectBytes)
        fixed.*field = r.U8();
    r.Skip(2);
    for (double TGeoObject::*field : kObjectDoubles)
        fixed.*field = Double(r);
    const std::uint64_t traceCount = r.U32LE();
    if (!r.Ok() || traceCount * GeoTracePointBytes > r.Remaining())
        return nullptr;
    fixed.trace.resize(static_cast<std::size_t>(traceCount));
    for (TGeoTracePoint &p : fixed.trace) {
        p.x = Double(r);
        p.y = Double(r);
        p.px = r.I32LE();
        p.py = r.I32LE();
    }
    TCasRef definition(Definition(r, whole));
    if (!definition.Get())
        return nullptr;
    auto object = std::make_unique<TGeoObject>(definition.Get(), u"", &data);
    std::copy(std::begin(fixed.name), std::end(fixed.name), object->name);
    object->colour = fixed.colour;
    for (std::uint8_t TGeoObject::*field : kObjectBytes)
        object.get()->*field = fixed.*field;
    for (double TGeoObject::*field : kObjectDoubles)
        object.get()->*field = fixed.*field;
    object->trace = std::move(fixed.trace);
    return object;
}

std::size_t MeasureBytes(const TGeoMeasure &) { return GeoMeasureRecordBytes; }

void WriteMeasure(tamsk::TByteWriter &w, const TGeoMeasure &m)
{
    w.U8(m.measureFlags);
    w.U8(m.fontSize);
    w.Zeros(6);
    for (double v : {m.labelX, m.labelY, m.labelUnitsPerPixel})
        Double(w, v);
    w.U16LE(m.colour);
}

std::unique_ptr<TGeoMeasure> ReadMeasure(tamsk::TByteReader &r, TGeoAppData &, bool *whole)
{
    *whole = false;
    char16_t name[GeoNameUnits];
    if (!Name(r, name))
        return nullptr;
    const std::uint8_t flags = r.U8();
    const std::uint8_t fontSize = r.U8();
    r.Skip(6);
    const double labelX = Double(r);
    const double labelY = Double(r);
    const double labelUnitsPerPixel = Double(r);
    const std::uint16_t colour = r.U16LE();
    TCasRef definition(Definition(r, whole));
    if (!definition.Get())
        return nullptr;
    auto measure = std::make_unique<TGeoMeasure>(definition.Get(), labelUnitsPerPixel);
    std::copy(std::begin(name), std::end(name), measure->name);
    measure->measureFlags = flags;
    measure->fontSize = fontSize;
    measure->labelX = labelX;
    measure->labelY = labelY;
    measure->colour = colour;
    return measure;
}

} // namespace

void WriteGeoBlock(const TGeoAppData &d, std::uint8_t out[GeoStateBytes])
{
    tamsk::TByteWriter w(out, GeoStateBytes);
    // The menu groups live only while a menu is open.
    w.U16LE(0);
    w.U16LE(0);
    w.WritePointerSlot();   // groups
    w.WritePointerSlot();   // plotView
    w.WritePointerSlot();   // listView
    for (double TGeoAppData::*field : GeoWindowFields)
        Double(w, d.*field);
    for (double v : d.previousWindow)
        Double(w, v);
    w.U32LE(d.plotFlags);
    w.WritePointerSlot();   // objects
    w.U32LE(static_cast<std::uint32_t>(d.ObjectCount()));
    w.WritePointerSlot();   // measures
    w.U32LE(static_cast<std::uint32_t>(d.MeasureCount()));
    w.U32LE(d.reserved);
    Double(w, d.cursorX);
    Double(w, d.cursorY);
    w.U32LE(static_cast<std::uint32_t>(d.cursorPx));
    w.U32LE(static_cast<std::uint32_t>(d.cursorPy));
    w.Zeros(8);             // locusHistory
    for (const TGeoListViewState *s : {&d.numericViewState, &d.symbolicViewState})
        for (std::int32_t v : {s->scroll, s->row, s->focusPart})
            w.U32LE(static_cast<std::uint32_t>(v));
}

bool ReadGeoBlock(const std::uint8_t *bytes, std::size_t size, TGeoAppData *d)
{
    if (!bytes || size != GeoStateBytes)
        return false;
    tamsk::TByteReader r(bytes, size);
    r.Skip(4 + 12);
    for (double TGeoAppData::*field : GeoWindowFields)
        d->*field = Double(r);
    for (double &v : d->previousWindow)
        v = Double(r);
    d->plotFlags = r.U32LE();
    r.Skip(16);             // objects, objectCount, measures, measureCount
    d->reserved = r.U32LE();
    d->cursorX = Double(r);
    d->cursorY = Double(r);
    d->cursorPx = r.I32LE();
    d->cursorPy = r.I32LE();
    r.Skip(8);
    for (TGeoListViewState *s : {&d->numericViewState, &d->symbolicViewState})
        for (std::int32_t *v : {&s->scroll, &s->row, &s->focusPart})
            *v = r.I32LE();
    return r.Ok();
}

const std::uint8_t *GeoDefaultBlock()
{
    static const std::uint8_t *block = [] {
        static std::uint8_t bytes[GeoStateBytes] = {};
        const TGeoAppData defaults;
        WriteGeoBlock(defaults, bytes);
        return bytes;
    }();
    return block;
}

bool GeoDefinitionReadsBack(const void *definition)
{
    std::vector<std::uint8_t> archive;
    if (!Archive(definition, &archive))
        return false;
    std::size_t used = 0;
    void *handle = geocas::ReadArchivePrefix(archive.data(), archive.size(), &used);
    const TCasRef read(handle);
    return handle && used == archive.size() && !geocas::IsUndefined(handle);
}

std::vector<std::uint8_t> SaveGeoObjects(const TGeoAppData &data, int *dropped)
{
    return SaveRecords(data.objects, dropped, ObjectBytes, WriteObject);
}

std::vector<std::uint8_t> SaveGeoMeasures(const TGeoAppData &data, int *dropped)
{
    return SaveRecords(data.measures, dropped, MeasureBytes, WriteMeasure);
}

int RestoreGeoObjects(TGeoAppData &data, const std::uint8_t *bytes, std::size_t size)
{
    return RestoreRecords(data, bytes, size, GeoObjectRecordBytes, ReadObject, data.objects);
}

int RestoreGeoMeasures(TGeoAppData &data, const std::uint8_t *bytes, std::size_t size)
{
    return RestoreRecords(data, bytes, size, GeoMeasureRecordBytes, ReadMeasure, data.measures);
}

} // namespace geometry
