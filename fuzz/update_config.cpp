// Feeds bytes as the update server's config.xml: reading ends with a
// result, and the port is 0 or a valid port.
#include "source/desktop/update_server.h"

#include "fuzz/fuzz_checks.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TUpdateServerConfig config;
    QString error;
    const bool ok = readUpdateServerConfig(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                           config, &error);
    fuzz::Check(ok || !error.isEmpty(), "a refused file without a reason");
    fuzz::Check(config.port >= 0 && config.port <= 65535, "a port out of range");
    return 0;
}
