// How Updater picks its language and looks its texts up, the same way the
// desktop program does: a language index (1 English, 2 Chinese, 3 French,
// 4 German, 5 Spanish, 6 Dutch, 7 Portuguese, 8 Japanese, 9 Russian) and a
// string id, with English where a language has no text.
#pragma once

#include <QString>

// The text of id in that language, else in English; "No SID found" for an
// id outside 1-2854 or a language outside 1-9.
QString lookupSid(int language, int id);

// The language index of a locale name such as "fr_FR": the part before its
// last '_', upper-cased; 1 for every language the desktop does not offer.
int languageFromLocaleName(const QString &name);
// The same for the system locale.
int languageFromLocale();
