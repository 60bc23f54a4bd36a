/*
 * Finds a text by language and id, falling back to column 1, and maps locale names to language
 * indexes through a small prefix table.
 */
#include "updater/updater_texts.h"

#include "updater/string_table.h"

#include <QLocale>

namespace {

struct LocaleLanguage {
    const char *prefix;
    int language;
};

constexpr LocaleLanguage kLocaleLanguages[] = {
    {"EN", 1}, {"ZH", 2}, {"FR", 3}, {"DE", 4}, {"ES", 5}, {"NL", 6}, {"PT", 7},
};

const char16_t *columnText(const UpdaterStringRow *row, int language)
{
    // Languages count from 1 and columns from 0, so French, 3, reads texts[2]. Callers must check
    // the range first.
    return row ? row->texts[language - 1] : nullptr;
}

} // namespace

QString lookupSid(int language, int id)
{
    if (id < kFirstStringId || id > kLastStringId || language < 1 || language > kLanguageCount)
        return QStringLiteral("No SID found");
    const UpdaterStringRow *row = findStringRow(id);
    const char16_t *text = columnText(row, language);
    // An empty text counts as absent, just like a null one.
    if (!text || !*text)
        text = columnText(row, 1);
    return text ? QString::fromUtf16(text) : QString();
}

int languageFromLocaleName(const QString &name)
{
    const QString upper = name.toUpper();
    const qsizetype cut = upper.lastIndexOf(QLatin1Char('_'));
    // A name without '_', such as "C", gives an empty prefix, matches no entry and ends as 1.
    const QString prefix = cut < 0 ? QString() : upper.left(cut);
    for (const LocaleLanguage &entry : kLocaleLanguages)
        if (prefix == QLatin1String(entry.prefix))
            return entry.language;
    return 1;
}

int languageFromLocale()
{
    return languageFromLocaleName(QLocale::system().name());
}
