/*
 * Keeps the system's list of CProgram pointers, which it owns, and connects it to the evaluator.
 * SearchPrograms fills the list from the program files, and the name lookups go through an index
 * table that must be told of every append and forgotten on any removal or reordering. Received
 * programs replace one of the same name. Syntax errors and stopped declarations are recorded first
 * and shown later through the system's deferred action. InstallProgramServices gives the evaluator
 * its access to programs and user variables.
 */
#include "Tamsk/system/content/program_table.h"

#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/content/order_text.h"
#include "Tamsk/system/core/entry_evaluation.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/toolboxes/wide_text.h"
#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/popups/message_icons.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

namespace {

// The slots the list of count programs has: none for none, then 16, and
// twice as many each time they are full. Deleting keeps the slots, and the
// next growth is never below what count needs.
std::size_t ProgramSlots(int count)
{
    // Counts 1 to 16 give 16 slots, 17 gives 32 and 33 gives 64.
    return count <= 0 ? 0 : std::max<std::size_t>(16, std::bit_ceil(static_cast<std::size_t>(count)));
}

bool FoundProgram(const char16_t *name, void *user)
{
    auto *system = static_cast<CSystem *>(user);
    // A name that does not fit the program's name would reach another file;
    // one that no program can take is not listed.
    if (WStrView(name).size() >= ProgramNameUnits || !IsValidName(name))
        return false;
    auto *program = new (std::nothrow) CProgram;
    if (!program)
        return true;
    program->Init(name, false, nullptr, 0);
    system->AddProgram(program);
    return false;
}

// A handle is a CProgram pointer under an opaque type; the service functions below cast it the
// same way in the other direction.
CProgram *AsProgram(TProgramHandle *handle) { return reinterpret_cast<CProgram *>(handle); }

constexpr std::uint32_t kStringProgramSyntaxError = 1347;

// The deferred report: clears itself and shows the line, for lines up to 2000.
void ShowSyntaxErrorLine(void *)
{
    if (!g_system)
        return;
    // The action and the line are cleared before the message appears, so a report recorded while
    // it is open is not wiped afterwards.
    g_system->deferredAction = nullptr;
    const int line = g_system->programErrorLine;
    g_system->programErrorLine = 0;
    if (line < 1 || line > ProgramErrorLineShown)
        return;
    // Twelve units hold the longest 32-bit number, a sign and ten digits, with its terminator.
    char16_t number[12] = {};
    IntToWStr(line, number, 10);
    CMessageBoxNew2(UiString(kStringProgramSyntaxError), number, nullptr, nullptr, false);
}

// There is one deferred slot, shared with RecordDeclarationsStopped, so the later of two reports
// replaces the earlier one.
void RecordSyntaxErrorLine(int line)
{
    if (!g_system)
        return;
    g_system->programErrorLine = line;
    g_system->deferredAction = ShowSyntaxErrorLine;
    g_system->deferredArgument = nullptr;
}

// The deferred report of declarations stopped at the time limit.
void ShowDeclarationsStopped(void *)
{
    if (g_system)
        g_system->deferredAction = nullptr;
    ShowMessage(static_cast<std::uint32_t>(ErrorStringBase + ErrProgramInterrupted), ErrorIcon(), nullptr, false);
}

void RecordDeclarationsStopped()
{
    if (!g_system)
        return;
    g_system->deferredAction = ShowDeclarationsStopped;
    g_system->deferredArgument = nullptr;
}

} // namespace

// The order text is used up here: it is applied to the freshly listed programs and freed. The
// reordering moves pointers, so the indexes in the lookup table must be forgotten after it.
void CSystem::SearchPrograms()
{
    FindFiles(FileKindProgram, FoundProgram, this);
    ApplyOrderText(programOrder, programs, programCount,
                   [](const CProgram *program, const char16_t *name) { return program->NameIs(name); });
    programNames.Forget();
    std::free(programOrder);
    programOrder = nullptr;
}

// Takes a length in bytes, so name needs no terminator: 10 bytes are 5 units, and the zeroed
// buffer ends the copy. A negative length is treated as an empty name.
int CSystem::FindProgramIndex(const char16_t *name, int lengthBytes) const
{
    char16_t buffer[ProgramNameUnits] = {};
    const int units = std::clamp(lengthBytes / 2, 0, ProgramNameUnits - 1);
    // A longer name is never a program's.
    if (!name || lengthBytes / 2 >= ProgramNameUnits)
        return -1;
    std::copy(name, name + units, buffer);
    return FindProgramIndexByName(buffer);
}

CProgram *CSystem::FindProgram(const char16_t *name, int lengthBytes) const
{
    const int i = FindProgramIndex(name, lengthBytes);
    return i >= 0 ? programs[i] : nullptr;
}

int CSystem::FindProgramIndexByName(const char16_t *name) const
{
    // A name shorter than a program's name field is one NameIs compares
    // whole: the first program that holds exactly that name.
    if (!name || WStrView(name).size() >= ProgramNameUnits)
        return -1;
    return programNames.Find(WStrView(name), programCount, [this](int i) { return WStrView(programs[i]->GetName()); });
}

CProgram *CSystem::ProgramByName(const char16_t *name) const
{
    const int i = FindProgramIndexByName(name);
    return i >= 0 ? programs[i] : nullptr;
}

// Takes ownership of program and deletes it when the list cannot grow, so after false the caller
// must not touch it.
bool CSystem::AddProgram(CProgram *program)
{
    // The list holds ProgramSlots(programCount) slots or more, so that
    // programs arriving one by one are not copied again at every step.
    const std::size_t needed = ProgramSlots(programCount + 1);
    // The slot count is not stored but worked out from programCount. After a deletion from 17 to
    // 16 the block still has 32 slots, and the next addition asks realloc for 32 again, which
    // costs little and stays correct.
    if (needed > ProgramSlots(programCount)) {
        auto *grown = static_cast<CProgram **>(std::realloc(programs, needed * sizeof(CProgram *)));
        if (!grown) {
            delete program;
            return false;
        }
        programs = grown;
    }
    programs[programCount] = program;
    programNames.Appended(WStrView(program->GetName()), programCount);
    ++programCount;
    return true;
}

// Removes one program, or the whole list when all is set. Each object gets Delete and then Close
// before it is destroyed, whereas ReleasePrograms calls Close alone. Later programs move down by
// one, so indexes held elsewhere go stale.
void CSystem::DeleteProgram(int i, bool all)
{
    if (all) {
        programNames.Forget();
        for (int k = 0; k < programCount; ++k) {
            programs[k]->Delete();
            programs[k]->Close();
            delete programs[k];
        }
        std::free(programs);
        programs = nullptr;
        programCount = 0;
        return;
    }
    // An unknown name reaches this as -1 from DeleteProgramByName and changes nothing.
    if (i < 0 || i >= programCount)
        return;
    programNames.Forget();
    programs[i]->Delete();
    programs[i]->Close();
    delete programs[i];
    std::copy(programs + i + 1, programs + programCount, programs + i);
    --programCount;
}

void CSystem::DeleteProgramByName(const char16_t *name) { DeleteProgram(FindProgramIndexByName(name), false); }

// Stores a program under name, replacing one that already has it. The text passes to this
// function, so the caller must not free it whatever the result.
TReceivedProgram StoreReceivedProgram(CSystem &system, const char16_t *name, char16_t *text)
{
    if (system.FindProgramIndexByName(name) >= 0) {
        // The size is tested before the old program is deleted, so a text that is too large leaves
        // the existing one in place.
        if (text && !ProgramTextFits(text)) {
            std::free(text);
            return TReceivedProgram::TooLarge;
        }
        system.DeleteProgramByName(name);
    }
    auto *program = new (std::nothrow) CProgram;
    if (!program) {
        std::free(text);
        return TReceivedProgram::NotAdded;
    }
    // Written once, with its text.
    program->InitUnwritten(name);
    // AddProgram has already deleted the program when it fails, which leaves just the text to
    // free.
    if (!system.AddProgram(program)) {
        std::free(text);
        return TReceivedProgram::NotAdded;
    }
    // Nothing was added since AddProgram, so the program is still last and lowering the count
    // takes it off. The lookup table may have taken in its name and has to forget it.
    if (!program->SetTextIfFits(text)) {
        // The last one, never written: taken back as if never added.
        system.programNames.Forget();
        --system.programCount;
        delete program;
        return TReceivedProgram::TooLarge;
    }
    program->SaveIfChanged();
    return TReceivedProgram::Stored;
}

void CSystem::SavePrograms()
{
    for (int i = 0; i < programCount; ++i)
        programs[i]->SaveIfChanged();
}

void ReleasePrograms(CSystem &system)
{
    // Closing writes what changed into the system's own folder.
    CSystem *current = g_system;
    // An empty list has nothing to write, so the current system is switched just when there are
    // programs to close.
    if (system.programCount && current != &system)
        SelectSystem(&system);
    for (int i = 0; i < system.programCount; ++i) {
        system.programs[i]->Close();
        delete system.programs[i];
    }
    std::free(system.programs);
    system.programs = nullptr;
    system.programCount = 0;
    system.programNames.Forget();
    // Puts back the system that was current on entry, if the switch above changed it.
    if (g_system != current)
        SelectSystem(current);
}

void InstallProgramServices()
{
    SetProgramSyntaxErrorHook(RecordSyntaxErrorLine);
    SetProgramStopHook(RecordDeclarationsStopped);
    // Starts from the services already installed and replaces the program and user variable
    // entries, so the others keep their values.
    TEvalServices eval = EvalServices();
    // The functions read g_system at each call instead of capturing a system, so they follow a
    // change of the current system without being installed again. Without a system, counts are 0
    // and lookups give null.
    eval.programCount = [] { return g_system ? g_system->programCount : 0; };
    eval.programAt = [](int i) -> TProgramHandle * {
        return g_system && i >= 0 && i < g_system->programCount ? reinterpret_cast<TProgramHandle *>(g_system->programs[i])
                                                                  : nullptr;
    };
    eval.programByName = [](const char16_t *name) -> TProgramHandle * {
        return reinterpret_cast<TProgramHandle *>(g_system ? g_system->ProgramByName(name) : nullptr);
    };
    eval.programFunction = [](TProgramHandle *program, const char16_t *name) -> TVexaObj * {
        return program ? AsProgram(program)->FindFunction(name) : nullptr;
    };
    eval.programExport = [](TProgramHandle *program, const char16_t *name, char16_t *marker) {
        return program ? AsProgram(program)->FindVariable(name, marker) : -1;
    };
    eval.programValueSlot = [](TProgramHandle *program, int index) -> TVexaObj ** {
        return program ? AsProgram(program)->ValueSlot(index) : nullptr;
    };
    eval.markProgramModified = [](TProgramHandle *program) {
        if (program)
            AsProgram(program)->MarkChanged();
    };
    eval.userVarCount = [] { return g_system ? g_system->userVarCount : 0; };
    eval.userVarName = [](int i) -> const char16_t * {
        return g_system && i >= 0 && i < g_system->userVarCount ? g_system->userVars[i].name : nullptr;
    };
    // The slot is an address inside the userVars array, so it holds good just as long as that
    // array stays where it is.
    eval.userVarSlot = [](int i) -> TVexaObj ** {
        return g_system && i >= 0 && i < g_system->userVarCount ? &g_system->userVars[i].value : nullptr;
    };
    SetEvalServices(eval);
}

// Names AB and C give six units, 12 bytes: each name with its NUL and one closing NUL. An empty
// list gives the closing NUL alone, 2 bytes. The caller frees the text.
char16_t *NewProgramOrderText(const CSystem &system, std::uint32_t *bytes)
{
    return NewOrderText(system.programCount, [&](int i) { return system.programs[i]->GetName(); }, bytes);
}
