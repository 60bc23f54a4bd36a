// The Units key's menus: Tools (the unit commands), Units (the SI
// prefixes, then one grid of units per category) and Const (the Math
// constants and the physical constants, whose value and unit Value mode
// inserts). The key reopens Const or Units when used last, else Tools.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class CChoose2;

namespace Units {

// The exam feature that disables units.
inline constexpr int kUnitsFeature = 4;

struct TConstDef {
    const char16_t *name;
    const char16_t *value;   // as the parser reads it
    const char16_t *unit;    // empty: no unit
};
struct TConstGroup {
    std::uint32_t nameId;
    std::span<const TConstDef> constants;
};
// The three groups of physical constants (Chemistry, Physics, Quantum).
std::span<const TConstGroup> PhysicalConstants();

// The text a unit choice inserts: into the entry line by the character
// before its cursor (0: none), into any other window "1_" and the name.
std::u16string UnitInsertion(const char16_t *name, bool entryLine, char16_t before);
// The text a constant's row shows after "name:" and a choice inserts.
std::u16string ConstantText(const TConstDef &constant, bool valueMode);

void Open();
CChoose2 *OpenTools();
CChoose2 *OpenUnits();
CChoose2 *OpenConstants();
bool UnitsAllowed();
bool ValueMode();
void SetValueMode(bool on);

} // namespace Units
