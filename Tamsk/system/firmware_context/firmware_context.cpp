// The firmware context's life (screen and system object, select, detach,
// teardown) and its reads and writes of the calculator's content: exam
// configurations, notes, programs, apps and the Home variables.
#include "Tamsk/system/firmware_context/firmware_context.h"

#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/firmware_context/firmware_context_names.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/windows/desktop.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint16_t kWhite = 0x7FFF;

// A 0-ended copy of the text (std::malloc), null when memory runs out.
char16_t *NewWideCopy(std::u16string_view text)
{
    auto *copy = static_cast<char16_t *>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text.data(), text.size() * sizeof(char16_t));
    copy[text.size()] = 0;
    return copy;
}

void SetNoteText(TNote &note, char16_t *text, std::size_t units)
{
    std::free(note.text);
    note.text = text;
    note.size = static_cast<std::uint32_t>(2 * units + 2);
    note.changed = 0;
}

} // namespace

CFirmwareContext::CFirmwareContext()
{
    m_desktop = new CDesktop(kScreenWidth, kScreenHeight);
    g_desktop = m_desktop;
    m_desktop->Rect(0, 0, kScreenWidth, kScreenHeight, kWhite, kWhite);
    m_system = new CSystem();
}

CFirmwareContext::~CFirmwareContext()
{
    detach();
    CSystem *const otherSystem = g_system;
    CDesktop *const otherDesktop = g_desktop;
    // Its windows leave its own screen, and whatever its apps write on the
    // way out goes to its own folder.
    select();
    // The current view leaves as it leaves for Home, entering none: its
    // windows and the objects they hold go while the apps they belong to
    // are still there.
    m_system->LeaveView(SystemViewEntry(SystemViewHome));
    m_system->currentView = nullptr;
    delete m_system;
    delete m_desktop;
    SelectSystem(otherSystem);
    g_desktop = otherDesktop;
}

void CFirmwareContext::select()
{
    g_desktop = m_desktop;
    SelectSystem(m_system);
    // The CAS's angle switch is process-wide: it follows the calculator.
    m_system->SyncCasAngle();
}

void CFirmwareContext::detach()
{
    if (g_system == m_system)
        SelectSystem(nullptr);
    if (g_desktop == m_desktop)
        g_desktop = nullptr;
}

ExamConfig *CFirmwareContext::findExamMode(std::u16string_view name)
{
    select();
    TContextName buffer;
    return buffer.Take(name) ? m_system->FindExamMode(buffer.text) : nullptr;
}

bool CFirmwareContext::saveExamMode(std::u16string_view name, const ExamConfig &config)
{
    select();
    TContextName buffer;
    if (!buffer.Take(name) || name.empty())
        return false;
    std::uint8_t bytes[ExamConfigBytes];
    config.WriteBytes(bytes);
    const bool written = WriteCalcFile(FileKindExamMode, buffer.text, bytes, static_cast<std::int32_t>(sizeof bytes),
                                       nullptr, nullptr) == 0;
    m_system->LoadExamModes();
    return written;
}

TNote *CFirmwareContext::findNote(std::u16string_view name)
{
    select();
    TContextName buffer;
    if (!buffer.Take(name))
        return nullptr;
    const int i = m_system->FindNoteIndex(buffer.text);
    if (i < 0)
        return nullptr;
    m_system->GetNoteText(i);
    return m_system->GetNote(i);
}

TNote *CFirmwareContext::storeNote(std::u16string_view name, std::u16string_view text)
{
    select();
    char16_t *copy = NewWideCopy(text);
    return copy ? storeNoteTaking(name, copy, text.size()) : nullptr;
}

TNote *CFirmwareContext::storeNoteTaking(std::u16string_view name, char16_t *text, std::size_t units)
{
    TContextName buffer;
    if (!buffer.Take(name)) {
        std::free(text);
        return nullptr;
    }
    int i = m_system->FindNoteIndex(buffer.text);
    // The note table's own routine grows it and refuses names no note may take.
    if (i < 0)
        i = m_system->AddNote(buffer.text, nullptr, 0, false);
    if (i < 0) {
        std::free(text);
        return nullptr;
    }
    TNote &note = m_system->notes[i];
    SetNoteText(note, text, units);
    WriteCalcFile(FileKindNote, note.name, note.text, static_cast<std::int32_t>(note.size), nullptr, nullptr);
    return &note;
}

void CFirmwareContext::deleteNote(std::u16string_view name)
{
    select();
    TContextName buffer;
    if (buffer.Take(name))
        m_system->DeleteNoteByName(buffer.text);
}

CProgram *CFirmwareContext::findProgram(std::u16string_view name)
{
    select();
    TContextName buffer;
    if (!buffer.Take(name))
        return nullptr;
    return m_system->FindProgram(buffer.text, static_cast<int>(2 * name.size()));
}

void CFirmwareContext::deleteProgram(std::u16string_view name)
{
    select();
    TContextName buffer;
    if (buffer.Take(name))
        m_system->DeleteProgramByName(buffer.text);
}

CApp *CFirmwareContext::findApp(std::u16string_view name)
{
    select();
    TContextName buffer;
    return buffer.Take(name) ? m_system->FindApp(buffer.text) : nullptr;
}

bool CFirmwareContext::realVar(int index, TBcdReal *out)
{
    select();
    if (index < 0 || index >= ContextRealVarCount || !out)
        return false;
    TBcdReal value{};
    if (!m_system->realVars[index] || !GetRealValue(m_system->realVars[index], &value))
        return false;
    *out = value;
    return true;
}

std::u16string CFirmwareContext::realVarName(int index)
{
    if (index >= 0 && index < 26)
        return std::u16string(1, static_cast<char16_t>(u'A' + index));
    if (index == 26)
        return u"\u03B8";
    return {};
}

bool CFirmwareContext::complexVar(int index, TBcdComplex *out)
{
    select();
    if (index < 0 || index >= ContextComplexVarCount || !out)
        return false;
    TBcdComplex value{};
    if (!m_system->complexVars[index] || !GetComplexValue(m_system->complexVars[index], &value))
        return false;
    *out = value;
    return true;
}

TVexaObj *CFirmwareContext::matrixVar(std::u16string_view name)
{
    select();
    if (name.size() != 2 || name[0] != u'M' || name[1] < u'0' || name[1] > u'9')
        return nullptr;
    const int n = name[1] - u'0';
    // Read only: a matrix that never left its default stays so, and the next
    // save writes no file for it (the tree shows every matrix's size).
    if (m_system->matrixState[n] == VarDefault)
        return m_system->matrixVars[n];
    TVexaObj **slot = m_system->MatrixVarSlot(n);
    return slot ? *slot : nullptr;
}

TVexaObj *CFirmwareContext::listVar(int index)
{
    select();
    // Read only, as matrixVar.
    if (index >= 0 && index < HomeListVarCount && m_system->listState[index] == VarDefault)
        return m_system->listVars[index];
    TVexaObj **slot = m_system->ListVarSlot(index);
    return slot ? *slot : nullptr;
}

void CFirmwareContext::listElementTexts(int index, std::vector<std::u16string> &texts)
{
    TVexaObj *list = listVar(index);
    if (!list || !IsObjectOfType(list, ObjList))
        return;
    for (int i = 0; i < ListCount(list); ++i) {
        char16_t *text = nullptr;
        if (ObjectToNewTextChecked(ListItems(list)[i], nullptr, 0, &text) == ErrNone && text)
            texts.emplace_back(text);
        else
            texts.emplace_back();
        std::free(text);
    }
}
