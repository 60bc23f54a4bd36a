// The translation of giac's message texts into the calculator's language:
// a constant catalogue sorted by key (bytes compared as unsigned values, a
// key that begins another first), looked up by binary search.
#pragma once

struct TCasMessage {
    const char *key;      // the text exactly as giac writes it
    const char *english;  // null: none
    const char *french;
    const char *chinese;
};

extern const TCasMessage g_casMessageTable[];
extern const int g_casMessageCount;

// The text in the current calculator's language: French takes the French
// column, Chinese the Chinese one, every other language the English one. A
// text without a record, or whose record has no text in that column, comes
// back as given (the same pointer).
const char *CasTranslate(const char *text);
// The same for a language (1 English, 2 Chinese, 3 French, 4 German,
// 5 Spanish, 6 Dutch, 7 Portuguese, 8 Japanese, 9 Russian).
const char *CasTranslateTo(const char *text, int language);
