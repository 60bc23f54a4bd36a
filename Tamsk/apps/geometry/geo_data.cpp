#include "Tamsk/apps/geometry/geo_data.h"

#include "Tamsk/apps/geometry/geo_parameters.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/entry_evaluation.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/utf8_encode.h"
#include "Tamsk/toolboxes/utf8_to_wide.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

namespace geometry {

namespace {

// The most objects one dependency walk reaches, counted with repeats (a
// visitor that does not mark may reach an object by many paths).
constexpr int kWalkStepLimit = 1 << 20;
// The most names a definition is searched for.
constexpr std::size_t kNameLimit = 4096;
// The longest object name converted for a dependency walk, in UTF-8 bytes.
constexpr std::size_t kWalkNameBytes = 160;

TGeoViewChanged g_viewChanged = nullptr;

// Walks from index through an explicit stack, calling the visitor on each
// object reached; push_next(k, &stack) pushes the objects the walk goes on to
// from an object the visitor accepted. Returns how many the visitor accepted.
template <class TPushNext>
int WalkObjects(TGeoAppData *data, int index, TGeoVisitor visitor, void *user, TPushNext push_next)
{
    int count = 0;
    int steps = 0;
    std::vector<int> stack{index};
    while (!stack.empty() && steps++ < kWalkStepLimit) {
        const int k = stack.back();
        stack.pop_back();
        if (!data->Object(k) || !visitor(data, k, user))
            continue;
        ++count;
        push_next(k, &stack);
    }
    return count;
}

std::u16string_view NameView(const char16_t *name)
{
    if (!name)
        return {};
    std::size_t n = 0;
    while (n < GeoNameUnits && name[n])
        ++n;
    return {name, n};
}

// Copies at most 31 units of the text into a name field.
void CopyName(char16_t (&out)[GeoNameUnits], std::u16string_view text)
{
    std::fill(std::begin(out), std::end(out), u'\0');
    const std::u16string_view cut = text.substr(0, GeoNameUnits - 1);
    std::copy(cut.begin(), cut.end(), out);
}

std::uint8_t CurrentFontSize() { return g_system ? static_cast<std::uint8_t>(g_system->settings.fontSize) : 0; }

bool IsExactCommand(const std::string &command)
{
    return command == "polygon" || command == "isopolygon" || command == "plotseq";
}

} // namespace

TCasRef &TCasRef::operator=(TCasRef &&other) noexcept
{
    if (this != &other) {
        Reset(other.m_handle);
        other.m_handle = nullptr;
    }
    return *this;
}

void TCasRef::Reset(void *handle)
{
    if (m_handle && m_handle != handle && CasHooks().release)
        CasHooks().release(m_handle);
    m_handle = handle;
}

void *TCasRef::Copy() const { return m_handle && CasHooks().acquire ? CasHooks().acquire(m_handle) : nullptr; }

std::string GeoNameToUtf8(const char16_t *name)
{
    const std::u16string_view text = NameView(name);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = CodePointAt(text, i);
        AppendUtf8(out, c == LoneSurrogate ? U'\uFFFD' : c);
    }
    return out;
}

std::u16string GeoNameFromUtf8(const char *name)
{
    char16_t *wide = Utf8ToNewWideText(name);
    std::u16string out = wide ? std::u16string(wide) : std::u16string();
    std::free(wide);
    return out;
}

void SetGeoViewChangedHook(TGeoViewChanged hook) { g_viewChanged = hook; }

bool GeoMarkVisited(TGeoAppData *data, int index, void *)
{
    TGeoObject *object = data->Object(index);
    if (!object || (object->stateFlags & GeoStateVisited))
        return false;
    object->stateFlags |= GeoStateVisited;
    return true;
}

// Objects.

TGeoObject::TGeoObject(const void *definitionValue, const char16_t *objectName, TGeoAppData *data)
{
    definition.Reset(CasHooks().acquire && definitionValue ? CasHooks().acquire(definitionValue) : nullptr);
    value.Reset(geocas::Undefined());
    labelFontSize = CurrentFontSize();
    dragX0.Reset(geocas::Integer(0));
    dragY0.Reset(geocas::Integer(0));
    CopyName(name, objectName ? std::u16string_view(objectName) : std::u16string_view());
    GeoInitParameterRange(*this, data);
}

TGeoObject::TGeoObject()
{
    definition.Reset(geocas::Integer(0));
    value.Reset(geocas::Undefined());
    labelFontSize = CurrentFontSize();
    dragX0.Reset(geocas::Integer(0));
    dragY0.Reset(geocas::Integer(0));
}

std::string TGeoObject::NameUtf8() const { return GeoNameToUtf8(name); }

bool TGeoObject::IsSinglePoint() const
{
    return displayList.size() == 1 && (displayList[0].kind & 0x0F) == GeoPrimitivePoint;
}

bool TGeoObject::IsCircle() const
{
    return displayList.size() == 1 && (displayList[0].kind & 0x0F) == GeoPrimitiveCircle;
}

bool TGeoObject::IsCurve() const
{
    return !displayList.empty() && std::all_of(displayList.begin(), displayList.end(), [](const TGeoPrimitive &p) {
        return (p.kind & 0x0F) == GeoPrimitivePolyline;
    });
}

// Measures.

TGeoMeasure::TGeoMeasure(const void *expression, double unitsPerPixel)
{
    definition.Reset(CasHooks().acquire && expression ? CasHooks().acquire(expression) : nullptr);
    value.Reset(geocas::Integer(0));
    fontSize = CurrentFontSize();
    labelUnitsPerPixel = unitsPerPixel;
}

void TGeoMeasure::Evaluate()
{
    textCached &= ~1u;
    value.Reset(geocas::Evaluate(definition.Get(), true));
}

const char16_t *TGeoMeasure::GetDisplayText(char16_t *buffer, std::size_t capacity)
{
    if (textCached & 1)
        return displayText;
    if (!buffer || capacity == 0)
        return displayText;
    std::u16string text;
    const auto printed = [](const void *handle) {
        std::u16string out;
        if (char16_t *t = CasServices().casValueToText && handle ? CasServices().casValueToText(handle) : nullptr) {
            out = t;
            std::free(t);
        }
        return out;
    };
    text = name[0] ? std::u16string(NameView(name)) : printed(definition.Get());
    text += u": ";
    text += printed(value.Get());
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), buffer);
    buffer[n] = 0;
    std::fill(std::begin(displayText), std::end(displayText), u'\0');
    std::copy(buffer, buffer + std::min<std::size_t>(n, GeoDisplayTextUnits - 1), displayText);
    textCached |= 1;
    return buffer;
}

// The state block.

TGeoAppData::~TGeoAppData()
{
    GeoStopAnimation(*this);
    FreeGroups();
}

int TGeoAppData::FindObject(const char16_t *name) const
{
    if (!name)
        return -1;
    const std::u16string_view wanted(name);
    if (wanted.size() > GeoNameUnits - 1)
        return -1;
    for (int i = ObjectCount(); i-- > 0;)
        if (NameView(objects[static_cast<std::size_t>(i)]->name) == wanted)
            return i;
    return -1;
}

namespace {

// Names of an evaluated definition that are checked; a construction's
// values hold far fewer.
constexpr std::size_t kValueNamesChecked = 4096;
// Texts read as code that are checked in one definition, and the name
// given for those whose names cannot be known (no object's name).
constexpr std::size_t kTextsChecked = 64;
const char *const kUnknownName = "?";

// Whether the definition of the object at place may not read the name
// (found at index, -1 when no object has it): the object itself, a later
// one, or one of the app's naming that does not exist.
bool ReadRefused(const std::string &name, int index, int place)
{
    return index >= place || (index < 0 && GeoIsObjectStyleName(name));
}

} // namespace

std::string TGeoAppData::NameReadThroughText(const void *value, int place) const
{
    // The texts found, then those of the texts read (an expr may make
    // another), up to a bound.
    std::vector<std::string> texts;
    if (!geocas::TextsReadAsCode(value, &texts, kTextsChecked))
        return kUnknownName;
    for (std::size_t next = 0; next < texts.size(); ++next) {
        if (texts.size() > kTextsChecked)
            return kUnknownName;
        char16_t *text = Utf8ToNewWideText(texts[next].c_str());
        if (!text)
            return kUnknownName;
        // An expr reads its text in giac's conventions, a CAS call in the
        // calculator's: both readings are checked.
        void *parsed = nullptr;
        const char16_t *error = CasParseErrorPtr(text, &parsed);
        std::free(text);
        TCasRef calculatorCode(parsed);
        TCasRef giacCode(geocas::ReadGiacText(texts[next]));
        for (const TCasRef *code : {&calculatorCode, &giacCode}) {
            if (!code->Get() || (code == &calculatorCode && error))
                continue; // text that reads as nothing names nothing
            std::vector<std::string> names;
            if (!geocas::NamesIn(code->Get(), &names, kValueNamesChecked))
                return kUnknownName;
            for (const std::string &name : names)
                if (ReadRefused(name, FindObjectUtf8(name.c_str()), place))
                    return name;
            if (!geocas::TextsReadAsCode(code->Get(), &texts, kTextsChecked))
                return kUnknownName;
        }
    }
    return {};
}

int TGeoAppData::FindObjectUtf8(const char *name) const
{
    if (!name)
        return -1;
    return FindObject(GeoNameFromUtf8(name).c_str());
}

void *TGeoAppData::GetObjectValue(const char16_t *name) const
{
    const int index = FindObject(name);
    if (m_readLimit >= 0 && ReadRefused(GeoNameToUtf8(name), index, m_readLimit)) {
        if (m_refusedName.empty())
            m_refusedName = GeoNameToUtf8(name);
        return m_refusedRead.Get();
    }
    const TGeoObject *object = Object(index);
    if (!object)
        return nullptr;
    return geocas::IsUndefined(object->value.Get()) ? object->definition.Get() : object->value.Get();
}

void *TGeoAppData::GetObjectValueUtf8(const char *name) const
{
    return name ? GetObjectValue(GeoNameFromUtf8(name).c_str()) : nullptr;
}

bool GeoIsObjectStyleName(const std::string &name)
{
    return name.size() >= 2 && name[0] == 'G' &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::u16string GeoNameAfter(const std::u16string &name)
{
    std::u16string suffix = name.size() > 1 ? name.substr(1) : u"";
    do {
        // The next suffix in base 26 over A-Z.
        std::size_t i = suffix.size();
        while (i > 0 && suffix[i - 1] == u'Z')
            --i;
        if (i == 0) {
            suffix.assign(suffix.size() + 1, u'A');
        } else {
            ++suffix[i - 1];
            std::fill(suffix.begin() + static_cast<std::ptrdiff_t>(i), suffix.end(), u'A');
        }
    } while (suffix == u"F");
    return u"G" + suffix;
}

std::u16string TGeoAppData::NextName() const
{
    std::u16string name = u"GA";
    while (FindObject(name.c_str()) >= 0)
        name = GeoNameAfter(name);
    return name;
}

int TGeoAppData::AddObject(const void *definition, bool recompute, int position)
{
    position = std::clamp(position, 0, ObjectCount());
    const std::u16string name = NextName();
    objects.insert(objects.begin() + position, std::make_unique<TGeoObject>(definition, name.c_str(), this));
    if (recompute)
        Recompute(position, true);
    else
        MarkChanged(position);
    return position;
}

int TGeoAppData::AddSymbolic(const char *command, const void *argument, bool recompute)
{
    TCasRef definition(geocas::Applied(command, argument));
    if (!definition.Get())
        return -1;
    return AddObject(definition.Get(), recompute, GeoAppend);
}

void TGeoAppData::DeleteObject(int index, bool recompute)
{
    if (index < 0 || index >= ObjectCount())
        return;
    objects.erase(objects.begin() + index);
    if (recompute)
        Recompute(index, true);
    else
        MarkChanged(index);
}

void TGeoAppData::MarkChanged(int index)
{
    index = std::max(index, 0);
    changedFrom = changedFrom < 0 ? index : std::min(changedFrom, index);
}

void TGeoAppData::BringUpToDate()
{
    // Not from inside an evaluation, whose names are read as they stand.
    if (changedFrom >= 0 && m_readLimit < 0)
        Recompute(changedFrom, true);
}

void TGeoAppData::Recompute(int start, bool updateView)
{
    start = std::max(start, 0);
    // What changed before start without a recompute is evaluated too.
    if (changedFrom >= 0)
        start = std::min(start, changedFrom);
    changedFrom = -1;
    const geocas::TEvaluationBatch batch;
    bool locusMet = false;
    for (int j = start; j < ObjectCount(); ++j) {
        TGeoObject &object = *objects[static_cast<std::size_t>(j)];
        const void *d = object.definition.Get();
        const std::string command = geocas::CommandOf(d);
        if (command == "element" && geocas::ArgumentCount(d) == 3) {
            // A slider: its value is its third argument as it stands.
            object.value.Reset(geocas::Argument(d, 2));
            continue;
        }
        if (command == "locus" && !locusMet) {
            // The CAS reads the construction from the input history; the
            // first locus replaces that history with the whole construction.
            locusMet = true;
            std::vector<const void *> definitions;
            std::vector<std::string> names;
            for (const auto &o : objects) {
                definitions.push_back(o->definition.Get());
                names.push_back(o->NameUtf8());
            }
            locusHistory.Reset(geocas::SetLocusHistory(definitions, names));
            ++locusHistoryBuilds;
        }
        // Evaluating would read the object's own value, the one this
        // definition replaces.
        const std::string own = object.NameUtf8();
        if (DefinitionNames(d, own.c_str())) {
            object.value.Reset(geocas::SelfReferenceError());
            continue;
        }
        std::string refused;
        object.value.Reset(EvaluateDefinition(d, j, IsExactCommand(command), &refused));
        // A name reached only through text made into names at evaluation.
        if (!refused.empty())
            object.value.Reset(refused == own ? geocas::SelfReferenceError() : geocas::InvalidReferenceError());
    }
    for (const auto &m : measures)
        m->Evaluate();
    if (updateView && plotView && g_viewChanged)
        g_viewChanged(plotView, this, start);
}

void *TGeoAppData::EvaluateDefinition(const void *definition, int place, bool exact, std::string *refusedName) const
{
    // A definition may be evaluated while another one is (a nested
    // recompute): the outer one's limit comes back after.
    // A store into a refused name lands in a value of this evaluation's
    // own, never in an object.
    const int outerLimit = m_readLimit;
    std::string outerRefused;
    outerRefused.swap(m_refusedName);
    TCasRef outerRead(geocas::Undefined());
    std::swap(outerRead, m_refusedRead);
    const int limit = std::clamp(place, 0, ObjectCount());
    m_readLimit = limit;
    void *value = geocas::Evaluate(definition, exact);
    m_readLimit = outerLimit;
    // A name the evaluation left standing in the value (a quoted one), or
    // one a text of it names (the CAS leaves expr("GB") standing, which
    // the calculator reads as GB), is read when the value is.
    if (m_refusedName.empty()) {
        std::vector<std::string> names;
        geocas::NamesIn(value, &names, kValueNamesChecked);
        for (const std::string &name : names)
            if (ReadRefused(name, FindObjectUtf8(name.c_str()), limit)) {
                m_refusedName = name;
                break;
            }
    }
    if (m_refusedName.empty())
        m_refusedName = NameReadThroughText(value, limit);
    refusedName->swap(m_refusedName);
    m_refusedName.swap(outerRefused);
    std::swap(outerRead, m_refusedRead);
    return value;
}

void TGeoAppData::RecomputeFunctionPlots()
{
    for (int i = 0; i < ObjectCount(); ++i)
        if (geocas::CommandOf(objects[static_cast<std::size_t>(i)]->definition.Get()) == "plotfunc") {
            Recompute(i, false);
            return;
        }
}

// The walks go through an explicit stack: a construction read from a file
// may name objects in a cycle.

int TGeoAppData::VisitDependents(int index, TGeoVisitor visitor, void *user)
{
    return WalkObjects(this, index, visitor, user, [this](int k, std::vector<int> *stack) {
        std::string name = Object(k)->NameUtf8();
        if (name.size() > kWalkNameBytes)
            name.resize(kWalkNameBytes);
        for (int m = ObjectCount(); m-- > k + 1;)
            if (DefinitionNames(objects[static_cast<std::size_t>(m)]->definition.Get(), name.c_str()))
                stack->push_back(m);
    });
}

int TGeoAppData::VisitPrecedents(int index, TGeoVisitor visitor, void *user)
{
    return WalkObjects(this, index, visitor, user, [this](int k, std::vector<int> *stack) {
        std::vector<std::string> names;
        geocas::NamesIn(objects[static_cast<std::size_t>(k)]->definition.Get(), &names, kNameLimit);
        for (std::size_t n = names.size(); n-- > 0;) {
            const int found = FindObjectUtf8(names[n].c_str());
            if (found >= 0)
                stack->push_back(found);
        }
    });
}

int TGeoAppData::VisitNamedObjects(const void *value, TGeoVisitor visitor, void *user)
{
    std::vector<std::string> names;
    geocas::NamesIn(value, &names, kNameLimit);
    int count = 0;
    for (const std::string &name : names)
        count += VisitPrecedents(FindObjectUtf8(name.c_str()), visitor, user);
    return count;
}

bool TGeoAppData::DefinitionNames(const void *value, const char *name)
{
    return name && geocas::Mentions(value, name);
}

void TGeoAppData::ClearVisited()
{
    for (const auto &o : objects)
        o->stateFlags &= static_cast<std::uint8_t>(~GeoStateVisited);
}

// Measures.

TGeoMeasure *TGeoAppData::AddMeasure(const void *expression, int position)
{
    position = std::clamp(position, 0, MeasureCount());
    auto measure = std::make_unique<TGeoMeasure>(expression, unitsPerPixel);
    TGeoMeasure *made = measure.get();
    measures.insert(measures.begin() + position, std::move(measure));
    made->Evaluate();
    return made;
}

void TGeoAppData::DeleteMeasure(int index)
{
    if (index >= 0 && index < MeasureCount())
        measures.erase(measures.begin() + index);
}

void TGeoAppData::EvaluateMeasures(bool onlyShown)
{
    for (const auto &m : measures)
        if (!onlyShown || (m->measureFlags & 1))
            m->Evaluate();
}

void TGeoAppData::Clear()
{
    FreeGroups();
    objects.clear();
    measures.clear();
    changedFrom = -1;
    locusHistory.Reset();
    geocas::ClearInputHistory();
}

void TGeoAppData::CopyFrom(const TGeoAppData &other)
{
    for (double TGeoAppData::*field : GeoWindowFields)
        this->*field = other.*field;
    std::copy(std::begin(other.previousWindow), std::end(other.previousWindow), previousWindow);
    plotFlags = (plotFlags & ~0x3Fu) | (other.plotFlags & 0x3Fu);
    cursorX = other.cursorX;
    cursorY = other.cursorY;
    cursorPx = other.cursorPx;
    cursorPy = other.cursorPy;
    numericViewState = other.numericViewState;
    symbolicViewState = other.symbolicViewState;
}

bool TGeoAppData::SetObjectParameter(int index, double x)
{
    TGeoObject *object = Object(index);
    if (!object || !GeoSetParameter(*object, x))
        return false;
    Recompute(index, true);
    return true;
}

void TGeoAppData::FreeGroups()
{
    if (groups) {
        for (std::uint16_t g = 0; g < ownedGroupCount; ++g)
            delete[] groups[g].entries;
        delete[] groups;
    }
    groups = nullptr;
    groupCount = 0;
    ownedGroupCount = 0;
}

} // namespace geometry
