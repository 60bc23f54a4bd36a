// EDITMAT and EDITLIST: a program opens the matrix or list editor on a
// value, on a variable it names, or on one of M0-M9 and L0-L9. The editors
// belong to the Home screens, which install them here; until then every
// edit answers "cancelled". Under the no-interaction flag both commands
// answer "No input" (54) at once and change nothing.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

struct TVariableList;

// Each editor answers true when the user accepted. The object editors edit
// the one entry of the list (its name empty for an unnamed value) in the
// slot the entry points at; the variable editors edit Mn or Ln in place.
struct TEditorHooks {
    bool (*editMatrixObject)(TVariableList *list) = nullptr;
    bool (*editListObject)(TVariableList *list) = nullptr;
    bool (*editMatrixVariable)(int n) = nullptr;
    bool (*editListVariable)(int n) = nullptr;
};
void SetEditorHooks(const TEditorHooks &hooks);
const TEditorHooks &EditorHooks();

TVexaObj *EditMatHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *EditListHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
