/*
 * Keeps a program's source text, compiled form, name table and variable values in step, in memory
 * and in its file. A new text is parsed, its declarations fill the table, a run of the top level
 * computes the values, and the result is saved. Opening a program reads just the table;
 * EnsureLoaded brings in the values and the text when they are first needed and passes the text
 * through the same TakeText. The file holds the table, one chunk per variable and the text, in
 * that order. The loaded and changed flags decide when to read and when to write.
 */
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/language/programs/program_syntax_error.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/eval_time_limit.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

// Texts of the table are handed out in place.
static_assert(std::endian::native == std::endian::little, "name-table texts are little-endian UTF-16");

namespace {

constexpr std::uint32_t kEmptyTableCapacity = 140;
constexpr std::uint32_t kTableGrowth = 256;

TProgramSyntaxErrorHook g_syntaxErrorHook = nullptr;
TProgramStopHook g_stopHook = nullptr;
// Kept per thread: both tell the outcome of the last TakeText on the calling thread, which resets
// them when it starts.
thread_local int g_lastSyntaxErrorLine = 0;
thread_local bool g_lastDeclarationsStopped = false;

// Group numbers of the table, in stored order.
enum TGroup { GroupVars = 0, GroupFunctions = 1, GroupViews = 2, GroupKeys = 3 };

bool IsExportNode(const TVexaObj *item)
{
    return IsObjectOfType(item, ObjCall) && As<TCallObj>(item)->desc == BuiltinAt(RowExport);
}

// Appends texts as UTF-16 little-endian with their 0.
void AppendText(std::vector<std::uint8_t> &out, std::u16string_view text)
{
    for (char16_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
}

// The marker is the first unit of the first text, so it must not be 0, or the text would end
// there. A name "ab" with an empty second text takes 2 + 6 + 2 = 10 bytes.
void AppendEntry(std::vector<std::uint8_t> &out, char16_t marker, std::u16string_view a, std::u16string_view b)
{
    out.push_back(static_cast<std::uint8_t>(marker));
    out.push_back(0);
    AppendText(out, a);
    AppendText(out, b);
}

int CountNewlines(const char16_t *text, const char16_t *end)
{
    int lines = 0;
    for (const char16_t *p = text; p && p < end && *p; ++p)
        lines += *p == u'\n';
    return lines;
}

struct TTextRead {
    std::uint32_t vars = 0;
    bool haveCount = false;
    char16_t *text = nullptr;
};

// The first four bytes of chunk 0 give the number of variables, and with it the place of the text:
// with 3 variables, chunks 1 to 3 are passed over and chunk 4 is the text. The blocks belong to
// this function, which frees them; answering 0 ends the reading.
int ConsumeTextOnly(std::uint32_t length, void *block, int chunk, void *user)
{
    auto *read = static_cast<TTextRead *>(user);
    int more = 1;
    if (chunk == 0) {
        tamsk::TByteReader in(block, length);
        read->vars = in.U32LE();
        read->haveCount = in.Ok();
        more = read->haveCount;
    } else if (static_cast<std::uint32_t>(chunk) == read->vars + 1) {
        read->text = DupWideText(block, static_cast<int>(length));
        more = 0;
    }
    std::free(block);
    return more;
}

} // namespace

void SetProgramSyntaxErrorHook(TProgramSyntaxErrorHook hook) { g_syntaxErrorHook = hook; }

void SetProgramStopHook(TProgramStopHook hook) { g_stopHook = hook; }

int LastProgramSyntaxErrorLine() { return g_lastSyntaxErrorLine; }

bool LastProgramDeclarationsStopped() { return g_lastDeclarationsStopped; }

// Frees memory and writes nothing, so changes must be saved before. The local probe programs
// further down depend on this: they leave no file behind.
CProgram::~CProgram()
{
    ReleaseValues();
    if (m_compiled)
        DropObjectRef(m_compiled);
    std::free(m_text);
    std::free(m_table);
}

int CProgram::FileKind() const { return m_app ? FileKindAppProgram : FileKindProgram; }

void CProgram::ResetTable()
{
    // A block that can hold the header is kept for reuse; clearing the header alone is enough, as
    // zero counts mean no entries.
    if (m_tableCapacity < ProgramTableHeader) {
        auto *table = static_cast<std::uint8_t *>(std::realloc(m_table, kEmptyTableCapacity));
        if (!table)
            return;
        m_table = table;
        m_tableCapacity = kEmptyTableCapacity;
    }
    std::memset(m_table, 0, ProgramTableHeader);
    m_tableUsed = ProgramTableHeader;
    IndexTable();
}

void CProgram::MakeEmpty()
{
    ReleaseValues();
    ResetTable();
    // With both flags set the next SaveIfChanged writes the empty program. StartEmpty does so at
    // once, InitUnwritten leaves it to a later call.
    m_flags = ProgramFlagChanged | ProgramFlagLoaded;
}

void CProgram::StartEmpty()
{
    MakeEmpty();
    SaveIfChanged();
}

// The table owns bytes from here on, even when the answer is false; the caller must not free them
// then.
bool CProgram::TakeTable(std::uint8_t *bytes, std::uint32_t size)
{
    std::free(m_table);
    m_table = bytes;
    m_tableUsed = size;
    m_tableCapacity = size;
    return IndexTable();
}

// Every count and text must lie within the used bytes.
bool CProgram::IndexTable()
{
    // The old index is dropped first, so that a false answer leaves a table without entries rather
    // than offsets into other bytes.
    m_textOffsets.clear();
    m_counts[0] = m_counts[1] = m_counts[2] = m_counts[3] = 0;
    if (!m_table || m_tableUsed < ProgramTableHeader)
        return false;
    tamsk::TByteReader in(m_table, m_tableUsed);
    const std::uint64_t vars = in.U32LE();
    const std::uint64_t functions = in.U16LE();
    in.Skip(2);
    const std::uint64_t views = in.U16LE();
    const std::uint64_t keys = in.U16LE();
    const std::uint64_t entries = vars + functions + views + keys;
    // Each entry needs at least two 0 units.
    if (!in.Ok() || entries > (m_tableUsed - ProgramTableHeader) / 4)
        return false;
    std::vector<std::uint32_t> offsets;
    offsets.reserve(entries * 2);
    // Entry e has its texts at 2 * e and 2 * e + 1. With 2 variables and 1 function, the function
    // is entry 2 and owns texts 4 and 5.
    for (std::uint64_t t = 0; t < entries * 2; ++t) {
        offsets.push_back(static_cast<std::uint32_t>(in.Position()));
        while (in.Ok() && in.U16LE() != 0) {
        }
        if (!in.Ok())
            return false;
    }
    m_textOffsets = std::move(offsets);
    m_counts[0] = static_cast<std::uint32_t>(vars);
    m_counts[1] = static_cast<std::uint32_t>(functions);
    m_counts[2] = static_cast<std::uint32_t>(views);
    m_counts[3] = static_cast<std::uint32_t>(keys);
    return true;
}

void CProgram::ReleaseValues()
{
    for (std::uint32_t i = 0; i < m_valueCount; ++i)
        DropObjectRef(m_values[i]);
    std::free(m_values);
    m_values = nullptr;
    m_valueCount = 0;
}

// The name table is left alone, so the exported names can still be looked up after Close, without
// loading the program again.
void CProgram::ReleaseContent()
{
    ReleaseValues();
    if (m_compiled) {
        DropObjectRef(m_compiled);
        m_compiled = nullptr;
    }
    std::free(m_text);
    m_text = nullptr;
}

void CProgram::MakeValueSlots()
{
    ReleaseValues();
    if (!VarCount())
        return;
    // If this fails, the value count stays 0 and ValueSlot answers null for each index. Otherwise
    // no slot is null: all start at zero.
    m_values = static_cast<TVexaObj **>(std::calloc(VarCount(), sizeof(TVexaObj *)));
    if (!m_values)
        return;
    m_valueCount = VarCount();
    for (std::uint32_t i = 0; i < m_valueCount; ++i)
        m_values[i] = StaticZero();
}

void CProgram::TakeName(const char16_t *name)
{
    // A longer name is cut to leave room for the final 0. Clearing the flags marks the program as
    // not loaded.
    std::u16string_view given = WStrView(name).substr(0, ProgramNameUnits - 1);
    std::fill(std::begin(m_name), std::end(m_name), u'\0');
    given.copy(m_name, given.size());
    m_flags = 0;
    m_cachedSize = -1;
}

void CProgram::InitUnwritten(const char16_t *name)
{
    TakeName(name);
    MakeEmpty();
}

void CProgram::Init(const char16_t *name, bool create, const void *image, std::uint32_t imageSize)
{
    TakeName(name);
    if (!create) {
        if (image)
            WriteCalcFile(FileKind(), GetName(), image, static_cast<std::int32_t>(imageSize), nullptr, nullptr);
        // Takes the first chunk, the table, and stops. With a good table the program is left
        // unloaded, and EnsureLoaded reads the rest later; in the other cases it starts empty.
        struct TFirst {
            std::uint8_t *bytes = nullptr;
            std::uint32_t size = 0;
        } first;
        ReadCalcFileChunks(FileKind(), GetName(), nullptr, 0, &first,
                           [](std::uint32_t length, void *block, int, void *user) {
                               auto *f = static_cast<TFirst *>(user);
                               f->bytes = static_cast<std::uint8_t *>(block);
                               f->size = length;
                               return 0;
                           });
        if (first.bytes && first.size >= ProgramTableHeader && TakeTable(first.bytes, first.size))
            return;
        // A table that failed its check already belongs to the program, so it is freed here only
        // if it was too short to be handed over.
        if (m_table != first.bytes)
            std::free(first.bytes);
    }
    StartEmpty();
}

void CProgram::InitAppProgram(const char16_t *fileName, void *app)
{
    m_app = app;
    Init(fileName, false, nullptr, 0);
}

bool CProgram::NameIs(const char16_t *name) const
{
    return name && WStrView(name).substr(0, ProgramNameUnits) == WStrView(m_name);
}

bool CProgram::BuildTable(std::vector<std::uint8_t> &out) const
{
    out.assign(ProgramTableHeader, 0);
    std::uint64_t counts[4] = {};
    const int n = ListCount(m_compiled);
    TVexaObj *const *items = ListItems(m_compiled);
    // Exported variables come first, then the others, each group in the order of the compiled
    // list. This order numbers the value slots and the value chunks of the file, so changing it
    // would give stored values to the wrong names.
    for (int pass = 0; pass < 2; ++pass) {
        const bool exported = pass == 0;
        for (int i = 0; i < n; ++i) {
            const TVexaObj *item = items[i];
            if (!IsExportNode(item) || ((item->type & 0x40) != 0) != exported)
                continue;
            TVexaObj *const *args = CallArgs(item);
            for (int a = 0; a < CallArgCount(item); a += 2) {
                if (!IsObjectOfType(args[a], ObjIdentifier))
                    continue;
                AppendEntry(out, exported ? ProgramVarExported : ProgramVarPrivate, IdentifierName(args[a]), u"");
                ++counts[GroupVars];
            }
        }
    }
    const std::uint8_t groupFlags[3] = {UserFunctionExportedFlag, UserFunctionExtraTextFlag, UserFunctionKeyFlag};
    // The flags are tested one by one, so a function that carries two of them is entered in two
    // groups. Their order must match the group numbers, as counts[g + 1] shows.
    for (int g = 0; g < 3; ++g) {
        for (int i = 0; i < n; ++i) {
            const TVexaObj *item = items[i];
            if (!IsObjectOfType(item, ObjUserFunction) || !(item->type & groupFlags[g]))
                continue;
            const char16_t *fname = UserFunctionText(item, 0);
            // Texts of a function are its name, its parameters and then the extra text, hence the
            // index of parameter count + 1. The entry has the extra text first and the function
            // name second, where FunctionAt looks for it.
            if (groupFlags[g] == UserFunctionExtraTextFlag)
                AppendEntry(out, ProgramVarPrivate, WStrView(UserFunctionText(item, UserFunctionParamCount(item) + 1)),
                            WStrView(fname));
            else
                AppendEntry(out, ProgramVarExported, WStrView(fname), u"");
            ++counts[g + 1];
        }
    }
    // The header has 16 bits for each of these three counts; more entries cannot be stored and the
    // table is refused.
    if (counts[GroupFunctions] > 0xFFFF || counts[GroupViews] > 0xFFFF || counts[GroupKeys] > 0xFFFF ||
        out.size() > 0xFFFFFFF0u)
        return false;
    tamsk::TByteWriter header(out.data(), ProgramTableHeader);
    header.U32(static_cast<std::uint32_t>(counts[GroupVars]), tamsk::TByteOrder::Little);
    header.U16LE(static_cast<std::uint16_t>(counts[GroupFunctions]));
    header.U16LE(0);
    header.U16LE(static_cast<std::uint16_t>(counts[GroupViews]));
    header.U16LE(static_cast<std::uint16_t>(counts[GroupKeys]));
    return header.Ok();
}

bool CProgram::RunTopLevel()
{
    TEvalContext context;
    context.flags |= EvalFlagNoInteraction;
    LimitRunFor(&context, SystemEvalTimeLimit());
    // The run gets its own reference and a local pointer, so the program stays alive to the end of
    // the run even if m_compiled is replaced meanwhile.
    HoldObject(m_compiled);
    TVexaObj *compiled = m_compiled;
    bool stopped = false;
    if (context.PushFrame(compiled, 0, nullptr)) {
        context.Word(context.top + FrameOwner) = reinterpret_cast<TVexaObj *>(this);
        TVexaObj *result = RunInterpreter(compiled, &context);
        stopped = (IsErrorObject(result) && ErrorObjectCode(result) == ErrProgramInterrupted) || context.pastDeadline;
        // The result is not kept; holding and dropping it disposes of it when nothing else refers
        // to it.
        HoldObject(result);
        DropObjectRef(result);
    }
    context.Clear();
    DropObjectRef(compiled);
    return stopped;
}

bool CProgram::SetText(char16_t *text, bool quiet, bool keepValues)
{
    return TakeText(text, quiet, keepValues, nullptr);
}

// Answers false for a text that is too large, and true for one with a syntax error, which is kept
// as the program's text. The block is taken over in both cases.
bool CProgram::SetTextIfFits(char16_t *text)
{
    bool tooLarge = false;
    TakeText(text, true, false, &tooLarge);
    return !tooLarge;
}

bool CProgram::TakeText(char16_t *text, bool quiet, bool keepValues, bool *tooLarge)
{
    m_flags |= ProgramFlagChanged | ProgramFlagLoaded;
    m_cachedSize = -1;
    g_lastSyntaxErrorLine = 0;
    g_lastDeclarationsStopped = false;
    if (m_compiled) {
        DropObjectRef(m_compiled);
        m_compiled = nullptr;
    }
    // The program's own text may be passed in to be compiled again, and must not be freed then.
    if (text != m_text) {
        std::free(m_text);
        m_text = text;
    }
    if (!keepValues) {
        ReleaseValues();
        ResetTable();
    }
    // An empty text is valid and has nothing to compile. It is not saved here, but the changed
    // flag is set for the next SaveIfChanged.
    if (!m_text || !m_text[0])
        return true;

    const char16_t *errorAt = nullptr;
    TVexaObj *compiled = ParseText(m_text, &errorAt, this);
    if (!IsObjectOfType(compiled, ObjProgram)) {
        ReleaseValues();
        ResetTable();
        // As ProgramTextFits finds it: the text is dropped, nothing written.
        if (tooLarge && IsErrorObject(compiled) && ErrorObjectCode(compiled) == ErrInsufficientMemory) {
            ReleaseObject(compiled);
            std::free(m_text);
            m_text = nullptr;
            *tooLarge = true;
            return false;
        }
        // The reader works out some literals as it reads them (a polar
        // complex's parts): a stop there is told as a stop, not as a
        // mistake in the text.
        const bool stopped = IsErrorObject(compiled) && ErrorObjectCode(compiled) == ErrProgramInterrupted;
        ReleaseObject(compiled);
        if (stopped)
            g_lastDeclarationsStopped = true;
        else
            g_lastSyntaxErrorLine = 1 + CountNewlines(m_text, errorAt);
        // A quiet caller gets the faulty text saved as it is. Otherwise nothing is written yet,
        // the changed flag stays set and the matching hook is told.
        if (quiet)
            SaveIfChanged();
        else if (stopped && g_stopHook)
            g_stopHook();
        else if (!stopped && g_syntaxErrorHook)
            g_syntaxErrorHook(g_lastSyntaxErrorLine);
        return false;
    }
    HoldObject(compiled);
    m_compiled = compiled;

    std::vector<std::uint8_t> table;
    if (!BuildTable(table)) {
        ReleaseValues();
        ResetTable();
        return false;
    }
    // The table holds names and markers, not initial values. A text that changes just the start
    // value of a variable therefore gives the same table, and with keepValues the stored value
    // stays and the top level is not run.
    if (keepValues && table.size() == m_tableUsed && std::memcmp(table.data(), m_table, m_tableUsed) == 0 &&
        m_valueCount == VarCount()) {
        // The stored values still belong to these declarations.
        return true;
    }
    ReleaseValues();
    const auto size = static_cast<std::uint32_t>(table.size());
    // Spare bytes save a realloc at the next small change: a table of 400 bytes over a capacity of
    // 140 gets 656.
    if (size > m_tableCapacity) {
        auto *grown = static_cast<std::uint8_t *>(std::realloc(m_table, size + kTableGrowth));
        if (!grown) {
            ResetTable();
            return false;
        }
        m_table = grown;
        m_tableCapacity = size + kTableGrowth;
    }
    std::memcpy(m_table, table.data(), size);
    m_tableUsed = size;
    // The order matters: the index gives the number of variables, the slots are made from that
    // number, and the run of the top level needs the slots to put its values in.
    IndexTable();
    MakeValueSlots();
    // Declarations stopped before their end keep the values they reached,
    // and the stop is told: the program compiled, but not all its values
    // are the ones its text gives.
    g_lastDeclarationsStopped = RunTopLevel();
    if (g_lastDeclarationsStopped && !quiet && g_stopHook)
        g_stopHook();
    SaveIfChanged();
    return true;
}

int CProgram::ConsumeChunk(std::uint32_t length, void *block, int chunk, void *user)
{
    auto *program = static_cast<CProgram *>(user);
    // Init has already taken the table, so its chunk is dropped here.
    if (chunk == 0) {
        std::free(block);
        return 1;
    }
    // The slots must exist before the first value is stored. Without variables chunk 1 is the
    // text, and the call makes no slots.
    if (chunk == 1)
        program->MakeValueSlots();
    const auto index = static_cast<std::uint32_t>(chunk - 1);
    if (index < program->VarCount()) {
        if (index < program->m_valueCount) {
            auto remaining = static_cast<std::int32_t>(std::min<std::uint32_t>(length, 0x7FFFFFFF));
            const auto *cursor = static_cast<const std::uint8_t *>(block);
            TVexaObj *value = UnflattenObject(&remaining, &cursor);
            // A value that cannot be read leaves the zero in its slot, and the loading goes on
            // with the next chunk.
            if (value) {
                HoldObject(value);
                DropObjectRef(program->m_values[index]);
                program->m_values[index] = value;
            }
        }
        std::free(block);
        return 1;
    }
    char16_t *text = DupWideText(block, static_cast<int>(length));
    std::free(block);
    // Values are kept because the chunks before this one have just filled them; quiet, because
    // loading should not call the hooks.
    program->SetText(text, true, true);
    return 0;
}

void CProgram::EnsureLoaded()
{
    if (m_flags & ProgramFlagLoaded)
        return;
    // TakeText sets the changed flag while loading, so its earlier state is remembered and put
    // back at the end. The loaded flag is set before reading, so that a method called during the
    // load, such as ValueSlot, does not start a second one.
    const std::uint32_t changed = m_flags & ProgramFlagChanged;
    m_flags |= ProgramFlagLoaded;
    ReadCalcFileChunks(FileKind(), GetName(), nullptr, 0, this, ConsumeChunk);
    if (!m_values)
        MakeValueSlots();
    // What was read is what the file holds.
    m_flags = (m_flags & ~ProgramFlagChanged) | changed;
}

const char16_t *CProgram::GetText()
{
    EnsureLoaded();
    return m_text;
}

// With 3 variables, chunk 0 is the table, 1 to 3 are the values, 4 is the text and 5 ends the
// file. Table and text are lent from the program, while a flattened value is a new block that the
// writer frees.
int CProgram::ProduceChunk(std::uint32_t *length, void **block, int chunk, void *user)
{
    auto *program = static_cast<CProgram *>(user);
    const auto vars = program->VarCount();
    if (chunk == 0) {
        *length = program->m_tableUsed;
        *block = program->m_table;
        return ChunkWrite;
    }
    const auto index = static_cast<std::uint32_t>(chunk - 1);
    if (index < vars) {
        TVexaObj *value = index < program->m_valueCount ? program->m_values[index] : StaticZero();
        std::uint8_t *bytes = nullptr;
        const int answer = FlattenObjectToNew(value, length, &bytes);
        *block = bytes;
        return answer == ChunkWriteAndFree ? ChunkWriteAndFree : ChunkFailed;
    }
    if (index == vars) {
        static const char16_t kEmpty[1] = {0};
        const char16_t *text = program->m_text ? program->m_text : kEmpty;
        *length = static_cast<std::uint32_t>(2 * (std::char_traits<char16_t>::length(text) + 1));
        *block = const_cast<char16_t *>(text);
        return ChunkWrite;
    }
    return ChunkEnd;
}

int CProgram::WriteFile() { return WriteCalcFile(FileKind(), GetName(), nullptr, 0, this, ProduceChunk); }

int CProgram::SaveIfChanged()
{
    const std::uint32_t both = ProgramFlagChanged | ProgramFlagLoaded;
    // Both flags are needed. A program that is not loaded has no values or text in memory, and
    // ProduceChunk would write zeros and an empty text over the stored ones.
    if ((m_flags & both) != both)
        return static_cast<int>(m_flags);
    const int result = WriteFile();
    // After a failed write the flag stays set, so a later call tries again.
    if (result == 0)
        m_flags &= ~ProgramFlagChanged;
    return result;
}

void CProgram::Close()
{
    // Saving comes first, as it needs the content and the flags that the next steps remove. With
    // the loaded flag cleared, the next use reads the file again.
    SaveIfChanged();
    m_flags &= ~(ProgramFlagChanged | ProgramFlagLoaded);
    ReleaseContent();
}

void CProgram::Delete()
{
    FileDelete(FileKind(), GetName());
    ResetTable();
    // Loaded but not changed: EnsureLoaded does not look for the deleted file, and SaveIfChanged
    // does not create it again.
    m_flags = (m_flags & ~ProgramFlagChanged) | ProgramFlagLoaded;
    ReleaseContent();
    m_cachedSize = -1;
}

std::int32_t CProgram::GetSize()
{
    if (m_cachedSize >= 0)
        return m_cachedSize;
    std::uint64_t size = 0;
    // With nothing in memory the file itself is measured, so asking for the size does not load the
    // program.
    if (!m_values && !m_compiled && !m_text) {
        size = CalcFileSize(FileKind(), GetName());
    } else {
        size = m_tableUsed;
        for (std::uint32_t i = 0; i < m_valueCount; ++i)
            size += static_cast<std::uint64_t>(ObjectFlatSize(m_values[i])) + 4;
        if (m_text)
            size += 2 * (std::char_traits<char16_t>::length(m_text) + 1);
    }
    m_cachedSize = static_cast<std::int32_t>(std::min<std::uint64_t>(size, 0x7FFFFFFF));
    return m_cachedSize;
}

int CProgram::CountExportedVars() const
{
    int count = 0;
    for (std::uint32_t i = 0; i < VarCount(); ++i)
        count += GetExportName(static_cast<int>(2 * i), 0)[0] == ProgramVarExported;
    return count;
}

const char16_t *CProgram::GetExportName(int n, int offset) const
{
    const std::int64_t t = static_cast<std::int64_t>(n) + offset;
    if (t < 0 || static_cast<std::uint64_t>(t) >= m_textOffsets.size())
        return nullptr;
    // The answer points into the table and is good until the table is next rebuilt or freed.
    return reinterpret_cast<const char16_t *>(m_table + m_textOffsets[static_cast<std::size_t>(t)]);
}

const char16_t *CProgram::FindExport(const char16_t *name, int firstText, int maxEntries, int *index) const
{
    if (index)
        *index = -1;
    if (!name || firstText < 0 || static_cast<std::size_t>(firstText) >= m_textOffsets.size())
        return nullptr;
    for (int e = 0; e < maxEntries; ++e) {
        const char16_t *a = GetExportName(firstText + 2 * e, 0);
        if (!a)
            break;
        if (a[0] && WStrView(a + 1) == WStrView(name)) {
            // The index counts entries from the start of the table, not of the group: firstText =
            // 4 and e = 1 give (4 + 2) / 2 = 3.
            if (index)
                *index = (firstText + 2 * e) / 2;
            return a;
        }
    }
    return nullptr;
}

int CProgram::ExportedFunctionIndex(const char16_t *name) const
{
    int index = -1;
    FindExport(name, static_cast<int>(2 * VarCount()), static_cast<int>(FunctionCount()), &index);
    // Turned into a number within the functions: with 2 variables, entry 3 is function 1.
    return index < 0 ? -1 : index - static_cast<int>(VarCount());
}

int CProgram::FindVariable(const char16_t *name, char16_t *marker) const
{
    int index = -1;
    const char16_t *a = FindExport(name, 0, static_cast<int>(VarCount()), &index);
    if (marker)
        *marker = a ? a[0] : 0;
    return index;
}

TVexaObj *CProgram::FindFunction(const char16_t *name)
{
    if (!name)
        return nullptr;
    // Before loading, just the exported functions are known, and a name not among them is refused
    // without reading the file. Once the program is compiled, private functions are found too. The
    // object found still belongs to the compiled list; no reference is added.
    if (!m_compiled && ExportedFunctionIndex(name) < 0)
        return nullptr;
    EnsureLoaded();
    if (!m_compiled)
        return nullptr;
    TVexaObj *const *items = ListItems(m_compiled);
    for (int i = 0; i < ListCount(m_compiled); ++i)
        if (IsObjectOfType(items[i], ObjUserFunction) && WStrView(UserFunctionText(items[i], 0)) == WStrView(name))
            return items[i];
    return nullptr;
}

TVexaObj *CProgram::FunctionAt(int view)
{
    if (view < 0 || static_cast<std::uint32_t>(view) >= ViewCount())
        return nullptr;
    // With 2 variables and 1 function, view 0 is entry 3, and text 7 holds the name of its
    // function.
    const int entry = static_cast<int>(VarCount() + FunctionCount()) + view;
    // Loading may rebuild the table, so the name is copied first.
    const char16_t *text = GetExportName(2 * entry + 1, 0);
    const std::u16string function = text ? text : u"";
    EnsureLoaded();
    return m_compiled ? FindFunction(function.c_str()) : nullptr;
}

TVexaObj *CProgram::FindKeyFunction(const char16_t *name)
{
    const int first = static_cast<int>(2 * (VarCount() + FunctionCount() + ViewCount()));
    int index = -1;
    // The key group is searched first, so a name without a key entry does not cause a load.
    if (!FindExport(name, first, static_cast<int>(KeyCount()), &index))
        return nullptr;
    EnsureLoaded();
    return FindFunction(name);
}

// The caller gets the slot itself and may replace the value, but this is not noticed here;
// MarkChanged has to follow, or the new value is not saved. A new text can free the slots.
TVexaObj **CProgram::ValueSlot(int i)
{
    EnsureLoaded();
    return i >= 0 && static_cast<std::uint32_t>(i) < m_valueCount ? &m_values[i] : nullptr;
}

void CProgram::MarkChanged()
{
    m_flags |= ProgramFlagChanged;
    m_cachedSize = -1;
}

char16_t *CProgram::TextOfImage(const void *image, std::uint32_t size)
{
    tamsk::TByteReader in(image, size);
    const std::uint32_t tableSize = in.U32LE();
    const std::span<const std::uint8_t> table = in.Take(tableSize);
    if (!in.Ok() || tableSize < ProgramTableHeader)
        return nullptr;
    // Checked as the program takes its table, on a copy it owns.
    auto *copy = static_cast<std::uint8_t *>(std::malloc(tableSize));
    if (!copy)
        return nullptr;
    std::memcpy(copy, table.data(), tableSize);
    CProgram probe;
    if (!probe.TakeTable(copy, tableSize))
        return nullptr;
    // In an image each chunk follows its length in four bytes. TakeTable has bounded the number of
    // variables by the table's size, so the loop ends even when the image is cut short; that shows
    // in the check after the text.
    for (std::uint32_t v = 0; v < probe.VarCount(); ++v)
        in.Skip(in.U32LE());
    const std::uint32_t textSize = in.U32LE();
    const std::span<const std::uint8_t> text = in.Take(textSize);
    if (!in.Ok() || textSize > 0x7FFFFFFF)
        return nullptr;
    return DupWideText(text.data(), static_cast<int>(textSize));
}

bool ProgramTextFits(const char16_t *text)
{
    if (!text || !text[0])
        return true;
    // Read as a program file is; the probe is only the parser's mark.
    CProgram probe;
    const char16_t *errorAt = nullptr;
    TVexaObj *compiled = ParseText(text, &errorAt, &probe);
    // Only the memory error means that the text does not fit. A text with a syntax error fits, as
    // it can still be kept and corrected.
    const bool fits = !IsErrorObject(compiled) || ErrorObjectCode(compiled) != ErrInsufficientMemory;
    ReleaseObject(compiled);
    return fits;
}

// Answers null when the file gives no text; otherwise the caller owns the new block.
char16_t *ReadProgramFileText(const char16_t *path)
{
    TTextRead read;
    ReadCalcFileChunks(FileKindFullPath, path, nullptr, 0, &read, ConsumeTextOnly);
    return read.text;
}
