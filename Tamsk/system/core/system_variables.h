// The variable list that the memory and variable screens and the list and
// matrix editors build to show and clear variables: the Home variables, Ans,
// the user variables and the exported variables of the programs, chosen by
// object type.
#pragma once

#include "Tamsk/language/interpreter/eval_time_limit.h"
#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

// Kinds of an entry.
inline constexpr std::int32_t VarKindReal = 0;
inline constexpr std::int32_t VarKindComplex = 3;
inline constexpr std::int32_t VarKindMatrix = 4;
inline constexpr std::int32_t VarKindList = 6;
inline constexpr std::int32_t VarKindOther = -1;

struct TVariableEntry {
    const char16_t *name;   // not owned
    std::uint8_t casFlag;
    TVexaObj **slot;        // null for CAS variables
    void *casValue;         // null for calculator variables
    std::uint32_t size;
    std::int32_t kind;
};

struct TVariableList {
    std::uint32_t count = 0;
    std::uint32_t totalSize = 0;
    std::uint32_t capacity = 0;
    TVariableEntry *entries = nullptr;   // std::malloc, grows 16 at a time
};

// kinds: count pairs {object type, CAS kind}; -1 matches nothing. With
// exclude, the types not named qualify. Null when memory runs out.
TVariableList *CollectVariables(int count, bool exclude, const std::int8_t (*kinds)[2], bool withCas,
                                bool withCalculator, bool withoutPrograms);
TVariableList *CollectListVars();
TVariableList *CollectMatrixVars();
void FreeVariableList(TVariableList *list);
void RemoveVariableListEntry(TVariableList *list, int i);
// Clear entry i: a Home list or matrix gets a new empty value and stays; a
// user variable is deleted with its entry.
void ClearListVariable(TVariableList *list, int i);
void ClearMatrixVariable(TVariableList *list, int i);
