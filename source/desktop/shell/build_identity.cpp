/*
 * Reads a date out of a build stamp whose hexadecimal digits spell the decimal date, so both texts
 * print the fields in base 16 to get it back.
 */
#include "source/desktop/shell/build_identity.h"

BuildDate buildDateOf(std::uint64_t stamp)
{
    const std::uint32_t low = std::uint32_t(stamp);
    std::uint32_t high = std::uint32_t(stamp >> 32) & 0x0FFFFFFFu;
    // High 0x70331201 with low 0x40000001 gives 0x03312014, which is 2014, 03, 31.
    if (low & 0xFFFu)
        high = (high << 4) | (low >> 28);
    return {high & 0xFFFFu, high >> 24, (high >> 16) & 0xFFu};
}

QString buildCodeText(std::uint64_t stamp)
{
    const BuildDate date = buildDateOf(stamp);
    return QStringLiteral("%1%2%3")
        .arg(date.year, 0, 16)
        .arg(date.month, 2, 16, QLatin1Char('0'))
        .arg(date.day, 2, 16, QLatin1Char('0'));
}

QString versionTextOf(std::uint64_t stamp, int revision)
{
    const BuildDate date = buildDateOf(stamp);
    return QStringLiteral(" %1 %2 %3. Rev:%4")
        .arg(date.year, 0, 16)
        .arg(date.month, 0, 16)
        .arg(date.day, 0, 16)
        .arg(revision);
}
