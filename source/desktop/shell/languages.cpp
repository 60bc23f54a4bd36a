/*
 * Looks up the desktop's texts by string id and language index, and converts locale names to such
 * indexes and indexes to two-letter codes. One global index picks the column for trSid and
 * trSidLabel, so setDesktopLanguageIndex must run before the first text is asked for.
 */
#include "source/desktop/shell/languages.h"

#include "Tamsk/system/ui_strings/ui_string_table.h"

#include <QLocale>

#include <cstdint>

namespace {

constexpr int kFirstId = 1;
constexpr int kLastId = kUiStringCount - 2;
// The place in this list plus one is the language index: "PT" stands at 6 and is language 7.
const char *const kCodes[] = {"EN", "ZH", "FR", "DE", "ES", "NL", "PT"};

int g_languageIndex = -1;

} // namespace

QString lookupSid(int languageIndex, int id)
{
    // Both numbers are checked before they are packed into one key, the language in the top byte
    // and the id below it: id 2035 in language 3 becomes 0x030007F3.
    if (id < kFirstId || id > kLastId || languageIndex < 1 || languageIndex > kLanguageCount)
        return QStringLiteral("No SID found");
    // The table falls back to English itself when the column has no text.
    const char16_t *text = GetStringById(std::uint32_t(id) | std::uint32_t(languageIndex) << 24);
    return text ? QString::fromUtf16(text) : QString();
}

QString trSid(const char *english, int id)
{
    // While the index is still -1 this gives "No SID found", which is not empty, so the English
    // literal does not step in.
    const QString text = lookupSid(g_languageIndex, id);
    return text.isEmpty() ? QString::fromLatin1(english) : text;
}

QString trSidLabel(const char *english, int id) { return trSid(english, id) + QLatin1Char(':'); }

bool languageHasOwnTexts(int languageIndex)
{
    if (languageIndex == kLanguageEnglish)
        return true;
    if (languageIndex < 1 || languageIndex > kLanguageCount)
        return false;
    for (int id = kFirstId; id <= kLastId; ++id)
        if (lookupSid(languageIndex, id) != lookupSid(kLanguageEnglish, id))
            return true;
    return false;
}

QString englishShownText(const QString &languageName)
{
    return QStringLiteral("There are no texts in %1 yet: the menus and windows stay in English").arg(languageName);
}

int desktopLanguageIndex() { return g_languageIndex; }

void setDesktopLanguageIndex(int index) { g_languageIndex = index; }

int languageIndexOfLocale(const QString &localeName)
{
    const QString upper = localeName.toUpper();
    const qsizetype cut = upper.lastIndexOf(QLatin1Char('_'));
    // "fr_FR" leaves "FR" and so gives 3; a name without "_" leaves an empty prefix and so gives
    // 1.
    const QString prefix = cut < 0 ? QString() : upper.left(cut);
    for (int i = 0; i < int(std::size(kCodes)); ++i)
        if (prefix == QLatin1String(kCodes[i]))
            return i + 1;
    return 1;
}

int systemLanguageIndex() { return languageIndexOfLocale(QLocale::system().name()); }

QString languageCode(int languageIndex)
{
    if (languageIndex < 1 || languageIndex > int(std::size(kCodes)))
        return QString();
    return QLatin1String(kCodes[languageIndex - 1]);
}
