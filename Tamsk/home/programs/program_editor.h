// The program editor (system view 10): the equation writer's program form
// over the source text of the current app's program, a user program or a
// CAS function, with the commands menu, the structure templates, the
// syntax check, Help on the word at the cursor, and the Get-from entries
// "Create user key" and "Insert pragma". Leaving stores the text back.
#pragma once

#include "Tamsk/eqw/tree/eqw_window.h"

#include <cstdint>
#include <string>

class CChoose2;
struct TAppViewEntry;

namespace programs {

inline constexpr int ProgramEditorHelpTopic = 1234;

// What the editor view opens next: a program's name, its text and kind
// (TProgramKind).
struct TProgramTarget {
    std::u16string name;
    std::u16string text;
    int kind = 2;
};
void SetProgramEditorTarget(const TProgramTarget &target);
const TProgramTarget &ProgramEditorTarget();
CEqw5 *ProgramEditor();

// The structure templates: five groups of display name, inserted text,
// help topic and how far the cursor moves back from the text's end.
struct TProgramTemplate {
    const char16_t *name;
    const char16_t *text;
    std::uint16_t helpTopic;
    std::uint16_t cursorBack;
};
inline constexpr int ProgramTemplateGroups = 5;
// The templates of group g (0-4), their count in *count.
const TProgramTemplate *ProgramTemplates(int group, int *count);
std::uint32_t ProgramTemplateGroupName(int group);
// Sends the template to the editor as typed text, the cursor moved back.
void InsertProgramTemplate(const TProgramTemplate &entry);
// Opens the Tmplt box (under soft key 2).
CChoose2 *OpenTemplateBox();

// How a CAS function's text is read: a new CAS value (released through
// the CAS hooks), or null with the UTF-16 offset of the error. By default
// the CAS's own reading; null restores it.
using TCasProgramParser = void *(*)(const char16_t *text, int *errorOffset);
void SetCasProgramParser(TCasProgramParser parser);

// Check: parses the editor's text and reports the first syntax error (the
// cursor moved to it), the first assignment to what cannot be stored, or
// that the program has no errors.
void CheckProgramSyntax();
// The line "Insert pragma" inserts for the current number settings.
std::u16string PragmaText();
// The Get-from entries: 0 "Create user key", 1 "Insert pragma".
void ChooseEditorEntry(int entry);
// "KEY " + the key's name + "()\nBEGIN\n\nEND;", or empty for a key with no
// name.
std::u16string UserKeyText(int code);

TAppViewEntry ProgramEditorViewEntry();

} // namespace programs
