// The Geometry app's construction: the state block (TGeoAppData), its
// objects (TGeoObject), each defined by a CAS value and named "G" + capital
// letters, and its measures (TGeoMeasure). CAS values are handles of the
// CAS binding (cas_handle.h) that these records own. The construction is
// brought up to date by evaluating the definitions in creation order from
// the first changed object on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGeoPlot2;
class CGeoView;
struct TAppVarGroup;
struct TBuiltinDesc;

namespace geometry {

inline constexpr int GeoNameUnits = 32;   // 31 units and a zero
inline constexpr int GeoDisplayTextUnits = 64;
inline constexpr int GeoWindowValues = 7;
// Where AddObject and AddMeasure append.
inline constexpr int GeoAppend = 2147483647;

// plotFlags bits.
inline constexpr std::uint32_t GeoFlagAxes = 0x01;
inline constexpr std::uint32_t GeoFlagLabels = 0x02;
inline constexpr std::uint32_t GeoFlagGridDots = 0x04;
inline constexpr std::uint32_t GeoFlagGrid = 0x08;
inline constexpr std::uint32_t GeoFlagScrollText = 0x10;
inline constexpr std::uint32_t GeoFlagAnimationSuspended = 0x20;

// stateFlags bits of an object.
inline constexpr std::uint8_t GeoStateHighlighted = 0x01;
inline constexpr std::uint8_t GeoStateSelected = 0x02;
inline constexpr std::uint8_t GeoStateDragMarked = 0x04;
inline constexpr std::uint8_t GeoStateVisited = 0x08;

// One trace point: world and pixel position.
struct TGeoTracePoint {
    double x = 0;
    double y = 0;
    std::int32_t px = 0;
    std::int32_t py = 0;
};

// One drawing primitive of an object's display list, filled by the Plot
// view. Bits 0-2 of the kind byte give the kind: 0 point, 1 segment, 2
// circle or arc, 3 polyline, 4 value (never drawn); bit 3 marks an arc
// with its own angles and bit 4 a line or half-line drawn to the border.
// Pixel coordinates are clamped to +-10000, which marks a coordinate off
// the drawable range.
struct TGeoPixel {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
struct TGeoPrimitive {
    std::uint8_t kind = 0;
    std::int32_t x = 0;   // point; segment's first end; circle's centre
    std::int32_t y = 0;
    std::int32_t x2 = 0;  // segment's second end; circle's radius
    std::int32_t y2 = 0;
    std::int32_t angleStart = 0;  // arc, in 1/4096 of a turn in pixel space
    std::int32_t angleEnd = 0;
    double worldX = 0;  // a point's world position
    double worldY = 0;
    std::vector<TGeoPixel> points;  // polyline vertices
    int Kind() const { return kind & 0x07; }
};
inline constexpr std::uint8_t GeoPrimitivePoint = 0;
inline constexpr std::uint8_t GeoPrimitiveSegment = 1;
inline constexpr std::uint8_t GeoPrimitiveCircle = 2;
inline constexpr std::uint8_t GeoPrimitivePolyline = 3;
inline constexpr std::uint8_t GeoPrimitiveValue = 4;
inline constexpr std::uint8_t GeoPrimitiveArc = 0x08;
inline constexpr std::uint8_t GeoPrimitiveStraight = 0x10;
inline constexpr std::int32_t GeoOffRange = 10000;

// A CAS-value handle owned by a record: released with the record.
class TCasRef {
public:
    TCasRef() = default;
    explicit TCasRef(void *handle) : m_handle(handle) {}
    ~TCasRef() { Reset(); }
    TCasRef(const TCasRef &) = delete;
    TCasRef &operator=(const TCasRef &) = delete;
    TCasRef(TCasRef &&other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    TCasRef &operator=(TCasRef &&other) noexcept;
    // Takes the handle (null keeps nothing).
    void Reset(void *handle = nullptr);
    void *Get() const { return m_handle; }
    // A new handle sharing the value (null for none).
    void *Copy() const;

private:
    void *m_handle = nullptr;
};

struct TGeoAppData;

struct TGeoObject {
    // definition := a copy of definition, value undefined, the defaults of
    // a new object, the name cut to 31 units; then the parameter range.
    TGeoObject(const void *definition, const char16_t *name, TGeoAppData *data);
    // The defaults with the integer 0 as definition and no name.
    TGeoObject();

    // The name as a UTF-8 text.
    std::string NameUtf8() const;
    bool IsSinglePoint() const;
    bool IsCircle() const;
    bool IsCurve() const;
    int ParameterMode() const { return animationFlags & 0x03; }
    int Speed() const { return (animationFlags >> 3) & 0x0F; }

    TCasRef definition;
    TCasRef value;
    char16_t name[GeoNameUnits] = {};
    std::uint16_t colour = 0x8000;
    std::uint8_t displayFlags = 0x11;
    std::uint8_t labelFontSize = 0;
    std::uint8_t animationFlags = 3 << 3;
    std::uint8_t pauseTicks = 3;
    double paramMin = 0;
    double paramMax = 1;
    double paramStep = 0.1;
    double labelUnitsPerPixel = 0;
    double labelX = 0;
    double labelY = 0;
    std::vector<TGeoTracePoint> trace;
    std::uint8_t stateFlags = 0;
    TCasRef dragX0;
    TCasRef dragY0;
    std::vector<TGeoPrimitive> displayList;
    std::uint8_t animationTick[2] = {};
    std::int32_t labelBox[4] = {};
};

struct TGeoMeasure {
    // definition := a copy, value the integer 0, labelUnitsPerPixel the
    // given one (the current state block's).
    TGeoMeasure(const void *expression, double unitsPerPixel);

    // value := the definition evaluated exactly; the cached text goes.
    void Evaluate();
    // name (or printed definition), ": ", printed value, cut to capacity - 1
    // units; cached until the next evaluation.
    const char16_t *GetDisplayText(char16_t *buffer, std::size_t capacity);

    TCasRef definition;
    TCasRef value;
    char16_t name[GeoNameUnits] = {};
    std::uint8_t measureFlags = 0;
    std::uint8_t fontSize = 0;
    double labelX = 0;
    double labelY = 0;
    double labelUnitsPerPixel = 0;
    std::uint16_t colour = 0x8000;
    std::uint8_t textCached = 0;
    char16_t displayText[GeoDisplayTextUnits] = {};
    std::int32_t labelBox[4] = {};
};

// A dependency walk's visitor: false stops the walk at that object.
using TGeoVisitor = bool (*)(TGeoAppData *data, int index, void *user);
// Reaches each object once per walk (after ClearVisited).
bool GeoMarkVisited(TGeoAppData *data, int index, void *user);

// Told when objects from an index on have changed; installed by the Plot
// view (it rebuilds their display lists and the animation timer).
using TGeoViewChanged = void (*)(CGeoPlot2 *view, TGeoAppData *data, int start);
void SetGeoViewChangedHook(TGeoViewChanged hook);

// Where the Symbolic or Numeric view stands; saved with the construction.
struct TGeoListViewState {
    std::int32_t scroll = 0;      // pixels
    std::int32_t row = 0;         // the selected row
    std::int32_t focusPart = 0;   // the part of that row with the focus
};

struct TGeoAppData {
    TGeoAppData() = default;
    ~TGeoAppData();
    TGeoAppData(const TGeoAppData &) = delete;
    TGeoAppData &operator=(const TGeoAppData &) = delete;

    int ObjectCount() const { return static_cast<int>(objects.size()); }
    int MeasureCount() const { return static_cast<int>(measures.size()); }
    TGeoObject *Object(int i) const { return i >= 0 && i < ObjectCount() ? objects[static_cast<std::size_t>(i)].get() : nullptr; }

    // Index of the last object named exactly so; -1 when none (also for a
    // name longer than 31 units).
    int FindObject(const char16_t *name) const;
    int FindObjectUtf8(const char *name) const;
    // The object's value, or its definition while the value is undefined;
    // null when no object has the name. While a definition is evaluated
    // (EvaluateDefinition), a name of the object itself, of a later object
    // or of the app's naming that no object has reads as undefined, and the
    // first such name is kept.
    void *GetObjectValue(const char16_t *name) const;
    void *GetObjectValueUtf8(const char *name) const;
    // The first free name in the order GA, GB, ..., GE, GG, ..., GZ, GAA, ...
    std::u16string NextName() const;

    // Inserts a new object at min(position, count); returns its index.
    int AddObject(const void *definition, bool recompute, int position);
    // command(argument) appended; -1 when the command is unknown.
    int AddSymbolic(const char *command, const void *argument, bool recompute);
    void DeleteObject(int index, bool recompute);
    // Re-evaluates objects from start (or from the first object changed
    // since the last recompute, when that is lower) to the end, then every
    // measure.
    void Recompute(int start, bool updateView);
    // Objects from index on changed without a recompute: their values are
    // brought up to date when next read from outside the app's views.
    void MarkChanged(int index);
    // The recompute owed by changes made without one, if any (none while a
    // definition is being evaluated).
    void BringUpToDate();
    // The value of a definition for the object at place, reading only the
    // objects before it (a new handle); *refusedName is the first other
    // name it reached, however it came to the name (typed, or text made a
    // name), empty when none.
    void *EvaluateDefinition(const void *definition, int place, bool exact, std::string *refusedName) const;
    void RecomputeFunctionPlots();

    int VisitDependents(int index, TGeoVisitor visitor, void *user);
    int VisitPrecedents(int index, TGeoVisitor visitor, void *user);
    int VisitNamedObjects(const void *value, TGeoVisitor visitor, void *user);
    static bool DefinitionNames(const void *value, const char *name);
    void ClearVisited();

    TGeoMeasure *AddMeasure(const void *expression, int position);
    void DeleteMeasure(int index);
    void EvaluateMeasures(bool onlyShown);

    // Empties the construction; window, flags, cursor and list states stay.
    void Clear();
    // The window, flags (bits 0-5), cursor and list view states of another
    // block (its construction is not copied).
    void CopyFrom(const TGeoAppData &other);

    // Sets the parameter of object index (geo_parameters.cpp); recomputes
    // from it when the object is a point on an object.
    bool SetObjectParameter(int index, double x);

    // Menu groups built for the Vars menu (geo_app.cpp).
    void FreeGroups();

    std::uint16_t groupCount = 0;
    std::uint16_t ownedGroupCount = 0;
    TAppVarGroup *groups = nullptr;
    CGeoPlot2 *plotView = nullptr;
    CGeoView *listView = nullptr;
    double xMin = -16.0;
    double yMin = -11.0;
    double zoomFactor = 2.0;
    double xTick = 1.0;
    double yTick = 1.0;
    double pixelsPerUnit = 10.0;
    double unitsPerPixel = 0.1;
    double previousWindow[GeoWindowValues] = {-16.0, -11.0, 2.0, 1.0, 1.0, 10.0, 0.1};
    std::uint32_t plotFlags = GeoFlagAxes | GeoFlagGridDots | GeoFlagGrid;
    std::vector<std::unique_ptr<TGeoObject>> objects;
    std::vector<std::unique_ptr<TGeoMeasure>> measures;
    std::uint32_t reserved = 0;
    double cursorX = 0;
    double cursorY = 0;
    std::int32_t cursorPx = 0;
    std::int32_t cursorPy = 0;
    TCasRef locusHistory;
    TGeoListViewState numericViewState{0, 0, 2};
    TGeoListViewState symbolicViewState{0, 0, 3};

    // Not part of the saved block: how many times a recompute has rebuilt
    // the locus history, the animation timer's id (0: none), and the first
    // object changed since the last recompute (-1: none).
    int locusHistoryBuilds = 0;
    int animationTimer = 0;
    int changedFrom = -1;

private:
    // The first name of an object the definition of the object at place
    // may not read that a text of value (read as code on the calculator)
    // names; "?" when its names cannot be known, empty when none.
    std::string NameReadThroughText(const void *value, int place) const;

    // While a definition is evaluated: the objects it may read (those
    // before readLimit; -1 when any may be read), the first name refused,
    // and the undefined value a refused name reads as.
    mutable int m_readLimit = -1;
    mutable std::string m_refusedName;
    mutable TCasRef m_refusedRead;
};

// The seven window values, in the order of the state block and of
// previousWindow.
inline constexpr double TGeoAppData::*GeoWindowFields[GeoWindowValues] = {
    &TGeoAppData::xMin,  &TGeoAppData::yMin,          &TGeoAppData::zoomFactor,    &TGeoAppData::xTick,
    &TGeoAppData::yTick, &TGeoAppData::pixelsPerUnit, &TGeoAppData::unitsPerPixel,
};

// The name given after another: "G" and the next suffix in base 26 over
// A-Z (GE, GG, ..., GZ, GAA, ..., GZZZ, GAAAA), the one-letter F skipped.
std::u16string GeoNameAfter(const std::u16string &name);
// Whether a name has the form of those the app gives its objects: "G"
// followed by capital letters.
bool GeoIsObjectStyleName(const std::string &name);
// The name as UTF-8 and back (names are cut to 31 units).
std::string GeoNameToUtf8(const char16_t *name);
std::u16string GeoNameFromUtf8(const char *name);

} // namespace geometry
