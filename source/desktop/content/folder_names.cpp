/*
 * Pure text functions that turn names and device ids into folder names, into text fit for a
 * message, and into names no sibling has. deviceFolderName ends in safeFolderComponent for
 * connected devices, while an emulator id yields one of ten fixed names. None of them touches the
 * file system.
 */
#include "source/desktop/content/folder_names.h"

namespace {

const QString kEmulatorFolder = QStringLiteral("Vexa_Orvane");

} // namespace

QString readableName(const QString &name)
{
    QString shown;
    shown.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // A complete surrogate pair is copied whole, and the extra step of i skips its second
        // half; otherwise the next round would take that half for a lone one.
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            shown += c;
            shown += name.at(++i);
        } else if (c.isSurrogate()) {
            shown += QChar(QChar::ReplacementCharacter);
        } else if (c == QLatin1Char('\\')) {
            // Escaped itself, so that a typed "\n" never reads as a newline.
            shown += QLatin1String("\\\\");
        } else if (c == QLatin1Char('\n')) {
            shown += QLatin1String("\\n");
        } else if (c == QLatin1Char('\r')) {
            shown += QLatin1String("\\r");
        } else if (c == QLatin1Char('\t')) {
            shown += QLatin1String("\\t");
        } else if (c.unicode() == 0) {
            shown += QLatin1String("\\0");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            shown += QLatin1String("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

QString readableNames(const QStringList &names)
{
    // A status line holds five names; a box's details list them all.
    constexpr int kNamesShown = 5;
    QStringList shown;
    for (const QString &name : names.mid(0, kNamesShown))
        shown << readableName(name);
    if (names.size() > kNamesShown)
        shown << QStringLiteral("...");
    return shown.join(QStringLiteral(", "));
}

QString calculatorFolderBase(QString name)
{
    for (QChar &c : name)
        if (QStringLiteral("\\/:*?<>|.").contains(c))
            c = QLatin1Char('_');
    return name;
}

// The replacements come first, then the whole-name cases: "a/b" becomes "a_b", ".." becomes "__",
// and a dot inside a longer name stays.
QString safeFolderComponent(QString text)
{
    for (QChar &c : text)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('_');
    if (text.isEmpty())
        return QStringLiteral("_");
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        text.fill(QLatin1Char('_'));
    return text;
}

QString deviceFolderName(const std::string &deviceId, bool viaUsbOrWireless)
{
    const QString id = QString::fromUtf8(deviceId.data(), qsizetype(deviceId.size()));
    if (!viaUsbOrWireless) {
        const qsizetype n = id.size();
        // An id ending in "_3" gives the folder ending in "_3"; one ending in "_12" has "1" before
        // its last digit, not "_", and gives the plain name.
        if (n >= 2 && id[n - 2] == QLatin1Char('_') && id[n - 1] >= QLatin1Char('1') && id[n - 1] <= QLatin1Char('9'))
            return kEmulatorFolder + QLatin1Char('_') + id[n - 1];
        return kEmulatorFolder;
    }
    QString name = id;
    // The prefix goes before single characters are replaced, as its backslashes would no longer
    // match afterwards.
    name.remove(QStringLiteral("\\\\.\\"));
    for (QChar &c : name)
        if (c == QLatin1Char('?') || c == QLatin1Char('&') || c == QLatin1Char('#'))
            c = QLatin1Char('_');
    return safeFolderComponent(name);
}

QString uniqueName(const QString &base, const QStringList &taken)
{
    if (!taken.contains(base))
        return base;
    // Among n + 1 candidates at most n are taken: the loop ends.
    for (qsizetype n = 0;; ++n) {
        // Both arguments go in at once, so a "%2" inside base is kept as text. With "A" and "A_0"
        // taken the answer is "A_1".
        const QString candidate = QStringLiteral("%1_%2").arg(base, QString::number(n));
        if (!taken.contains(candidate))
            return candidate;
    }
}
