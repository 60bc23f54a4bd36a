#include "Tamsk/link/link_objects.h"

#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/link/link_deferred.h"
#include "Tamsk/link/link_ends.h"
#include "Tamsk/link/link_header.h"
#include "Tamsk/link/link_senders.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/content/matrix_list_files.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace {

constexpr std::u16string_view kSystemFiles[] = {u"calc.settings", u"settings", u"cas.settings"};
constexpr char16_t kTheta = u'\u03B8';

// The kinds of the files a calculator's folder holds for its objects, with
// the object type whose names they carry.
struct TObjectFileKind {
    int kind;
    int type;
};
constexpr TObjectFileKind kObjectFileKinds[] = {
    {FileKindApp, 2},  {FileKindAppNote, 2}, {FileKindAppProgram, 2}, {FileKindList, 3},
    {FileKindMatrix, 4}, {FileKindNote, 5},  {FileKindProgram, 6},    {FileKindExamMode, 11},
};

// A send's user value: the object type in the low byte, above it the index
// the object had in its system list when the whole content was listed
// (plus one; 0 for none), so that finding it again costs one comparison
// instead of a search of the list.
constexpr int kTypeBits = 8;
constexpr int kListedIndexMax = (1 << 22) - 2;

int SendUser(int type, int listed)
{
    return type | (listed >= 0 && listed <= kListedIndexMax ? listed + 1 : 0) << kTypeBits;
}
int UserType(int user) { return user & ((1 << kTypeBits) - 1); }
int UserListed(int user) { return (user >> kTypeBits) - 1; }

// The object of the name, tried first at index `listed` of its list (-1:
// nowhere) and searched for when it is not there. An index the whole
// content's send gives is the first one of the name, the one the search
// finds. Apps are always searched: an app answers to more than its own
// name (a built-in app to its local names too), and they are few.
CProgram *ProgramListed(const char16_t *name, int listed)
{
    if (listed >= 0 && listed < g_system->programCount && WStrView(name).size() < ProgramNameUnits &&
        g_system->programs[listed]->NameIs(name))
        return g_system->programs[listed];
    return g_system->ProgramByName(name);
}

int NoteListed(const char16_t *name, int listed)
{
    if (listed >= 0 && listed < g_system->noteCount &&
        WStrView(g_system->notes[listed].name) == WStrView(name).substr(0, NoteNameUnits))
        return listed;
    return g_system->FindNoteIndex(name);
}

ExamConfig *ExamModeListed(const char16_t *name, int listed)
{
    std::vector<ExamConfig> &modes = g_system->examModes;
    if (name && listed >= 0 && static_cast<std::size_t>(listed) < modes.size() &&
        WStrView(modes[static_cast<std::size_t>(listed)].name) == WStrView(name))
        return &modes[static_cast<std::size_t>(listed)];
    return g_system->FindExamMode(name);
}

// A whole file of the calculator's folder, as a restore or clone sends it:
// a system file, or an object's file (its name and its kind's extension).
bool WholeFileNameAllowed(std::u16string_view name)
{
    for (std::u16string_view known : kSystemFiles)
        if (name == known)
            return true;
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos || dot == 0)
        return false;
    const std::u16string_view extension = name.substr(dot);
    for (const TObjectFileKind &file : kObjectFileKinds)
        if (extension == WStrView(FileKindExtension(file.kind)))
            return LinkObjectNameAllowed(file.type, std::u16string(name.substr(0, dot)).c_str());
    return false;
}

void AppendText(std::vector<std::uint8_t> &out, const char16_t *text, std::size_t units)
{
    // Grown once for the whole text (a note runs to megabytes).
    const std::size_t at = out.size();
    out.resize(at + 2 * units);
    std::uint8_t *to = out.data() + at;
    for (std::size_t i = 0; i < units; ++i) {
        to[2 * i] = static_cast<std::uint8_t>(text[i]);
        to[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
}

bool ReadWholeFile(int kind, const char16_t *name, std::vector<std::uint8_t> &out)
{
    const std::uint32_t size = CalcFileSize(kind, name);
    if (size > LINK_MAX_OBJECT_DATA)
        return false;
    out.resize(size);
    const int read = ReadCalcFile(kind, name, out.data(), size, nullptr, nullptr);
    if (read < 0)
        return false;
    if (read > 0)
        out.resize(static_cast<std::size_t>(read));
    return true;
}

bool AppendFlat(const TVexaObj *obj, std::vector<std::uint8_t> &out)
{
    std::uint32_t size = 0;
    std::uint8_t *bytes = nullptr;
    if (!obj || FlattenObjectChecked(obj, &size, &bytes) != ErrNone)
        return false;
    out.insert(out.end(), bytes, bytes + size);
    std::free(bytes);
    return true;
}

// L0-L9 or M0-M9 as the calculator holds it, without reading it in: one
// never used since the start goes as its file holds it (a list file is its
// flat stream), or as its default when it has no file. Listing the content
// then neither changes the bytes that come back nor has the next save write
// files the calculator did not hold. A file that does not read back goes as
// the variable reads it, as before.
bool VariableData(int type, int index, std::vector<std::uint8_t> &out)
{
    const bool list = type == 3;
    std::uint8_t &state = list ? g_system->listState[index] : g_system->matrixState[index];
    TVexaObj *held = list ? g_system->listVars[index] : g_system->matrixVars[index];
    if (state == VarDefault && held)
        return AppendFlat(held, out);
    if (state == VarPending) {
        const char16_t name[] = {list ? u'L' : u'M', static_cast<char16_t>(u'0' + index), 0};
        std::vector<std::uint8_t> file;
        TVexaObj *read = nullptr;
        if (ReadWholeFile(list ? FileKindList : FileKindMatrix, name, file))
            read = list ? ListFromFileBytes(file.data(), file.size()) : MatrixFromFileBytes(file.data(), file.size());
        if (read) {
            HoldObject(read);
            bool taken = true;
            if (list)
                out.insert(out.end(), file.begin(), file.end());
            else
                taken = AppendFlat(read, out);
            DropObjectRef(read);
            return taken;
        }
    }
    TVexaObj **slot = list ? g_system->ListVarSlot(index) : g_system->MatrixVarSlot(index);
    return slot && AppendFlat(*slot, out);
}

// An app with its state brought up to date: [u32 a][file][u32 b][note][u32 c][program].
bool AppData(CApp &app, std::vector<std::uint8_t> &out)
{
    app.LoadData();
    app.GetDataForWrite();
    app.Save();
    std::vector<std::uint8_t> file;
    if (!ReadWholeFile(FileKindApp, app.Name(), file))
        return false;
    app.LoadNote();
    const std::size_t noteUnits = WStrView(app.Note()).size();
    const char16_t *program = app.Program().GetText();
    const std::size_t programUnits = WStrView(program).size();
    auto u32 = [&out](std::size_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    u32(file.size());
    out.insert(out.end(), file.begin(), file.end());
    u32(2 * noteUnits);
    AppendText(out, app.Note(), noteUnits);
    u32(2 * programUnits);
    AppendText(out, program, programUnits);
    return true;
}

// LinkObjectData with the object's index in its list tried first.
bool ObjectData(const char16_t *name, int type, int listed, std::vector<std::uint8_t> &data)
{
    if (!g_system || !LinkObjectNameAllowed(type, name))
        return false;
    data.clear();
    const int index = LinkVariableIndex(type, name);
    switch (type) {
    case 0: return ReadWholeFile(FileKindSystem, name, data);
    case 2: {
        CApp *app = g_system->FindApp(name);
        return app && AppData(*app, data);
    }
    case 3:
    case 4: return VariableData(type, index, data);
    case 5: {
        const int i = NoteListed(name, listed);
        if (i < 0)
            return false;
        // The note as it is stored, so that its styled form (kept after the
        // text's terminator) goes with it; with its terminator.
        const TNote *note = g_system->GetNote(i);
        const std::size_t units = note && note->text ? note->size / 2 : 0;
        AppendText(data, note && note->text ? note->text : u"", units);
        if (units == 0 || note->text[units - 1] != 0)
            AppendText(data, u"", 1);
        return true;
    }
    case 6: {
        CProgram *program = ProgramListed(name, listed);
        if (!program)
            return false;
        const char16_t *text = program->GetText();
        AppendText(data, text, WStrView(text).size());
        return true;
    }
    case 9: return AppendFlat(g_system->complexVars[index], data);
    case 10: return AppendFlat(g_system->realVars[index], data);
    case 11: {
        const ExamConfig *config = ExamModeListed(name, listed);
        if (!config)
            return false;
        data.resize(ExamConfigBytes);
        config->WriteBytes(data.data());
        return true;
    }
    default: return false;
    }
}

// What a send gives USBSend, carried as the action's data so that a send
// that waits for its view keeps them: the time-out in milliseconds and the
// flag, each 32-bit little-endian.
struct TSendTerms {
    int timeoutMs = LinkObjectTimeoutMs;
    int flag = LinkSendPlain;
};
constexpr std::size_t kSendTermsSize = 8;

std::array<std::uint8_t, kSendTermsSize> PackSendTerms(const TSendTerms &terms)
{
    std::array<std::uint8_t, kSendTermsSize> bytes{};
    tamsk::TByteWriter w(bytes.data(), bytes.size());
    w.U32LE(static_cast<std::uint32_t>(terms.timeoutMs));
    w.U32LE(static_cast<std::uint32_t>(terms.flag));
    return bytes;
}

TSendTerms UnpackSendTerms(std::span<const std::uint8_t> bytes)
{
    TSendTerms terms;
    if (bytes.size() != kSendTermsSize)
        return terms;
    tamsk::TByteReader in(bytes);
    terms.timeoutMs = in.I32LE();
    terms.flag = in.I32LE();
    return in.Ok() ? terms : TSendTerms{};
}

int SendNow(int user, const char16_t *name, std::span<const std::uint8_t> termBytes)
{
    const TSendTerms terms = UnpackSendTerms(termBytes);
    const int type = UserType(user);
    std::vector<std::uint8_t> data;
    if (!ObjectData(name, type, UserListed(user), data) || data.size() > LINK_MAX_OBJECT_DATA)
        return 0;
    std::vector<std::uint8_t> message = LinkObjectMessage(name, type, data.size());
    std::copy(data.begin(), data.end(), message.end() - static_cast<std::ptrdiff_t>(data.size()));
    TLinkHeader header(message.data(), message.size());
    std::uint16_t crc;
    header.SetCrc(crc);
    message.resize(std::size_t{header.Compress()} + LINK_HEAD_SIZE);
    const auto size = static_cast<std::uint32_t>(message.size());
    return USBSend(message.data(), size, terms.timeoutMs, terms.flag) == size ? 1 : 0;
}

// The views that show the object, for a send that must not catch it open.
void OpenViews(int type, const char16_t *name, int &a, int &b)
{
    a = b = LinkViewNone;
    switch (type) {
    case 2: {
        a = SystemViewAppInfo;
        b = SystemViewProgramEditor;
        const CApp *app = g_system->FindApp(name);
        const TAppViewEntry *view = GetCurrentView();
        if (app && app == g_system->currentApp && view && view->app == app->Number())
            a = LinkViewAlwaysOpen;
        break;
    }
    case 5: a = SystemViewNoteEditor; break;
    case 6: a = SystemViewProgramEditor; break;
    case 11: a = SystemViewHomeSettings; break;
    default: break;
    }
}

// LinkSendObject with the object's index in its list tried first.
bool SendObject(const char16_t *name, int type, int listed, bool immediate, const TSendTerms &terms = {})
{
    if (!g_system || LinkExamRefuses())
        return false;
    // No object has a type beyond a byte (nor room for one in a user value).
    if (type < 0 || type > 0xFF)
        return false;
    const bool needsObject = type == 2 || type == 5 || type == 6;
    if (needsObject && !LinkObjectNameAllowed(type, name))
        return false;
    if ((type == 2 && !g_system->FindApp(name)) || (type == 5 && NoteListed(name, listed) < 0) ||
        (type == 6 && !ProgramListed(name, listed)))
        return false;
    const int user = SendUser(type, listed);
    const std::array<std::uint8_t, kSendTermsSize> termBytes = PackSendTerms(terms);
    if (immediate)
        return SendNow(user, name, termBytes) == 1;
    int a, b;
    OpenViews(type, name, a, b);
    return LinkRunOrDefer(a, b, SendNow, user, name, termBytes, nullptr) == 1;
}

// Sends the objects of one of the system's lists by their names, each
// with the first index of its name in the list.
void SendListed(int type, const std::vector<std::u16string> &names)
{
    std::unordered_map<std::u16string_view, int> first;
    first.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        first.emplace(names[i], static_cast<int>(i));
    for (const std::u16string &name : names)
        SendObject(name.c_str(), type, first[name], false);
}

} // namespace

int LinkVariableIndex(int type, const char16_t *name)
{
    const std::u16string_view n = WStrView(name);
    if (type == 10) {
        if (n.size() != 1)
            return -1;
        if (n[0] == kTheta)
            return 26;
        return n[0] >= u'A' && n[0] <= u'Z' ? n[0] - u'A' : -1;
    }
    const char16_t letter = type == 3 ? u'L' : type == 4 ? u'M' : type == 9 ? u'Z' : 0;
    if (!letter || n.size() != 2 || n[0] != letter || n[1] < u'0' || n[1] > u'9')
        return -1;
    return n[1] - u'0';
}

bool LinkObjectNameAllowed(int type, const char16_t *name)
{
    switch (type) {
    case 0: return WholeFileNameAllowed(WStrView(name));
    case 3:
    case 4:
    case 9:
    case 10: return LinkVariableIndex(type, name) >= 0;
    case 2:
        // A built-in app is "&" and its English name.
        if (WStrView(name).size() > 1 && name[0] == u'&') {
            for (int n = 0; n < AppCount; ++n)
                if (WStrView(name + 1) == WStrView(AppEnglishName(n)))
                    return true;
            return false;
        }
        return IsValidName(name);
    case 5:
    case 6:
    case 11: return IsValidName(name);
    default: return false;
    }
}

std::vector<std::uint8_t> LinkObjectMessage(const char16_t *name, int type, std::size_t dataSize)
{
    const std::size_t units = std::min<std::size_t>(WStrView(name).size(), LINK_MAX_NAME_CHARS);
    std::vector<std::uint8_t> message;
    message.reserve(LINK_HEADER_SIZE + 2 * units + dataSize);
    message.push_back(LinkObject);
    message.push_back(static_cast<std::uint8_t>(GetLinkProtocolVersion()));
    message.resize(LINK_HEAD_SIZE);
    WriteBigEndian32(message.data() + 2, static_cast<std::uint32_t>(4 + 2 * units + dataSize));
    message.push_back(static_cast<std::uint8_t>(type));
    message.push_back(static_cast<std::uint8_t>(2 * units));
    message.push_back(0);
    message.push_back(0);
    AppendText(message, name, units);
    message.resize(message.size() + dataSize);
    return message;
}

bool LinkObjectData(const char16_t *name, int type, std::vector<std::uint8_t> &data)
{
    return ObjectData(name, type, -1, data);
}

namespace {
// The firmware runs on one thread, and a screen's send is over when its
// call returns.
bool g_linkBusy = false;
} // namespace

bool LinkBusy() { return g_linkBusy; }
void SetLinkBusy(bool busy) { g_linkBusy = busy; }

bool LinkSendObject(const char16_t *name, int type, int timeoutMs, int flag, bool immediate)
{
    return SendObject(name, type, -1, immediate, TSendTerms{timeoutMs, flag});
}

void LinkSendListedObjects(int type)
{
    if (!g_system || LinkExamRefuses())
        return;
    // Names are copied first: a send may reorder or reload the lists.
    std::vector<std::u16string> names;
    if (type == 6) {
        for (int i = 0; i < g_system->programCount; ++i)
            names.emplace_back(WStrView(g_system->programs[i]->GetName()));
    } else if (type == 5) {
        for (int i = 0; i < g_system->noteCount; ++i)
            names.emplace_back(WStrView(g_system->notes[i].name));
    } else if (type == 11) {
        for (const ExamConfig &config : g_system->examModes)
            names.emplace_back(WStrView(config.name));
    } else if (type == 2) {
        for (std::uint32_t i = 0; i < g_system->settings.appCount; ++i)
            names.emplace_back(WStrView(g_system->apps[i]->Name()));
    }
    SendListed(type, names);
}

void LinkSendAllContent()
{
    if (!g_system || LinkExamRefuses())
        return;
    for (std::u16string_view file : kSystemFiles)
        LinkSendObject(std::u16string(file).c_str(), 0, LinkObjectTimeoutMs, LinkSendPlain, false);
    for (char16_t n = u'0'; n <= u'9'; ++n) {
        const char16_t list[] = {u'L', n, 0};
        LinkSendObject(list, 3, LinkObjectTimeoutMs, LinkSendPlain, false);
    }
    for (char16_t n = u'0'; n <= u'9'; ++n) {
        const char16_t matrix[] = {u'M', n, 0};
        LinkSendObject(matrix, 4, LinkObjectTimeoutMs, LinkSendPlain, false);
    }
    LinkSendListedObjects(6);
    LinkSendListedObjects(5);
    LinkSendListedObjects(11);
    LinkSendListedObjects(2);
    const std::uint8_t end[LINK_HEAD_SIZE] = {LinkListContent, static_cast<std::uint8_t>(GetLinkProtocolVersion()),
                                              0, 0, 0, 0};
    LinkSend(end, sizeof end);
}
