// The variables of the current calculator's CAS context, as the variables
// menu, the Memory Manager and exam mode's memory erase see them: names,
// printed values, stores of typed texts and purges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The names in the context's table (those whose value is a program when
// programsOnly is set), in the table's order.
std::vector<std::u16string> CasVariableNameList(bool programsOnly);
// The value as the CAS view prints it; empty when the name holds none.
std::u16string CasVariableValueText(const std::u16string &name);
// giac's type number of the value (-1 when the name holds none) and its
// size in bytes.
int CasVariableType(const std::u16string &name);
std::uint32_t CasVariableSize(const std::u16string &name);
// Stores the CAS's reading of text (not evaluated); false when it does not
// parse or the name is no CAS name.
bool CasVariableStore(const std::u16string &name, const std::u16string &text);
void CasVariablePurge(const std::u16string &name);
// Purges every variable of the context.
void CasVariablesClear();
