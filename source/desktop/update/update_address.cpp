#include "source/desktop/update/update_address.h"

#include <QUrl>

namespace {

// Characters that would end or change a command line of the server's
// protocol, and text that cannot become UTF-8 unchanged.
bool isPlainText(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return text.isValidUtf16();
}

// "ftp://host:port" with the host as a URL writes it (a name in ACE form,
// an IPv6 address in brackets); empty when the host is none.
QByteArray serverPart(const TUpdateServerConfig &server)
{
    if (server.host.isEmpty() || !isPlainText(server.host))
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(server.host, QUrl::StrictMode);
    url.setPort(server.port);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QByteArray encoded = url.toEncoded();
    // Read back, the URL gives the same host and port and nothing else.
    const QUrl again = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!again.isValid() || again.scheme() != QLatin1String("ftp") || again.host() != url.host() ||
        again.port() != server.port || !again.userInfo().isEmpty() || !again.path().isEmpty())
        return {};
    return encoded;
}

// The folder and the name, each part percent-encoded apart from letters,
// digits and "-._~": no ";type=" or other parameter, escape or delimiter
// is left for the server's URL reader to take as more than a name.
QByteArray pathPart(QString folder, const QString &name)
{
    if (!folder.startsWith(QLatin1Char('/')))
        folder.prepend(QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QByteArray path;
    const QStringList parts = (folder + name).split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            path += '/';
        path += QUrl::toPercentEncoding(parts[i]);
    }
    return path;
}

} // namespace

TUpdateAddress updateServerAddress(const TUpdateServerConfig &server, const QString &name)
{
    TUpdateAddress address;
    const QByteArray serverUrl = serverPart(server);
    if (serverUrl.isEmpty())
        address.status = EUpdateAddress::BadHost;
    else if (server.port <= 0 || server.port > 65535)
        address.status = EUpdateAddress::BadPort;
    else if (!isPlainText(server.folder))
        address.status = EUpdateAddress::BadFolder;
    else if (!isPlainText(server.userName) || !isPlainText(server.password))
        address.status = EUpdateAddress::BadLogin;
    else if (!name.isEmpty() && !isUpdateFileName(name, InstallerPrefix, InstallerSuffix) &&
             !isUpdateFileName(name, FirmwarePrefix, FirmwareSuffix))
        address.status = EUpdateAddress::BadName;
    else
        address.status = EUpdateAddress::Built;
    if (address.status != EUpdateAddress::Built)
        return address;
    address.url = serverUrl + pathPart(server.folder, name);
    address.userName = server.userName.toUtf8();
    address.password = server.password.toUtf8();
    return address;
}
