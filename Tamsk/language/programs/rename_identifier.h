// Renaming a program: every whole-word use of the old name in a program's
// source text becomes the new name, while comments (from // to the end of
// the line) and string literals (between double quotes, a doubled quote
// standing for one) are copied unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest text a rename answers (characters); a longer result fails.
inline constexpr std::size_t RenameTextLimit = std::size_t(1) << 24;

// Whether c may stand inside a name: an ASCII letter, a digit, "_", or any
// character above U+007F.
bool IsNameCharacter(char16_t c);

// Copies text into *out with each whole word equal to oldName replaced by
// newName. A word is a longest run of name characters, so "P12" and "a_P1"
// are not "P1". A comment or string left open at the end is copied as it
// stands. False (out cleared) with an empty old name or when the result
// would pass RenameTextLimit.
bool RenameIdentifierInText(std::u16string_view text, std::u16string_view oldName, std::u16string_view newName,
                            std::u16string *out);
