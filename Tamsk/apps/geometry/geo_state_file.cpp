#include "Tamsk/apps/geometry/geo_state_file.h"

#include "Tamsk/builtins/cas/geo_cas_values.h"
#include "Tamsk/language/cas_handle.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <bit>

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
// read back or reads back undefined.
void *Definition(tamsk::TByteReader &in)
{
    std::size_t used = 0;
    const std::span<const std::uint8_t> rest = in.Take(in.Remaining());
    void *handle = geocas::ReadArchivePrefix(rest.data(), rest.size(), &used);
    if (handle && geocas::IsUndefined(handle)) {
        CasHooks().release(handle);
        handle = nullptr;
    }
    if (!handle)
        return nullptr;
    in.Seek(in.Position() - rest.size() + used);
    return handle;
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
    for (double v : {d.xMin, d.yMin, d.zoomFactor, d.xTick, d.yTick, d.pixelsPerUnit, d.unitsPerPixel})
        Double(w, v);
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
    double *window[] = {&d->xMin, &d->yMin, &d->zoomFactor, &d->xTick, &d->yTick, &d->pixelsPerUnit,
                        &d->unitsPerPixel};
    for (double *v : window)
        *v = Double(r);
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

std::vector<std::uint8_t> SaveGeoObjects(const TGeoAppData &data, int *dropped)
{
    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> archive;
    for (const auto &o : data.objects) {
        if (!Archive(o->definition.Get(), &archive)) {
            if (dropped)
                ++*dropped;
            continue;
        }
        Reserve(buffer, GeoObjectRecordBytes + GeoTracePointBytes * o->trace.size() + archive.size());
        tamsk::TByteWriter w(buffer);
        Name(w, o->name);
        w.U16LE(o->colour);
        w.U8(o->displayFlags);
        w.U8(o->labelFontSize);
        w.U8(o->animationFlags);
        w.U8(o->pauseTicks);
        w.Zeros(2);
        for (double v : {o->paramMin, o->paramMax, o->paramStep, o->labelUnitsPerPixel, o->labelX, o->labelY})
            Double(w, v);
        w.U32LE(static_cast<std::uint32_t>(o->trace.size()));
        for (const TGeoTracePoint &p : o->trace) {
            Double(w, p.x);
            Double(w, p.y);
            w.U32LE(static_cast<std::uint32_t>(p.px));
            w.U32LE(static_cast<std::uint32_t>(p.py));
        }
        w.Bytes(archive.data(), archive.size());
    }
    return buffer;
}

std::vector<std::uint8_t> SaveGeoMeasures(const TGeoAppData &data, int *dropped)
{
    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> archive;
    for (const auto &m : data.measures) {
        if (!Archive(m->definition.Get(), &archive)) {
            if (dropped)
                ++*dropped;
            continue;
        }
        Reserve(buffer, GeoMeasureRecordBytes + archive.size());
        tamsk::TByteWriter w(buffer);
        Name(w, m->name);
        w.U8(m->measureFlags);
        w.U8(m->fontSize);
        w.Zeros(6);
        for (double v : {m->labelX, m->labelY, m->labelUnitsPerPixel})
            Double(w, v);
        w.U16LE(m->colour);
        w.Bytes(archive.data(), archive.size());
    }
    return buffer;
}

int RestoreGeoObjects(TGeoAppData &data, const std::uint8_t *bytes, std::size_t size)
{
    tamsk::TByteReader r(bytes, size);
    int read = 0;
    while (!r.AtEnd()) {
        // The fixed bytes are copied over what the constructor derived.
        TGeoObject fixed;
        if (!r.Has(GeoObjectRecordBytes) || !Name(r, fixed.name))
            break;
        fixed.colour = r.U16LE();
        fixed.displayFlags = r.U8();
        fixed.labelFontSize = r.U8();
        fixed.animationFlags = r.U8();
        fixed.pauseTicks = r.U8();
        r.Skip(2);
        for (double *v : {&fixed.paramMin, &fixed.paramMax, &fixed.paramStep, &fixed.labelUnitsPerPixel,
                          &fixed.labelX, &fixed.labelY})
            *v = Double(r);
        const std::uint64_t traceCount = r.U32LE();
        if (!r.Ok() || traceCount * GeoTracePointBytes > r.Remaining())
            break;
        fixed.trace.resize(static_cast<std::size_t>(traceCount));
        for (TGeoTracePoint &p : fixed.trace) {
            p.x = Double(r);
            p.y = Double(r);
            p.px = r.I32LE();
            p.py = r.I32LE();
        }
        TCasRef definition(Definition(r));
        if (!definition.Get() || !r.Ok())
            break;
        auto object = std::make_unique<TGeoObject>(definition.Get(), u"", &data);
        std::copy(std::begin(fixed.name), std::end(fixed.name), object->name);
        object->colour = fixed.colour;
        object->displayFlags = fixed.displayFlags;
        object->labelFontSize = fixed.labelFontSize;
        object->animationFlags = fixed.animationFlags;
        object->pauseTicks = fixed.pauseTicks;
        object->paramMin = fixed.paramMin;
        object->paramMax = fixed.paramMax;
        object->paramStep = fixed.paramStep;
        object->labelUnitsPerPixel = fixed.labelUnitsPerPixel;
        object->labelX = fixed.labelX;
        object->labelY = fixed.labelY;
        object->trace = std::move(fixed.trace);
        data.objects.push_back(std::move(object));
        ++read;
    }
    return read;
}

int RestoreGeoMeasures(TGeoAppData &data, const std::uint8_t *bytes, std::size_t size)
{
    tamsk::TByteReader r(bytes, size);
    int read = 0;
    while (!r.AtEnd()) {
        char16_t name[GeoNameUnits];
        if (!r.Has(GeoMeasureRecordBytes) || !Name(r, name))
            break;
        const std::uint8_t flags = r.U8();
        const std::uint8_t fontSize = r.U8();
        r.Skip(6);
        const double labelX = Double(r);
        const double labelY = Double(r);
        const double labelUnitsPerPixel = Double(r);
        const std::uint16_t colour = r.U16LE();
        TCasRef definition(Definition(r));
        if (!definition.Get() || !r.Ok())
            break;
        auto measure = std::make_unique<TGeoMeasure>(definition.Get(), labelUnitsPerPixel);
        std::copy(std::begin(name), std::end(name), measure->name);
        measure->measureFlags = flags;
        measure->fontSize = fontSize;
        measure->labelX = labelX;
        measure->labelY = labelY;
        measure->colour = colour;
        data.measures.push_back(std::move(measure));
        ++read;
    }
    return read;
}

} // namespace geometry
