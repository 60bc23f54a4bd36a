/*
 * Finds UI texts by id word, from the built-in tables or from tables installed at run time.
 * GetStringById goes through GetStringFromTables, which splits the word and turns to
 * GetLoadedString as soon as any table is installed; the built-in ones are then not consulted,
 * even for a text the installed ones lack. Both paths try the requested language first and then
 * the tables in order. The installed tables and the language source are globals of this file. A
 * pointer to an installed text lasts only until that text or the tables are replaced or freed.
 */
#include "Tamsk/system/ui_strings/ui_string_table.h"

#include "Tamsk/system/ui_strings/ui_string_data.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Languages 1-9; only English carries texts so far.
const TStringTable kBuiltin[kLanguageCount] = {
    {kEnglishStrings, kEnglishStringCount}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
};

// Installed tables: slots of owned texts (empty string: no text).
struct TLoadedTables {
    // Number of ids each slot covers; GetLoadedString checks ids against it before Loaded indexes
    // a slot.
    int strings = 0;
    std::vector<std::vector<std::u16string>> slots;   // empty vector: no slot
};

TLoadedTables g_loaded;
// Null means English.
TLanguageSource g_languageSource = nullptr;

const char16_t *NonEmpty(const char16_t *text) { return text && text[0] ? text : nullptr; }

// The binary search needs entries sorted by id. For a missing id it stops at the next larger one
// or at the end, hence the second comparison. An empty text counts as none, so the caller's
// fallback goes on.
const char16_t *Find(const TStringTable &table, int id)
{
    if (!table.entries)
        return nullptr;
    const TUiStringEntry *end = table.entries + table.count;
    const TUiStringEntry *it = std::lower_bound(
        table.entries, end, id, [](const TUiStringEntry &e, int key) { return e.id < key; });
    return it != end && it->id == id ? NonEmpty(it->text) : nullptr;
}

// Indexes without checks: the caller must have tested both slot and id.
const char16_t *Loaded(int slot, int id)
{
    const auto &texts = g_loaded.slots[std::size_t(slot)];
    if (texts.empty() || texts[std::size_t(id)].empty())
        return nullptr;
    return texts[std::size_t(id)].c_str();
}

// One NUL-terminated UTF-16LE text; false when the block ends first.
bool ReadText(tamsk::TByteReader &reader, std::u16string &text)
{
    text.clear();
    for (;;) {
        if (!reader.Has(2))
            return false;
        char16_t unit = char16_t(reader.U16LE());
        if (unit == 0)
            return true;
        text.push_back(unit);
    }
}

// Folds only ASCII a-z, so accented or Greek letters must match exactly. The last comparison is
// true only if both texts end together: "Sin" equals "SIN" but not "SINE".
bool EqualNoCase(const char16_t *a, const char16_t *b)
{
    auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    for (; *a && *b; ++a, ++b)
        if (fold(*a) != fold(*b))
            return false;
    return *a == *b;
}

} // namespace

TLanguageSource SetCurrentLanguageSource(TLanguageSource source)
{
    const TLanguageSource previous = g_languageSource;
    g_languageSource = source;
    return previous;
}

int CurrentLanguage() { return g_languageSource ? g_languageSource() : kLanguageEnglish; }

const char16_t *GetStringFromTables(const TStringTable (&tables)[kLanguageCount],
                                    std::uint32_t idWord)
{
    // 0x03000005 asks for language 3, id 5; 0x00000005 asks for id 5 in the current language.
    int language = int(idWord >> 24);
    if (language == 0)
        language = CurrentLanguage();
    int id = int(idWord & 0xFFFFFF);
    if (id >= kUiStringCount)
        return nullptr;
    // Languages count from 1 and slots from 0. An index out of range is allowed here, as
    // GetLoadedString then goes straight to its fallback.
    if (!g_loaded.slots.empty())
        return GetLoadedString(id, language - 1);
    if (language >= 1 && language <= kLanguageCount)
        if (const char16_t *text = Find(tables[language - 1], id))
            return text;
    // Fallback in language order, so English is asked first; this also serves language numbers
    // outside 1-9.
    for (const TStringTable &table : tables)
        if (const char16_t *text = Find(table, id))
            return text;
    return nullptr;
}

const char16_t *GetStringById(std::uint32_t idWord) { return GetStringFromTables(kBuiltin, idWord); }

const char16_t *GetLoadedString(int id, int languageIndex)
{
    if (id < 0 || id >= g_loaded.strings)
        return nullptr;
    int count = int(g_loaded.slots.size());
    if (languageIndex >= 0 && languageIndex < count)
        if (const char16_t *text = Loaded(languageIndex, id))
            return text;
    for (int slot = 0; slot < count; ++slot)
        if (const char16_t *text = Loaded(slot, id))
            return text;
    return nullptr;
}

// The block holds the language count and the string count, then for each language its slot number
// and that many 0-ended UTF-16LE texts. Two languages of three strings need at least 2 * (4 + 2 *
// 3) = 20 bytes after the counts.
bool LoadStringTables(const void *block, std::size_t size)
{
    tamsk::TByteReader reader(block, size);
    std::uint32_t languages = reader.U32LE(), strings = reader.U32LE();
    // Every text takes at least its terminator: the counts must fit the block.
    if (!reader.Ok() || languages == 0 ||
        std::uint64_t(languages) * (4 + 2 * std::uint64_t(strings)) > reader.Remaining())
        return false;
    // Filled apart from g_loaded and moved in only once the whole block has been read, so a
    // refusal halfway changes nothing.
    TLoadedTables tables;
    tables.strings = int(strings);
    tables.slots.resize(languages);
    for (std::uint32_t n = 0; n < languages; ++n) {
        std::uint32_t slot = reader.U32LE();
        // Slots may come in any order, but a filled one is refused; with as many rounds as slots,
        // each is filled exactly once.
        if (!reader.Ok() || slot >= languages || !tables.slots[slot].empty())
            return false;
        std::vector<std::u16string> texts(strings);
        for (std::u16string &text : texts)
            if (!ReadText(reader, text))
                return false;
        if (texts.empty())
            texts.resize(1);   // a slot of no strings is still present
        tables.slots[slot] = std::move(texts);
    }
    g_loaded = std::move(tables);
    return true;
}

// The block holds a slot, an id (both from 0) and one text. It replaces a text within the
// installed tables and cannot add slots or ids. An empty text makes lookups fall back to another
// slot.
bool SetLoadedString(const void *block, std::size_t size)
{
    if (g_loaded.slots.empty())
        return false;
    tamsk::TByteReader reader(block, size);
    std::uint32_t slot = reader.U32LE(), id = reader.U32LE();
    std::u16string text;
    if (!reader.Ok() || slot >= g_loaded.slots.size() || id >= std::uint32_t(g_loaded.strings) ||
        !ReadText(reader, text))
        return false;
    auto &texts = g_loaded.slots[slot];
    if (texts.size() < std::size_t(g_loaded.strings))
        texts.resize(std::size_t(g_loaded.strings));
    texts[id] = std::move(text);
    return true;
}

// Lookups return to the built-in tables.
void FreeLoadedStrings() { g_loaded = TLoadedTables(); }

// Position of the language in the menu order: 4 gives 0, 1 gives 1, 2 gives 6. A number not listed
// also gives 0.
int LanguageMenuIndex(int language)
{
    static const int kOrder[] = {4, 1, 5, 3, 6, 7, 2, 8};
    for (int i = 0; i < 8; ++i)
        if (kOrder[i] == language)
            return i;
    return 0;
}

// The id must leave bits 24-31 clear, since the loop puts the language number there. A language
// lacking the text answers with its fallback, which is then compared again.
bool IsStringInAnyLanguage(int id, const char16_t *text)
{
    if (!text)
        return false;
    if (const char16_t *current = GetStringById(std::uint32_t(id)))
        if (EqualNoCase(current, text))
            return true;
    for (std::uint32_t language = 1; language <= 8; ++language)
        if (const char16_t *s = GetStringById(std::uint32_t(id) | language << 24))
            if (EqualNoCase(s, text))
                return true;
    return false;
}
