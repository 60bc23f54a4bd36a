/*
 * Turns a refused content name into a sentence: IsValidName alone decides, and the checks after it
 * only find which rule to report, the first one broken in their order.
 */
#include "source/desktop/content/name_refusal.h"

#include "source/desktop/content/folder_names.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/system/content/note_table.h"

namespace {

// The calculator's limits on a content name (IsValidName).
constexpr int kRefusedNameCharsMax = 29;
const QString kNameForbidden = QStringLiteral("\\:/*?<>|");

// Points into the string's own buffer, so it holds only while that string lives unchanged.
const char16_t *nameUnits(const QString &text) { return reinterpret_cast<const char16_t *>(text.utf16()); }

} // namespace

QString ContentNameRefusal(const QString &name)
{
    if (IsValidName(nameUnits(name)))
        return QString();
    if (name.isEmpty())
        return QStringLiteral("A name cannot be empty.");
    // size() counts UTF-16 units, so a character beyond U+FFFF counts as two.
    if (name.size() > kRefusedNameCharsMax)
        return QStringLiteral("A name has at most %1 characters; \"%2\" has %3.")
            .arg(QString::number(kRefusedNameCharsMax), readableName(name), QString::number(name.size()));
    for (const QChar c : name) {
        if (c.unicode() < 0x20)
            return QStringLiteral("A name holds no line break or other control character.");
        if (kNameForbidden.contains(c))
            return QStringLiteral("A name holds none of %1; \"%2\" holds %3.")
                .arg(QStringLiteral("\\ : / * ? < > |"), readableName(name), QString(c));
    }
    // front() needs the non-empty name ensured above. The range 0x41 to 0x7A also passes signs
    // between Z and a, such as _ (0x5F); 1 (0x31) is reported.
    const char16_t first = name.front().unicode();
    if (!((first >= 0x41 && first <= 0x7A) || first > 0x7F))
        return QStringLiteral("A name begins with a letter; \"%1\" begins with %2.").arg(readableName(name), name.front());
    if (name.endsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char('"')))
        return QStringLiteral("A name does not end with a space or a double quote.");
    if (FindBuiltinByName(nameUnits(name), 0))
        return QStringLiteral("\"%1\" is the name of a built-in command or variable of the calculator.")
            .arg(readableName(name));
    // Catches a refusal that no check above explains, so that a refused name never returns empty.
    return QStringLiteral("The calculator does not take \"%1\" as a name.").arg(readableName(name));
}
