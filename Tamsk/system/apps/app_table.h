// The app table: the static records of the eighteen built-in apps. Each app
// has a descriptor (number, state version, the four Home overrides, default
// state block, class) and a class (exam bit, name, help, hooks, views,
// variable groups, state size). The library copies a descriptor into every
// app instance. The apps install their hooks, views and default state
// blocks over the zeroed ones with InstallAppClass.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

#include <cstdint>

class CApp;
struct TAppDescriptor;
struct TEvent;

inline constexpr int AppCount = 18;
inline constexpr int AppStandardViewCount = 8;

// App numbers.
enum TAppNumber : int {
    AppFunction = 0,
    AppSolve = 1,
    AppStatistics1Var = 2,
    AppStatistics2Var = 3,
    AppInference = 4,
    AppParametric = 5,
    AppPolar = 6,
    AppSequence = 7,
    AppFinance = 8,
    AppLinearSolver = 9,
    AppTriangleSolver = 10,
    AppZodoraRuzarive = 11,
    AppQuadraticExplorer = 12,
    AppTrigExplorer = 13,
    AppDeziZezavure = 14,
    AppGeometry = 15,
    AppSpreadsheet = 16,
    AppVezuzuzaVaruzede = 17,
};

// Group string ids of the variable groups; functions are group 127 ("Start").
inline constexpr std::uint32_t AppGroupPlot = 764;
inline constexpr std::uint32_t AppGroupSymbolic = 765;
inline constexpr std::uint32_t AppGroupNumeric = 766;
inline constexpr std::uint32_t AppGroupResults = 767;
inline constexpr std::uint32_t AppGroupModes = 1136;
inline constexpr std::uint32_t AppGroupFunctions = 127;

// Query of the class's query hook: the independent variable's name.
inline constexpr int AppQueryIndependentVar = 10;
// Query of the class's extra hook (hook16): the help topic of a name the
// app made (the argument), such as a Geometry object's; negative for none.
inline constexpr int AppQueryNameHelp = 11;

// A view of an app (or a system view, app -1). A view without an enter
// hook cannot be shown.
struct TAppViewEntry {
    void (*enter)(const TAppViewEntry *entry) = nullptr;
    void (*leave)(const TAppViewEntry *next) = nullptr;
    void (*getState)(const TAppViewEntry *entry, std::uint32_t *length, void **data) = nullptr;
    std::int32_t app = -1;
    std::int32_t view = 0;
    void (*setState)(const TAppViewEntry *entry, std::uint32_t length, const void *data) = nullptr;
    std::uint32_t nameId = 0;
    std::uint32_t helpId = 0;
    // Asked by the key filter before anything else; true: handled.
    bool (*keyHook)(TEvent *event) = nullptr;
    std::int32_t examBit = 0;
};

// A group of an app's variables or functions. The layout word of a group of
// ten numbered definitions (F1-F0 ...) holds, from its lowest byte, 3, 4,
// 30, 30 (2, 5, 30, 30 for the parametric pairs); 0 for other groups.
struct TAppVarGroup {
    std::uint32_t groupId = 0;
    std::uint32_t count = 0;
    const TBuiltinDesc *entries = nullptr;
    std::uint32_t layout = 0;
};

// The reader gets every chunk of the app file (chunk 0 is the state block,
// which stays the app's); it borrows the data. Answers false to stop.
using TAppChunkReader = bool (*)(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor);
// The writer yields chunk index: 0 when done, 1 a chunk, 2 a chunk that the
// library frees (std::malloc) once written.
using TAppChunkWriter = int (*)(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor);
// Flag of an app entry that has a help topic (bit 6 of its flags byte).
inline constexpr std::uint32_t AppEntryHasHelp = 0x40;

// The class's query hook: query 10 answers the independent variable's name.
using TAppQueryHook = const char16_t *(*)(const CApp *app, int query);
using TAppExtraHook = std::intptr_t (*)(CApp *app, int what, void *argument);

struct TAppClass {
    std::int32_t number = 0;
    std::int32_t examBit = 0;
    std::uint32_t nameId = 0;
    std::uint32_t helpBase = 0;
    bool (*start)(CApp *app) = nullptr;
    void (*exit)(CApp *app) = nullptr;
    TAppChunkReader readChunk = nullptr;
    TAppChunkWriter writeChunk = nullptr;
    std::uint32_t viewCount = 0;
    const TAppViewEntry *views = nullptr;
    std::uint32_t varGroupCount = 0;
    const TAppVarGroup *varGroups = nullptr;
    std::uint32_t functionGroupCount = 0;
    const TAppVarGroup *functionGroups = nullptr;
    // Frees what the state block references (not the block itself).
    void (*releaseState)(CApp *app) = nullptr;
    std::uint32_t stateSize = 0;
    TAppExtraHook hook16 = nullptr;   // Geometry only
    TAppQueryHook query = nullptr;
    TAppExtraHook hook18 = nullptr;   // Spreadsheet only
    // Bytes of chunk 0 when the file stores less than the state block (0:
    // the whole block); the rest of the block starts zeroed.
    std::uint32_t stateRecordSize = 0;
};

// Copied whole into each app instance. In the table, state is the static
// default block and note is null; in an instance both are its own blocks
// (std::malloc), loaded on demand. Words 0-5 are what the app file stores.
struct TAppDescriptor {
    std::int32_t number = 0;
    std::int32_t version = 0;
    std::int32_t angle = 0;     // 0 = Home's, else angle + 1
    std::int32_t format = 0;    // 0 = Home's, else format + 1
    std::int32_t digits = 0;    // with the format override
    std::int32_t complex = 0;   // 0 = Home's, 1 off, 2 on
    void *state = nullptr;
    char16_t *note = nullptr;
    const TAppClass *appClass = nullptr;
};

// The descriptor of app n (0-17); null for any other n.
const TAppDescriptor *AppTableEntry(int number);
// The default position of app n in the app library.
int AppDefaultPosition(int number);
// The English name of app n ("" for another n).
const char16_t *AppEnglishName(int number);
// The app's own class and default state block (null: keep the zeroed
// one) replace the table's; number, exam bit, name, help base and state
// size stay the table's. False for a number outside 0-17.
bool InstallAppClass(int number, const TAppClass &appClass, const void *defaultState);
// Back to the zeroed classes and blocks (tests).
void ResetAppTable();

// The AAngle, AFormat, ADigits, AComplex entries that every app has.
const TAppVarGroup &AppModesGroup();
