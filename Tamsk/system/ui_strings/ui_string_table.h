// UI strings by id and language: nine built-in language tables, optional
// tables installed over the link that replace them completely, and the
// lookup with its language fallback. An id word carries the string id in
// bits 0-23 and a language number (1 English .. 9 Russian; 0 = the current
// language) in bits 24-31.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kUiStringCount = 2856;
constexpr int kLanguageCount = 9;

enum TLanguage : int {
    kLanguageEnglish = 1,
    kLanguageChinese = 2,
    kLanguageFrench = 3,
    kLanguageGerman = 4,
    kLanguageSpanish = 5,
    kLanguageDutch = 6,
    kLanguagePortuguese = 7,
    kLanguageJapanese = 8,
    kLanguageRussian = 9,
};

// One built-in language table: sorted {id, text} entries.
struct TUiStringEntry;
struct TStringTable {
    const TUiStringEntry *entries;
    int count;
};

// The current system's language number (the settings image installs it).
// Answers the source it replaces, so that a caller can put it back.
using TLanguageSource = int (*)();
TLanguageSource SetCurrentLanguageSource(TLanguageSource source);
int CurrentLanguage();

const char16_t *GetStringById(std::uint32_t idWord);
// The same lookup over other built-in tables (languages 1-9 in order).
const char16_t *GetStringFromTables(const TStringTable (&tables)[kLanguageCount],
                                    std::uint32_t idWord);
const char16_t *GetLoadedString(int id, int languageIndex);

// Installs tables from a block received over the link. A block that does not
// hold what its counts announce is refused and the installed tables stay.
bool LoadStringTables(const void *block, std::size_t size);
bool SetLoadedString(const void *block, std::size_t size);
void FreeLoadedStrings();

int LanguageMenuIndex(int language);
bool IsStringInAnyLanguage(int id, const char16_t *text);
