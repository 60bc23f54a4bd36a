// Storing and deleting objects received over the link.
#include "Tamsk/link/link_objects.h"

#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/link/link_deferred.h"
#include "Tamsk/link/link_header.h"
#include "Tamsk/link/link_senders.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/content/calc_settings_file.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <new>
#include <string_view>

namespace {

using TData = std::span<const std::uint8_t>;

// The bytes of the three 32-bit length words in an app's data. Parts of 100, 20 and 0 bytes thus
// make 132 bytes in all.
constexpr std::size_t kAppSizeWords = 12;

std::int32_t DataSize(TData data) { return static_cast<std::int32_t>(data.size()); }

// Puts obj into the slot with a reference of the slot's own. The new object is retained before the
// old one is released, so that storing the object the slot already holds cannot free it in
// between.
void Replace(TVexaObj *&slot, TVexaObj *obj)
{
    RetainObject(obj);
    ReleaseObjectRef(slot);
    slot = obj;
}

// The object of the flat data when it has the wanted type; else released.
TVexaObj *FlatObjectOfType(TData data, TObjType type)
{
    tamsk::TByteReader in(data.data(), data.size());
    TVexaObj *obj = UnflattenObject(in);
    if (!obj || IsErrorObject(obj))
        return nullptr;
    // The data decides what kind of object comes out, so the type is checked here: a flat real
    // number sent under a list's name must not land in a list slot.
    if (ObjectType(obj) != type) {
        ReleaseObject(obj);
        return nullptr;
    }
    return obj;
}

// The current app's own view is showing.
bool AppShown(const CApp *app)
{
    // Being the current app is not enough: a system view can be showing while the app stays
    // current, so the view's app number must match too. A null app gives false.
    const TAppViewEntry *view = GetCurrentView();
    return app && app == g_system->currentApp && view && view->app == app->Number();
}

// Stores one of the system files at once, without waiting for a view. A settings file is checked
// before anything is written, so a refused one leaves the present file and settings as they were.
int StoreSystemFile(int, const char16_t *name, TData data)
{
    const bool settings = std::u16string_view(name) == CalcSettingsFileName;
    TCalcSettings received{};
    // A settings file must hold a whole image of this version to be taken.
    if (settings && (!ReadCalcSettingsImage(data, received) || received.version != CalcSettingsVersion))
        return 0;
    if (WriteCalcFile(FileKindSystem, name, data.data(), DataSize(data), nullptr, nullptr) != 0)
        return 0;
    // Applied only once the file is written, so a failed write does not leave the running settings
    // different from the stored ones.
    if (settings)
        g_system->ApplyCalcSettings(received, true, true);
    // The CAS history and settings are taken from the new file, so that the
    // next save writes them back rather than those held before.
    if (std::u16string_view(name) == u"cas.settings" && SystemStartHooks().loadCasSettings)
        SystemStartHooks().loadCasSettings();
    return 1;
}

// Stores an app sent as three parts, each behind its big-endian 32-bit length: the app file, the
// note and the program text. The lengths and the program are checked before the old app is
// deleted, so malformed data costs the user nothing.
int StoreApp(int, const char16_t *name, TData data)
{
    tamsk::TByteReader in(data.data(), data.size());
    const std::uint32_t a = in.U32BE();
    const TData file = in.Take(a);
    const std::uint32_t b = in.U32BE();
    const TData note = in.Take(b);
    const std::uint32_t c = in.U32BE();
    const TData program = in.Take(c);
    // The parts must fill the data exactly; bytes left over refuse it as well. The sum is made in
    // 64 bits because three 32-bit lengths could wrap to a matching small number.
    if (!in.Ok() || std::uint64_t{a} + b + c + kAppSizeWords != data.size())
        return 0;
    // A trial copy, made only to test whether the program fits and freed straight away. The app
    // gets a copy of its own further down. An app without a program (c is 0) skips the test.
    char16_t *programText = c > 0 ? DupWideText(program.data(), DataSize(program)) : nullptr;
    const bool programFits = programText && ProgramTextFits(programText);
    std::free(programText);
    if (c > 0 && !programFits)
        return 0;
    bool builtInReset = false;
    // The app replaced is the calculator's current one: its replacement
    // stays so, rather than the app that deleting the old one starts.
    bool wasCurrent = false;
    if (CApp *old = g_system->FindApp(name)) {
        builtInReset = old->IsBuiltIn();
        wasCurrent = old == g_system->currentApp;
        // One of its views that a nested loop keeps open keeps the app.
        if (!g_system->DeleteApp(old))
            return 0;
    }
    if (WriteCalcFile(FileKindApp, name, file.data(), DataSize(file), nullptr, nullptr) != 0)
        return 0;
    // A built-in app is looked up again by name after its deletion, and not loaded and appended as
    // a second entry. Any other app is loaded from the file just written.
    CApp *app = builtInReset ? g_system->FindApp(name) : CApp::Load(name);
    if (!app)
        return 0;
    // Appended after the last app. Until the list accepts it the app belongs to this function,
    // which therefore deletes it on failure.
    if (!builtInReset && !g_system->AppendApp(app, g_system->settings.appCount)) {
        delete app;
        return 0;
    }
    if (wasCurrent && g_system->currentApp != app)
        g_system->StartApp(app, false);
    // The note is written even when empty, as saving an app writes it: the
    // app then has the same files however it came.
    if (b > 0)
        WriteCalcFile(FileKindAppNote, name, note.data(), DataSize(note), nullptr, nullptr);
    app->SetNote(DupWideText(note.data(), DataSize(note)));
    if (c > 0) {
        app->Program().SetText(DupWideText(program.data(), DataSize(program)), true, false);
        app->Program().SaveIfChanged();
    }
    app->Save();
    return 1;
}

// Stores L0-L9 or M0-M9: the object is rebuilt from the data first, and only a good one replaces
// the variable and is saved.
int StoreListOrMatrix(int type, const char16_t *name, TData data)
{
    const int n = LinkVariableIndex(type, name);
    TVexaObj **slot = type == 3 ? g_system->ListVarSlot(n) : g_system->MatrixVarSlot(n);
    if (!slot)
        return 0;
    // The wanted type is that of the object now in the slot; an empty slot falls back to the plain
    // list or matrix type.
    TVexaObj *obj = FlatObjectOfType(data, *slot ? ObjectType(*slot) : type == 3 ? ObjList : ObjMatrix);
    if (!obj)
        return 0;
    Replace(*slot, obj);
    if (type == 3)
        g_system->SaveListVar(n);
    else
        g_system->SaveMatrixVar(n);
    return 1;
}

// Stores a note over the one of the same name, or adds a new one. The text is copied before the
// note table is touched, so a failed copy leaves the old note whole.
int StoreNote(int, const char16_t *name, TData data)
{
    // A note arrives with its terminator, which the copy adds again.
    if (data.size() >= 2 && data.size() % 2 == 0 && data[data.size() - 1] == 0 && data[data.size() - 2] == 0)
        data = data.first(data.size() - 2);
    char16_t *text = DupWideText(data.data(), DataSize(data));
    if (!text)
        return 0;
    // An existing note keeps its place in the table; only an unknown name adds an entry, empty at
    // first and filled below.
    int i = g_system->FindNoteIndex(name);
    if (i < 0)
        i = g_system->AddNote(name, nullptr, 0, false);
    if (i < 0) {
        std::free(text);
        return 0;
    }
    // The note takes over the copied text, so its old text is freed here and the new one must not
    // be.
    TNote &note = g_system->notes[i];
    std::free(note.text);
    note.text = text;
    // The size counts the terminator: a note of four characters arrives as 10 bytes, is cut to 8
    // above and gets size 10 again.
    note.size = static_cast<std::uint32_t>(data.size() + 2);
    // Not marked as changed, since the text is written to its file right below.
    note.changed = 0;
    WriteCalcFile(FileKindNote, note.name, note.text, static_cast<std::int32_t>(note.size), nullptr, nullptr);
    return 1;
}

int StoreProgram(int, const char16_t *name, TData data)
{
    // A text the firmware cannot compile whole is refused before the
    // program of that name goes, rather than kept without its table.
    char16_t *text = DupWideText(data.data(), DataSize(data));
    if (!text || !ProgramTextFits(text)) {
        std::free(text);
        return 0;
    }
    // The old program goes before the new one is added, so the list does not hold two of the same
    // name.
    g_system->DeleteProgramByName(name);
    auto *program = new (std::nothrow) CProgram;
    if (!program) {
        std::free(text);
        return 0;
    }
    program->Init(name, true, nullptr, 0);
    if (!g_system->AddProgram(program)) {
        std::free(text);
        return 0;
    }
    // The program holds the text from here on; the failing paths above free it themselves.
    program->SetText(text, true, false);
    program->SaveIfChanged();
    return 1;
}

// Swaps a Z or real variable in memory, at once and without waiting for a view. The name must
// already have passed LinkObjectNameAllowed, as the index goes straight into the array: Z3 gives
// 3, θ gives 26.
int StoreHomeVariable(int type, const char16_t *name, TData data)
{
    const int n = LinkVariableIndex(type, name);
    TVexaObj *&slot = type == 9 ? g_system->complexVars[n] : g_system->realVars[n];
    TVexaObj *obj = FlatObjectOfType(data, type == 9 ? ObjComplex : ObjReal);
    if (!obj)
        return 0;
    Replace(slot, obj);
    return 1;
}

int StoreExamMode(int, const char16_t *name, TData data)
{
    // Only a configuration of exactly the expected size is written; after that the list is loaded
    // again, so that it includes the new file.
    if (data.size() != ExamConfigBytes)
        return 0;
    if (WriteCalcFile(FileKindExamMode, name, data.data(), DataSize(data), nullptr, nullptr) != 0)
        return 0;
    g_system->LoadExamModes();
    return 1;
}

int DeleteApp(int, const char16_t *name, TData)
{
    // A name that no app has counts as done, so deleting twice also answers 1.
    if (CApp *app = g_system->FindApp(name))
        g_system->DeleteApp(app);
    return 1;
}

int ResetListOrMatrix(int type, const char16_t *name, TData)
{
    const int n = LinkVariableIndex(type, name);
    // The reset hands back the object it took out of the variable, and its reference is dropped
    // here.
    ReleaseObjectRef(type == 3 ? g_system->ResetListVar(n) : g_system->ResetMatrixVar(n));
    return 1;
}

int DeleteNote(int, const char16_t *name, TData)
{
    g_system->DeleteNoteByName(name);
    return 1;
}

int DeleteProgram(int, const char16_t *name, TData)
{
    g_system->DeleteProgramByName(name);
    return 1;
}

int DeleteExamMode(int, const char16_t *name, TData)
{
    g_system->DeleteExamMode(g_system->FindExamModeIndex(name));
    return 1;
}

// The two views handed to LinkRunOrDefer, which decides by them whether a change runs now or
// waits.
struct TObjectViews {
    int a, b;
};

// The system views that show objects of the type (the catalog and editor).
TObjectViews ViewsOfType(int type, const char16_t *name)
{
    switch (type) {
    // When the app's own view is showing, the second entry is LinkViewAlwaysOpen in place of an
    // ordinary system view.
    case 2: return {SystemViewAppLibrary, AppShown(g_system->FindApp(name)) ? LinkViewAlwaysOpen : SystemViewProgramEditor};
    case 3: return {SystemViewLists, SystemViewLists + 1};
    case 4: return {SystemViewMatrices, SystemViewMatrices + 1};
    case 5: return {SystemViewNotes, SystemViewNoteEditor};
    case 6: return {SystemViewPrograms, SystemViewProgramEditor};
    case 11: return {SystemViewHome, SystemViewHomeSettings};
    default: return {LinkViewNone, LinkViewNone};
    }
}

} // namespace

// Checks the message from the outside in (sizes, CRC, name, type) and then hands the bytes after
// the name to the store function of the type. Each check relies on the ones before it.
int LinkReceiveObject(std::uint8_t *message, std::size_t size)
{
    if (!g_system)
        return 0;
    if (LinkExamActive())
        return 1;
    TLinkHeader header(message, size);
    // The length field does not count the head, so the head is added. The sum is made in 64 bits,
    // as a length near the 32-bit limit would otherwise wrap and pass.
    if (!header.HasObjectFields() || std::uint64_t{header.Length()} + LINK_HEAD_SIZE > size)
        return 0;
    const std::size_t end = std::size_t{header.Length()} + LINK_HEAD_SIZE;
    const std::size_t nameEnd = LINK_HEADER_SIZE + header.NameLength();
    if (nameEnd > end || !header.CheckCrc())
        return 0;
    std::u16string name;
    // Characters come low byte first: 41 00 is 'A'. An odd last byte is left out of the name. A
    // zero character refuses the message, because c_str() would end there and a shorter name would
    // be checked and used.
    for (std::size_t i = LINK_HEADER_SIZE; i + 1 < nameEnd; i += 2) {
        const auto unit = static_cast<char16_t>(message[i] | message[i + 1] << 8);
        if (unit == 0)
            return 0;
        name.push_back(unit);
    }
    const int type = header.ObjectType();
    if (!LinkObjectNameAllowed(type, name.c_str()))
        return 0;
    const TData data(message + nameEnd, end - nameEnd);
    const TObjectViews views = ViewsOfType(type, name.c_str());
    // System files and home variables are stored at once; the other types go through
    // LinkRunOrDefer with their views.
    switch (type) {
    case 0: return StoreSystemFile(type, name.c_str(), data);
    case 2: return LinkRunOrDefer(views.a, views.b, StoreApp, type, name.c_str(), data, nullptr);
    case 3:
    case 4: return LinkRunOrDefer(views.a, views.b, StoreListOrMatrix, type, name.c_str(), data, nullptr);
    case 5: return LinkRunOrDefer(views.a, views.b, StoreNote, type, name.c_str(), data, nullptr);
    case 6: return LinkRunOrDefer(views.a, views.b, StoreProgram, type, name.c_str(), data, nullptr);
    case 9:
    case 10: return StoreHomeVariable(type, name.c_str(), data);
    case 11: return LinkRunOrDefer(views.a, views.b, StoreExamMode, type, name.c_str(), data, nullptr);
    default: return 0;
    }
}

// Deletes by type along the same paths as receiving. System files fall to the default and are
// refused.
int LinkDeleteObject(const char16_t *name, int type)
{
    if (!g_system || !LinkObjectNameAllowed(type, name))
        return 0;
    const TObjectViews views = ViewsOfType(type, name);
    switch (type) {
    case 2: return LinkRunOrDefer(views.a, views.b, DeleteApp, type, name, {}, nullptr);
    case 3:
    case 4: return LinkRunOrDefer(views.a, views.b, ResetListOrMatrix, type, name, {}, nullptr);
    case 5: return LinkRunOrDefer(views.a, views.b, DeleteNote, type, name, {}, nullptr);
    case 6: return LinkRunOrDefer(views.a, views.b, DeleteProgram, type, name, {}, nullptr);
    case 9:
        // A home variable is not removed: it gets a new zero, so its slot still holds an object.
        Replace(g_system->complexVars[LinkVariableIndex(type, name)], NewComplexFromCompact(0, 0));
        return 1;
    case 10:
        Replace(g_system->realVars[LinkVariableIndex(type, name)], NewRealFromInt(0, true));
        return 1;
    case 11: return LinkRunOrDefer(views.a, views.b, DeleteExamMode, type, name, {}, nullptr);
    default: return 0;
    }
}
