// The help topic of the word at or before a position of a text, as the Help
// key asks it in the entry line and the program editor: an app's variable
// after its app's name and "."; built-in commands and keywords; the apps'
// variables and functions; the names an app made (Geometry's objects);
// then the CAS commands (whose table the CAS binding installs).
#pragma once

// 0 when no word is there or nothing names it.
int FindHelpTopicForWord(const char16_t *text, int position);

// The CAS commands' help topic of a word (exact names), 0: none.
void SetCasHelpTopicSource(int (*source)(const char16_t *word));
