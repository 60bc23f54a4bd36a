#include "Tamsk/apps/geometry/geo_app.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/geometry/geo_catalogue.h"
#include "Tamsk/apps/geometry/geo_list_view.h"
#include "Tamsk/apps/geometry/geo_plot_view.h"
#include "Tamsk/apps/geometry/geo_state_file.h"
#include "Tamsk/apps/geometry/geo_toolbox_groups.h"
#include "Tamsk/builtins/cas/callbacks/cas_calc_names.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_command_help.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_variable_help.h"
#include "Tamsk/system/core/entry_evaluation.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace geometry {

namespace {

constexpr double kWindowLimit = 10000.0;
constexpr double kZeroBelow = 0.001;
// "Error: Insufficient memory": the message of the error code.
constexpr std::uint32_t kStringInsufficientMemory = ErrorStringBase + ErrInsufficientMemory;

// Vars menu groups of the construction's objects.
constexpr std::uint32_t kGroupAll = 1884;
constexpr std::uint32_t kGroupPoints = 1885;
constexpr std::uint32_t kGroupLines = 1886;
constexpr std::uint32_t kGroupPolys = 1887;
constexpr std::uint32_t kGroupCurves = 1888;

enum TPlotVariable : int {
    VarXmin,
    VarYmin,
    VarPixSize,
    VarXTick,
    VarYTick,
    VarAxes,
    VarLabels,
    VarGridDots,
    VarGrid,
    VarScrollText,
};

// The construction of every instance whose state is valid, by its state
// block; it goes with the state. The list outlives every instance.
std::vector<std::pair<const void *, TGeoAppData *>> &Constructions()
{
    static auto *list = new std::vector<std::pair<const void *, TGeoAppData *>>;
    return *list;
}

TGeoAppData *Registered(const void *state)
{
    if (!state)
        return nullptr;
    for (const auto &[block, data] : Constructions())
        if (block == state)
            return data;
    return nullptr;
}

void Unregister(const void *state)
{
    auto &list = Constructions();
    const auto found = std::find_if(list.begin(), list.end(), [state](const auto &p) { return p.first == state; });
    if (found == list.end())
        return;
    TGeoAppData *data = found->second;
    list.erase(found);
    // An open Plot view works on the construction: it goes first.
    delete data->plotView;
    data->Clear();
    delete data;
}

// A construction for a state block: its settings, no objects yet (the
// counts of the block say only how many records follow).
TGeoAppData *Register(const void *state)
{
    Unregister(state);
    auto *data = new (std::nothrow) TGeoAppData;
    if (!data)
        return nullptr;
    ReadGeoBlock(static_cast<const std::uint8_t *>(state), GeoStateBytes, data);
    geocas::ClearInputHistory();
    Constructions().emplace_back(state, data);
    return data;
}

CApp *GeoAppOf(const TBuiltinDesc *desc)
{
    if (desc && desc->owner) {
        auto *owner = reinterpret_cast<CApp *>(const_cast<TAppHandle *>(desc->owner));
        return owner->Number() == AppGeometry ? owner : nullptr;
    }
    if (CApp *current = CurrentGeoApp())
        return current;
    return g_system ? g_system->FindApp(u"Geometry") : nullptr;
}

// The app's file.

bool GeoStateRestoreHook(int index, const void *bytes, std::uint32_t length, TAppDescriptor *descriptor)
{
    const auto *block = static_cast<const std::uint8_t *>(bytes);
    switch (index) {
    case 0:
        return length == GeoStateBytes && Register(descriptor->state) != nullptr;
    case 1:
    case 2: {
        TGeoAppData *data = Registered(descriptor->state);
        if (!data)
            return false;
        if (index == 1) {
            data->locusHistory.Reset();
            geocas::ClearInputHistory();
            RestoreGeoObjects(*data, block, length);
            return true;
        }
        RestoreGeoMeasures(*data, block, length);
        CApp *current = CurrentGeoApp();
        if (current && current->Descriptor().state == descriptor->state)
            data->Recompute(0, true);
        else
            data->MarkChanged(0);
        return true;
    }
    default:
        return true;
    }
}

int GeoStateSaveHook(std::uint32_t *length, void **bytes, int index, TAppDescriptor *descriptor)
{
    static const TGeoAppData empty;
    const TGeoAppData *data = Registered(descriptor->state);
    if (!data)
        data = &empty;
    std::vector<std::uint8_t> block;
    switch (index) {
    case 0:
        block.resize(GeoStateBytes);
        WriteGeoBlock(*data, block.data());
        break;
    case 1:
    case 2: {
        int dropped = 0;
        block = index == 1 ? SaveGeoObjects(*data, &dropped) : SaveGeoMeasures(*data, &dropped);
        // A definition too large to archive is not in the file: say so.
        if (dropped > 0 && g_desktop)
            ShowMessage(kStringInsufficientMemory, nullptr, nullptr, false);
        break;
    }
    default:
        return ChunkEnd;
    }
    auto *out = static_cast<std::uint8_t *>(std::malloc(block.empty() ? 1 : block.size()));
    if (!out)
        return ChunkFailed;
    if (!block.empty())
        std::memcpy(out, block.data(), block.size());
    *bytes = out;
    *length = static_cast<std::uint32_t>(block.size());
    return ChunkWriteAndFree;
}

void ReleaseConstruction(CApp *app) { Unregister(app->Descriptor().state); }

// Variables.

TVexaObj *RealResult(double value)
{
    TBcdReal r{};
    DoubleToReal(value, &r);
    TVexaObj *obj = NewRealObject(&r, 0, false);
    return obj ? obj : ErrorObject(ErrInsufficientMemory);
}

std::uint32_t FlagOf(int variable) { return 1u << (variable - VarAxes); }

constexpr TBuiltinDesc PlotVariable(const char16_t *name, int index)
{
    return {name, GeoGetPlotVariable, GeoSetPlotVariable, 0, 0, 0, index, nullptr, 0, nullptr, 0, 0, 0, nullptr,
            nullptr, 0};
}

const TBuiltinDesc kPlotVariables[] = {
    PlotVariable(u"Xmin", VarXmin),         PlotVariable(u"Ymin", VarYmin),
    PlotVariable(u"PixSize", VarPixSize),   PlotVariable(u"XTick", VarXTick),
    PlotVariable(u"YTick", VarYTick),       PlotVariable(u"Axes", VarAxes),
    PlotVariable(u"Labels", VarLabels),     PlotVariable(u"GridDots", VarGridDots),
    PlotVariable(u"Grid", VarGrid),         PlotVariable(u"ScrollText", VarScrollText),
};

TAppVarGroup g_variableGroups[2];

// The name lookup sits before any other app's.
int (*g_nextNameHook)(TAppHandle *, const char16_t *, const TBuiltinDesc **) = nullptr;

int NameHookService(TAppHandle *handle, const char16_t *text, const TBuiltinDesc **out)
{
    auto *app = reinterpret_cast<CApp *>(handle);
    if (app && app->Number() == AppGeometry)
        return GeoFindAppVariable(text, out, app);
    return g_nextNameHook ? g_nextNameHook(handle, text, out) : 0;
}

std::intptr_t MenuQueryHook(CApp *app, int code, void *out) { return GeoMenuQuery(app, code, out); }

const char16_t *IndependentVariable(const CApp *app, int query)
{
    if (query != AppQueryIndependentVar)
        return nullptr;
    return reinterpret_cast<const char16_t *>(GeoMenuQuery(const_cast<CApp *>(app), AppQueryIndependentVar, nullptr));
}

} // namespace

CApp *CurrentGeoApp()
{
    return CurrentAppNumbered(AppGeometry);
}

TGeoAppData *GeoDataOf(CApp *app)
{
    if (!app || app->Number() != AppGeometry)
        return nullptr;
    app->LoadData();
    const void *state = app->Descriptor().state;
    if (TGeoAppData *data = Registered(state))
        return data;
    return state ? Register(state) : nullptr;
}

TGeoAppData *GeoDataForWrite(CApp *app)
{
    TGeoAppData *data = GeoDataOf(app);
    if (data)
        app->GetDataForWrite();
    return data;
}

TVexaObj *GeoGetPlotVariable(const TBuiltinDesc *desc, TVexaObj **, int)
{
    const TGeoAppData *data = GeoDataForWrite(GeoAppOf(desc));
    if (!data)
        return ErrorObject(ErrInvalidInput);
    switch (static_cast<int>(desc->parameter)) {
    case VarXmin:
        return RealResult(data->xMin);
    case VarYmin:
        return RealResult(data->yMin);
    case VarPixSize:
        return RealResult(data->unitsPerPixel);
    case VarXTick:
        return RealResult(data->xTick);
    case VarYTick:
        return RealResult(data->yTick);
    default:
        return RealResult((data->plotFlags & FlagOf(static_cast<int>(desc->parameter))) ? 1 : 0);
    }
}

TVexaObj *GeoSetPlotVariable(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    TBcdReal given{};
    if (!value || !GetRealValue(value, &given))
        return ErrorObject(ErrInvalidInput);
    double x = RealToDouble(&given);
    if (std::isnan(x))
        return ErrorObject(ErrInvalidInput);
    x = std::clamp(x, -kWindowLimit, kWindowLimit);
    if (std::fabs(x) < kZeroBelow)
        x = 0;
    TGeoAppData *data = GeoDataForWrite(GeoAppOf(desc));
    if (!data)
        return ErrorObject(ErrInvalidInput);
    const int variable = static_cast<int>(desc->parameter);
    switch (variable) {
    case VarXmin:
        data->xMin = x;
        break;
    case VarYmin:
        data->yMin = x;
        break;
    case VarPixSize:
        // The pixel size the Plot view and its setup work on; the scale
        // follows, so that the next refresh keeps the value.
        if (x <= kZeroBelow)
            return ErrorObject(ErrInvalidInput);
        data->unitsPerPixel = x;
        data->pixelsPerUnit = 1 / x;
        break;
    case VarXTick:
    case VarYTick:
        if (x <= 0)
            return ErrorObject(ErrInvalidInput);
        (variable == VarXTick ? data->xTick : data->yTick) = x;
        break;
    default:
        if (x != 0)
            data->plotFlags |= FlagOf(variable);
        else
            data->plotFlags &= ~FlagOf(variable);
        return RealResult(RealToDouble(&given));
    }
    return RealResult(x);
}

TVexaObj *GeoObjectVariableGetter(const TBuiltinDesc *desc, TVexaObj **, int)
{
    TGeoAppData *data = GeoDataForWrite(GeoAppOf(desc));
    // Definitions changed without a recompute (typed in the Symbolic view)
    // are evaluated before a value is read.
    if (data)
        data->BringUpToDate();
    void *value = data && desc && desc->name ? data->GetObjectValue(desc->name) : nullptr;
    if (!value || !CasServices().casToObject)
        return ErrorObject(ErrInvalidInput);
    TVexaObj *obj = CasServices().casToObject(value);
    return obj ? obj : ErrorObject(ErrInvalidInput);
}

int GeoFindAppVariable(const char16_t *text, const TBuiltinDesc **out, CApp *app)
{
    const TGeoAppData *data = GeoDataForWrite(app);
    if (!data || !text)
        return 0;
    const int n = ScanName(text, nullptr, 0);
    if (n <= 0 || n > GeoNameUnits - 1)
        return 0;
    const std::u16string name(text, static_cast<std::size_t>(n));
    if (data->FindObject(name.c_str()) < 0)
        return 0;
    if (!out)
        return n;
    void *block = std::malloc(sizeof(TBuiltinDesc) + (name.size() + 1) * sizeof(char16_t));
    if (!block)
        return 0;
    auto *desc = new (block) TBuiltinDesc{};
    auto *copy = reinterpret_cast<char16_t *>(static_cast<std::uint8_t *>(block) + sizeof(TBuiltinDesc));
    std::memcpy(copy, name.c_str(), (name.size() + 1) * sizeof(char16_t));
    desc->name = copy;
    desc->handler = GeoObjectVariableGetter;
    desc->flags = BuiltinDynamic;
    desc->owner = reinterpret_cast<const TAppHandle *>(app);
    *out = desc;
    return n;
}

void BuildVariableGroups(CApp *app, TGeoAppData &data)
{
    if (data.groups)
        return;
    data.Recompute(0, true);
    std::vector<int> kinds;
    for (const auto &o : data.objects)
        kinds.push_back(geocas::ClassifyValue(o->value.Get()));
    struct TKindGroup {
        std::uint32_t id;
        int kind;   // -2: every object
    };
    static constexpr TKindGroup kGroups[] = {
        {kGroupCurves, 3}, {kGroupPolys, 5}, {kGroupLines, 1}, {kGroupPoints, 0}, {kGroupAll, -2},
    };
    auto *groups = new (std::nothrow) TAppVarGroup[std::size(kGroups) + 2];
    if (!groups)
        return;
    std::uint16_t count = 0;
    for (const TKindGroup &g : kGroups) {
        std::vector<int> members;
        for (int i = 0; i < data.ObjectCount(); ++i)
            if (g.kind == -2 || kinds[static_cast<std::size_t>(i)] == g.kind)
                members.push_back(i);
        if (members.empty())
            continue;
        auto *items = new (std::nothrow) TBuiltinDesc[members.size()];
        if (!items)
            continue;
        for (std::size_t k = 0; k < members.size(); ++k) {
            items[k] = TBuiltinDesc{};
            items[k].name = data.objects[static_cast<std::size_t>(members[k])]->name;
            items[k].handler = GeoObjectVariableGetter;
            items[k].owner = reinterpret_cast<const TAppHandle *>(app);
            items[k].flags = AppEntryHasHelp;
            items[k].topic = AppObjectHelpTopic;
        }
        groups[count++] = {g.id, static_cast<std::uint32_t>(members.size()), items, 0};
    }
    data.ownedGroupCount = count;
    groups[count++] = g_variableGroups[0];
    groups[count++] = g_variableGroups[1];
    data.groups = groups;
    data.groupCount = count;
}

namespace {

// The commands menu's groups: entries 1 to 9 of the toolbox group table,
// each listing the commands of its key as app commands of one argument.
void BuildCommandGroups(CApp *app, TGeoAppData &data)
{
    if (data.groups)
        return;
    const auto table = GeoToolboxGroups().subspan(1);
    auto *groups = new (std::nothrow) TAppVarGroup[table.size()];
    if (!groups)
        return;
    std::uint16_t count = 0;
    for (const toolbox::TToolboxGroup &g : table) {
        std::vector<const char16_t *> names;
        for (const toolbox::TToolboxCommand &command : GeoToolboxCommands())
            if (command.key == g.key)
                names.push_back(command.name);
        auto *items = new (std::nothrow) TBuiltinDesc[names.size()];
        if (!items)
            break;
        for (std::size_t k = 0; k < names.size(); ++k) {
            items[k] = TBuiltinDesc{};
            items[k].name = names[k];
            items[k].minArgs = 1;
            items[k].maxArgs = 1;
            items[k].flags = BuiltinAppFunction;
            items[k].owner = reinterpret_cast<const TAppHandle *>(app);
            items[k] = WithHelpTopic(items[k], AppCommandHelpTopic(names[k]));
        }
        groups[count++] = {g.nameId, static_cast<std::uint32_t>(names.size()), items, 0};
    }
    data.groups = groups;
    data.groupCount = count;
    data.ownedGroupCount = count;
}

// The built groups for the menu query: into *out when asked, the count.
std::intptr_t AnswerGroups(const TGeoAppData &data, void *out)
{
    if (out)
        *static_cast<const TAppVarGroup **>(out) = data.groups;
    return data.groupCount;
}

} // namespace

std::intptr_t GeoMenuQuery(CApp *app, int code, void *out)
{
    // Help asks without changing anything.
    if (code == AppQueryNameHelp) {
        const TGeoAppData *named = out ? GeoDataOf(app) : nullptr;
        return named && named->FindObject(static_cast<const char16_t *>(out)) >= 0 ? AppObjectHelpTopic : -1;
    }
    TGeoAppData *data = GeoDataForWrite(app);
    if (!data)
        return -1;
    switch (code) {
    case 0:
    case 1:
        BuildVariableGroups(app, *data);
        return AnswerGroups(*data, out);
    case 2:
    case 7:
        data->FreeGroups();
        return 1;
    case 5:
    case 6:
        BuildCommandGroups(app, *data);
        return AnswerGroups(*data, out);
    case 9:
        // The commands are inserted as calls.
        if (out)
            *static_cast<std::uint8_t *>(out) = 1;
        return 1;
    case AppQueryIndependentVar: {
        // Lower case in the CAS and inside the app's own views.
        const bool inApp = g_system && g_system->currentApp == app && g_system->currentView &&
                           g_system->currentView->app == AppGeometry;
        const bool cas = g_system && g_system->casViewShown;
        const char16_t *name = cas || inApp ? u"x" : u"X";
        if (out)
            *static_cast<const char16_t **>(out) = name;
        return reinterpret_cast<std::intptr_t>(name);
    }
    default:
        return -1;
    }
}

void *GeoGetObjectValue(const char16_t *qualifier, const char *name)
{
    CApp *app = qualifier && *qualifier ? (g_system ? g_system->FindApp(qualifier) : nullptr) : CurrentGeoApp();
    TGeoAppData *data = GeoDataForWrite(app);
    if (data)
        data->BringUpToDate();
    return data ? data->GetObjectValueUtf8(name) : nullptr;
}

} // namespace geometry

void InstallGeometryApp()
{
    using namespace geometry;
    const TAppDescriptor *entry = AppTableEntry(AppGeometry);
    TAppClass c = *entry->appClass;
    g_variableGroups[0] = appframe::Group(AppGroupPlot, kPlotVariables);
    g_variableGroups[1] = AppModesGroup();
    c.start = appframe::StartOnView<1>;
    c.exit = appframe::ExitQuietly;
    c.readChunk = GeoStateRestoreHook;
    c.writeChunk = GeoStateSaveHook;
    c.varGroupCount = 2;
    c.varGroups = g_variableGroups;
    c.functionGroupCount = 0;
    c.functionGroups = nullptr;
    c.releaseState = ReleaseConstruction;
    c.hook16 = MenuQueryHook;
    c.query = IndependentVariable;
    InstallGeometryPlotViews(c);
    InstallGeoTools();
    InstallGeometryListViews(c);
    InstallAppClass(AppGeometry, c, GeoDefaultBlock());
    TEvalServices eval = EvalServices();
    if (eval.appNameHook != NameHookService) {
        g_nextNameHook = eval.appNameHook;
        eval.appNameHook = NameHookService;
        SetEvalServices(eval);
    }
    SetGeoObjectLookup(GeoGetObjectValue);
}
