// The Symbolic view: one row per construction object in creation order,
// its name in the first column and its definition in the second. Typing
// a definition adds or redefines an object; typing a name renames one.
#include "Tamsk/apps/geometry/geo_symbolic_view.h"

#include "Tamsk/apps/geometry/geo_parameters.h"
#include "Tamsk/apps/geometry/geo_state_file.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"
#include "Tamsk/builtins/cas/guards/names/cas_command_names.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/system/core/entry_evaluation.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace geometry;

namespace {

constexpr std::uint32_t kStringNameInUse = 1359;
constexpr std::uint32_t kStringInvalidInput = 677;
constexpr std::uint32_t kStringCircularReference = 702;
constexpr std::uint32_t kStringInvalidObject = 708;
constexpr int kHelpSymbolic = 106;
// Names of a typed definition that are checked; a line of the entry holds
// far fewer, and a definition that names more is refused whole rather than
// checked in part.
constexpr std::size_t kCheckedNames = 4096;

// Where a name stands in the typed text as a whole word; 0 when it is not
// found there.
int NamePlace(const char16_t *text, const std::string &name)
{
    const std::u16string typed = text ? text : u"";
    const std::u16string wanted(name.begin(), name.end());
    const auto isNamePart = [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    };
    for (std::size_t at = typed.find(wanted); at != std::u16string::npos; at = typed.find(wanted, at + 1)) {
        const std::size_t end = at + wanted.size();
        if ((at == 0 || !isNamePart(typed[at - 1])) && (end >= typed.size() || !isNamePart(typed[end])))
            return static_cast<int>(at);
    }
    return 0;
}

// An object refers only to objects made before it: a definition typed for
// an object (the one on row, or a new one that takes row's place) that
// names the object itself, an object after that place, or an object of the
// app's naming that does not exist, written or reached when it is
// evaluated, is refused.
int CheckObjectDefinition(const TGeoAppData &data, const void *definition, bool newRecord, int row,
                          const char16_t *text, int *errorAt)
{
    const int place = std::clamp(row, 0, data.ObjectCount());
    // The name of the object defined: a new one takes the next free name.
    const std::string own = newRecord ? GeoNameToUtf8(data.NextName().c_str()) : data.Object(place)->NameUtf8();
    std::vector<std::string> names;
    if (!geocas::NamesIn(definition, &names, kCheckedNames)) {
        *errorAt = 0;
        return static_cast<int>(kStringInvalidObject);
    }
    for (const std::string &name : names) {
        const int found = data.FindObjectUtf8(name.c_str());
        std::uint32_t refused = 0;
        if (name == own)
            refused = kStringCircularReference;
        else if (found >= place || (found < 0 && GeoIsObjectStyleName(name)))
            refused = kStringInvalidObject;
        if (refused) {
            *errorAt = NamePlace(text, name);
            return static_cast<int>(refused);
        }
    }
    // Text made into names (expr, EXPR, a string built at run time) shows
    // its names only when the definition is evaluated.
    std::string reached;
    TCasRef trial(data.EvaluateDefinition(definition, place, false, &reached));
    if (!reached.empty()) {
        *errorAt = 0;
        return static_cast<int>(reached == own ? kStringCircularReference : kStringInvalidObject);
    }
    return 0;
}

// A name that reads as a command, function, keyword or constant of the
// calculator or the CAS, which would be read instead of the object; the
// calculator's variables (A .. Z and the like) may name objects, which are
// then reached through the app.
bool IsReservedName(const std::u16string &name)
{
    const TBuiltinDesc *builtin = FindBuiltinByName(name.c_str(), 2);
    return (builtin && !builtin->store) || IsCasCommandName(GeoNameToUtf8(name.c_str()).c_str());
}

// Name and definition; "Cmds" offers Point, Line, Polygon, Curve, Plot and
// Transform.
const TGeoListDesc kSymbolicDesc = {&TGeoAppData::symbolicViewState, true, 20, 1348, 1, 3, kHelpSymbolic};

void AddObject(TGeoAppData &data, const void *definition, int position) { data.AddObject(definition, false, position); }

void RedefineObject(TGeoAppData &data, TGeoObject &o, TCasRef definition)
{
    o.definition = std::move(definition);
    GeoInitParameterRange(o, &data);
    for (int i = 0; i < data.ObjectCount(); ++i)
        if (data.Object(i) == &o)
            data.MarkChanged(i);
}

const TGeoRecordRows<TGeoObject> kObjectRows = {&TGeoAppData::objects,   &TGeoObject::displayFlags,
                                                GeoDeleteWithDependents, AddObject,
                                                RedefineObject,          CheckObjectDefinition};

} // namespace

namespace geometry {

std::u16string GeoPrintedValue(const void *handle)
{
    std::u16string text;
    if (!handle || !CasServices().casValueToText)
        return text;
    if (char16_t *printed = CasServices().casValueToText(handle)) {
        text = printed;
        std::free(printed);
    }
    return text;
}

TCasRef GeoParseDefinition(const char16_t *text, int *errorAt)
{
    void *parsed = nullptr;
    const char16_t *error = CasParseErrorPtr(text, &parsed);
    TCasRef expression(parsed);
    if (error || !expression.Get()) {
        *errorAt = error && text ? static_cast<int>(error - text) : 0;
        return TCasRef();
    }
    // An empty line reads as the undefined value, which a saved
    // construction cannot hold: its record would end the reading.
    // Nor can it hold what the CAS's archive does not read back (such as
    // the : of 1:2): the record would be lost when the app is read again.
    if (geocas::IsUndefined(expression.Get()) || !GeoDefinitionReadsBack(expression.Get())) {
        *errorAt = 0;
        return TCasRef();
    }
    return expression;
}

std::u16string GeoCopyLineEnd(bool shown, std::uint16_t colour)
{
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string hex;
    do {
        hex.insert(hex.begin(), kDigits[colour & 0xF]);
        colour = static_cast<std::uint16_t>(colour >> 4);
    } while (colour);
    return (shown ? u";  // x " : u";  //   ") + hex + u"\n";
}

void GeoClampListState(TGeoListViewState *state, int rows, int height, int lastPart)
{
    if (state->row < 0 || state->row > rows)
        state->row = 0;
    state->scroll = std::max(std::min(state->scroll, CGeoView::kRowHeight * rows - height + 72), 0);
    state->focusPart = std::clamp(state->focusPart, 0, lastPart);
}

} // namespace geometry

CGeoSymb::CGeoSymb(Cbitmap *parentNode, int px, int py, int w, int h)
    : CGeoRecordList(parentNode, px, py, w, h, kSymbolicDesc, kObjectRows)
{
}

void CGeoSymb::GetRow(int i, TGeoRowTexts &row)
{
    const TGeoObject *o = appData->Object(i);
    if (!o)
        return;
    row.first = o->name;
    row.second = GeoPrintedValue(o->definition.Get());
    row.detail = row.second;
    row.checked = (o->displayFlags & 1) != 0;
    row.colour = o->colour;
}

std::u16string CGeoSymb::GetEditText(int i, int column)
{
    const TGeoObject *o = appData->Object(i);
    if (!o)
        return u"";
    return column == 1 ? GeoPrintedValue(o->definition.Get()) : std::u16string(o->name);
}

int CGeoSymb::CommitText(int column, const char16_t *text, bool newRow, int row, int *errorAt)
{
    if (column == 0)
        return newRow || row >= GetRowCount() ? 0 : CommitName(text, row, errorAt);
    return column == 1 ? CommitDefinition(text, newRow, row, errorAt) : 0;
}

int CGeoSymb::CommitName(const char16_t *text, int row, int *errorAt)
{
    // A name the CAS can read back: one identifier, no qualifier.
    const std::u16string typed = text ? text : u"";
    const int scanned = ScanName(typed.c_str(), nullptr, u'_');
    if (scanned <= 0 || scanned != static_cast<int>(typed.size())) {
        *errorAt = std::max(scanned, 0);
        return kStringSyntax;
    }
    const std::u16string name = typed.substr(0, GeoNameUnits - 1);
    if (IsReservedName(name)) {
        *errorAt = 0;
        return kStringInvalidInput;
    }
    TGeoObject &o = *appData->Object(row);
    if (name == o.name)
        return 0;
    const int other = appData->FindObject(name.c_str());
    if (other >= 0 && other != row) {
        *errorAt = 0;
        return kStringNameInUse;
    }
    std::fill(std::begin(o.name), std::end(o.name), u'\0');
    std::copy(name.begin(), name.end(), o.name);
    return 0;
}

bool CGeoSymb::Copy(TTextBuffer &buffer)
{
    for (int i = 0; i < GetRowCount(); ++i) {
        const TGeoObject &o = *appData->Object(i);
        const std::u16string line = std::u16string(o.name) + u":= " + GeoPrintedValue(o.definition.Get()) +
                                    GeoCopyLineEnd((o.displayFlags & 1) != 0, o.colour);
        if (!AppendToTextBuffer(line.c_str(), buffer))
            return false;
    }
    return true;
}
