// The toolbox catalogue: a titled cascade of command groups over a command
// table, each group listing, in table order, the commands that carry its
// key. An app hands its own group and command tables; choosing a group opens
// it, Esc closes one level, and confirming a command closes the catalogue
// with its parent levels and hands the command's name on.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class CChoose2;

namespace toolbox {

struct TToolboxGroup {
    std::uint32_t nameId;   // UI string of the group's row
    std::uint8_t key;       // the menu group key its commands carry
};

struct TToolboxCommand {
    const char16_t *name;
    std::uint8_t key;       // the group it is listed in
};

// Runs once the catalogue has closed, with the confirmed command's name.
using TToolboxChoice = void (*)(const std::u16string &name);

// Opens the catalogue above a soft key (0-5), or centred on the screen for
// softKey -1 (over a view that draws its own keys). choice null: the command is
// sent to the window below as a call, "name()" with the cursor between the
// parentheses. The soft-key row is left as it is. Null when nothing opened
// (no group, or no desktop).
CChoose2 *OpenToolboxCatalog(std::uint32_t titleId, std::span<const TToolboxGroup> groups,
                             std::span<const TToolboxCommand> commands, TToolboxChoice choice, int softKey = 0);

// The command of a catalogue box's row: true with its name, false for a
// group row or a box that is not the catalogue's.
bool GetToolboxChoice(const CChoose2 *box, int row, std::u16string *name);

} // namespace toolbox
