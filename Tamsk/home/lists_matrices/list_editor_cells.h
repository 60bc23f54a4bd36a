// Pieces the list and matrix editors share beyond their window: the "Font
// Size" and column-count choice lists of their soft keys, and the texts and
// parsed values of cells that hold CAS values.
#pragma once

#include <cstdint>

struct TChooseItem;

namespace listview {

// "Small Font", "Medium Font", "Large Font" under the title "Font Size".
const TChooseItem &FontSizeChoices();
// "1" to "4" under a title (a UI string).
const TChooseItem &ColumnCountChoices(std::uint32_t titleId);
// The text of element i of a CAS vector (std::malloc), null when none.
char16_t *CasElementText(const void *vector, int i);
// The CAS value of an entry-line text (a new handle), null when it does not
// read.
void *ParseCasEntry(const char16_t *text);

} // namespace listview
