#include "source/device/pipe/socket_folder.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

bool is_private_folder(const std::string &path)
{
    struct stat st {};
    if (path.empty() || path[0] != '/' || lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

std::string emulator_socket_folder()
{
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && is_private_folder(runtime))
        return runtime;
    const std::string fallback = "/tmp/linkdesk-" + std::to_string(geteuid());
    mkdir(fallback.c_str(), 0700); // fails harmlessly when it exists
    return is_private_folder(fallback) ? fallback : std::string();
}
