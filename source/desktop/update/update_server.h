// What the update check knows of the update server: where it is (the
// defaults, or a config.xml: the working directory's, else the program's
// configuration folder's), which
// of the names in its listing are a desktop installer or a firmware package
// newer than the ones at hand, and the size texts of a download. Server
// names are outside input: only one plain file name of the expected form
// is ever taken from a listing.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct TUpdateServerConfig {
    QString host = QStringLiteral("ftp.vexa-orvane.example");
    int port = 21;
    QString userName = QStringLiteral("anonymous");
    QString password;  // never shown or logged
    QString folder = QStringLiteral("/pub/calculators/Orvane");
};

// The page Check Online opens.
inline const char *const UpdateWebPage = "https://www.vexa-orvane.example/calculators";

inline const QString InstallerPrefix = QStringLiteral("Vexa_Orvane_Linkdesk_");
inline const QString InstallerSuffix = QStringLiteral(".exe");
inline const QString FirmwarePrefix = QStringLiteral("Vexa_Orvane_Calculator_Firmware_");
inline const QString FirmwareSuffix = QStringLiteral(".zip");

// The longest listing and file name read from a server.
inline constexpr qsizetype MaxListingBytes = qsizetype{1} << 20;
inline constexpr qsizetype MaxServerNameLength = 200;

// config.xml in the current working directory: the first place read.
QString workingDirectoryConfigPath();
// config.xml in the program's configuration folder (XDG): read when the
// working directory has none.
QString updateServerConfigPath();

// Reads the host, port, username, password and folder elements (at any
// depth, a later one overriding an earlier one) over the defaults in
// config. An empty port keeps the port; a port that is no number in
// 1-65535 gives 0. False, with the reader's error text, when the document
// is not well formed: the values read before the error stay.
bool readUpdateServerConfig(const QByteArray &xml, TUpdateServerConfig &config, QString *error);

// The greatest installer and firmware package names of a name listing
// (one name per line). A name counts only when it is one plain file name:
// the prefix and suffix exactly (case-sensitive), between them only
// letters, digits, "_", "-" and ".", no "..", at most MaxServerNameLength
// characters. Names compare code unit by code unit.
struct TUpdateNames {
    QString installer;
    QString firmware;
};
TUpdateNames pickUpdateNames(const QByteArray &listing);
bool isUpdateFileName(const QString &name, const QString &prefix, const QString &suffix);

// What the server offers beyond the program's build code and the Firmware
// folder's package version (empty: none, so every package is newer).
struct TUpdateOffer {
    bool installer = false;
    bool firmware = false;
};
TUpdateOffer updateOffer(const TUpdateNames &best, const QString &ownVersion, const QString &firmwareVersion);

// A download size: "%1 TB", "GB", "MB" with three decimals, "%1 KB" whole,
// "%1 byte(s)".
QString updateSizeText(std::uint64_t bytes);
