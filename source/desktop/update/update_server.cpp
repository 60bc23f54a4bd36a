/*
 * Turns what is known of the update server into decisions, without any network access of its own.
 * The configuration reader overlays XML values on a structure the caller has filled with defaults.
 * A raw listing is reduced to the greatest acceptable installer and firmware names, which are then
 * compared with the versions at hand. Both steps compare whole file names as text, so the fixed
 * prefix and suffix cancel out and the version part decides.
 */
#include "source/desktop/update/update_server.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace {

// Only ASCII is accepted; QChar's own letter test would also admit other scripts. A "/" or "\"
// fails here, which keeps paths out.
bool isNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
           u == u'-' || u == u'.';
}

} // namespace

QString workingDirectoryConfigPath() { return QDir::current().absoluteFilePath(QStringLiteral("config.xml")); }

QString updateServerConfigPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/config.xml");
}

bool readUpdateServerConfig(const QByteArray &xml, TUpdateServerConfig &config, QString *error)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // This view is valid only until the reader moves on, so the target is chosen before the
        // element's text is read.
        const QStringView name = reader.name();
        QString *target = name == u"host"       ? &config.host
                          : name == u"username" ? &config.userName
                          : name == u"password" ? &config.password
                          : name == u"folder"   ? &config.folder
                                                : nullptr;
        if (target) {
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            // A text cut short by an error is dropped, and the field keeps its earlier value.
            if (!reader.hasError())
                *target = text;
        } else if (name == u"port") {
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            if (!text.isEmpty() && !reader.hasError()) {
                bool ok = false;
                const int port = text.toInt(&ok);
                // "70000" or "abc" gives 0 rather than the default, and updateServerAddress then
                // refuses the configuration.
                config.port = ok && port > 0 && port <= 65535 ? port : 0;
            }
        }
    }
    if (reader.hasError()) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    return true;
}

bool isUpdateFileName(const QString &name, const QString &prefix, const QString &suffix)
{
    // The length test demands at least one character between prefix and suffix: a firmware name
    // needs 32 + 4 + 1 = 37 characters.
    if (name.size() > MaxServerNameLength || name.size() <= prefix.size() + suffix.size() ||
        !name.startsWith(prefix) || !name.endsWith(suffix) || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name)
        if (!isNameCharacter(c))
            return false;
    return true;
}

TUpdateNames pickUpdateNames(const QByteArray &listing)
{
    TUpdateNames best;
    // The cut may fall inside the last line; a name that loses its suffix this way is not
    // accepted.
    const QByteArray bounded = listing.left(MaxListingBytes);
    for (const QByteArray &line : bounded.split('\n')) {
        // A listing may give "folder/name"; only a plain name is taken.
        const QString name = QString::fromLatin1(line.endsWith('\r') ? line.chopped(1) : line);
        // The best name starts empty, so the first acceptable name wins, and each later one must
        // sort higher.
        if (isUpdateFileName(name, InstallerPrefix, InstallerSuffix) && name > best.installer)
            best.installer = name;
        if (isUpdateFileName(name, FirmwarePrefix, FirmwareSuffix) && name > best.firmware)
            best.firmware = name;
    }
    return best;
}

TUpdateOffer updateOffer(const TUpdateNames &best, const QString &ownVersion, const QString &firmwareVersion)
{
    TUpdateOffer offer;
    // Text order, not numeric: "0210" sorts after "0200", but "9" also sorts after "10", so
    // versions need equal width to sort by number.
    offer.installer = !best.installer.isEmpty() && best.installer > InstallerPrefix + ownVersion + InstallerSuffix;
    offer.firmware = !best.firmware.isEmpty() && best.firmware > FirmwarePrefix + firmwareVersion + FirmwareSuffix;
    return offer;
}

QString updateSizeText(std::uint64_t bytes)
{
    const QLocale locale;
    constexpr std::uint64_t KB = 1024, MB = KB << 10, GB = MB << 10, TB = GB << 10;
    // The largest unit comes first, as the first row that fits is used: 1572864 bytes skip TB and
    // GB and give 1.500 MB, with the locale's decimal sign.
    const struct { std::uint64_t unit; const char *format; } scaled[] = {
        {TB, "%1 TB"}, {GB, "%1 GB"}, {MB, "%1 MB"},
    };
    for (const auto &row : scaled)
        if (bytes >= row.unit)
            return QString::fromLatin1(row.format).arg(locale.toString(double(bytes) / double(row.unit), 'f', 3));
    if (bytes >= KB)
        return QStringLiteral("%1 KB").arg(locale.toString(qulonglong(bytes / KB)));
    return QStringLiteral("%1 byte(s)").arg(locale.toString(qulonglong(bytes)));
}
