// The Vars key's menus (Home, CAS, App and User variables, with Value mode
// inserting a variable's value instead of its name) and the toolbox's App
// Functions menu. The CAS's variables are reached through hooks that the
// CAS binding installs; without them the CAS lists none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CChoose2;

namespace varsMenu {

// The CAS context's variables, by name.
struct TCasVariableHooks {
    // The names of every CAS variable, and of those whose value is a program.
    std::vector<std::u16string> (*names)(bool programsOnly) = nullptr;
    // The value printed by the CAS (empty when there is none).
    std::u16string (*valueText)(const std::u16string &name) = nullptr;
    // The CAS's own type number of the value (-1 unknown) and its size in bytes.
    int (*type)(const std::u16string &name) = nullptr;
    std::uint32_t (*size)(const std::u16string &name) = nullptr;
    // Stores the CAS's reading of a text; false when it does not parse.
    bool (*store)(const std::u16string &name, const std::u16string &text) = nullptr;
    // Erases one variable from the CAS context.
    void (*purge)(const std::u16string &name) = nullptr;
};
void SetCasVariableHooks(const TCasVariableHooks &hooks);
const TCasVariableHooks &CasVariableHooks();
std::vector<std::u16string> CasVariableNames(bool programsOnly = false);
void PurgeCasVariable(const std::u16string &name);

// The text of a name in value mode: parsed, evaluated and printed; the text
// itself when it does not evaluate.
std::u16string ValueOf(const std::u16string &text);
// The prefix of an entry of another app: its name with spaces as "_", then ".".
std::u16string AppPrefix(const char16_t *appName);

// The Vars key: clears value mode and reopens App, User, CAS or Home.
void Open();
CChoose2 *OpenHome();
CChoose2 *OpenApp();
CChoose2 *OpenCas();
CChoose2 *OpenUser();
// The toolbox's App Functions menu (above soft key 3).
CChoose2 *OpenAppFunctions();
// Whether there is anything for the User list (user variables that are not
// functions, or a program exporting a variable).
bool UserListHasEntries();

} // namespace varsMenu
