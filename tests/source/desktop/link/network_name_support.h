// Shared by the tests of the wireless classroom network: a network name
// longer than a dongle takes, which goes out cut to its first 23 units.
#pragma once

#include <QString>

inline const QString kLongNetworkName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"); // 30 units
