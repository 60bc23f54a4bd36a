// The desktop's texts: every text the desktop shows is a UI string id of the
// firmware's table, looked up in the desktop's own language index (1 English
// .. 9 Russian), independently of any calculator's language.
#pragma once

#include <QString>

// The text of id in language index's column, else the English text; "No SID
// found" for an id outside 1-2854 or an index outside 1-9.
QString lookupSid(int languageIndex, int id);
// lookupSid in the desktop's current language; the literal when that is empty.
QString trSid(const char *english, int id);
// trSid followed by ":".
QString trSidLabel(const char *english, int id);

// Whether the language's column holds texts of its own: a column without
// any shows English throughout, by the lookup's fallback. English has them.
bool languageHasOwnTexts(int languageIndex);
// What the status bar says after a switch to a language without texts of
// its own; languageName is the Language menu's entry.
QString englishShownText(const QString &languageName);

// The desktop's current language index (-1 until the settings are read).
int desktopLanguageIndex();
void setDesktopLanguageIndex(int index);

// The language index of a locale name such as "fr_FR" (upper-cased, cut at
// its last '_'): EN 1, ZH 2, FR 3, DE 4, ES 5, NL 6, PT 7, anything else 1.
int languageIndexOfLocale(const QString &localeName);
// The same for the system's locale.
int systemLanguageIndex();
// The two-letter code of the user guide's file name; empty outside 1-7.
QString languageCode(int languageIndex);
