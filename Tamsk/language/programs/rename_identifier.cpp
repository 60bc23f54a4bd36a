/*
 * Copies a text in one left-to-right pass, swapping one whole word for another. Each turn takes
 * one piece at i (a comment, a string, a run of name characters or a single other character),
 * appends it and resumes at its end, so the old name is compared with complete runs only.
 */
#include "Tamsk/language/programs/rename_identifier.h"

bool IsNameCharacter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c > 0x7F;
}

bool RenameIdentifierInText(std::u16string_view text, std::u16string_view oldName, std::u16string_view newName,
                            std::u16string *out)
{
    if (!out)
        return false;
    // The text and both names must not view *out, which is emptied before they are copied.
    out->clear();
    if (oldName.empty())
        return false;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char16_t c = text[i];
        std::size_t end = i + 1;
        if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            // A comment runs to the line end (kept with the next line).
            while (end < n && text[end] != u'\n' && text[end] != u'\r')
                ++end;
            out->append(text.substr(i, end - i));
        } else if (c == u'"') {
            // A string: a doubled quote inside stands for one.
            while (end < n) {
                if (text[end] == u'"') {
                    // In "a""b" the middle pair is stepped over together, so the string ends at
                    // the last quote.
                    if (end + 1 < n && text[end + 1] == u'"') {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
            out->append(text.substr(i, end - i));
        } else if (IsNameCharacter(c)) {
            while (end < n && IsNameCharacter(text[end]))
                ++end;
            const std::u16string_view word = text.substr(i, end - i);
            out->append(word == oldName ? newName : word);
        } else {
            out->push_back(c);
        }
        // Checked after each piece, so out exceeds the limit by one piece at most.
        if (out->size() > RenameTextLimit) {
            out->clear();
            return false;
        }
        i = end;
    }
    return true;
}
