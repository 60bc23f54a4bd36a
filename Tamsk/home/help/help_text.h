// The texts of the help topics: decoding a topic's string in a language
// from its packed block and the language's code tree, the title, tree name
// and body with their language fallback, the markers of the "About" topic,
// and the case-blind search the viewer uses.
#pragma once

#include <cstdint>

namespace help {

// Strings of a language block.
inline constexpr int HelpStringName = 1;
inline constexpr int HelpStringTitle = 2;
inline constexpr int HelpStringBody = 3;
// A new buffer starts at 1,024 characters and grows by as many.
inline constexpr int HelpBufferStep = 1024;
// The title buffer: 39 characters and the NUL.
inline constexpr int HelpTitleCapacity = 40;
// The topic whose body carries the version markers.
inline constexpr int HelpAboutTopic = 1;

// String n (1-3) of a topic (or of the missing page, HelpMissingTopic) in
// a language (index 0-8, the language code less 1). Into buffer (cut to capacity - 1 characters, always
// NUL-terminated; answered as it is), or, without one, into a new buffer
// (std::malloc, the caller frees it; null when memory runs out). A topic,
// block or tree that ends early ends the string there.
char16_t *DecodeHelpText(int topic, int languageIndex, char16_t *buffer, int capacity, int stringNumber);

// The current language code (1 English .. 9): the current system's, else
// the UI string table's.
int CurrentHelpLanguage();

// The title in the current language, else the first of languages 0-8 whose
// title neither is empty nor begins with a blank; null when none has one.
const char16_t *GetHelpTopicTitle(int topic, char16_t (&buffer)[HelpTitleCapacity]);
// The name in the tree: the current language's name, its title, the first
// name of languages 0-8 as above, finally the title; "" when none.
const char16_t *GetHelpTreeName(int topic, char16_t (&buffer)[HelpTitleCapacity]);
// The body (std::malloc; null when memory runs out): the current
// language's when it holds a character above U+0020, else the first
// language's that does, else empty. The "About" topic's markers are
// expanded.
char16_t *GetHelpTopicText(int topic);
// A new text (std::malloc) with "|V|", "|C|", "|O|", "|S|" and "|H|"
// replaced by the build, the CAS version, the host system's release
// (major.minor.patch), "n/a" and "Emu"; other "|" are copied.
char16_t *ExpandHelpMarkers(const char16_t *text);
// The position of the first occurrence of pattern in text, A-Z compared as
// a-z; -1 when none or for an empty pattern.
int FindTextNoCase(const char16_t *text, const char16_t *pattern);

// The examples of a topic, split at ";" with the blanks before each one
// skipped: how many there are, and example i copied into out (cut to
// capacity - 1 characters); false for another i.
int HelpExampleCount(int topic);
bool HelpExample(int topic, int i, char16_t *out, int capacity);
// A topic list of the data (children or related): its count and entry i.
int HelpListCount(const std::uint16_t *list);
int HelpListEntry(const std::uint16_t *list, int i);
// Whether a topic number has a record with texts.
bool HelpTopicExists(int topic);
// Whether a topic (or HelpMissingTopic) has a title or a body in any
// language.
bool HelpTopicHasText(int topic);
// The topic of a key in key help (its record's, else the data's); -1: none.
int HelpTopicOfKey(int code);

} // namespace help
