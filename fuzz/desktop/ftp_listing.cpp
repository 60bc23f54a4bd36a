// Feeds bytes as an update server's name listing: every name chosen is one
// plain file name of the expected form, and the offer made from it never
// counts the program's own names as newer.
#include "source/desktop/update/update_server.h"

#include "fuzz/fuzz_checks.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray listing(reinterpret_cast<const char *>(data), qsizetype(size));
    const TUpdateNames best = pickUpdateNames(listing);
    for (const QString &name : {best.installer, best.firmware}) {
        fuzz::Check(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')), "a path in a name");
        fuzz::Check(!name.contains(QStringLiteral("..")), "a parent folder in a name");
        fuzz::Check(name.size() <= MaxServerNameLength, "a name beyond its cap");
    }
    fuzz::Check(best.installer.isEmpty() || isUpdateFileName(best.installer, InstallerPrefix, InstallerSuffix));
    fuzz::Check(best.firmware.isEmpty() || isUpdateFileName(best.firmware, FirmwarePrefix, FirmwareSuffix));
    // The best names offered against themselves are nothing newer.
    const QString ownVersion = best.installer.mid(InstallerPrefix.size()).chopped(
        best.installer.isEmpty() ? 0 : InstallerSuffix.size());
    const QString firmwareVersion = best.firmware.mid(FirmwarePrefix.size()).chopped(
        best.firmware.isEmpty() ? 0 : FirmwareSuffix.size());
    const TUpdateOffer offer = updateOffer(best, ownVersion, firmwareVersion);
    fuzz::Check(!offer.installer || best.installer.isEmpty() == false, "an installer offered without a name");
    fuzz::Check(best.installer.isEmpty() || !offer.installer, "the own installer offered as newer");
    fuzz::Check(best.firmware.isEmpty() || !offer.firmware, "the own firmware offered as newer");
    return 0;
}
