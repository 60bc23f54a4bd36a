// Feeds bytes as the update server's config.xml: reading ends with a
// result and the port is 0 or a valid port; then the addresses of the
// transfers are built from what was read, and each is checked by libcurl's
// own URL parser, the one the transfer uses: an address is built whole or
// refused whole, goes over FTP to the configured host and port only, to
// the configured folder and the name asked for, and neither its URL nor its
// login holds anything that would add to or change the commands sent to
// the server.
#include "source/desktop/update/update_address.h"
#include "source/desktop/update/update_server.h"

#include "fuzz/fuzz_checks.h"

#include <QUrl>

#include <curl/curl.h>

#include <cctype>
#include <cstdint>
#include <memory>

namespace {

using fuzz::Check;

struct TCurlUrlDeleter {
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};

// A part of a parsed URL; empty when it has none.
QByteArray Part(CURLU *url, CURLUPart part, unsigned flags = 0)
{
    char *text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text)
        return {};
    QByteArray bytes(text);
    curl_free(text);
    return bytes;
}

bool HasControl(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

// Letters, digits, "-._~", "/" and %XX escapes only: a path whose meaning
// no URL parser can take differently.
bool IsStrictPath(const QByteArray &path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char c = path[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain)
            continue;
        if (c != '%' || i + 2 >= path.size() || !isxdigit(static_cast<unsigned char>(path[i + 1])) ||
            !isxdigit(static_cast<unsigned char>(path[i + 2])))
            return false;
        i += 2;
    }
    return true;
}

QString FolderPath(const TUpdateServerConfig &config)
{
    QString folder = config.folder;
    if (!folder.startsWith(QLatin1Char('/')))
        folder.prepend(QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void CheckAddress(const TUpdateServerConfig &config, const QString &name, bool nameValid)
{
    const TUpdateAddress address = updateServerAddress(config, name);
    const TUpdateAddress again = updateServerAddress(config, name);
    Check(again.status == address.status && again.url == address.url, "the same configuration, the same address");
    if (address.status != EUpdateAddress::Built) {
        Check(address.url.isEmpty() && address.userName.isEmpty() && address.password.isEmpty(),
              "a refused address is not half-built");
        return;
    }
    Check(nameValid, "only a plain update file name is fetched");
    Check(config.port > 0 && config.port <= 65535, "a built address has a port");
    Check(!HasControl(address.userName) && !HasControl(address.password), "the login holds no control character");
    Check(address.userName == config.userName.toUtf8() && address.password == config.password.toUtf8(),
          "the login is the configured one");
    for (const char c : address.url)
        Check(c > 0x20 && c < 0x7f, "the URL is printable ASCII");
    Check(address.url.startsWith("ftp://"), "the URL is FTP");

    std::unique_ptr<CURLU, TCurlUrlDeleter> url(curl_url());
    Check(url != nullptr, "a URL handle");
    Check(curl_url_set(url.get(), CURLUPART_URL, address.url.constData(), 0) == CURLUE_OK,
          "libcurl takes the URL it is given");
    Check(Part(url.get(), CURLUPART_SCHEME) == "ftp", "the scheme stays FTP");
    Check(Part(url.get(), CURLUPART_USER).isEmpty() && Part(url.get(), CURLUPART_PASSWORD).isEmpty() &&
              Part(url.get(), CURLUPART_OPTIONS).isEmpty(),
          "the URL carries no login");
    Check(Part(url.get(), CURLUPART_QUERY).isEmpty() && Part(url.get(), CURLUPART_FRAGMENT).isEmpty(),
          "the URL has no query or fragment");
    Check(Part(url.get(), CURLUPART_PORT) == QByteArray::number(config.port), "the port is the configured one");

    // The host: the configured one, as a URL writes it.
    QUrl expected;
    expected.setHost(config.host);
    QByteArray host = Part(url.get(), CURLUPART_HOST).toLower();
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    Check(!host.isEmpty() && host == expected.host(QUrl::FullyEncoded).toLatin1().toLower(),
          "the host is the configured one");
    // A name of ASCII letters, digits, "-" and "." whose last part starts
    // with a letter (else it may be an IPv4 address in one of its forms).
    const QString lastPart = config.host.section(QLatin1Char('.'), -1);
    bool plainHost = !lastPart.isEmpty() && lastPart[0].unicode() < 0x80 && lastPart[0].isLetter();
    for (const QChar c : config.host)
        plainHost = plainHost && c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'-' || c == u'.');
    Check(!plainHost || host == config.host.toLatin1().toLower(), "a plain host name is taken as it is");

    // The path: the folder and the name, nothing that libcurl's FTP code
    // reads as more (";type=" or an escape of a line end).
    const QByteArray path = Part(url.get(), CURLUPART_PATH);
    Check(IsStrictPath(path), "the path is letters, digits, \"-._~/\" and escapes");
    Check(!HasControl(QByteArray::fromPercentEncoding(path)), "the path holds no control character");
    // The transfer resolves the folder's "." and ".." parts as URLs do
    // (staying on the server); the name stays the last part.
    const QByteArray resolved = Part(url.get(), CURLUPART_PATH, CURLU_URLDECODE);
    Check(resolved.endsWith('/' + name.toUtf8()), "the name is the last part of the path");

    // Read as it was written, the path is the folder and the name.
    std::unique_ptr<CURLU, TCurlUrlDeleter> asIs(curl_url());
    Check(asIs != nullptr && curl_url_set(asIs.get(), CURLUPART_URL, address.url.constData(), CURLU_PATH_AS_IS) ==
                                 CURLUE_OK,
          "libcurl takes the URL as it is");
    Check(Part(asIs.get(), CURLUPART_PATH, CURLU_URLDECODE) == (FolderPath(config) + name).toUtf8(),
          "the path is the folder and the name");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TUpdateServerConfig config;
    QString error;
    const bool ok = readUpdateServerConfig(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                           config, &error);
    fuzz::Check(ok || !error.isEmpty(), "a refused file without a reason");
    fuzz::Check(config.port >= 0 && config.port <= 65535, "a port out of range");

    // The listing, the two downloads, and a name no listing lets through.
    CheckAddress(config, QString(), true);
    CheckAddress(config, QStringLiteral("Vexa_Orvane_Linkdesk_20260301.exe"), true);
    CheckAddress(config, QStringLiteral("Vexa_Orvane_Calculator_Firmware_20261201.zip"), true);
    CheckAddress(config, QStringLiteral("../Vexa_Orvane_Calculator_Firmware_20261201.zip"), false);
    return 0;
}
