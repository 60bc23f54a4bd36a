// Where a transfer of the update check goes, built from the server
// configuration without any network: the URL of the server folder or of one
// file in it, and the login. The configuration is outside input, so an
// address is built whole or refused whole: its URL names the configured
// host and port over FTP only, and nothing in it or in the login can add to
// or change the commands sent to the server.
#pragma once

#include "source/desktop/update/update_server.h"

#include <QByteArray>
#include <QString>

// Why an address was refused; Built when it was not.
enum class EUpdateAddress {
    Built,
    BadHost,    // empty, or no host name or address a URL can hold
    BadPort,    // not in 1-65535 (config.xml gave no number)
    BadFolder,  // a control character or broken UTF-16
    BadLogin,   // the user name or password: the same
    BadName,    // neither empty nor a plain update file name
};

struct TUpdateAddress {
    EUpdateAddress status = EUpdateAddress::BadHost;
    // "ftp://host:port/folder/name", printable ASCII; the folder's and the
    // name's characters other than letters, digits and "-._~" are
    // percent-encoded, "/" between them excepted.
    QByteArray url;
    QByteArray userName;  // UTF-8
    QByteArray password;  // UTF-8; never shown or logged
};

// The address of the server folder (name empty: its listing, the URL ends
// in "/") or of the named file in it (isUpdateFileName with the installer's
// or the firmware package's prefix and suffix). The folder gets a leading
// and a trailing "/" when it has none. Refused: the status says why and
// the URL and the login are empty.
TUpdateAddress updateServerAddress(const TUpdateServerConfig &server, const QString &name);
