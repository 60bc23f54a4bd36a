/*
 * Holds the constant table of Math command categories and hands it out whole or one record at a
 * time.
 */
#include "Tamsk/home/menus/math_categories.h"

namespace {

constexpr TMenuCategory Row(std::uint32_t nameId, std::uint8_t id, std::uint8_t parent)
{
    // The four grid fields are 0, so each of these categories opens as a list.
    return TMenuCategory{nameId, kCategoryHelpTopic, id, parent, 0, 0, 0, 0, kSortByPosition};
}

// The last two arguments are id and parent: Complex is 2 under 1, Arithmetic. Ids do not follow
// row order, so a row's index cannot stand in for its id.
constexpr TMenuCategory kMathCategories[] = {
    Row(1796, 17, 0),   // Numbers
    Row(1795, 1, 0),    // Arithmetic
    Row(277, 19, 0),    // Trigonometry
    Row(270, 9, 0),     // Hyperbolic
    Row(274, 18, 0),    // Probability
    Row(198, 10, 0),    // List
    Row(199, 11, 0),    // Matrix
    Row(1965, 8, 0),    // Special
    Row(196, 2, 1),     // Complex
    Row(1794, 3, 1),    // Exponential
    Row(1147, 4, 18),   // Random
    Row(1962, 5, 18),   // Density
    Row(1963, 6, 18),   // Cumulative
    Row(1964, 7, 18),   // Inverse
    Row(1790, 14, 11),  // Create
    Row(1967, 13, 11),  // Basic
    Row(1792, 15, 11),  // Advanced
    Row(1968, 16, 11),  // Factorize
    Row(1966, 12, 11),  // Vector
};

} // namespace

std::span<const TMenuCategory> MathCategories() { return kMathCategories; }

// Id 0 marks the top level and has no record, so it gives null.
const TMenuCategory *FindMathCategory(int id)
{
    for (const TMenuCategory &c : kMathCategories)
        if (c.id == id)
            return &c;
    return nullptr;
}
