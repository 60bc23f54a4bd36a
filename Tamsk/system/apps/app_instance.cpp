/*
 * Keeps one app's state, note and program in step with the files under its name. Load reads only
 * the header; LoadData and LoadNote fetch the blocks on first use, and a null pointer in the
 * descriptor means not loaded yet. Changes are marked in flags, and Save writes what is marked.
 * The state and note blocks belong to the instance and are freed with it, while the table's
 * default state is shared and must stay out of that. m_size caches the result of GetSize, with -1
 * for unknown.
 */
#include "Tamsk/system/apps/app_instance.h"

#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_library.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr int kLanguagesMatched = 8;
// What GetSize leaves out of the app file besides the state block.
constexpr std::int64_t kSizeAllowance = 60;
// Largest stored override of angle, format, digits and complex.
constexpr std::int32_t kOverrideMax[4] = {2, 6, 11, 2};

// Copies at most 31 characters into a name field.
void CopyName(char16_t (&out)[AppNameUnits], const char16_t *name)
{
    // Cleared before the copy, so name must not point into out; the zero fill also ends a name cut
    // at 31 characters.
    std::fill(std::begin(out), std::end(out), u'\0');
    const std::u16string_view given = WStrView(name).substr(0, AppNameUnits - 1);
    given.copy(out, given.size());
}

std::u16string_view WithoutAmpersand(std::u16string_view text)
{
    return !text.empty() && text.front() == u'&' ? text.substr(1) : text;
}

// Equal ignoring a leading "&" on either side, with space and underscore
// taken as the same character.
bool SameAppName(const char16_t *a, const char16_t *b)
{
    const std::u16string_view x = WithoutAmpersand(WStrView(a)), y = WithoutAmpersand(WStrView(b));
    if (x.size() != y.size())
        return false;
    // The name "&My_App" equals "My App" but not "my app", as case counts.
    auto fold = [](char16_t c) { return c == u'_' ? u' ' : c; };
    for (std::size_t i = 0; i < x.size(); ++i)
        if (fold(x[i]) != fold(y[i]))
            return false;
    return true;
}

// A stored override outside its range gives Home's mode.
void SanitiseOverrides(TAppDescriptor &d)
{
    // The number must already be a known one, since its table entry is read here. Digits of 12
    // become the table's digits, while an angle of 3 becomes 0.
    std::int32_t *words[4] = {&d.angle, &d.format, &d.digits, &d.complex};
    for (int i = 0; i < 4; ++i)
        if (*words[i] < 0 || *words[i] > kOverrideMax[i])
            *words[i] = i == 2 ? AppTableEntry(d.number)->digits : 0;
}

// What a read of the app file collects.
struct TStateRead {
    TAppDescriptor *descriptor;
    std::uint32_t stateSize;
    void *state = nullptr;
};

// Takes ownership of each block: chunk 0 becomes the descriptor's state, and later ones are freed
// once the class's reader has seen them, so the reader must copy what it keeps. The result 1 asks
// for the next chunk; a class without a reader stops after chunk 0.
int ConsumeStateChunk(std::uint32_t length, void *block, int chunk, void *user)
{
    auto &read = *static_cast<TStateRead *>(user);
    const TAppChunkReader reader = read.descriptor->appClass->readChunk;
    if (chunk == 0) {
        // Only a block of the class's own size can be the state.
        const std::uint32_t stored = read.descriptor->appClass->stateRecordSize;
        if (length != (stored ? stored : read.stateSize) || !block) {
            std::free(block);
            return 0;
        }
        // A class may store a shorter record than its state in memory. A record of 100 bytes for a
        // state of 160 is grown, and bytes 100 to 159 become zero; the reader still gets 100 as
        // the length.
        if (length < read.stateSize) {
            void *whole = std::realloc(block, read.stateSize);
            if (!whole) {
                std::free(block);
                return 0;
            }
            block = whole;
            std::memset(static_cast<std::uint8_t *>(block) + length, 0, read.stateSize - length);
        }
        read.state = block;
        read.descriptor->state = block;
        return reader && reader(0, block, length, read.descriptor) ? 1 : 0;
    }
    const bool more = reader && reader(chunk, block, length, read.descriptor);
    std::free(block);
    return more ? 1 : 0;
}

int ProduceStateChunk(std::uint32_t *length, void **block, int chunk, void *user)
{
    auto &d = *static_cast<TAppDescriptor *>(user);
    if (d.appClass->writeChunk)
        return d.appClass->writeChunk(length, block, chunk, &d);
    // Without a writer of its own a class has a single chunk, the state block, so the call for
    // chunk 1 ends the file.
    if (chunk != 0)
        return ChunkEnd;
    *block = d.state;
    *length = d.appClass->stateSize;
    return ChunkWrite;
}

} // namespace

bool ReadAppFileHeader(const std::uint8_t *bytes, std::size_t size, TAppDescriptor &out)
{
    tamsk::TByteReader in(bytes, size);
    std::int32_t words[6];
    for (std::int32_t &w : words)
        w = in.I32LE();
    // Checked before out is touched, so a short header leaves it as it was.
    if (!in.Ok())
        return false;
    out.number = words[0];
    out.version = words[1];
    out.angle = words[2];
    out.format = words[3];
    out.digits = words[4];
    out.complex = words[5];
    return true;
}

void WriteAppFileHeader(const TAppDescriptor &d, std::uint8_t out[AppFileHeaderBytes])
{
    tamsk::TByteWriter w(out, AppFileHeaderBytes);
    for (std::int32_t word : {d.number, d.version, d.angle, d.format, d.digits, d.complex})
        w.U32LE(static_cast<std::uint32_t>(word));
}

CApp::CApp(const TAppDescriptor &descriptor)
{
    const int number = AppTableEntry(descriptor.number) ? descriptor.number : AppFunction;
    std::u16string name = u"&";
    name += AppEnglishName(number);
    CopyName(m_name, name.c_str());
    m_program.InitAppProgram(m_name, this);
    m_descriptor = *AppTableEntry(number);
    // Neither block is the instance's yet: the save writes the defaults.
    m_descriptor.state = nullptr;
    m_descriptor.note = nullptr;
    flags = AppFlagStateChanged | AppFlagNoteChanged;
    Save();
    m_size = -1;
}

// Gives a new instance that the caller owns, or null when the file cannot be read or the name is
// empty or longer than 31 characters. The state stays on file until LoadData.
CApp *CApp::Load(const char16_t *name)
{
    std::uint8_t header[AppFileHeaderBytes] = {};
    const int read = ReadCalcFile(FileKindApp, name, header, AppFileHeaderBytes, nullptr, nullptr);
    // A longer name cannot be an app's: its files would not be its own.
    if (read < 0 || WStrView(name).empty() || WStrView(name).size() > AppNameUnits - 1)
        return nullptr;
    auto *app = new CApp;
    CopyName(app->m_name, name);
    app->m_program.InitAppProgram(app->m_name, app);
    TAppDescriptor stored;
    // A file too short for its header, or of an unknown app, is the
    // Function app with its defaults.
    if (read != 0 || !ReadAppFileHeader(header, AppFileHeaderBytes, stored) || !AppTableEntry(stored.number)) {
        app->m_descriptor = *AppTableEntry(AppFunction);
        app->m_descriptor.state = nullptr;
        app->flags = AppFlagStateChanged;
        app->Save();
    } else {
        app->m_descriptor = *AppTableEntry(stored.number);
        // Kept as stored, so that LoadData can notice a state of another version.
        app->m_descriptor.version = stored.version;
        app->m_descriptor.angle = stored.angle;
        app->m_descriptor.format = stored.format;
        app->m_descriptor.digits = stored.digits;
        app->m_descriptor.complex = stored.complex;
        SanitiseOverrides(app->m_descriptor);
        // The copied entry points at the shared defaults, which ReleaseState would otherwise pass
        // to free.
        app->m_descriptor.state = nullptr;
    }
    app->m_descriptor.note = nullptr;
    app->m_size = -1;
    return app;
}

CApp::~CApp()
{
    ReleaseState();
    FreeNote();
}

void CApp::ReleaseState()
{
    if (!m_descriptor.state)
        return;
    // The class's hook runs while the block still exists, so it can still read the state.
    if (m_descriptor.appClass && m_descriptor.appClass->releaseState)
        m_descriptor.appClass->releaseState(this);
    std::free(m_descriptor.state);
    m_descriptor.state = nullptr;
}

void CApp::FreeNote()
{
    std::free(m_descriptor.note);
    m_descriptor.note = nullptr;
}

const void *CApp::GetStaticStorage() const
{
    const TAppDescriptor *entry = AppTableEntry(m_descriptor.number);
    return entry ? entry->state : nullptr;
}

// Does nothing once a state is held. Otherwise it tries the file and falls back to a copy of the
// table's defaults, so the state is null afterwards only when memory runs out.
void CApp::LoadData()
{
    if (m_descriptor.state)
        return;
    const TAppDescriptor &table = *AppTableEntry(m_descriptor.number);
    if (m_descriptor.version != table.version) {
        // A state of another version: the defaults go to the files first.
        FreeNote();
        m_descriptor = table;
        m_descriptor.state = nullptr;
        flags |= AppFlagStateChanged | AppFlagNoteChanged;
        Save();
    }
    ReadStateFile();
    m_descriptor.appClass = table.appClass;
    if (!m_descriptor.state) {
        const std::uint32_t size = table.appClass->stateSize;
        // malloc may return null for 0 bytes, which would look like a state not loaded.
        m_descriptor.state = std::malloc(size ? size : 1);
        if (m_descriptor.state)
            std::memcpy(m_descriptor.state, table.state, size);
    }
}

void CApp::ReadStateFile()
{
    const TAppDescriptor &table = *AppTableEntry(m_descriptor.number);
    std::uint8_t header[AppFileHeaderBytes] = {};
    void *headerSlot = header;
    TAppDescriptor stored;
    TStateRead read{&m_descriptor, table.appClass->stateSize};
    // The header is read on its own first: the chunks count only behind a
    // whole header of this app and version.
    const int got = ReadCalcFileChunks(FileKindApp, m_name, &headerSlot, AppFileHeaderBytes, nullptr, nullptr);
    if (got != static_cast<int>(AppFileHeaderBytes) || !ReadAppFileHeader(header, AppFileHeaderBytes, stored) ||
        stored.number != m_descriptor.number || stored.version != table.version)
        return;
    m_descriptor.angle = stored.angle;
    m_descriptor.format = stored.format;
    m_descriptor.digits = stored.digits;
    m_descriptor.complex = stored.complex;
    SanitiseOverrides(m_descriptor);
    // ConsumeStateChunk finds the expected size and the reader through the descriptor, so this
    // comes before the second read.
    m_descriptor.appClass = table.appClass;
    ReadCalcFileChunks(FileKindApp, m_name, &headerSlot, AppFileHeaderBytes, &read, ConsumeStateChunk);
}

const void *CApp::GetData()
{
    LoadData();
    return m_descriptor.state;
}

// Marks the state changed before the caller writes to it. Save clears the mark, and GetSize may
// call Save, so a later write through a kept pointer needs a fresh call to be saved.
void *CApp::GetDataForWrite()
{
    LoadData();
    flags |= AppFlagStateChanged;
    m_size = -1;
    return m_descriptor.state;
}

void CApp::LoadNote()
{
    if (m_descriptor.note)
        return;
    void *whole = nullptr;
    const int n = ReadCalcFileChunks(FileKindAppNote, m_name, &whole, 0, nullptr, nullptr);
    m_descriptor.note = DupWideText(whole, n > 0 ? n : 0);
    std::free(whole);
}

void CApp::SetNote(char16_t *text)
{
    // The present note may be passed back after an edit in place, and must not be freed then.
    if (text != m_descriptor.note)
        FreeNote();
    m_descriptor.note = text;
    flags |= AppFlagNoteChanged;
    m_size = -1;
}

bool CApp::WriteStateFile()
{
    std::uint8_t header[AppFileHeaderBytes];
    WriteAppFileHeader(m_descriptor, header);
    // A copy, so that borrowing the defaults for the write leaves the instance's own state null
    // and ReleaseState never frees them.
    TAppDescriptor out = m_descriptor;
    // An instance that never loaded its state writes the defaults.
    if (!out.state)
        out.state = const_cast<void *>(GetStaticStorage());
    return WriteCalcFile(FileKindApp, m_name, header, AppFileHeaderBytes, &out, ProduceStateChunk) == 0;
}

void CApp::Save()
{
    if (flags & AppFlagStateChanged) {
        flags &= ~AppFlagStateChanged;
        WriteStateFile();
    }
    if (flags & AppFlagNoteChanged) {
        flags &= ~AppFlagNoteChanged;
        static const char16_t kEmpty[1] = {0};
        // A null note is written as empty text, so setting the flag without LoadNote erases the
        // note on file. The size written counts the final NUL: "abc" takes 2 * (3 + 1) = 8 bytes.
        const char16_t *text = m_descriptor.note ? m_descriptor.note : kEmpty;
        WriteCalcFile(FileKindAppNote, m_name, text, 2 * (WStrLen(text) + 1), nullptr, nullptr);
    }
    m_program.SaveIfChanged();
}

bool CApp::Reset()
{
    // The views are left before the state and note are freed below. A copy fails the first test,
    // so its views are not disturbed.
    if (!IsBuiltIn() || (g_system && !g_system->LeaveViewsOf(this)))
        return false;
    FreeNote();
    ReleaseState();
    m_program.SetText(nullptr, true, false);
    m_descriptor = *AppTableEntry(m_descriptor.number);
    m_descriptor.state = nullptr;
    m_descriptor.note = nullptr;
    flags |= AppFlagStateChanged | AppFlagNoteChanged;
    Save();
    m_size = -1;
    return true;
}

bool CApp::IsBuiltIn() const
{
    // The ampersand alone is not enough: the rest must be the English name for this instance's
    // number.
    return m_name[0] == u'&' && WStrView(m_name + 1) == WStrView(AppEnglishName(m_descriptor.number));
}

const char16_t *CApp::GetName() const
{
    if (m_name[0] != u'&')
        return m_name;
    const char16_t *local = GetStringById(Class().nameId);
    return local ? local : AppEnglishName(m_descriptor.number);
}

bool CApp::Matches(const char16_t *text) const
{
    if (WithoutAmpersand(WStrView(text)).empty())
        return false;
    if (!IsBuiltIn())
        return SameAppName(text, m_name);
    if (SameAppName(text, AppEnglishName(m_descriptor.number)))
        return true;
    // The language goes in the top byte of the string id: language 3 adds 0x03000000. A built-in
    // app thus answers to its name in these eight languages, whatever the current one is.
    for (std::uint32_t language = 1; language <= kLanguagesMatched; ++language) {
        const char16_t *local = GetStringById(Class().nameId | language << 24);
        if (local && local[0] && SameAppName(text, local))
            return true;
    }
    return false;
}

// This instance turns into the copy under the new name, and a fresh one read from the old files
// takes over the old name. Pointers to this object therefore refer to the copy afterwards.
bool CApp::SaveAs(const char16_t *newName, int index, int options)
{
    CSystem *system = g_system;
    char16_t name[AppNameUnits];
    CopyName(name, newName);
    if (!system || index < 0 || index >= static_cast<int>(system->settings.appCount) || !IsValidName(name))
        return false;
    // The name is compared as cut to 31 characters. Matches also covers translated names, so a
    // copy cannot take a built-in app's name in another language.
    for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
        if (system->apps[i]->Matches(name))
            return false;

    // The files must be current for the Load below, and the state must be in memory before the
    // name changes, since reads go by m_name. The flags then make the last Save write state and
    // note under the new name.
    Save();
    LoadData();
    flags |= AppFlagStateChanged;
    if (options & AppSaveWithoutNote)
        FreeNote();
    else
        LoadNote();
    // Written either way, so that no older note under the new name stays.
    flags |= AppFlagNoteChanged;

    CApp *fresh = Load(m_name);
    if (!fresh || !system->AppendApp(fresh, system->appOrder[index])) {
        delete fresh;
        return false;
    }
    system->appOrder[index] = system->settings.appCount - 1;

    // The text is copied before Close and handed over once the program is set up under the new
    // name. It stays null with AppSaveWithoutProgram.
    char16_t *text = nullptr;
    if (!(options & AppSaveWithoutProgram)) {
        const char16_t *old = m_program.GetText();
        const int units = old ? WStrLen(old) : 0;
        text = static_cast<char16_t *>(std::malloc(2 * (static_cast<std::size_t>(units) + 1)));
        if (text) {
            std::memcpy(text, old ? old : u"", 2 * static_cast<std::size_t>(units));
            text[units] = 0;
        }
    }
    m_program.Close();
    CopyName(m_name, name);
    m_program.InitAppProgram(m_name, this);
    m_program.SetText(text, true, false);
    m_size = -1;
    Save();
    return true;
}

bool CApp::SaveAsCopy(const char16_t *newName, int options)
{
    if (!g_system)
        return false;
    for (std::uint32_t i = 0; i < g_system->settings.appCount; ++i)
        if (g_system->apps[i] == this)
            return SaveAs(newName, static_cast<int>(i), options);
    return false;
}

std::int32_t CApp::GetSize()
{
    if (flags & AppFlagStateChanged)
        Save();
    if (m_size < 0) {
        // With a program size of 100, a note file of 50, an app file of 500 and a state of 400,
        // this gives 100 + 50 + 500 - 400 - 60 = 190. A negative sum becomes 0.
        const std::int64_t size = static_cast<std::int64_t>(m_program.GetSize()) +
                                  CalcFileSize(FileKindAppNote, m_name) + CalcFileSize(FileKindApp, m_name) -
                                  Class().stateSize - kSizeAllowance;
        m_size = static_cast<std::int32_t>(std::clamp<std::int64_t>(size, 0, 0x7FFFFFFF));
    }
    return m_size;
}

bool CApp::GetPlotWindow(TBcdReal *xMin, TBcdReal *xMax, TBcdReal *yMin, TBcdReal *yMax)
{
    const int n = m_descriptor.number;
    if (n < AppFunction || n > AppSequence || n == AppInference)
        return false;
    const auto *state = static_cast<const std::uint8_t *>(GetData());
    // The four reals are read at positions 0, 4, 8 and 12, and a state under 64 bytes is refused.
    // A null out pointer skips its value.
    if (!state || Class().stateSize < 64)
        return false;
    TBcdReal *out[4] = {xMin, xMax, yMin, yMax};
    for (int i = 0; i < 4; ++i)
        if (out[i])
            *out[i] = ReadStateReal(state, Class().stateSize, 4 * i);
    return true;
}
