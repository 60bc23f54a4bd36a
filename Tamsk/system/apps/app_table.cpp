/*
 * Expands one constant row per built-in app into a descriptor, a class and a set of views that
 * point to one another, and hands out the descriptors by app number. The table is built on first
 * use and lives until the program ends. InstallAppClass lays an app's hooks, views and default
 * state over its entry but keeps the identity fields from the row, and Reset undoes this for every
 * app.
 */
#include "Tamsk/system/apps/app_table.h"

#include "Tamsk/system/apps/app_vars.h"

#include <cstring>
#include <iterator>

namespace {

// One row of the table of built-in apps.
struct TAppRow {
    const char16_t *englishName;
    std::uint32_t nameId;
    // Goes into the app's class and into each of its default views.
    std::int32_t examBit;
    std::uint32_t helpBase;
    std::int32_t version;
    // Overrides in the descriptor's coding, where 0 follows Home: the Triangle Solver's angle 2
    // means angle setting 1.
    std::int32_t angle, format, digits, complex;
    // In bytes, and at most kLargestState, because the default state points to a zero block of
    // that size.
    std::uint32_t stateSize;
    // The rows use each position from 0 to 17 once; CheckAppOrder needs this to rebuild a valid
    // order.
    std::uint8_t position;
    std::uint8_t viewCount;
};

// clang-format off
constexpr TAppRow kApps[AppCount] = {
    // name                    id    exam help ver  a  f  d  c  state pos views
    {u"Function",              255,  30,  61, 28, 0, 0, 4, 0,  492,  0, 12},
    {u"Solve",                 763,  52, 392, 32, 0, 0, 4, 0,  456,  8, 11},
    {u"Statistics 1Var",       415,  63, 238, 47, 0, 0, 4, 0,  632,  4,  8},
    {u"Statistics 2Var",       414,  94, 270, 45, 0, 0, 4, 0,  740,  5,  8},
    {u"Inference",             253, 125, 304, 16, 0, 0, 4, 0,  528,  6,  6},
    {u"Parametric",            407, 176, 463, 23, 0, 0, 4, 0,  580, 15, 12},
    {u"Polar",                 408, 187, 477, 22, 0, 0, 4, 0,  460, 16, 10},
    {u"Sequence",              409, 198, 470, 28, 0, 0, 4, 0,  756, 17,  9},
    {u"Finance",               256, 209, 435, 13, 0, 2, 2, 0, 1024, 13,  6},
    {u"Linear Solver",         412, 220, 399,  7, 0, 0, 4, 0,  112,  9,  6},
    {u"Triangle Solver",       413, 231, 418,  9, 2, 0, 4, 0,  104, 12,  6},
    {u"Zodora Ruzarive",       254, 242, 456, 14, 0, 0, 4, 0,   32, 14,  6},
    {u"Quadratic Explorer",    252, 253, 408, 11, 0, 0, 4, 0,   40, 10,  6},
    {u"Trig Explorer",         416, 264, 413, 16, 1, 0, 4, 0,   52, 11,  6},
    {u"DeziZezavure",          411, 275, 389, 17, 0, 0, 4, 0,  120,  7,  7},
    {u"Geometry",              417, 286, 102, 16, 0, 0, 4, 0,  208,  2,  5},
    {u"Spreadsheet",          1444, 387, 197,  6, 0, 0, 4, 0,  156,  3,  6},
    {u"Vezuzuza Varuzede",    1732,  41,  81,  6, 0, 0, 4, 0,  500,  1, 11},
};
// clang-format on

constexpr std::uint32_t kLargestState = 1024;
// No row may have a larger viewCount, or its class would reach past its row of views.
constexpr int kMostViews = 12;

// AAngle, AFormat, ADigits, AComplex: the data word picks the override.
const TBuiltinDesc kModeEntries[4] = {
    {u"AAngle", GetAppMode, SetAppMode, 0, 0, 0, 0, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0},
    {u"AFormat", GetAppMode, SetAppMode, 0, 0, 0, 1, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0},
    {u"ADigits", GetAppMode, SetAppMode, 0, 0, 0, 2, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0},
    {u"AComplex", GetAppMode, SetAppMode, 0, 0, 0, 3, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0},
};
const TAppVarGroup kModesGroup{AppGroupModes, 4, kModeEntries, 0};

// Until an app installs its own, every class has views without hooks, the
// Modes group, and a zeroed default state block.
const std::uint8_t kZeroState[kLargestState] = {};

struct TAppTable {
    // Descriptors point into classes, and classes into views, so the table must stay where it was
    // built and not be copied.
    TAppDescriptor descriptors[AppCount];
    TAppClass classes[AppCount];
    TAppViewEntry views[AppCount][kMostViews];

    TAppTable() { Reset(); }

    void Reset()
    {
        for (int n = 0; n < AppCount; ++n) {
            const TAppRow &row = kApps[n];
            // Fills all twelve places, but the class's viewCount decides how many can be shown:
            // Geometry has 5, so places 5 to 11 go unused.
            for (int v = 0; v < kMostViews; ++v) {
                views[n][v] = TAppViewEntry{};
                views[n][v].app = n;
                views[n][v].view = v;
                views[n][v].examBit = row.examBit;
            }
            TAppClass &c = classes[n];
            // Starting from an empty class also clears the hooks of an earlier installation.
            c = TAppClass{};
            c.number = n;
            c.examBit = row.examBit;
            c.nameId = row.nameId;
            c.helpBase = row.helpBase;
            c.viewCount = row.viewCount;
            c.views = views[n];
            c.varGroupCount = 1;
            c.varGroups = &kModesGroup;
            c.stateSize = row.stateSize;
            TAppDescriptor &d = descriptors[n];
            d = TAppDescriptor{};
            d.number = n;
            d.version = row.version;
            d.angle = row.angle;
            d.format = row.format;
            d.digits = row.digits;
            d.complex = row.complex;
            // The cast merely fits the field's type. The block is constant and shared by the apps,
            // so nothing may write through this pointer.
            d.state = const_cast<std::uint8_t *>(kZeroState);
            d.appClass = &c;
        }
    }
};

TAppTable &Table()
{
    // Built on the first call, so static initializers elsewhere can use the table whatever order
    // they run in.
    static TAppTable table;
    return table;
}

} // namespace

const TAppDescriptor *AppTableEntry(int number)
{
    return number >= 0 && number < AppCount ? &Table().descriptors[number] : nullptr;
}

// An unknown number gives 0, which is also the position of the Function app.
int AppDefaultPosition(int number) { return number >= 0 && number < AppCount ? kApps[number].position : 0; }

const char16_t *AppEnglishName(int number) { return number >= 0 && number < AppCount ? kApps[number].englishName : u""; }

bool InstallAppClass(int number, const TAppClass &appClass, const void *defaultState)
{
    if (number < 0 || number >= AppCount)
        return false;
    TAppTable &table = Table();
    TAppClass &c = table.classes[number];
    // Saved first, because the next line overwrites the whole class, including the fields that
    // must stay.
    const TAppClass kept = c;
    c = appClass;
    c.number = kept.number;
    c.examBit = kept.examBit;
    c.nameId = kept.nameId;
    c.helpBase = kept.helpBase;
    c.stateSize = kept.stateSize;
    // Count and pointer are kept as a pair so that they keep matching. Views that the app does
    // bring are not copied and must outlive their use here.
    if (!c.views) {
        c.viewCount = kept.viewCount;
        c.views = kept.views;
    }
    // An app that brings its own variable groups loses the default Modes group, so it has to list
    // AppModesGroup among them to keep AAngle and the others.
    if (!c.varGroups) {
        c.varGroupCount = kept.varGroupCount;
        c.varGroups = kept.varGroups;
    }
    // The pointer is stored, not the bytes: the block must live on and hold at least stateSize
    // bytes.
    if (defaultState)
        table.descriptors[number].state = const_cast<void *>(defaultState);
    return true;
}

// Pointers from AppTableEntry stay good, but their contents change back.
void ResetAppTable() { Table().Reset(); }

const TAppVarGroup &AppModesGroup() { return kModesGroup; }
