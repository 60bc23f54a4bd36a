// The category records of the command menus, and the Math menu's table of
// them. The Toolbox's Math menu and the exam-mode feature tree both walk the
// Math table; a category's commands are the built-ins whose category word
// carries its id in the low or the high byte.
#pragma once

#include <cstdint>
#include <span>

struct TMenuCategory {
    std::uint32_t nameId;       // UI string id of the category's name
    std::uint16_t helpTopic;    // 484 in every record of the Math and CAS tables
    std::uint8_t id;            // category id, as stored in the built-ins' category words
    std::uint8_t parent;        // parent category id; 0 = top level
    std::uint8_t gridColumns;   // 0 = opens as a list
    std::uint8_t gridRows;
    std::uint8_t cellWidth;     // grid cell size in pixels
    std::uint8_t cellHeight;
    std::uint8_t sortMode;      // 1 = by menu position, 2 = alphabetical
};

inline constexpr std::uint16_t kCategoryHelpTopic = 484;
inline constexpr std::uint8_t kSortByPosition = 1;
inline constexpr std::uint8_t kSortAlphabetical = 2;

// The 19 Math categories in menu order (top-level ones first, then the
// sub-categories grouped by parent).
std::span<const TMenuCategory> MathCategories();

// The record of a category id in the Math table, or null.
const TMenuCategory *FindMathCategory(int id);

// The two category ids of a built-in's category word (its low 16 bits): the
// low byte is the first category, the high byte the second (0 = none).
inline int FirstCategory(std::uint32_t categoryWord) { return static_cast<int>(categoryWord & 0xFF); }
inline int SecondCategory(std::uint32_t categoryWord) { return static_cast<int>((categoryWord >> 8) & 0xFF); }
