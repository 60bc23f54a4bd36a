// What the command menus list: the CAS command table (name, category word,
// flags, help topic), the CAS category table, the menu placement of the built-ins
// (category word and menu position) and the collection of a category's
// entries. An entry code is a built-in's row, or a CAS command's index with
// bit 14 set (bit 13 too for a two-dimensional template); bit 15 marks a
// sub-category.
#pragma once

#include "Tamsk/home/menus/math_categories.h"

#include <cstdint>
#include <span>
#include <vector>

struct TBuiltinDesc;

namespace toolbox {

inline constexpr std::uint16_t kEntryCas = 0x4000;
inline constexpr std::uint16_t kEntryTemplate = 0x2000;
inline constexpr std::uint16_t kEntrySubCategory = 0x8000;
inline constexpr std::uint16_t kEntryIndexMask = 0x1FFF;
// The exam feature that disables every CAS command.
inline constexpr int kCasFeature = 7;
// The category of the unit tools and of the Math constants.
inline constexpr int kUnitToolsCategory = 58;
inline constexpr int kMathConstantsCategory = 20;

struct TCasCommand {
    const char16_t *name;
    std::uint16_t categories;   // two category ids, low byte first
    bool takesArguments;
    bool templateDisplay;
    std::uint16_t helpTopic;    // the command's page (602-749, see the CAS topics file)
};
std::span<const TCasCommand> CasCommands();
// The help topic of a CAS command named exactly so, 0 for none: the Help
// key's last lookup of a word in the entry line and the program editor.
int CasCommandHelpTopic(const char16_t *name);
// The 22 CAS categories in menu order.
std::span<const TMenuCategory> CasCategories();

// A built-in's category word (two ids; 0 none), its menu position and
// whether the Catalog leaves it out.
std::uint16_t BuiltinCategories(int row);
int BuiltinMenuPosition(int row);
bool BuiltinHidden(int row);

// Case-insensitive order of the menus: a first character of code 128 or
// more is skipped when more text follows it. Negative, 0 or positive.
int CompareMenuNames(const char16_t *a, const char16_t *b);

// The name of an entry code ("" for a sub-category), its built-in (null for
// a CAS command) and whether exam mode disables it now.
const char16_t *EntryName(std::uint16_t code);
const TBuiltinDesc *EntryBuiltin(std::uint16_t code);
bool EntryDisabled(std::uint16_t code);
// The page that Help opens on a highlighted entry: a CAS command's own, a
// built-in's topic; 0 when the entry has no page (the menu's page then).
int EntryHelpTopic(std::uint16_t code);

// The entries of a category: the built-ins that carry its id, then the CAS
// commands (custom, when given, replaces both), sorted by the sort mode,
// then its sub-categories of `table` marked with bit 15 (their index in the
// table in the low bits).
// categoriesOf gives a built-in row's category word.
std::vector<std::uint16_t> CollectCategoryEntries(const TMenuCategory &category,
                                                  std::span<const TMenuCategory> table,
                                                  const std::vector<std::uint16_t> *custom = nullptr,
                                                  std::uint16_t (*categoriesOf)(int row) = BuiltinCategories);

} // namespace toolbox
