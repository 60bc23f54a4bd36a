// The built-in UI string tables: per language a list of {id, text} sorted by
// id. An id missing from a language's list means that language has no text.
#pragma once

struct TUiStringEntry {
    int id;
    const char16_t *text;
};

extern const TUiStringEntry kEnglishStrings[];
extern const int kEnglishStringCount;
