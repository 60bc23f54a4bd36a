#include "source/desktop/content/received_content.h"

#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/link/link_objects.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/system/content/calc_settings_file.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/content/matrix_list_files.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/content/program_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <string_view>
#include <utility>

namespace {

using TData = std::span<const std::uint8_t>;

const char kAppTooLarge[] = "App (%1) size (%2) too large - ignored";
const char kAppNoteTooLarge[] = "App (%1) note size (%2) too large - ignored";
const char kAppProgramTooLarge[] = "App (%1) program size (%2) too large - ignored";
const char kNameRefused[] = "Object (%1) name not usable - ignored";
const char kPathTooLong[] = "Object (%1) path too long - ignored";
const char kProgramTooLarge[] =
    "Program (%1) too large for the calculator, whose blocks hold at most %2 statements - ignored";
const char kAppProgramUncompiled[] =
    "App (%1) program too large for the calculator, whose blocks hold at most %2 statements - ignored";

// The files each type is written as: file kinds named by the object, or,
// for the variables kept in the settings file, that one file.
struct TStoredFiles {
    int type;
    TFileKind kinds[3];
    int count;
    const char16_t *fixedName;
};

constexpr TStoredFiles kStoredFiles[] = {
    {ReceivedFile, {FileKindSystem}, 1, nullptr},
    {ReceivedApp, {FileKindApp, FileKindAppNote, FileKindAppProgram}, 3, nullptr},
    {ReceivedList, {FileKindList}, 1, nullptr},
    {ReceivedMatrix, {FileKindMatrix}, 1, nullptr},
    {ReceivedNote, {FileKindNote}, 1, nullptr},
    {ReceivedProgram, {FileKindProgram}, 1, nullptr},
    {ReceivedComplex, {FileKindSystem}, 1, CalcSettingsFileName},
    {ReceivedReal, {FileKindSystem}, 1, CalcSettingsFileName},
    {ReceivedExamMode, {FileKindExamMode}, 1, nullptr},
};

// A control character as a message writes it: \n, \r, \t, \0, else \x and
// two upper-case hex digits.
std::string ControlEscape(std::uint32_t c)
{
    switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    case 0: return "\\0";
    default: break;
    }
    constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("\\x") + kHex[c >> 4 & 0xF] + kHex[c & 0xF];
}

// For a status text: a control character (a NUL among them) is written as
// its escape and a lone surrogate shows as U+FFFD, so a refused name never
// reads as a shorter one nor breaks the line (readableName's form).
std::string Utf8(const std::u16string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c < 0x20 || c == 0x7F) {
            out += ControlEscape(c);
            continue;
        }
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Format(const char *pattern, const std::u16string &name, std::uint64_t number = 0)
{
    std::string text = pattern;
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, Utf8(name));
    if (const auto at = text.find("%2"); at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

TReceivedResult Refused(const std::u16string &name)
{
    TReceivedResult result;
    result.status = Format(kNameRefused, name);
    result.refused = true;
    return result;
}

std::int32_t DataSize(TData data) { return static_cast<std::int32_t>(data.size()); }

// Why the object's files cannot be written in the current calculator's
// folder (a status text), or empty when they can. The whole name counts:
// the firmware reads names up to their first NUL, so a name with a NUL
// inside would otherwise stand for a shorter one.
std::string StorageRefusal(int type, const std::u16string &name)
{
    for (const TStoredFiles &row : kStoredFiles) {
        if (row.type != type)
            continue;
        if (name.find(u'\0') != std::u16string::npos)
            return Format(kNameRefused, name);
        for (int k = 0; k < row.count; ++k) {
            const std::u16string_view file = row.fixedName ? std::u16string_view(row.fixedName) : name;
            // A path that fits is one of a usable name: the name is looked
            // at apart only to say why a path does not fit.
            if (HostFilePathFits(row.kinds[k], file))
                continue;
            return Format(HostFileNameUsable(row.kinds[k], file) ? kPathTooLong : kNameRefused, name);
        }
    }
    return std::string();
}

void StoreFile(const std::u16string &name, TData data)
{
    if (WriteCalcFile(FileKindSystem, name.c_str(), data.data(), DataSize(data), nullptr, nullptr) != 0)
        return;
    // The calculator's CAS history and settings are taken from its file, so
    // that the next save writes them back rather than those held before.
    if (name == u"cas.settings" && SystemStartHooks().loadCasSettings)
        SystemStartHooks().loadCasSettings();
    // A whole settings image is taken; a shorter file is only kept.
    if (name != CalcSettingsFileName || data.size() < CalcSettingsImageSize)
        return;
    TCalcSettings received{};
    if (ReadCalcSettingsImage(data.first(CalcSettingsImageSize), received))
        g_system->ApplyCalcSettings(received, true, true);
}

// Whether the program text that the app object carries (laid out as
// StoreApp reads it) compiles within what the firmware can hold; one that
// did not arrive whole is StoreApp's to report.
bool AppProgramFits(TData data)
{
    tamsk::TByteReader in(data);
    for (int part = 0; part < 2; ++part)
        in.Skip(in.Has(4) ? in.U32BE() : 0);
    const std::uint32_t programLength = in.Has(4) ? in.U32BE() : 0;
    const TData program = in.Take(programLength);
    if (!in.Ok() || programLength == 0)
        return true;
    char16_t *text = DupWideText(program.data(), DataSize(program));
    const bool fits = !text || ProgramTextFits(text);
    std::free(text);
    return fits;
}

// [u32 BE app file length][app file][u32 BE note length][note]
// [u32 BE program length][program text]. A length field that did not
// arrive counts as 0.
void StoreApp(const std::u16string &name, TData data, TReceivedResult &result)
{
    if (!AppProgramFits(data)) {
        result.status = Format(kAppProgramUncompiled, name, ListItemLimit);
        result.refused = true;
        return;
    }
    tamsk::TByteReader in(data);
    const std::uint32_t fileLength = in.Has(4) ? in.U32BE() : 0;
    if (fileLength > ReceivedAppFileMax || !in.Has(fileLength)) {
        result.status = Format(kAppTooLarge, name, fileLength);
        result.refused = true;
        return;
    }
    const TData file = in.Take(fileLength);
    // A held app of that name is replaced; a built-in one goes back to its
    // defaults and stays the one used.
    bool builtIn = false;
    if (CApp *old = g_system->FindApp(name.c_str())) {
        builtIn = old->IsBuiltIn();
        g_system->DeleteApp(old);
    }
    if (WriteCalcFile(FileKindApp, name.c_str(), file.data(), DataSize(file), nullptr, nullptr) != 0)
        return;
    CApp *app = builtIn ? g_system->FindApp(name.c_str()) : CApp::Load(name.c_str());
    if (!app)
        return;
    if (!builtIn && !g_system->AppendApp(app, g_system->settings.appCount)) {
        delete app;
        return;
    }
    result.group = TReceivedGroup::Apps;
    result.appNumber = app->Number();
    result.builtInApp = app->IsBuiltIn();

    const std::uint32_t noteLength = in.Has(4) ? in.U32BE() : 0;
    if (noteLength > 0 && !in.Has(noteLength)) {
        result.status = Format(kAppNoteTooLarge, name, noteLength);
        app->Save();
        return;
    }
    const TData note = in.Take(noteLength);
    if (noteLength > 0)
        WriteCalcFile(FileKindAppNote, name.c_str(), note.data(), DataSize(note), nullptr, nullptr);
    // An empty note is written too (by the app's save): the calculator keeps
    // a note file beside every app it saved, and so does its copy here.
    app->SetNote(DupWideText(note.data(), DataSize(note)));
    const std::uint32_t programLength = in.Has(4) ? in.U32BE() : 0;
    if (programLength > 0 && !in.Has(programLength)) {
        result.status = Format(kAppProgramTooLarge, name, programLength);
        app->Save();
        return;
    }
    if (programLength > 0) {
        const TData program = in.Take(programLength);
        app->Program().SetText(DupWideText(program.data(), DataSize(program)), true, false);
        app->Program().SaveIfChanged();
    }
    app->Save();
}

// The flat object when it is of the wanted type; null (released) else.
TVexaObj *FlatObjectOfType(TData data, TObjType type)
{
    tamsk::TByteReader in(data);
    TVexaObj *obj = UnflattenObject(in);
    if (!obj)
        return nullptr;
    if (ObjectType(obj) != type) {
        ReleaseObject(obj);
        return nullptr;
    }
    return obj;
}

void Replace(TVexaObj *&slot, TVexaObj *obj)
{
    RetainObject(obj);
    ReleaseObjectRef(slot);
    slot = obj;
}

// Whether L0-L9 or M0-M9 holds what it holds without a file: an empty
// list, a real 1 x 1 matrix of 0.
bool HoldsDefault(const TVexaObj *obj)
{
    if (IsObjectOfType(obj, ObjList))
        return ListCount(obj) == 0;
    const TVexaMatrice *m = MatrixOf(obj);
    return m && m->dimensions == 2 && m->rows == 1 && m->columns == 1 && !IsComplexMatrix(m) &&
           MatrixWords(m)[0] == 0;
}

// L0-L9 and M0-M9 end as the calculator keeps them, file for file. A list's
// file is its flat stream, which also carries the reference counts and marks
// its objects had: the bytes are kept as they came, and the list is read
// from them when it is next used, so that no save writes it again in other
// bytes. A variable holding its default gets no file where none is: the
// calculator keeps none for it either.
bool StoreListOrMatrix(int type, int index, TData data)
{
    const bool list = type == ReceivedList;
    TVexaObj **slot = list ? g_system->ListVarSlot(index) : g_system->MatrixVarSlot(index);
    TVexaObj *obj = !slot   ? nullptr
                    : list ? ListFromFileBytes(data.data(), data.size())
                           : FlatObjectOfType(data, ObjMatrix);
    if (!obj)
        return false;
    const TFileKind kind = list ? FileKindList : FileKindMatrix;
    const char16_t name[] = {list ? u'L' : u'M', char16_t(u'0' + index), 0};
    const bool noFile = HoldsDefault(obj) && CalcFileSize(kind, name) == 0;
    Replace(*slot, obj);
    std::uint8_t &state = list ? g_system->listState[index] : g_system->matrixState[index];
    if (noFile)
        state = VarDefault;
    else if (!list)
        g_system->SaveMatrixVar(index);
    else if (WriteCalcFile(kind, name, data.data(), DataSize(data), nullptr, nullptr) == 0)
        state = VarPending;
    return true;
}

bool StoreVariable(int type, int index, TData data)
{
    TVexaObj **slot = nullptr;
    TObjType wanted = ObjReal;
    switch (type) {
    case ReceivedList:
    case ReceivedMatrix: return StoreListOrMatrix(type, index, data);
    case ReceivedComplex:
        slot = &g_system->complexVars[index];
        wanted = ObjComplex;
        break;
    default:
        slot = &g_system->realVars[index];
        break;
    }
    if (!slot)
        return false;
    TVexaObj *obj = FlatObjectOfType(data, wanted);
    if (!obj)
        return false;
    Replace(*slot, obj);
    if (type == ReceivedComplex)
        g_system->SaveComplexVars();
    else
        g_system->SaveRealVars();
    return true;
}

// The text as the program of that name, kept whether or not it compiles:
// its file holds the text, to be edited. False when it could not be added.
bool KeepProgramText(CSystem &system, const char16_t *name, char16_t *text)
{
    system.DeleteProgramByName(name);
    auto *program = new (std::nothrow) CProgram;
    if (!program) {
        std::free(text);
        return false;
    }
    program->InitUnwritten(name);
    if (!system.AddProgram(program)) {
        std::free(text);
        return false;
    }
    program->SetText(text, true, false);
    program->SaveIfChanged();
    return true;
}

// A text the firmware cannot compile whole is refused, and the program of
// that name stays, rather than kept without its table; where only its text
// is kept, it is taken as it is.
void StoreProgram(const std::u16string &name, TData data, TProgramFit fit, TReceivedResult &result)
{
    char16_t *text = DupWideText(data.data(), DataSize(data));
    if (fit == TProgramFit::KeepText) {
        if (KeepProgramText(*g_system, name.c_str(), text))
            result.group = TReceivedGroup::Programs;
        return;
    }
    if (StoreReceivedProgram(*g_system, name.c_str(), text) == TReceivedProgram::TooLarge) {
        result.status = Format(kProgramTooLarge, name, ListItemLimit);
        result.refused = true;
        return;
    }
    result.group = TReceivedGroup::Programs;
}

// The note's text (UTF-16LE) is decoded once into the copy the note keeps;
// the context is current already.
void StoreNote(CFirmwareContext &context, const std::u16string &name, TData data)
{
    std::size_t units = data.size() / 2;
    // A note arrives with its terminator, which storing adds again.
    if (units > 0 && data[2 * units - 2] == 0 && data[2 * units - 1] == 0)
        --units;
    auto *text = static_cast<char16_t *>(std::malloc((units + 1) * sizeof(char16_t)));
    if (!text)
        return;
    for (std::size_t i = 0; i < units; ++i)
        text[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    text[units] = 0;
    context.storeNoteTaking(name, text, units);
}

} // namespace

TVexaObj *ListAsSent(const TVexaObj *list)
{
    std::uint32_t size = 0;
    std::uint8_t *bytes = nullptr;
    if (!IsObjectOfType(list, ObjList) || FlattenObjectChecked(list, &size, &bytes) != ErrNone) {
        std::free(bytes);
        return nullptr;
    }
    TVexaObj *read = FlatObjectOfType(TData(bytes, size), ObjList);
    std::free(bytes);
    return read;
}

std::vector<std::uint8_t> ListBytesAsStored(const std::uint8_t *data, std::size_t size)
{
    TVexaObj *list = data ? FlatObjectOfType(TData(data, size), ObjList) : nullptr;
    if (!list)
        return {};
    // Its variable holds it when the calculator writes it.
    HoldObject(list);
    std::uint32_t written = 0;
    std::uint8_t *bytes = nullptr;
    std::vector<std::uint8_t> out;
    if (FlattenObjectChecked(list, &written, &bytes) == ErrNone)
        out.assign(bytes, bytes + written);
    std::free(bytes);
    DropObjectRef(list);
    return out;
}

TReceivedResult StoreReceivedContent(CFirmwareContext &context, int type, const std::u16string &name,
                                     const std::uint8_t *data, std::size_t size, TProgramFit fit)
{
    context.select();
    TReceivedResult result;
    // The file layer and the firmware count in 32-bit signed sizes.
    if (size > std::size_t(INT32_MAX))
        return result;
    const TData bytes(data, data ? size : 0);
    if (std::string refusal = StorageRefusal(type, name); !refusal.empty()) {
        result.status = std::move(refusal);
        result.refused = true;
        return result;
    }
    switch (type) {
    case ReceivedFile:
        StoreFile(name, bytes);
        return result;
    case ReceivedList:
    case ReceivedMatrix:
    case ReceivedComplex:
    case ReceivedReal: {
        const int index = LinkVariableIndex(type, name.c_str());
        if (index < 0)
            return Refused(name);
        StoreVariable(type, index, bytes);
        if (type == ReceivedMatrix)
            result.group = TReceivedGroup::Matrices;
        return result;
    }
    case ReceivedApp:
    case ReceivedNote:
    case ReceivedProgram:
    case ReceivedExamMode:
        if (!LinkObjectNameAllowed(type, name.c_str()))
            return Refused(name);
        break;
    default:
        return result;
    }
    switch (type) {
    case ReceivedApp:
        StoreApp(name, bytes, result);
        break;
    case ReceivedNote:
        StoreNote(context, name, bytes);
        result.group = TReceivedGroup::Notes;
        break;
    case ReceivedProgram:
        StoreProgram(name, bytes, fit, result);
        break;
    default:
        if (WriteCalcFile(FileKindExamMode, name.c_str(), bytes.data(), DataSize(bytes), nullptr, nullptr) != 0)
            break;
        g_system->LoadExamModes();
        result.group = TReceivedGroup::ExamModes;
        break;
    }
    return result;
}
